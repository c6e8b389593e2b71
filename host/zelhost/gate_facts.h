// What check finds out about one gate, computed once into a record that the text and the JSON
// report each print: the driver's answer to SingleParse, what the gate decodes to, and with
// --live what one read gave. The tool's warnings about the gate come from the same record.
#ifndef ZELHOST_GATE_FACTS_H
#define ZELHOST_GATE_FACTS_H

#include <optional>
#include <string>
#include <vector>

#include "zelhost/gate_list.h"
#include "zelhost/host_session.h"
#include "zelhost/int_file_lint.h"
#include "zelhost/swap_advice.h"
#include "zelhost/warnings.h"

namespace zelhost {

struct LiveRead {
  int32_t result = 0;
  std::vector<DriverMessage> messages;
  // When the read was done:
  std::string text;
  Bytes targetBytes;
  double score = 0;
  std::optional<SwapProposal> proposal;
};

struct GateFacts {
  GateLine line;
  int32_t gateNumber = 0;
  int32_t result = 0;
  std::vector<DriverMessage> messages;
  std::size_t trailingBlanks = 0;  // of the address string
  // When SingleParse accepted the gate:
  uint32_t target = 0;
  uint32_t length = 0;
  uint32_t size = 0;
  std::string addressPart;
  uint8_t swapCode = 0;
  bool swapBytes = false;
  bool swapWords = false;
  std::optional<LiveRead> live;

  bool Accepted() const;
  bool LiveFailed() const;
};

// Parses the gate as the host does (one gate record, replaced by the next) and, with
// readLive, reads it once.
GateFacts CheckGate(HostSession& session, const GateLine& line, bool readLive);

// The tool's warnings about an accepted gate: a better swap code, length 0, a swap code
// without effect on its element size, its target's INT entry refused or missing.
void WarnAboutGate(const GateFacts& gate, const std::string& intFile, const IntFileFacts& facts,
                   Warnings& warnings);

}  // namespace zelhost

#endif
