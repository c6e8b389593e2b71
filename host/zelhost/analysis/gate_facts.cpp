// One gate's facts for check, and the tool's warnings about it.
#include "zelhost/analysis/gate_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zelhost/analysis/gate_explained.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/session/live_targets.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// Counts trailing spaces only; an all-space string gives its full length.
std::size_t TrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

}  // namespace

// Packs the accepted gate's decoded values with its address string and width into the form
// ReadLive and WarnAboutLiveRead take.
LiveGate GateFacts::Live() const {
  return {line.address, addressPart, static_cast<int32_t>(width), target, length, size, swapCode};
}

// Only ZEL_RESULT_DONE counts; the fields after "When SingleParse accepted" are filled only then.
bool GateFacts::Accepted() const { return result == ZEL_RESULT_DONE; }

// False when no live read was made; true only for a read that exists and did not finish.
bool GateFacts::LiveFailed() const { return live && live->result != ZEL_RESULT_DONE; }

GateFacts CheckGate(HostSession& session, const GateLine& line,
                    const std::set<uint32_t>& liveTargets, bool forPage,
                    const std::map<uint32_t, std::string>& silent) {
  const std::string name = "gate";
  // Every line is parsed under the one name "gate", so each call replaces that record and FindGate
  // finds the gate just parsed.
  const CallOutcome parsed = session.Parse(name, line.address, ZEL_GATE_TYPE_STRING);
  HostGate& gate = *session.FindGate(name);
  GateFacts facts;
  facts.line = line;
  facts.gateNumber = gate.definition.gateNumber;
  facts.result = parsed.result;
  facts.messages = parsed.messages;
  facts.trailingBlanks = TrailingBlanks(line.address);
  facts.width = static_cast<uint32_t>(session.Instance().gasLength);
  // Pieces are cut even for a refused string, so a page can show how the driver read it.
  if (forPage) facts.pieces = AddressPieces(line.address, session.Instance().gasLength);
  if (!facts.Accepted()) {
    const int32_t width = session.Instance().gasLength;
    // For a cut line only the lengths are compared; otherwise the refusal is explained from the
    // address, the width and the driver's last call to the target driver, or none when it made no
    // call.
    facts.why = line.Cut() ? "at GASLENGTH " + std::to_string(width) + " an address string has " +
                                 std::to_string(width + zelstr::kTrailerColumns) +
                                 " characters; this line has " + Thousands(line.length)
                           : RefusalExplained(
                                 line.address, width,
                                 parsed.blockCalls.empty() ? nullptr : &parsed.blockCalls.back());
    // A refused gate returns here with target, sizes, swap code and live read left at their
    // defaults.
    return facts;
  }
  facts.target = gate.definition.targetNumber;
  facts.length = ZelStringLengthOf(gate.definition.sizeWord);
  facts.size = ZelElementSizeOf(gate.definition.sizeWord);
  // The address part is what the driver passed in its last call to the target driver; "?" when it
  // made none.
  facts.addressPart = parsed.blockCalls.empty() ? "?" : parsed.blockCalls.back().address;
  facts.liveTarget = liveTargets.count(facts.target) != 0;
  facts.swapCode = session.Instance().swapTable[facts.target];
  // Which exchanges a code makes depends on the element size, so they are worked out for this
  // gate's size.
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(facts.size, facts.swapCode);
  facts.swapBytes = exchanges.swapBytes;
  facts.swapWords = exchanges.swapWords;
  // A live target whose device is silent is not read: it gets a failed LiveRead of kind "notRead"
  // with the silence's reason, so reports treat it like a failed read without touching the device.
  if (const auto gone = silent.find(facts.target); facts.liveTarget && gone != silent.end()) {
    LiveRead skipped;
    skipped.result = ZEL_RESULT_FAILED;
    skipped.failureKind = "notRead";
    skipped.why = gone->second;
    facts.live = skipped;
  } else if (facts.liveTarget) {
    facts.live = ReadLive(session, gate, facts.Live());
  }
  if (!forPage) return facts;
  // The picture is the planned layout when nothing was read, the read bytes when the read
  // finished, and absent when it failed.
  if (!facts.live) {
    facts.picture = MapLayout(facts.length, facts.size, facts.swapCode);
  } else if (facts.live->result == ZEL_RESULT_DONE) {
    facts.picture = MapRead(facts.live->targetBytes, facts.live->hostBytes, facts.length,
                            facts.size, facts.swapCode);
  }
  return facts;
}

