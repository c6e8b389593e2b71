// Decimal conversions with formatted-input rules, independent of the C library's locale and
// of how its strtoul treats overflow.
#include "zelstr_rules.h"

namespace zelstr {
namespace {

struct Magnitude {
  bool negative;
  bool overflow;
  uint32_t value;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ReadMagnitude(const char*& cursor, int width, Magnitude& out) {
  SkipSpace(cursor);
  int left = width > 0 ? width : -1;  // -1: no limit
  out = Magnitude{false, false, 0};
  if (*cursor == '+' || *cursor == '-') {
    out.negative = *cursor == '-';
    ++cursor;
    if (left > 0) --left;
  }
  bool any = false;
  while (left != 0 && IsDigit(*cursor)) {
    const uint64_t next = uint64_t{out.value} * 10u + static_cast<uint32_t>(*cursor - '0');
    if (next > UINT32_MAX) out.overflow = true;
    out.value = static_cast<uint32_t>(next);
    any = true;
    ++cursor;
    if (left > 0) --left;
  }
  return any;
}

}  // namespace

bool IsFormattedInputSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void SkipSpace(const char*& cursor) {
  while (IsFormattedInputSpace(*cursor)) ++cursor;
}

bool ReadUnsigned(const char*& cursor, int width, uint32_t& value) {
  Magnitude m;
  if (!ReadMagnitude(cursor, width, m)) return false;
  if (m.overflow) {
    value = UINT32_MAX;
  } else {
    value = m.negative ? 0u - m.value : m.value;
  }
  return true;
}

bool ReadSigned(const char*& cursor, int width, int32_t& value) {
  Magnitude m;
  if (!ReadMagnitude(cursor, width, m)) return false;
  constexpr uint32_t kLargest = uint32_t{INT32_MAX};
  if (!m.negative) {
    value = m.overflow || m.value > kLargest ? INT32_MAX : static_cast<int32_t>(m.value);
  } else if (m.overflow || m.value > kLargest + 1u) {
    value = INT32_MIN;
  } else {
    value = static_cast<int32_t>(-static_cast<int64_t>(m.value));
  }
  return true;
}

}  // namespace zelstr
