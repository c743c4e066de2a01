// The glyph font: atlas building over the platform's glyph rasteriser, state blocks and batched quads.
#include "draw/text_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/render_state_bundles.h"
#include "platform/font/glyph_font.h"

using namespace platform;

// The one text painter used for on-screen labels.
TextPainter g_textPainter;

namespace {
using TSS = TextureStageState;
constexpr int kScreenDotsPerInch = 96;
constexpr float kDepth = 0.9f;

// The height goes straight in as the point size, and the bold and italic bits of `flags` become
// the style.
FontRequest RequestFor(const std::string& face, uint32_t height, uint32_t flags, float scale) {
  FontRequest request;
  request.family = face;
  request.pointSize = static_cast<int>(height);
  request.style = {(flags & FontTexture::kBold) != 0, (flags & FontTexture::kItalic) != 0};
  request.dotsPerInch = kScreenDotsPerInch;
  request.scale = scale;
  return request;
}
}  // namespace

FontTexture::FontTexture(std::string face, uint32_t height, uint32_t flags)
    : face_(std::move(face)), height_(height), flags_(flags) {}

// The device may already be gone at exit: drop the references without calling it.
FontTexture::~FontTexture() {
  vertices_.Reset();
  texture_.Reset();
}

// Height 8 gives a 256 atlas, 30 gives 512 and 41 gives 1024.
uint32_t FontTexture::AtlasSizeFor(uint32_t height) {
  if (height > 40) return 1024;
  if (height > 20) return 512;
  return 256;
}

// Glyphs are stored by their offset from kFirst; a character outside kFirst..kLast has no glyph
// and gives null.
const FontTexture::GlyphRect* FontTexture::Glyph(char c) const {
  if (c < kFirst || c > kLast) return nullptr;
  return &glyphs_[static_cast<size_t>(c - kFirst)];
}

// First drops anything tied to a different device, then chooses the atlas size and creates the
// texture. It then rasterises every glyph into a coverage buffer, packing them in rows, and
// finally writes that coverage into the texture's alpha.
platform::Status FontTexture::BuildAtlas(Device& device) {
  if (device_ != &device) {
    // State blocks belong to the device that recorded them.
    vertices_.Reset();
    savedState_ = drawingState_ = 0;
  }
  device_ = &device;
  const uint32_t size = AtlasSizeFor(height_);
  textureWidth_ = textureHeight_ = size;
  scale_ = 1.0f;
  Caps caps;
  // If the device cannot hold the wanted size, the atlas shrinks to the device's maximum and the
  // font is rasterised smaller: wanting 1024 with a maximum of 512 gives scale_ 0.5.
  if (Succeeded(device.GetDeviceCaps(&caps)) && caps.maxTextureWidth > 0 && caps.maxTextureWidth < size) {
    textureWidth_ = textureHeight_ = caps.maxTextureWidth;
    scale_ = static_cast<float>(caps.maxTextureWidth) / static_cast<float>(size);
  }
  texture_.Reset();
  if (const platform::Status made =
          device.CreateTexture(textureWidth_, textureHeight_, 1, 0, Format::A4R4G4B4, Pool::Managed, texture_.Put());
      Failed(made))
    return made;

  const Result<std::unique_ptr<GlyphFont>> opened = GlyphFont::Open(RequestFor(face_, height_, flags_, scale_));
  // On this failure the texture has already been created and stays set.
  if (!opened) return platform::Status::NotAvailable;
  const GlyphFont& font = *opened.value();
  Metrics metrics;
  // Dividing by scale_ reports sizes as if the atlas were full size, so layout does not change
  // when the atlas shrinks.
  metrics.lineHeight = static_cast<float>(font.LineHeight()) / scale_;

  const int width = static_cast<int>(textureWidth_), height = static_cast<int>(textureHeight_);
  std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
  const CoverageCanvas canvas{width, height, width, coverage};
  const int cellHeight = font.LineHeight();
  int x = 0, y = 0;
  for (char c = kFirst; c <= kLast; ++c) {
    const int advance = font.Advance(static_cast<char32_t>(c));
    // Glyphs sit left to right with a 1-pixel gap, and a new row starts one cell height plus 1
    // further down when the next glyph would cross the right edge.
    if (x + advance + 1 > width) {
      y += cellHeight + 1;
      x = 0;
    }
    font.DrawCell(static_cast<char32_t>(c), canvas, x, y);
    // The cell is stored in 0..1 texture coordinates: x 10 with advance 6 in a 256-wide atlas
    // gives left 10/256 and right 16/256.
    glyphs_[static_cast<size_t>(c - kFirst)] = {static_cast<float>(x) / static_cast<float>(width),
                                                static_cast<float>(y) / static_cast<float>(height),
                                                static_cast<float>(x + advance) / static_cast<float>(width),
                                                static_cast<float>(y + cellHeight) / static_cast<float>(height)};
    metrics.advances[static_cast<size_t>(c - kFirst)] = static_cast<float>(advance) / scale_;
    x += advance + 1;
  }
  // These metrics from the atlas font replace any that Measures computed earlier.
  metrics_ = metrics;

  LockedRect locked;
  if (const platform::Status lock = texture_->LockRect(0, &locked, nullptr, 0); Failed(lock)) return lock;
  for (int row = 0; row < height; ++row) {
    // Each row starts `pitch` bytes after the previous one, which can be more than width × 2.
    auto* out =
        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(locked.pitch) * row);
    for (int col = 0; col < width; ++col) {
      // The top four coverage bits become the 4-bit alpha, and the colour bits are all set, so the
      // vertex colour decides the colour. Coverage 200 gives 12 and texel 0xCFFF; coverage below
      // 16 becomes 0.
      const uint16_t a =
          coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] >> 4;
      out[col] = a == 0 ? 0 : static_cast<uint16_t>((a << 12) | 0x0FFF);
    }
  }
  texture_->UnlockRect(0);
  return platform::Status::Ok;
}

