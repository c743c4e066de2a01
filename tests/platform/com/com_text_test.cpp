// Identifiers in registry text, UTF-16 paths and file times of the COM-shaped calls.
#include <gtest/gtest.h>

#include "platform/com/extract_image.h"
#include "platform/com/guid.h"
#include "platform/com/wide_text.h"

namespace {

using namespace platform;

TEST(Guid, RoundTripsThroughRegistryText) {
  const char* texts[] = {"{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}", "{00000000-0000-0000-C000-000000000046}",
                         "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"};
  for (const char* text : texts) {
    const auto guid = ParseGuid(text);
    ASSERT_TRUE(guid) << text;
    EXPECT_EQ(ToRegistryText(*guid), text);
  }
  // Parsing also accepts lower-case hex and a missing pair of braces, while formatting, as the
  // round trip above shows, writes braced upper-case text.
  EXPECT_EQ(ParseGuid("{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}"), IID_IExtractImage) << "either case";
  EXPECT_EQ(ParseGuid("BB2E617C-0920-11D1-9A0B-00C04FC2D6C1"), IID_IExtractImage) << "without braces";
}

TEST(Guid, RejectsMalformedText) {
  // The rejected forms in turn: empty text, empty braces, one digit short, a misplaced hyphen, a
  // non-hex digit, parentheses for braces, and an unclosed brace.
  for (const char* text : {"", "{}", "{BB2E617C-0920-11D1-9A0B-00C04FC2D6C}", "{BB2E617C-0920-11D1-9A0B00C04FC2D6C1-}",
                           "{BB2E617C-0920-11D1-9A0B-00C04FC2D6CG}", "(BB2E617C-0920-11D1-9A0B-00C04FC2D6C1)",
                           "{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1"}) {
    EXPECT_FALSE(ParseGuid(text)) << text;
  }
}

TEST(WideText, ConvertsEveryPlaneBothWays) {
  // The cases cover one-, two-, three- and four-byte UTF-8 sequences; the last needs a surrogate
  // pair in UTF-16, and an empty string must convert to empty rather than fail.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"/home/a/scene.klp", "/home/a/scene.klp"},
      {u"caf\u00e9", "caf\xc3\xa9"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {u"", ""},
  };
  for (const auto& [wide, narrow] : cases) {
    EXPECT_EQ(Utf16ToUtf8(wide), narrow);
    EXPECT_EQ(Utf8ToUtf16(narrow), wide);
  }
}

TEST(WideText, RejectsMalformedText) {
  // Unpaired surrogates fail: a lone high one, a low one coming first, and a high one at the very
  // end.
  const std::u16string badWide[] = {{char16_t(0xD800)}, {char16_t(0xDC00), u'a'}, {u'a', char16_t(0xD83D)}};
  for (const auto& text : badWide) EXPECT_FALSE(Utf16ToUtf8(text));
  // Malformed UTF-8 fails: truncated sequences, an overlong form, an encoded surrogate, a
  // five-byte lead and a stray continuation byte. The size is printed because the bytes may not
  // print.
  const std::string badNarrow[] = {"\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80", "a\x80"};
  for (const auto& text : badNarrow) EXPECT_FALSE(Utf8ToUtf16(text)) << text.size();
}

TEST(FileTime, CountsTenthsOfMicrosecondsFrom1601) {
  const std::uint64_t epoch = 11644473600ull * 10000000ull;  // 1970 in 1601-based ticks
  struct Case {
    std::int64_t seconds, nanoseconds;
    std::uint64_t ticks;
  };
  // Ticks are 100 ns, so 1 s and 250 ns gives 10,000,000 ticks plus 2.5, and the half tick is
  // dropped. A Unix time of -11644473600 s lands on tick zero.
  for (const Case& c : {Case{0, 0, epoch}, Case{1, 250, epoch + 10000002}, Case{-11644473600, 0, 0}}) {
    const FileTime time = FileTimeFromUnix(c.seconds, c.nanoseconds);
    // FileTime holds the count as two 32-bit halves, so high is shifted up and joined with low
    // before the comparison.
    EXPECT_EQ(std::uint64_t{time.high} << 32 | time.low, c.ticks) << c.seconds;
  }
}

}  // namespace
