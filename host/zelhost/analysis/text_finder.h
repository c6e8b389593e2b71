// Where texts start and end in a device's memory, and how they are laid out: the one finder
// that check --live, swaps --live and survey use. It reads the bytes in every layout that a
// gate can read (elements of 1, 2 or 4 bytes with each swap code, at every start a gate can
// have; one character per 2-byte unit, high or low byte; a string header of maximum and used
// length where the kind's strings have one), takes each run of printable characters up to a
// NUL, padding blanks or the first byte that is no character, and keeps those of four characters
// or more, mostly letters or digits, that look like text (the model's floor). Where layouts
// read the same bytes, the one whose reading the model explains best against chance wins; a
// string header that agrees with what follows wins over any reading without it.
#ifndef ZELHOST_ANALYSIS_TEXT_FINDER_H
#define ZELHOST_ANALYSIS_TEXT_FINDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zelhost/text/text_format.h"

namespace zelhost {

// How a gate reads a text: its element size and swap code, or one character per unit.
struct TextLayout {
  uint32_t elementSize = 1;  // 1, 2 or 4
  unsigned swapCode = 0;     // 0 to 3, the least code that gives the layout
  int32_t byteOfUnit = -1;   // -1: whole units; 0: each unit's high byte; 1: its low byte
  bool header = false;       // a string header stands before it
};

bool operator==(const TextLayout& a, const TextLayout& b);

// How a text ends.
enum class TextEnd {
  kNul,     // a NUL follows it
  kBlanks,  // padding blanks follow it (then a NUL, other bytes or the end)
  kStop,    // a byte that is no character follows it
  kBytes,   // the bytes end with it: it may go on beyond them
};

struct FoundText {
  std::size_t start = 0;  // its first byte in the bytes given
  std::size_t bytes = 0;  // the bytes a gate reads for it: its characters, rounded up to whole
                          // elements (with one character per unit, two bytes a character)
  std::string text;       // as the host reads it, padding blanks left out
  TextLayout layout;
  TextEnd end = TextEnd::kNul;
  double score = 0;      // its plausibility
  uint32_t maximum = 0;  // with a header: its maximum length and the length used
  uint32_t used = 0;
  bool stale = false;       // with a header: the bytes past the used length hold old text
  std::size_t length = 0;   // the string length a gate gives it: at most 80, a multiple of
                            // its element size
  bool cut = false;         // longer than 80 characters: a gate reads its first 80
  std::size_t padding = 0;  // the blanks after it, up to its end: a field's room for a longer
                            // text (whole units of one character each where the layout has them)
};

struct FinderSettings {
  uint32_t unitBytes = 1;         // where an element may start: every unitBytes bytes
  bool characterPerUnit = false;  // the kind reads one byte of a 2-byte unit as an element
  bool headers = false;           // the kind's strings may carry a header
  std::size_t minimum = 4;        // the fewest characters that make a text
  // A search of a whole memory, not of the bytes around a gate: the bytes of numbers that
  // happen to be characters must not count as texts. A text must read as labels do (each word
  // of four letters or more in one letter case or capitalised; common marks only, at most a
  // third of its characters) and, under 16 characters, stand well above the floor; under 8
  // further above it, and only where it ends in a NUL, padding blanks or the end of the bytes.
  // A run's first characters that read worse than chance (the last bytes of a number before a
  // text) are left off.
  bool wholeMemory = false;
  // Where a text may start, in bytes: where the device keeps strings (a multiple of unitBytes).
  uint32_t textAlignment = 1;
};

// Every text in bytes, in order of its start; where two would share bytes, the one that reads
// more plausibly above its floor.
std::vector<FoundText> FindTexts(const Bytes& bytes, const FinderSettings& settings);

// Which bytes a gate of element size and swap code exchanges: 0 none, 1 those of each 16-bit
// unit, 2 the 16-bit halves of each 32-bit unit, 3 both. Two ways that exchange alike read the
// same bytes as the same text.
unsigned ExchangesOf(uint32_t size, unsigned swapCode);
// Of a layout: 0 for one character per unit.
unsigned ExchangesOf(const TextLayout& layout);

// The layout in words: "2-byte elements, swap code 1", "one character per unit, in its low
// byte", "a string header, then 1-byte elements".
std::string LayoutWords(const TextLayout& layout);

}  // namespace zelhost

#endif