bool WarnAboutGate(const GateFacts& gate, const std::string& intFile, const IntFileFacts& facts,
                   Warnings& warnings) {
  const std::string& where = gate.line.where;
  // Built only for a warning: most gates have none.
  const auto which = [&gate] {
    return "gate " + std::to_string(gate.gateNumber) + " " +
           QuoteCut(gate.line.address, gate.line.length, '"');
  };
  const std::string zel = "ZEL" + std::to_string(gate.target);
  const unsigned code = gate.swapCode;
  // The live read's warnings come first; whether they proposed a change is what WarnAboutGate
  // returns, the later warnings propose nothing.
  const bool proposes = gate.live && WarnAboutLiveRead(*gate.live, gate.Live(), where, which(),
                                                       intFile, facts, warnings);
  for (const AddressDoubt& doubt :
       AddressDoubts(gate.line.address, static_cast<int32_t>(gate.width))) {
    warnings.Add(doubt.kind, where, which() + ": " + doubt.text);
  }
  if (gate.length == 0) {
    warnings.Add("length 0", where,
                 which() + ": string length 0, so reads and writes move nothing");
  }
  // A refused entry for this target replaces the missing-entry warning; at most one of the two is
  // given.
  const auto refusedEntry = facts.refusedEntries.find(gate.target);
  if (refusedEntry != facts.refusedEntries.end()) {
    warnings.Add("refused entry", where,
                 which() + ": the swap entry for " + zel + " on " + EscapePath(intFile) + " line " +
                     std::to_string(refusedEntry->second) +
                     " was refused; the target keeps swap code " + std::to_string(code));
  } else if (!facts.swapEntries.empty() && facts.swapEntries.count(gate.target) == 0) {
    // Given only when the file has valid entries but none for this target; a file without any
    // entries gets no such warning.
    warnings.Add("no entry", where,
                 which() + ": " + zel + " has no swap entry in " + EscapePath(intFile) +
                     " while other targets have; it keeps " + std::to_string(code));
  }
  return proposes;
}

void SwapCodeEffects::Add(const GateFacts& gate) {
  if (!gate.Accepted()) return;
  // Created on the target's first accepted gate; code is overwritten by each later gate's code.
  Target& target = targets_[gate.target];
  target.code = gate.swapCode;
  // Element size 4 shows every exchange the code makes, the gate's own size those that act on it;
  // where the two differ, part of the code does nothing for this gate, as for code 3 on a 2-byte
  // gate, where the message below says only SwapBytes applies.
  const zelstr::Exchanges all = zelstr::ExchangesFor(4, gate.swapCode);
  const zelstr::Exchanges own = zelstr::ExchangesFor(gate.size, gate.swapCode);
  // The whole code serves this gate, or part of it does nothing here.
  if (own.swapBytes == all.swapBytes && own.swapWords == all.swapWords) {
    target.served = true;
    return;
  }
  // Only the first Warnings::kShownPerKind unserved gates of a target are kept; one served gate
  // silences them all in Warn.
  if (target.idle.size() < Warnings::kShownPerKind) {
    target.idle.push_back({gate.gateNumber, gate.line.where,
                           "gate " + std::to_string(gate.gateNumber) + " " +
                               QuoteCut(gate.line.address, gate.line.length, '"'),
                           gate.size});
  }
}

void SwapCodeEffects::Warn(Warnings& warnings) const {
  for (const auto& [number, target] : targets_) {
    // A target any gate is served by, or with no swap code, gets no warning.
    if (target.served || target.code == ZEL_SWAP_CODE_NONE) continue;
    const std::string zel = "ZEL" + std::to_string(number);
    for (const Idle& gate : target.idle) {
      // The message is chosen by element size 1 first, then by code ZEL_SWAP_CODE_WORDS; every
      // other case gets the text for code 3 on 2-byte elements.
      if (gate.size == 1) {
        warnings.Add("no effect", gate.where,
                     gate.which + ": swap code " + std::to_string(target.code) + " of " + zel +
                         " has no effect on 1-byte elements");
      } else if (target.code == ZEL_SWAP_CODE_WORDS) {
        warnings.Add("no effect", gate.where,
                     gate.which + ": swap code 2 of " + zel +
                         " has no effect on 2-byte elements (SwapWords needs 4)");
      } else {
        warnings.Add("no effect", gate.where,
                     gate.which + ": of swap code 3 of " + zel +
                         " only SwapBytes applies to 2-byte elements");
      }
    }
  }
}

