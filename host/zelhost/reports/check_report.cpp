// zelhost check's report, in text or JSON.
#include "zelhost/reports/check_report.h"

#include <iostream>

#include "zelhost/model/plausibility.h"
#include "zelhost/reports/driver_messages.h"
#include "zelhost/reports/exit_status.h"
#include "zelhost/session/live_targets.h"

namespace zelhost {
namespace {

// Pads text with spaces to the column width, or appends one space when it already fills the width,
// so columns never run together. For example, Pad("gate", 6) gives "gate  ", and Pad("12345678",
// 6) gives "12345678 ".
std::string Pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Prints one line per driver message, with its class label and its escaped text, each line
// prefixed by indent. Refused gates and failed live reads use it with eight spaces, so the
// messages sit under their gate row.
void PrintMessages(const std::vector<DriverMessage>& messages, const char* indent) {
  for (const DriverMessage& message : messages) {
    std::cout << indent << ShowMessage(message.messageClass, Escape(message.text)) << "\n";
  }
}

// What check --live proposed and what reading it back gave; null when nothing was proposed.
Json ProposalJson(const LiveRead& read) {
  // The result is null only when there is neither a proposal nor a proposal kind. A kind without a
  // proposal still yields an object, so the kind is reported.
  if (!read.proposal && read.proposalKind.empty()) return nullptr;
  Json proposal = Json::object();
  if (!read.proposalKind.empty()) proposal["kind"] = JsonName(read.proposalKind);
  // With a kind but no Proposal, the object carries the kind and a null address, and stops there.
  if (!read.proposal) {
    proposal["address"] = nullptr;  // no address form gives it
    return proposal;
  }
  const Proposal& made = *read.proposal;
  proposal["address"] = Escape(made.address);
  proposal["swapCode"] = made.swapCode;
  // An empty promised text becomes JSON null rather than an empty string.
  proposal["promised"] = made.promised.empty() ? Json(nullptr) : Json(Escape(made.promised));
  // The read back is reported as an object with done true and the text it gave, or done false and
  // the reason it failed.
  proposal["readBack"] = made.back.done ? Json{{"done", true}, {"text", Escape(made.back.text)}}
                                        : Json{{"done", false}, {"why", made.back.why}};
  // Proven is judged against the text that the live read itself gave (read.text).
  proposal["proven"] = made.Proven(read.text);
  // The header object appears only when the read carries one.
  if (read.header) {
    proposal["header"] = {{"maximum", read.header->maximum}, {"used", read.header->used}};
  }
  return proposal;
}

// What check --live read from the device, how it ranks the readings and what it proposes.
Json LiveJson(const LiveRead& read) {
  // Result and messages are written for every live read; everything from the text onward is
  // written only for a read that returned ZEL_RESULT_DONE.
  Json live = {{"result", read.result}, {"messages", MessagesJson(read.messages)}};
  // Failure is null when failureKind is empty; otherwise it holds the kind and the why text.
  live["failure"] = read.failureKind.empty() ? Json(nullptr)
                                             : Json{{"kind", read.failureKind}, {"text", read.why}};
  if (read.result == ZEL_RESULT_DONE) {
    live["text"] = Escape(read.text);
    live["targetBytes"] = HexBytes(read.targetBytes);
    live["score"] = RoundedScore(read.score);
    Json readings = Json::array();
    // Each ranked reading is written with its text, its rounded score and every way (element size
    // and swap code) that produces it.
    for (const Reading& reading : read.ranking.readings) {
      Json ways = Json::array();
      for (const Way way : reading.ways) {
        ways.push_back({{"elementSize", way.size}, {"swapCode", way.code}});
      }
      readings.push_back(
          {{"text", Escape(reading.text)}, {"score", RoundedScore(reading.score)}, {"ways", ways}});
    }
    live["readings"] = readings;
    // The margin is null when the ranking says the reading stands alone; otherwise it is rounded
    // like the scores.
    live["margin"] = read.ranking.alone ? Json(nullptr) : Json(RoundedScore(read.ranking.margin));
    live["doubt"] = read.ranking.doubt;
    // The doubt words are built from the margin, and only when the ranking is in doubt; otherwise
    // this is null.
    live["doubtText"] = read.ranking.doubt ? Json(DoubtWords(read.ranking.margin)) : Json(nullptr);
    // advice.kind is used directly as an index into these four names: 0 keep, 1 swapCode, 2
    // elementSize, 3 doubt.
    static const char* const kAdvice[] = {"keep", "swapCode", "elementSize", "doubt"};
    live["advice"] = kAdvice[read.advice.kind];
    // bytesMoved counts the target bytes that the read returned.
    live["bytesMoved"] = read.targetBytes.size();
    live["partlyMoved"] = read.partly.empty() ? Json(nullptr) : Json(read.partly);
    // The full proposal object is written whether or not it was proven; the flat proposed* fields
    // below appear only when it was.
    live["proposal"] = ProposalJson(read);
    // A proposal is shown only once its read back gave what it promised.
    if (read.proposal && read.proposal->Proven(read.text)) {
      const Proposal& proposal = *read.proposal;
      live["proposedAddress"] = Escape(proposal.address);
      // The element size is the last character of the proposed address read as a digit. An address
      // ending in '4' gives 4, and an empty address gives 0.
      live["proposedElementSize"] =
          proposal.address.empty() ? 0u : static_cast<unsigned>(proposal.address.back() - '0');
      live["proposedSwapCode"] = proposal.swapCode;
      live["proposedText"] = Escape(proposal.back.text);
    }
  }
  return live;
}

// One gate's row of the "gates" array.
void WriteGate(const GateFacts& gate, JsonWriter& out) {
  // These members are common to refused and accepted gates; the object is left open so that either
  // branch below can add to it.
  out.Object()
      .Member("from", gate.line.where)
      .Member("address", EscapeCut(gate.line.address, gate.line.length))
      .Member("gateNumber", gate.gateNumber)
      .Member("result", gate.result)
      .Member("messages", MessagesJson(gate.messages));
  // A refused gate gets only its trailing blank count and why, and its object is closed here,
  // before any of the accepted fields.
  if (!gate.Accepted()) {
    out.Member("trailingBlanks", gate.trailingBlanks).TextOrNull("why", gate.why).End();
    return;
  }
  // Count is the string length divided by the element size. For example, a length of 12 with a
  // size of 4 gives a count of 3.
  out.Member("target", gate.target)
      .Member("stringLength", gate.length)
      .Member("elementSize", gate.size)
      .Member("count", gate.length / gate.size)
      .Member("addressPart", Escape(gate.addressPart))
      .Member("swapCode", gate.swapCode);
  // The two exchange flags are nested in their own object, which is closed before the gate's
  // object.
  out.Key("exchanges")
      .Object()
      .Member("swapBytes", gate.swapBytes)
      .Member("swapWords", gate.swapWords)
      .End();
  // Live results are added only for gates that had a live read.
  if (gate.live) out.Member("live", LiveJson(*gate.live));
  out.End();
}

}  // namespace

void CheckReport::ColdStart(const ColdStartFacts& start) {
  // Dereferences start.instance without a check, so the caller must supply the driver instance.
  const DriverInstance& instance = *start.instance;
  if (json_) {
    // The head object holds everything known before the first gate. The swap table is copied as
    // all ZEL_SWAP_ENTRIES values.
    Json head = {
        {"command", "check"},
        {"version", ZELSTR_VERSION},
        {"directory", EscapePath(start.directory)},
        {"ownNumber", start.ownNumber},
        {"intFile", start.intFile.empty() ? Json(nullptr) : Json(EscapePath(start.intFile))},
        {"intFileAs", start.intFileAs.empty() ? Json(nullptr) : Json(start.intFileAs)},
        {"intFileNotes", start.notes},
        {"coldStart",
         {{"result", start.outcome.result},
          {"messages", MessagesJson(start.outcome.messages)},
          {"moreMessages", MoreMessagesJson(start.outcome.more)},
          {"faultsExplained", start.faults}}},
        {"gasLength", instance.gasLength},
        {"swapCodes",
         Json(std::vector<unsigned>(instance.swapTable, instance.swapTable + ZEL_SWAP_ENTRIES))}};
    // Opens the streamed document with the head and an open "gates" array. Gate, Abort and Finish
    // reach streamed_ in JSON mode, so ColdStart must run first there.
    streamed_.emplace(head, "gates");
    // In JSON mode nothing is printed as text.
    return;
  }
  // loud_ is false both with --quiet and with JSON, so in text mode this block runs only without
  // --quiet.
  if (loud_) {
    std::cout << "zelhost check: own number " << start.ownNumber << ", directory "
              << QuotePath(start.directory) << "\n";
    std::cout << "INT file:   "
              << (start.intFile.empty() ? "none found" : EscapePath(start.intFile))
              << (start.intFileAs.empty() ? ""
                                          : " (read as " + start.intFileAs +
                                                ": letter case ignored, as a Windows host does)")
              << "\n";
  }
  // Said before anything else, even quiet: what the file's name or encoding hides.
  for (const std::string& note : start.notes) {
    // The loud prefix is twelve spaces, the width of "INT file:   ", so each note lines up under
    // the file name. When quiet, the note gets its own "INT file: " label.
    std::cout << (loud_ ? "            " : "INT file: ") << note << "\n";
  }
  if (loud_) {
    std::cout << "driver messages at cold start (ColdStart -> " << start.outcome.result << "):\n";
  }
  // Loud shows every class (onlyClass 0). Quiet keeps only ZEL_CLASS_FAULT messages, which is why
  // faults appear even with --quiet.
  for (const std::string& line :
       MessageLines(start.outcome, loud_ ? 0 : ZEL_CLASS_FAULT, start.faults)) {
    std::cout << "  " << line << "\n";
  }
  if (loud_) {
    std::cout << "gasLength:  " << instance.gasLength << "\n";
    std::cout << "swap codes:";
    // Prints every swap table entry as "target=code". The braces convert each entry to unsigned so
    // it prints as a number.
    for (unsigned target = 0; target < ZEL_SWAP_ENTRIES; ++target) {
      std::cout << " " << target << "=" << unsigned{instance.swapTable[target]};
    }
    std::cout << "\n";
  }
}

void CheckReport::GatesBegin(bool any) {
  if (!loud_) return;
  std::cout << "gates:\n";
  if (!any) {
    std::cout << "  (none given)\n";
    return;
  }
  // These widths must match the Pad widths in the gate rows, or the columns drift.
  std::cout << "  " << Pad("gate", 6) << Pad("ZEL", 5) << Pad("strlen", 8) << Pad("bytes", 7)
            << Pad("count", 7) << Pad("address part", 18) << Pad("exchanges", 22) << "from\n";
}

// In JSON mode each gate is written straight into the streamed "gates" array as it arrives.
void CheckReport::Gate(const GateFacts& gate) {
  if (json_) {
    WriteGate(gate, streamed_->Element());
    return;
  }
  const std::string number = std::to_string(gate.gateNumber);
  // Refused gates are printed whatever loud_ is, since they are findings.
  if (!gate.Accepted()) {
    std::cout << "  " << Pad(number, 6) << "refused "
              << QuoteCut(gate.line.address, gate.line.length, '"') << "  " << gate.line.where
              << "\n";
    PrintMessages(gate.messages, "        ");
    if (!gate.why.empty()) std::cout << "        why: " << gate.why << "\n";
    return;
  }
  if (loud_) {
    std::cout << "  " << Pad(number, 6) << Pad(std::to_string(gate.target), 5)
              << Pad(std::to_string(gate.length), 8) << Pad(std::to_string(gate.size), 7)
              << Pad(std::to_string(gate.length / gate.size), 7) << Pad(Quote(gate.addressPart), 18)
              << Pad(ShowExchanges(gate.size, gate.swapCode), 22) << gate.line.where << "\n";
  }
  // Gates without a live read end after their row.
  if (!gate.live) return;
  const LiveRead& read = *gate.live;
  // A failed live read is printed even when quiet; a successful one is shown only when loud.
  if (read.result != ZEL_RESULT_DONE) {
    std::cout << "        live read -> " << read.result << "\n";
    PrintMessages(read.messages, "        ");
    if (!read.why.empty()) std::cout << "        why: " << read.why << "\n";
  } else if (loud_) {
    std::cout << "        live: " << Quote(read.text, '"') << " under swap code "
              << unsigned{gate.swapCode} << "  (target " << HexBytes(read.targetBytes) << ")"
              << (read.partly.empty() ? "" : "  (" + read.partly + ")") << "\n";
  }
}

// In JSON mode the named lines are kept for Finish's tail; the total is not stored there.
void CheckReport::BlankLines(const std::vector<std::string>& named, std::size_t total) {
  if (json_) {
    namedBlankLines_ = named;
    return;
  }
  for (const std::string& where : named) {
    std::cout << "  " << where << ": a line of blanks only, not a gate address (remove it)\n";
  }
  // Only the first lines are named; the rest are counted. For example, a total of 7 with 3 named
  // prints "and 4 more lines of blanks only".
  if (total > named.size()) {
    std::cout << "  and " << total - named.size() << " more lines of blanks only\n";
  }
}

// Works like BlankLines: JSON keeps the named lines for Finish, and text prints them followed by
// how many more there are.
void CheckReport::BadLines(const std::vector<std::string>& named, std::size_t total) {
  if (json_) {
    namedBadLines_ = named;
    return;
  }
  for (const std::string& line : named) std::cout << "  " << line << "\n";
  if (total > named.size()) {
    std::cout << "  and " << total - named.size() << " more lines that can be no gate\n";
  }
}

// Each unread target is collected for the JSON tail or printed as a text line. The nothing flag
// affects text output only.
void CheckReport::UnreadTargets(const std::vector<LiveTarget>& targets, bool nothing) {
  for (const LiveTarget& live : targets) {
    const std::string target = std::to_string(live.target);
    if (json_) {
      unreadTargets_.push_back({{"target", live.target}, {"url", Escape(live.url)}});
      continue;
    }
    std::cout << "  --target " << target << "=" << Escape(live.url) << ": no gate of target "
              << target << " was read, so --live read nothing from it\n";
  }
  if (nothing && !json_) {
    std::cout << "  no gate was read from a --target device: --live read nothing\n";
  }
}

// JSON collects the escaped paths for the tail; text prints one line per list.
void CheckReport::EmptyGateLists(const std::vector<std::string>& lists) {
  if (json_) {
    for (const std::string& list : lists) emptyGateLists_.push_back(EscapePath(list));
    return;
  }
  for (const std::string& list : lists) {
    std::cout << "  " << EscapePath(list)
              << ": no gate address string in it, so nothing was checked from it\n";
  }
}

// Flushes standard output first, so the error on standard error follows whatever was already
// printed when both share a terminal.
int CheckReport::Abort(const std::string& why) {
  std::cout.flush();
  std::cerr << "zelhost check: " << why << "\n";
  // In JSON mode the open document is ended with the error and exit status 2, in place of the
  // usual tail.
  if (json_) streamed_->Finish({{"error", why}, {"exitStatus", kCannotRun}});
  return kCannotRun;
}

// In JSON mode, the lists gathered by the earlier calls, the warnings and the summary become the
// document's tail, written after the gates array.
void CheckReport::Finish(const Warnings& warnings, const CheckSummary& summary, int status) {
  if (json_) {
    Json tail;
    tail["blankLines"] = namedBlankLines_;
    tail["emptyGateLists"] = emptyGateLists_;
    tail["unreadTargets"] = unreadTargets_;
    tail["badLines"] = namedBadLines_;
    tail["warnings"] = WarningsJson(warnings);
    tail["summary"] = {{"gates", summary.gates},
                       {"refused", summary.refused},
                       {"coldStartFaults", summary.coldStartFaults},
                       {"warnings", warnings.Total()},
                       {"blankLines", summary.blankLines},
                       {"liveReadsFailed", summary.liveReadsFailed},
                       {"proposals", summary.proposals},
                       {"emptyGateLists", summary.emptyGateLists},
                       {"unreadTargets", summary.unreadTargets},
                       {"badLines", summary.badLines}};
    tail["exitStatus"] = status;
    streamed_->Finish(tail);
    return;
  }
  std::cout << "zelhost warnings (the tool's own, not the driver's):\n";
  // Shown warnings are listed one by one; the unshown ones are only counted per kind.
  if (warnings.Total() == 0) std::cout << "  none\n";
  for (const Warning& warning : warnings.Shown()) {
    std::cout << "  " << warning.where << ": " << warning.text << "\n";
  }
  for (const auto& [kind, count] : warnings.Unshown()) {
    std::cout << "  and " << count << " more '" << kind << "' warnings\n";
  }
  // Counts of blank lines, empty gate lists and bad lines are left out when zero. The live counts
  // appear only when the check read live.
  std::cout
      << "summary: " << summary.gates << " gates, " << summary.refused << " refused, "
      << summary.coldStartFaults << " cold-start faults, " << warnings.Total() << " warnings"
      << (summary.blankLines == 0 ? "" : ", " + std::to_string(summary.blankLines) + " blank lines")
      << (summary.emptyGateLists == 0
              ? ""
              : ", " + std::to_string(summary.emptyGateLists) + " empty gate lists")
      << (summary.badLines == 0 ? "" : ", " + std::to_string(summary.badLines) + " bad lines")
      << (summary.readLive
              ? ", " + std::to_string(summary.liveReadsFailed) + " live reads failed, " +
                    std::to_string(summary.proposals) + " changes proposed" +
                    (summary.unreadTargets == 0 ? ""
                                                : ", " + std::to_string(summary.unreadTargets) +
                                                      " --target devices read nothing")
              : "")
      << "\n";
}

}  // namespace zelhost
