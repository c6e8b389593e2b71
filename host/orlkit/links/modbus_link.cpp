// Modbus requests on libmodbus.
#include "orlkit/links/modbus_link.h"

#include <modbus/modbus.h>

#include <cerrno>
#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace orlkit {
namespace {

modbus_t* Context(void* link) { return static_cast<modbus_t*>(link); }

}  // namespace

bool ModbusAvailable() { return true; }

void* NewModbusTcp(const char* host, const char* service) {
  return modbus_new_tcp_pi(host, service);
}

void* NewModbusRtu(const char* device, uint32_t baud, char parity, uint32_t dataBits,
                   uint32_t stopBits) {
  return modbus_new_rtu(device, static_cast<int>(baud), parity, static_cast<int>(dataBits),
                        static_cast<int>(stopBits));
}

void UseSocket(void* link, int socket) { modbus_set_socket(Context(link), socket); }

bool OpenLine(void* link) { return modbus_connect(Context(link)) == 0; }

void CloseLink(void* link) { modbus_close(Context(link)); }

void FreeLink(void* link) { modbus_free(Context(link)); }

bool ModbusRequest(void* link, uint32_t unit, uint32_t timeoutMs, const Request& request,
                   OrlSimCall& call) {
  modbus_t* context = Context(link);
  const uint32_t seconds = timeoutMs / 1000;
  const uint32_t micros = timeoutMs % 1000 * 1000;
  modbus_set_response_timeout(context, seconds, micros);
  modbus_set_byte_timeout(context, seconds, micros);
  modbus_set_slave(context, static_cast<int>(unit));
  ModbusAddress where{};
  ReadModbusAddress(request.address, where);
  const uint32_t bytes = BytesFor(where.element, request.count);
  uint8_t block[ORL_SIM_MAX_TRANSFER] = {};
  uint16_t registers[ORL_SIM_MAX_TRANSFER];
  const int first = static_cast<int>(where.first);
  const int number = static_cast<int>(RegistersFor(where.element, request.count));
  if (request.kind == ORL_SIM_WRITE) {
    std::memcpy(block, request.buffer, bytes);
    BytesToRegisters(where.element, block, request.count, registers);
    if (modbus_write_registers(context, first, number, registers) != number) return false;
  } else {
    const int got = where.table == RegisterTable::kInput
                        ? modbus_read_input_registers(context, first, number, registers)
                        : modbus_read_registers(context, first, number, registers);
    if (got != number) return false;
    RegistersToBytes(where.element, registers, request.count, block);
    std::memcpy(request.buffer, block, bytes);
  }
  std::memcpy(call.bytes, block, bytes);
  call.moved = bytes;
  return true;
}

bool ModbusReadUnits(void* link, uint32_t unit, uint32_t timeoutMs, bool input, uint32_t first,
                     uint32_t count, uint8_t* bytes) {
  modbus_t* context = Context(link);
  const uint32_t seconds = timeoutMs / 1000;
  const uint32_t micros = timeoutMs % 1000 * 1000;
  modbus_set_response_timeout(context, seconds, micros);
  modbus_set_byte_timeout(context, seconds, micros);
  modbus_set_slave(context, static_cast<int>(unit));
  uint16_t registers[kModbusReadMost];
  if (count == 0 || count > kModbusReadMost) {
    errno = EINVAL;
    return false;
  }
  const int number = static_cast<int>(count);
  const int got =
      input ? modbus_read_input_registers(context, static_cast<int>(first), number, registers)
            : modbus_read_registers(context, static_cast<int>(first), number, registers);
  if (got != number) return false;
  RegistersToBytes(RegisterElement::kWord, registers, count, bytes);
  return true;
}

uint32_t ExceptionResult(int error) {
  if (error <= MODBUS_ENOBASE || error > EMBXGTAR) return 0;
  const auto exception = static_cast<uint32_t>(error - MODBUS_ENOBASE);
  if (exception == MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS ||
      exception == MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE) {
    return ORL_RESULT_REJECTED;
  }
  return ORL_SIM_RESULT_EXCEPTION_BASE + exception;
}

}  // namespace orlkit
