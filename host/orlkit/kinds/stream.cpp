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
  return OnStream(steps, target, connection, call,
                  [&] { return steps.exchange(target, connection, request, call); });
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
