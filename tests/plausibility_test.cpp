// The swap finder's plausibility model: a plant text stored under every element size and swap
// code that changes its bytes ranks first among all the readings those bytes give, in at
// least 99 of 100 cases for each set (upper case, lower case, mixed case, padded with blanks).
#include "zelhost/model/plausibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "plant_labels.h"
#include "zelhost/analysis/readings.h"
#include "zelstr_rules.h"

namespace {

struct Layout {
  uint32_t size;
  unsigned code;
};

// Every element size and swap code that changes a text's bytes.
constexpr Layout kChanging[] = {{2, 1}, {2, 3}, {4, 1}, {4, 2}, {4, 3}};

std::string Decoded(const char (&stored)[ZEL_VALUE_BUFFER_SIZE], uint32_t size, unsigned code) {
  char buffer[ZEL_VALUE_BUFFER_SIZE];
  std::memcpy(buffer, stored, sizeof(buffer));
  zelstr::ToHostOrder(zelstr::ExchangesFor(size, code), buffer);
  buffer[ZEL_MAX_STRING_LENGTH] = '\0';
  return buffer;
}

// Whether text, stored under layout, ranks strictly first among every reading of the bytes.
bool RanksFirst(const std::string& text, Layout layout, std::string& instead) {
  char stored[ZEL_VALUE_BUFFER_SIZE] = {};
  std::memcpy(stored, text.data(), std::min<std::size_t>(text.size(), ZEL_MAX_STRING_LENGTH));
  zelstr::ToTargetOrder(zelstr::ExchangesFor(layout.size, layout.code), stored);
  const std::size_t bytes = static_cast<std::size_t>(
      std::count_if(stored, stored + ZEL_MAX_STRING_LENGTH, [](char c) { return c != '\0'; }));
  std::set<std::string> readings;
  for (const uint32_t size : {1u, 2u, 4u}) {
    for (unsigned code = 0; code <= ZEL_SWAP_CODE_MAX; ++code) {
      readings.insert(Decoded(stored, size, code));
    }
  }
  const double own = zelhost::Plausibility(text, bytes);
  for (const std::string& reading : readings) {
    if (reading != text && zelhost::Plausibility(reading, bytes) >= own) {
      instead = reading;
      return false;
    }
  }
  return true;
}

std::string Mixed(const std::string& text) {  // "PUMP A7" -> "Pump A7"
  std::string out = text;
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (std::isalpha(static_cast<unsigned char>(out[i - 1])) != 0) {
      out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Padded(const std::string& text) {  // blanks to the next multiple of 4, and 4 more
  return text + std::string(4 + (4 - text.size() % 4) % 4, ' ');
}

TEST(Plausibility, PlantTextsRankFirstUnderEveryLayout) {
  struct Set {
    const char* name;
    std::string (*form)(const std::string&);
  } const sets[] = {
      {"upper case", [](const std::string& t) { return t; }},
      {"lower case", [](const std::string& t) { return Lower(t); }},
      {"mixed case", [](const std::string& t) { return Mixed(t); }},
      {"padded", [](const std::string& t) { return Padded(t); }},
  };
  for (const Set& set : sets) {
    std::size_t first = 0;
    std::size_t total = 0;
    std::string misses;
    for (std::size_t i = 0; i < zelstr_test::kPlantLabelCount; ++i) {
      const std::string text = set.form(zelstr_test::kPlantLabels[i]);
      for (const Layout layout : kChanging) {
        std::string instead;
        ++total;
        if (RanksFirst(text, layout, instead)) {
          ++first;
        } else if (misses.size() < 2000) {
          misses += "  '" + text + "' below '" + instead + "'\n";
        }
      }
    }
    const double share = 100.0 * static_cast<double>(first) / static_cast<double>(total);
    std::printf("%-10s %zu of %zu first (%.2f%%)\n", set.name, first, total, share);
    EXPECT_GE(share, 99.0) << set.name << ":\n" << misses;
  }
}

// Texts that an earlier score misranked, and readings that their exchanges give (a shorter
// one was cut by a NUL). Where two readings are both words of the lists ("DOOR", "ORDO"), the
// model may rank either first, but only by less than its doubt margin, so that the tool says
// it cannot tell.
TEST(Plausibility, RanksPlantTextAboveItsExchangedForms) {
  struct Case {
    const char* text;
    std::vector<const char*> worse;
    bool nearTieAllowed = false;
  } const cases[] = {
      {"BATCH-0042", {"ABCT-H0024", "CTAB00-H", "TCBA00H-"}},
      {"LABEL#17", {"ALEB#L71", "BELA17L#", "EBAL71#L"}},
      {"PALLET12", {"APLLTE21", "LLPA12ET", "LLAP21TE"}},
      {"Github rules", {"iGhtbur luse", "thGi rubesul", "htiGr buselu"}},
      {"LOT 2026-12-11 A", {"OL T02621--211A ", "T LO26202--1 A11", " TOL6202-21-A 11"}},
      {"SN-A1B2C3D4", {"NSA-B1C2D3", "-ASN2C1B4", "A-NSC2B1"}},
      {"MIXER-A7", {"IMEX-R7A", "XEMIA7R-", "ERIX7-AM"}},
      {"PRESSURE LOW", {"SERPERUSWOL ", "RPSEUSERL WO", "ESPRSEURO LW"}},
      {"CELL", {"LLEC", "ECLL", "LLCE"}},
      {"DOOR", {"ROOD", "ODRO", "ORDO"}, true},
      {"CHARGE 4711", {"ARCH 4GE1", "RAHC4 EG11"}},
      {"ORDER-2027-0001", {"DREO-R0272-100", "ROED2R20-700-1"}},
  };
  for (const Case& c : cases) {
    const std::size_t bytes = std::strlen(c.text);
    const double own = zelhost::Plausibility(c.text, bytes);
    for (const char* worse : c.worse) {
      const double other = zelhost::Plausibility(worse, bytes);
      if (c.nearTieAllowed) {
        EXPECT_LT(other - own, zelhost::kDoubtMargin) << c.text << " against " << worse;
      } else {
        EXPECT_GT(own, other) << c.text << " against " << worse;
      }
    }
  }
}

// The floor of "looks like text" is derived from the word lists the model comes from, as its
// comment says; where those lists are installed (ZELSTR_WORD_LISTS names them), the derivation
// is made again and must give the floor that stands in the code.
TEST(TextFloor, IsDerivedFromTheModelsWordLists) {
  const char* lists = std::getenv("ZELSTR_WORD_LISTS");
  if (lists == nullptr || *lists == '\0') GTEST_SKIP() << "the model's word lists are not named";
  std::vector<std::string> words;
  std::string rest = lists;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::ifstream in(rest.substr(0, colon));
    if (!in) GTEST_SKIP() << "the word list " << rest.substr(0, colon) << " is not installed";
    std::string word;
    while (std::getline(in, word)) {
      const bool letters = std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      });
      if (letters && word.size() >= 3 && word.size() <= 20) words.push_back(word);
    }
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  std::mt19937 random(20261213);
  std::vector<std::vector<double>> scores(ZEL_MAX_STRING_LENGTH + 1);
  for (int i = 0; i < 600000; ++i) {
    const unsigned count = 1 + random() % 8;
    std::string phrase;
    for (unsigned j = 0; j < count; ++j) {
      std::string word = words[random() % words.size()];
      const unsigned form = random() % 3;  // lower, upper, capitalized
      for (std::size_t k = 0; k < word.size(); ++k) {
        const bool upper = form == 1 || (form == 2 && k == 0);
        word[k] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(word[k]))
                                          : std::tolower(static_cast<unsigned char>(word[k])));
      }
      phrase += (j == 0 ? "" : " ") + word;
    }
    if (phrase.size() <= ZEL_MAX_STRING_LENGTH) {
      scores[phrase.size()].push_back(zelhost::Plausibility(phrase));
    }
  }
  std::vector<std::pair<double, double>> quantiles;
  for (std::size_t n = 3; n < scores.size(); ++n) {
    std::vector<double>& v = scores[n];
    if (v.size() < 2000) continue;
    std::sort(v.begin(), v.end());
    quantiles.push_back({static_cast<double>(n), v[v.size() / 1000]});
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : quantiles) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double count = static_cast<double>(quantiles.size());
  const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
  double base = (sy - slope * sx) / count;
  double above = 0;
  for (const auto& [x, y] : quantiles) above = std::max(above, base + slope * x - y);
  base -= above;
  std::printf("floor from the lists: %.2f %+.3f per character (in the code: %.2f %+.3f)\n", base,
              slope, zelhost::kFloorBase, zelhost::kFloorPerCharacter);
  EXPECT_NEAR(zelhost::kFloorBase, base, 0.05);
  EXPECT_NEAR(zelhost::kFloorPerCharacter, slope, 0.005);
}

// Every plant label looks like text; text read one byte off, scrambled or garbled does not.
TEST(TextFloor, HoldsPlantTextAndNotGarbage) {
  for (std::size_t i = 0; i < zelstr_test::kPlantLabelCount; ++i) {
    for (const std::string& text :
         {std::string(zelstr_test::kPlantLabels[i]), Lower(zelstr_test::kPlantLabels[i]),
          Mixed(zelstr_test::kPlantLabels[i])}) {
      EXPECT_TRUE(zelhost::LooksLikeText(text)) << text;
    }
  }
  for (const char* garbage : {"iLin-e 3tSra!t", "iLne3 tSra!t", "rPsseru e", "ABCDEFGHXQZW",
                              "\x14\nBATCH-0042", "aBtc-h0042PmPu"}) {
    EXPECT_FALSE(zelhost::LooksLikeText(garbage)) << garbage;
  }
  EXPECT_FALSE(zelhost::LooksLikeText(""));
  EXPECT_FALSE(zelhost::LooksLikeText("    "));
}

}  // namespace
