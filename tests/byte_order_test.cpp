// SwapBytes and SwapWords on their own: the worked rows, the stop after the first NUL, the
// 80-byte limit, and that each undoes itself whatever the buffer holds.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "expected_bytes.h"
#include "zelstr_rules.h"

namespace {

using Buffer = std::array<char, 96>;

// Copies bytes to the front of a 96-byte buffer and fills the rest with fill, so a row shorter
// than the buffer still compares whole, NUL-padded by default. bytes must hold at most 96 entries.
Buffer FromBytes(const std::vector<uint8_t>& bytes, char fill = '\0') {
  Buffer buffer;
  buffer.fill(fill);
  for (std::size_t i = 0; i < bytes.size(); ++i) buffer[i] = static_cast<char>(bytes[i]);
  return buffer;
}

// Each worked row is checked for both routines on separate copies. A second call of the same
// routine must give back the row's before bytes exactly.
TEST(ByteOrderTest, WorkedRows) {
  for (const expected::ExchangeRow& row : expected::ExchangeRows()) {
    SCOPED_TRACE(row.id);
    Buffer bytes = FromBytes(row.before);
    zelstr::SwapBytes(bytes.data());
    EXPECT_EQ(bytes, FromBytes(row.afterSwapBytes));
    zelstr::SwapBytes(bytes.data());
    EXPECT_EQ(bytes, FromBytes(row.before));

    Buffer words = FromBytes(row.before);
    zelstr::SwapWords(words.data());
    EXPECT_EQ(words, FromBytes(row.afterSwapWords));
    zelstr::SwapWords(words.data());
    EXPECT_EQ(words, FromBytes(row.before));
  }
}

TEST(ByteOrderTest, StopsAfterTheUnitOrGroupHoldingTheFirstNul) {
  // NUL at offset 5: SwapBytes exchanges units 0-1, 2-3, 4-5; SwapWords groups 0-3, 4-7.
  Buffer bytes;
  // Letters 'a' to 'z' repeat, so offset 5 holds the only NUL in the buffer.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  bytes[5] = '\0';
  Buffer swapped = bytes;
  zelstr::SwapBytes(swapped.data());
  // i ^ 1 names the other byte of a two-byte unit. Offsets 4 and 5 trade places, so the NUL moves
  // to offset 4.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(swapped[i], bytes[i ^ 1]) << i;
  for (std::size_t i = 6; i < bytes.size(); ++i) EXPECT_EQ(swapped[i], bytes[i]) << i;

  Buffer words = bytes;
  zelstr::SwapWords(words.data());
  // i ^ 2 names the byte two places away in the same four-byte group: 0 with 2, 1 with 3, and 5
  // with 7.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(words[i], bytes[i ^ 2]) << i;
  for (std::size_t i = 8; i < bytes.size(); ++i) EXPECT_EQ(words[i], bytes[i]) << i;
}

TEST(ByteOrderTest, WithoutNulAllEightyBytesAndNothingBeyond) {
  // 79 puts a NUL in the last byte of the limit, and -1 leaves none. Both must exchange all 80
  // bytes, which is 40 units or 20 groups.
  for (int nulAt : {79, -1}) {
    SCOPED_TRACE(nulAt);
    Buffer bytes;
    // Values run from 0x30 to 0x6F, so no byte is NUL unless it is set below.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x30 + i % 64);
    if (nulAt >= 0) bytes[static_cast<std::size_t>(nulAt)] = '\0';
    Buffer swapped = bytes;
    zelstr::SwapBytes(swapped.data());
    for (std::size_t i = 0; i < 80; ++i) EXPECT_EQ(swapped[i], bytes[i ^ 1]) << i;
    Buffer words = bytes;
    zelstr::SwapWords(words.data());
    for (std::size_t i = 0; i < 80; ++i) EXPECT_EQ(words[i], bytes[i ^ 2]) << i;
    // Bytes 80 to 95 lie past the limit and must stay as they were.
    for (std::size_t i = 80; i < bytes.size(); ++i) {
      EXPECT_EQ(swapped[i], bytes[i]);
      EXPECT_EQ(words[i], bytes[i]);
    }
  }
}

// Tracing ABCD: SwapBytes gives BADC, and SwapWords then gives DCBA. SwapWords first gives CDAB,
// and SwapBytes then gives DCBA. Either way, each four-byte group is reversed.
TEST(ByteOrderTest, BothReverseAGroupWithoutNulInEitherOrder) {
  Buffer a = FromBytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
  Buffer b = a;
  zelstr::SwapBytes(a.data());
  zelstr::SwapWords(a.data());
  zelstr::SwapWords(b.data());
  zelstr::SwapBytes(b.data());
  const Buffer reversed = FromBytes({0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45});
  EXPECT_EQ(a, reversed);
  EXPECT_EQ(b, reversed);
}

TEST(ByteOrderTest, EachUndoesItselfOnAnyContent) {
  // A fixed seed makes every round reproducible. About one byte in ten is forced to NUL, and the
  // byte distribution can also yield NUL.
  std::mt19937 random(20261211);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> sparse(0, 9);
  for (int round = 0; round < 2000; ++round) {
    Buffer start;
    for (char& c : start) c = sparse(random) == 0 ? '\0' : static_cast<char>(byte(random));
    Buffer bytes = start;
    zelstr::SwapBytes(bytes.data());
    zelstr::SwapBytes(bytes.data());
    ASSERT_EQ(bytes, start);
    Buffer words = start;
    zelstr::SwapWords(words.data());
    zelstr::SwapWords(words.data());
    ASSERT_EQ(words, start);
  }
}

}  // namespace

