// What the first bytes of a text file say of its encoding: zelhost reads 8-bit text, and warns
// about a UTF-8 byte-order mark and refuses UTF-16, as Windows editors save them.
#ifndef ZELHOST_TEXT_TEXT_ENCODING_H
#define ZELHOST_TEXT_TEXT_ENCODING_H

#include <cstddef>
#include <string>

namespace zelhost {

enum class Encoding {
  kPlain,    // 8-bit text, ASCII or UTF-8 without a mark
  kUtf8Bom,  // starts with EF BB BF
  kUtf16,    // starts with FF FE or FE FF, or its first character has a NUL byte beside it
};

Encoding SniffEncoding(const unsigned char* bytes, std::size_t size);
Encoding SniffEncoding(const std::string& start);

constexpr std::size_t kUtf8BomSize = 3;

// Where the first NUL byte of text is (1-based column), or 0 for none.
std::size_t NulColumn(const std::string& text);

}  // namespace zelhost

#endif
