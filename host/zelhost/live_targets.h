// Live targets for zelhost: a target number served by a real Modbus device, named as
// modbus-tcp://HOST[:PORT][/UNIT] or modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&
// stop=1|2], given as --target N=URL with --timeout MS on every command, or as 'target N URL'
// in a scenario.
#ifndef ZELHOST_LIVE_TARGETS_H
#define ZELHOST_LIVE_TARGETS_H

#include <cstdint>
#include <string>
#include <vector>

#include "zelhost/commands.h"
#include "zelhost/options.h"

namespace zelhost {

constexpr uint32_t kModbusDefaultPort = 502;
constexpr uint32_t kModbusDefaultUnit = 1;
constexpr uint32_t kDefaultTimeoutMs = 1000;

struct ModbusEndpoint {
  bool serial = false;  // RTU on a serial line, else TCP
  std::string host;     // TCP: a name or an address; an IPv6 address without its brackets
  uint32_t port = kModbusDefaultPort;
  uint32_t unit = kModbusDefaultUnit;
  // RTU: the line and its settings (Modbus's own default framing: 19200 baud, 8E1).
  std::string device;  // /dev/ttyUSB0, COM5
  uint32_t baud = 19200;
  char parity = 'E';
  uint32_t dataBits = 8;
  uint32_t stopBits = 1;
};

// The URL forms, for messages.
extern const char kModbusUrlForms[];

// Reads modbus-tcp://HOST[:PORT][/UNIT] (an IPv6 address in brackets) or
// modbus-rtu:DEVICE[?unit=U&baud=B&parity=N|E|O&data=7|8&stop=1|2]; false with why.
bool ReadModbusUrl(const std::string& text, ModbusEndpoint& endpoint, std::string& why);

struct LiveTarget {
  uint32_t target;
  ModbusEndpoint endpoint;
};

struct LiveOptions {
  std::vector<LiveTarget> targets;
  uint32_t timeoutMs = kDefaultTimeoutMs;
};

// Takes a given --target N=URL or --timeout MS: 1 taken, 0 not one of them, -1 wrong (why
// says what).
int TakeLiveOption(const Given& given, LiveOptions& options, std::string& why);

// Serves target by the device; false with why (among them: this build has no Modbus support).
bool AttachLiveTarget(uint32_t target, const ModbusEndpoint& endpoint, uint32_t timeoutMs,
                      std::string& why);

// Attaches every --target; false with why at the first that fails.
bool AttachLiveTargets(const LiveOptions& options, std::string& why);

// Why a call to the live target failed, as the stand-in tells it (ORL_SIM_FAILURE_*), in words
// that name the device: "127.0.0.1:1502 refused the connection", "connected to ..., but no
// answer within 1000 ms: is unit 7 right?". "" for no failure.
std::string FailureExplained(uint32_t target, uint32_t failure);

// The failure's short name for JSON: "nameNotResolved", "refused", "connectTimedOut",
// "noAnswer", "reset", "other"; "" for none.
std::string FailureKind(uint32_t failure);

}  // namespace zelhost

#endif
