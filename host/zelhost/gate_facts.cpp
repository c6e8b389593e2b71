// One gate's facts for check, and the tool's warnings about it.
#include "zelhost/gate_facts.h"

#include "zelhost/plausibility.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Counts the blanks at the end of text; an empty or all-blank text counts in full, so "DB1  "
// gives 2 and "   " gives 3.
std::size_t TrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

// Counts the non-zero bytes; Plausibility takes this count alongside the text it scores.
std::size_t NonNul(const Bytes& bytes) {
  std::size_t count = 0;
  for (const uint8_t byte : bytes) count += byte != 0 ? 1 : 0;
  return count;
}

// Reads the gate from the device through the session. When the result is not done, only the result
// and messages are filled. Otherwise it keeps the target's bytes and the host text, scores that
// text, and asks BetterSwapCode for a proposal against the gate's length, size and current swap
// code.
LiveRead ReadLive(HostSession& session, HostGate& gate, const GateFacts& facts) {
  const CallOutcome read = session.Transfer(gate, false);
  LiveRead live;
  live.result = read.result;
  live.messages = read.messages;
  if (read.result != ZEL_RESULT_DONE) return live;
  live.targetBytes = TargetBytes(read);
  live.text = gate.value;
  live.score = Plausibility(live.text, NonNul(live.targetBytes));
  live.proposal =
      BetterSwapCode(live.targetBytes, facts.length, facts.size, facts.swapCode, live.text);
  return live;
}

}  // namespace

bool GateFacts::Accepted() const { return result == ZEL_RESULT_DONE; }

bool GateFacts::LiveFailed() const { return live && live->result != ZEL_RESULT_DONE; }

// Parses line.address as a string gate under the fixed name "gate". The parse result, messages and
// trailing blanks are kept even when the parse is refused. Target, length, size, swap code and the
// live read are filled only when the parse is accepted.
GateFacts CheckGate(HostSession& session, const GateLine& line, bool readLive) {
  const std::string name = "gate";
  const CallOutcome parsed = session.Parse(name, line.address, ZEL_GATE_TYPE_STRING);
  HostGate& gate = *session.FindGate(name);
  GateFacts facts;
  facts.line = line;
  facts.gateNumber = gate.definition.gateNumber;
  facts.result = parsed.result;
  facts.messages = parsed.messages;
  facts.trailingBlanks = TrailingBlanks(line.address);
  if (!facts.Accepted()) return facts;
  facts.target = gate.definition.targetNumber;
  facts.length = ZelStringLengthOf(gate.definition.sizeWord);
  facts.size = ZelElementSizeOf(gate.definition.sizeWord);
  // Takes the address of the last block call the parse made, or "?" when it made none.
  facts.addressPart = parsed.blockCalls.empty() ? "?" : parsed.blockCalls.back().address;
  // The swap code comes from the instance's table for the gate's target. ExchangesFor then gives
  // whether this element size swaps bytes, words or both under that code.
  facts.swapCode = session.Instance().swapTable[facts.target];
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(facts.size, facts.swapCode);
  facts.swapBytes = exchanges.swapBytes;
  facts.swapWords = exchanges.swapWords;
  // This runs last because ReadLive compares against facts.size, facts.length and facts.swapCode.
  if (readLive) facts.live = ReadLive(session, gate, facts);
  return facts;
}

void WarnAboutGate(const GateFacts& gate, const std::string& intFile, const IntFileFacts& facts,
                   Warnings& warnings) {
  const std::string& where = gate.line.where;
  const std::string which =
      "gate " + std::to_string(gate.gateNumber) + " " + Quote(gate.line.address, '"');
  const std::string zel = "ZEL" + std::to_string(gate.target);
  const unsigned code = gate.swapCode;
  // A live proposal is warned about first, with the int-file change that would apply its code.
  if (gate.live && gate.live->proposal) {
    const SwapProposal& better = *gate.live->proposal;
    warnings.Add("live swap code", where,
                 which + " reads " + Quote(gate.live->text, '"') +
                     " from the device under swap code " + std::to_string(code) + "; swap code " +
                     std::to_string(better.code) + " gives " + Quote(better.text, '"') + ": " +
                     IntFileChange(intFile, facts, gate.target, better.code));
  }
  if (gate.length == 0) {
    warnings.Add("length 0", where, which + ": string length 0, so reads and writes move nothing");
  }
  // At most one "no effect" warning is added. Size 1 warns for any code but none, size 2 warns for
  // codes 2 and 3, and size 4 never warns here.
  if (gate.size == 1 && code != ZEL_SWAP_CODE_NONE) {
    warnings.Add("no effect", where,
                 which + ": swap code " + std::to_string(code) + " of " + zel +
                     " has no effect on 1-byte elements");
  } else if (gate.size == 2 && code == ZEL_SWAP_CODE_WORDS) {
    warnings.Add("no effect", where,
                 which + ": swap code 2 of " + zel +
                     " has no effect on 2-byte elements (SwapWords needs 4)");
  } else if (gate.size == 2 && code == ZEL_SWAP_CODE_BOTH) {
    warnings.Add(
        "no effect", where,
        which + ": of swap code 3 of " + zel + " only SwapBytes applies to 2-byte elements");
  }
  // A refused entry for this target takes precedence. "no entry" is added only when the int file
  // has swap entries for other targets but none for this one; with no entries at all, nothing is
  // warned.
  const auto refusedEntry = facts.refusedEntries.find(gate.target);
  if (refusedEntry != facts.refusedEntries.end()) {
    warnings.Add("refused entry", where,
                 which + ": the swap entry for " + zel + " on " + EscapePath(intFile) + " line " +
                     std::to_string(refusedEntry->second) +
                     " was refused; the target keeps swap code " + std::to_string(code));
  } else if (!facts.swapEntries.empty() && facts.swapEntries.count(gate.target) == 0) {
    warnings.Add("no entry", where,
                 which + ": " + zel + " has no swap entry in " + EscapePath(intFile) +
                     " while other targets have; it keeps " + std::to_string(code));
  }
}

}  // namespace zelhost
