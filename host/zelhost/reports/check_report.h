// What zelhost check prints: the cold start, one row per gate, the tool's warnings and the
// summary, as text (findings even with --quiet) or as one JSON document printed gate by gate
// (docs/json.md). Both print the same records.
#ifndef ZELHOST_REPORTS_CHECK_REPORT_H
#define ZELHOST_REPORTS_CHECK_REPORT_H

#include <optional>
#include <string>
#include <vector>

#include "zelhost/analysis/gate_facts.h"
#include "zelhost/analysis/warnings.h"
#include "zelhost/reports/json_output.h"
#include "zelhost/session/live_targets.h"

namespace zelhost {

struct ColdStartFacts {
  std::string directory;
  int32_t ownNumber;
  std::string intFile;    // "" when none was found
  std::string intFileAs;  // the driver's name for it, when its letter case differs
  CallOutcome outcome;
  const DriverInstance* instance;
  std::vector<std::string> notes;   // about the file taken and the names around it
  std::vector<std::string> faults;  // why the driver reports each of the file's faults
};

struct CheckSummary {
  std::size_t gates = 0;
  std::size_t refused = 0;
  std::size_t coldStartFaults = 0;
  std::size_t blankLines = 0;
  std::size_t liveReadsFailed = 0;
  std::size_t proposals = 0;
  std::size_t emptyGateLists = 0;
  std::size_t unreadTargets = 0;  // --live: --target devices that no gate was read from
  std::size_t badLines = 0;  // gate list lines that can be no gate (a NUL byte)  // --live: changes
                             // proposed, near-ties and conflicts included
  bool readLive = false;
};

class CheckReport {
 public:
  CheckReport(bool quiet, bool json) : loud_(!quiet && !json), json_(json) {}

  // The cold start; the faults among its messages are shown even with --quiet.
  void ColdStart(const ColdStartFacts& start);
  // Before the first gate: whether any gate will come.
  void GatesBegin(bool any);
  void Gate(const GateFacts& gate);
  // Lines of blanks only, the first few named.
  void BlankLines(const std::vector<std::string>& named, std::size_t total);
  // Gate list lines that can be no gate, the first few named with why ("FILE:LINE: why").
  void BadLines(const std::vector<std::string>& named, std::size_t total);
  // Gate lists that held no gate address string: nothing was checked from them.
  void EmptyGateLists(const std::vector<std::string>& lists);
  // --target devices that --live read nothing from (none read at all: nothing), a finding.
  void UnreadTargets(const std::vector<LiveTarget>& targets, bool nothing);
  void Finish(const Warnings& warnings, const CheckSummary& summary, int status);
  // The check cannot go on: why on standard error, and the JSON document ended with error and
  // exitStatus. Returns the exit status 2.
  int Abort(const std::string& why);

 private:
  bool loud_;
  bool json_;
  std::optional<StreamedDocument> streamed_;
  std::vector<std::string> namedBlankLines_;
  std::vector<std::string> emptyGateLists_;
  Json unreadTargets_ = Json::array();
  std::vector<std::string> namedBadLines_;
};

}  // namespace zelhost

#endif