// Without an atlas, this opens the font once at scale 1 and caches the result. If opening fails,
// the all-zero metrics are cached and the font is not tried again.
const FontTexture::Metrics& FontTexture::Measures() const {
  if (metrics_) return *metrics_;
  metrics_ = Metrics{};
  const Result<std::unique_ptr<GlyphFont>> opened = GlyphFont::Open(RequestFor(face_, height_, flags_, 1.0f));
  if (!opened) return *metrics_;
  const GlyphFont& font = *opened.value();
  metrics_->lineHeight = static_cast<float>(font.LineHeight());
  for (char c = kFirst; c <= kLast; ++c)
    metrics_->advances[static_cast<size_t>(c - kFirst)] = static_cast<float>(font.Advance(static_cast<char32_t>(c)));
  return *metrics_;
}

// Returns the widest line, in unscaled pixels; characters outside kFirst..kLast add nothing. For
// "ab\nc", the result is the larger of width(a)+width(b) and width(c).
float FontTexture::TextWidth(std::string_view text) const {
  const Metrics& metrics = Measures();
  float widest = 0, line = 0;
  for (const char c : text) {
    if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (c >= kFirst && c <= kLast) {
      line += metrics.advances[static_cast<size_t>(c - kFirst)];
    }
  }
  return std::max(widest, line);
}

float FontTexture::LineHeight() const { return Measures().lineHeight; }