namespace {

// The exchanges written plainly, a byte at a time, as the reference for the word-wise ones.
void ReferenceSwapBytes(char* buffer) {
  // The unit holding the NUL is still exchanged before the return, so the stop comes after it, and
  // at most 80 bytes are touched.
  for (std::size_t at = 0; at < 80; at += 2) {
    const char first = buffer[at];
    const char second = buffer[at + 1];
    buffer[at] = second;
    buffer[at + 1] = first;
    if (first == '\0' || second == '\0') return;
  }
}

// Each group pqrs becomes rspq, its two halves traded. A NUL in any of the four bytes ends the
// loop after that group.
void ReferenceSwapWords(char* buffer) {
  for (std::size_t at = 0; at < 80; at += 4) {
    const char p = buffer[at];
    const char q = buffer[at + 1];
    const char r = buffer[at + 2];
    const char s = buffer[at + 3];
    buffer[at] = r;
    buffer[at + 1] = s;
    buffer[at + 2] = p;
    buffer[at + 3] = q;
    if (p == '\0' || q == '\0' || r == '\0' || s == '\0') return;
  }
}

// Both routines alone and in both orders, separately and in one pass, against the reference,
// on one buffer.
void ExpectLikeTheReference(const Buffer& start, const std::string& what) {
  using Swap = void (*)(char*);
  // Each entry pairs routines with the reference steps they must equal. ToTargetOrder with both
  // set must equal SwapBytes then SwapWords, and ToHostOrder must equal the reverse order.
  const struct {
    const char* name;
    std::vector<Swap> routines;
    std::vector<Swap> references;
  } sequences[] = {
      {"SwapBytes", {zelstr::SwapBytes}, {ReferenceSwapBytes}},
      {"SwapWords", {zelstr::SwapWords}, {ReferenceSwapWords}},
      {"SwapBytes, SwapWords",
       {zelstr::SwapBytes, zelstr::SwapWords},
       {ReferenceSwapBytes, ReferenceSwapWords}},
      {"SwapWords, SwapBytes",
       {zelstr::SwapWords, zelstr::SwapBytes},
       {ReferenceSwapWords, ReferenceSwapBytes}},
      {"ToTargetOrder with both",
       {[](char* buffer) {
         zelstr::ToTargetOrder({true, true}, buffer);
       }},
       {ReferenceSwapBytes, ReferenceSwapWords}},
      {"ToHostOrder with both",
       {[](char* buffer) {
         zelstr::ToHostOrder({true, true}, buffer);
       }},
       {ReferenceSwapWords, ReferenceSwapBytes}},
  };
  // Each sequence starts from fresh copies of start, so one sequence's result never feeds the
  // next.
  for (const auto& sequence : sequences) {
    Buffer fast = start;
    Buffer plain = start;
    for (Swap swap : sequence.routines) swap(fast.data());
    for (Swap swap : sequence.references) swap(plain.data());
    ASSERT_EQ(fast, plain) << sequence.name << " on " << what;
  }
}

TEST(ByteOrderTest, WordWiseExchangesMatchTheByteWiseReference) {
  std::mt19937 random(20261211);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> nonNul(1, 255);
  // Every position of the first NUL, with and without NUL bytes after it.
  for (int nulAt = 0; nulAt <= 96; ++nulAt) {
    for (bool moreNuls : {false, true}) {
      Buffer buffer;
      // nonNul never gives 0, so before the extras the only NUL is at nulAt. nulAt 96 lies past
      // the buffer and leaves none.
      for (char& c : buffer) c = static_cast<char>(nonNul(random));
      if (nulAt < static_cast<int>(buffer.size())) buffer[nulAt] = '\0';
      if (moreNuls) {
        // Extra NULs fall every 7 bytes from nulAt + 3. With nulAt 5 they land at offsets 8, 15,
        // 22 and so on.
        for (std::size_t i = static_cast<std::size_t>(nulAt) + 3; i < buffer.size(); i += 7) {
          buffer[i] = '\0';
        }
      }
      ExpectLikeTheReference(buffer, "first NUL at " + std::to_string(nulAt));
    }
  }
  // A large random set: any bytes, and sparse NULs.
  for (int round = 0; round < 20000; ++round) {
    Buffer buffer;
    // nulOneIn cycles from 2 to 61, so NULs range from about every other byte to about one in 61.
    const int nulOneIn = 2 + round % 60;
    for (char& c : buffer) {
      c = static_cast<char>(random() % nulOneIn == 0 ? 0 : anyByte(random));
    }
    ExpectLikeTheReference(buffer, "random buffer " + std::to_string(round));
  }
}

}  // namespace
