// S7 controllers (ISO-on-TCP), named s7://HOST[:PORT][?rack=R&slot=S] (port 102, rack 0, slot 1
// by default). Each target has a connection of its own, a snap7 client. It opens at the first
// transfer: we connect to the controller first, which tells a refusal, a timeout and an
// unknown name apart on every platform, then snap7 connects by the address that answered. It
// stays open; one that broke is opened again at once, and the transfer that it lost is reported
// as a recovery error.
#include <cstdio>
#include <cstring>

#include "orlkit/grammar/modbus_address.h"
#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/target_kind.h"
#include "orlkit/kinds/url_reading.h"
#include "orlkit/links/s7_link.h"
#include "orlkit/links/tcp_connection.h"

namespace orlkit {
namespace {

constexpr char kScheme[] = "s7://";
constexpr uint32_t kDefaultPort = 102;
constexpr uint32_t kDefaultRack = 0;
constexpr uint32_t kDefaultSlot = 1;
// A controller's place as its connection names it: rack 0 to 7, slot 0 to 31.
constexpr uint32_t kLastRack = 7;
constexpr uint32_t kLastSlot = 31;

bool ReadUrl(const std::string& url, Endpoint& endpoint, std::string& why) {
  std::string rest = url.substr(std::strlen(kScheme));
  Endpoint parsed{};
  parsed.port = kDefaultPort;
  parsed.rack = kDefaultRack;
  parsed.slot = kDefaultSlot;
  const std::size_t question = rest.find('?');
  if (question != std::string::npos) {
    std::vector<Setting> settings;
    if (!ReadSettings(url, rest.substr(question + 1), {"rack", "slot"}, settings, why)) {
      return false;
    }
    for (const Setting& setting : settings) {
      const bool rack = setting.key == "rack";
      long long number = 0;
      if (!ReadWholeNumber(setting.value, 0, rack ? kLastRack : kLastSlot, number, why)) {
        why = "the " + setting.key + " in " + QuoteText(url) + ": " + why;
        return false;
      }
      (rack ? parsed.rack : parsed.slot) = static_cast<uint32_t>(number);
    }
    rest.resize(question);
  }
  std::string host;
  if (!ReadHostAndPort(url, rest, host, parsed.port, why)) return false;
  if (rest[0] == '[') {
    why = QuoteText(url) + ": S7 controllers are reached over IPv4 only";
    return false;
  }
  if (host.size() >= sizeof(parsed.name)) {
    why = QuoteText(url) + " names a host of more than 255 characters";
    return false;
  }
  std::snprintf(parsed.name, sizeof(parsed.name), "%s", host.c_str());
  endpoint = parsed;
  return true;
}

int32_t Attach(SimState& state, Target& target, std::string& why) {
  if (!S7Available()) {
    why = kNoS7Support;
    return -2;
  }
  Connection* connection = FreeConnection(state);
  void* link = connection != nullptr ? NewS7Client() : nullptr;
  if (link == nullptr || !StartSockets()) {
    if (link != nullptr) FreeS7Client(link);
    why = "no connection can be made for " + QuoteText(target.live.endpoint.name);
    return -1;
  }
  *connection = Connection{link, false, false, 1, ""};
  target.connection = connection;
  return 0;
}

bool Answer(Target&, const Request& request, OrlSimCall& call) {
  call.result =
      S7AnswerWithoutDevice(request.kind, request.address, request.count, ORL_SIM_MAX_TRANSFER);
  return call.result != kAskTheDevice;
}

// Opens the connection unless it is open; false with why in failure.
bool Connect(const LiveTarget& target, Connection& connection, uint32_t& failure) {
  if (connection.open) return true;
  const Endpoint& at = target.endpoint;
  char service[8];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(at.port));
  char address[16];
  if (!ProbeIpv4(at.name, service, target.timeoutMs, failure, address)) return false;
  if (!S7Connect(connection.link, address, at.port, at.rack, at.slot, target.timeoutMs, failure)) {
    return false;
  }
  connection.open = true;
  return true;
}

void Close(Connection& connection) {
  if (connection.open) S7Disconnect(connection.link);
  connection.open = false;
}

uint32_t Transfer(const LiveTarget& target, Connection& connection, const Request& request,
                  OrlSimCall& call) {
  const bool wasOpen = connection.open;
  if (!Connect(target, connection, call.failure)) return ORL_RESULT_COMM_ERROR;
  S7Address where{};
  ReadS7Address(request.address, where);  // judged by Answer before
  const S7Outcome outcome = S7Request(connection.link, where, request, call);
  call.failure = outcome.failure;
  if (!outcome.broken) return outcome.result;
  // A connection that had served earlier calls and broke is opened again at once, so that the
  // next call works; the transfer it carried is lost all the same.
  Close(connection);
  uint32_t reopened = ORL_SIM_FAILURE_NONE;
  if (wasOpen && outcome.failure == ORL_SIM_FAILURE_RESET &&
      Connect(target, connection, reopened)) {
    return ORL_RESULT_RECOVERY_ERROR;
  }
  return ORL_RESULT_COMM_ERROR;
}

void Detach(Target& target) {
  Connection& connection = *target.connection;
  Close(connection);
  FreeS7Client(connection.link);
  connection = Connection{};
  target.connection = nullptr;
  StopSockets();
}

void Describe(const Target& target, OrlSimTargetInfo& info) {
  const Endpoint& at = target.live.endpoint;
  info.kind = ORL_SIM_KIND_S7;
  info.timeoutMs = target.live.timeoutMs;
  std::snprintf(info.name, sizeof(info.name), "%s", at.name);
  std::snprintf(info.device, sizeof(info.device), "%s:%u (rack %u, slot %u)", at.name,
                static_cast<unsigned>(at.port), static_cast<unsigned>(at.rack),
                static_cast<unsigned>(at.slot));
}

uint32_t ElementBytes(const Target&, const char* address) {
  S7Address where{};
  return ReadS7Address(address, where) ? where.elementBytes : 0;
}

}  // namespace

const TargetKind kS7Kind = {
    ORL_SIM_KIND_S7,
    kScheme,                             // scheme
    "s7://HOST[:PORT][?rack=R&slot=S]",  // urlForm
    ReadUrl,                             // readUrl
    Attach,                              // attach
    Answer,                              // answer
    Transfer,                            // transfer
    Detach,                              // detach
    Describe,                            // describe
    ElementBytes                         // elementBytes
};

}  // namespace orlkit
