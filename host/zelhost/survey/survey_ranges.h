// What a survey reads of a device: ranges of units of an area ("HR0-1199", "MB0-255") or
// numbered blocks, whole ("DB1-DB10", "DB7"), written as the kind's addresses are and read
// with the kind's own address grammar; and what a survey reads when given none (each surveyed
// area's first units, or the blocks the device lists).
#ifndef ZELHOST_SURVEY_SURVEY_RANGES_H
#define ZELHOST_SURVEY_SURVEY_RANGES_H

#include <cstdint>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"

namespace zelhost {

struct SurveyRange {
  uint32_t area = 0;  // index into the kind's areas
  // An area of numbered blocks: blocks firstBlock to lastBlock, each whole; listed: every block
  // the device lists (no numbers given).
  uint32_t firstBlock = 0;
  uint32_t lastBlock = 0;
  bool listed = false;
  // Another area: units first to last.
  uint32_t first = 0;
  uint32_t last = 0;
};

enum class RangeFit {
  kNotOfKind,  // the text names no area of the kind: another kind's range, or none
  kRead,
  kBad,  // it names an area of the kind, but is no range of it (why says what is wrong)
};

// Reads text ("HR0-1199", "hr0-1199", "DB1-DB10", "DB7", "MB0-255") as a range of kind.
RangeFit ReadRange(const OrlKindFacts& kind, const std::string& text, SurveyRange& range,
                   std::string& why);

// What a survey of kind reads when given no range: each surveyed area's first surveyUnits
// units, or its listed blocks.
std::vector<SurveyRange> DefaultRanges(const OrlKindFacts& kind);

// The range as a survey's operand writes it: "HR0-9999", "DB1-DB10", "DB7", "DB (listed)".
std::string RangeText(const OrlKindFacts& kind, const SurveyRange& range);

// units from place written as a range: "HR2000-2099", "DB3.DBB10-19", "MB7".
std::string UnitsText(const OrlKindFacts& kind, const OrlPlace& place, uint32_t units);

// The forms of every kind's ranges, for help, each kind's family as its row names it: the
// blocks of its numbered areas, whole, and the units of its other areas, first to last.
std::string RangesHelp();

}  // namespace zelhost

#endif
