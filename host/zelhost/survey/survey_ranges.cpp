// A survey's ranges, read and written with the kind's own address grammar.
#include "zelhost/survey/survey_ranges.h"

#include <algorithm>
#include <cctype>

#include "orlkit/grammar/plain_text.h"
#include "zelhost/session/target_kinds.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

// The highest block number a range may name; block numbers start at 1.
constexpr uint32_t kLastBlock = 65535;

// The kind's form that moves one whole unit an element: the form a range's units are read in.
std::optional<uint32_t> UnitForm(const OrlKindFacts& kind) {
  // The first form in table order that moves exactly one unit per element, and not a byte of one,
  // is taken.
  for (uint32_t form = 0; form < kind.formCount; ++form) {
    const OrlForm& row = kind.forms[form];
    if (row.elementBytes == kind.unitBytes && row.unitsPerElement == 1 && row.byteOfUnit < 0) {
      return form;
    }
  }
  return std::nullopt;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool AllDigits(const std::string& text) {
  // Empty text is not all digits, so "DB" or "DB1-" is refused before any number is read.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The kind's area whose name text starts with, the longest; null for none.
const OrlArea* AreaStarting(const OrlKindFacts& kind, const std::string& text, uint32_t& index) {
  // Of several matching area names the longest wins: with areas D and DB, "DB7" names DB, not D.
  const OrlArea* found = nullptr;
  for (uint32_t area = 0; area < kind.areaCount; ++area) {
    const std::string name = kind.areas[area].name;
    if (text.compare(0, name.size(), name) == 0 &&
        (found == nullptr || name.size() > std::string(found->name).size())) {
      found = &kind.areas[area];
      index = area;
    }
  }
  return found;
}

// "DB7", "DB1-DB10" or "DB1-10" of a numbered area.
RangeFit ReadBlocks(const OrlArea& area, uint32_t index, const std::string& text,
                    SurveyRange& range, std::string& why) {
  const std::string name = area.name;
  const std::string form = name + "7 or " + name + "1-" + name + "10 (" + area.words +
                           ", numbered 1 to 65535, each read whole)";
  const std::string rest = text.substr(name.size());
  // "DB1-DB10" gives rest "1-DB10", first "1" and last "DB10", which is stripped to "10"; "DB7"
  // has no dash, so last equals first and the range is one block.
  const std::size_t dash = rest.find('-');
  std::string first = rest.substr(0, dash);
  std::string last = dash == std::string::npos ? first : rest.substr(dash + 1);
  if (last.compare(0, name.size(), name) == 0) last = last.substr(name.size());
  long long from = 0;
  long long to = 0;
  std::string said;
  if (!AllDigits(first) || !AllDigits(last) ||
      !orlkit::ReadWholeNumber(first, 1, kLastBlock, from, said) ||
      !orlkit::ReadWholeNumber(last, 1, kLastBlock, to, said)) {
    why = Quote(text) + " is no range of " + area.words + ": " + form;
    return RangeFit::kBad;
  }
  if (to < from) {
    why = Quote(text) + " ends before it starts";
    return RangeFit::kBad;
  }
  // The range is reset so that only its area and the two block numbers come from this text.
  range = SurveyRange{};
  range.area = index;
  range.firstBlock = static_cast<uint32_t>(from);
  range.lastBlock = static_cast<uint32_t>(to);
  return RangeFit::kRead;
}

}  // namespace

RangeFit ReadRange(const OrlKindFacts& kind, const std::string& text, SurveyRange& range,
                   std::string& why) {
  // Area names are matched against the upper-cased text, so input in either case is matched the
  // same way.
  const std::string upper = Upper(text);
  uint32_t index = 0;
  const OrlArea* area = AreaStarting(kind, upper, index);
  // This returns kNotOfKind, not kBad: no area of this kind starts the text at all, and why is
  // left untouched.
  if (area == nullptr) return RangeFit::kNotOfKind;
  if (area->numbered != 0) return ReadBlocks(*area, index, upper, range, why);
  const std::optional<uint32_t> unitForm = UnitForm(kind);
  const std::size_t dash = upper.find('-');
  // Only the part before the dash is an address; without a dash, substr takes the whole text.
  const std::optional<OrlPlace> place = PlaceOf(kind, upper.substr(0, dash));
  OrlPlace example{index, 0, 0, unitForm.value_or(0)};
  // The example in the message ends at surveyUnits - 1, or at 255 where the kind sets no survey
  // size.
  const std::string syntax = AddressOf(kind, example) + "-" +
                             std::to_string(kind.surveyUnits > 0 ? kind.surveyUnits - 1 : 255) +
                             " (" + kind.unitWords + ", first to last)";
  // The text is also refused when the address names a numbered area, when the kind has no
  // whole-unit form, or when the address is in a form other than that one.
  if (!place || kind.areas[place->area].numbered != 0 || !unitForm || place->form != *unitForm) {
    why = Quote(text) + " is no range of " + area->words + ": " + syntax;
    return RangeFit::kBad;
  }
  // Without a dash the range is the single unit addressed; after a dash the end is a bare unit
  // number from 0 to units - 1, not an address.
  long long last = place->start;
  if (dash != std::string::npos) {
    const std::string end = upper.substr(dash + 1);
    std::string said;
    if (!AllDigits(end) || !orlkit::ReadWholeNumber(end, 0, kind.units - 1, last, said)) {
      why = Quote(text) + " is no range of " + area->words + ": " + syntax + "; the last of " +
            kind.unitWords + " is " + kind.lastUnit;
      return RangeFit::kBad;
    }
  }
  if (last < place->start) {
    why = Quote(text) + " ends before it starts";
    return RangeFit::kBad;
  }
  range = SurveyRange{};
  range.area = place->area;
  range.first = place->start;
  range.last = static_cast<uint32_t>(last);
  return RangeFit::kRead;
}

// Only surveyed areas are included: numbered ones as listed ranges, the others up to
// min(surveyUnits, units) - 1, so surveyUnits 256 with units 100 ends at 99; an unnumbered area
// with no survey size is left out.
std::vector<SurveyRange> DefaultRanges(const OrlKindFacts& kind) {
  std::vector<SurveyRange> ranges;
  for (uint32_t area = 0; area < kind.areaCount; ++area) {
    if (kind.areas[area].surveyed == 0) continue;
    SurveyRange range;
    range.area = area;
    if (kind.areas[area].numbered != 0) {
      range.listed = true;
    } else if (kind.surveyUnits > 0) {
      range.last = std::min(kind.surveyUnits, kind.units) - 1;
    } else {
      continue;
    }
    ranges.push_back(range);
  }
  return ranges;
}

// Writes a range in the forms ReadRange reads: "DB7" or "DB1-DB10" for blocks, and for units the
// first unit's address and the last unit's number, with the end left off when first equals last.
std::string RangeText(const OrlKindFacts& kind, const SurveyRange& range) {
  const OrlArea& area = kind.areas[range.area];
  const std::string name = area.name;
  if (area.numbered != 0) {
    if (range.listed) return name + " (listed)";
    return name + std::to_string(range.firstBlock) +
           (range.lastBlock != range.firstBlock ? "-" + name + std::to_string(range.lastBlock)
                                                : "");
  }
  const OrlPlace first{range.area, 0, range.first, UnitForm(kind).value_or(0)};
  return AddressOf(kind, first) +
         (range.last != range.first ? "-" + std::to_string(range.last) : "");
}

// The place is written in the unit form whatever form it had; 3 units from unit 10 give the
// address of 10 followed by "-12", and 0 or 1 unit gives the address alone.
std::string UnitsText(const OrlKindFacts& kind, const OrlPlace& place, uint32_t units) {
  OrlPlace first = place;
  first.form = UnitForm(kind).value_or(0);
  return AddressOf(kind, first) + (units > 1 ? "-" + std::to_string(place.start + units - 1) : "");
}

std::string RangesHelp() {
  std::string help;
  std::string lastDoc;
  // The loop runs until OrlKindAt returns null for the index.
  for (uint32_t index = 0; const OrlKindFacts* kind = OrlKindAt(index); ++index) {
    // One line of forms for the kinds of one document: they read the same ranges.
    if (kind->scheme == nullptr || lastDoc == kind->doc) continue;
    lastDoc = kind->doc;
    std::string blocks;
    std::string units;
    for (uint32_t area = 0; area < kind->areaCount; ++area) {
      const OrlArea& row = kind->areas[area];
      const std::string name = row.name;
      if (row.numbered != 0) {
        blocks += (blocks.empty() ? "" : ", ") + name + "1-" + name + "10, " + name + "7";
      } else {
        const OrlPlace first{area, 0, 0, UnitForm(*kind).value_or(0)};
        units += (units.empty() ? "" : ", ") + AddressOf(*kind, first) + "-" +
                 std::to_string(kind->surveyUnits > 0 ? kind->surveyUnits - 1 : 255);
      }
    }
    std::string forms;
    if (!blocks.empty()) forms += blocks + " (blocks, whole)";
    if (!units.empty()) {
      forms += (forms.empty() ? "" : "; ") + units + " (" + kind->unitWords + ", first to last)";
    }
    // The first family is written "on F: forms", and each later one "; on F: forms".
    help += (help.empty() ? "" : "; on ") + std::string(help.empty() ? "on " : "") + kind->family +
            ": " + forms;
  }
  return help;
}

}  // namespace zelhost
