// Modbus TCP devices, named modbus-tcp://HOST[:PORT][/UNIT] (port 502, unit 1 by default). Each
// target has a connection of its own (stream.h): we open the socket ourselves
// (tcp_connection.h) and hand it to libmodbus.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/modbus_family.h"
#include "orlkit/kinds/stream.h"
#include "orlkit/kinds/url_reading.h"
#include "orlkit/links/modbus_link.h"
#include "orlkit/links/tcp_connection.h"

namespace orlkit {
namespace {

// Reads a modbus-tcp URL into an Endpoint kept in the target's opaque endpoint storage, then plugs
// TCP-specific steps into the shared stream code through kSteps: making the link, opening it on a
// socket we connect, closing it, and running one request. Each request or unit read runs against
// the parsed unit and the target's timeout. A failed request is sorted by its socket error into a
// Modbus exception, a silent device, a reset connection or some other fault.
constexpr char kScheme[] = "modbus-tcp://";
constexpr uint32_t kDefaultPort = 502;
constexpr uint32_t kDefaultUnit = 1;

// ModbusFacts fills the family-wide entries; only the kind, names, URL forms, the connects flag
// and the silent-check question are given here.
constexpr OrlKindFacts kFacts = ModbusFacts({
    ORL_SIM_KIND_MODBUS_TCP,
    "Modbus TCP",                       // name
    kScheme,                            // scheme
    "modbus-tcp://HOST[:PORT][/UNIT]",  // urlForm
    "modbus-tcp://HOST[:PORT][/UNIT]",  // urlShort
    "port 502, unit 1 by default",      // urlDefaults
    1,                                  // connects
    "is unit %u right?",                // silentCheck
});

// What the URL names.
struct Endpoint {
  // Host text as the URL gave it, NUL-terminated; ReadUrl refuses any host that would not fit.
  char host[ORL_SIM_NAME_SIZE];
  uint32_t port;
  // Modbus unit sent with every request, 0 to 255, and 1 when the URL has no /UNIT.
  uint32_t unit;
};

// Views the target's opaque endpoint bytes as the Endpoint that ReadUrl stored there with
// PlaceEndpoint.
const Endpoint& At(const LiveTarget& target) { return EndpointOf<Endpoint>(target.endpoint); }

bool ReadUrl(const std::string& url, EndpointData& endpoint, std::string& why) {
  // Only the scheme's length is cut off, without checking the text, so url must start with the
  // scheme.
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
  // parsed.port already holds 502 before this call.
  if (!ReadHostAndPort(url, rest, host, parsed.port, why)) return false;
  if (host.size() >= sizeof(parsed.host)) {
    why = QuoteText(url) + " names a host of more than 255 characters";
    return false;
  }
  std::snprintf(parsed.host, sizeof(parsed.host), "%s", host.c_str());
  PlaceEndpoint(endpoint, parsed);
  return true;
}

void* NewLink(const LiveTarget& target) {
  char service[8];
  // The port goes to the link as decimal text because it takes a service string, not a number.
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(At(target).port));
  return NewModbusTcp(At(target).host, service);
}

bool Open(const LiveTarget& target, Connection& connection, uint32_t& failure) {
  char service[8];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(At(target).port));
  // A negative result means no socket: failure stays as OpenTcpConnection set it, and the link
  // gets no socket.
  const int s = OpenTcpConnection(At(target).host, service, target.timeoutMs, failure);
  if (s < 0) return false;
  UseSocket(connection.link, s);
  return true;
}

void Close(Connection& connection) { CloseLink(connection.link); }

// A failure that says the connection itself is gone, rather than slow or garbled.
bool ConnectionBroke(int error) {
  return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == EBADF ||
         error == ECONNABORTED;
}

