/*
 * Checks GlyphFont opening a font from a FontRequest, reporting pixel size and line metrics,
 * measuring text, rasterising a character into a row-major 8-bit coverage bitmap and drawing it
 * into a clipped CoverageCanvas. Most tests open a real font through OpenFont and fail if none is
 * found. PixelSizeForPoints is checked on its own against a table of cases.
 */
#include "platform/font/glyph_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

namespace platform {
namespace {

TEST(GlyphFont, PixelSizeRoundsPointsLikeTheSystemDoes) {
  struct Case {
    int points, dpi;
    float scale;
    int pixels;
  };
  // Pixels are points × dpi / 72 × scale, rounded to nearest: 8 pt at 96 dpi is 10.67, so 11, and
  // at scale 0.5 it is 5.33, so 5. A negative size gives the same result as a positive one, and 0
  // points still gives 1 pixel.
  const Case cases[] = {{8, 96, 1, 11},  {9, 96, 1, 12},   {6, 96, 1, 8}, {12, 96, 1, 16}, {8, 72, 1, 8},
                        {-8, 96, 1, 11}, {8, 96, 0.5f, 5}, {0, 96, 1, 1}, {3, 120, 1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(PixelSizeForPoints(c.points, c.dpi, c.scale), c.pixels) << c.points << " pt at " << c.dpi << " dpi";
  }
}

// The program's text font: 8 points, bold, at 96 dpi; DejaVu stands in for the asked family.
std::unique_ptr<GlyphFont> OpenFont(int points, FontStyle style = {}) {
  FontRequest request;
  request.pointSize = points;
  request.style = style;
  Result<std::unique_ptr<GlyphFont>> result = GlyphFont::Open(request);
  EXPECT_TRUE(result) << result.reason();
  // Returns null on failure so each test can stop with ASSERT_TRUE(font).
  return result ? std::move(result.value()) : nullptr;
}

int TotalCoverage(const GlyphBitmap& glyph) { return std::accumulate(glyph.coverage.begin(), glyph.coverage.end(), 0); }

TEST(GlyphFont, OpensTheProgramsFontAndReportsMetrics) {
  const auto font = OpenFont(8, {true, false});
  ASSERT_TRUE(font);
  EXPECT_EQ(font->PixelSize(), 11);
  EXPECT_GE(font->Ascent(), 8);
  EXPECT_GE(font->Descent(), 2);
  // Line height is expected to be exactly ascent plus descent, with no extra gap.
  EXPECT_EQ(font->LineHeight(), font->Ascent() + font->Descent());
  EXPECT_LE(font->LineHeight(), 16);
}

TEST(GlyphFont, AdvancesAndExtentsAddUp) {
  const auto font = OpenFont(12);
  ASSERT_TRUE(font);
  EXPECT_LT(font->Advance('i'), font->Advance('W'));
  EXPECT_GT(font->Advance(' '), 0);
  const TextExtent one = font->Measure("Kelpa");
  int sum = 0;
  // The cast keeps characters above 127 from turning negative where char is signed.
  for (char c : std::string("Kelpa")) sum += font->Advance(static_cast<unsigned char>(c));
  EXPECT_EQ(one.width, sum);
  EXPECT_EQ(one.height, font->LineHeight());
  // The width is that of the widest line, since "ab" is narrower than "Kelpa", and each line adds
  // one line height.
  const TextExtent two = font->Measure("ab\nKelpa");
  EXPECT_EQ(two.width, sum);
  EXPECT_EQ(two.height, 2 * font->LineHeight());
  EXPECT_EQ(font->Measure("").width, 0);
}

TEST(GlyphFont, RasterisesAntiAliasedCoverageInsideTheCell) {
  const auto font = OpenFont(24);
  ASSERT_TRUE(font);
  const GlyphBitmap a = font->Rasterise('A');
  ASSERT_GT(a.width, 0);
  ASSERT_EQ(a.coverage.size(), std::size_t(a.width) * a.height);
  EXPECT_EQ(*std::max_element(a.coverage.begin(), a.coverage.end()), 255);
  EXPECT_TRUE(std::any_of(a.coverage.begin(), a.coverage.end(), [](std::uint8_t v) { return v > 0 && v < 255; }))
      << "edges are anti-aliased";
  EXPECT_LE(a.top, font->Ascent());
  EXPECT_LE(a.left + a.width, a.advance + 1);
  const GlyphBitmap g = font->Rasterise('g');
  // top counts rows above the baseline, so height minus top is the part of the glyph below it.
  EXPECT_LE(g.height - g.top, font->Descent()) << "descenders stay inside the line";
  const GlyphBitmap space = font->Rasterise(' ');
  // A space has no ink but still moves the pen by its advance.
  EXPECT_TRUE(space.coverage.empty());
  EXPECT_EQ(space.advance, font->Advance(' '));
}

// Where the stem of a glyph sits in one row: the coverage-weighted mean column, from the pen position.
double RowCentre(const GlyphBitmap& glyph, int row) {
  // For coverage {0, 255, 255} and left 2, a moment of 765 over a weight of 510 gives 1.5, plus 2
  // is 3.5; a row with no ink gives 0.
  int weight = 0, moment = 0;
  for (int x = 0; x < glyph.width; ++x) {
    weight += glyph.coverage[std::size_t(row) * glyph.width + x];
    moment += x * glyph.coverage[std::size_t(row) * glyph.width + x];
  }
  return weight ? static_cast<double>(moment) / weight + glyph.left : 0.0;
}

TEST(GlyphFont, BoldCoversMoreAndItalicLeansRightWithOrWithoutStyledFiles) {
  const auto regular = OpenFont(24);
  ASSERT_TRUE(regular);
  // A folder holding only the regular file makes the font synthesise both styles.
  const std::filesystem::path onlyRegular = std::filesystem::path(KELPA_BINARY_DIR) / "test-output" / "only_regular";
  std::filesystem::remove_all(onlyRegular);
  std::filesystem::create_directories(onlyRegular);
  std::filesystem::copy_file(regular->File(), onlyRegular / "DejaVuSans.ttf");

  const GlyphBitmap upright = regular->Rasterise('l');
  // An upright l has its top and bottom rows centred within half a pixel, which sets the baseline
  // for the slant check below.
  EXPECT_NEAR(RowCentre(upright, 0), RowCentre(upright, upright.height - 1), 0.5);
  // The same checks run twice: with the default folders, where styled files are found, and with
  // the copy folder, where only the regular file exists.
  for (bool synthetic : {false, true}) {
    SCOPED_TRACE(synthetic ? "synthesised" : "styled files");
    auto open = [&](FontStyle style) {
      FontRequest request;
      request.family = "DejaVu Sans";
      request.pointSize = 24;
      request.style = style;
      if (synthetic) request.folders = {onlyRegular};
      Result<std::unique_ptr<GlyphFont>> result = GlyphFont::Open(request);
      EXPECT_TRUE(result) << result.reason();
      return result ? std::move(result.value()) : nullptr;
    };
    const auto bold = open({true, false});
    const auto italic = open({false, true});
    ASSERT_TRUE(bold && italic);
    EXPECT_EQ(bold->File().parent_path() == onlyRegular, synthetic);
    // Bold must carry more than 125% of the regular glyph's total coverage.
    EXPECT_GT(TotalCoverage(bold->Rasterise('l')), TotalCoverage(upright) * 5 / 4);
    const GlyphBitmap leaning = italic->Rasterise('l');
    // The centre of the top row must sit more than 2 pixels right of the centre of the bottom row.
    EXPECT_GT(RowCentre(leaning, 0) - RowCentre(leaning, leaning.height - 1), 2.0);
  }
}

TEST(GlyphFont, DrawCellClipsAtTheCanvasEdges) {
  const auto font = OpenFont(20);
  ASSERT_TRUE(font);
  // A 20 x 20 canvas inside rows of 24 bytes; the 4 bytes past each row must stay untouched.
  std::vector<std::uint8_t> pixels(24 * 20, 0);
  const CoverageCanvas canvas{20, 20, 24, pixels};
  // The positions are partly off the top-left, past the right and bottom edges, off the left edge,
  // and wholly outside; each call still returns the full advance.
  for (const auto& [x, y] : {std::pair{-8, -8}, {14, 10}, {-3, 12}, {100, 100}}) {
    EXPECT_EQ(font->DrawCell('W', canvas, x, y), font->Advance('W'));
  }
  for (int row = 0; row < 20; ++row) {
    for (int pad = 20; pad < 24; ++pad) EXPECT_EQ(pixels[row * 24 + pad], 0) << "row " << row;
  }
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v > 0; }));

