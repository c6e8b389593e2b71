// What zelhost check computes, record by record, for its printers (text, JSON, HTML) to show:
// the cold start with the INT file's lines, each gate (analysis/gate_facts.h) with the
// warnings about it, the lines of the gate lists that are no gates, and the summary with the
// exit status and its reasons. The printers read these and nothing else.
#ifndef ZELHOST_RECORDS_CHECK_RECORDS_H
#define ZELHOST_RECORDS_CHECK_RECORDS_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "zelhost/analysis/gate_facts.h"
#include "zelhost/analysis/warnings.h"
#include "zelhost/records/device_record.h"
#include "zelhost/records/exit_status.h"
#include "zelhost/session/host_session.h"
#include "zelhost/session/live_targets.h"

namespace zelhost {

// What a device did in the check: the gates read from it, those it answered, and the first
// failure that made the rest of its gates go unread.
struct DeviceOutcome {
  uint32_t target = 0;
  std::size_t reads = 0;
  std::size_t answered = 0;
  std::size_t notRead = 0;
  std::string silent;  // "gate 0 (argument 1): no answer within 1000 ms ..."; "" when it answered
};

struct ColdStartRecord {
  std::string directory;
  int32_t ownNumber = 0;
  std::string intFile;    // "" when none was found
  std::string intFileAs;  // the driver's name for it, when its letter case differs
  CallOutcome outcome;
  DriverInstance instance{};        // as the cold start left it
  std::vector<std::string> notes;   // about the file taken and the names around it
  std::vector<std::string> faults;  // why the driver reports each of the file's faults
  // The file's lines as an editor numbers them (the first 10,000, each cut after 200
  // characters), and the line of each target's swap entry: where a gate's swap code comes from.
  std::vector<std::string> intLines;
  std::map<unsigned, unsigned> entryLines;
  std::vector<DeviceRecord> devices;  // the --target devices, in the order given
};

// A gate, and the tool's warnings about it (those whose place is the gate's).
struct GateRecord {
  const GateFacts& facts;
  std::vector<Warning> warnings;
};

// The lines of the gate lists that checked nothing, and the devices read nothing from.
struct CheckListings {
  std::vector<std::string> blankLines;  // the first few, FILE:LINE
  std::size_t blankTotal = 0;
  std::vector<std::string> badLines;  // the first few, "FILE:LINE: why"
  std::size_t badTotal = 0;
  std::vector<std::string> emptyGateLists;
  std::vector<LiveTarget> unreadTargets;  // --live: --target devices that no gate was read from
  bool nothingRead = false;               // --live read no gate at all
  // --live: accepted gates that were not read, as no --target serves their target numbers.
  std::size_t unreadGates = 0;
  std::vector<uint32_t> unservedTargets;
  std::vector<DeviceOutcome> devices;  // --live: what each --target device did
};

struct CheckSummary {
  std::size_t gates = 0;
  std::size_t refused = 0;
  std::size_t coldStartFaults = 0;
  std::size_t blankLines = 0;
  std::size_t liveReadsFailed = 0;
  std::size_t proposals = 0;  // --live: changes proposed, near-ties and conflicts included
  std::size_t emptyGateLists = 0;
  std::size_t unreadTargets = 0;  // --live: --target devices that no gate was read from
  std::size_t badLines = 0;       // gate list lines that can be no gate (a NUL byte)
  std::size_t unreadGates = 0;    // --live: accepted gates on targets that no --target serves
  std::size_t intFileNames = 0;   // INT files that the driver does not read for their names
  bool readLive = false;
  bool interrupted = false;  // stopped by an interrupt: what was checked up to then
  ExitStatus exit;
};

}  // namespace zelhost

#endif
