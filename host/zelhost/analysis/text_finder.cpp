// The texts in a device's memory, in every layout a gate can read.
#include "zelhost/analysis/text_finder.h"

#include <algorithm>
#include <cmath>

#include "zelhost/model/plausibility.h"
#include "zelstr/host_interface.h"
#include "zelstr_rules.h"

namespace zelhost {
namespace {

// A byte that a text holds: printable ASCII.
bool IsCharacter(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// The whole-unit layouts: where each byte of an element comes from, in the host's order, as
// the index of the device's byte within the element with some of its bits flipped (mask).
struct Order {
  uint32_t elementSize;
  unsigned swapCode;
  std::size_t mask;
};

constexpr Order kOrders[] = {
    {1, 0, 0},  // as the device holds them (its unit decides the element)
    {2, 1, 1},  // the bytes of each 16-bit unit exchanged: 1 0
    {4, 2, 2},  // the 16-bit halves of each 32-bit unit exchanged: 2 3 0 1
    {4, 3, 3},  // both: each 32-bit unit reversed: 3 2 1 0
};

// One reading of the bytes: the host's character at each place, with where it lies. Nothing is
// copied: each character is read from the device's bytes where it is asked for.
struct Decoding {
  const Bytes& bytes;
  TextLayout layout;
  std::size_t first = 0;      // where its elements start
  std::size_t tail = 0;       // where the last whole element ends: the rest may go on beyond
  uint32_t bytesPerChar = 1;  // 2 for one character per unit
  std::size_t mask = 0;       // whole units: the bits of a byte's index in its element flipped
  std::size_t size = 0;       // places: bytes, or units for one character per unit

  // The byte at place i, or -1 for none (outside whole elements, or a unit whose other byte is
  // not 0).
  int At(std::size_t i) const {
    if (bytesPerChar == 2) {
      const std::size_t mine = 2 * i + static_cast<std::size_t>(layout.byteOfUnit);
      return bytes[2 * i + 1 - static_cast<std::size_t>(layout.byteOfUnit)] == 0 ? bytes[mine] : -1;
    }
    if (i < first || i >= tail) return -1;
    return bytes[((i - first) ^ mask) + first];
  }
};

struct Candidate {
  FoundText found;
  std::size_t spanStart;  // the bytes it takes, header included
  std::size_t spanEnd;
  double evidence;  // how much better the model explains its bytes than chance
  bool header;
};

// Letters or digits in at least half of the characters that are not blanks: a run of mostly
// punctuation, as numbers' bytes often give, is no text.
bool MostlyWords(const std::string& text) {
  std::size_t words = 0;
  std::size_t marks = 0;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      ++words;
    } else if (c != ' ') {
      ++marks;
    }
  }
  return words >= marks;
}

// How much better the model explains characters characters than chance does (each of the 95
// printable characters as likely as the next): where readings share bytes, the one with the
// most evidence is the text, so that a long text beats a short fragment of another layout.
double Evidence(double score, std::size_t characters) {
  const double chance = std::log(95.0);
  return score + chance * static_cast<double>(characters);
}

constexpr double kHeaderEvidence = 1000;

// Where a whole memory is searched, how far above the floor a text must read (a short one,
// further; a long one, whose characters numbers seldom give, no further), and what a start
// later than its run's costs a candidate.
constexpr std::size_t kShortText = 8;
constexpr std::size_t kLongText = 16;
constexpr double kMemoryMargin = 8;
constexpr double kShortMemoryMargin = 12;
constexpr double kLaterStartCost = 2;

std::string Text(const Decoding& d, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += static_cast<char>(d.At(i));
  return text;
}

// How text reads where a whole memory is searched, as labels read: each word of four letters
// or more in one letter case or capitalised ("PUMP", "pump", "Pump"; not "pUmP"), and few marks,
// common ones ("-", "/", "#" and the like): at most a third of the characters. The bytes of
// numbers that happen to be characters seldom read so.
bool ReadsAsLabel(const std::string& text) {
  std::size_t marks = 0;
  std::size_t upper = 0;
  std::size_t lower = 0;
  bool firstUpper = false;
  bool shaped = true;
  const auto endWord = [&] {
    // Mixed case only as a capitalised word: its first letter upper, the rest lower.
    if (upper + lower >= 4 && upper > 0 && lower > 0 && !(firstUpper && upper == 1)) {
      shaped = false;
    }
    upper = lower = 0;
  };
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      if (upper + lower == 0) firstUpper = c <= 'Z';
      (c <= 'Z' ? upper : lower) += 1;
    } else if (c >= '0' && c <= '9') {
      continue;
    } else {
      endWord();
      if (c == ' ') continue;
      ++marks;
      if (std::string("-.:/_#()+,%'&*").find(c) == std::string::npos) return false;
    }
  }
  endWord();
  return shaped && 3 * marks <= text.size();
}

