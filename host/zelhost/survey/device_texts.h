// The texts in what a survey read of a device: the finder (text_finder.h) run over each run of
// units as the kind reads them, each text placed at the address of its first character, with
// the room that the run leaves for a gate from there.
#ifndef ZELHOST_SURVEY_DEVICE_TEXTS_H
#define ZELHOST_SURVEY_DEVICE_TEXTS_H

#include <cstddef>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/analysis/text_finder.h"
#include "zelhost/survey/device_sweep.h"

namespace zelhost {

struct SurveyText {
  std::size_t device = 0;  // which device of the survey
  OrlPlace at{};           // its first character (after a string header): area, block, unit
  FoundText found;         // found.start counts from the run's first byte
  std::size_t room = 0;    // the bytes read from its first character to the run's end
};

// The texts of run, read from device of kind.
std::vector<SurveyText> TextsOfRun(const OrlKindFacts& kind, std::size_t device,
                                   const MemoryRun& run);

// The finder's settings for a kind's memory: elements start at a unit, one character per unit
// where the kind has forms for it, string headers where its strings have them.
FinderSettings SettingsFor(const OrlKindFacts& kind);

}  // namespace zelhost

#endif
