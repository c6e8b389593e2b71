// zelhost's live targets: the URL of a Modbus TCP device and the options that attach one.
#include "zelhost/live_targets.h"

#include "orlkit/orlkit_sim.h"

namespace zelhost {

namespace {

constexpr char kScheme[] = "modbus-tcp://";

// What each attached target is, for the explanation of its failures.
struct Attached {
  // live becomes true only when an attach succeeded, so FailureExplained falls back to "the
  // device" otherwise.
  bool live = false;
  ModbusEndpoint endpoint;
  uint32_t timeoutMs = 0;
};

// Keeps one slot per target number for the program's lifetime. A number at or above
// ORL_SIM_TARGETS maps to slot 0.
Attached& AttachedTarget(uint32_t target) {
  static Attached targets[ORL_SIM_TARGETS];
  return targets[target < ORL_SIM_TARGETS ? target : 0];
}

}  // namespace

const char kModbusUrlForms[] =
    "modbus-tcp://HOST[:PORT][/UNIT] or "
    "modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&stop=1|2]";

namespace {

constexpr char kSerialScheme[] = "modbus-rtu:";

// modbus-rtu:DEVICE[?KEY=VALUE&...]
bool ReadSerialUrl(const std::string& text, ModbusEndpoint& endpoint, std::string& why) {
  // The caller has already matched the scheme, so everything after it is device plus query.
  std::string rest = text.substr(std::string(kSerialScheme).size());
  ModbusEndpoint parsed;
  parsed.serial = true;
  // Without '?', substr(0, npos) takes the whole rest as the device.
  const std::size_t query = rest.find('?');
  parsed.device = rest.substr(0, query);
  if (parsed.device.empty()) {
    why = Quote(text) + " names no serial device (modbus-rtu:/dev/ttyUSB0, modbus-rtu:COM5)";
    return false;
  }
  for (const char c : parsed.device) {
    // Bytes below 0x20 are ASCII control characters, so a device name cannot carry line breaks or
    // tabs.
    if (static_cast<unsigned char>(c) < 0x20) {
      why = Quote(text) + " has a control character in its device name";
      return false;
    }
  }
  std::string settings = query == std::string::npos ? "" : rest.substr(query + 1);
  // Pairs are split at '&'. A trailing '&' ends the loop harmlessly, but "&&" yields an empty key,
  // which is refused as unknown.
  while (!settings.empty()) {
    const std::size_t amp = settings.find('&');
    const std::string pair = settings.substr(0, amp);
    settings = amp == std::string::npos ? "" : settings.substr(amp + 1);
    const std::size_t equals = pair.find('=');
    const std::string key = pair.substr(0, equals);
    // A pair without '=' gets an empty value, which every key's check below refuses.
    const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    long long number = 0;
    std::string numberWhy;
    if (key == "unit") {
      // The RTU unit range is 1 to 247, while the TCP form below accepts 0 to 255.
      if (!ReadWholeNumber(value, 1, 247, number, numberWhy)) {
        why = "the unit in " + Quote(text) + ": " + numberWhy;
        return false;
      }
      parsed.unit = static_cast<uint32_t>(number);
    } else if (key == "baud") {
      if (!ReadWholeNumber(value, 50, 4000000, number, numberWhy)) {
        why = "the baud rate in " + Quote(text) + ": " + numberWhy;
        return false;
      }
      parsed.baud = static_cast<uint32_t>(number);
    } else if (key == "parity") {
      if (value != "N" && value != "E" && value != "O") {
        why = "the parity in " + Quote(text) + " is N, E or O, not " + Quote(value);
        return false;
      }
      parsed.parity = value[0];
    } else if (key == "data") {
      if (value != "7" && value != "8") {
        why = "the data bits in " + Quote(text) + " are 7 or 8, not " + Quote(value);
        return false;
      }
      // '7' - '0' gives 7; stop bits below are read the same way.
      parsed.dataBits = static_cast<uint32_t>(value[0] - '0');
    } else if (key == "stop") {
      if (value != "1" && value != "2") {
        why = "the stop bits in " + Quote(text) + " are 1 or 2, not " + Quote(value);
        return false;
      }
      parsed.stopBits = static_cast<uint32_t>(value[0] - '0');
    } else {
      why = Quote(text) + ": unknown setting " + Quote(key) +
            " (unit, baud, parity, data and stop are known)";
      return false;
    }
  }
  // endpoint is written only on success, so a refused URL leaves the caller's value untouched.
  endpoint = parsed;
  return true;
}

}  // namespace

bool ReadModbusUrl(const std::string& text, ModbusEndpoint& endpoint, std::string& why) {
  // The RTU prefix is tested first; anything else must carry the TCP scheme.
  if (text.compare(0, std::string(kSerialScheme).size(), kSerialScheme) == 0) {
    return ReadSerialUrl(text, endpoint, why);
  }
  const std::string scheme = kScheme;
  if (text.compare(0, scheme.size(), scheme) != 0) {
    why = Quote(text) + " is not a Modbus URL: " + kModbusUrlForms;
    return false;
  }
  std::string rest = text.substr(scheme.size());
  ModbusEndpoint parsed;
  const std::size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    long long unit = 0;
    if (!ReadWholeNumber(rest.substr(slash + 1), 0, 255, unit, why)) {
      why = "the unit in " + Quote(text) + ": " + why;
      return false;
    }
    parsed.unit = static_cast<uint32_t>(unit);
    rest.resize(slash);
  }
  std::string port;
  // For a bracketed IPv6 address, "[::1]:1502" gives host "::1" and port "1502". Only a colon may
  // follow the closing bracket.
  if (!rest.empty() && rest[0] == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos || (close + 1 < rest.size() && rest[close + 1] != ':')) {
      why = "an IPv6 address in " + Quote(text) + " is written [ADDRESS] or [ADDRESS]:PORT";
      return false;
    }
    parsed.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) port = rest.substr(close + 2);
    // A colon with nothing after it sets the port to ":". That way an empty port goes to
    // ReadWholeNumber instead of silently keeping port 502.
    if (close + 1 < rest.size() && port.empty()) port = ":";
  } else {
    // Without brackets the host ends at the first colon. So "fe80::1" gives host "fe80" and port
    // ":1", which the number check refuses.
    const std::size_t colon = rest.find(':');
    parsed.host = rest.substr(0, colon);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
    if (colon != std::string::npos && port.empty()) port = ":";
  }
  if (parsed.host.empty()) {
    why = Quote(text) + " names no host";
    return false;
  }
  for (const char c : parsed.host) {
    // Refuses control characters, space, '@', '?' and '#', so user info, a query or a fragment
    // cannot pass as part of a host.
    if (static_cast<unsigned char>(c) <= 0x20 || c == '@' || c == '?' || c == '#') {
      why = Quote(text) + " has a character a host name cannot hold";
      return false;
    }
  }
  // With no port given, the default port in ModbusEndpoint stays.
  if (!port.empty()) {
    long long number = 0;
    if (!ReadWholeNumber(port, 1, 65535, number, why)) {
      why = "the port in " + Quote(text) + ": " + why;
      return false;
    }
    parsed.port = static_cast<uint32_t>(number);
  }
  endpoint = parsed;
  return true;
}

