// check --live's readings and advice.
#include "zelhost/analysis/swap_advice.h"

#include <algorithm>
#include <cstdio>

#include "zelhost/model/plausibility.h"
#include "zelhost/session/target_kinds.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// The buffer starts zeroed, so bytes past the target's end read as NUL. At most
// ZEL_MAX_STRING_LENGTH bytes are copied and exchanged in place for this way, then cut at length.
// A NUL among the exchanged bytes ends the std::string earlier.
std::string TextUnder(const Bytes& fromTarget, uint32_t length, Way way) {
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  std::copy_n(fromTarget.begin(), std::min<std::size_t>(fromTarget.size(), ZEL_MAX_STRING_LENGTH),
              buffer);
  zelstr::ToHostOrder(zelstr::ExchangesFor(way.size, way.code), buffer);
  buffer[std::min<uint32_t>(length, ZEL_MAX_STRING_LENGTH)] = '\0';
  return buffer;
}

// A way matches only when both its element size and its swap code are equal.
bool Has(const Reading& reading, Way way) {
  return std::any_of(reading.ways.begin(), reading.ways.end(),
                     [&](Way w) { return w.size == way.size && w.code == way.code; });
}

}  // namespace

Ranking ReadingsOf(const Bytes& fromTarget, uint32_t length) {
  const std::size_t bytes = NonNulBytes(fromTarget);
  std::vector<Reading> readings;
  // Swap codes form the outer loop and sizes 1, 2 and 4 the inner one. This order decides the
  // first way, and so the score, of each text in AddReading, and the order of equal scores after
  // ranking.
  for (unsigned code = ZEL_SWAP_CODE_NONE; code <= ZEL_SWAP_CODE_MAX; ++code) {
    for (const uint32_t size : {1u, 2u, 4u}) {
      const Way way{size, code};
      const std::string text = TextUnder(fromTarget, length, way);
      // Each text is scored over the bytes that NonNulBytes counts, capped at the gate's length.
      AddReading(readings, text, way, Plausibility(text, std::min<std::size_t>(bytes, length)));
    }
  }
  return Rank(std::move(readings));
}

Advice Advise(const Ranking& ranking, uint32_t size, const std::string& own) {
  Advice advice;
  if (ranking.readings.empty()) return advice;
  const Reading& best = ranking.readings[0];
  const Reading* ownReading = FindReading(ranking, own);
  // When own is not among the readings it is scored as the best, so the near-tie test below gives
  // kKeep.
  const double ownScore = ownReading != nullptr ? ownReading->score : best.score;
  if (best.text == own || NearTie(best.score, ownScore)) return advice;
  // doubt is set only when there are two readings or more, so readings[1] exists.
  if (ranking.doubt) {
    advice.kind = Advice::kDoubt;
    advice.text = best.text;
    advice.runnerUp = ranking.readings[1].text;
    return advice;
  }
  advice.text = best.text;
  // The same element size when one of its swap codes gives the text, else the nearest size.
  for (unsigned other = ZEL_SWAP_CODE_NONE; other <= ZEL_SWAP_CODE_MAX; ++other) {
    if (Has(best, {size, other})) {
      advice.kind = Advice::kSwapCode;
      advice.way = {size, other};
      return advice;
    }
  }
  // Another element size: the smallest that exchanges anything, with its lowest swap code.
  advice.kind = Advice::kElementSize;
  advice.way = best.ways.front();
  // Picks the smallest size other than 1, with its lowest code; the first way stays only when
  // every way has size 1. Ways {1,0}, {4,1}, {2,3}, {2,2} go to {4,1}, then {2,3}, then {2,2}.
  for (const Way way : best.ways) {
    const bool better = advice.way.size == 1 || way.size < advice.way.size ||
                        (way.size == advice.way.size && way.code < advice.way.code);
    if (way.size != 1 && better) advice.way = way;
  }
  return advice;
}

std::vector<unsigned> CodesFor(const Ranking& ranking, const std::string& text, uint32_t size) {
  std::vector<unsigned> codes;
  if (const Reading* reading = FindReading(ranking, text); reading != nullptr) {
    for (const Way way : reading->ways) {
      // The codes come out in the order met, lowest first.
      if (way.size == size) codes.push_back(way.code);
    }
  }
  return codes;
}

