// One read of a gate on a device, and the proposals that follow from it.
#include "zelhost/analysis/live_reading.h"

#include <algorithm>
#include <cmath>

#include "zelhost/analysis/bytes_moved.h"
#include "zelhost/analysis/text_around.h"
#include "zelhost/model/plausibility.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"

namespace zelhost {
namespace {

// "element size 2, swap code 1": how text is read, with the gate's element size where one of
// its swap codes gives it, else the smallest size that does, with the lowest swap code.
std::string Ways(const Ranking& ranking, const std::string& text, uint32_t size) {
  const Reading* reading = FindReading(ranking, text);
  if (reading == nullptr) return "";
  Way chosen = reading->ways.front();
  const auto rank = [&](Way way) {
    return (way.size == size ? 0u : way.size == 1 ? 8u : way.size) * 4 + way.code;
  };
  for (const Way way : reading->ways) {
    if (rank(way) < rank(chosen)) chosen = way;
  }
  return "element size " + std::to_string(chosen.size) + ", swap code " +
         std::to_string(chosen.code);
}

// What a proposal's read back gave, for a warning: "" when it gave what was promised.
std::string Tried(const Proposal& proposal, const std::string& own) {
  if (proposal.Proven(own)) return "";
  const std::string tried = "tried " + Quote(proposal.address, '"') + " with swap code " +
                            std::to_string(proposal.swapCode) + ": ";
  if (!proposal.back.done) return tried + "the read back failed: " + proposal.back.why;
  if (proposal.back.text == proposal.promised || proposal.promised.empty()) {
    return tried + "it read " + Quote(proposal.back.text, '"') + ", which does not look like text";
  }
  return tried + "it read " + Quote(proposal.back.text, '"') + ", not " +
         Quote(proposal.promised, '"');
}

const char* const kProven = " (read back from the device)";

}  // namespace

LiveRead ReadLive(HostSession& session, HostGate& gate, const LiveGate& facts) {
  const CallOutcome read = session.Transfer(gate, false);
  LiveRead live;
  live.result = read.result;
  live.messages = read.messages;
  if (!read.blockCalls.empty()) {
    const OrlSimCall& call = read.blockCalls.back();
    live.kind = KindServing(call);
    live.failure = call.failure;
    live.blockResult = call.result & ORL_RESULT_MASK;
    live.failureKind = CallFailureKind(call);
    live.why = CallExplained(call);
  }
  if (read.result != ZEL_RESULT_DONE) return live;
  live.targetBytes = TargetBytes(read);
  live.hostBytes.assign(gate.value, gate.value + facts.length);
  live.text = gate.value;
  live.partly = PartlyMoved(false, static_cast<uint32_t>(live.targetBytes.size()), facts.length,
                            ExchangedPast(live.targetBytes, facts.size, facts.swapCode));
  live.ranking = ReadingsOf(live.targetBytes, facts.length);
  if (const Reading* own = FindReading(live.ranking, live.text); own != nullptr) {
    live.score = own->score;
  }
  live.advice = Advise(live.ranking, facts.size, live.text);
  Proposal proposal;
  proposal.swapCode = facts.swapCode;
  live.mismatch =
      ElementMismatch(facts.address, facts.target, facts.length, facts.size, facts.part);
  const uint32_t moves = OrlSimElementBytes(facts.target, facts.part.c_str());
  const OrlKindFacts* kind = live.kind;
  // One character per unit, where the kind has a form that reads one byte of each unit.
  std::optional<uint32_t> perUnit;
  if (kind != nullptr && kind->unitBytes == 2) {
    if (const std::optional<int32_t> byte = CharacterPerUnit(live.targetBytes)) {
      perUnit = FormMoving(*kind, 1, *byte);
    }
  }
  if (kind != nullptr && kind->stringHeader != nullptr) {
    live.header = FindStringHeader(live.targetBytes);
  }
  // Where the text lies around the gate: a unit before it, its bytes and up to 80 after.
  const GateOnDevice onDevice{kind,        facts.target, facts.address, facts.part,
                              facts.width, facts.length, facts.size,    facts.swapCode};
  live.around = FindTextAround(onDevice, live.text);
  live.aroundWords = RelationWords(live.around, onDevice);
  const TextRelation relation = live.around.relation;
  if (live.around.text &&
      (relation == TextRelation::kStartsLater || relation == TextRelation::kStartOff ||
       relation == TextRelation::kRunsPast)) {
    live.proposalKind = relation == TextRelation::kStartsLater ? "text start"
                        : relation == TextRelation::kStartOff  ? "start off"
                                                               : "text length";
    proposal = {live.around.gate, live.around.swapCode, live.around.text->text, {}};
  } else if (live.around.text && relation == TextRelation::kOtherLayout &&
             !live.around.text->layout.header && !live.around.gate.empty() &&
             (live.around.text->text == live.text ||
              (!live.ranking.doubt && !NearTie(live.around.text->score, live.score)))) {
    // The text starts where the gate does, in a layout that another form or swap code reads.
    const TextLayout& layout = live.around.text->layout;
    const uint32_t size = static_cast<uint32_t>(live.around.gate.back() - '0');
    live.proposalKind = layout.byteOfUnit >= 0              ? "character per register"
                        : size != facts.size                ? "element size"
                        : live.around.gate != facts.address ? "address form"
                                                            : "swap code";
    proposal = {live.around.gate, live.around.swapCode, live.around.text->text, {}};
  } else if (live.header) {
    // Two stray bytes first: the characters after them, as many as are used.
    live.proposalKind = kind->stringHeaderKind;
    proposal.address = AddressAfterHeader(*kind, facts.address, facts.part,
                                          static_cast<uint32_t>(facts.width), live.header->used);
    proposal.promised =
        std::string(live.targetBytes.begin() + 2, live.targetBytes.begin() + 2 + live.header->used);
  } else if (!live.mismatch.empty()) {
    // The bytes read are not the string: rank nothing of them; read the whole string instead.
    live.proposalKind = "whole string";
    if (moves != 0 && facts.length % moves == 0) {
      proposal.address = facts.address.substr(0, facts.address.size() - 1) + std::to_string(moves);
    }
  } else if (perUnit && facts.size != 1) {
    live.proposalKind = "character per register";
    proposal.address = AddressInForm(*kind, facts.address, facts.part,
                                     static_cast<uint32_t>(facts.width), *perUnit, 1);
  } else if ((live.advice.kind == Advice::kSwapCode || live.advice.kind == Advice::kElementSize) &&
             !LooksLikeText(live.advice.text)) {
    // What reads best is no text either: nothing to propose.
    live.noText = !LooksLikeText(live.text);
    return live;
  } else if (live.advice.kind == Advice::kSwapCode) {
    live.proposalKind = "swap code";
    proposal = {facts.address, live.advice.way.code, live.advice.text, {}};
  } else if (live.advice.kind == Advice::kElementSize) {
    live.proposalKind = "element size";
    proposal = {AddressForSize(kind, facts.address, facts.part, static_cast<uint32_t>(facts.width),
                               facts.length, live.advice.way.size),
                live.advice.way.code,
                live.advice.text,
                {}};
  } else {
    live.noText = !LooksLikeText(live.text) && !live.around.text;
    return live;
  }
  if (proposal.address.empty()) {
    // No address form gives the change: the warning says what to change by hand.
    if (live.proposalKind == "element size") live.proposalKind = "";
    return live;
  }
  Prove(session.ZelMain(), facts.width, facts.target, proposal);
  live.proposal = proposal;
  return live;
}

bool WarnAboutLiveRead(const LiveRead& live, const LiveGate& gate, const std::string& where,
                       const std::string& which, const std::string& intFile,
                       const IntFileFacts& facts, Warnings& warnings) {
  if (live.result != ZEL_RESULT_DONE) return false;
  const std::string code = std::to_string(gate.swapCode);
  const std::string reads =
      which + " reads " + Quote(live.text, '"') + " from the device under swap code " + code;
  const std::string kind = live.proposalKind;
  const Proposal* proposal = live.proposal ? &*live.proposal : nullptr;
  const std::string tried = proposal != nullptr ? Tried(*proposal, live.text) : "";
  if (kind == "text start" || kind == "start off" || kind == "text length") {
    std::string text = reads + "; " + live.aroundWords + ": " + Quote(live.around.text->text, '"');
    if (proposal == nullptr) {
      text += " (no gate reads it whole: " + live.around.noGate + ")";
    } else if (tried.empty()) {
      text += ": " + Quote(proposal->address, '"') +
              (proposal->swapCode != gate.swapCode
                   ? " with swap code " + std::to_string(proposal->swapCode)
                   : std::string()) +
              " reads " + Quote(proposal->back.text, '"') + kProven;
    } else {
      text += "; " + tried;
    }
    warnings.Add("live " + kind, where, text);
    return true;
  }
  if (live.noText) {
    warnings.Add("live no text", where,
                 reads + "; no reading of its bytes looks like text, nor does any of the " +
                     (live.around.read ? std::to_string(live.around.bytesRead) + " bytes from " +
                                             live.around.from + " on"
                                       : "device's memory around it (" + live.around.why + ")"));
    return true;
  }
  if (live.header) {
    std::string text = reads + "; " + HeaderWords(*live.kind, *live.header);
    if (proposal == nullptr) {
      text += ": start the address part two bytes later, with string length " +
              std::to_string(live.header->used) + " (no such address part fits GASLENGTH " +
              std::to_string(gate.width) + ")";
    } else if (tried.empty()) {
      text += ": " + Quote(proposal->address, '"') + " reads " + Quote(proposal->back.text, '"') +
              kProven;
    } else {
      text += "; " + tried;
    }
    warnings.Add("live " + kind, where, text);
    return true;
  }
  if (kind == "whole string" || kind == "character per register") {
    std::string text = reads + "; ";
    text += kind == "whole string" ? "it " + live.mismatch
                                   : "the device keeps one character per register";
    if (proposal == nullptr) {
      text += kind == "whole string" ? ""
                                     : ", and no form of the address part that reads it fits "
                                       "GASLENGTH " +
                                           std::to_string(gate.width);
    } else if (tried.empty() && kind == "whole string") {
      text += ": it reads " + Quote(proposal->back.text, '"') + kProven;
    } else if (tried.empty()) {
      text += ": " + Quote(proposal->address, '"') + " reads " + Quote(proposal->back.text, '"') +
              kProven;
    } else {
      text += "; " + tried;
    }
    warnings.Add(kind == "whole string" ? "live bytes moved" : "live character per register", where,
                 text);
    return true;
  }
  const Advice& advice = live.advice;
  if (kind == "swap code" || kind == "element size" || kind == "address form") {
    const std::string promised = proposal->promised.empty() ? advice.text : proposal->promised;
    if (!tried.empty()) {
      warnings.Add("live proposal refuted", where,
                   reads + "; " + Quote(promised, '"') + " reads better from these bytes, but " +
                       tried + ": no change is proposed");
      return true;
    }
    const std::string change = IntFileChange(intFile, facts, gate.target, proposal->swapCode);
    if (kind == "swap code") {
      warnings.Add("live swap code", where,
                   reads + "; swap code " + std::to_string(proposal->swapCode) + " gives " +
                       Quote(promised, '"') + ": " + change + kProven);
      return true;
    }
    const std::string size(1, proposal->address.empty() ? '?' : proposal->address.back());
    if (kind == "address form") {
      warnings.Add(
          "live address form", where,
          reads + "; " + size + "-byte elements with swap code " +
              std::to_string(proposal->swapCode) + " in another address form give " +
              Quote(promised, '"') + ": use the address string " + Quote(proposal->address, '"') +
              (proposal->swapCode != gate.swapCode ? ", and " + change : std::string()) + kProven);
      return true;
    }
    warnings.Add("live element size", where,
                 reads + " and " + std::to_string(gate.size) + "-byte elements; " + size +
                     "-byte elements with swap code " + std::to_string(proposal->swapCode) +
                     " give " + Quote(promised, '"') + ": use the address string " +
                     Quote(proposal->address, '"') + ", and " + change + kProven);
    return true;
  }
  if (advice.kind == Advice::kElementSize) {  // no address form moves that element size
    const std::string size = std::to_string(advice.way.size);
    const std::string change =
        gate.length % advice.way.size != 0
            ? "its string length " + std::to_string(gate.length) + " is no multiple of " + size +
                  ": make it one, "
            : "give it an address part that moves " + size + "-byte elements, ";
    warnings.Add("live element size", where,
                 reads + " and " + std::to_string(gate.size) + "-byte elements; " + size +
                     "-byte elements with swap code " + std::to_string(advice.way.code) + " give " +
                     Quote(advice.text, '"') + ": " + change + "and " +
                     IntFileChange(intFile, facts, gate.target, advice.way.code));
    return true;
  }
  if (advice.kind == Advice::kDoubt) {
    warnings.Add("live doubt", where,
                 reads + ", clearly worse than " + Quote(advice.text, '"') + " (" +
                     Ways(live.ranking, advice.text, gate.size) + ") and " +
                     Quote(advice.runnerUp, '"') + " (" +
                     Ways(live.ranking, advice.runnerUp, gate.size) + "), which are " +
                     DoubtWords(live.ranking.margin));
    return true;
  }
  // Kept, but is another reading about as plausible? Then the bytes cannot tell.
  const std::vector<Reading>& readings = live.ranking.readings;
  const auto other = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text != live.text;
  });
  if (other != readings.end() && NearTie(other->score, live.score)) {
    warnings.Add("live doubt", where,
                 reads + ", but " + Quote(other->text, '"') + " (" +
                     Ways(live.ranking, other->text, gate.size) + ") reads about as well, " +
                     DoubtWords(live.score - other->score));
  }
  return false;
}

}  // namespace zelhost
