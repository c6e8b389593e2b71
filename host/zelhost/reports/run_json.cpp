// zelhost run's JSON printer: one document (docs/json.md), its requests written as they come,
// then the notes, expectations, findings and warnings (the first 1,000 of each, all counted)
// and the summary.
#include <optional>

#include "zelhost/reports/json_output.h"
#include "zelhost/reports/run_printer.h"

namespace zelhost {
namespace {

// One request's row of the "requests" array.
void WriteRequest(const RequestRecord& record, JsonWriter& out) {
  // Opens one object for the request; each later member appears only when the record holds that
  // part.
  const CallOutcome& outcome = record.outcome;
  out.Object()
      .Member("line", record.line)
      .Member("request", record.request)
      .Member("result", outcome.result)
      .Member("messages", MessagesJson(outcome.messages))
      .Member("moreMessages", MoreMessagesJson(outcome.more));
  if (record.instance) {
    // Every entry of swapTable goes out in index order, so an element's position in the array is
    // its target number.
    out.Member("gasLength", record.instance->gasLength).Key("swapCodes").Array();
    for (const uint8_t code : record.instance->swapTable) out.Put(code);
    out.End();
  }
  if (record.gate) {
    out.Member("gate", Escape(*record.gate)).Member("address", Escape(record.address));
  }
  if (!record.why.empty()) out.Member("why", record.why);
  // count is stringLength divided by elementSize; a length of 12 with 4-byte elements gives 3.
  if (const auto& gate = record.decoded) {
    out.Key("decoded")
        .Object()
        .Member("gateNumber", gate->gateNumber)
        .Member("target", gate->target)
        .Member("stringLength", gate->length)
        .Member("elementSize", gate->size)
        .Member("count", gate->length / gate->size)
        .Member("addressPart", Escape(gate->addressPart));
    // The first End closes "exchanges", the second closes "decoded".
    out.Key("exchanges")
        .Object()
        .Member("swapBytes", gate->swapBytes)
        .Member("swapWords", gate->swapWords)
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
    // For a write, hostBytes precede targetBytes; for a read, hostBytes and text follow them only
    // once the call returned DONE.
    if (transfer->write) out.Member("hostBytes", HexBytes(transfer->hostBytes));
    out.Member("targetBytes", HexBytes(transfer->targetBytes));
    if (!transfer->write && outcome.result == ZEL_RESULT_DONE) {
      out.Member("hostBytes", HexBytes(transfer->hostBytes)).Member("text", Escape(transfer->text));
    }
    // bytesMoved is the length of targetBytes; partlyMoved goes through TextOrNull.
    if (outcome.result == ZEL_RESULT_DONE) {
      out.Member("bytesMoved", transfer->targetBytes.size())
          .TextOrNull("partlyMoved", transfer->partly);
    }
  }
  if (record.info) {
    out.Member("name", Escape(record.info->first))
        .Member("description", Escape(record.info->second));
  }
  out.End();
}

// Requests stream into the document as they come; notes, expectations, findings, warnings and the
// error stay in memory until Finish writes them, with the summary, as the document's tail.
class RunJson : public RunPrinter {
 public:
  // The header members are written first, and "requests" names the array that each Request call
  // adds an element to.
  explicit RunJson(const std::string& scenario)
      : streamed_(Json{{"command", "run"}, {"version", ZELSTR_VERSION}, {"scenario", scenario}},
                  "requests") {}

  // The records carry their own line numbers, so an echoed line adds nothing to the document.
  void Line(std::size_t, const std::string&) override {}

  void Request(const RequestRecord& record) override { WriteRequest(record, streamed_.Element()); }

  // A note takes one of three shapes: echo keeps its text; show keeps target, area and bytes; any
  // other command is read as an INT file note with file, line count and CR LF flag.
  void Note(const NoteRecord& note) override {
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
    Listed(notes_, std::move(entry));
  }

  void Warning(const LineRecord& warning) override {
    Listed(warnings_, {{"line", warning.line}, {"text", warning.text}});
  }

  void Finding(const LineRecord& finding) override {
    Listed(findings_, {{"line", finding.line > 0 ? Json(finding.line) : Json(nullptr)},
                       {"text", finding.text}});
  }

  void Expectation(const ExpectationRecord& expectation) override {
    Listed(expectations_, {{"line", expectation.line},
                           {"met", expectation.met},
                           {"expected", expectation.wanted},
                           {"got", expectation.came}});
  }

  // Each call replaces error_, so the document keeps the last stop; error stays null when the run
  // never stopped.
  void Stopped(const LineRecord& why) override {
    error_ = {{"line", why.line}, {"text", why.text}};
  }

  void ReadingFailed(std::size_t) override {}

  // Writing to standard output reports no failure here, so it returns true and leaves why alone.
  bool Finish(const RunSummary& summary, std::string&) override {
    Json tail = {{"notes", notes_},
                 {"expectations", expectations_},
                 {"findings", findings_},
                 {"warnings", warnings_},
                 {"error", error_},
                 {"summary",
                  {{"requests", summary.requests},
                   {"expectations", summary.expectations},
                   {"findings", summary.findings},
                   {"warnings", summary.warnings},
                   {"stopped", summary.stopped}}},
                 {"exitStatus", summary.exit.status}};
    // interrupted appears only when set; it is never written as false.
    if (summary.interrupted) tail["interrupted"] = true;
    // "interrupted" stands before the exit status, as in check's document.
    const Json status = tail["exitStatus"];
    // Erasing and adding again puts exitStatus after interrupted when Json keeps members in
    // insertion order.
    tail.erase("exitStatus");
    tail["exitStatus"] = status;
    streamed_.Finish(tail);
    return true;
  }

 private:
  // Of the lists other than the requests only the first kListed entries are kept; the summary
  // counts them all.
  static constexpr std::size_t kListed = 1000;
  // An entry past the 1,000th is dropped; the summary's counts come from RunSummary, not from
  // these lists.
  static void Listed(Json& list, Json entry) {
    if (list.size() < kListed) list.push_back(std::move(entry));
  }

  StreamedDocument streamed_;
  Json notes_ = Json::array();
  Json expectations_ = Json::array();
  Json findings_ = Json::array();
  Json warnings_ = Json::array();
  Json error_ = nullptr;
};

}  // namespace

// The returned printer writes the JSON document to standard output, its header from the
// constructor and its tail from Finish.
std::unique_ptr<RunPrinter> RunJsonPrinter(const std::string& scenario) {
  return std::make_unique<RunJson>(scenario);
}

}  // namespace zelhost
