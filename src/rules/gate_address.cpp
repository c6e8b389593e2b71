// The grammar of a gate address string: its length at the width, its three number fields as
// formatted input reads them, and its address part, within fixed 256-character buffers.
#include <cstring>

#include "zelstr_rules.h"

namespace zelstr {
namespace {

constexpr std::size_t kMaxCopy = kAddressBufferSize - 1;
constexpr int kTwoDigits = 2;
constexpr int kOneDigit = 1;

// Reads a field of digits columns with "%02u" or "%1u" starting at column; the number may run
// on into the columns after it, as formatted input does.
AddressField ReadField(const char* text, int32_t column, int digits) {
  AddressField field{false, 0, column, digits, column, column};
  const char* cursor = text + column;
  SkipSpace(cursor);
  field.from = static_cast<int32_t>(cursor - text);
  field.read = ReadUnsigned(cursor, digits, field.value);
  field.end = field.read ? static_cast<int32_t>(cursor - text) : field.from;
  return field;
}

}  // namespace

GateAddress DecodeGateAddress(const char* text, std::size_t length, int32_t width) {
  GateAddress address{};
  address.length = length;
  address.width = width;
  // A width outside 0 to 31 only comes from a record that no cold start prepared; no string
  // has a length to match it, so the column reads below stay inside the string.
  if (width < 0 || width > ZEL_GAS_LENGTH_MAX ||
      length != static_cast<std::size_t>(width + kTrailerColumns)) {
    address.fault = AddressFault::kLength;
    return address;
  }
  address.target = ReadField(text, width, kTwoDigits);
  if (!address.target.read || address.target.value > ZEL_MAX_TARGET_NUMBER) {
    address.fault = AddressFault::kTarget;
    return address;
  }
  address.stringLength = ReadField(text, width + 2, kTwoDigits);
  if (!address.stringLength.read || address.stringLength.value > ZEL_MAX_STRING_LENGTH) {
    address.fault = AddressFault::kStringLength;
    return address;
  }
  address.elementSize = ReadField(text, width + 4, kOneDigit);
  if (!address.elementSize.read || !ZelIsElementSize(address.elementSize.value)) {
    address.fault = AddressFault::kElementSize;
    return address;
  }
  if (address.stringLength.value % address.elementSize.value != 0) {
    address.fault = AddressFault::kMultiple;
    return address;
  }
  address.fault = AddressFault::kNone;
  address.partEnd = AddressPartEnd(text, static_cast<std::size_t>(width));
  return address;
}

std::size_t CopyAddressString(const char* source, char (&destination)[kAddressBufferSize]) {
  const std::size_t length = std::strlen(source);
  const std::size_t taken = length < kMaxCopy ? length : kMaxCopy;
  std::memcpy(destination, source, taken);
  destination[taken] = '\0';
  return length;
}

void CutAddressPart(const char* source, std::size_t length, char (&destination)[kAddressBufferSize],
                    int32_t width) {
  const std::size_t taken = length < kMaxCopy ? length : kMaxCopy;
  const std::size_t cut = width < 0 ? 0 : static_cast<std::size_t>(width);
  if (taken < cut) {  // shorter than the width: unchanged, blanks at its end included
    std::memcpy(destination, source, taken);
    destination[taken] = '\0';
    return;
  }
  const std::size_t end = AddressPartEnd(source, cut);
  std::memcpy(destination, source, end);
  destination[end] = '\0';
}

}  // namespace zelstr
