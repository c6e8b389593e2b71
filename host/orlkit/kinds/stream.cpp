// A device's own connection: attached, opened at the first transfer, opened again after it
// broke.
#include "orlkit/kinds/stream.h"

#include "orlkit/grammar/plain_text.h"
#include "orlkit/links/tcp_connection.h"

namespace orlkit {

int32_t AttachStream(const StreamSteps& steps, SimState& state, Target& target, const char* name,
                     std::string& why) {
  if (!steps.available()) {
    why = steps.unavailable;
    return -2;
  }
  Connection* connection = FreeConnection(state);
  void* link = connection != nullptr ? steps.newLink(target.live) : nullptr;
  if (link == nullptr || !StartSockets()) {
    if (link != nullptr) steps.freeLink(link);
    why = "no connection can be made for " + QuoteText(name);
    return -1;
  }
  *connection = Connection{link, false, false, 1, ""};
  target.connection = connection;
  return 0;
}

uint32_t TransferOnStream(const StreamSteps& steps, const LiveTarget& target,
                          Connection& connection, const Request& request, OrlSimCall& call) {
  const bool wasOpen = connection.open;
  if (!connection.open) {
    if (!steps.open(target, connection, call.failure)) return ORL_RESULT_COMM_ERROR;
    connection.open = true;
  }
  const Outcome outcome = steps.exchange(target, connection, request, call);
  call.failure = outcome.failure;
  if (!outcome.broken) return outcome.result;
  // The stream can no longer be trusted. A connection that had served earlier calls and broke
  // is opened again at once, so that the next call works; the transfer it carried is lost all
  // the same.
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

void DetachStream(const StreamSteps& steps, Target& target) {
  Connection& connection = *target.connection;
  if (connection.open) steps.close(connection);
  steps.freeLink(connection.link);
  connection = Connection{};
  target.connection = nullptr;
  StopSockets();
}

}  // namespace orlkit