// Records the fixed text states into a new device state block and returns its handle in `token`.
// Any failure from BeginStateBlock is returned before anything is recorded.
platform::Status FontTexture::RecordDrawingState(uint32_t* token) {
  Device& d = *device_;
  if (const platform::Status begun = d.BeginStateBlock(); Failed(begun)) return begun;
  d.SetTexture(0, texture_.get());
  d.SetRenderState(RenderState::ZEnable, (flags_ & kDepthTest) ? 1u : 0u);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  d.SetRenderState(RenderState::AlphaTestEnable, 1u);
  d.SetRenderState(RenderState::AlphaRef, 8u);
  d.SetRenderState(RenderState::AlphaFunc, Cmp::GreaterEqual);
  d.SetRenderState(RenderState::FillMode, Fill::Solid);
  d.SetRenderState(RenderState::CullMode, Cull::CCW);
  d.SetRenderState(RenderState::StencilEnable, 0u);
  d.SetRenderState(RenderState::Clipping, 1u);
  d.SetRenderState(RenderState::EdgeAntialias, 0u);
  d.SetRenderState(RenderState::ClipPlaneEnable, 0u);
  d.SetRenderState(RenderState::VertexBlend, 0u);
  d.SetRenderState(RenderState::IndexedVertexBlendEnable, 0u);
  d.SetRenderState(RenderState::FogEnable, 0u);
  SetStageColour(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
  SetStageAlpha(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
  d.SetTextureStageState(0, TSS::MinFilter, TextureFilter::Point);
  d.SetTextureStageState(0, TSS::MagFilter, TextureFilter::Point);
  d.SetTextureStageState(0, TSS::MipFilter, TextureFilter::None);
  d.SetTextureStageState(0, TSS::TexCoordIndex, 0u);
  d.SetTextureStageState(0, TSS::TextureTransformFlags, TextureTransform::Disable);
  DisableStage(d, 1);
  return d.EndStateBlock(token);
}

platform::Status FontTexture::RestoreBuffers() {
  if (!device_) return platform::Status::InvalidCall;
  ReleaseBuffers();
  if (const platform::Status made =
          device_->CreateVertexBuffer(kBufferVertices * sizeof(TextVertex), Usage::WriteOnly | Usage::Dynamic,
                                      kTextVertexFormat, Pool::Default, vertices_.Put());
      Failed(made))
    return made;
  // Both blocks are recorded with the same states. DrawText overwrites savedState_ with the
  // device's current state before drawing, then applies it again afterwards.
  if (const platform::Status saved = RecordDrawingState(&savedState_); Failed(saved)) return saved;
  return RecordDrawingState(&drawingState_);
}

// State blocks are deleted only while a device is known, and both handles are zeroed in any case.
void FontTexture::ReleaseBuffers() {
  vertices_.Reset();
  if (device_) {
    if (savedState_) device_->DeleteStateBlock(savedState_);
    if (drawingState_) device_->DeleteStateBlock(drawingState_);
  }
  savedState_ = drawingState_ = 0;
}

void FontTexture::Release() {
  ReleaseBuffers();
  texture_.Reset();
  device_ = nullptr;
}

// Fails unless the buffers and both state blocks exist. It saves device state and applies the text
// state, then fills the dynamic buffer with glyph quads and draws it in chunks before restoring
// the saved state.
platform::Status FontTexture::DrawText(float x, float y, Color colour, std::string_view text, uint32_t flags) {
  if (!device_ || !vertices_ || !savedState_ || !drawingState_) return platform::Status::InvalidCall;
  Device& d = *device_;
  d.CaptureStateBlock(savedState_);
  d.ApplyStateBlock(drawingState_);
  d.SetVertexShader(kTextVertexFormat);
  d.SetPixelShader(0);
  d.SetStreamSource(0, vertices_.get(), sizeof(TextVertex));
  if (flags & kFiltered) {
    d.SetTextureStageState(0, TSS::MinFilter, TextureFilter::Linear);
    d.SetTextureStageState(0, TSS::MagFilter, TextureFilter::Linear);
  }

  const float texW = static_cast<float>(textureWidth_), texH = static_cast<float>(textureHeight_);
  const float startX = x;
  // The first glyph's cell height, in texels, is how far y moves at each newline.
  const GlyphRect& space = glyphs_[0];
  TextVertex* out = nullptr;
  uint32_t count = 0;
  // Each lock uses Discard, and count restarts at zero.
  auto lock = [&] {
    uint8_t* bytes = nullptr;
    const platform::Status locked = vertices_->Lock(0, 0, &bytes, Lock::Discard);
    out = Succeeded(locked) ? reinterpret_cast<TextVertex*>(bytes) : nullptr;
    count = 0;
    return out != nullptr;
  };
  auto flush = [&] {
    vertices_->Unlock();
    // Every glyph adds 6 vertices, so count / 3 gives two triangles per glyph.
    if (count > 0) d.DrawPrimitive(PrimitiveType::TriangleList, 0, count / 3);
  };
  platform::Status result = lock() ? platform::Status::Ok : platform::Status::InvalidCall;
  for (size_t i = 0; out && i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      x = startX;
      y += (space.bottom - space.top) * texH;
      continue;
    }
    const GlyphRect* g = Glyph(c);
    if (!g) continue;
    // Converts the glyph's texture rectangle back to screen pixels; dividing by scale_ undoes a
    // shrunken atlas.
    const float w = (g->right - g->left) * texW / scale_, h = (g->bottom - g->top) * texH / scale_;
    // A space only moves x along; it adds no quad.
    if (c != ' ') {
      // The half-pixel offset lines up texel centres with pixel centres, as Direct3D 9 pixel
      // addressing needs.
      const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
      const TextVertex bl{x0, y1, kDepth, 1, colour, g->left, g->bottom},
          tl{x0, y0, kDepth, 1, colour, g->left, g->top};
      const TextVertex br{x1, y1, kDepth, 1, colour, g->right, g->bottom},
          tr{x1, y0, kDepth, 1, colour, g->right, g->top};
      // The quad is two triangles: bl, tl, br and tr, br, tl.
      for (const TextVertex& v : {bl, tl, br, tr, br, tl}) out[count++] = v;
    }
    x += w;
    // Above kFlushAbove the buffer is drawn and locked again. If the new lock fails, out becomes
    // null, the loop ends and the result is InvalidCall.
    if (count > kFlushAbove) {
      flush();
      if (!lock()) result = platform::Status::InvalidCall;
    }
  }
  // The last flush happens only while a lock is held.
  if (out) flush();
  d.ApplyStateBlock(savedState_);
  return result;
}

TextPainter::TextPainter() : font_(std::make_unique<FontTexture>("Arial", 8, FontTexture::kBold)) {}

// The atlas has to be built first, because it sets device_, which RestoreBuffers needs.
platform::Status TextPainter::RestoreDevice(Device& device) {
  if (!font_) return platform::Status::InvalidCall;
  if (const platform::Status built = font_->BuildAtlas(device); Failed(built)) return built;
  return font_->RestoreBuffers();
}

// Only device buffers and state blocks go; the managed atlas texture is kept.
void TextPainter::InvalidateDevice() {
  if (font_) font_->ReleaseBuffers();
}

platform::Status TextPainter::RestoreBuffers() {
  return font_ ? font_->RestoreBuffers() : platform::Status::InvalidCall;
}

void TextPainter::Destroy() { font_.reset(); }

platform::Status TextPainter::DrawText(float x, float y, Color colour, std::string_view text, uint32_t flags) {
  if (!font_) return platform::Status::InvalidCall;
  // Positions are floored to whole pixels so that glyphs do not fall between pixels.
  return font_->DrawText(std::floor(x), std::floor(y), colour, text, flags);
}

int TextPainter::TextWidth(std::string_view text) const {
  return font_ ? static_cast<int>(std::ceil(font_->TextWidth(text))) : 0;
}

// For "abcd" where only two characters fit, the search starts at fits 0 and tooLong 5. Middle 2
// fits, so fits becomes 2; middle 3 does not, so tooLong becomes 3; the loop stops and returns
// "ab".
std::string_view TextPainter::FittingPrefix(std::string_view text, int width) const {
  // A longer prefix is never narrower, so the longest that fits is found by halving.
  std::size_t fits = 0, tooLong = text.size() + 1;
  while (tooLong - fits > 1) {
    const std::size_t middle = fits + (tooLong - fits) / 2;
    if (TextWidth(text.substr(0, middle)) <= width)
      fits = middle;
    else
      tooLong = middle;
  }
  return text.substr(0, fits);
}

// Rounded up so that stacked lines never overlap.
int TextPainter::LineHeight() const { return font_ ? static_cast<int>(std::ceil(font_->LineHeight())) : 0; }
