// What check finds out about one gate, computed once into a record that the text and the JSON
// report each print: the driver's answer to SingleParse, what the gate decodes to, and with
// --live what one read gave. The tool's warnings about the gate come from the same record.
#ifndef ZELHOST_ANALYSIS_GATE_FACTS_H
#define ZELHOST_ANALYSIS_GATE_FACTS_H

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zelhost/analysis/byte_map.h"
#include "zelhost/analysis/gate_explained.h"
#include "zelhost/analysis/int_file_lint.h"
#include "zelhost/analysis/live_reading.h"
#include "zelhost/analysis/swap_advice.h"
#include "zelhost/analysis/warnings.h"
#include "zelhost/session/host_session.h"
#include "zelhost/text/gate_list.h"

namespace zelhost {

struct GateFacts {
  GateLine line;
  int32_t gateNumber = 0;
  int32_t result = 0;
  std::vector<DriverMessage> messages;
  std::size_t trailingBlanks = 0;  // of the address string
  std::string why;                 // a refusal explained beside the driver's message
  // When SingleParse accepted the gate:
  uint32_t target = 0;
  uint32_t length = 0;
  uint32_t size = 0;
  uint32_t width = 0;  // the instance's gasLength
  bool liveTarget = false;
  std::string addressPart;
  uint8_t swapCode = 0;
  bool swapBytes = false;
  bool swapWords = false;
  std::optional<LiveRead> live;
  // For a page: the address string's pieces as the driver reads them, and the map of the
  // exchanges (of the live read, or of a read where there was none).
  std::vector<AddressPiece> pieces;
  std::optional<ByteMap> picture;

  bool Accepted() const;
  LiveGate Live() const;  // the gate as its live read needs it
  bool LiveFailed() const;
};

// Parses the gate as the host does (one gate record, replaced by the next) and, when its
// target is one of liveTargets (devices), reads it once, unless its device is silent (why it is
// not read). With forPage, also what a page shows of it: its pieces and its picture.
GateFacts CheckGate(HostSession& session, const GateLine& line,
                    const std::set<uint32_t>& liveTargets, bool forPage,
                    const std::map<uint32_t, std::string>& silent);

// The tool's warnings about an accepted gate: another swap code or element size that reads
// clearly better, a near-tie of readings, length 0, a swap code without effect on its element
// size, its target's INT entry refused or missing. True when one of them proposes a change.
bool WarnAboutGate(const GateFacts& gate, const std::string& intFile, const IntFileFacts& facts,
                   Warnings& warnings);

// A target's swap code that serves none of its gates (it has no effect on their element
// sizes), as a warning for each of them; a code that serves one gate of the target is no
// mistake for its others. Fed gate by gate, told at the end.
class SwapCodeEffects {
 public:
  void Add(const GateFacts& gate);
  void Warn(Warnings& warnings) const;

 private:
  struct Idle {
    int32_t gateNumber;
    std::string where;
    std::string which;
    uint32_t size;
  };
  struct Target {
    unsigned code = 0;
    bool served = false;
    std::vector<Idle> idle;  // the first gates it does not serve
  };
  std::map<uint32_t, Target> targets_;
};

// The gates of one target that read best under swap codes no one code serves, as warnings
// (one target has one swap code). Fed gate by gate, told at the end; true when one was told.
class SwapCodeConflicts {
 public:
  void Add(const GateFacts& gate);
  bool Warn(Warnings& warnings) const;

 private:
  struct Need {
    int32_t gateNumber;
    std::string where;
    std::vector<unsigned> codes;
  };
  std::map<uint32_t, std::vector<Need>> needs_;
  std::set<uint32_t> used_;  // the target numbers of every accepted gate
};

}  // namespace zelhost

#endif
