// Modbus TCP devices, named modbus-tcp://HOST[:PORT][/UNIT] (port 502, unit 1 by default). Each
// target has a connection of its own. It opens at the first transfer (we open the socket
// ourselves, tcp_connection.h) and stays open; one that broke is opened again at once, and the
// transfer that it lost is reported as a recovery error.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/target_kind.h"
#include "orlkit/kinds/url_reading.h"
#include "orlkit/links/modbus_link.h"
#include "orlkit/links/tcp_connection.h"

namespace orlkit {
namespace {

constexpr char kScheme[] = "modbus-tcp://";
constexpr uint32_t kDefaultPort = 502;
constexpr uint32_t kDefaultUnit = 1;

bool ReadUrl(const std::string& url, Endpoint& endpoint, std::string& why) {
  std::string rest = url.substr(std::strlen(kScheme));
  Endpoint parsed{};
  parsed.port = kDefaultPort;
  parsed.unit = kDefaultUnit;
  const std::size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    long long unit = 0;
    if (!ReadWholeNumber(rest.substr(slash + 1), 0, 255, unit, why)) {
      why = "the unit in " + QuoteText(url) + ": " + why;
      return false;
    }
    parsed.unit = static_cast<uint32_t>(unit);
    rest.resize(slash);
  }
  std::string host;
  if (!ReadHostAndPort(url, rest, host, parsed.port, why)) return false;
  if (host.size() >= sizeof(parsed.name)) {
    why = QuoteText(url) + " names a host of more than 255 characters";
    return false;
  }
  std::snprintf(parsed.name, sizeof(parsed.name), "%s", host.c_str());
  endpoint = parsed;
  return true;
}

int32_t Attach(SimState& state, Target& target, std::string& why) {
  if (!ModbusAvailable()) {
    why = kNoModbusSupport;
    return -2;
  }
  Connection* connection = FreeConnection(state);
  char service[8];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(target.live.endpoint.port));
  void* link = connection != nullptr ? NewModbusTcp(target.live.endpoint.name, service) : nullptr;
  if (link == nullptr || !StartSockets()) {
    if (link != nullptr) FreeLink(link);
    why = "no connection can be made for " + QuoteText(target.live.endpoint.name);
    return -1;
  }
  *connection = Connection{link, false, false, 1, ""};
  target.connection = connection;
  return 0;
}

// Opens the connection unless it is open; false with why in failure.
bool Connect(const LiveTarget& target, Connection& connection, uint32_t& failure) {
  if (connection.open) return true;
  char service[8];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(target.endpoint.port));
  const int s = OpenTcpConnection(target.endpoint.name, service, target.timeoutMs, failure);
  if (s < 0) return false;
  UseSocket(connection.link, s);
  connection.open = true;
  return true;
}

void Close(Connection& connection) {
  if (connection.open) CloseLink(connection.link);
  connection.open = false;
}

// A failure that says the connection itself is gone, rather than slow or garbled.
bool ConnectionBroke(int error) {
  return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == EBADF ||
         error == ECONNABORTED;
}

uint32_t Transfer(const LiveTarget& target, Connection& connection, const Request& request,
                  OrlSimCall& call) {
  const bool wasOpen = connection.open;
  if (!Connect(target, connection, call.failure)) return ORL_RESULT_COMM_ERROR;
  ClearSocketError();
  if (ModbusRequest(connection.link, target.endpoint.unit, target.timeoutMs, request, call)) {
    return ORL_RESULT_DONE;
  }
  const int error = SocketErrorAsErrno();
  if (const uint32_t exception = ExceptionResult(error); exception != 0) return exception;
  // Anything else (timed out, reset, a garbled or unknown answer): the stream can no longer be
  // trusted. A connection that had served earlier calls and broke is opened again at once, so
  // that the next call works; the transfer it carried is lost all the same.
  if (error == ETIMEDOUT) {
    call.failure = ORL_SIM_FAILURE_SILENT;
  } else {
    call.failure = ConnectionBroke(error) ? ORL_SIM_FAILURE_RESET : ORL_SIM_FAILURE_OTHER;
  }
  Close(connection);
  uint32_t reopened = ORL_SIM_FAILURE_NONE;
  if (wasOpen && ConnectionBroke(error) && Connect(target, connection, reopened)) {
    return ORL_RESULT_RECOVERY_ERROR;
  }
  return ORL_RESULT_COMM_ERROR;
}

void Detach(Target& target) {
  Connection& connection = *target.connection;
  Close(connection);
  FreeLink(connection.link);
  connection = Connection{};
  target.connection = nullptr;
  StopSockets();
}

void Describe(const Target& target, OrlSimTargetInfo& info) {
  const Endpoint& at = target.live.endpoint;
  info.kind = ORL_SIM_KIND_MODBUS_TCP;
  info.unit = at.unit;
  info.timeoutMs = target.live.timeoutMs;
  std::snprintf(info.name, sizeof(info.name), "%s", at.name);
  const bool ipv6 = std::strchr(at.name, ':') != nullptr;
  std::snprintf(info.device, sizeof(info.device), "%s%s%s:%u", ipv6 ? "[" : "", at.name,
                ipv6 ? "]" : "", static_cast<unsigned>(at.port));
}

}  // namespace

const TargetKind kModbusTcpKind = {
    ORL_SIM_KIND_MODBUS_TCP,
    kScheme,                            // scheme
    "modbus-tcp://HOST[:PORT][/UNIT]",  // urlForm
    ReadUrl,                            // readUrl
    Attach,                             // attach
    AnswerModbus,                       // answer
    Transfer,                           // transfer
    Detach,                             // detach
    Describe,                           // describe
    ModbusElementBytes                  // elementBytes
};

}  // namespace orlkit
