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

// 1976 as "1,976".
std::string Thousands(std::size_t number);

// Input longer than a person reads in one line is shown cut: at most this many characters, then
// a note of its whole length.
constexpr std::size_t kShownAtMost = 200;

// Quote of text, whose whole length is length (text may hold only its start): cut after
// kShownAtMost characters with "... (N characters in all)" where it is longer.
std::string QuoteCut(const std::string& text, std::size_t length, char mark = '\'');
// The same for Escape.
std::string EscapeCut(const std::string& text, std::size_t length);

// The value of a hex digit, or -1 for any other character.
int HexDigitValue(char c);

// The same escapes without the quotes: how zelhost shows anything that came from input.
std::string Escape(const std::string& text);

// A file or folder name as given: the same escapes, but a backslash stays one, so that a
// Windows path reads as typed (examples\gates.txt).
std::string EscapePath(const std::string& path);
std::string QuotePath(const std::string& path);

// The trailer of a gate address string: the target number and the string length in two
// digits each, the element size in one ("03102").
std::string GateTrailer(uint32_t target, uint32_t length, uint32_t size);

// How many of the bytes are not NUL: what a reading of them could show.
std::size_t NonNulBytes(const Bytes& bytes);

// "47 69 74": the bytes as hex, blank-separated.
std::string HexBytes(const Bytes& bytes);

// "47 69 74  |Git|": rows of 16 bytes, each with its ASCII column ('.' for the rest);
// continuation rows start with indent.
std::string HexView(const Bytes& bytes, const std::string& indent);

}  // namespace zelhost

#endif
