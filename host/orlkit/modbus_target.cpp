// Live targets over Modbus TCP or Modbus RTU, on libmodbus. A gate's address part names holding
// or input registers (HR<n>, IR<n>, with .D, .H or .L for what one element is); a parse checks
// the syntax and the block's bounds without asking the device; a read or write is one Modbus
// request.
// - TCP: each target has its connection. It opens at the first transfer and stays open; one
//   that broke is opened again at once, and the transfer that it lost is reported as a
//   recovery error. We open the TCP connection ourselves and hand it to libmodbus.
// - RTU: targets on one serial line (its device and settings) share it, each with its unit;
//   the line's lock keeps their requests from overlapping. The line opens at the first
//   transfer; after a failure it is closed, so that the next transfer opens it again (an
//   adapter unplugged and back).
#include <modbus/modbus.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "orlkit/live_target.h"
#include "orlkit/modbus_address.h"
#include "orlkit/tcp_connection.h"

namespace orlkit {
namespace {

// One serial line, shared by the targets attached to the same device with the same settings.
struct SerialLine {
  std::mutex mutex;
  modbus_t* context = nullptr;  // null: slot free
  bool connected = false;
  uint32_t users = 0;
  char device[256] = {};
  char settings[32] = {};  // "19200 8E1", to tell lines of one device apart
};

constexpr int kSerialLines = 16;

SerialLine& SerialLineAt(int index) {
  static SerialLine lines[kSerialLines];
  return lines[index];
}

// Guards the table of serial lines while a line is taken or given back.
std::mutex& SerialTableMutex() {
  static std::mutex mutex;
  return mutex;
}

struct Link {
  std::mutex mutex;
  modbus_t* context = nullptr;  // null: not a live target; for RTU the line's
  bool connected = false;       // TCP only
  SerialLine* line = nullptr;   // RTU: the line it shares
  uint32_t unit = 0;            // RTU: set before each request
  char host[256] = {};
  char service[8] = {};
  uint32_t timeoutMs = 0;
};

Link& LinkOf(uint32_t target) {
  static Link links[ORL_SIM_TARGETS];
  return links[target];
}

// The result that the driver tells apart for any other Modbus exception e is 100 + e.
constexpr uint32_t kExceptionBase = 100;

// Modbus exceptions as the driver tells them apart; 0 for any other failure.
uint32_t ExceptionResult(int error) {
  if (error <= MODBUS_ENOBASE || error > EMBXGTAR) return 0;
  const uint32_t exception = static_cast<uint32_t>(error - MODBUS_ENOBASE);
  if (exception == MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS ||
      exception == MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE) {
    return ORL_RESULT_REJECTED;
  }
  return kExceptionBase + exception;
}

void SetTimeout(modbus_t* context, uint32_t timeoutMs) {
  const uint32_t seconds = timeoutMs / 1000;
  const uint32_t micros = timeoutMs % 1000 * 1000;
  modbus_set_response_timeout(context, seconds, micros);
  modbus_set_byte_timeout(context, seconds, micros);
}

void Close(Link& link) {
  if (link.connected) modbus_close(link.context);
  link.connected = false;
}

uint32_t FailureOf(ConnectFailure failure) {
  switch (failure) {
    case ConnectFailure::kNameNotResolved:
      return ORL_SIM_FAILURE_NAME;
    case ConnectFailure::kRefused:
      return ORL_SIM_FAILURE_REFUSED;
    case ConnectFailure::kTimedOut:
      return ORL_SIM_FAILURE_CONNECT;
    default:
      return ORL_SIM_FAILURE_OTHER;
  }
}

// Opens the connection unless it is open; false with why in *why.
bool Connect(Link& link, uint32_t* why = nullptr) {
  if (link.connected) return true;
  ConnectFailure failure = ConnectFailure::kNone;
  const int s = OpenTcpConnection(link.host, link.service, link.timeoutMs, failure);
  if (s < 0) {
    if (why != nullptr) *why = FailureOf(failure);
    return false;
  }
  modbus_set_socket(link.context, s);
  link.connected = true;
  return true;
}

// A failure that says the connection itself is gone, rather than slow or garbled.
bool ConnectionBroke(int error) {
  return error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == EBADF ||
         error == ECONNABORTED;
}

// One Modbus request for count elements; on failure SocketErrorAsErrno tells why.
bool Transfer(Link& link, uint32_t kind, const ModbusAddress& address, uint32_t count,
              uint8_t* bytes) {
  uint16_t registers[ORL_SIM_MAX_TRANSFER];
  const int first = static_cast<int>(address.first);
  const int number = static_cast<int>(RegistersFor(address.element, count));
  if (kind == ORL_SIM_WRITE) {
    BytesToRegisters(address.element, bytes, count, registers);
    return modbus_write_registers(link.context, first, number, registers) == number;
  }
  const int got = address.table == RegisterTable::kInput
                      ? modbus_read_input_registers(link.context, first, number, registers)
                      : modbus_read_registers(link.context, first, number, registers);
  if (got != number) return false;
  RegistersToBytes(address.element, registers, count, bytes);
  return true;
}

uint32_t FailureOfTransfer(int error) {
  if (error == ETIMEDOUT) return ORL_SIM_FAILURE_SILENT;
  if (ConnectionBroke(error)) return ORL_SIM_FAILURE_RESET;
  return ORL_SIM_FAILURE_OTHER;
}

uint32_t ResultOfFailure(Link& link, int error, bool wasOpen, uint32_t& failure) {
  if (const uint32_t exception = ExceptionResult(error); exception != 0) return exception;
  // Anything else (refused, timed out, reset, a garbled or unknown answer): the stream can no
  // longer be trusted. A connection that had served earlier calls and broke is opened again at
  // once, so that the next call works; the transfer it carried is lost all the same.
  failure = FailureOfTransfer(error);
  Close(link);
  if (wasOpen && ConnectionBroke(error) && Connect(link)) return ORL_RESULT_RECOVERY_ERROR;
  return ORL_RESULT_COMM_ERROR;
}

// One request on a serial line, under the line's lock: its unit set, the line opened if it is
// not. A failure other than a Modbus exception closes the line, so that the next request opens
// it again; it is a communication error (7), with why in failure.
uint32_t ServeSerial(Link& link, uint32_t kind, const ModbusAddress& where, uint32_t count,
                     uint8_t* block, uint32_t& failure) {
  SerialLine& line = *link.line;
  std::lock_guard<std::mutex> lock(line.mutex);
  modbus_set_slave(line.context, static_cast<int>(link.unit));
  SetTimeout(line.context, link.timeoutMs);
  if (!line.connected) {
    errno = 0;
    if (modbus_connect(line.context) != 0) {
      failure = ORL_SIM_FAILURE_LINE;
      return ORL_RESULT_COMM_ERROR;
    }
    line.connected = true;
  }
  errno = 0;
  if (Transfer(link, kind, where, count, block)) return ORL_RESULT_DONE;
  const int error = errno;
  if (const uint32_t exception = ExceptionResult(error); exception != 0) return exception;
  failure = error == ETIMEDOUT ? ORL_SIM_FAILURE_SILENT : ORL_SIM_FAILURE_LINE;
  modbus_close(line.context);
  line.connected = false;
  return ORL_RESULT_COMM_ERROR;
}

// Takes the line for device with these settings, opening a slot for it; null when every slot
// is taken or libmodbus refuses the settings.
SerialLine* TakeSerialLine(const char* device, uint32_t baud, char parity, uint32_t dataBits,
                           uint32_t stopBits) {
  char settings[sizeof(SerialLine::settings)];
  std::snprintf(settings, sizeof(settings), "%u %u%c%u", static_cast<unsigned>(baud),
                static_cast<unsigned>(dataBits), parity, static_cast<unsigned>(stopBits));
  std::lock_guard<std::mutex> lock(SerialTableMutex());
  SerialLine* free = nullptr;
  for (int i = 0; i < kSerialLines; ++i) {
    SerialLine& line = SerialLineAt(i);
    if (line.context == nullptr) {
      if (free == nullptr) free = &line;
      continue;
    }
    if (std::strcmp(line.device, device) == 0 && std::strcmp(line.settings, settings) == 0) {
      ++line.users;
      return &line;
    }
  }
  if (free == nullptr) return nullptr;
  // Windows names ports above COM9 only in the \\.\ form; the lower ones take it too.
  char name[sizeof(SerialLine::device) + 4];
  const bool comPort = (device[0] == 'C' || device[0] == 'c') && std::strlen(device) > 3 &&
                       std::strncmp(device + 1, "OM", 2) == 0 && device[3] >= '0' &&
                       device[3] <= '9';
  std::snprintf(name, sizeof(name), "%s%s", comPort ? "\\\\.\\" : "", device);
  modbus_t* context = modbus_new_rtu(name, static_cast<int>(baud), parity,
                                     static_cast<int>(dataBits), static_cast<int>(stopBits));
  if (context == nullptr) return nullptr;
  free->context = context;
  free->connected = false;
  free->users = 1;
  std::snprintf(free->device, sizeof(free->device), "%s", device);
  std::snprintf(free->settings, sizeof(free->settings), "%s", settings);
  return free;
}

void GiveBackSerialLine(SerialLine* line) {
  std::lock_guard<std::mutex> table(SerialTableMutex());
  std::lock_guard<std::mutex> lock(line->mutex);
  if (--line->users > 0) return;
  if (line->connected) modbus_close(line->context);
  modbus_free(line->context);
  line->context = nullptr;
  line->connected = false;
}

}  // namespace

int32_t AttachModbusRtu(uint32_t target, const char* device, uint32_t baud, char parity,
                        uint32_t dataBits, uint32_t stopBits, uint32_t unit, uint32_t timeoutMs) {
  if (target >= ORL_SIM_TARGETS || device == nullptr || device[0] == '\0' ||
      std::strlen(device) >= sizeof(SerialLine::device) || baud == 0 ||
      (parity != 'N' && parity != 'E' && parity != 'O') || (dataBits != 7 && dataBits != 8) ||
      (stopBits != 1 && stopBits != 2) || unit > 247 || timeoutMs == 0) {
    return -1;
  }
  DetachLiveTarget(target);
  SerialLine* line = TakeSerialLine(device, baud, parity, dataBits, stopBits);
  if (line == nullptr) return -1;
  Link& link = LinkOf(target);
  std::lock_guard<std::mutex> lock(link.mutex);
  link.context = line->context;
  link.line = line;
  link.connected = false;
  link.unit = unit;
  link.timeoutMs = timeoutMs;
  return 0;
}

int32_t AttachModbusTcp(uint32_t target, const char* host, uint32_t port, uint32_t unit,
                        uint32_t timeoutMs) {
  if (target >= ORL_SIM_TARGETS || host == nullptr || host[0] == '\0' ||
      std::strlen(host) >= sizeof(Link::host) || port == 0 || port > 65535 || unit > 255 ||
      timeoutMs == 0) {
    return -1;
  }
  char service[sizeof(Link::service)];
  std::snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));
  modbus_t* context = modbus_new_tcp_pi(host, service);
  if (context == nullptr) return -1;
  if (modbus_set_slave(context, static_cast<int>(unit)) != 0 || !StartSockets()) {
    modbus_free(context);
    return -1;
  }
  SetTimeout(context, timeoutMs);
  DetachLiveTarget(target);
  Link& link = LinkOf(target);
  std::lock_guard<std::mutex> lock(link.mutex);
  link.context = context;
  link.connected = false;
  std::snprintf(link.host, sizeof(link.host), "%s", host);
  std::snprintf(link.service, sizeof(link.service), "%s", service);
  link.timeoutMs = timeoutMs;
  return 0;
}

