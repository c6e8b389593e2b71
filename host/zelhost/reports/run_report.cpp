// zelhost run's report, in text or JSON.
#include "zelhost/reports/run_report.h"

#include <iostream>

#include "zelhost/analysis/bytes_moved.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/exit_status.h"
#include "zelhost/reports/run_page.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Nine columns are the two from Say plus the seven of "host   " or "target ", so continuation
// lines of a hex view line up under the first byte.
const std::string kHexIndent(9, ' ');

// An empty target says "(nothing moved)" instead of an empty hex view.
std::string ShowTarget(const Bytes& bytes) {
  return bytes.empty() ? "target (nothing moved)" : "target " + HexView(bytes, kHexIndent);
}

// Targets whose code is ZEL_SWAP_CODE_NONE are left out: only target 3 at code 2 gives "swap codes
// ZEL3=2", and when every entry is left out the line ends "all 0".
std::string SwapCodesLine(const DriverInstance& instance) {
  std::string codes;
  for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
    if (instance.swapTable[target] == ZEL_SWAP_CODE_NONE) continue;
    codes += " ZEL" + std::to_string(target) + "=" + std::to_string(instance.swapTable[target]);
  }
  return "gasLength " + std::to_string(instance.gasLength) + ", swap codes" +
         (codes.empty() ? " all 0" : codes);
}

// count is strlen divided by the element size, as 12 and 4 give 3; exchanges are shown from the
// size and swap code.
std::string DecodedLine(const DecodedGate& gate) {
  return "gate " + std::to_string(gate.gateNumber) + ": ZEL" + std::to_string(gate.target) +
         ", strlen " + std::to_string(gate.length) + ", " + std::to_string(gate.size) +
         "-byte elements, count " + std::to_string(gate.length / gate.size) + ", address part " +
         Quote(gate.addressPart) + ", exchanges " + ShowExchanges(gate.size, gate.swapCode);
}

// The bytes moved are taken as the length of the target bytes.
uint32_t Moved(const TransferRecord& transfer) {
  return static_cast<uint32_t>(transfer.targetBytes.size());
}

// A note beside a line: "  (note)", or nothing.
std::string Beside(const std::string& note) { return note.empty() ? "" : "  (" + note + ")"; }

// The request's own lines, below its echoed line.
std::vector<std::string> RequestLines(const RequestRecord& record) {
  // The order is fixed: result, messages, swap codes, why, decoded gate, failure text, transfer
  // bytes, then name and description.
  std::vector<std::string> lines = {record.request + " -> " +
                                    std::to_string(record.outcome.result)};
  for (std::string& shown : MessageLines(record.outcome)) lines.push_back(std::move(shown));
  if (record.instance) lines.push_back(SwapCodesLine(*record.instance));
  if (!record.why.empty()) lines.push_back("why: " + record.why);
  if (record.decoded) lines.push_back(DecodedLine(*record.decoded));
  if (!record.failureText.empty()) lines.push_back("why: " + record.failureText);
  const bool done = record.outcome.result == ZEL_RESULT_DONE;
  // A write shows host, then target, then a partly-moved note only after DONE; a read always shows
  // target, and host and text only after DONE, with the note beside the text.
  if (const auto& transfer = record.transfer; transfer && transfer->write) {
    lines.push_back("host   " + HexView(transfer->hostBytes, kHexIndent));
    lines.push_back(ShowTarget(transfer->targetBytes));
    const std::string note = done ? PartlyMoved(true, Moved(*transfer), transfer->length) : "";
    if (!note.empty()) lines.push_back("(" + note + ")");
  } else if (transfer) {
    lines.push_back(ShowTarget(transfer->targetBytes));
    if (done) {
      lines.push_back("host   " + HexView(transfer->hostBytes, kHexIndent));
      lines.push_back("text   " + Quote(transfer->text, '"') +
                      Beside(PartlyMoved(false, Moved(*transfer), transfer->length)));
    }
  }
  if (record.info) {
    lines.push_back("name " + Quote(record.info->first, '"'));
    lines.push_back("description " + Quote(record.info->second, '"'));
  }
  return lines;
}

