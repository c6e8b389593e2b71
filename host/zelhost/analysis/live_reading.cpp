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
              (!live.ranking.doubt && !NearTie(live.around.text->score, live.score)) ||
              // A form that moves part of the string: its bytes cannot argue against the text.
              (!live.mismatch.empty() && live.around.text->layout.byteOfUnit < 0))) {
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

namespace {

// A live read's warning in the making: what every one of them says first, and where it goes.
struct LiveWarning {
  const LiveRead& live;
  const LiveGate& gate;
  const std::string& where;
  const std::string& intFile;
  const IntFileFacts& facts;
  Warnings& warnings;
  std::string reads;  // "gate 0 "..." reads "..." from the device under swap code 1"
  const Proposal* proposal;
  std::string tried;  // what the read back of a refuted proposal gave; "" when it proved

  // ": "ADDRESS" reads "TEXT" (read back from the device)", or what was tried instead.
  std::string ProvenOrTried(bool withCode) const {
    if (!tried.empty()) return "; " + tried;
    return ": " + Quote(proposal->address, '"') +
           (withCode && proposal->swapCode != gate.swapCode
                ? " with swap code " + std::to_string(proposal->swapCode)
                : std::string()) +
           " reads " + Quote(proposal->back.text, '"') + kProven;
  }
};

// A text that starts later, a unit off, or runs past the gate.
bool WarnAboutPlace(const LiveWarning& w) {
  std::string text =
      w.reads + "; " + w.live.aroundWords + ": " + Quote(w.live.around.text->text, '"');
  text += w.proposal == nullptr ? " (no gate reads it whole: " + w.live.around.noGate + ")"
                                : w.ProvenOrTried(true);
  w.warnings.Add("live " + w.live.proposalKind, w.where, text);
  return true;
}

// A string header before the characters.
bool WarnAboutHeader(const LiveWarning& w) {
  std::string text = w.reads + "; " + HeaderWords(*w.live.kind, *w.live.header);
  text += w.proposal == nullptr
              ? ": start the address part two bytes later, with string length " +
                    std::to_string(w.live.header->used) + " (no such address part fits GASLENGTH " +
                    std::to_string(w.gate.width) + ")"
              : w.ProvenOrTried(false);
  w.warnings.Add("live " + w.live.proposalKind, w.where, text);
  return true;
}

// A form that moves part of the string, or registers that hold one character each.
bool WarnAboutForm(const LiveWarning& w) {
  const bool whole = w.live.proposalKind == "whole string";
  std::string text = w.reads + "; ";
  text += whole ? "it " + w.live.mismatch : "the device keeps one character per register";
  if (w.proposal == nullptr) {
    text += whole ? ""
                  : ", and no form of the address part that reads it fits GASLENGTH " +
                        std::to_string(w.gate.width);
  } else if (w.tried.empty() && whole) {
    text += ": it reads " + Quote(w.proposal->back.text, '"') + kProven;
  } else {
    text += w.ProvenOrTried(false);
  }
  w.warnings.Add(whole ? "live bytes moved" : "live character per register", w.where, text);
  return true;
}

// Another swap code, element size or address form, proposed and read back.
bool WarnAboutChange(const LiveWarning& w) {
  const std::string& kind = w.live.proposalKind;
  const Proposal& proposal = *w.proposal;
  const std::string promised = proposal.promised.empty() ? w.live.advice.text : proposal.promised;
  if (!w.tried.empty()) {
    w.warnings.Add("live proposal refuted", w.where,
                   w.reads + "; " + Quote(promised, '"') + " reads better from these bytes, but " +
                       w.tried + ": no change is proposed");
    return true;
  }
  const std::string change = IntFileChange(w.intFile, w.facts, w.gate.target, proposal.swapCode);
  const std::string code = std::to_string(proposal.swapCode);
  if (kind == "swap code") {
    w.warnings.Add("live swap code", w.where,
                   w.reads + "; swap code " + code + " gives " + Quote(promised, '"') + ": " +
                       change + kProven);
    return true;
  }
  const std::string size(1, proposal.address.empty() ? '?' : proposal.address.back());
  if (kind == "address form") {
    w.warnings.Add("live address form", w.where,
                   w.reads + "; " + size + "-byte elements with swap code " + code +
                       " in another address form give " + Quote(promised, '"') +
                       ": use the address string " + Quote(proposal.address, '"') +
                       (proposal.swapCode != w.gate.swapCode ? ", and " + change : std::string()) +
                       kProven);
    return true;
  }
  w.warnings.Add("live element size", w.where,
                 w.reads + " and " + std::to_string(w.gate.size) + "-byte elements; " + size +
                     "-byte elements with swap code " + code + " give " + Quote(promised, '"') +
                     ": use the address string " + Quote(proposal.address, '"') + ", and " +
                     change + kProven);
  return true;
}

// Advice without a proposal: an element size no address form moves, a doubt between the best
// two, or a reading about as plausible as the gate's own (no finding).
bool WarnAboutAdvice(const LiveWarning& w) {
  const LiveRead& live = w.live;
  const Advice& advice = live.advice;
  if (advice.kind == Advice::kElementSize) {  // no address form moves that element size
    const std::string size = std::to_string(advice.way.size);
    const std::string change =
        w.gate.length % advice.way.size != 0
            ? "its string length " + std::to_string(w.gate.length) + " is no multiple of " + size +
                  ": make it one, "
            : "give it an address part that moves " + size + "-byte elements, ";
    w.warnings.Add("live element size", w.where,
                   w.reads + " and " + std::to_string(w.gate.size) + "-byte elements; " + size +
                       "-byte elements with swap code " + std::to_string(advice.way.code) +
                       " give " + Quote(advice.text, '"') + ": " + change + "and " +
                       IntFileChange(w.intFile, w.facts, w.gate.target, advice.way.code));
    return true;
  }
  if (advice.kind == Advice::kDoubt) {
    w.warnings.Add("live doubt", w.where,
                   w.reads + ", clearly worse than " + Quote(advice.text, '"') + " (" +
                       Ways(live.ranking, advice.text, w.gate.size) + ") and " +
                       Quote(advice.runnerUp, '"') + " (" +
                       Ways(live.ranking, advice.runnerUp, w.gate.size) + "), which are " +
                       DoubtWords(live.ranking.margin));
    return true;
  }
  // Kept, but is another reading about as plausible? Then the bytes cannot tell.
  const std::vector<Reading>& readings = live.ranking.readings;
  const auto other = std::find_if(readings.begin(), readings.end(), [&](const Reading& reading) {
    return reading.text != live.text;
  });
  if (other != readings.end() && NearTie(other->score, live.score)) {
    w.warnings.Add("live doubt", w.where,
                   w.reads + ", but " + Quote(other->text, '"') + " (" +
                       Ways(live.ranking, other->text, w.gate.size) + ") reads about as well, " +
                       DoubtWords(live.score - other->score));
  }
  return false;
}

}  // namespace

bool WarnAboutLiveRead(const LiveRead& live, const LiveGate& gate, const std::string& where,
                       const std::string& which, const std::string& intFile,
                       const IntFileFacts& facts, Warnings& warnings) {
  if (live.result != ZEL_RESULT_DONE) return false;
  const Proposal* proposal = live.proposal ? &*live.proposal : nullptr;
  const LiveWarning w{live,
                      gate,
                      where,
                      intFile,
                      facts,
                      warnings,
                      which + " reads " + Quote(live.text, '"') +
                          " from the device under swap code " + std::to_string(gate.swapCode),
                      proposal,
                      proposal != nullptr ? Tried(*proposal, live.text) : ""};
  const std::string& kind = live.proposalKind;
  if (kind == "text start" || kind == "start off" || kind == "text length") {
    return WarnAboutPlace(w);
  }
  if (live.noText) {
    warnings.Add("live no text", where,
                 w.reads + "; no reading of its bytes looks like text, nor does any of the " +
                     (live.around.read ? std::to_string(live.around.bytesRead) + " bytes from " +
                                             live.around.from + " on"
                                       : "device's memory around it (" + live.around.why + ")"));
    return true;
  }
  if (live.header) return WarnAboutHeader(w);
  if (kind == "whole string" || kind == "character per register") return WarnAboutForm(w);
  if (kind == "swap code" || kind == "element size" || kind == "address form") {
    return WarnAboutChange(w);
  }
  return WarnAboutAdvice(w);
}

}  // namespace zelhost