bool IsLiveTarget(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return false;
  Link& link = LinkOf(target);
  std::lock_guard<std::mutex> lock(link.mutex);
  return link.context != nullptr;
}

void DetachLiveTarget(uint32_t target) {
  if (target >= ORL_SIM_TARGETS) return;
  Link& link = LinkOf(target);
  std::lock_guard<std::mutex> lock(link.mutex);
  if (link.context == nullptr) return;
  if (link.line != nullptr) {
    GiveBackSerialLine(link.line);
    link.line = nullptr;
    link.context = nullptr;
    return;
  }
  Close(link);
  modbus_free(link.context);
  link.context = nullptr;
  StopSockets();
}

uint32_t ServeLive(uint32_t kind, uint8_t target, const char* address, uint32_t count, char* buffer,
                   OrlSimCall& call) {
  Link& link = LinkOf(target);
  std::lock_guard<std::mutex> lock(link.mutex);
  if (link.context == nullptr) return ORL_RESULT_NOT_INSTALLED;
  ModbusAddress where{};
  if (!ReadModbusAddress(address, where) || !BlockFits(where, count, ORL_SIM_MAX_TRANSFER)) {
    return ORL_RESULT_REJECTED;
  }
  if (kind == ORL_SIM_PARSE) return ORL_RESULT_DONE;
  if (kind == ORL_SIM_WRITE && where.table == RegisterTable::kInput) return ORL_RESULT_REJECTED;
  const uint32_t bytes = BytesFor(where.element, count);
  if (bytes == 0) return ORL_RESULT_DONE;  // nothing to move: no request
  uint8_t block[ORL_SIM_MAX_TRANSFER] = {};
  if (kind == ORL_SIM_WRITE) std::memcpy(block, buffer, bytes);
  if (link.line != nullptr) {
    const uint32_t result = ServeSerial(link, kind, where, count, block, call.failure);
    if (result != ORL_RESULT_DONE) return result;
  } else {
    const bool wasOpen = link.connected;
    if (!Connect(link, &call.failure)) return ORL_RESULT_COMM_ERROR;
    ClearSocketError();
    if (!Transfer(link, kind, where, count, block)) {
      return ResultOfFailure(link, SocketErrorAsErrno(), wasOpen, call.failure);
    }
  }
  if (kind == ORL_SIM_READ) std::memcpy(buffer, block, bytes);
  std::memcpy(call.bytes, block, bytes);
  call.moved = bytes;
  return ORL_RESULT_DONE;
}

}  // namespace orlkit
