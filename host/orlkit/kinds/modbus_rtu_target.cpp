// Modbus RTU units on serial lines, named modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&
// data=7|8&stop=1|2] (unit 1, 19200 baud, 8E1 by default: Modbus's own framing). Targets on one
// device with the same settings share its line, each with its unit, one request at a time. The
// line opens at the first transfer; after a failure other than a Modbus exception it is
// closed, so that the next transfer opens it again (an adapter unplugged and back).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orlkit/grammar/plain_text.h"
#include "orlkit/kinds/modbus_family.h"
#include "orlkit/kinds/url_reading.h"
#include "orlkit/links/modbus_link.h"

namespace orlkit {
namespace {

constexpr char kScheme[] = "modbus-rtu:";

constexpr OrlKindFacts kFacts = ModbusFacts({
    ORL_SIM_KIND_MODBUS_RTU,
    "Modbus RTU",                                                        // name
    kScheme,                                                             // scheme
    "modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&stop=1|2]",  // urlForm
    "modbus-rtu:DEVICE[?SETTINGS]",                                      // urlShort
    "unit 1, 19200 baud, 8E1 by default",                                // urlDefaults
    0,                                                                   // connects
    "is unit %u right, and the line's settings?",                        // silentCheck
});

// What the URL names: a unit on a serial line and the line's settings.
struct Endpoint {
  char device[ORL_SIM_NAME_SIZE];
  uint32_t unit;
  uint32_t baud;
  char parity;
  uint32_t dataBits;
  uint32_t stopBits;
};

const Endpoint& At(const LiveTarget& target) { return EndpointOf<Endpoint>(target.endpoint); }

// The rates that a serial line is set to alike on every system (Linux has no others, and
// would take any other as 9600 without a word).
constexpr uint32_t kBaudRates[] = {300,   600,   1200,   2400,   4800,   9600,  19200,
                                   38400, 57600, 115200, 230400, 460800, 921600};

std::string BaudRates() {
  std::vector<std::string> rates;
  for (const uint32_t rate : kBaudRates) rates.push_back(std::to_string(rate));
  return Listed(rates);
}

bool ReadSetting(const std::string& url, const Setting& setting, Endpoint& endpoint,
                 std::string& why) {
  const std::string& value = setting.value;
  long long number = 0;
  if (setting.key == "unit") {
    if (!ReadWholeNumber(value, 1, 247, number, why)) {
      why = "the unit in " + QuoteText(url) + ": " + why;
      return false;
    }
    endpoint.unit = static_cast<uint32_t>(number);
  } else if (setting.key == "baud") {
    bool known = false;
    for (const uint32_t rate : kBaudRates) known = known || value == std::to_string(rate);
    if (!known) {
      why = "the baud rate in " + QuoteText(url) + " is one of " + BaudRates() + ", not " +
            QuoteText(value);
      return false;
    }
    endpoint.baud = static_cast<uint32_t>(std::stoul(value));
  } else if (setting.key == "parity") {
    if (value != "N" && value != "E" && value != "O") {
      why = "the parity in " + QuoteText(url) + " is N, E or O, not " + QuoteText(value);
      return false;
    }
    endpoint.parity = value[0];
  } else if (setting.key == "data") {
    if (value != "7" && value != "8") {
      why = "the data bits in " + QuoteText(url) + " are 7 or 8, not " + QuoteText(value);
      return false;
    }
    endpoint.dataBits = static_cast<uint32_t>(value[0] - '0');
  } else {  // stop
    if (value != "1" && value != "2") {
      why = "the stop bits in " + QuoteText(url) + " are 1 or 2, not " + QuoteText(value);
      return false;
    }
    endpoint.stopBits = static_cast<uint32_t>(value[0] - '0');
  }
  return true;
}

bool ReadUrl(const std::string& url, EndpointData& endpoint, std::string& why) {
  const std::string rest = url.substr(std::strlen(kScheme));
  const std::size_t query = rest.find('?');
  const std::string device = rest.substr(0, query);
  if (device.empty()) {
    why = QuoteText(url) + " names no serial device (modbus-rtu:/dev/ttyUSB0, modbus-rtu:COM5)";
    return false;
  }
  for (const char c : device) {
    if (static_cast<unsigned char>(c) < 0x20) {
      why = QuoteText(url) + " has a control character in its device name";
      return false;
    }
  }
  if (device.size() >= sizeof(Endpoint::device)) {
    why = QuoteText(url) + " names a device of more than 255 characters";
    return false;
  }
  Endpoint parsed{};
  std::snprintf(parsed.device, sizeof(parsed.device), "%s", device.c_str());
  parsed.unit = 1;
  parsed.baud = 19200;
  parsed.parity = 'E';
  parsed.dataBits = 8;
  parsed.stopBits = 1;
  std::vector<Setting> settings;
  if (!ReadSettings(url, query == std::string::npos ? "" : rest.substr(query + 1),
                    {"unit", "baud", "parity", "data", "stop"}, settings, why)) {
    return false;
  }
  for (const Setting& setting : settings) {
    if (!ReadSetting(url, setting, parsed, why)) return false;
  }
  PlaceEndpoint(endpoint, parsed);
  return true;
}

// "/dev/ttyUSB0 19200 8E1": targets whose lines have the same key share one.
void LineKey(const Endpoint& at, char (&key)[ORL_SIM_DEVICE_SIZE]) {
  std::snprintf(key, sizeof(key), "%s %u %u%c%u", at.device, static_cast<unsigned>(at.baud),
                static_cast<unsigned>(at.dataBits), at.parity, static_cast<unsigned>(at.stopBits));
}

int32_t Attach(SimState& state, Target& target, std::string& why) {
  if (!ModbusAvailable()) {
    why = kNoModbusSupport;
    return -2;
  }
  const Endpoint& at = At(target.live);
  char key[ORL_SIM_DEVICE_SIZE];
  LineKey(at, key);
  for (Connection& line : state.connections) {
    if (line.link != nullptr && std::strcmp(line.key, key) == 0) {
      ++line.users;
      target.connection = &line;
      return 0;
    }
  }
  Connection* free = FreeConnection(state);
  // Windows names ports above COM9 only in the \\.\ form; the lower ones take it too.
  const bool comPort = (at.device[0] == 'C' || at.device[0] == 'c') && std::strlen(at.device) > 3 &&
                       std::strncmp(at.device + 1, "OM", 2) == 0 && at.device[3] >= '0' &&
                       at.device[3] <= '9';
  char device[ORL_SIM_NAME_SIZE + 4];
  std::snprintf(device, sizeof(device), "%s%s", comPort ? "\\\\.\\" : "", at.device);
  void* link = free != nullptr ? NewModbusRtu(device, at.baud, at.parity, at.dataBits, at.stopBits)
                               : nullptr;
  if (link == nullptr) {
    why = "the serial line " + QuoteText(at.device) + " cannot be served (every line slot taken, " +
          "or its settings refused)";
    return -1;
  }
  *free = Connection{link, false, false, 1, ""};
  std::snprintf(free->key, sizeof(free->key), "%s", key);
  target.connection = free;
  return 0;
}

// Opens the line unless it is open; false with the failure in call.
bool OpenedLine(Connection& line, OrlSimCall& call) {
  if (line.open) return true;
  errno = 0;
  if (!OpenLine(line.link)) {
    call.failure = ORL_SIM_FAILURE_LINE;
    return false;
  }
  line.open = true;
  return true;
}

// A request that failed with error: a Modbus exception, or a line closed for the next request.
uint32_t Failed(Connection& line, int error, OrlSimCall& call) {
  if (const uint32_t exception = ExceptionResult(error); exception != 0) return exception;
  call.failure = error == ETIMEDOUT ? ORL_SIM_FAILURE_SILENT : ORL_SIM_FAILURE_LINE;
  CloseLink(line.link);
  line.open = false;
  return ORL_RESULT_COMM_ERROR;
}

void ReadUnits(const LiveTarget& target, Connection& line, const OrlPlace& place, uint32_t units,
               uint8_t* bytes, OrlSimCall& call) {
  if (!OpenedLine(line, call)) {
    call.result = ORL_RESULT_COMM_ERROR;
    return;
  }
  errno = 0;
  call.result = ModbusReadUnits(line.link, At(target).unit, target.timeoutMs,
                                place.area == static_cast<uint32_t>(RegisterTable::kInput),
                                place.start, units, bytes)
                    ? uint32_t{ORL_RESULT_DONE}
                    : Failed(line, errno, call);
}

uint32_t Transfer(const LiveTarget& target, Connection& line, const Request& request,
                  OrlSimCall& call) {
  if (!OpenedLine(line, call)) return ORL_RESULT_COMM_ERROR;
  errno = 0;
  if (ModbusRequest(line.link, At(target).unit, target.timeoutMs, request, call)) {
    return ORL_RESULT_DONE;
  }
  return Failed(line, errno, call);
}

void Detach(Target& target) {
  Connection& line = *target.connection;
  target.connection = nullptr;
  if (--line.users > 0) return;
  if (line.open) CloseLink(line.link);
  FreeLink(line.link);
  line = Connection{};
}

void Describe(const Target& target, OrlSimTargetInfo& info) {
  const Endpoint& at = At(target.live);
  info.kind = ORL_SIM_KIND_MODBUS_RTU;
  info.unit = at.unit;
  info.timeoutMs = target.live.timeoutMs;
  std::snprintf(info.name, sizeof(info.name), "%s", at.device);
  const auto baud = static_cast<unsigned>(at.baud);
  const auto data = static_cast<unsigned>(at.dataBits);
  const auto stop = static_cast<unsigned>(at.stopBits);
  std::snprintf(info.line, sizeof(info.line), "%s (%u baud, %u%c%u)", at.device, baud, data,
                at.parity, stop);
  std::snprintf(info.device, sizeof(info.device), "unit %u on %s (%u baud, %u%c%u)",
                static_cast<unsigned>(at.unit), at.device, baud, data, at.parity, stop);
}

}  // namespace

const TargetKind kModbusRtuKind = {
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
