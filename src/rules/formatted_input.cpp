// Decimal conversions with formatted-input rules, independent of the C library's locale and
// of how its strtoul treats overflow. Unsigned reading, which every gate's fields use, is inline
// in the rules' header.
#include "zelstr_rules.h"

namespace zelstr {

bool ReadSigned(const char*& cursor, int width, int32_t& value) {
  SkipSpace(cursor);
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