void AddRuns(const Decoding& d, const FinderSettings& settings, std::vector<Candidate>& out) {
  const uint32_t element = d.layout.byteOfUnit >= 0 ? 1 : d.layout.elementSize;
  const std::size_t size = d.size;
  // The candidate from the run [at, end) that starts at start: false when it is none.
  const auto consider = [&](std::size_t at, std::size_t start, std::size_t end) {
    std::size_t last = end;
    while (last > start && d.At(last - 1) == ' ') --last;
    const std::size_t characters = last > start ? last - start : 0;
    if (characters < settings.minimum) return;
    Candidate c;
    FoundText& found = c.found;
    found.start = start * d.bytesPerChar;
    found.layout = d.layout;
    // A gate reads 80 characters at most: those are the text that is judged and shown.
    const std::size_t shown =
        std::min<std::size_t>(characters, ZEL_MAX_STRING_LENGTH / element * element);
    found.text = Text(d, start, start + shown);
    // The cheap judgements first: the model is asked only of what passes them.
    if (!MostlyWords(found.text) || (settings.wholeMemory && !ReadsAsLabel(found.text))) return;
    found.score = Plausibility(found.text);
    const bool shortText = characters < kShortText;
    double floor = TextFloor(shown);
    if (settings.wholeMemory) {
      floor += shortText ? kShortMemoryMargin : characters < kLongText ? kMemoryMargin : 0;
    }
    if (found.score < floor) return;
    if (end >= d.tail) {
      found.end = TextEnd::kBytes;
    } else {
      found.end = d.At(end) == 0 ? TextEnd::kNul : TextEnd::kStop;
    }
    if (last < end) {
      found.end = TextEnd::kBlanks;
      found.padding = end - last;
    }
    if (settings.wholeMemory && shortText && found.end == TextEnd::kStop) return;
    found.cut = shown < characters;
    found.length = (shown + element - 1) / element * element;
    if (found.length > ZEL_MAX_STRING_LENGTH) found.length -= element;
    found.bytes = found.length * d.bytesPerChar;
    c.spanStart = found.start;
    c.spanEnd = found.start + shown * d.bytesPerChar;
    // A start later than the run's is taken only where it reads clearly better.
    c.evidence = Evidence(found.score, shown) - (start != at ? kLaterStartCost : 0);
    c.header = false;
    out.push_back(std::move(c));
  };
  // A character of a reading: printable ASCII (none is -1, which reads as far beyond it).
  const auto isCharacter = [&d](std::size_t i) {
    return static_cast<unsigned>(d.At(i) - 0x20) < 0x5Fu;
  };
  const std::size_t minimum = std::max<std::size_t>(settings.minimum, 1);
  std::size_t counted = 0;  // characters in a row up to here
  for (std::size_t i = 0; i < size; ++i) {
    // Most bytes of a memory start no run as long as a text: counted without a branch, the scan
    // stops only where a run reaches the fewest characters a text has.
    counted = (counted + 1) * static_cast<std::size_t>(isCharacter(i));
    if (counted != minimum) continue;
    const std::size_t at = i + 1 - minimum;
    std::size_t end = i + 1;
    while (end < size && isCharacter(end)) ++end;
    i = end;
    counted = 0;
    // A gate starts at an element's first byte, and a text where the device keeps strings.
    std::size_t start = at;
    const std::size_t offset = (start * d.bytesPerChar - d.first) % element;
    if (offset != 0) start += element - offset;
    while ((start * d.bytesPerChar) % settings.textAlignment != 0 && start < end) {
      start += element;
    }
    consider(at, start, end);
    // In a whole memory a text may follow bytes of other values that happen to be characters:
    // the starts an element or two later compete with the run's own (where a gate reads the
    // whole run, so that the same characters are weighed).
    const bool whole = end - start <= ZEL_MAX_STRING_LENGTH / element * element;
    for (int later = 1; settings.wholeMemory && whole && later <= 2; ++later) {
      start += element;
      while ((start * d.bytesPerChar) % settings.textAlignment != 0 && start < end) {
        start += element;
      }
      if (start < end) consider(at, start, end);
    }
  }
}