// A request that failed with error: a Modbus exception, or a stream that can no longer be
// trusted.
Outcome Failed(int error) {
  // A nonzero code from ExceptionResult is the device's own refusal, so it becomes the result with
  // no failure and the last field false, unlike the comm-error case below.
  if (const uint32_t exception = ExceptionResult(error); exception != 0) {
    return Outcome{exception, ORL_SIM_FAILURE_NONE, false};
  }
  // Anything else (timed out, reset, a garbled or unknown answer): the stream can no longer be
  // trusted.
  const uint32_t failure = error == ETIMEDOUT       ? ORL_SIM_FAILURE_SILENT
                           : ConnectionBroke(error) ? ORL_SIM_FAILURE_RESET
                                                    : ORL_SIM_FAILURE_OTHER;
  // For example, ETIMEDOUT gives a silent failure, EPIPE a reset, and an errno in neither list
  // falls to other.
  return Outcome{ORL_RESULT_COMM_ERROR, failure, true};
}

Outcome Exchange(const LiveTarget& target, Connection& connection, const Request& request,
                 OrlSimCall& call) {
  // Clears any leftover socket error first, so the error read after a failed request belongs to
  // this request.
  ClearSocketError();
  if (ModbusRequest(connection.link, At(target).unit, target.timeoutMs, request, call)) {
    return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
  }
  return Failed(SocketErrorAsErrno());
}

// Step table the shared stream code calls; the first two entries come from the Modbus link.
const StreamSteps kSteps = {
    ModbusAvailable,   // available
    kNoModbusSupport,  // unavailable
    NewLink,           // newLink
    FreeLink,          // freeLink
    Open,              // open
    Close,             // close
    Exchange,          // exchange
};

int32_t Attach(SimState& state, Target& target, std::string& why) {
  // Attaching belongs wholly to the shared stream code; this kind supplies only its steps and the
  // host name.
  return AttachStream(kSteps, state, target, At(target.live).host, why);
}

uint32_t Transfer(const LiveTarget& target, Connection& connection, const Request& request,
                  OrlSimCall& call) {
  return TransferOnStream(kSteps, target, connection, request, call);
}

void Detach(Target& target) { DetachStream(kSteps, target); }

void ReadUnits(const LiveTarget& target, Connection& connection, const OrlPlace& place,
               uint32_t units, uint8_t* bytes, OrlSimCall& call) {
  // Uses the same error path as Exchange: the socket error is cleared before the read and turned
  // into an Outcome after it.
  call.result = OnStream(kSteps, target, connection, call, [&] {
    ClearSocketError();
    // The flag is true only for the input-register table; any other area goes as false.
    if (ModbusReadUnits(connection.link, At(target).unit, target.timeoutMs,
                        place.area == static_cast<uint32_t>(RegisterTable::kInput), place.start,
                        units, bytes)) {
      return Outcome{ORL_RESULT_DONE, ORL_SIM_FAILURE_NONE, false};
    }
    return Failed(SocketErrorAsErrno());
  });
}

void Describe(const Target& target, OrlSimTargetInfo& info) {
  const Endpoint& at = At(target.live);
  info.kind = ORL_SIM_KIND_MODBUS_TCP;
  info.unit = at.unit;
  info.timeoutMs = target.live.timeoutMs;
  std::snprintf(info.name, sizeof(info.name), "%s", at.host);
  // A colon in the host is taken as an IPv6 literal and bracketed to keep the port apart: fe80::1
  // on port 502 gives [fe80::1]:502, and plc1 gives plc1:502.
  const bool ipv6 = std::strchr(at.host, ':') != nullptr;
  std::snprintf(info.device, sizeof(info.device), "%s%s%s:%u", ipv6 ? "[" : "", at.host,
                ipv6 ? "]" : "", static_cast<unsigned>(at.port));
}

}  // namespace

// Answering, element sizes, request sizes and block lists come from the shared Modbus family; the
// other entries are this file's.
const TargetKind kModbusTcpKind = {
    &kFacts,             // facts
    ReadUrl,             // readUrl
    Attach,              // attach
    AnswerModbus,        // answer
    Transfer,            // transfer
    Detach,              // detach
    Describe,            // describe
    ModbusElementBytes,  // elementBytes
    ModbusRequestUnits,  // requestUnits
    ReadUnits,           // readUnits
    ModbusListBlocks,    // listBlocks
};

}  // namespace orlkit
