// Argument text: splitting, the number parsers and the text builders, with the exact texts scripts hold.
#include "core/command_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct SplitCase {
  std::string text;
  std::string left;
  std::string right;
};

// Without a separator the whole text goes to the right part, not the left. Only the first
// separator splits, so "a,b,c" leaves "b,c" on the right.
TEST(SplitAtFirst, MissingSeparatorLeavesTheLeftPartEmpty) {
  const SplitCase cases[] = {
      {"a,b", "a", "b"}, {"a,b,c", "a", "b,c"}, {"abc", "", "abc"}, {",x", "", "x"}, {"x,", "x", ""}, {"", "", ""},
  };
  for (const SplitCase& c : cases) {
    TextSplit split = SplitAtFirst(c.text, ',');
    EXPECT_EQ(split.left, c.left) << c.text;
    EXPECT_EQ(split.right, c.right) << c.text;
  }
}

struct UIntCase {
  std::string text;
  uint32_t value;
};

TEST(ParseUInt, FollowsThe32BitStrtoulRules) {
  // Leading whitespace is skipped and reading stops at the first non-digit, so "0x10" gives 0 and
  // "1.9" gives 1. A minus negates modulo 2^32 ("-1" gives 0xFFFFFFFF). Magnitudes past 32 bits
  // saturate to 0xFFFFFFFF, even under a minus sign as in "-4294967296".
  const UIntCase cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"  7", 7},
      {"\t\n9x", 9},
      {"12abc", 12},
      {"+5", 5},
      {"-1", 0xFFFFFFFFu},
      {"-2", 0xFFFFFFFEu},
      {"4294967295", 4294967295u},
      {"4294967296", 0xFFFFFFFFu},
      {"99999999999999999999999", 0xFFFFFFFFu},
      {"-4294967296", 0xFFFFFFFFu},
      {"abc", 0},
      {"- 1", 0},
      {"0x10", 0},
      {"1.9", 1},
  };
  for (const UIntCase& c : cases) EXPECT_EQ(ParseUInt(c.text), c.value) << '"' << c.text << '"';
}

struct FloatCase {
  std::string text;
  float value;
};

