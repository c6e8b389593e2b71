// The readability score: a few small tables and plain sums, so that a reader can follow why
// one text ranks above another.
#include "zelhost/readability.h"

#include <cstring>

namespace zelhost {
namespace {

enum class Class { kUpper, kLower, kDigit, kSeparator, kOther, kControl };

Class ClassOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return Class::kUpper;
  if (c >= 'a' && c <= 'z') return Class::kLower;
  if (c >= '0' && c <= '9') return Class::kDigit;
  if (std::strchr(" -_./:#,;+()", c) != nullptr && c != '\0') return Class::kSeparator;
  if (c >= 0x20 && c < 0x7F) return Class::kOther;
  return Class::kControl;
}

bool IsLetter(Class c) { return c == Class::kUpper || c == Class::kLower; }

// The most frequent letter pairs of English and of the words on plant labels (batch, lot,
// pallet, product, label, serial, date, line, order, part), case ignored.
constexpr const char* kCommonPairs[] = {
    "TH", "HE", "IN", "ER", "AN", "RE", "ON", "AT", "EN", "ND", "TI", "ES", "OR", "TE", "OF",
    "ED", "IS", "IT", "AL", "AR", "ST", "TO", "NT", "NG", "SE", "HA", "AS", "OU", "IO", "LE",
    "VE", "CO", "ME", "DE", "HI", "RI", "RO", "IC", "NE", "EA", "RA", "CE", "LI", "CH", "LL",
    "BE", "MA", "SI", "OM", "UR", "BA", "TC", "LO", "OT", "PA", "ET", "AB", "EL", "PR", "OD",
    "UC", "CT", "IA", "DA", "RD", "PO", "UM", "BO", "NU", "MB", "IL", "US", "GI", "UB", "RU",
    "OP", "PE", "VA", "AI", "MO", "TA", "TR", "OL", "PL", "AC", "ID", "SS", "EE", "OO", "UN",
    "WO", "NO", "SO", "EM", "GE", "IG", "EX", "UT", "AY", "AM", "IM", "EC", "OW", "EG",
};

char Upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

bool IsCommonPair(unsigned char a, unsigned char b) {
  const char pair[3] = {Upper(a), Upper(b), '\0'};
  for (const char* common : kCommonPairs) {
    if (std::strcmp(common, pair) == 0) return true;
  }
  return false;
}

}  // namespace

int Readability(const std::string& text) {
  int score = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const Class now = ClassOf(c);
    score += now == Class::kControl ? -8 : (now == Class::kOther ? 1 : 4);
    if (i == 0) continue;
    const unsigned char p = static_cast<unsigned char>(text[i - 1]);
    const Class before = ClassOf(p);
    if (now == before && now != Class::kSeparator && now != Class::kControl) score += 2;
    if (before == Class::kLower && now == Class::kUpper) score -= 4;  // "iGht": exchanged pairs
    if (before == Class::kDigit && IsLetter(now)) score -= 1;         // "2B": rarer than "B2"
    if (before == Class::kSeparator && now == Class::kSeparator && c != ' ') score -= 2;
    if (IsLetter(before) && IsLetter(now) && IsCommonPair(p, c)) score += 3;
  }
  // A separator that ends a text, or starts it, is rarer than one inside it.
  if (!text.empty() && ClassOf(static_cast<unsigned char>(text.back())) == Class::kSeparator &&
      text.back() != ' ') {
    score -= 2;
  }
  if (!text.empty() && ClassOf(static_cast<unsigned char>(text.front())) == Class::kSeparator) {
    score -= 2;
  }
  return score;
}

}  // namespace zelhost
