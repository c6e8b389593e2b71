// The one room that talks to snap7: a client for one S7 controller, its connection, and one
// request on it for a block of a gate. A build without snap7 has the same functions, which
// answer that there is no S7 support.
#ifndef ORLKIT_S7_LINK_H
#define ORLKIT_S7_LINK_H

#include <cstdint>

#include "orlkit/grammar/s7_address.h"
#include "orlkit/links/request.h"
#include "orlkit/orlkit_kinds.h"
#include "orlkit/orlkit_sim.h"

namespace orlkit {

// Whether this build can talk S7 at all, and what an attachment is told when it cannot.
bool S7Available();
constexpr char kNoS7Support[] = "this build has no S7 support (it was built without snap7)";

// A client; null when none can be made.
void* NewS7Client();
void FreeS7Client(void* link);

// Connects to the controller at an IPv4 address (dotted), port, rack and slot, every step
// waiting timeoutMs at most; true, or false with failure set (ORL_SIM_FAILURE_*).
bool S7Connect(void* link, const char* ipv4, uint32_t port, uint32_t rack, uint32_t slot,
               uint32_t timeoutMs, uint32_t& failure);
void S7Disconnect(void* link);

// Reads or writes (request.kind) the block at address: the bytes move between the buffer and
// the controller, and into call.bytes and call.moved.
Outcome S7Request(void* link, const S7Address& address, const Request& request, OrlSimCall& call);

// A survey's requests: the most bytes one read may carry on the open connection (the negotiated
// PDU less the answer's header); one read of bytes from start of an area (and block) into out;
// the controller's data blocks with their sizes (at most max into blocks, how many in count).
Outcome S7ReadMost(void* link, uint32_t& bytes);
Outcome S7ReadBytes(void* link, S7Area area, uint32_t block, uint32_t start, uint32_t bytes,
                    uint8_t* out);
Outcome S7ListDataBlocks(void* link, OrlBlock* blocks, uint32_t max, uint32_t& count);

}  // namespace orlkit

#endif