  // Inside the canvas the cell holds exactly the glyph bitmap at its bearing below the ascent.
  std::vector<std::uint8_t> big(64 * 64, 0);
  font->DrawCell('A', {64, 64, 64, big}, 10, 5);
  const GlyphBitmap a = font->Rasterise('A');
  for (int row = 0; row < a.height; ++row) {
    for (int column = 0; column < a.width; ++column) {
      // The pen y is the top of the cell, so the baseline is at y + ascent and the bitmap starts
      // ascent − top rows below the pen; its columns start at x + left.
      ASSERT_EQ(big[std::size_t(5 + font->Ascent() - a.top + row) * 64 + 10 + a.left + column],
                a.coverage[std::size_t(row) * a.width + column]);
    }
  }
  // Equal totals mean no pixel outside the glyph's rectangle received coverage.
  EXPECT_EQ(std::accumulate(big.begin(), big.end(), 0), TotalCoverage(a));
}

TEST(GlyphFont, UnreadableFilesGiveClearErrors) {
  const std::filesystem::path folder = std::filesystem::path(KELPA_BINARY_DIR) / "test-output" / "glyph_font";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "fake.ttf") << "not a font";
  for (const auto& [file, text] :
       {std::pair{folder / "fake.ttf", "not a font file"}, std::pair{folder / "missing.ttf", "not a font file"}}) {
    FontRequest request;
    request.file = file;
    const Result<std::unique_ptr<GlyphFont>> result = GlyphFont::Open(request);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(file.string()), std::string::npos) << result.reason();
    EXPECT_NE(result.reason().find(text), std::string::npos) << result.reason();
  }
  FontRequest huge;
  huge.pointSize = 100000;
  EXPECT_NE(GlyphFont::Open(huge).reason().find("too large"), std::string::npos);
}

}  // namespace
}  // namespace platform