int TakeLiveOption(const Given& given, LiveOptions& options, std::string& why) {
  // Returns 0 for any other option, so the caller can offer it to its other readers.
  if (!IsOption(given, kTargetOption) && !IsOption(given, kTimeoutOption)) return 0;
  const std::string& value = given.value;
  long long number = 0;
  if (IsOption(given, kTimeoutOption)) {
    // Accepts 1 ms to 600000 ms, that is up to ten minutes.
    if (!ReadWholeNumber(value, 1, 600000, number, why)) {
      why = "--timeout takes milliseconds: " + why;
      return -1;
    }
    options.timeoutMs = static_cast<uint32_t>(number);
    return 1;
  }
  // The split is at the first '=', so the URL may hold its own: "3=modbus-rtu:COM5?unit=2" gives
  // target 3 and "modbus-rtu:COM5?unit=2".
  const std::size_t equals = value.find('=');
  if (equals == std::string::npos) {
    why = "--target takes N=URL (" + std::string(kModbusUrlForms) + "), not " + Quote(value);
    return -1;
  }
  if (!ReadWholeNumber(value.substr(0, equals), 0, ZEL_MAX_TARGET_NUMBER, number, why)) {
    why = "--target takes a target number: " + why;
    return -1;
  }
  LiveTarget live{static_cast<uint32_t>(number), {}};
  if (!ReadModbusUrl(value.substr(equals + 1), live.endpoint, why)) {
    why = "--target: " + why;
    return -1;
  }
  // Targets are kept in the order given, and AttachLiveTargets attaches them in that order.
  options.targets.push_back(live);
  return 1;
}

