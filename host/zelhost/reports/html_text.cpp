// Escaping for the HTML report.
#include <cstdint>
#include <utility>

#include "zelhost/reports/markup.h"

namespace zelhost {
namespace {

// How many bytes the well-formed UTF-8 sequence at text[at] takes; 0 when there is none (a
// stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t SequenceAt(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t first = byte(0);
  std::size_t length = 0;
  uint32_t low = 0x80;  // the least code point of that length, against overlong forms
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    low = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    low = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  uint32_t code = first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

Markup HtmlText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x80) {
      if (const std::size_t length = SequenceAt(text, at); length != 0) {
        out.append(text, at, length);
        at += length;
        continue;
      }
    }
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (byte == '\t' || byte == '\r' || byte == '\n') {
          // As zelhost's text shows them: \t, \r, \n.
          out += "<span class=\"raw\">\\";
          out += byte == '\t' ? 't' : byte == '\r' ? 'r' : 'n';
          out += "</span>";
        } else if (byte < 0x20 || byte >= 0x7F) {
          out += "<span class=\"raw\">\\x";
          out += kDigits[byte >> 4];
          out += kDigits[byte & 0xF];
          out += "</span>";
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++at;
  }
  return Markup(std::move(out));
}

}  // namespace zelhost
