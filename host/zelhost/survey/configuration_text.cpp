// The gate list and INT file of a survey.
#include "zelhost/survey/configuration_text.h"

#include "zelhost/session/target_kinds.h"
#include "zelhost/text/text_format.h"

namespace zelhost {
namespace {

std::string CodesWords(const std::vector<unsigned>& codes) {
  std::string words;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // {1} gives "1", {1, 3} gives "1 or 3" and {1, 2, 3} gives "1, 2 or 3"; an empty list gives
    // "".
    words += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + std::to_string(codes[i]);
  }
  return words;
}

}  // namespace

std::string TextWords(const OrlKindFacts& kind, const SurveyText& text) {
  OrlPlace at = text.at;
  // With form 0, the address is written in the kind's first form, whatever form the text was found
  // in.
  at.form = 0;
  std::string where = AddressOf(kind, at);
  const FoundText& found = text.found;
  std::string words = Quote(found.text, '"') + " at " + where + " (" + LayoutWords(found.layout);
  if (found.layout.header) {
    // Only a layout with a header shows its STRING maximum and the length used.
    words += ", STRING[" + std::to_string(found.maximum) + "] using " + std::to_string(found.used);
  }
  return words + ")";
}

std::string UnservedWords(const SurveyDevice& device, const UnservedText& text) {
  const std::string code = std::to_string(text.adviceCode);
  std::string words = "needs swap code " + CodesWords(text.codes) +
                      ", which no target number given for " + Escape(device.url) + " has";
  // When there is no free target number or no gate address, only the "in use" ending is given.
  if (text.freeTarget == 0 || text.address.empty())
    return words + ": every target number is in use";
  const std::string target = std::to_string(text.freeTarget);
  // Both remedies name the free target number; the INT line uses adviceCode, not the list of
  // codes.
  return words + ": give --target " + target + "=" + Escape(device.url) +
         " as well and survey again, or add the INT line '" + target + " = " + code +
         "' and the gate \"" + text.address + "\"";
}

std::string GateListText(const std::vector<SurveyDevice>& devices,
                         const std::vector<SurveyText>& texts, const GatePlan& plan,
                         const std::string& stamp) {
  std::string out = "# Gate address strings written by zelhost survey, " + stamp + ".\n" +
                    "# Each reads the text named above it; ZELSTR.INT beside this file sets the\n" +
                    "# width (GASLENGTH=" + std::to_string(plan.width) +
                    ") and each target number's swap code.\n";
  // Codes with no gates are left out. Each gate is listed under the code whose target matches, in
  // plan order, and code.device and gate.text index devices and texts.
  for (const TargetCode& code : plan.codes) {
    if (code.gates == 0) continue;
    const SurveyDevice& device = devices[code.device];
    out += "#\n# ZEL" + std::to_string(code.target) + ": " + Escape(device.url) + " (" +
           device.kind->name + "), swap code " + std::to_string(code.swapCode) + "\n";
    for (const PlannedGate& gate : plan.gates) {
      if (gate.target != code.target) continue;
      const SurveyText& text = texts[gate.text];
      // Each gate has a "#" line describing its text, with any cut reason after "; ", then the
      // bare address on its own line.
      out += "# " + TextWords(*device.kind, text) +
             (gate.gate.cutWhy.empty() ? "" : "; " + gate.gate.cutWhy) + "\n" + gate.address + "\n";
    }
  }
  // The section of unserved texts appears only when the plan has any.
  if (!plan.unserved.empty()) {
    out += "#\n# Texts that no target number given can read as they lie:\n";
    for (const UnservedText& unserved : plan.unserved) {
      const SurveyText& text = texts[unserved.text];
      const SurveyDevice& device = devices[text.device];
      out +=
          "# " + TextWords(*device.kind, text) + "\n#   " + UnservedWords(device, unserved) + "\n";
    }
  }
  return out;
}

std::string IntFileText(const std::vector<SurveyDevice>& devices, const GatePlan& plan,
                        const std::string& stamp) {
  // Comment lines in the INT file begin with "*"; GASLENGTH carries the same plan.width as the
  // gate list.
  std::string out = "* ZELSTR.INT written by zelhost survey, " + stamp + ".\n" +
                    "* Width of the address part: the longest of the gates in gates.txt\n" +
                    "GASLENGTH=" + std::to_string(plan.width) + "\n" +
                    "* Byte order per target driver (target = code):\n" +
                    "*   0 as is, 1 bytes of each 16-bit word, 2 halves of each 32-bit word, "
                    "3 both\n";
  for (const TargetCode& code : plan.codes) {
    if (code.gates == 0) continue;
    const SurveyDevice& device = devices[code.device];
    // Each target with gates gets a comment, with "gate" for exactly one, then a "target =
    // swapCode" line.
    out += "* ZEL" + std::to_string(code.target) + ": " + Escape(device.url) + " (" +
           device.kind->name + "), " + std::to_string(code.gates) +
           (code.gates == 1 ? " gate" : " gates") + "\n" + std::to_string(code.target) + " = " +
           std::to_string(code.swapCode) + "\n";
  }
  return out;
}

}  // namespace zelhost
