// Proof of a change before it is shown: the device read again through the loaded driver as the
// host would read it after the change, with another address string or swap code. The read is
// made by an instance of its own, cold-started in a scratch folder whose INT file sets the
// width and the target's swap code; the target stays as it is attached.
#ifndef ZELHOST_ANALYSIS_READ_BACK_H
#define ZELHOST_ANALYSIS_READ_BACK_H

#include <cstdint>
#include <string>

#include "zelhost/session/host_session.h"
#include "zelhost/text/text_format.h"
#include "zelstr/host_interface.h"

namespace zelhost {

struct ReadBack {
  bool done = false;
  std::string text;   // done: the host's text
  Bytes targetBytes;  // done: what the target gave, in its order
  std::string why;    // not done: the driver's message, and why where the stand-in knows it
};

// Why a read through the driver failed: its last message, and why where the stand-in knows it
// ("ZELSTR> SingleRead() communication error ZEL3 (connected to ..., but no answer ...)").
std::string ReadFailure(const CallOutcome& read);

// Parses address at width on target with swapCode and reads it once.
ReadBack ReadThroughDriver(ZelMainFunction zelMain, int32_t width, uint32_t target,
                           unsigned swapCode, const std::string& address);

// A change proposed for a gate, and what its read back gave.
struct Proposal {
  std::string address;  // the address string to use (the gate's own when only its code changes)
  unsigned swapCode = 0;
  std::string promised;  // the text that the readings promise; "" where they promise none
  ReadBack back;
  // The read back gave the promised text (padding blanks aside), or, where none was promised,
  // a text other than the gate's own; and what it gave looks like text.
  bool Proven(const std::string& own) const;
};

// Reads proposal's address with its swap code through the driver, into proposal.back.
void Prove(ZelMainFunction zelMain, int32_t width, uint32_t target, Proposal& proposal);

}  // namespace zelhost

#endif
