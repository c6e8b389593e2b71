// Devices reached over a connection of their own (a TCP connection, a client of a protocol
// library): the connection is made when the target is attached, opens at the first transfer and
// stays open; one that broke after serving earlier calls is opened again at once, so that the
// next call works, and the transfer it carried is reported as a recovery error. The kinds of
// such devices (Modbus TCP, S7) share this; each gives its own steps.
#ifndef ORLKIT_KINDS_STREAM_H
#define ORLKIT_KINDS_STREAM_H

#include <string>

#include "orlkit/kinds/target_kind.h"

namespace orlkit {

struct StreamSteps {
  // Whether this build has the library the kind needs, and what an attachment is told if not.
  bool (*available)();
  const char* unavailable;
  // A link for target (its endpoint set); null when none can be made.
  void* (*newLink)(const LiveTarget& target);
  void (*freeLink)(void* link);
  // Opens the connection of an attached link; false with failure (ORL_SIM_FAILURE_*) set.
  bool (*open)(const LiveTarget& target, Connection& connection, uint32_t& failure);
  void (*close)(Connection& connection);
  // One request on the open connection.
  Outcome (*exchange)(const LiveTarget& target, Connection& connection, const Request& request,
                      OrlSimCall& call);
};

// The kinds' attach, transfer and detach for a device of steps: name is how the URL names the
// device, for messages.
int32_t AttachStream(const StreamSteps& steps, SimState& state, Target& target, const char* name,
                     std::string& why);
uint32_t TransferOnStream(const StreamSteps& steps, const LiveTarget& target,
                          Connection& connection, const Request& request, OrlSimCall& call);
void DetachStream(const StreamSteps& steps, Target& target);

// Any exchange with the device on its stream: opened first where it is not, and opened again
// where it broke after serving earlier calls (the exchange is lost all the same: a recovery
// error). exchange() returns the Outcome of one exchange on the open connection.
template <typename Exchange>
uint32_t OnStream(const StreamSteps& steps, const LiveTarget& target, Connection& connection,
                  OrlSimCall& call, Exchange exchange) {
  const bool wasOpen = connection.open;
  if (!connection.open) {
    if (!steps.open(target, connection, call.failure)) return ORL_RESULT_COMM_ERROR;
    connection.open = true;
  }
  const Outcome outcome = exchange();
  call.failure = outcome.failure;
  if (!outcome.broken) return outcome.result;
  // The stream can no longer be trusted. A connection that had served earlier calls and broke
  // is opened again at once, so that the next call works.
  steps.close(connection);
  connection.open = false;
  uint32_t reopened = ORL_SIM_FAILURE_NONE;
  if (wasOpen && outcome.failure == ORL_SIM_FAILURE_RESET &&
      steps.open(target, connection, reopened)) {
    connection.open = true;
    return ORL_RESULT_RECOVERY_ERROR;
  }
  return ORL_RESULT_COMM_ERROR;
}

}  // namespace orlkit

#endif
