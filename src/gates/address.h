// Gate address strings: "AB12    03202" is an address part of gasLength columns (here 8, in the
// target driver's own syntax, filled with blanks), then the target number (03), the string
// length in bytes (20) and the element size (2).
#ifndef ZELSTR_GATES_ADDRESS_H
#define ZELSTR_GATES_ADDRESS_H

#include <cstddef>
#include <cstdint>

namespace zelstr {

constexpr std::size_t kAddressBufferSize = 256;  // at most 255 characters and a NUL

// Where the address part of text ends: after its first width characters without their
// trailing blanks. text holds at least width characters.
inline std::size_t AddressPartEnd(const char* text, std::size_t width) {
  std::size_t end = width;
  while (end > 0 && text[end - 1] == ' ') --end;
  return end;
}

// Copies source, of length characters (its strlen), into destination and cuts it to its first
// width characters without their trailing blanks (leading and inner blanks, and other white
// space, stay). A source shorter than width is copied unchanged. Never writes beyond the
// destination: of a source of 256 characters or more only the first 255 are taken, and a width
// outside 0 to 255 is held to it.
void CutAddressPart(const char* source, std::size_t length, char (&destination)[kAddressBufferSize],
                    int32_t width);

// Copies at most 255 characters of source and a NUL; returns the whole length of source, so
// that a length of 256 or more says the copy was cut.
std::size_t CopyAddressString(const char* source, char (&destination)[kAddressBufferSize]);

}  // namespace zelstr

#endif
