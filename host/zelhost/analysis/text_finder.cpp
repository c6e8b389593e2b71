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

// The whole-unit layouts: where each byte of an element comes from, in the host's order.
struct Order {
  uint32_t elementSize;
  unsigned swapCode;
  uint8_t from[4];
};

constexpr Order kOrders[] = {
    {1, 0, {0, 0, 0, 0}},  // as the device holds them (its unit decides the element)
    {2, 1, {1, 0, 0, 0}},  // the bytes of each 16-bit unit exchanged
    {4, 2, {2, 3, 0, 1}},  // the 16-bit halves of each 32-bit unit exchanged
    {4, 3, {3, 2, 1, 0}},  // both: each 32-bit unit reversed
};

// One reading of the bytes: the host's character at each place, with where it lies.
struct Decoding {
  TextLayout layout;
  std::size_t first = 0;      // where its elements start
  std::size_t tail = 0;       // where the last whole element ends: the rest may go on beyond
  uint32_t bytesPerChar = 1;  // 2 for one character per unit
  std::vector<int> chars;     // the byte, or -1 for none (outside whole elements, or a unit
                              // whose other byte is not 0)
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

std::string Text(const Decoding& d, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += static_cast<char>(d.chars[i]);
  return text;
}

void AddRuns(const Decoding& d, const FinderSettings& settings, std::vector<Candidate>& out) {
  const uint32_t element = d.layout.byteOfUnit >= 0 ? 1 : d.layout.elementSize;
  const std::size_t size = d.chars.size();
  std::size_t at = 0;
  while (at < size) {
    if (d.chars[at] < 0 || !IsCharacter(static_cast<uint8_t>(d.chars[at]))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < size && d.chars[end] >= 0 && IsCharacter(static_cast<uint8_t>(d.chars[end]))) {
      ++end;
    }
    // A gate starts at an element's first byte, and a text where the device keeps strings.
    std::size_t start = at;
    const std::size_t offset = (start * d.bytesPerChar - d.first) % element;
    if (offset != 0) start += element - offset;
    while ((start * d.bytesPerChar) % settings.textAlignment != 0 && start < end) {
      start += element;
    }
    std::size_t last = end;
    while (last > start && d.chars[last - 1] == ' ') --last;
    const std::size_t characters = last > start ? last - start : 0;
    if (characters >= settings.minimum) {
      Candidate c;
      FoundText& found = c.found;
      found.start = start * d.bytesPerChar;
      found.layout = d.layout;
      // A gate reads 80 characters at most: those are the text that is judged and shown.
      const std::size_t shown =
          std::min<std::size_t>(characters, ZEL_MAX_STRING_LENGTH / element * element);
      found.text = Text(d, start, start + shown);
      found.score = Plausibility(found.text);
      if (MostlyWords(found.text) && found.score >= TextFloor(shown)) {
        if (end >= d.tail) {
          found.end = TextEnd::kBytes;
        } else if (d.chars[end] < 0) {
          found.end = TextEnd::kStop;
        } else {
          found.end = d.chars[end] == 0 ? TextEnd::kNul : TextEnd::kStop;
        }
        if (last < end) found.end = TextEnd::kBlanks;
        if (settings.delimitShort && characters < kDelimitedBelow &&
            (start != at || found.end == TextEnd::kStop)) {
          at = end;
          continue;
        }
        found.cut = shown < characters;
        found.length = (shown + element - 1) / element * element;
        if (found.length > ZEL_MAX_STRING_LENGTH) found.length -= element;
        found.bytes = found.length * d.bytesPerChar;
        c.spanStart = found.start;
        c.spanEnd = found.start + shown * d.bytesPerChar;
        c.evidence = Evidence(found.score, shown);
        c.header = false;
        out.push_back(std::move(c));
      }
    }
    at = end;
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
      Decoding d;
      d.layout = TextLayout{element, order.swapCode, -1, false};
      d.first = first;
      d.chars.assign(size, -1);
      d.tail = first;
      for (std::size_t group = first; group + element <= size; group += element) {
        d.tail = group + element;
        for (uint32_t k = 0; k < element; ++k) {
          d.chars[group + k] = bytes[group + (order.elementSize == 1 ? k : order.from[k])];
        }
      }
      AddRuns(d, settings, candidates);
      if (order.elementSize == 1) break;
    }
  }
  if (settings.characterPerUnit && unit == 2) {
    for (const int32_t byteOfUnit : {0, 1}) {
      Decoding d;
      d.layout = TextLayout{1, 0, byteOfUnit, false};
      d.bytesPerChar = 2;
      d.chars.assign(size / 2, -1);
      d.tail = size / 2;
      for (std::size_t i = 0; i < size / 2; ++i) {
        const uint8_t mine = bytes[2 * i + static_cast<std::size_t>(byteOfUnit)];
        const uint8_t other = bytes[2 * i + 1 - static_cast<std::size_t>(byteOfUnit)];
        if (other == 0) d.chars[i] = mine;
      }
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
