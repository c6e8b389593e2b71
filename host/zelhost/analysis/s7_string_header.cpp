// S7 STRING headers in the bytes of a gate.
#include "zelhost/analysis/s7_string_header.h"

#include <cstdio>

#include "orlkit/grammar/s7_address.h"
#include "zelstr/host_interface.h"

namespace zelhost {

// Byte 0 is taken as the maximum and byte 1 as the used length. For 20, 5, 'H', 'e', 'l', 'l', 'o'
// the result is {20, 5}; fewer than three bytes leave no character to check.
std::optional<S7StringHeader> FindS7StringHeader(const Bytes& bytes) {
  if (bytes.size() < 3) return std::nullopt;
  const S7StringHeader header{bytes[0], bytes[1]};
  // Every used character has to be inside bytes, so 2 + used can be at most the byte count.
  if (header.used == 0 || header.used > header.maximum || header.used + 2 > bytes.size()) {
    return std::nullopt;
  }
  for (uint32_t i = 0; i < header.used; ++i) {
    const uint8_t byte = bytes[2 + i];
    if (byte < 0x20 || byte > 0x7E) return std::nullopt;
  }
  return header;
}

std::string AddressAfterHeader(const std::string& address, const std::string& part, uint32_t width,
                               uint32_t used) {
  // The address string has to be the part padded to width, followed by five trailer characters.
  if (address.size() != width + 5) return "";
  orlkit::S7Address where{};
  if (!orlkit::ReadS7Address(part.c_str(), where)) return "";
  where.start += 2;
  where.elementBytes = 1;
  if (!orlkit::S7BlockFits(where, used, ZEL_MAX_STRING_LENGTH)) return "";
  std::string newPart = orlkit::S7AddressText(where);
  if (newPart.size() > width) return "";
  newPart.resize(width, ' ');
  char trailer[8];
  // The trailer is two digits of used length followed by element size 1, so used 7 gives "071".
  // The first two trailer characters of the original address are kept in front of it.
  std::snprintf(trailer, sizeof(trailer), "%02u1", static_cast<unsigned>(used));
  return newPart + address.substr(width, 2) + trailer;
}

std::string HeaderWords(const S7StringHeader& header) {
  return "its first two bytes look like an S7 STRING header (maximum length " +
         std::to_string(header.maximum) + ", used length " + std::to_string(header.used) + ")";
}

}  // namespace zelhost