TEST(ParseFloat, ReadsDecimalNumbersLikeAtof) {
  // Reading stops where the number stops. "1e" and "1e+" lose their incomplete exponent and read
  // as 1, "1,5" stops at the comma, and "1e-50" underflows to 0.
  const FloatCase cases[] = {
      {"", 0.0f},
      {"1.5", 1.5f},
      {"-2", -2.0f},
      {"3e1", 30.0f},
      {"  2.5", 2.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"5.e-002", 0.05f},
      {"1.23457e+006", 1234570.0f},
      {"+.5E1", 5.0f},
      {"1e", 1.0f},
      {"1e+", 1.0f},
      {"2.5x", 2.5f},
      {"1,5", 1.0f},
      {"abc", 0.0f},
      {".", 0.0f},
      {"-", 0.0f},
      {"1e-50", 0.0f},
      {"0.000001", 0.000001f},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseFloat, NonFiniteAndOutOfRangeTextReadsAsZero) {
  // Infinities, NaNs, values past the float range and hex floats all come back as 0. 3.4e38 is
  // still inside the float range, so it survives.
  const std::string texts[] = {
      "inf",  "-inf", "INF", "infinity", "nan", "NAN", "-nan", "1e39", "-1e39", "1e400", "1e99999999999999999999",
      "0x1p3"};
  for (const std::string& text : texts) {
    float value = ParseFloat(text);
    EXPECT_TRUE(std::isfinite(value)) << text;
    EXPECT_EQ(value, 0.0f) << text;
  }
  EXPECT_EQ(ParseFloat("3.4e38"), 3.4e38f);
}

TEST(ParseFloat, DoesNotDependOnTheCLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  const char* chosen = nullptr;
  // setlocale returns null for a locale that is not installed, so the first installed
  // decimal-comma locale is chosen.
  for (const char* name : commaLocales)
    if (std::setlocale(LC_NUMERIC, name)) {
      chosen = name;
      break;
    }
  // GTEST_SKIP returns before any locale is changed, so there is nothing to restore.
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(FloatToString(0.25f, kCommandDigits), "0.25");
  // EXPECT failures do not return early, so LC_NUMERIC is always restored for later tests.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(ParseBool, OnlyExactlyOneIsTrue) {
  EXPECT_TRUE(ParseBool("1"));
  // Only the exact text "1" is true; padding, leading zeros and words are all false.
  for (const std::string text : {"0", "true", "01", " 1", "1 ", "", "2"}) EXPECT_FALSE(ParseBool(text)) << text;
  EXPECT_TRUE(ParseBool(BoolToString(true)));
  EXPECT_FALSE(ParseBool(BoolToString(false)));
  EXPECT_EQ(BoolToString(true), "1");
  EXPECT_EQ(BoolToString(false), "0");
}

struct IntPairCase {
  std::string text;
  int32_t a;
  int32_t b;
};

TEST(ParseIntPair, MissingLeadingFieldIsZero) {
  // A lone field goes to the second value. Each field is read by the unsigned reader and cast, so
  // "3000000000" wraps to 3000000000 - 2^32 = -1294967296. In "1,2,3" the right part "2,3" stops
  // at the comma and gives 2.
  const IntPairCase cases[] = {
      {"3,4", 3, 4}, {"7", 0, 7},  {"", 0, 0}, {"-1,-2", -1, -2}, {"1,2,3", 1, 2}, {"3000000000,1", -1294967296, 1},
      {",5", 0, 5},  {"5,", 5, 0},
  };
  for (const IntPairCase& c : cases) {
    auto [a, b] = ParseIntPair(c.text);
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

TEST(ParseFloatPairAndUIntFloat, SplitAtTheFirstComma) {
  EXPECT_EQ(ParseFloatPair("0.5,-2"), (std::pair<float, float>(0.5f, -2.0f)));
  EXPECT_EQ(ParseFloatPair("7.5"), (std::pair<float, float>(0.0f, 7.5f)));
  // Each half follows the ParseFloat rules, so non-finite text gives 0.
  EXPECT_EQ(ParseFloatPair("nan,inf"), (std::pair<float, float>(0.0f, 0.0f)));
  EXPECT_EQ(ParseUIntFloat("3,0.25"), (std::pair<uint32_t, float>(3u, 0.25f)));
  EXPECT_EQ(ParseUIntFloat("0.25"), (std::pair<uint32_t, float>(0u, 0.25f)));
  EXPECT_EQ(ParseUIntFloat("-1,1e39"), (std::pair<uint32_t, float>(0xFFFFFFFFu, 0.0f)));
}

struct VectorCase {
  std::string text;
  Vec3 value;
};

TEST(ParseVector, MissingFieldsAreTheLeadingOnes) {
  // The text splits at the first comma into x and a remainder, and the remainder splits again into
  // y and z. So "1,2" gives {1, 0, 2}, because "2" has no comma and fills z. In "1,2,3,4" z reads
  // "3,4" and stops at 3.
  const VectorCase cases[] = {
      {"1.5,-2,3e1", {1.5f, -2.0f, 30.0f}},
      {"1,2,3,4", {1, 2, 3}},
      {"5", {0, 0, 5}},
      {"1,2", {1, 0, 2}},
      {"", {0, 0, 0}},
      {"nan,inf,1e39", {0, 0, 0}},
      {",,", {0, 0, 0}},
      {"1.,0.5,-2.", {1, 0.5f, -2}},
  };
  for (const VectorCase& c : cases) EXPECT_EQ(ParseVector(c.text), c.value) << c.text;
}

struct FloatTextCase {
  float value;
  int digits;
  std::string text;
};

TEST(FloatToString, KeepsThePointAndDropsTrailingZeros) {
  // The point is always kept ("1."), and exponents are written with three digits. Exponent form
  // appears once the exponent reaches the digit count: 100 with 3 digits stays "100.", but 1000
  // becomes "1.e+003". 999999.6 rounds to 1e6 at 6 digits, so it switches to exponent form. 0.01
  // also prints in exponent form, while 0.1 does not.
  const FloatTextCase cases[] = {
      {1.0f, 6, "1."},
      {-0.25f, 6, "-0.25"},
      {0.1f, 6, "0.1"},
      {0.5f, 6, "0.5"},
      {0.01f, 6, "1.e-002"},
      {0.05f, 6, "5.e-002"},
      {0.001f, 6, "1.e-003"},
      {100.0f, 6, "100."},
      {0.0f, 6, "0."},
      {123456.0f, 6, "123456."},
      {1234567.0f, 6, "1.23457e+006"},
      {-1234567.0f, 6, "-1.23457e+006"},
      {999999.6f, 6, "1.e+006"},
      {0.099999994f, 6, "0.1"},
      {3.4e38f, 6, "3.4e+038"},
      {1.0e-30f, 6, "1.e-030"},
      {2.5f, 6, "2.5"},
      {3.14159265f, 3, "3.14"},
      {1234.5f, 3, "1.23e+003"},
      {100.0f, 3, "100."},
      {1000.0f, 3, "1.e+003"},
      {7.0f, 1, "7."},
  };
  for (const FloatTextCase& c : cases) EXPECT_EQ(FloatToString(c.value, c.digits), c.text) << c.value;
}

TEST(FloatToString, ParseFloatReadsBackSixSignificantDigits) {
  // Every value from 1e-20 to 1e20, of both signs, must read back within a relative 5.1e-6. That
  // is just over half a unit in the sixth significant digit for a mantissa of 1.
  for (int exponent = -20; exponent <= 20; ++exponent) {
    for (float mantissa : {1.0f, 1.234567f, 2.5f, 3.3333333f, 9.999994f, 5.55555f}) {
      for (float sign : {1.0f, -1.0f}) {
        const float value = sign * mantissa * std::pow(10.0f, static_cast<float>(exponent));
        const float back = ParseFloat(FloatToString(value, kCommandDigits));
        EXPECT_NEAR(back, value, std::fabs(value) * 5.1e-6f) << FloatToString(value, kCommandDigits);
      }
    }
  }
}

TEST(Vec3ToString, JoinsTheThreeFloatsWithCommas) {
  EXPECT_EQ(Vec3ToString({1.0f, 0.5f, -2.0f}, kCommandDigits), "1.,0.5,-2.");
  EXPECT_EQ(Vec3ToString({0.05f, 0.0f, 1234567.0f}, kCommandDigits), "5.e-002,0.,1.23457e+006");
  // A vector written with kCommandDigits reads back equal through ParseVector.
  EXPECT_EQ(ParseVector(Vec3ToString({0.05f, -3.0f, 42.5f}, kCommandDigits)), Vec3(0.05f, -3.0f, 42.5f));
}

TEST(WithoutBlanks, DropsWhatPlaybackDropsOrOnlyTheSpaces) {
  struct Case {
    const char* text;
    Blanks blanks;
    const char* expected;
  };
  const Case cases[] = {
      {" Straight\tLine ", Blanks::SpacesAndTabs, "StraightLine"},
      {" Straight\tLine ", Blanks::SpacesOnly, "Straight\tLine"},
      {"Semi-Circle", Blanks::SpacesAndTabs, "Semi-Circle"},
      {"\t \t", Blanks::SpacesAndTabs, ""},
      {"a\nb\rc", Blanks::SpacesAndTabs, "a\nb\rc"},
      {"", Blanks::SpacesOnly, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutBlanks(c.text, c.blanks), c.expected) << c.text;
}

TEST(SameIgnoringBlanks, ComparesWhatIsLeftOfBothSides) {
  // The comparison is case-sensitive, and text made only of blanks equals the empty text.
  EXPECT_TRUE(SameIgnoringBlanks("Create Lathe", "CreateLathe"));
  EXPECT_TRUE(SameIgnoringBlanks("CreateLathe", " Create\tLathe "));
  EXPECT_TRUE(SameIgnoringBlanks(" ", ""));
  EXPECT_FALSE(SameIgnoringBlanks("Create Lathe", "create lathe"));
  EXPECT_FALSE(SameIgnoringBlanks("Create Lathe", "Create Lathes"));
  EXPECT_FALSE(SameIgnoringBlanks("Create", ""));
}

TEST(IntegerText, CoversTheWholeRange) {
  // Both ends of each 32-bit range must print in full.
  EXPECT_EQ(IntToString(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntToString(std::numeric_limits<int32_t>::max()), "2147483647");
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(-7), "-7");
  EXPECT_EQ(UIntToString(std::numeric_limits<uint32_t>::max()), "4294967295");
  EXPECT_EQ(UIntToString(0), "0");
  // Negative pairs travel through the unsigned reader and come back whole.
  EXPECT_EQ(ParseIntPair(IntToString(-2147483647 - 1) + "," + IntToString(-5)),
            (std::pair<int32_t, int32_t>(std::numeric_limits<int32_t>::min(), -5)));
}

}  // namespace
