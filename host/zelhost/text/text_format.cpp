// Formatting and reading of bytes for zelhost's output and input.
#include "zelhost/text/text_format.h"

#include <algorithm>

#include "orlkit/grammar/plain_text.h"

namespace zelhost {
namespace {

// Only 0x20 to 0x7E count; DEL and every byte from 0x80 up are shown as '.' in HexView.
bool Printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// The two hex digits of c, appended to out.
void AppendHex(uint8_t c, std::string& out) {
  // The high nibble picks the first digit, the low the second: 0x4A appends '4' then 'A', always
  // uppercase.
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Escape(const std::string& text) { return orlkit::EscapeText(text, false, '\0'); }

std::string EscapePath(const std::string& path) { return orlkit::EscapeText(path, true, '\0'); }

std::string Quote(const std::string& text, char mark) { return orlkit::QuoteText(text, mark); }

namespace {

std::string AllOf(std::size_t length) {
  return "... (" + Thousands(length) + " characters in all)";
}

}  // namespace

std::string Thousands(std::size_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, three digits apart; an insertion never moves the digits left of
  // it, so "1234567" becomes "1234,567", then "1,234,567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string QuoteCut(const std::string& text, std::size_t length, char mark) {
  // Cut when either the given length or the text held passes kShownAtMost; the note gives the
  // larger, since text may hold only the start of a longer input.
  if (length <= kShownAtMost && text.size() <= kShownAtMost) return Quote(text, mark);
  return Quote(text.substr(0, kShownAtMost), mark) + AllOf(std::max(length, text.size()));
}

std::string EscapeCut(const std::string& text, std::size_t length) {
  if (length <= kShownAtMost && text.size() <= kShownAtMost) return Escape(text);
  return Escape(text.substr(0, kShownAtMost)) + AllOf(std::max(length, text.size()));
}

std::string QuotePath(const std::string& path) {
  return '\'' + orlkit::EscapeText(path, true, '\'') + '\'';
}

std::size_t NonNulBytes(const Bytes& bytes) {
  std::size_t count = 0;
  for (const uint8_t byte : bytes) count += byte != 0 ? 1 : 0;
  return count;
}

std::string HexBytes(const Bytes& bytes) {
  std::string hex;
  hex.reserve(3 * bytes.size());
  for (const uint8_t byte : bytes) {
    // A blank goes before every byte but the first, so there is no trailing blank and three bytes
    // per input byte always suffice for the reserve.
    if (!hex.empty()) hex += ' ';
    AppendHex(byte, hex);
  }
  return hex;
}

std::string HexView(const Bytes& bytes, const std::string& indent) {
  if (bytes.empty()) return "(no bytes)";
  constexpr std::size_t kRow = 16;
  std::string out;
  for (std::size_t row = 0; row < bytes.size(); row += kRow) {
    if (row > 0) out += "\n" + indent;
    std::string hex;
    std::string ascii;
    // Each row covers bytes [row, row + 16); with 20 bytes the second row holds four bytes.
    for (std::size_t i = row; i < row + kRow; ++i) {
      if (i < bytes.size()) {
        AppendHex(bytes[i], hex);
        hex += ' ';
        ascii += Printable(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
      } else if (bytes.size() > kRow) {
        hex += "   ";
      }
    }
    // Every hex pair already ends in a blank, so this gives the two blanks before the bar.
    out += hex + " |" + ascii + "|";
  }
  return out;
}

std::string GateTrailer(uint32_t target, uint32_t length, uint32_t size) {
  const auto twoDigits = [](uint32_t number) {
    // Only numbers below 10 are padded: 3 becomes "03", 10 stays "10", and 100 or more keeps all
    // its digits, so GateTrailer(3, 10, 2) is "03102".
    return (number < 10 ? "0" : "") + std::to_string(number);
  };
  return twoDigits(target) + twoDigits(length) + std::to_string(size);
}

}  // namespace zelhost
