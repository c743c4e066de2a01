// The glyph font: printable ASCII rasterised once into a texture atlas, drawn as screen-space quads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

// Pre-transformed text vertex: position with reciprocal w, colour, one coordinate pair (28 bytes).
struct TextVertex {
  float x, y, z, rhw;
  platform::Color colour;
  float u, v;
};
static_assert(sizeof(TextVertex) == 28);
inline constexpr uint32_t kTextVertexFormat = platform::Fvf::XyzRhw | platform::Fvf::Diffuse | platform::Fvf::Tex1;

// One face at one height: the atlas, the glyph rectangles in it, a vertex buffer and two state blocks
// (the caller's state saved around drawing, and the drawing state).
class FontTexture {
 public:
  static constexpr uint32_t kBold = 0x1;
  static constexpr uint32_t kItalic = 0x2;
  static constexpr uint32_t kDepthTest = 0x4;
  // DrawText flag: filter the glyphs linearly.
  static constexpr uint32_t kFiltered = 0x4;
  static constexpr char kFirst = ' ', kLast = '~';
  static constexpr uint32_t kBufferVertices = 300;
  // A batch is drawn once it holds more than this many vertices.
  static constexpr uint32_t kFlushAbove = 294;

  // Texture coordinates of a glyph, as fractions of the atlas.
  struct GlyphRect {
    float left = 0, top = 0, right = 0, bottom = 0;
  };

  FontTexture(std::string face, uint32_t height, uint32_t flags);
  ~FontTexture();
  FontTexture(const FontTexture&) = delete;
  FontTexture& operator=(const FontTexture&) = delete;

  // Rasterises the atlas on the device; the device's error when the texture cannot be made, NotAvailable
  // when the font cannot be opened.
  platform::Status BuildAtlas(platform::Device& device);
  platform::Status RestoreBuffers();
  void ReleaseBuffers();
  void Release();
  // Draws text with its top-left at (x, y); InvalidCall when there is no device or no buffers.
  platform::Status DrawText(float x, float y, platform::Color colour, std::string_view text, uint32_t flags = 0);

  uint32_t TextureWidth() const { return textureWidth_; }
  uint32_t TextureHeight() const { return textureHeight_; }
  float Scale() const { return scale_; }
  platform::Texture* Atlas() const { return texture_.get(); }
  // The rectangle of a printable character; characters outside ' ' .. '~' have none.
  const GlyphRect* Glyph(char c) const;
  // Pixels DrawText moves across the text's longest line, and from one line to the next. Before the atlas
  // is built the face is opened once to read them; 0 when it cannot be opened.
  float TextWidth(std::string_view text) const;
  float LineHeight() const;
  // The atlas edge for a height: 1024 above 40, 512 from 21 to 40, 256 up to 20.
  static uint32_t AtlasSizeFor(uint32_t height);

 private:
  // The pen steps of the printable characters and the line height, in screen pixels.
  struct Metrics {
    std::array<float, kLast - kFirst + 1> advances{};
    float lineHeight = 0;
  };
  platform::Status RecordDrawingState(uint32_t* token);
  const Metrics& Measures() const;

  std::string face_;
  uint32_t height_ = 0;
  uint32_t flags_ = 0;
  platform::Device* device_ = nullptr;
  platform::RefPtr<platform::Texture> texture_;
  platform::RefPtr<platform::VertexBuffer> vertices_;
  uint32_t textureWidth_ = 0, textureHeight_ = 0;
  float scale_ = 1.0f;
  std::array<GlyphRect, kLast - kFirst + 1> glyphs_{};
  // Read with the atlas, or on the first measure before it.
  mutable std::optional<Metrics> metrics_;
  uint32_t savedState_ = 0;
  uint32_t drawingState_ = 0;
};

// The program's one text painter: bold 8-point "Arial".
class TextPainter {
 public:
  TextPainter();
  platform::Status RestoreDevice(platform::Device& device);
  void InvalidateDevice();
  platform::Status RestoreBuffers();
  void Destroy();
  // Draws at whole pixels (x and y rounded down).
  platform::Status DrawText(float x, float y, platform::Color colour, std::string_view text, uint32_t flags = 0);
  // Whole pixels the text takes across and one line takes down (rounded up); 0 without a font.
  int TextWidth(std::string_view text) const;
  int LineHeight() const;
  // The longest start of the text that takes at most `width` pixels: what of it shows in a box that wide.
  std::string_view FittingPrefix(std::string_view text, int width) const;
  FontTexture* Font() const { return font_.get(); }

 private:
  std::unique_ptr<FontTexture> font_;
};

extern TextPainter g_textPainter;
