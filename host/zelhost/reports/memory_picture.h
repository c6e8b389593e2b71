// A picture of what a survey read of a device (inline SVG): each area or block read, unit by
// unit in rows, each unit coloured by what it holds (a text, other values, zeros) or as
// refused by the device; a title on each stretch names its units. Units not read stay blank.
#ifndef ZELHOST_REPORTS_MEMORY_PICTURE_H
#define ZELHOST_REPORTS_MEMORY_PICTURE_H

#include <cstddef>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/reports/markup.h"
#include "zelhost/survey/device_sweep.h"
#include "zelhost/survey/device_texts.h"

namespace zelhost {

// The picture of device's sweep, with the texts of that device among texts.
Markup MemoryPicture(const OrlKindFacts& kind, const SweepResult& sweep,
                     const std::vector<SurveyText>& texts, std::size_t device);

}  // namespace zelhost

#endif
