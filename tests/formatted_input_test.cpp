// The number reading behind the INT file and the address columns: white space, signs that
// count toward the width, run-on, and numbers too large for 32 bits.
#include <gtest/gtest.h>

#include "zelstr_rules.h"

namespace {

// Pins zelstr::ReadUnsigned and ReadSigned to a table of inputs. Leading white space of all six
// kinds is skipped and does not count toward the width, while a sign does count, and a width of 0
// means no limit. Negated unsigned input wraps modulo 2^32, and magnitudes past 32 bits saturate.
// Each unsigned row gives the text, the width, whether a number is read, and if so the value and
// how far the cursor moves; the signed test checks only success and value.
struct Case {
  const char* id;
  const char* text;
  int width;
  bool read;
  uint32_t value;
  int consumed;  // characters taken when read
};

// Worked rows: "  12x" at width 2 skips two blanks, takes "12" and moves the cursor 4. "+56" at
// width 2 spends one place on the sign, so only 5 is read. "-4294967290" reads 4294967290 and
// negates it to 2^32 - 4294967290 = 6.
constexpr Case kUnsignedCases[] = {
    {"two digits", "0320", 2, true, 3, 2},
    {"width one", "47", 1, true, 4, 1},
    {"blanks do not count", "  12x", 2, true, 12, 4},
    {"all white space kinds", " \t\n\v\f\r7", 2, true, 7, 7},
    {"plus counts toward width", "+56", 2, true, 5, 2},
    {"minus zero", "-0", 2, true, 0, 2},
    {"minus one wraps", "-1", 2, true, 0xFFFFFFFFu, 2},
    {"sign alone", "+", 2, false, 0, 0},
    {"sign before a blank", "- 1", 2, false, 0, 0},
    {"letter", "x1", 2, false, 0, 0},
    {"empty", "", 2, false, 0, 0},
    {"no width", "123456", 0, true, 123456, 6},
    {"just below the largest", "4294967290", 0, true, 4294967290u, 10},
    {"largest", "4294967295", 0, true, 4294967295u, 10},
    {"negated just below the largest", "-4294967290", 0, true, 6u, 11},
    {"negated largest", "-4294967295", 0, true, 1u, 11},
    {"beyond 32 bits saturates", "4294967296", 0, true, 0xFFFFFFFFu, 10},
    {"far beyond 32 bits", "99999999999999999999", 0, true, 0xFFFFFFFFu, 20},
    {"negative beyond 32 bits saturates", "-4294967296", 0, true, 0xFFFFFFFFu, 11},
};

TEST(FormattedInputTest, ReadsUnsignedAsFormattedInputDoes) {
  for (const Case& c : kUnsignedCases) {
    SCOPED_TRACE(c.id);
    const char* cursor = c.text;
    uint32_t value = 0;
    // A wrong success flag ends the whole test, not just this row, since ASSERT returns from the
    // test function.
    ASSERT_EQ(zelstr::ReadUnsigned(cursor, c.width, value), c.read);
    // After a failed read, neither the value nor the cursor position is checked.
    if (!c.read) continue;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(cursor - c.text, c.consumed);
  }
}

// Signed rows: "-12" at width 2 reads only "-1", because the sign takes one of the two places.
// Magnitudes above INT32_MAX clamp to it, and those below INT32_MIN clamp to INT32_MIN, including
// -4294967296.
TEST(FormattedInputTest, ReadsSignedWithinItsWidthAndSaturatesBeyond32Bits) {
  struct SignedCase {
    const char* text;
    int width;
    bool read;
    int32_t value;
  } const cases[] = {
      {"12", 2, true, 12},
      {"123", 2, true, 12},
      {"-1", 2, true, -1},
      {"-12", 2, true, -1},
      {"+9", 2, true, 9},
      {" 9", 2, true, 9},
      {"-", 2, false, 0},
      {"ab", 2, false, 0},
      {"2147483647", 0, true, INT32_MAX},
      {"2147483648", 0, true, INT32_MAX},
      {"-2147483648", 0, true, INT32_MIN},
      {"-2147483649", 0, true, INT32_MIN},
      {"-4294967296", 0, true, INT32_MIN},
      {"99999999999999999999", 0, true, INT32_MAX},
      {"-99999999999999999999", 0, true, INT32_MIN},
  };
  for (const SignedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const char* cursor = c.text;
    int32_t value = 0;
    // A wrong success flag stops the test here, so later rows are not reported.
    ASSERT_EQ(zelstr::ReadSigned(cursor, c.width, value), c.read);
    if (c.read) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
