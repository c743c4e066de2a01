// A font face at one pixel size: glyph coverage bitmaps and metrics, in place of the system's text drawing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/font_locator.h"

namespace platform {

struct FontRequest {
  std::string family = "Arial";
  int pointSize = 8;  // in points; negative sizes are taken as their magnitude
  FontStyle style;
  int dotsPerInch = 96;                        // the screen's vertical pixels per inch
  float scale = 1.0f;                          // shrinks the pixel size when an atlas must be smaller
  std::filesystem::path file;                  // a font file to use instead of searching by family
  std::vector<std::filesystem::path> folders;  // where to search; empty: FontFolders()
};

// points x dpi x scale / 72, rounded to the nearest pixel (halves away from zero), at least 1.
int PixelSizeForPoints(int points, int dotsPerInch, float scale = 1.0f);

// 8-bit anti-aliased coverage of one glyph, 0 = empty and 255 = fully covered.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;                        // from the pen position to the first column
  int top = 0;                         // from the baseline up to the first row
  int advance = 0;                     // pen movement to the next character, whole pixels
  std::vector<std::uint8_t> coverage;  // rows of `width` bytes
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

// A writable 8-bit coverage image (an atlas being built); rows are `pitch` bytes apart.
struct CoverageCanvas {
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::span<std::uint8_t> pixels;
};

class GlyphFont {
 public:
  // Finds the font file (or uses request.file) and sets the pixel size; a failure says what was missing.
  static Result<std::unique_ptr<GlyphFont>> Open(const FontRequest& request);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  const std::filesystem::path& File() const { return file_; }
  int PixelSize() const { return pixelSize_; }
  // Whole pixels above and below the baseline; the line height is their sum.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int LineHeight() const { return ascent_ + descent_; }

  int Advance(char32_t character) const;
  GlyphBitmap Rasterise(char32_t character) const;
  // Width of the longest line (advances summed) and line count x line height; "\n" starts a line.
  TextExtent Measure(std::string_view text) const;
  // Draws the character with its cell's top-left corner (baseline = y + ascent) at (x, y), keeping the larger
  // coverage where glyphs meet; whatever falls outside the canvas is clipped. Returns the advance.
  int DrawCell(char32_t character, CoverageCanvas canvas, int x, int y) const;

 private:
  struct Face;
  explicit GlyphFont(std::unique_ptr<Face> face);

  std::unique_ptr<Face> face_;
  std::filesystem::path file_;
  int pixelSize_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace platform
