// How zelhost shows bytes and strings: quoted text with escapes, hex with an ASCII column.
#ifndef ZELHOST_TEXT_TEXT_FORMAT_H
#define ZELHOST_TEXT_TEXT_FORMAT_H

#include <cstdint>
#include <string>
#include <vector>

namespace zelhost {

using Bytes = std::vector<uint8_t>;

// 'text' with every byte outside printable ASCII as \xHH (and \t, \r, \n by name), and the
// quote mark itself as \' (or \").
std::string Quote(const std::string& text, char mark = '\'');

// The value of a hex digit, or -1 for any other character.
int HexDigitValue(char c);

// The same escapes without the quotes: how zelhost shows anything that came from input.
std::string Escape(const std::string& text);

// A file or folder name as given: the same escapes, but a backslash stays one, so that a
// Windows path reads as typed (examples\gates.txt).
std::string EscapePath(const std::string& path);
std::string QuotePath(const std::string& path);

// How many of the bytes are not NUL: what a reading of them could show.
std::size_t NonNulBytes(const Bytes& bytes);

// "47 69 74  |Git|": rows of 16 bytes, each with its ASCII column ('.' for the rest);
// continuation rows start with indent.
std::string HexView(const Bytes& bytes, const std::string& indent);

}  // namespace zelhost

#endif
