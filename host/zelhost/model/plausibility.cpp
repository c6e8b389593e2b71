// The plausibility score: a character model of words beside a small table of how the kinds of
// character follow each other. Every weight is named here, so that a reader can follow why
// one text ranks above another.
#include "zelhost/model/plausibility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "zelhost/model/plausibility_model.h"

namespace zelhost {
namespace {

// A letter run is a word or an abbreviation, each as likely as the other beforehand.
constexpr double kWordShare = 0.5;
// An abbreviation: any letters, few of them.
constexpr double kAbbreviationPerLetter = -3.3;
constexpr double kAbbreviationLongerThan3 = -2.0;  // times the square of the letters beyond 3
constexpr double kAbbreviationBase = -2.0;
constexpr double kKnownWord = 3.0;        // a run of 3 letters or more that the lists hold
constexpr double kMixedCase = -6.0;       // "iGht", "PuMP": other than "WORD", "word", "Word"
constexpr double kStructureWeight = 2.0;  // of the kinds' table below
constexpr double kInnerBlanks = -3.0;     // two or more blanks inside the text
constexpr double kBlankInNumber = -2.0;   // a blank between digits
constexpr double kLostCharacter = -15.0;  // each byte that a NUL cut off

enum Kind { kUpper, kLower, kDigit, kBlank, kSeparator, kOther, kControl, kEdge, kKinds };

Kind KindOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return kUpper;
  if (c >= 'a' && c <= 'z') return kLower;
  if (c >= '0' && c <= '9') return kDigit;
  if (c == ' ') return kBlank;
  for (const char separator : std::string("-_./:#,;+()")) {
    if (c == static_cast<unsigned char>(separator)) return kSeparator;
  }
  if (c > 0x20 && c < 0x7F) return kOther;
  return kControl;
}

// The weight of one kind following another; kEdge stands for the start (as the first) and the
// end (as the second) of the text.
constexpr double kStep[kKinds][kKinds] = {
    //        upper lower digit blank  sep  other  ctrl  end
    /* upper */ {0, 0, -1.5, 0, 0, -1, -8, 0},
    /* lower */ {0, 0, -1.5, 0, 0, -1, -8, 0},
    /* digit */ {-2, -2, 0, 0, 0, -1, -8, 0},
    /* blank */ {0, 0, 0, 0, -4, -1, -8, 0},
    /* sep   */ {0, 0, 0, -2, -4, -1, -8, -5},
    /* other */ {-1, -1, -1, -1, -1, 0, -8, 0},
    /* ctrl  */ {-8, -8, -8, -8, -8, -8, -8, -8},
    /* start */ {0, 0, -1, -3, -5, -3, -8, 0},
};

double Structure(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;  // padding
  double score = 0;
  Kind before = kEdge;
  std::size_t blanks = 0;
  Kind beforeBlanks = kEdge;
  for (std::size_t i = 0; i < end; ++i) {
    const Kind kind = KindOf(static_cast<unsigned char>(text[i]));
    score += kStep[before][kind];
    if (kind == kBlank) {
      if (blanks++ == 0) beforeBlanks = before;
    } else if (blanks > 0) {
      if (blanks >= 2) score += kInnerBlanks;
      if (beforeBlanks == kDigit && kind == kDigit) score += kBlankInNumber;
      blanks = 0;
    }
    before = kind;
  }
  return score + kStep[before][kEdge];
}

int LetterSymbol(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 1 : c - 'A' + 1; }

// ln P of the run as a word, by the character model.
double AsWord(const std::string& run) {
  int history[3] = {0, 0, 0};
  double logP = 0;
  for (std::size_t i = 0; i <= run.size(); ++i) {
    const int next = i < run.size() ? LetterSymbol(run[i]) : 0;
    const std::size_t at =
        ((static_cast<std::size_t>(history[0]) * kLetterSymbols + history[1]) * kLetterSymbols +
         history[2]) *
            kLetterSymbols +
        next;
    logP -= zelhost_letter_model[at] / kLetterModelScale;
    history[0] = history[1];
    history[1] = history[2];
    history[2] = next;
  }
  return logP;
}

double AsAbbreviation(std::size_t letters) {
  const double beyond = letters > 3 ? static_cast<double>(letters - 3) : 0.0;
  return kAbbreviationPerLetter * static_cast<double>(letters) +
         kAbbreviationLongerThan3 * beyond * beyond + kAbbreviationBase;
}

bool IsKnownWord(const std::string& run) {
  if (run.size() < 3) return false;
  uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : run) {
    const auto lower = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    hash = (hash ^ lower) * 0x100000001B3u;
  }
  const uint64_t step = (hash >> 32) | 1u;
  for (unsigned i = 0; i < kWordHashes; ++i) {
    const uint64_t bit = (hash + i * step) % kWordFilterBits;
    if ((zelhost_word_filter[bit >> 3] & (1u << (bit & 7))) == 0) return false;
  }
  return true;
}

bool IsPlainCase(const std::string& run) {
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const std::size_t capitals =
      static_cast<std::size_t>(std::count_if(run.begin(), run.end(), upper));
  return capitals == 0 || capitals == run.size() || (capitals == 1 && upper(run[0]));
}

double LetterRun(const std::string& run) {
  const double word = AsWord(run);
  const double abbreviation = AsAbbreviation(run.size());
  const double high = std::max(word, abbreviation);
  double score = high + std::log(kWordShare * std::exp(word - high) +
                                 (1 - kWordShare) * std::exp(abbreviation - high));
  if (IsKnownWord(run)) score += kKnownWord;
  if (!IsPlainCase(run)) score += kMixedCase;
  return score;
}

}  // namespace

double TextFloor(std::size_t characters) {
  return kFloorBase + kFloorPerCharacter * static_cast<double>(characters);
}

bool LooksLikeText(const std::string& text) {
  std::size_t characters = text.size();
  while (characters > 0 && text[characters - 1] == ' ') --characters;
  return characters > 0 && Plausibility(text) >= TextFloor(characters);
}

std::string ShownScore(double score) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", score);
  return text;
}

double RoundedScore(double score) { return std::round(score * 10) / 10; }

double Plausibility(const std::string& text, std::size_t bytes) {
  double score = kStructureWeight * Structure(text);
  for (std::size_t i = 0; i < text.size();) {
    const Kind kind = KindOf(static_cast<unsigned char>(text[i]));
    if (kind != kUpper && kind != kLower) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (KindOf(static_cast<unsigned char>(text[end])) == kUpper ||
                                 KindOf(static_cast<unsigned char>(text[end])) == kLower)) {
      ++end;
    }
    score += LetterRun(text.substr(i, end - i));
    i = end;
  }
  if (bytes > text.size()) score += kLostCharacter * static_cast<double>(bytes - text.size());
  // Thousandths, so that readings made of the same parts in another order tie exactly on
  // every build (the 32-bit x87 builds sum in another precision).
  return std::round(score * 1000) / 1000;
}

}  // namespace zelhost
