// Modbus in a build without libmodbus: no context can be made, and the Modbus kinds answer
// that this build has no Modbus support.
#include "orlkit/links/modbus_link.h"

namespace orlkit {

bool ModbusAvailable() { return false; }

void* NewModbusTcp(const char*, const char*) { return nullptr; }

void* NewModbusRtu(const char*, uint32_t, char, uint32_t, uint32_t) { return nullptr; }

void UseSocket(void*, int) {}

bool OpenLine(void*) { return false; }

void CloseLink(void*) {}

void FreeLink(void*) {}

bool ModbusRequest(void*, uint32_t, uint32_t, const Request&, OrlSimCall&) { return false; }

bool ModbusReadUnits(void*, uint32_t, uint32_t, bool, uint32_t, uint32_t, uint8_t*) {
  return false;
}

uint32_t ExceptionResult(int) { return 0; }

}  // namespace orlkit
