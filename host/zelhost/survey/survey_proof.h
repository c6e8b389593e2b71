// The proof of a survey's files: an instance of the driver cold-started in the folder the files
// were written to, as the host would start it there, parses every gate written and reads each
// once from its device; a gate that the driver refuses, that fails, or that reads other than
// the text found is a finding.
#ifndef ZELHOST_SURVEY_SURVEY_PROOF_H
#define ZELHOST_SURVEY_SURVEY_PROOF_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zelhost/session/host_session.h"
#include "zelhost/survey/gate_plan.h"

namespace zelhost {

struct GateProof {
  bool done = false;    // parsed and read
  std::string text;     // done: what the host reads
  std::string why;      // not done: the driver's message, and why where it is known
  bool proven = false;  // done, and it reads the text found
};

struct SurveyProof {
  std::string intFile;              // the INT file the cold start read ("" for none)
  int32_t gasLength = 0;            // the width after it
  std::vector<std::string> faults;  // the cold start's fault messages
  std::vector<GateProof> gates;     // one per planned gate, in order
  std::size_t Proven() const;
};

// What gate should read of text: the characters found, as many as its length holds, padding
// blanks left out.
std::string ExpectedText(const SurveyText& text, const PlannedGate& gate);

SurveyProof ProveGates(ZelMainFunction zelMain, const std::filesystem::path& folder,
                       int32_t ownNumber, const GatePlan& plan,
                       const std::vector<SurveyText>& texts);

}  // namespace zelhost

#endif
