// The OBJ token helpers: what each returns and what it leaves of the line.
#include "modelling/exchange/obj_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct WordCase {
  std::string line;
  std::string word, rest;
};

// There is no word without a blank or tab after it, so a lone "f" or a leading blank leaves the
// line as it was.
TEST(ObjText, PopWordSplitsAtTheFirstBlankOrTabAndKeepsTheBlank) {
  const WordCase cases[] = {
      {"v 1 2 3", "v", " 1 2 3"},
      {"vt\t0.5 0.5", "vt", "\t0.5 0.5"},
      {"f", "", "f"},  // no blank: no word, the line stays
      {"", "", ""},
      {" v 1", "", " v 1"},
  };
  for (const WordCase& c : cases) {
    std::string_view line = c.line;
    EXPECT_EQ(ObjText::PopWord(line), c.word) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

struct FloatCase {
  std::string line;
  std::optional<float> value;  // none: the token is no number
  std::string rest;
};

// Leading blanks are skipped. The token is dropped even when it is no number. An empty line gives
// 0, underflow gives 0, and anything beyond the float range, not a number, or with trailing
// letters gives none.
TEST(ObjText, PopFloatReadsTheFirstTokenAsAWholeFiniteNumberAndDropsIt) {
  const FloatCase cases[] = {
      {"  1.5 2", 1.5f, " 2"},
      {"-2e1", -20, ""},
      {"+3.25 x", 3.25f, " x"},
      {"1. 0", 1, " 0"},
      {"5.e-002", 0.05f, ""},
      {"1e-50", 0, ""},  // too small for a float: 0
      {"", 0, ""},       // no token: a number the line lacks
      {"7abc 1", std::nullopt, " 1"},
      {"abc 1", std::nullopt, " 1"},
      {"x", std::nullopt, ""},
      {"1.#QNAN", std::nullopt, ""},
      {"+-1", std::nullopt, ""},
      {"nan 1", std::nullopt, " 1"},
      {"inf", std::nullopt, ""},
      {"1e40", std::nullopt, ""},
      {"1e999", std::nullopt, ""},
  };
  for (const FloatCase& c : cases) {
    std::string_view line = c.line;
    EXPECT_EQ(ObjText::PopFloat(line), c.value) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

// The second argument is the line number used in a refusal reason. Numbers the line lacks are read
// as 0.
TEST(ObjText, ReadVec3AndReadVec2TakeTheirNumbersInOrderAndMissingOnesAreZero) {
  std::string_view line = " 1 -2\t3.5 9";
  const Result<Vec3> xyz = ObjText::ReadVec3(line, 1);
  ASSERT_TRUE(xyz.ok());
  EXPECT_EQ(xyz.value(), (Vec3{1, -2, 3.5f}));
  EXPECT_EQ(line, " 9");
  std::string_view shortLine = " 0.25";
  const Result<ObjUV> uv = ObjText::ReadVec2(shortLine, 1);
  ASSERT_TRUE(uv.ok());
  EXPECT_EQ(uv.value().u, 0.25f);
  EXPECT_EQ(uv.value().v, 0);
}

TEST(ObjText, ReadVec3AndReadVec2RefuseALineWithATokenThatIsNoNumber) {
  std::string_view xyz = "0 0 x";
  // The first token that is not a number refuses the whole read, and the reason quotes that token.
  EXPECT_EQ(ObjText::ReadVec3(xyz, 7).reason(), "line 7: \"x\" is not a finite number");
  std::string_view uv = "nan 0.5";
  EXPECT_EQ(ObjText::ReadVec2(uv, 12).reason(), "line 12: \"nan\" is not a finite number");
}

struct TripleCase {
  std::string line;
  ObjIndexTriple triple;
  std::string rest;
};

// A token is item/texture/normal. Missing or unreadable fields are 0, and fields after the third
// are ignored. Digits stop at the first other character, as in "12x". Values saturate at the int32
// limits. The blanks after the token are consumed too.
TEST(ObjText, ParseIndexTripleReadsEveryFormAndAlwaysConsumesAToken) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const TripleCase cases[] = {
      {"7 8", {7, 0, 0}, "8"},
      {"7/3 8", {7, 3, 0}, "8"},
      {"7//5", {7, 0, 5}, ""},
      {"7/3/5  ", {7, 3, 5}, ""},
      {"/3/", {0, 3, 0}, ""},
      {"-4/-1 -3", {-4, -1, 0}, "-3"},  // relative indices are read, not ended at the minus
      {"+3", {3, 0, 0}, ""},
      {".5 1", {0, 0, 0}, "1"},  // no number, but the token is gone
      {"12x/4 1", {12, 4, 0}, "1"},
      {"1/2/3/4", {1, 2, 3}, ""},
      {"99999999999", {kMax, 0, 0}, ""},
      {"-99999999999999999999999", {kMin, 0, 0}, ""},
  };
  for (const TripleCase& c : cases) {
    std::string_view line = c.line;
    EXPECT_EQ(ObjText::ParseIndexTriple(line), c.triple) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(ObjText, ContentDropsCommentsAndSurroundingBlanksAndCarriageReturns) {
  // Everything from '#' on is dropped, then blanks, tabs and '\r' are trimmed from both ends.
  EXPECT_EQ(ObjText::Content("  f 1 2 3 # a comment\r"), "f 1 2 3");
  EXPECT_EQ(ObjText::Content("v 1 2 3\r"), "v 1 2 3");
  EXPECT_EQ(ObjText::Content("# only a comment"), "");
  EXPECT_EQ(ObjText::Content("\t \r"), "");
}

TEST(ObjText, ResolveIndexCountsFromOneForwardsAndFromTheLastBackwards) {
  struct Case {
    int32_t index, count;
    std::optional<int32_t> element;
  } cases[] = {
      {1, 4, 0},
      {4, 4, 3},
      {5, 4, std::nullopt},
      {-1, 4, 3},
      {-4, 4, 0},
      {-5, 4, std::nullopt},
      {0, 4, std::nullopt},
      {std::numeric_limits<int32_t>::min(), 4, std::nullopt},
      {1, 0, std::nullopt},
  };
  // A positive index counts from 1, so index - 1. A negative one counts back from count, so count
  // + index. Zero, out-of-range values, the int32 minimum and an empty count give none.
  for (const Case& c : cases) EXPECT_EQ(ObjText::ResolveIndex(c.index, c.count), c.element) << c.index;
}

// Keeps every line it is handed; refuses the line "stop".
struct LineRecorder {
  std::vector<std::string> lines;
  // Each line is stored with its number, and the line "stop" returns an error so the test can
  // check that reading halts there.
  Status ReadLine(std::string_view line, int number) {
    lines.push_back(std::to_string(number) + ":" + std::string(line));
    return line == "stop" ? Status::Error("refused") : Status::Ok();
  }
};

TEST(ObjText, ReadObjLinesHandsOverEachLineWithoutAByteOrderMark) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool ok;
  } cases[] = {
      {"v 1 2 3\nf 1 1 1\n", {"1:v 1 2 3", "2:f 1 1 1"}, true},
      {"\xEF\xBB\xBFv 1 2 3\nf 1 1 1", {"1:v 1 2 3", "2:f 1 1 1"}, true},
      {"\xEF\xBB\xBF", {}, true},
      // Only the file's start can hold the mark; elsewhere it is text of the line.
      {"v 1 2 3\n\xEF\xBB\xBFv 4 5 6", {"1:v 1 2 3", "2:\xEF\xBB\xBFv 4 5 6"}, true},
      {"\xEF\xBBv", {"1:\xEF\xBBv"}, true},
      {"a\nstop\nb", {"1:a", "2:stop"}, false},
  };
  for (const Case& c : cases) {
    LineRecorder reader;
    // The count starts at -1 so the test can tell that ReadObjLines writes it. A trailing line
    // feed adds no empty line, and a refused line still counts.
    int count = -1;
    EXPECT_EQ(ReadObjLines(reader, c.text, count).ok(), c.ok) << c.text;
    EXPECT_EQ(reader.lines, c.lines) << c.text;
    EXPECT_EQ(count, static_cast<int>(c.lines.size())) << c.text;
  }
}

}  // namespace
