// Reading a survey's gates through the driver.
#include "zelhost/survey/survey_proof.h"

#include <algorithm>

#include "zelhost/analysis/read_back.h"

namespace zelhost {
namespace {

std::string WithoutPadding(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::size_t SurveyProof::Proven() const {
  return static_cast<std::size_t>(
      std::count_if(gates.begin(), gates.end(), [](const GateProof& gate) { return gate.proven; }));
}

// gate.length can be shorter than the text when the gate was cut, so only what it reads is
// expected; substr keeps the whole text when length exceeds it.
std::string ExpectedText(const SurveyText& text, const PlannedGate& gate) {
  return WithoutPadding(text.found.text.substr(0, gate.gate.length));
}

SurveyProof ProveGates(ZelMainFunction zelMain, const std::filesystem::path& folder,
                       int32_t ownNumber, const GatePlan& plan,
                       const std::vector<SurveyText>& texts) {
  SurveyProof proof;
  HostSession session(zelMain);
  // One cold start serves every gate; its INT file and width are recorded so that a finding can be
  // set against what the driver loaded.
  const CallOutcome started = session.ColdStart(ownNumber, folder);
  proof.intFile = IntFileFor(folder, ownNumber);
  proof.gasLength = session.Instance().gasLength;
  for (const DriverMessage& message : started.messages) {
    if (message.messageClass == ZEL_CLASS_FAULT) proof.faults.push_back(Escape(message.text));
  }
  for (std::size_t i = 0; i < plan.gates.size(); ++i) {
    const PlannedGate& planned = plan.gates[i];
    GateProof gate;
    const std::string name = "survey" + std::to_string(i);
    const CallOutcome parsed = session.Parse(name, planned.address, ZEL_GATE_TYPE_STRING);
    HostGate* host = session.FindGate(name);
    // A refused parse, or a gate name the session cannot find, skips the transfer and reports the
    // parse outcome as the failure.
    const CallOutcome read = parsed.result == ZEL_RESULT_DONE && host != nullptr
                                 ? session.Transfer(*host, false)
                                 : parsed;
    if (read.result != ZEL_RESULT_DONE) {
      gate.why = ReadFailure(read);
    } else {
      gate.done = true;
      gate.text = host->value;
      // Trailing blanks are dropped on both sides, so padding read from a field does not count as
      // a difference.
      gate.proven = WithoutPadding(gate.text) == ExpectedText(texts[planned.text], planned);
    }
    proof.gates.push_back(std::move(gate));
  }
  return proof;
}

}  // namespace zelhost