bool AttachLiveTarget(uint32_t target, const ModbusEndpoint& endpoint, uint32_t timeoutMs,
                      std::string& why) {
  // A serial endpoint passes its device and framing; a TCP one passes host and port. Both pass
  // unit and timeout.
  const int32_t attached =
      endpoint.serial
          ? OrlSimAttachModbusRtu(target, endpoint.device.c_str(), endpoint.baud, endpoint.parity,
                                  endpoint.dataBits, endpoint.stopBits, endpoint.unit, timeoutMs)
          : OrlSimAttachModbusTcp(target, endpoint.host.c_str(), endpoint.port, endpoint.unit,
                                  timeoutMs);
  if (attached == 0) {
    // Only a successful attach with an in-range number is recorded, so failure texts describe what
    // was really attached.
    if (target < ORL_SIM_TARGETS) AttachedTarget(target) = {true, endpoint, timeoutMs};
    return true;
  }
  // -2 is reported as a build without Modbus support; any other nonzero result as the target not
  // being served.
  if (attached == -2) {
    why = "this zelhost has no Modbus TCP support (it was built without libmodbus)";
  } else {
    why = "cannot serve target " + std::to_string(target) + " by " +
          Quote(endpoint.serial ? endpoint.device : endpoint.host) +
          (endpoint.serial ? " (every serial line slot taken, or settings refused)" : "");
  }
  return false;
}

bool AttachLiveTargets(const LiveOptions& options, std::string& why) {
  for (const LiveTarget& live : options.targets) {
    // Stops at the first failure; targets attached before it stay attached.
    if (!AttachLiveTarget(live.target, live.endpoint, options.timeoutMs, why)) return false;
  }
  return true;
}

std::string FailureExplained(uint32_t target, uint32_t failure) {
  const Attached& attached = AttachedTarget(target);
  const ModbusEndpoint& at = attached.endpoint;
  // Serial settings are written in the usual short form: "/dev/ttyUSB0 (19200 baud, 8E1)".
  const std::string line = at.device + " (" + std::to_string(at.baud) + " baud, " +
                           std::to_string(at.dataBits) + at.parity + std::to_string(at.stopBits) +
                           ")";
  std::string device = "the device";
  if (attached.live && at.serial) {
    device = "unit " + std::to_string(at.unit) + " on " + line;
  } else if (attached.live) {
    // An IPv6 host gets its brackets back: host "::1" on port 502 gives "[::1]:502".
    device = (at.host.find(':') != std::string::npos ? "[" + at.host + "]" : at.host) + ":" +
             std::to_string(at.port);
  }
  const std::string within = std::to_string(attached.timeoutMs) + " ms";
  switch (failure) {
    case ORL_SIM_FAILURE_NAME:
      // Names the host even for a serial endpoint, since name resolution only arises for TCP.
      return "the name " + Quote(attached.endpoint.host) + " could not be resolved";
    case ORL_SIM_FAILURE_REFUSED:
      return device + " refused the connection (no Modbus server listening on that port?)";
    case ORL_SIM_FAILURE_CONNECT:
      return "no answer from " + device + " within " + within + " while connecting";
    case ORL_SIM_FAILURE_SILENT:
      if (at.serial) {
        return "no answer from " + device + " within " + within + ": is unit " +
               std::to_string(at.unit) + " right, and the line's settings?";
      }
      return "connected to " + device + ", but no answer within " + within + ": is unit " +
             std::to_string(at.unit) + " right?";
    case ORL_SIM_FAILURE_LINE:
      return "the serial line " + line +
             " could not be opened or failed (no such device, in use, or unplugged?)";
    case ORL_SIM_FAILURE_RESET:
      return "the connection to " + device + " was reset or closed by the other end";
    case ORL_SIM_FAILURE_OTHER:
      return "the exchange with " + device + " failed (a garbled answer, or a system error)";
    // An unknown failure code yields "", the same as no failure.
    default:
      return "";
  }
}

std::string FailureKind(uint32_t failure) {
  switch (failure) {
    case ORL_SIM_FAILURE_NAME:
      return "nameNotResolved";
    case ORL_SIM_FAILURE_REFUSED:
      return "refused";
    case ORL_SIM_FAILURE_CONNECT:
      return "connectTimedOut";
    case ORL_SIM_FAILURE_SILENT:
      return "noAnswer";
    case ORL_SIM_FAILURE_RESET:
      return "reset";
    case ORL_SIM_FAILURE_OTHER:
      return "other";
    case ORL_SIM_FAILURE_LINE:
      return "serialLine";
    // Codes without a name yield "", as in FailureExplained.
    default:
      return "";
  }
}

}  // namespace zelhost
