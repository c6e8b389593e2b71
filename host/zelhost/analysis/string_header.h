// A string of some kinds of target keeps two bytes before its characters: the maximum length,
// then the length in use; the kind's row says whether its strings have such a header and what
// it is called. A gate that starts at the first of them reads two stray bytes
// and loses its last two characters. This finds such a header in the bytes a gate brought from
// a device, and names the gate that reads the characters after it.
#ifndef ZELHOST_ANALYSIS_STRING_HEADER_H
#define ZELHOST_ANALYSIS_STRING_HEADER_H

#include <cstdint>
#include <optional>
#include <string>

#include "orlkit/orlkit_kinds.h"
#include "zelhost/text/text_format.h"

namespace zelhost {

struct StringHeader {
  uint32_t maximum;
  uint32_t used;
};

// The header that bytes start with: the used length 1 or more and at most the maximum, and
// every used character among the bytes and printable. None otherwise: a text kept without a
// header (its first two characters would be the header) fails the test unless its third
// character on are as many printable ones as its second character's code, all in the bytes.
std::optional<StringHeader> FindStringHeader(const Bytes& bytes);

// The gate address string that reads the used characters after the header: the address part
// two bytes later in the kind's form of one-byte elements, string length used, element size 1,
// padded to width; "" when part is no address of the kind, the kind has no such form, or the
// new part is wider than width or ends past the area's end.
std::string AddressAfterHeader(const OrlKindFacts& kind, const std::string& address,
                               const std::string& part, uint32_t width, uint32_t used);

// "its first two bytes look like HEADER (maximum length 20, used length 10)", the header as
// the kind calls it.
std::string HeaderWords(const OrlKindFacts& kind, const StringHeader& header);

}  // namespace zelhost

#endif
