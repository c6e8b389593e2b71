// Small pieces that every zelhost command uses.
#include <cerrno>
#include <cstdlib>

#include "zelhost/commands.h"

namespace zelhost {

// Parses text as a base-10 whole number from low to high inclusive; on failure it sets why and
// leaves value untouched. For example, "+7" with 1 to 80 gives 7, while "", "-", "7x" and " 7" are
// not whole numbers.
bool ReadWholeNumber(const std::string& text, long long low, long long high, long long& value,
                     std::string& why) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  std::size_t at = 0;
  // One optional sign, then only digits with at least one of them, so strtoll consumes the whole
  // text and end needs no check.
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  if (at == text.size() || text.find_first_not_of("0123456789", at) != std::string::npos) {
    why = Quote(text) + " is not a whole number (" + range + ")";
    return false;
  }
  // errno is cleared so that ERANGE reflects this call alone; a number beyond long long is refused
  // as out of range rather than clamped.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || parsed < low || parsed > high) {
    why = Quote(text) + " is out of range (" + range + ")";
    return false;
  }
  value = parsed;
  return true;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Pads the bracketed class to at least five characters: class 3 gives "[3]  " before the text,
// while "[123]" and longer labels get no padding.
std::string ShowMessage(int32_t messageClass, const std::string& text) {
  std::string label = "[" + std::to_string(messageClass) + "]";
  while (label.size() < 5) label += ' ';
  return label + text;
}

}  // namespace zelhost
