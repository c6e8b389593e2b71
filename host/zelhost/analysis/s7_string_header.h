// An S7 STRING[n] keeps two bytes before its characters: the maximum length n, then the length
// in use. A gate that starts at the first of them reads two stray bytes and loses its last two
// characters. This finds such a header in the bytes a gate brought from a controller, and
// names the gate that reads the characters after it.
#ifndef ZELHOST_ANALYSIS_S7_STRING_HEADER_H
#define ZELHOST_ANALYSIS_S7_STRING_HEADER_H

#include <cstdint>
#include <optional>
#include <string>

#include "zelhost/text/text_format.h"

namespace zelhost {

struct S7StringHeader {
  uint32_t maximum;
  uint32_t used;
};

// The header that bytes start with: the used length 1 or more and at most the maximum, and
// every used character among the bytes and printable. None otherwise: a text kept as CHAR
// (its first two characters would be the header) fails the test unless its third character on
// are as many printable ones as its second character's code, all in the bytes.
std::optional<S7StringHeader> FindS7StringHeader(const Bytes& bytes);

// The gate address string that reads the used characters after the header: the S7 address
// part two bytes later in its byte form, string length used, element size 1, padded to width;
// "" when part is no S7 address, the new part is wider than width or ends past byte 65535.
std::string AddressAfterHeader(const std::string& address, const std::string& part, uint32_t width,
                               uint32_t used);

// "its first two bytes look like an S7 STRING header (maximum length 20, used length 10)"
std::string HeaderWords(const S7StringHeader& header);

}  // namespace zelhost

#endif
