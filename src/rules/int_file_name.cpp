// The INT file's names and the search for the first that opens.
#include "zelstr_rules.h"

namespace zelstr {
namespace {

// The names in the order they are tried: "ZEL" and the short name, the own number in at
// least two digits, in at least one, or none, then ".INT" (as "ZEL%s%02u.INT" would write).
constexpr int kNumberDigits[kIntFileNameCount] = {2, 1, 0};  // 0: no number

// Appends text before end; false when it does not fit.
bool Append(char*& out, const char* end, const char* text) {
  for (; *text != '\0'; ++text) {
    if (out == end) return false;
    *out++ = *text;
  }
  return true;
}

// Appends number in decimal with at least minDigits digits (leading zeros); false when it does
// not fit before end.
bool AppendNumber(char*& out, const char* end, uint32_t number, int minDigits) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count < minDigits) digits[count++] = '0';
  if (end - out < count) return false;
  while (count > 0) *out++ = digits[--count];
  return true;
}

}  // namespace

bool FormatIntFileName(const char* shortName, std::size_t which, int32_t ownNumber,
                       char (&name)[kIntFileNameSize]) {
  char* out = name;
  const char* const end = name + sizeof(name) - 1;  // room for the NUL
  const int digits = kNumberDigits[which];
  const bool fits =
      Append(out, end, "ZEL") && Append(out, end, shortName) &&
      (digits == 0 || AppendNumber(out, end, static_cast<uint32_t>(ownNumber), digits)) &&
      Append(out, end, ".INT");
  *out = '\0';
  return fits;
}

std::FILE* OpenIntFile(const char* shortName, char (&name)[kIntFileNameSize], int32_t ownNumber) {
  for (std::size_t which = 0; which < kIntFileNameCount; ++which) {
    if (!FormatIntFileName(shortName, which, ownNumber, name)) continue;
    std::FILE* file = std::fopen(name, "rb");  // text translation is our own
    if (file != nullptr) return file;
  }
  return nullptr;
}

}  // namespace zelstr
