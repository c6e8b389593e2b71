// One block call as a kind hands it to the link that talks to its device, and how a transfer
// with the device ended: the one vocabulary between the kinds and their links.
#ifndef ORLKIT_LINKS_REQUEST_H
#define ORLKIT_LINKS_REQUEST_H

#include <cstdint>

namespace orlkit {

// One block call as it reaches a target.
struct Request {
  uint32_t kind;  // ORL_SIM_PARSE, ORL_SIM_READ or ORL_SIM_WRITE
  const char* address;
  uint32_t count;
  char* buffer;  // null for a parse
};

// How a transfer with a device ended, as the target tells the driver and a person.
struct Outcome {
  uint32_t result;   // ORL_RESULT_*
  uint32_t failure;  // ORL_SIM_FAILURE_*; NONE when the transfer was done or refused by address
  bool broken;       // the connection can no longer be trusted
};

}  // namespace orlkit

#endif
