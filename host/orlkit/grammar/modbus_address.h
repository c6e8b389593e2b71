// What a gate's address part names on a Modbus target: a register table, a first register and
// how many bytes of the block one element is. Pure text work, so that it is the same with or
// without a Modbus library in the build.
#ifndef ORLKIT_MODBUS_ADDRESS_H
#define ORLKIT_MODBUS_ADDRESS_H

#include <cstdint>

#include "orlkit/grammar/device_answer.h"
#include "orlkit/orlkit_kinds.h"

namespace orlkit {

enum class RegisterTable { kHolding, kInput };

// One element of the block: a whole register, two registers, or one byte of a register.
enum class RegisterElement { kWord, kDoubleWord, kHighByte, kLowByte };

struct ModbusAddress {
  RegisterTable table;
  uint32_t first;  // protocol address of the first register, 0 to 65535
  RegisterElement element;
};

constexpr uint32_t kModbusLastRegister = 65535;

// The syntax, for messages.
constexpr char kModbusAddressSyntax[] =
    "HR<n> or IR<n>, n 0 to 65535, upper case, with an optional .D (two registers per element), "
    ".H or .L (one character per register)";

// Reads "HR<n>" or "IR<n>" with an optional ".D", ".H" or ".L": n decimal, 0 to 65535,
// upper-case letters only, nothing before or after. False for anything else.
bool ReadModbusAddress(const char* text, ModbusAddress& address);

// Registers that count elements occupy, and the bytes they bring into the host's buffer.
uint32_t RegistersFor(RegisterElement element, uint32_t count);
uint32_t BytesFor(RegisterElement element, uint32_t count);

// True when count elements from address fit: the block ends at register 65535 at the
// latest and brings at most maxBytes bytes.
bool BlockFits(const ModbusAddress& address, uint32_t count, uint32_t maxBytes);

// What a Modbus target answers a block call of callKind (ORL_SIM_PARSE, ORL_SIM_READ or
// ORL_SIM_WRITE) for count elements at address without asking the device: ORL_RESULT_DONE for a
// parse of a block that fits or a transfer of nothing, ORL_RESULT_REJECTED for an address that
// cannot be, a block that does not fit (maxBytes) or a write to input registers; kAskTheDevice
// when only the device can answer.
uint32_t AnswerWithoutDevice(uint32_t callKind, const char* address, uint32_t count,
                             uint32_t maxBytes);

// Register values to the buffer's bytes (high byte first; .H and .L keep one byte each) and
// back (.H and .L put 0 in the other byte).
void RegistersToBytes(RegisterElement element, const uint16_t* registers, uint32_t count,
                      uint8_t* bytes);
void BytesToRegisters(RegisterElement element, const uint8_t* bytes, uint32_t count,
                      uint16_t* registers);

// The register tables and element forms as a tool sees them (orlkit_kinds.h), in the order of
// RegisterTable and RegisterElement, and addresses read into and written from places.
extern const OrlArea kModbusAreas[2];
extern const OrlForm kModbusForms[4];
int32_t ReadModbusPlace(const char* text, OrlPlace* place);
uint32_t WriteModbusPlace(const OrlPlace* place, char* text, uint32_t size);

}  // namespace orlkit

#endif
