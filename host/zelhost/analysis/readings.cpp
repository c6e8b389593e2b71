// Ranking readings.
#include "zelhost/analysis/readings.h"

#include <algorithm>
#include <cmath>

#include "zelhost/model/plausibility.h"

namespace zelhost {

// A text that is already listed only gains the new way, and its first score stays. The ways keep
// the order they were added in, and that order decides who wins among equal scores when ranking.
void AddReading(std::vector<Reading>& readings, const std::string& text, Way way, double score) {
  for (Reading& reading : readings) {
    if (reading.text == text) {
      reading.ways.push_back(way);
      return;
    }
  }
  readings.push_back({text, score, {way}});
}

bool NearTie(double a, double b) { return RoundedScore(std::fabs(a - b)) < kDoubtMargin; }

std::string DoubtWords(double apart) {
  return ShownScore(std::fabs(apart)) + " apart (under " + ShownScore(kDoubtMargin) +
         "): the bytes alone do not settle the byte order; check a value you know with zelhost "
         "swaps --expect TEXT";
}

// stable_sort keeps readings with equal scores in the order they were met. For scores 12, 12 and
// 9, tiedFirst is 2, margin 0 and doubt true; a single reading gives alone, margin 0 and no doubt.
Ranking Rank(std::vector<Reading> readings) {
  std::stable_sort(readings.begin(), readings.end(),
                   [](const Reading& a, const Reading& b) { return a.score > b.score; });
  Ranking ranking;
  ranking.readings = std::move(readings);
  const std::vector<Reading>& ranked = ranking.readings;
  // Counts the leading readings whose score equals the top one exactly; the size check keeps
  // ranked[0] from being read when the list is empty.
  while (ranking.tiedFirst < ranked.size() && ranked[ranking.tiedFirst].score == ranked[0].score) {
    ++ranking.tiedFirst;
  }
  ranking.alone = ranked.size() < 2;
  if (!ranking.alone) {
    ranking.margin = ranked[0].score - ranked[1].score;
    ranking.doubt = NearTie(ranked[0].score, ranked[1].score);
  }
  return ranking;
}

// The pointer points into ranking.readings and stays valid only while that ranking lives
// unchanged.
const Reading* FindReading(const Ranking& ranking, const std::string& text) {
  for (const Reading& reading : ranking.readings) {
    if (reading.text == text) return &reading;
  }
  return nullptr;
}

}  // namespace zelhost
