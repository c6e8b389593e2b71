// Sniffing a text file's encoding.
#include "zelhost/text/text_encoding.h"

namespace zelhost {

Encoding SniffEncoding(const unsigned char* bytes, std::size_t size) {
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return Encoding::kUtf8Bom;
  }
  // Guessed UTF-16 on a byte-order mark in either order, or when exactly one of the first two
  // bytes is zero, as ASCII saved as UTF-16 starts ("A" little-endian is 41 00); two NULs, or
  // fewer than two bytes, give kPlain.
  if (size >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
       (bytes[0] != 0 && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] != 0))) {
    return Encoding::kUtf16;
  }
  return Encoding::kPlain;
}

Encoding SniffEncoding(const std::string& start) {
  return SniffEncoding(reinterpret_cast<const unsigned char*>(start.data()), start.size());
}

std::size_t NulColumn(const std::string& text) {
  const std::size_t at = text.find('\0');
  // Adding one makes the column 1-based, so 0 stays free to mean no NUL; a NUL as the first byte
  // gives 1.
  return at == std::string::npos ? 0 : at + 1;
}

}  // namespace zelhost
