// The text around a gate on a device.
#include "zelhost/analysis/text_around.h"

#include <algorithm>
#include <cstdio>

#include "zelhost/model/plausibility.h"
#include "zelhost/session/live_targets.h"
#include "zelhost/session/target_kinds.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// "register" of "registers".
std::string One(const char* unitWords) {
  std::string unit = unitWords;
  if (!unit.empty() && unit.back() == 's') unit.pop_back();
  return unit;
}

// Reads units of the area of place from start into bytes, fewer after the gate where the device
// has fewer; false with why when the device does not answer.
// memoryEnds: the device refused more units after the gate than were read, so that the bytes
// read end where its memory does.
bool ReadAround(const GateOnDevice& gate, OrlPlace first, uint32_t before, uint32_t gateUnits,
                Bytes& bytes, uint32_t& readBefore, bool& memoryEnds, std::string& why) {
  const OrlKindFacts& kind = *gate.kind;
  OrlSimCall call{};
  const uint32_t most = OrlLiveRequestUnits(gate.target, &call);
  if (most == 0) {
    why = CallExplained(call);
    return false;
  }
  const uint32_t unit = kind.unitBytes;
  const uint32_t afterMost = (ZEL_MAX_STRING_LENGTH + unit - 1) / unit;
  for (const uint32_t leading : {before, 0u}) {
    memoryEnds = false;
    for (const uint32_t after :
         {afterMost, afterMost / 2, afterMost / 4, afterMost / 8, 2u, 1u, 0u}) {
      OrlPlace from = first;
      from.start -= leading;
      uint32_t units = leading + gateUnits + after;
      units = std::min<uint32_t>(units, most);
      units = std::min<uint32_t>(units, kind.units - from.start);
      if (units == 0) break;
      bytes.assign(static_cast<std::size_t>(units) * unit, 0);
      const uint32_t result = OrlLiveRead(gate.target, &from, units, bytes.data(),
                                          static_cast<uint32_t>(bytes.size()), &call);
      if (result == ORL_RESULT_DONE) {
        readBefore = leading;
        return true;
      }
      if (result != ORL_RESULT_REJECTED) {
        why = CallExplained(call);
        if (why.empty()) why = LiveResultMeaning(gate.kind, result);
        return false;
      }
      memoryEnds = true;
    }
    if (leading == 0) break;
  }
  why = std::string(kind.rejected);
  return false;
}

// The gate address string for text, found offset bytes from the start of what was read from
// first: in the form that its layout takes (the gate's own where it reads the same way), with a
// string length of whole elements. "" with why when none serves.
std::string GateFor(const GateOnDevice& gate, const OrlPlace& gatePlace, const OrlPlace& first,
                    const FoundText& text, unsigned& swapCode, std::string& why) {
  const OrlKindFacts& kind = *gate.kind;
  if (text.start % kind.unitBytes != 0) {
    why = "it starts inside a " + One(kind.unitWords) + ", where no gate starts";
    return "";
  }
  OrlPlace at = first;
  at.start = first.start + static_cast<uint32_t>(text.start / kind.unitBytes);
  const OrlForm& gateForm = FormOf(kind, gatePlace);
  std::optional<uint32_t> form;
  uint32_t size = 0;
  swapCode = gate.swapCode;
  if (text.layout.header) {
    form = FormMoving(kind, 1, -1);
    size = 1;
  } else if (text.layout.byteOfUnit >= 0) {
    form = FormMoving(kind, 1, text.layout.byteOfUnit);
    size = 1;
  } else if (gateForm.byteOfUnit < 0 &&
             ExchangesOf(gateForm.elementBytes, gate.swapCode) == ExchangesOf(text.layout)) {
    form = gatePlace.form;  // it reads as the gate does: keep the gate's form
    size = gateForm.elementBytes;
  } else {
    form = FormMoving(kind, text.layout.elementSize, -1);
    size = text.layout.elementSize;
    swapCode = text.layout.swapCode;
  }
  if (!form) {
    why = "no address form of the kind reads it";
    return "";
  }
  at.form = *form;
  const std::size_t characters = text.layout.header ? text.length : text.text.size();
  uint32_t length = static_cast<uint32_t>((characters + size - 1) / size * size);
  if (length > ZEL_MAX_STRING_LENGTH) length = ZEL_MAX_STRING_LENGTH / size * size;
  if (!BlockFits(kind, at, length / size, ZEL_MAX_STRING_LENGTH)) {
    why = "its block would go beyond " + std::string(kind.lastUnit);
    return "";
  }
  std::string part = AddressOf(kind, at);
  if (part.empty() || part.size() > static_cast<std::size_t>(gate.width)) {
    why = "its address part " + part + " does not fit GASLENGTH " + std::to_string(gate.width);
    return "";
  }
  part.resize(static_cast<std::size_t>(gate.width), ' ');
  const std::string address = part + GateTrailer(gate.target, length, size);
  // The driver's own grammar first: a gate it would refuse is never proposed.
  const zelstr::GateAddress decoded =
      zelstr::DecodeGateAddress(address.c_str(), address.size(), gate.width);
  if (decoded.fault != zelstr::AddressFault::kNone) {
    why = "the driver would refuse the gate \"" + address + "\"";
    return "";
  }
  return address;
}

}  // namespace