std::string IntFileChange(const std::string& intFile, const IntFileFacts& facts, uint32_t target,
                          unsigned code) {
  // Target 3 and code 2 give the entry "3 = 2".
  const std::string entry = std::to_string(target) + " = " + std::to_string(code);
  if (intFile.empty()) return "put the line '" + entry + "' into an INT file (none was found)";
  // entryLines maps a target to the line of its entry in the file; a target with no entry gets a
  // line added instead.
  const auto entryLine = facts.entryLines.find(target);
  if (entryLine == facts.entryLines.end()) {
    return "add the line '" + entry + "' to " + EscapePath(intFile);
  }
  return "change " + EscapePath(intFile) + " line " + std::to_string(entryLine->second) + " to '" +
         entry + "'";
}

std::string AddressInForm(const OrlKindFacts& kind, const std::string& address,
                          const std::string& part, uint32_t width, uint32_t form, uint32_t size) {
  if (address.size() != width + 5) return "";
  std::optional<OrlPlace> place = PlaceOf(kind, part);
  if (!place) return "";
  place->form = form;
  std::string newPart = AddressOf(kind, *place);
  if (newPart.empty() || newPart.size() > width) return "";
  newPart.resize(width, ' ');
  // Keeps the part's four trailer characters after width, the two kept characters and the
  // two-digit length, and puts size in place of the last one.
  return newPart + address.substr(width, 4) + std::to_string(size);
}

std::string AddressForSize(const OrlKindFacts* kind, const std::string& address,
                           const std::string& part, uint32_t width, uint32_t length,
                           uint32_t size) {
  if (address.size() != width + 5 || size == 0) return "";
  std::string changed;
  if (kind != nullptr) {
    // One byte per unit brings other bytes from the device: only whole units serve.
    const std::optional<uint32_t> form = FormMoving(*kind, size, -1);
    if (!form) return "";
    changed = AddressInForm(*kind, address, part, width, *form, size);
  } else if (part.size() <= width) {
    changed = part;
    changed.resize(width, ' ');
    changed += address.substr(width, 4) + std::to_string(size);
  }
  if (changed.empty()) return "";
  // The length in whole elements, as the driver takes it.
  uint32_t whole = (length + size - 1) / size * size;
  if (whole > ZEL_MAX_STRING_LENGTH) whole -= size;
  char digits[4];
  std::snprintf(digits, sizeof(digits), "%02u", static_cast<unsigned>(whole));
  // The two length digits sit just after the first two trailer characters.
  changed.replace(width + 2, 2, digits);
  const zelstr::GateAddress decoded =
      zelstr::DecodeGateAddress(changed.c_str(), changed.size(), static_cast<int32_t>(width));
  // The driver's own decoder has the last word: any fault it reports gives "".
  return decoded.fault == zelstr::AddressFault::kNone ? changed : "";
}

std::optional<int32_t> CharacterPerUnit(const Bytes& fromTarget) {
  std::size_t units = fromTarget.size() / 2;
  // Trailing all-zero units are padding, and an odd last byte is never looked at, so bytes 00 41
  // 00 42 00 00 count as two units.
  while (units > 0 && fromTarget[2 * units - 2] == 0 && fromTarget[2 * units - 1] == 0) {
    --units;  // padding at the end
  }
  if (units < 2) return std::nullopt;
  bool low = true;   // every unit's text in its low byte, its high byte 0
  bool high = true;  // the other way round
  for (std::size_t i = 0; i < units; ++i) {
    const uint8_t first = fromTarget[2 * i];
    const uint8_t second = fromTarget[2 * i + 1];
    low = low && first == 0 && second != 0;
    high = high && second == 0 && first != 0;
  }
  // Returns the index of the byte that holds the character within each pair: 1 when the second
  // byte carries it, 0 when the first does; a mix of both gives none.
  if (low) return 1;
  if (high) return 0;
  return std::nullopt;
}

}  // namespace zelhost
