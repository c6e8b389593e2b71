// The gates that read a survey's texts, and the swap code of each target number: one code per
// target number, chosen so that it serves the most texts of its device; the texts that it does
// not serve go to the next target number given for the same device, with a code of its own.
// Texts that no target number given can serve are kept apart, with the codes they need. The
// width (GASLENGTH) is the longest address part; every gate is checked by the driver's own
// grammar before it is planned.
#ifndef ZELHOST_SURVEY_GATE_PLAN_H
#define ZELHOST_SURVEY_GATE_PLAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/survey/device_texts.h"

namespace zelhost {

// A device of the survey and the target numbers given for it, in the order given.
struct SurveyDevice {
  const OrlKindFacts* kind = nullptr;
  std::string url;
  std::vector<uint32_t> targets;
};

// How a gate reads a text.
struct TextGate {
  std::string part;  // its address part ("HR100", "DB3.DBW0", "HR400.H")
  uint32_t size = 0;
  uint32_t length = 0;
  std::string cutWhy;  // why the gate reads fewer characters than the text has ("" when none)
};

struct PlannedGate {
  std::size_t text = 0;  // index into the texts
  uint32_t target = 0;
  unsigned swapCode = 0;  // its target's
  TextGate gate;
  std::string address;  // the gate address string at the plan's width
};

struct TargetCode {
  std::size_t device = 0;
  uint32_t target = 0;
  unsigned swapCode = 0;
  std::size_t gates = 0;  // 0: the target number was given but no text needs it
};

// A text that no target number given for its device serves, and the advice: another target
// number for the device, with the code that serves the most of such texts of it.
struct UnservedText {
  std::size_t text = 0;
  std::vector<unsigned> codes;  // the swap codes that serve it
  unsigned adviceCode = 0;      // the one advised
  TextGate gate;                // its gate under that code
  uint32_t freeTarget = 0;      // a target number no --target uses, for the advice; 0 for none
  std::string address;          // with freeTarget, at the plan's width ("" without one)
};

// A text that no gate of the kind reads, and why.
struct UnreadableText {
  std::size_t text = 0;
  std::string why;
};

struct GatePlan {
  int32_t width = 0;
  std::vector<TargetCode> codes;  // in the order of the devices and their targets
  std::vector<PlannedGate> gates;
  std::vector<UnservedText> unserved;
  std::vector<UnreadableText> unreadable;
};

// The swap codes (0 to 3) under which some gate of the kind reads text as it lies.
std::vector<unsigned> CodesServing(const OrlKindFacts& kind, const SurveyText& text);

// The gate that reads text with swapCode: the least element size that reads it so, in the form
// of the kind that moves it; none (part "") with why when no form of the kind does.
TextGate GateFor(const OrlKindFacts& kind, const SurveyText& text, unsigned swapCode,
                 std::string& why);

GatePlan PlanGates(const std::vector<SurveyDevice>& devices, const std::vector<SurveyText>& texts);

}  // namespace zelhost

#endif
