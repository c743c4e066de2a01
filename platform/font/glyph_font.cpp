// Glyph rasterising and metrics through FreeType, with synthetic bold and slant when the file lacks the style.
#include "platform/font/glyph_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

constexpr int kMaxPixelSize = 1024;
constexpr FT_Fixed kSlant = 0x3333;  // 0.2 in 16.16: the usual synthetic oblique

// FreeType metrics are 26.6 fixed point, 64 units to the pixel. RoundUp26 takes the ceiling: 65
// gives (65 + 63) >> 6 = 2. Round26 takes the nearest: 95 gives 1 and 96 gives 2.
int RoundUp26(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int Round26(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

// Each face owns its own FreeType library instance.
struct GlyphFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool emboldenOutline = false;
  bool slant = false;
  std::mutex mutex;  // one face serves one glyph at a time

  ~Face() {
    // The face is released before the library that created it.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Loads the glyph into the face's slot, styled; false when FreeType refuses it.
  bool Load(char32_t character, bool render) {
    // Embedded bitmaps are skipped so every loaded glyph is an outline that the slant and embolden
    // steps can act on.
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (slant) {
        // FT_Matrix is {xx, xy, yx, yy}, so x' = x + kSlant * y: points above the baseline move
        // right and y is unchanged. The shear happens before emboldening.
        FT_Matrix shear{0x10000, kSlant, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
      }
      if (emboldenOutline) FT_GlyphSlot_Embolden(slot);
    }
    // Advance passes render = false, because the slot's advance is known without making a bitmap.
    return !render || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  }
};

int PixelSizeForPoints(int points, int dotsPerInch, float scale) {
  // For example, 8 points at 96 dpi and scale 1 give 8 * 96 / 72 = 10.67 pixels, and floor(11.17)
  // = 11. Zero points still gives 1.
  const double pixels = std::abs(static_cast<double>(points)) * dotsPerInch * scale / 72.0;
  return std::max(1, static_cast<int>(std::floor(pixels + 0.5)));
}

GlyphFont::GlyphFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
GlyphFont::~GlyphFont() = default;

Result<std::unique_ptr<GlyphFont>> GlyphFont::Open(const FontRequest& request) {
  LocatedFont located;
  // An explicit file skips the search and leaves both synthesis flags false.
  if (!request.file.empty()) {
    located.file = request.file;
  } else {
    Result<LocatedFont> found =
        LocateFont(request.family, request.style, request.folders.empty() ? FontFolders() : request.folders);
    if (!found) return found.status();
    located = std::move(found.value());
  }
  const int pixelSize = PixelSizeForPoints(request.pointSize, request.dotsPerInch, request.scale);
  // The size is checked before FreeType starts, so an oversized request loads no file.
  if (pixelSize > kMaxPixelSize) {
    return ::Status::Error("font size of " + std::to_string(pixelSize) + " pixels is too large");
  }

  // After this, any early return destroys the Face, which frees whatever library or face was made
  // so far.
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) return ::Status::Error("the font library cannot start");
  const std::string path = located.file.string();
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
    return ::Status::Error(path + ": not a font file FreeType can read");
  }
  if (!FT_IS_SCALABLE(face->face)) return ::Status::Error(path + ": not a scalable font");
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    return ::Status::Error(path + ": cannot be set to " + std::to_string(pixelSize) + " pixels");
  }
  face->emboldenOutline = located.synthesiseBold;
  face->slant = located.synthesiseItalic;

  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<GlyphFont> font(new GlyphFont(std::move(face)));
  const FT_Size_Metrics& metrics = font->face_->face->size->metrics;
  font->file_ = located.file;
  font->pixelSize_ = pixelSize;
  // The descender is negative in FreeType, hence the negation. Rounding both up keeps the line
  // height at least the face's real extent.
  font->ascent_ = RoundUp26(metrics.ascender);
  font->descent_ = RoundUp26(-metrics.descender);
  return font;
}

int GlyphFont::Advance(char32_t character) const {
  // Load writes the face's single shared glyph slot, so every use holds the lock. A character
  // FreeType refuses advances 0.
  std::lock_guard lock(face_->mutex);
  if (!face_->Load(character, false)) return 0;
  return Round26(face_->face->glyph->advance.x);
}

GlyphBitmap GlyphFont::Rasterise(char32_t character) const {
  std::lock_guard lock(face_->mutex);
  GlyphBitmap glyph;
  if (!face_->Load(character, true)) return glyph;
  const FT_GlyphSlot slot = face_->face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = Round26(slot->advance.x);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // A failed load returns all zeros. A glyph without a grey bitmap (a space, for one) keeps its
  // offsets and advance but has no coverage.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(std::size_t{bitmap.width} * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Rows are copied one by one because pitch can exceed width. The ptrdiff_t cast keeps row *
    // pitch signed should the pitch be negative.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy_n(source, bitmap.width, glyph.coverage.begin() + std::size_t{row} * bitmap.width);
  }
  return glyph;
}

// Each byte counts as one character code 0..255. For example, "ab\nc" has width max(a + b, c) and
// two line heights; empty text is one line of width 0.
TextExtent GlyphFont::Measure(std::string_view text) const {
  TextExtent extent{0, LineHeight()};
  int line = 0;
  for (char c : text) {
    if (c == '\n') {
      extent.width = std::max(extent.width, line);
      extent.height += LineHeight();
      line = 0;
    } else {
      line += Advance(static_cast<unsigned char>(c));
    }
  }
  extent.width = std::max(extent.width, line);
  return extent;
}

int GlyphFont::DrawCell(char32_t character, CoverageCanvas canvas, int x, int y) const {
  const GlyphBitmap glyph = Rasterise(character);
  // The baseline is at y + ascent_ and the bitmap's top row lies `top` above it. With ascent 11
  // and top 8, drawing starts 3 rows below y.
  const int originX = x + glyph.left, originY = y + ascent_ - glyph.top;
  // The last row starts at (height - 1) * pitch and needs width bytes.
  const std::size_t needed = canvas.height > 0 ? std::size_t(canvas.height - 1) * canvas.pitch + canvas.width : 0;
  if (canvas.width <= 0 || canvas.height <= 0 || canvas.pitch < canvas.width || canvas.pixels.size() < needed) {
    // A canvas whose span is too small draws nothing, but the advance is still returned so the pen
    // moves on.
    return glyph.advance;
  }
  for (int row = 0; row < glyph.height; ++row) {
    const int ty = originY + row;
    if (ty < 0 || ty >= canvas.height) continue;
    for (int column = 0; column < glyph.width; ++column) {
      const int tx = originX + column;
      if (tx < 0 || tx >= canvas.width) continue;
      std::uint8_t& target = canvas.pixels[std::size_t(ty) * canvas.pitch + tx];
      // Taking the larger value stops a neighbouring glyph's empty pixels from erasing coverage
      // already drawn.
      target = std::max(target, glyph.coverage[std::size_t(row) * glyph.width + column]);
    }
  }
  return glyph.advance;
}

}  // namespace platform
