// Every text that a target's bytes give under the element sizes and swap codes, ranked by
// plausibility, and how sure that ranking is: the one ranking that swaps and check --live
// both show, with the rule for a near-tie in one place.
#ifndef ZELHOST_ANALYSIS_READINGS_H
#define ZELHOST_ANALYSIS_READINGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelhost {

// An element size and a swap code: one way to read the bytes.
struct Way {
  uint32_t size;
  unsigned code;
};

// One text and every way that gives it.
struct Reading {
  std::string text;
  double score;
  std::vector<Way> ways;  // in the order met: element size 1, 2, 4 within swap code 0 to 3
};

// Adds the text that way gives to readings: to the reading of the same text, or as a new
// reading whose score is score.
void AddReading(std::vector<Reading>& readings, const std::string& text, Way way, double score);

// Two scores closer than this, as zelhost shows them (to one decimal), are a near-tie:
// neither reading is the answer. The one rule of doubt, for swaps and check --live alike.
constexpr double kDoubtMargin = 3.0;
bool NearTie(double a, double b);

// The one wording of a doubt, after the two readings are named: "1.5 apart (under 3.0): the
// bytes alone do not settle the byte order; check a value you know with zelhost swaps
// --expect TEXT".
std::string DoubtWords(double apart);

struct Ranking {
  std::vector<Reading> readings;  // the most plausible first; equal scores in the order met
  std::size_t tiedFirst = 0;      // how many share the best score
  bool alone = true;              // the bytes give one text only
  double margin = 0;              // how far the best stands ahead of the next; 0 when alone
  bool doubt = false;             // the best two are a near-tie
};

Ranking Rank(std::vector<Reading> readings);

// The reading of text; null when no way gives it.
const Reading* FindReading(const Ranking& ranking, const std::string& text);

}  // namespace zelhost

#endif
