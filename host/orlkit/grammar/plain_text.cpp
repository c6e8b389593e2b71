// Escaping text for output and reading whole numbers.
#include "orlkit/grammar/plain_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace orlkit {

// The mark is tested before everything else, so with mark '\'' the text "it's" becomes it\'s.
// Bytes are compared as uint8_t, so a byte of 0xE9 prints as \xE9 and not with a sign extension.
std::string EscapeText(const std::string& text, bool backslashAsIs, char mark) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (mark != '\0' && ch == mark) {
      out += '\\';
      out += ch;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\' && !backslashAsIs) {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string QuoteText(const std::string& text, char mark) {
  return mark + EscapeText(text, false, mark) + mark;
}

bool ReadWholeNumber(const std::string& text, long long low, long long high, long long& value,
                     std::string& why) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  // Only an optional sign followed by digits gets past this check, so "", "+", " 5" and "5x" are
  // all refused before strtoll runs.
  if (at == text.size() || text.find_first_not_of("0123456789", at) != std::string::npos) {
    why = QuoteText(text) + " is not a whole number (" + range + ")";
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // A value too large for long long sets ERANGE and is reported as out of range, the same as a
  // value outside [low, high].
  if (errno == ERANGE || parsed < low || parsed > high) {
    why = QuoteText(text) + " is out of range (" + range + ")";
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace orlkit
