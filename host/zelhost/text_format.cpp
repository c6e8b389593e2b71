// Formatting and reading of bytes for zelhost's output and input.
#include "zelhost/text_format.h"

#include <cctype>
#include <cstdio>

namespace zelhost {
namespace {

bool Printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The %02X conversion of a byte gives two digits, so four chars hold them and the NUL.
std::string Hex2(uint8_t c) {
  char text[4];
  std::snprintf(text, sizeof(text), "%02X", c);
  return text;
}

}  // namespace

std::string Escape(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // A backslash is doubled so that a literal backslash in the input cannot be read as the
      // start of an escape such as \x41.
      out += "\\\\";
    } else if (Printable(c)) {
      out += ch;
    } else {
      out += "\\x" + Hex2(c);
    }
  }
  return out;
}

std::string Quote(const std::string& text, char mark) { return mark + Escape(text) + mark; }

std::string HexView(const Bytes& bytes, const std::string& indent) {
  if (bytes.empty()) return "(no bytes)";
  constexpr std::size_t kRow = 16;
  std::string out;
  for (std::size_t row = 0; row < bytes.size(); row += kRow) {
    if (row > 0) out += "\n" + indent;
    std::string hex;
    std::string ascii;
    for (std::size_t i = row; i < row + kRow; ++i) {
      if (i < bytes.size()) {
        hex += Hex2(bytes[i]) + " ";
        ascii += Printable(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
      } else if (bytes.size() > kRow) {
        hex += "   ";
      }
    }
    out += hex + " |" + ascii + "|";
  }
  return out;
}

bool ParseHex(const std::string& text, Bytes& bytes, std::string& why) {
  bytes.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    // Blanks, commas, colons and dashes only separate tokens and are skipped.
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ':' || c == '-') {
      ++at;
      continue;
    }
    if (c == '|') {  // the ASCII column of a dump: skip to its closing bar
      const std::size_t close = text.find('|', at + 1);
      // A bar with no closing bar ends the reading; the bytes read so far are kept.
      if (close == std::string::npos) break;
      at = close + 1;
      continue;
    }
    // The "0x" prefix is skipped alone; the digits after it are read as the next token.
    if (c == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
      at += 2;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && HexDigit(text[end]) >= 0) ++end;
    const bool separated =
        end == text.size() || std::isspace(static_cast<unsigned char>(text[end])) ||
        text[end] == ',' || text[end] == ':' || text[end] == '|' || text[end] == '-';
    // A token must end at a separator: "47g" is refused, and the message quotes it up to the next
    // blank, tab or comma, or to the end of text.
    if (end == at || !separated) {
      const std::size_t stop = text.find_first_of(" \t,", at);
      why = "'" + text.substr(at, stop == std::string::npos ? stop : stop - at) +
            "' is not a hex byte";
      return false;
    }
    // More than two hex digits before a colon make an offset, skipped whole; "47:69" has two and
    // reads as the bytes 47 and 69.
    const bool offset = end < text.size() && text[end] == ':' && end - at > 2;
    if (offset) {  // "0000:" at the start of a dump row
      at = end + 1;
      continue;
    }
    if ((end - at) % 2 != 0) {
      why = "'" + text.substr(at, end - at) + "' has an odd number of hex digits";
      return false;
    }
    // Digits are taken in pairs, so "476974" gives 47, 69 and 74.
    for (std::size_t i = at; i < end; i += 2) {
      bytes.push_back(static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    }
    at = end;
  }
  if (bytes.empty()) {
    why = "no hex bytes";
    return false;
  }
  return true;
}

}  // namespace zelhost