void SwapCodeConflicts::Add(const GateFacts& gate) {
  // Every accepted gate marks its target as used, with or without a live read, so Warn never
  // offers a target number that is taken.
  if (gate.Accepted()) used_.insert(gate.target);
  if (!gate.live || gate.live->result != ZEL_RESULT_DONE) return;
  const LiveRead& live = *gate.live;
  const Advice& advice = live.advice;
  // Only a finished live read with readings and advice other than a doubt can tell a code.
  if (advice.kind == Advice::kDoubt || live.ranking.readings.empty()) return;
  // Bytes that are not the gate's string (a form that moves other bytes) tell no swap code.
  if (!live.mismatch.empty() || live.proposalKind == "character per register" || live.header) {
    return;
  }
  // A proposal that its read back refuted tells no code either.
  if (live.proposal && !live.proposal->Proven(live.text)) return;
  // The codes under which the gate reads its best text: with its own element size, or with
  // the one proposed. A gate whose best two readings are a near-tie needs nothing certain.
  if (live.ranking.doubt) return;
  // With an element-size proposal the codes are judged at the proposed size, the one the gate
  // would then read with.
  const uint32_t size = advice.kind == Advice::kElementSize ? advice.way.size : gate.size;
  std::vector<unsigned> codes = CodesFor(live.ranking, live.ranking.readings[0].text, size);
  // A gate that reads the same under every code needs none of them.
  if (codes.empty() || codes.size() == ZEL_SWAP_CODE_MAX + 1u) return;
  needs_[gate.target].push_back({gate.gateNumber, gate.line.where, std::move(codes)});
}

bool SwapCodeConflicts::Warn(Warnings& warnings) const {
  bool told = false;
  for (const auto& [target, needs] : needs_) {
    // Intersects the codes of every gate of the target, starting from the first gate's list: gate
    // 3 needing 1 and gate 5 needing 0 or 2 leave nothing, while "1 or 3" with "3" leaves 3 and no
    // warning.
    std::vector<unsigned> common = needs.front().codes;
    for (const Need& need : needs) {
      std::vector<unsigned> kept;
      for (const unsigned c : common) {
        if (std::find(need.codes.begin(), need.codes.end(), c) != need.codes.end()) {
          kept.push_back(c);
        }
      }
      common = kept;
    }
    if (!common.empty()) continue;
    std::string gates;
    for (const Need& need : needs) {
      std::string codes;
      for (const unsigned c : need.codes)
        codes += (codes.empty() ? "" : " or ") + std::to_string(c);
      gates += (gates.empty() ? "" : "; ") + std::string("gate ") +
               std::to_string(need.gateNumber) + " (" + need.where + ") reads best under " + codes;
    }
    // A second target number on the same device can carry the other code.
    uint32_t free = 0;
    while (free <= ZEL_MAX_TARGET_NUMBER && used_.count(free) != 0) ++free;
    // free is the lowest target number no accepted gate uses; past ZEL_MAX_TARGET_NUMBER none is
    // left to offer.
    const std::string second =
        free > ZEL_MAX_TARGET_NUMBER
            ? "every target number is in use"
            : "serve the same device by a second target number with a code of its own: " +
                  std::string("--target ") + std::to_string(free) + "=URL (the same URL), the " +
                  "INT line '" + std::to_string(free) + " = CODE', and the gates that need that " +
                  "code on ZEL" + std::to_string(free);
    warnings.Add("swap code conflict", "ZEL" + std::to_string(target),
                 "one target has one swap code, and its gates need different ones: " + gates +
                     ". Gates that keep text in different orders cannot all read right on one "
                     "target: " +
                     second);
    // told turns true once any target gets a conflict warning.
    told = true;
  }
  return told;
}

}  // namespace zelhost
