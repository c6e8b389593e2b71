// S7 controllers (ISO-on-TCP), named s7://HOST[:PORT][?rack=R&slot=S] (port 102, rack 0, slot 1
// by default). Each target has a connection of its own, a snap7 client (stream.h). It opens at
// the first transfer: we connect to the controller first, which tells a refusal, a timeout and
// an unknown name apart on every platform, then snap7 connects by the address that answered.
#include <cstdio>
#include <cstring>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/stream.h"
#include "orlkit/kinds/url_reading.h"
#include "orlkit/links/s7_link.h"
#include "orlkit/links/tcp_connection.h"

namespace orlkit {
namespace {

// Reads an s7 URL into an Endpoint of host, port, rack and slot, and fits S7-specific steps into
// the shared stream code that attaches targets, opens their connection and runs requests on it.
// Answer settles what it can from the address and count alone, before any connection is needed.
// RequestUnits, ReadUnits and ListBlocks each go through OnStream and set call.result from the
// stream's outcome. The step table kSteps ties NewLink, Open, Close and Exchange to the snap7
// client they share.
constexpr char kScheme[] = "s7://";
constexpr uint32_t kDefaultPort = 102;
constexpr uint32_t kDefaultRack = 0;
constexpr uint32_t kDefaultSlot = 1;
// A controller's place as its connection names it: rack 0 to 7, slot 0 to 31.
constexpr uint32_t kLastRack = 7;
constexpr uint32_t kLastSlot = 31;

// Addresses are read and written by the S7 place functions, one unit is one byte, and block
// listing is offered, which ListBlocks below serves for data blocks only.
constexpr OrlKindFacts kFacts = {
    ORL_SIM_KIND_S7,                                             // kind
    "S7",                                                        // name
    kScheme,                                                     // scheme
    "s7://HOST[:PORT][?rack=R&slot=S]",                          // urlForm
    "s7://HOST[:PORT][?SETTINGS]",                               // urlShort
    "port 102, rack 0, slot 1 by default",                       // urlDefaults
    "an S7 controller",                                          // family
    "an S7 controller",                                          // devices
    "the controller",                                            // device
    "docs/s7.md",                                                // doc
    "S7 controller",                                             // listener
    1,                                                           // connects
    "is it an S7 controller, and are its rack and slot right?",  // silentCheck
    "the controller rejects the address (no such block, or not that many bytes in it)",  // rejected
    nullptr,                      // exception
    "an S7 address",              // addressNoun
    kS7AddressSyntax,             // addressSyntax
    "DB<n>.DBB<b> and the like",  // addressHint
    "bytes",                      // unitWords
    "byte 65535",                 // lastUnit
    1,                            // unitBytes
    kS7LastByte + 1,              // units
    kS7Areas,                     // areas
    4,                            // areaCount
    kS7Forms,                     // forms
    3,                            // formCount
    ReadS7Place,                  // readAddress
    WriteS7Place,                 // writeAddress
    "an S7 STRING header",        // stringHeader
    "S7 string header",           // stringHeaderKind
    0,                            // unitsPerRequest
    1,                            // listsBlocks
    0,                            // surveyUnits
    2,                            // textAlignment
};

// What the URL names.
struct Endpoint {
  // Host as given, NUL-terminated; never a bracketed IPv6 literal, which ReadUrl refuses.
  char host[ORL_SIM_NAME_SIZE];
  uint32_t port;
  uint32_t rack;
  uint32_t slot;
};

const Endpoint& At(const LiveTarget& target) { return EndpointOf<Endpoint>(target.endpoint); }

bool ReadUrl(const std::string& url, EndpointData& endpoint, std::string& why) {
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
      // Any key other than rack is stored as slot, so the loop relies on ReadSettings admitting
      // only the two listed names; if settings holds a key twice, the later value stands.
      const bool rack = setting.key == "rack";
      long long number = 0;
      // Bounds depend on the key, so rack=8 or slot=32 fails here, and the reason is prefixed with
      // the key and the URL.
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
  // Checked after ReadHostAndPort, so its errors come first; a bracket marks an IPv6 literal,
  // which the IPv4 probe in Open could not reach.
  if (rest[0] == '[') {
    why = QuoteText(url) + ": S7 controllers are reached over IPv4 only";
    return false;
  }
  if (host.size() >= sizeof(parsed.host)) {
    why = QuoteText(url) + " names a host of more than 255 characters";
    return false;
  }
  std::snprintf(parsed.host, sizeof(parsed.host), "%s", host.c_str());
  PlaceEndpoint(endpoint, parsed);
  return true;
}

// Returns true when the request was settled without the controller and call.result holds the
// answer; false means the result is kAskTheDevice and the controller must be asked.
bool Answer(Target&, const Request& request, OrlSimCall& call) {
  call.result =
      S7AnswerWithoutDevice(request.kind, request.address, request.count, ORL_SIM_MAX_TRANSFER);
  return call.result != kAskTheDevice;
}

// The target is ignored here; the endpoint is only used later by Open.
void* NewLink(const LiveTarget&) { return NewS7Client(); }

bool Open(const LiveTarget& target, Connection& connection, uint32_t& failure) {
  const Endpoint& at = At(target);
  char service[8];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(at.port));
  char address[16];
  // If the probe fails, failure keeps what ProbeIpv4 set and snap7 is never called; otherwise
  // snap7 connects to the address text the probe wrote, not to the host name.
  if (!ProbeIpv4(at.host, service, target.timeoutMs, failure, address)) return false;
  return S7Connect(connection.link, address, at.port, at.rack, at.slot, target.timeoutMs, failure);
}

void Close(Connection& connection) { S7Disconnect(connection.link); }

Outcome Exchange(const LiveTarget&, Connection& connection, const Request& request,
                 OrlSimCall& call) {
  S7Address where{};
  ReadS7Address(request.address, where);  // judged by Answer before
  return S7Request(connection.link, where, request, call);
}

const StreamSteps kSteps = {
    S7Available,   // available
    kNoS7Support,  // unavailable
    NewLink,       // newLink
    FreeS7Client,  // freeLink
    Open,          // open
    Close,         // close
    Exchange,      // exchange
};

int32_t Attach(SimState& state, Target& target, std::string& why) {
  return AttachStream(kSteps, state, target, At(target.live).host, why);
}

uint32_t Transfer(const LiveTarget& target, Connection& connection, const Request& request,
                  OrlSimCall& call) {
  return TransferOnStream(kSteps, target, connection, request, call);
}

void Detach(Target& target) { DetachStream(kSteps, target); }

uint32_t RequestUnits(const LiveTarget& target, Connection& connection, OrlSimCall& call) {
  // bytes is reported only when the stream call ended DONE; any other result reports 0.
  uint32_t bytes = 0;
  call.result = OnStream(kSteps, target, connection, call,
                         [&] { return S7ReadMost(connection.link, bytes); });
  return call.result == ORL_RESULT_DONE ? bytes : 0;
}

void ReadUnits(const LiveTarget& target, Connection& connection, const OrlPlace& place,
               uint32_t units, uint8_t* bytes, OrlSimCall& call) {
  // place.area is cast straight to an S7Area, with place.block and place.start naming the block
  // and first byte.
  call.result = OnStream(kSteps, target, connection, call, [&] {
    return S7ReadBytes(connection.link, static_cast<S7Area>(place.area), place.block, place.start,
                       units, bytes);
  });
}

void ListBlocks(const LiveTarget& target, Connection& connection, uint32_t area, OrlBlock* blocks,
                uint32_t max, uint32_t& count, OrlSimCall& call) {
  // count is reset first, so every return, the rejection included, leaves a defined count.
  count = 0;
  // Only the data-block area can be listed; any other area is rejected without touching the
  // connection.
  if (area != static_cast<uint32_t>(S7Area::kDataBlock)) {
    call.result = ORL_RESULT_REJECTED;
    return;
  }
  call.result = OnStream(kSteps, target, connection, call,
                         [&] { return S7ListDataBlocks(connection.link, blocks, max, count); });
}

void Describe(const Target& target, OrlSimTargetInfo& info) {
  const Endpoint& at = At(target.live);
  info.kind = ORL_SIM_KIND_S7;
  info.timeoutMs = target.live.timeoutMs;
  std::snprintf(info.name, sizeof(info.name), "%s", at.host);
  std::snprintf(info.device, sizeof(info.device), "%s:%u (rack %u, slot %u)", at.host,
                static_cast<unsigned>(at.port), static_cast<unsigned>(at.rack),
                static_cast<unsigned>(at.slot));
}

uint32_t ElementBytes(const Target&, const char* address) {
  S7Address where{};
  // An address ReadS7Address cannot read gives 0 bytes per element.
  return ReadS7Address(address, where) ? where.elementBytes : 0;
}

}  // namespace

// S7 supplies its own Answer, ElementBytes, RequestUnits and ListBlocks, built on the S7 address
// reader and client.
const TargetKind kS7Kind = {
    &kFacts,       // facts
    ReadUrl,       // readUrl
    Attach,        // attach
    Answer,        // answer
    Transfer,      // transfer
    Detach,        // detach
    Describe,      // describe
    ElementBytes,  // elementBytes
    RequestUnits,  // requestUnits
    ReadUnits,     // readUnits
    ListBlocks,    // listBlocks
};

}  // namespace orlkit