// One request's row of the "requests" array.
void WriteRequest(const RequestRecord& record, JsonWriter& out) {
  const CallOutcome& outcome = record.outcome;
  out.Object()
      .Member("line", record.line)
      .Member("request", record.request)
      .Member("result", outcome.result)
      .Member("messages", MessagesJson(outcome.messages))
      .Member("moreMessages", MoreMessagesJson(outcome.more));
  if (record.instance) {
    out.Member("gasLength", record.instance->gasLength).Key("swapCodes").Array();
    for (const uint8_t code : record.instance->swapTable) out.Put(code);
    out.End();
  }
  if (record.gate) {
    out.Member("gate", Escape(*record.gate)).Member("address", Escape(record.address));
  }
  if (!record.why.empty()) out.Member("why", record.why);
  if (const auto& gate = record.decoded) {
    // Which exchanges apply follows from the element size and swap code, through
    // zelstr::ExchangesFor.
    const zelstr::Exchanges exchanges = zelstr::ExchangesFor(gate->size, gate->swapCode);
    out.Key("decoded")
        .Object()
        .Member("gateNumber", gate->gateNumber)
        .Member("target", gate->target)
        .Member("stringLength", gate->length)
        .Member("elementSize", gate->size)
        .Member("count", gate->length / gate->size)
        .Member("addressPart", Escape(gate->addressPart));
    out.Key("exchanges")
        .Object()
        .Member("swapBytes", exchanges.swapBytes)
        .Member("swapWords", exchanges.swapWords)
        .End()
        .End();
  }
  if (!record.failureKind.empty()) {
    out.Key("failure")
        .Object()
        .Member("kind", record.failureKind)
        .Member("text", record.failureText)
        .End();
  }
  if (const auto& transfer = record.transfer) {
    if (!record.gate) out.Member("gate", Escape(transfer->gate));  // a parse names it above
    if (transfer->write) out.Member("hostBytes", HexBytes(transfer->hostBytes));
    out.Member("targetBytes", HexBytes(transfer->targetBytes));
    if (!transfer->write && outcome.result == ZEL_RESULT_DONE) {
      out.Member("hostBytes", HexBytes(transfer->hostBytes)).Member("text", Escape(transfer->text));
    }
    // bytesMoved and partlyMoved appear only after DONE, partlyMoved computed from the direction,
    // the bytes moved and the requested length.
    if (outcome.result == ZEL_RESULT_DONE) {
      out.Member("bytesMoved", Moved(*transfer))
          .TextOrNull("partlyMoved",
                      PartlyMoved(transfer->write, Moved(*transfer), transfer->length));
    }
  }
  if (record.info) {
    out.Member("name", Escape(record.info->first))
        .Member("description", Escape(record.info->second));
  }
  out.End();
}

}  // namespace

// json implies quiet_, so Echo, Request and Note print no text lines; streamed_ exists only with
// json, and every use of it is guarded by json_.
RunReport::RunReport(std::string name, bool quiet, bool json)
    : name_(std::move(name)), quiet_(quiet || json), json_(json) {
  if (json_) {
    streamed_.emplace(Json{{"command", "run"}, {"version", ZELSTR_VERSION}, {"scenario", name_}},
                      "requests");
  }
}

void RunReport::Echo(const std::string& line) {
  // With page_ set, every call is passed to the page too, whatever the text or JSON mode.
  if (page_ != nullptr) page_->Line(line);
  if (!quiet_) std::cout << "> " << EscapeCut(line, line.size()) << "\n";
}

void RunReport::Say(const std::string& text) const { std::cout << "  " << text << "\n"; }

// requests_ counts in every mode; Finish turns a count of 0 into a finding.
void RunReport::Request(RequestRecord record) {
  ++requests_;
  if (page_ != nullptr) page_->Request(record);
  if (json_) {
    WriteRequest(record, streamed_->Element());
  } else if (!quiet_) {
    for (const std::string& line : RequestLines(record)) Say(line);
  }
}