// A string with a header of maximum and used length at start - 2, its used characters all
// printable: the text, and whether the bytes past the used length hold old text.
// With exact, the header's bytes are themselves characters (a used length of 32 or more): only
// a run that ends right after the used characters is taken for such a string.
void AddHeader(const Bytes& bytes, std::size_t start, const FinderSettings& settings, bool exact,
               std::vector<Candidate>& out) {
  if (start < 2 || (start - 2) % settings.textAlignment != 0) return;
  const uint32_t maximum = bytes[start - 2];
  const uint32_t used = bytes[start - 1];
  if (used == 0 || used > maximum || used < settings.minimum || start + used > bytes.size()) {
    return;
  }
  std::string text;
  for (std::size_t i = start; i < start + used; ++i) {
    if (!IsCharacter(bytes[i])) return;
    text += static_cast<char>(bytes[i]);
  }
  if (exact && start + used < bytes.size() && IsCharacter(bytes[start + used])) return;
  if (!MostlyWords(text) || !LooksLikeText(text)) return;
  Candidate c;
  FoundText& found = c.found;
  found.start = start;
  found.layout = TextLayout{1, 0, -1, true};
  found.maximum = maximum;
  found.used = used;
  for (std::size_t i = start + used; i < start + maximum && i < bytes.size(); ++i) {
    found.stale = found.stale || (bytes[i] != 0 && bytes[i] != ' ');
  }
  found.cut = used > ZEL_MAX_STRING_LENGTH;
  found.text = text.substr(0, ZEL_MAX_STRING_LENGTH);
  found.score = Plausibility(text);
  found.end =
      start + used < bytes.size() && bytes[start + used] == 0 ? TextEnd::kNul : TextEnd::kStop;
  while (!found.text.empty() && found.text.back() == ' ') {
    found.text.pop_back();
    found.end = TextEnd::kBlanks;
  }
  found.length = std::min<std::size_t>(found.stale ? used : maximum, ZEL_MAX_STRING_LENGTH);
  found.bytes = found.length;
  c.spanStart = start - 2;
  c.spanEnd = start + std::min<std::size_t>(used, found.length);
  // Its header's two bytes agree with what follows: stronger than any reading of the same bytes
  // without it.
  c.evidence = Evidence(found.score, used) + kHeaderEvidence;
  c.header = true;
  out.push_back(std::move(c));
}

}  // namespace

bool operator==(const TextLayout& a, const TextLayout& b) {
  return a.elementSize == b.elementSize && a.swapCode == b.swapCode &&
         a.byteOfUnit == b.byteOfUnit && a.header == b.header;
}

std::vector<FoundText> FindTexts(const Bytes& bytes, const FinderSettings& settings) {
  std::vector<Candidate> candidates;
  const std::size_t size = bytes.size();
  const uint32_t unit = std::max<uint32_t>(1, settings.unitBytes);
  // Headers first: of equal strength, a header's reading wins over the plain one.
  if (settings.headers && unit == 1) {
    for (std::size_t start = 2; start < size; ++start) {
      if (IsCharacter(bytes[start]) && !IsCharacter(bytes[start - 1])) {
        AddHeader(bytes, start, settings, false, candidates);
      }
      // A used length of 32 or more is itself a character: its header opens the run.
      if (IsCharacter(bytes[start]) && bytes[start - 1] >= 0x20 && bytes[start - 2] >= 0x20 &&
          (start < 3 || !IsCharacter(bytes[start - 3]))) {
        AddHeader(bytes, start, settings, true, candidates);
      }
    }
  }
  for (const Order& order : kOrders) {
    const uint32_t element = order.elementSize == 1 ? unit : order.elementSize;
    for (uint32_t first = 0; first < element; first += unit) {
      Decoding d{bytes, TextLayout{element, order.swapCode, -1, false}};
      d.first = first;
      d.mask = order.mask;
      d.size = size;
      d.tail = size < first ? first : first + (size - first) / element * element;
      AddRuns(d, settings, candidates);
      if (order.elementSize == 1) break;
    }
  }
  if (settings.characterPerUnit && unit == 2) {
    for (const int32_t byteOfUnit : {0, 1}) {
      Decoding d{bytes, TextLayout{1, 0, byteOfUnit, false}};
      d.bytesPerChar = 2;
      d.size = size / 2;
      d.tail = size / 2;
      AddRuns(d, settings, candidates);
    }
  }
  // The strongest first.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.evidence > b.evidence; });
  std::vector<Candidate> kept;
  for (Candidate& candidate : candidates) {
    const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const Candidate& other) {
      return candidate.spanStart < other.spanEnd && other.spanStart < candidate.spanEnd;
    });
    if (!overlaps) kept.push_back(std::move(candidate));
  }
  std::vector<FoundText> texts;
  for (Candidate& candidate : kept) texts.push_back(std::move(candidate.found));
  std::sort(texts.begin(), texts.end(),
            [](const FoundText& a, const FoundText& b) { return a.start < b.start; });
  return texts;
}

unsigned ExchangesOf(uint32_t size, unsigned swapCode) {
  const zelstr::Exchanges exchanges = zelstr::ExchangesFor(size, swapCode);
  return (exchanges.swapBytes ? 1u : 0u) | (exchanges.swapWords ? 2u : 0u);
}

unsigned ExchangesOf(const TextLayout& layout) {
  return layout.byteOfUnit >= 0 ? 0u : ExchangesOf(layout.elementSize, layout.swapCode);
}

std::string LayoutWords(const TextLayout& layout) {
  if (layout.byteOfUnit >= 0) {
    return std::string("one character per unit, in its ") +
           (layout.byteOfUnit == 0 ? "high" : "low") + " byte";
  }
  std::string words = std::to_string(layout.elementSize) + "-byte elements, swap code " +
                      std::to_string(layout.swapCode);
  return layout.header ? "a string header, then " + words : words;
}

}  // namespace zelhost
