// The text finder: texts in every layout a gate can read, where they start and end, headers,
// texts longer than a gate, and memory that holds no text (numbers, floats, dates held as
// numbers, zeros).
#include "zelhost/analysis/text_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zelstr_rules.h"

namespace {

using zelhost::Bytes;
using zelhost::FinderSettings;
using zelhost::FindTexts;
using zelhost::FoundText;
using zelhost::TextEnd;
using zelhost::TextLayout;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// text as a device holds it when a gate of size and code reads it (padded with NULs to whole
// elements): the driver's own exchanges toward the target.
Bytes Stored(const std::string& text, uint32_t size, unsigned code) {
  char buffer[ZEL_VALUE_BUFFER_SIZE] = {};
  std::memcpy(buffer, text.data(), text.size());
  zelstr::ToTargetOrder(zelstr::ExchangesFor(size, code), buffer);
  const std::size_t length = (text.size() + size - 1) / size * size;
  return Bytes(buffer, buffer + length);
}

// One character per 16-bit unit, in its low (1) or high (0) byte.
Bytes PerUnit(const std::string& text, int byte) {
  Bytes bytes;
  for (const char c : text) {
    bytes.push_back(byte == 0 ? static_cast<uint8_t>(c) : 0);
    bytes.push_back(byte == 0 ? 0 : static_cast<uint8_t>(c));
  }
  return bytes;
}

// Numbers as devices keep them: 16-bit counts, 32-bit floats, dates as 20270630, high byte
// first.
Bytes Numbers() {
  Bytes bytes;
  const auto word = [&](uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
  };
  const auto dword = [&](uint32_t value) {
    word(value >> 16);
    word(value & 0xFFFF);
  };
  for (uint32_t i = 0; i < 40; ++i) word(i * 37);  // counts
  for (uint32_t bits : {0x4048F5C3u, 0x42C80000u, 0x41A00000u, 0x3F800000u, 0x447A0000u,
                        0xC2480000u, 0x3DCCCCCDu, 0x43480000u}) {  // 3.14 100 20 1 1000 -50 ...
    dword(bits);
  }
  for (uint32_t date : {20270630u, 20261213u, 19991231u, 20300101u}) dword(date);
  for (uint32_t i = 0; i < 16; ++i) word(1000 + i * 250);  // readings
  return bytes;
}

struct Expected {
  std::size_t start;
  std::string text;
  TextLayout layout;
  std::size_t length;
  TextEnd end;
};

struct Case {
  const char* id;
  Bytes bytes;
  FinderSettings settings;
  std::vector<Expected> texts;
};

constexpr FinderSettings kBytes{1, false, true, 4};      // bytes, headers (an S7 controller)
constexpr FinderSettings kRegisters{2, true, false, 4};  // registers, one character each

std::vector<Case> Cases() {
  return {
      {"a text at the start",
       Joined({Of("BATCH-0042"), Zeros(6)}),
       kBytes,
       {{0, "BATCH-0042", {1, 0, -1, false}, 10, TextEnd::kNul}}},
      {"leading zeros: the text starts later",
       Joined({Zeros(10), Of("BATCH-0042"), Zeros(4)}),
       kBytes,
       {{10, "BATCH-0042", {1, 0, -1, false}, 10, TextEnd::kNul}}},
      {"registers as they are",
       Joined({Of("LINE 3 START"), Zeros(4)}),
       kRegisters,
       {{0, "LINE 3 START", {2, 0, -1, false}, 12, TextEnd::kNul}}},
      {"registers, bytes exchanged",
       Joined({Stored("LINE 3 START", 2, 1), Zeros(4)}),
       kRegisters,
       {{0, "LINE 3 START", {2, 1, -1, false}, 12, TextEnd::kNul}}},
      {"halves exchanged, from register 2",
       Joined({Zeros(4), Stored("Best before 2027-06-30", 4, 2), Zeros(4)}),
       kRegisters,
       {{4, "Best before 2027-06-30", {4, 2, -1, false}, 24, TextEnd::kNul}}},
      {"reversed, from byte 1 of a controller",
       Joined({Zeros(1), Stored("MIXER-A7 RUNNING", 4, 3), Zeros(4)}),
       kBytes,
       {{1, "MIXER-A7 RUNNING", {4, 3, -1, false}, 16, TextEnd::kNul}}},
      {"one character per register, low byte",
       Joined({PerUnit("LABEL#17", 1), Zeros(4)}),
       kRegisters,
       {{0, "LABEL#17", {1, 0, 1, false}, 8, TextEnd::kNul}}},
      {"one character per register, high byte",
       Joined({Zeros(2), PerUnit("PALLET12", 0)}),
       kRegisters,
       {{2, "PALLET12", {1, 0, 0, false}, 8, TextEnd::kBytes}}},
      {"a string header with its maximum",
       Joined({{20, 10}, Of("BATCH-0042"), Zeros(10)}),
       kBytes,
       {{2, "BATCH-0042", {1, 0, -1, true}, 20, TextEnd::kNul}}},
      {"a header with old characters past its used length",
       Joined({{20, 5}, Of("PUMP1"), Of("OLD TEXT"), Zeros(7)}),
       kBytes,
       {{2, "PUMP1", {1, 0, -1, true}, 5, TextEnd::kStop}}},
      {"a header whose lengths are characters themselves (40 of 60)",
       Joined({{60, 40}, Of("MIXER 2 RECIPE 4711 FOR THE BREAD DOUGH "), Zeros(24)}),
       kBytes,
       {{2, "MIXER 2 RECIPE 4711 FOR THE BREAD DOUGH", {1, 0, -1, true}, 60, TextEnd::kBlanks}}},
      {"padding blanks",
       Joined({Of("PUMP 7    "), Zeros(2)}),
       kBytes,
       {{0, "PUMP 7", {1, 0, -1, false}, 6, TextEnd::kBlanks}}},
      {"a text that runs on to the end of the bytes",
       Of("Conveyor belt 3 sta"),
       kBytes,
       {{0, "Conveyor belt 3 sta", {1, 0, -1, false}, 19, TextEnd::kBytes}}},
      {"two texts apart",
       Joined({Of("TK-101"), Zeros(8), Of("Pressure low"), Zeros(2)}),
       kBytes,
       {{0, "TK-101", {1, 0, -1, false}, 6, TextEnd::kNul},
        {14, "Pressure low", {1, 0, -1, false}, 12, TextEnd::kNul}}},
      {"numbers, floats and dates hold no text", Numbers(), kRegisters, {}},
      {"numbers on a controller hold no text", Numbers(), kBytes, {}},
      {"zeros hold no text", Zeros(64), kRegisters, {}},
  };
}

TEST(TextFinder, FindsEachTextWhereItStartsAndEnds) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.id);
    const std::vector<FoundText> found = FindTexts(c.bytes, c.settings);
    ASSERT_EQ(found.size(), c.texts.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Expected& want = c.texts[i];
      EXPECT_EQ(found[i].start, want.start);
      EXPECT_EQ(found[i].text, want.text);
      EXPECT_EQ(found[i].layout.elementSize, want.layout.elementSize);
      EXPECT_EQ(found[i].layout.swapCode, want.layout.swapCode);
      EXPECT_EQ(found[i].layout.byteOfUnit, want.layout.byteOfUnit);
      EXPECT_EQ(found[i].layout.header, want.layout.header);
      EXPECT_EQ(found[i].length, want.length);
      EXPECT_EQ(found[i].end, want.end);
    }
  }
}