void RunReport::Note(const NoteRecord& note) {
  if (page_ != nullptr) page_->Note(note);
  if (json_) {
    Json entry = {{"line", note.line}, {"command", note.command}};
    if (note.command == "echo") {
      entry["text"] = Escape(note.text);
    } else if (note.command == "show") {
      entry["target"] = note.target;
      entry["area"] = Escape(note.text);
      entry["bytes"] = HexBytes(note.bytes);
    } else {
      entry["file"] = Escape(note.text);
      entry["lines"] = note.lines;
      entry["crlf"] = note.crlf;
    }
    // In JSON mode a note is only listed; the return skips the text lines below.
    Listed(noteList_, std::move(entry));
    return;
  }
  if (quiet_) return;
  if (note.command == "echo") {
    Say(Escape(note.text));
  } else if (note.command == "show") {
    Say("ZEL" + std::to_string(note.target) + " " + Escape(note.text) + ", " +
        std::to_string(note.bytes.size()) + " bytes:");
    Say("  " + HexView(note.bytes, "    "));
  } else {
    Say(Escape(note.text) + ": " + std::to_string(note.lines) + " lines" +
        (note.crlf ? " with CR LF" : ""));
  }
}

// The warning is printed unless json_, even when quiet; Listed keeps it only in JSON mode.
void RunReport::Warn(std::size_t line, const std::string& what) {
  if (page_ != nullptr) page_->Warn(line, what);
  if (!json_) std::cout << "  warning: " << what << "\n";
  Listed(warningList_, {{"line", line}, {"text", what}});
  ++warnings_;
}

void RunReport::Finding(std::size_t line, const std::string& what) {
  std::cout.flush();
  std::cerr << name_ << (line > 0 ? ":" + std::to_string(line) : "") << ": " << what << "\n";
  Listed(findingList_, {{"line", line > 0 ? Json(line) : Json(nullptr)}, {"text", what}});
  ++findings_;
  if (page_ != nullptr) page_->Finding(line, what);
}

void RunReport::Expectation(std::size_t line, bool met, const std::string& wanted,
                            const std::string& came) {
  // An unmet expectation counts both in failed_ and, through Finding, in findings_, which makes
  // the exit status kFindings.
  ++expectations_;
  if (!met) ++failed_;
  // A failed one reaches the page as the finding it makes.
  if (page_ != nullptr && met) page_->Expectation(line, met, wanted, came);
  Listed(expectationList_, {{"line", line}, {"met", met}, {"expected", wanted}, {"got", came}});
  if (!met) {
    Finding(line, "expected " + wanted + ", got " + came);
  } else if (!quiet_) {
    Say("ok");
  }
}

// Each stop replaces error_, so JSON keeps the last; stopped_ makes the exit status kCannotRun.
void RunReport::Stopped(std::size_t line, const std::string& why) {
  if (page_ != nullptr) page_->Stopped(line, why);
  std::cout.flush();
  std::cerr << name_ << ":" << line << ": " << why << "\n";
  error_ = {{"line", line}, {"text", why}};
  stopped_ = true;
}

// Sets stopped_ as Stopped does but leaves error_ as it was and tells no page.
void RunReport::ReadingFailed(std::size_t line) {
  std::cerr << name_ << ": reading failed after line " << line << "\n";
  stopped_ = true;
}

int RunReport::Finish() {
  // A scenario that asked the driver nothing checked nothing: a truncated regression scenario
  // must not pass.
  if (!stopped_ && requests_ == 0) {
    Finding(0, "the scenario made no request of the driver: nothing was checked");
  }
  // A stop outranks findings: a stopped run with 3 findings exits kCannotRun; only a run with
  // neither is kClean.
  const int exitStatus = stopped_ ? kCannotRun : (findings_ > 0 ? kFindings : kClean);
  // In JSON mode the tail closes the document and no text summary is printed.
  if (json_) {
    streamed_->Finish({{"notes", noteList_},
                       {"expectations", expectationList_},
                       {"findings", findingList_},
                       {"warnings", warningList_},
                       {"error", error_},
                       {"summary",
                        {{"requests", requests_},
                         {"expectations", expectations_},
                         {"findings", findings_},
                         {"warnings", warnings_},
                         {"stopped", stopped_}}},
                       {"exitStatus", exitStatus}});
    return exitStatus;
  }
  std::cout << "summary: " << requests_ << " requests, " << expectations_ << " expectations, "
            << findings_ << " findings, " << warnings_ << " warnings"
            << (stopped_ ? ", stopped" : "") << "\n";
  return exitStatus;
}

// Lists are kept only in JSON mode and up to kListed entries; the counters beside them go on
// counting past that.
void RunReport::Listed(Json& list, Json entry) {
  if (json_ && list.size() < kListed) list.push_back(std::move(entry));
}

}  // namespace zelhost