TextAround FindTextAround(const GateOnDevice& gate, const std::string& gateText) {
  TextAround around;
  if (gate.kind == nullptr || gate.kind->scheme == nullptr) return around;
  const OrlKindFacts& kind = *gate.kind;
  const std::optional<OrlPlace> place = PlaceOf(kind, gate.part);
  if (!place || gate.size == 0) return around;
  const OrlForm& form = FormOf(kind, *place);
  const uint32_t gateUnits = gate.length / gate.size * form.unitsPerElement;
  OrlPlace first = *place;
  first.form = 0;
  Bytes bytes;
  uint32_t before = 0;
  bool memoryEnds = false;
  // A unit before the gate, or a string header's two bytes where the kind's strings have one.
  const uint32_t wanted =
      kind.stringHeader != nullptr ? std::max<uint32_t>(1, 2 / kind.unitBytes) : 1;
  if (!ReadAround(gate, first, std::min(place->start, wanted), gateUnits, bytes, before, memoryEnds,
                  around.why)) {
    return around;
  }
  first.start -= before;
  around.read = true;
  around.bytesRead = bytes.size();
  around.from = AddressOf(kind, first);
  FinderSettings settings;
  settings.unitBytes = kind.unitBytes;
  settings.characterPerUnit = kind.unitBytes == 2 && FormMoving(kind, 1, 0).has_value();
  settings.headers = kind.stringHeader != nullptr;
  settings.minimum = 3;
  around.texts = FindTexts(bytes, settings);
  const long gateStart = static_cast<long>(before * kind.unitBytes);
  const TextLayout own{form.byteOfUnit >= 0 ? 1 : form.elementBytes, gate.swapCode, form.byteOfUnit,
                       false};
  // A string's characters after its header read as a gate of 1-byte elements reads them.
  const auto sameLayout = [&](const TextLayout& layout) {
    return layout.byteOfUnit == own.byteOfUnit && (!layout.header || own.elementSize == 1) &&
           (own.byteOfUnit >= 0 ||
            ExchangesOf(layout) == ExchangesOf(own.elementSize, own.swapCode));
  };
  const FoundText* chosen = nullptr;
  for (const FoundText& text : around.texts) {
    const long start = static_cast<long>(text.start);
    // A string whose header starts where the gate does: the gate reads it in another layout.
    if (text.layout.header && start == gateStart + 2 && chosen == nullptr) {
      chosen = &text;
      around.relation = TextRelation::kOtherLayout;
    }
    if (start == gateStart && chosen == nullptr) {
      chosen = &text;
      if (!sameLayout(text.layout)) {
        around.relation = TextRelation::kOtherLayout;
      } else if (text.text.size() > gate.length ||
                 (text.cut && gate.length < ZEL_MAX_STRING_LENGTH) ||
                 (text.end == TextEnd::kBytes && !memoryEnds && text.text.size() >= gate.length)) {
        around.relation = TextRelation::kRunsPast;
      } else {
        around.relation = TextRelation::kOnGate;
      }
    }
  }
  const long off = static_cast<long>(kind.unitBytes);
  if (chosen == nullptr) {
    for (const FoundText& text : around.texts) {
      const long start = static_cast<long>(text.start);
      if (start != gateStart && start >= gateStart - off && start <= gateStart + off) {
        chosen = &text;
        around.relation = TextRelation::kStartOff;
        break;
      }
    }
  }
  if (chosen == nullptr && !LooksLikeText(gateText)) {
    for (const FoundText& text : around.texts) {
      if (static_cast<long>(text.start) > gateStart) {
        chosen = &text;
        around.relation = TextRelation::kStartsLater;
        break;
      }
    }
  }
  if (chosen == nullptr) return around;
  around.text = *chosen;
  around.offset = static_cast<long>(chosen->start) - gateStart;
  OrlPlace at = first;
  at.start += static_cast<uint32_t>(chosen->start / kind.unitBytes);
  around.at = AddressOf(kind, at);
  if (around.relation != TextRelation::kOnGate) {
    around.gate = GateFor(gate, *place, first, *chosen, around.swapCode, around.noGate);
  }
  return around;
}

std::string RelationWords(const TextAround& around, const GateOnDevice& gate) {
  if (!around.text) return "";
  const FoundText& text = *around.text;
  const std::string unit = One(gate.kind->unitWords);
  const long units = around.offset / static_cast<long>(gate.kind->unitBytes);
  switch (around.relation) {
    case TextRelation::kStartsLater:
      return "the text starts " + std::to_string(units) + " " +
             (units == 1 ? unit : std::string(gate.kind->unitWords)) + " later, at " + around.at;
    case TextRelation::kStartOff:
      return std::string("the text starts one ") + unit + (units < 0 ? " before" : " after") +
             " the gate, at " + around.at;
    case TextRelation::kRunsPast:
      return "the text goes on past the gate's " + std::to_string(gate.length) + " characters: " +
             (text.cut ? "more than 80 in all, of which a gate reads 80"
                       : std::to_string(text.text.size()) + " in all");
    case TextRelation::kOtherLayout:
      return "the text reads with " + LayoutWords(text.layout);
    default:
      return "";
  }
}

}  // namespace zelhost