TEST(TextFinder, AHeaderSaysItsLengthsAndWhetherOldTextFollows) {
  const auto found = FindTexts(Joined({{20, 5}, Of("PUMP1"), Of("OLD TEXT"), Zeros(7)}), kBytes);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].maximum, 20u);
  EXPECT_EQ(found[0].used, 5u);
  EXPECT_TRUE(found[0].stale);
  const auto clean = FindTexts(Joined({{20, 10}, Of("BATCH-0042"), Zeros(10)}), kBytes);
  ASSERT_EQ(clean.size(), 1u);
  EXPECT_FALSE(clean[0].stale);
}

// A survey searches a whole memory: there, a short run of characters counts only where it is
// delimited as strings are (a NUL or blanks after it, no character just before it). The bytes
// of the floats 12.34, 3.3 and 100.0 read "S@33" with bytes exchanged, and look like text.
TEST(TextFinder, InASurveyAShortTextMustBeDelimited) {
  constexpr FinderSettings kSurveyed{2, true, false, 4, true, 2};
  const Bytes floats = {0x41, 0x45, 0x70, 0xA4, 0x40, 0x53, 0x33, 0x33, 0x42, 0xC8, 0x00, 0x00};
  const auto loose = FindTexts(floats, kRegisters);
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(loose[0].text, "S@33");
  EXPECT_TRUE(FindTexts(floats, kSurveyed).empty());
  // Short texts that end as strings do are still found; so are longer ones that do not.
  const auto kept = FindTexts(
      Joined({Of("PUMP 7  "), Zeros(2), Of("TK-1"), Zeros(2), Of("MIXER 2 RUNNING"), {0x01, 0x02}}),
      kSurveyed);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].text, "PUMP 7");
  EXPECT_EQ(kept[1].text, "TK-1");
  EXPECT_EQ(kept[2].text, "MIXER 2 RUNNING");
}

// A controller keeps strings and character arrays at word boundaries: no text starts at an odd
// byte (the REALs 12.34, 3.3 and 100.0 read "3SB3" with bytes exchanged from byte 5), and the
// character that an INT's low byte puts before a text is no part of it.
TEST(TextFinder, WhereADeviceKeepsTextsAtWordsOnlyThoseStartsCount) {
  constexpr FinderSettings kWords{1, false, true, 4, false, 2};
  const Bytes reals = {0x41, 0x45, 0x70, 0xA4, 0x40, 0x53, 0x33, 0x33, 0x42, 0xC8, 0x00, 0x00};
  for (const FoundText& text : FindTexts(reals, kWords)) EXPECT_EQ(text.start % 2, 0u);
  const Bytes afterInt = Joined({{0x00, 0x41}, Of("PALLET12"), Zeros(2)});
  EXPECT_EQ(FindTexts(afterInt, kBytes)[0].text, "APALLET12");
  const auto words = FindTexts(afterInt, kWords);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].start, 2u);
  EXPECT_EQ(words[0].text, "PALLET12");
}

TEST(TextFinder, ATextLongerThanAGateIsCutToItsFirst80) {
  const std::string text =
      "LINE 2 RECIPE 4711: MIX FLOUR AND WATER FOR 12 MINUTES AT 40 C, THEN REST THE DOUGH FOR "
      "30 MINUTES";
  const auto found = FindTexts(Joined({Of(text), Zeros(2)}), kBytes);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].cut);
  EXPECT_EQ(found[0].length, 80u);
  EXPECT_EQ(found[0].text, text.substr(0, 80));
}

}  // namespace
