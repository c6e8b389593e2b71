// The address syntax of a Modbus target and the mapping between its registers and the bytes
// of the host's buffer.
#include "orlkit/grammar/modbus_address.h"

#include <cstdio>
#include <cstring>

#include "orlkit/orlkit_sim.h"

namespace orlkit {

// Reads the area letters first and the number next, storing table and first as it goes, so a false
// result can leave address partly written. Leading zeros are taken, so "HR007" reads as register
// 7.
bool ReadModbusAddress(const char* text, ModbusAddress& address) {
  if (text == nullptr) return false;
  if (std::strncmp(text, "HR", 2) == 0) {
    address.table = RegisterTable::kHolding;
  } else if (std::strncmp(text, "IR", 2) == 0) {
    address.table = RegisterTable::kInput;
  } else {
    return false;
  }
  const char* digit = text + 2;
  uint32_t first = 0;
  const char* start = digit;
  while (*digit >= '0' && *digit <= '9') {
    first = first * 10 + static_cast<uint32_t>(*digit - '0');
    // Checked after each digit, so first never passes 65535 before the next multiply and first *
    // 10 + 9 cannot overflow; "HR65536" fails here.
    if (first > kModbusLastRegister) return false;
    ++digit;
  }
  if (digit == start) return false;
  address.first = first;
  address.element = RegisterElement::kWord;
  if (*digit == '\0') return true;
  // A suffix is exactly a dot, one letter and the end: "HR10.D" passes, while "HR10." and
  // "HR10.DX" fail here.
  if (digit[0] != '.' || digit[1] == '\0' || digit[2] != '\0') return false;
  switch (digit[1]) {
    case 'D':
      address.element = RegisterElement::kDoubleWord;
      return true;
    case 'H':
      address.element = RegisterElement::kHighByte;
      return true;
    case 'L':
      address.element = RegisterElement::kLowByte;
      return true;
    default:
      return false;
  }
}

uint32_t RegistersFor(RegisterElement element, uint32_t count) {
  return element == RegisterElement::kDoubleWord ? count * 2 : count;
}

uint32_t BytesFor(RegisterElement element, uint32_t count) {
  switch (element) {
    case RegisterElement::kWord:
      return count * 2;
    case RegisterElement::kDoubleWord:
      return count * 4;
    default:
      return count;
  }
}

// For a doubleword, one element covers two registers: with "HR65534.D", a count of 1 ends at 65535
// and fits, and a count of 2 would end at 65537 and does not.
bool BlockFits(const ModbusAddress& address, uint32_t count, uint32_t maxBytes) {
  // Counts beyond any gate's are refused before they can overflow the sums below.
  if (count > maxBytes) return false;
  if (BytesFor(address.element, count) > maxBytes) return false;
  const uint32_t registers = RegistersFor(address.element, count);
  // The zero test comes first because first + 0 - 1 would wrap when first is 0.
  return registers == 0 || address.first + registers - 1 <= kModbusLastRegister;
}

uint32_t AnswerWithoutDevice(uint32_t callKind, const char* address, uint32_t count,
                             uint32_t maxBytes) {
  ModbusAddress where{};
  if (!ReadModbusAddress(address, where) || !BlockFits(where, count, maxBytes)) {
    return ORL_RESULT_REJECTED;
  }
  if (callKind == ORL_SIM_PARSE) return ORL_RESULT_DONE;
  // Input registers parse and read, but a write to them is refused before any device is asked.
  if (callKind == ORL_SIM_WRITE && where.table == RegisterTable::kInput) return ORL_RESULT_REJECTED;
  if (BytesFor(where.element, count) == 0) return ORL_RESULT_DONE;  // nothing to move: no request
  return kAskTheDevice;
}

// bytes must hold BytesFor(element, count): a doubleword walks 2 * count registers at two bytes
// each, giving 4 * count bytes.
void RegistersToBytes(RegisterElement element, const uint16_t* registers, uint32_t count,
                      uint8_t* bytes) {
  const uint32_t registerCount = RegistersFor(element, count);
  for (uint32_t i = 0; i < registerCount; ++i) {
    const uint8_t high = static_cast<uint8_t>(registers[i] >> 8);
    const uint8_t low = static_cast<uint8_t>(registers[i] & 0xFF);
    if (element == RegisterElement::kHighByte) {
      bytes[i] = high;
    } else if (element == RegisterElement::kLowByte) {
      bytes[i] = low;
    } else {
      bytes[2 * i] = high;
      bytes[2 * i + 1] = low;
    }
  }
}

void BytesToRegisters(RegisterElement element, const uint8_t* bytes, uint32_t count,
                      uint16_t* registers) {
  const uint32_t registerCount = RegistersFor(element, count);
  for (uint32_t i = 0; i < registerCount; ++i) {
    if (element == RegisterElement::kHighByte) {
      // The register's low byte is 0 here, and for .L the high byte is 0.
      registers[i] = static_cast<uint16_t>(bytes[i] << 8);
    } else if (element == RegisterElement::kLowByte) {
      registers[i] = bytes[i];
    } else {
      registers[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
  }
}

const OrlArea kModbusAreas[2] = {
    {"HR", "holding registers", 0, 1, 1},
    {"IR", "input registers", 0, 0, 1},
};

const OrlForm kModbusForms[4] = {
    {"", 2, 1, -1},    // a register, high byte first
    {".D", 4, 2, -1},  // two registers
    {".H", 1, 1, 0},   // a register's high byte
    {".L", 1, 1, 1},   // a register's low byte
};

// The area is the RegisterTable value and the form is the RegisterElement value, so both index
// kModbusAreas and kModbusForms directly; block is always 0.
int32_t ReadModbusPlace(const char* text, OrlPlace* place) {
  ModbusAddress address{};
  if (!ReadModbusAddress(text, address)) return 0;
  *place = OrlPlace{static_cast<uint32_t>(address.table), 0, address.first,
                    static_cast<uint32_t>(address.element)};
  return 1;
}

uint32_t WriteModbusPlace(const OrlPlace* place, char* text, uint32_t size) {
  // The bounds are checked before either table is indexed.
  if (place->area >= 2 || place->form >= 4 || place->start > kModbusLastRegister) return 0;
  const int written =
      std::snprintf(text, size, "%s%u%s", kModbusAreas[place->area].name,
                    static_cast<unsigned>(place->start), kModbusForms[place->form].name);
  // Returns 0 when snprintf truncated, including when size is 0. "HR65535.D" has 9 characters, so
  // it needs a size of at least 10.
  return written > 0 && static_cast<uint32_t>(written) < size ? static_cast<uint32_t>(written) : 0;
}

}  // namespace orlkit
