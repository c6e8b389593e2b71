// String headers in the bytes of a gate.
#include "zelhost/analysis/string_header.h"

#include <cstdio>

#include "zelhost/session/target_kinds.h"
#include "zelstr/host_interface.h"

namespace zelhost {

std::optional<StringHeader> FindStringHeader(const Bytes& bytes) {
  if (bytes.size() < 3) return std::nullopt;
  const StringHeader header{bytes[0], bytes[1]};
  // The same test as for the S7 form: used at least 1, no larger than the maximum, every character
  // present and printable ASCII.
  if (header.used == 0 || header.used > header.maximum || header.used + 2 > bytes.size()) {
    return std::nullopt;
  }
  for (uint32_t i = 0; i < header.used; ++i) {
    const uint8_t byte = bytes[2 + i];
    if (byte < 0x20 || byte > 0x7E) return std::nullopt;
  }
  return header;
}

std::string AddressAfterHeader(const OrlKindFacts& kind, const std::string& address,
                               const std::string& part, uint32_t width, uint32_t used) {
  // A zero unit size is refused here, before it is used as a divisor when the start moves.
  if (address.size() != width + 5 || kind.unitBytes == 0) return "";
  std::optional<OrlPlace> where = PlaceOf(kind, part);
  // The form of the kind that moves one-byte elements; with no such form, no address can be built.
  const std::optional<uint32_t> bytes = FormMoving(kind, 1, -1);
  // The start moves past the two header bytes in the kind's units: 2 with one-byte units, 1 with
  // two-byte units.
  if (!where || !bytes) return "";
  where->start += 2 / kind.unitBytes;
  where->form = *bytes;
  if (!BlockFits(kind, *where, used, ZEL_MAX_STRING_LENGTH)) return "";
  std::string newPart = AddressOf(kind, *where);
  if (newPart.empty() || newPart.size() > width) return "";
  newPart.resize(width, ' ');
  // The original address's two trailer characters after width are kept, followed by the tail of
  // GateTrailer with the used length and element size 1.
  return newPart + address.substr(width, 2) + GateTrailer(0, used, 1).substr(2);
}

std::string HeaderWords(const OrlKindFacts& kind, const StringHeader& header) {
  return "its first two bytes look like " + std::string(kind.stringHeader) + " (maximum length " +
         std::to_string(header.maximum) + ", used length " + std::to_string(header.used) + ")";
}

}  // namespace zelhost
