// zelhost check's JSON printer: one document (docs/json.md), its gates written as they come.
#include <optional>

#include "zelhost/model/plausibility.h"
#include "zelhost/reports/check_printer.h"
#include "zelhost/reports/json_output.h"

namespace zelhost {
namespace {

// What check --live proposed and what reading it back gave; null when nothing was proposed.
Json ProposalJson(const LiveRead& read) {
  // Returns null only when there is neither a proposal nor a kind. A kind without a proposal gives
  // an object whose address is null.
  if (!read.proposal && read.proposalKind.empty()) return nullptr;
  Json proposal = Json::object();
  if (!read.proposalKind.empty()) proposal["kind"] = JsonName(read.proposalKind);
  if (!read.proposal) {
    proposal["address"] = nullptr;  // no address form gives it
    return proposal;
  }
  const Proposal& made = *read.proposal;
  proposal["address"] = Escape(made.address);
  proposal["swapCode"] = made.swapCode;
  // An empty promised text is written as null instead of an empty string.
  proposal["promised"] = made.promised.empty() ? Json(nullptr) : Json(Escape(made.promised));
  // readBack has one of two shapes: done with the text read, or not done with the reason.
  proposal["readBack"] = made.back.done ? Json{{"done", true}, {"text", Escape(made.back.text)}}
                                        : Json{{"done", false}, {"why", made.back.why}};
  proposal["proven"] = made.Proven(read.text);
  if (read.header) {
    proposal["header"] = {{"maximum", read.header->maximum}, {"used", read.header->used}};
  }
  return proposal;
}

// What check --live read from the device, how it ranks the readings and what it proposes.
Json LiveJson(const LiveRead& read) {
  // result, blockResult and messages are always present. failure is null when no failure kind was
  // recorded.
  Json live = {{"result", read.result},
               {"blockResult", read.blockResult},
               {"messages", MessagesJson(read.messages)}};
  live["failure"] = read.failureKind.empty() ? Json(nullptr)
                                             : Json{{"kind", read.failureKind}, {"text", read.why}};
  // Every field below is written only for a completed read. A failed read has just result,
  // blockResult, messages and failure.
  if (read.result == ZEL_RESULT_DONE) {
    live["text"] = Escape(read.text);
    live["targetBytes"] = HexBytes(read.targetBytes);
    live["score"] = RoundedScore(read.score);
    Json readings = Json::array();
    for (const Reading& reading : read.ranking.readings) {
      Json ways = Json::array();
      for (const Way way : reading.ways) {
        ways.push_back({{"elementSize", way.size}, {"swapCode", way.code}});
      }
      readings.push_back(
          {{"text", Escape(reading.text)}, {"score", RoundedScore(reading.score)}, {"ways", ways}});
    }
    live["readings"] = readings;
    // margin is null when the ranking is marked alone.
    live["margin"] = read.ranking.alone ? Json(nullptr) : Json(RoundedScore(read.ranking.margin));
    live["doubt"] = read.ranking.doubt;
    live["doubtText"] = read.ranking.doubt ? Json(DoubtWords(read.ranking.margin)) : Json(nullptr);
    // The advice kind is used directly as an index, so the kinds map in order to these four names.
    static const char* const kAdvice[] = {"keep", "swapCode", "elementSize", "doubt"};
    live["advice"] = kAdvice[read.advice.kind];
    live["bytesMoved"] = read.targetBytes.size();
    // An empty partly text becomes null.
    live["partlyMoved"] = read.partly.empty() ? Json(nullptr) : Json(read.partly);
    live["proposal"] = ProposalJson(read);
    // A proposal is shown only once its read back gave what it promised.
    if (read.proposal && read.proposal->Proven(read.text)) {
      const Proposal& proposal = *read.proposal;
      live["proposedAddress"] = Escape(proposal.address);
      // The element size is the last character of the address read as a digit: an address ending
      // in '4' gives 4. An empty address gives 0.
      live["proposedElementSize"] =
          proposal.address.empty() ? 0u : static_cast<unsigned>(proposal.address.back() - '0');
      live["proposedSwapCode"] = proposal.swapCode;
      live["proposedText"] = Escape(proposal.back.text);
    }
  }
  return live;
}

Json DevicesJson(const std::vector<DeviceRecord>& devices) {
  Json list = Json::array();
  for (const DeviceRecord& device : devices) {
    list.push_back({{"target", device.target},
                    {"url", Escape(device.url)},
                    {"kind", device.kind},
                    {"device", Escape(device.device)},
                    {"unit", device.unit},
                    {"timeoutMs", device.timeoutMs}});
  }
  return list;
}

// One gate's row of the "gates" array.
void WriteGate(const GateFacts& gate, JsonWriter& out) {
  // Opens the gate's object and writes the members that every gate has. A refused gate then closes
  // its object early with trailingBlanks and why.
  out.Object()
      .Member("from", gate.line.where)
      .Member("address", EscapeCut(gate.line.address, gate.line.length))
      .Member("gateNumber", gate.gateNumber)
      .Member("result", gate.result)
      .Member("messages", MessagesJson(gate.messages));
  if (!gate.Accepted()) {
    out.Member("trailingBlanks", gate.trailingBlanks).TextOrNull("why", gate.why).End();
    return;
  }
  // count is the string length divided by the element size; for example, 12 / 4 gives 3.
  out.Member("target", gate.target)
      .Member("stringLength", gate.length)
      .Member("elementSize", gate.size)
      .Member("count", gate.length / gate.size)
      .Member("addressPart", Escape(gate.addressPart))
      .Member("swapCode", gate.swapCode);
  // exchanges is a nested object closed by its own End. The later live member is therefore a
  // member of the gate, not of exchanges.
  out.Key("exchanges")
      .Object()
      .Member("swapBytes", gate.swapBytes)
      .Member("swapWords", gate.swapWords)
      .End();
  if (gate.live) out.Member("live", LiveJson(*gate.live));
  out.End();
}

// Streams one JSON document. ColdStart opens it with the head members and starts the "gates"
// array, each Gate appends one element at once, and Finish appends the tail members and closes it.
class CheckJson : public CheckPrinter {
 public:
  void ColdStart(const ColdStartRecord& start) override {
    const DriverInstance& instance = start.instance;
    Json head = {
        {"command", "check"},
        {"version", ZELSTR_VERSION},
        {"directory", EscapePath(start.directory)},
        {"ownNumber", start.ownNumber},
        {"intFile", start.intFile.empty() ? Json(nullptr) : Json(EscapePath(start.intFile))},
        {"intFileAs", start.intFileAs.empty() ? Json(nullptr) : Json(start.intFileAs)},
        {"intFileNotes", start.notes},
        {"devices", DevicesJson(start.devices)},
        {"coldStart",
         {{"result", start.outcome.result},
          {"messages", MessagesJson(start.outcome.messages)},
          {"moreMessages", MoreMessagesJson(start.outcome.more)},
          {"faultsExplained", start.faults}}},
        {"gasLength", instance.gasLength},
        {"swapCodes",
         Json(std::vector<unsigned>(instance.swapTable, instance.swapTable + ZEL_SWAP_ENTRIES))}};
    // Gate and Finish dereference streamed_, so ColdStart must be called before them.
    streamed_.emplace(head, "gates");
  }

