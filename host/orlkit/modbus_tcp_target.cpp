// Live targets over Modbus TCP, on libmodbus. A gate's address part names holding or input
// registers (HR<n>, IR<n>, with .D, .H or .L for what one element is); a parse checks the
// syntax and the block's bounds without asking the device; a read or write is one Modbus
// request. The connection opens at the first transfer and stays open; one that broke is opened
// again at once, and the transfer that it lost is reported as a recovery error. We open the
// TCP connection ourselves and hand it to libmodbus, which then speaks Modbus over it.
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

struct Link {
  std::mutex mutex;
  modbus_t* context = nullptr;  // null: not a live target
  bool connected = false;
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
  if (error > MODBUS_ENOBASE && error <= EMBXGTAR) {
    const uint32_t exception = static_cast<uint32_t>(error - MODBUS_ENOBASE);
    if (exception == MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS ||
        exception == MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE) {
      return ORL_RESULT_REJECTED;
    }
    return kExceptionBase + exception;
  }
  // Anything else (refused, timed out, reset, a garbled or unknown answer): the stream can no
  // longer be trusted. A connection that had served earlier calls and broke is opened again at
  // once, so that the next call works; the transfer it carried is lost all the same.
  failure = FailureOfTransfer(error);
  Close(link);
  if (wasOpen && ConnectionBroke(error) && Connect(link)) return ORL_RESULT_RECOVERY_ERROR;
  return ORL_RESULT_COMM_ERROR;
}

}  // namespace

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
  const bool wasOpen = link.connected;
  if (!Connect(link, &call.failure)) return ORL_RESULT_COMM_ERROR;
  ClearSocketError();
  if (!Transfer(link, kind, where, count, block)) {
    return ResultOfFailure(link, SocketErrorAsErrno(), wasOpen, call.failure);
  }
  if (kind == ORL_SIM_READ) std::memcpy(buffer, block, bytes);
  std::memcpy(call.bytes, block, bytes);
  call.moved = bytes;
  return ORL_RESULT_DONE;
}

}  // namespace orlkit
