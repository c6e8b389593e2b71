// What a survey's gate list and INT file say: each gate under a comment line with the text it
// reads and where it lies; each target number's swap code under a comment naming its device.
// Texts that no target number given can serve stand as comment lines, with the code they need
// and how to add a target number for it.
#ifndef ZELHOST_SURVEY_CONFIGURATION_TEXT_H
#define ZELHOST_SURVEY_CONFIGURATION_TEXT_H

#include <string>
#include <vector>

#include "zelhost/survey/gate_plan.h"

namespace zelhost {

// The text of a gate in words: "\"BATCH-0042\" at HR100 (2-byte elements, swap code 0)".
std::string TextWords(const OrlKindFacts& kind, const SurveyText& text);

// stamp: when the survey ran ("2026-12-13 15:00 UTC").
std::string GateListText(const std::vector<SurveyDevice>& devices,
                         const std::vector<SurveyText>& texts, const GatePlan& plan,
                         const std::string& stamp);
std::string IntFileText(const std::vector<SurveyDevice>& devices, const GatePlan& plan,
                        const std::string& stamp);

// What a text that no target number given serves needs, in words: "needs swap code 1 or 3,
// which no target number given for URL has: give --target 4=URL as well and survey again, or
// add the INT line '4 = 3' and the gate \"HR200   04082\"".
std::string UnservedWords(const SurveyDevice& device, const UnservedText& text);

}  // namespace zelhost

#endif