  void GatesBegin(bool) override {}

  void Gate(const GateRecord& gate) override { WriteGate(gate.facts, streamed_->Element()); }

  // The listings are kept here until Finish writes them into the tail.
  void Listings(const CheckListings& listings) override { listings_ = listings; }

  // Always returns true and leaves why untouched.
  bool Finish(const Warnings& warnings, const CheckSummary& summary, std::string&) override {
    Json unread = Json::array();
    for (const LiveTarget& live : listings_.unreadTargets) {
      unread.push_back({{"target", live.target}, {"url", Escape(live.url)}});
    }
    std::vector<std::string> emptyLists;
    for (const std::string& list : listings_.emptyGateLists) {
      emptyLists.push_back(EscapePath(list));
    }
    Json tail;
    tail["blankLines"] = listings_.blankLines;
    tail["emptyGateLists"] = emptyLists;
    tail["unreadTargets"] = unread;
    tail["badLines"] = listings_.badLines;
    // Records how many gates went unread and the targets that had no --target to read them.
    tail["gatesNotRead"] = {{"count", listings_.unreadGates},
                            {"targets", listings_.unservedTargets}};
    Json reads = Json::array();
    for (const DeviceOutcome& device : listings_.devices) {
      reads.push_back({{"target", device.target},
                       {"reads", device.reads},
                       {"answered", device.answered},
                       {"notRead", device.notRead},
                       {"silent", device.silent.empty() ? Json(nullptr) : Json(device.silent)}});
    }
    tail["deviceReads"] = reads;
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
                       {"badLines", summary.badLines},
                       {"gatesNotRead", summary.unreadGates},
                       {"intFileNames", summary.intFileNames}};
    // interrupted appears only when set, never as false.
    if (summary.interrupted) tail["interrupted"] = true;
    tail["exitStatus"] = summary.exit.status;
    streamed_->Finish(tail);
    return true;
  }

  void Abort(const std::string& why) override {
    // Closes the document only if ColdStart has opened it. The tail then holds the error text and
    // kCannotRun in place of the normal tail.
    if (streamed_) streamed_->Finish({{"error", why}, {"exitStatus", kCannotRun}});
  }

 private:
  std::optional<StreamedDocument> streamed_;
  CheckListings listings_;
};

}  // namespace

std::unique_ptr<CheckPrinter> CheckJsonPrinter() { return std::make_unique<CheckJson>(); }

}  // namespace zelhost
