// Skin loading (colour plus merged alpha, palette row) and the skin's screen-space primitives.
#include "draw/gui_skin.h"

#include <cstring>

#include "draw/device_render_state.h"
#include "draw/text_painter.h"
#include "platform/files/document_path.h"
#include "platform/gfx/texture_from_file.h"

GUISkin g_guiSkin;

using platform::RenderState;
using platform::TextureOp;
using TSS = platform::TextureStageState;

namespace {

constexpr float kDepth = 0.5f;
constexpr float kRhw = 0.5f;
constexpr platform::Color kWhite = 0xFFFFFFFF;

// Every skin vertex gets the same fixed depth and rhw and a white specular colour; only position,
// diffuse and texture coordinates vary.
SkinVertex Corner(float x, float y, platform::Color colour, float u = 0, float v = 0) {
  return {x, y, kDepth, kRhw, colour, kWhite, u, v};
}

// A quad as a 4-vertex strip: top-left, top-right, bottom-left, bottom-right.
std::array<SkinVertex, 4> Quad(float x0, float y0, float x1, float y1, platform::Color tl, platform::Color tr,
                               platform::Color bl, platform::Color br, float u0 = 0, float v0 = 0, float u1 = 0,
                               float v1 = 0) {
  // Example: Quad(0, 0, 10, 5, ...) gives triangles (0,0)-(10,0)-(0,5) and (10,0)-(0,5)-(10,5),
  // which together cover the 10 by 5 rectangle.
  return {Corner(x0, y0, tl, u0, v0), Corner(x1, y0, tr, u1, v0), Corner(x0, y1, bl, u0, v1),
          Corner(x1, y1, br, u1, v1)};
}

// The skin vertex format is set on each call, and exactly two triangles are drawn.
void DrawStrip(platform::Device& device, const std::array<SkinVertex, 4>& quad) {
  device.SetVertexShader(kSkinVertexFormat);
  device.DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(SkinVertex));
}

// With culling off a quad draws whatever its winding; alpha test and depth test are off for every
// skin primitive.
void CommonQuadStates(platform::Device& device) {
  device.SetRenderState(RenderState::CullMode, platform::Cull::None);
  device.SetRenderState(RenderState::AlphaTestEnable, 0u);
  device.SetRenderState(RenderState::ZEnable, 0u);
}

// Keeps level 0 of a texture locked while the object lives and unlocks it on destruction, but only
// when Lock succeeded.
struct LockedLevel {
  platform::Texture* texture = nullptr;
  platform::LockedRect rect;
  bool Lock(platform::Texture* t) {
    if (t->LockRect(0, &rect, nullptr, platform::Lock::NoSysLock) != platform::Status::Ok) return false;
    texture = t;
    return true;
  }
  uint32_t Texel(uint32_t x, uint32_t y) const {
    uint32_t value;
    // Texels are four bytes and rows are pitch bytes apart, which can be more than width times
    // four. Example: with pitch 1024, texel (3, 2) starts at byte 2060.
    std::memcpy(&value, static_cast<const uint8_t*>(rect.bits) + size_t(y) * rect.pitch + x * 4u, 4);
    return value;
  }
  void SetAlpha(uint32_t x, uint32_t y, uint8_t alpha) {
    // Only byte 3 of the texel is written; its other three bytes are left as they are.
    static_cast<uint8_t*>(rect.bits)[size_t(y) * rect.pitch + x * 4u + 3] = alpha;
  }
  ~LockedLevel() {
    if (texture) texture->UnlockRect(0);
  }
};

}  // namespace

Status GUISkin::Load(platform::Device& device, const std::filesystem::path& folder, std::string_view colourFile,
                     std::string_view alphaFile) {
  // Releasing first means a colour file that cannot be loaded leaves no skin behind.
  Release();
  platform::TextureFromFileOptions options;
  options.mipLevels = 1;
  options.format = platform::Format::A8R8G8B8;
  options.pool = platform::Pool::Managed;
  auto colour = platform::CreateTextureFromFile(device, platform::ResolveDocumentPath(colourFile, folder), options);
  if (!colour) return colour.status();
  platform::SurfaceDesc desc;
  colour.value().texture->GetLevelDesc(0, &desc);
  texture_ = colour.value().texture;
  width_ = desc.width;
  height_ = desc.height;
  // Texture coordinates are worked out in texels and scaled by this; u and v both use the width.
  texelScale_ = 1.0f / float(width_);

  LockedLevel skin;
  // When the skin cannot be locked, the texture is kept as loaded: no palette is read, no alpha is
  // merged, and Load still reports success.
  if (!skin.Lock(texture_.get())) return Status::Ok();
  // The palette is the first 23 texels of row 0 with alpha forced opaque; a skin narrower than 23
  // texels leaves the later entries with their earlier colours.
  for (uint32_t i = 0; i < uint32_t(kPaletteSize) && i < width_; ++i) palette_[i] = 0xFF000000u | skin.Texel(i, 0);

  // The alpha image is only read here, so it goes in the scratch pool with the same single level
  // and format.
  options.pool = platform::Pool::Scratch;
  auto alpha = platform::CreateTextureFromFile(device, platform::ResolveDocumentPath(alphaFile, folder), options);
  // From here on a failure returns after texture_ is set, so the colour skin stays without merged
  // alpha; the skin's lock is released as skin goes out of scope.
  if (!alpha) return alpha.status();
  platform::SurfaceDesc alphaDesc;
  alpha.value().texture->GetLevelDesc(0, &alphaDesc);
  if (alphaDesc.width != width_ || alphaDesc.height != height_) {
    return Status::Error(std::string(alphaFile) + ": the alpha image is " + std::to_string(alphaDesc.width) + " x " +
                         std::to_string(alphaDesc.height) + ", the skin " + std::to_string(width_) + " x " +
                         std::to_string(height_));
  }
  LockedLevel mask;
  if (!mask.Lock(alpha.value().texture.get())) return Status::Error(std::string(alphaFile) + ": cannot be read");
  for (uint32_t y = 0; y < height_; ++y)
    for (uint32_t x = 0; x < width_; ++x) skin.SetAlpha(x, y, uint8_t(mask.Texel(x, y) & 0xFF));
  return Status::Ok();
}

void GUISkin::Release() {
  // The palette is not reset, so colours read by an earlier Load stay in use.
  texture_.Reset();
  width_ = height_ = 0;
  texelScale_ = 1.0f;
}

void GUISkin::FillQuad(platform::Device& device, const std::array<SkinVertex, 4>& quad, bool blended) const {
  CommonQuadStates(device);
  // With no texture and stage 0 disabled, only the vertex colours are drawn; blended fills mix
  // them with what lies below by their alpha.
  device.SetTexture(0, nullptr);
  device.SetTextureStageState(0, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::Disable);
  device.SetRenderState(RenderState::AlphaBlendEnable, blended ? 1u : 0u);
  if (blended) {
    device.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
  }
  DrawStrip(device, quad);
  // Depth writes are left on afterwards, through the override gate, and blending is switched back
  // off only when this call turned it on.
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
  if (blended) device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
}

void GUISkin::FillRectBlended(platform::Device& device, float x, float y, float width, float height,
                              platform::Color top, platform::Color bottom) const {
  // Top and bottom colours on the matching corner pairs give a vertical gradient; the same colour
  // twice gives a plain blended fill.
  FillQuad(device, Quad(x, y, x + width, y + height, top, top, bottom, bottom), true);
}

void GUISkin::FillRectGradient(platform::Device& device, float x, float y, float width, float height,
                               platform::Color left, platform::Color right) const {
  // The left colour on both left corners and the right colour on both right corners give a
  // horizontal gradient.
  FillQuad(device, Quad(x, y, x + width, y + height, left, right, left, right), true);
}

void GUISkin::FillRect(platform::Device& device, float x, float y, float width, float height,
                       platform::Color colour) const {
  FillQuad(device, Quad(x, y, x + width, y + height, colour, colour, colour, colour), false);
}

SkinVertex GUISkin::Vertex(float x, float y, platform::Color colour) { return Corner(x, y, colour); }

void GUISkin::FillStrip(platform::Device& device, std::span<const SkinVertex> vertices,
                        std::span<const uint16_t> indices) const {
  // A strip of n points makes n - 2 triangles. Example: 4 indices over 3 vertices draw 2
  // triangles; fewer than 3 points draw nothing.
  const size_t points = indices.empty() ? vertices.size() : indices.size();
  if (points < 3) return;
  CommonQuadStates(device);
  device.SetTexture(0, nullptr);
  device.SetTextureStageState(0, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::Disable);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  device.SetVertexShader(kSkinVertexFormat);
  const auto triangles = uint32_t(points - 2);
  // Indexed draws give 0 as the lowest index and the whole vertex span as the range the indices
  // may reach.
  if (indices.empty())
    device.DrawPrimitiveUP(platform::PrimitiveType::TriangleStrip, triangles, vertices.data(), sizeof(SkinVertex));
  else
    device.DrawIndexedPrimitiveUP(platform::PrimitiveType::TriangleStrip, 0, uint32_t(vertices.size()), triangles,
                                  indices.data(), platform::Format::Index16, vertices.data(), sizeof(SkinVertex));
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
}

// Starts a run of textured skin quads: texture colour and alpha taken as they are, blended by
// alpha, depth writes off until EndSkinQuads. Without a skin texture, stage 0 is disabled and the
// vertex colours show.
void GUISkin::BeginSkinQuads(platform::Device& device) const {
  CommonQuadStates(device);
  device.SetTexture(0, texture_.get());
  if (texture_) {
    device.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, TSS::ColorArg1, platform::TextureArg::Texture);
    device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, TSS::AlphaArg1, platform::TextureArg::Texture);
  } else {
    device.SetTextureStageState(0, TSS::ColorOp, TextureOp::Disable);
    device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::Disable);
  }
  device.SetTextureStageState(1, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(1, TSS::AlphaOp, TextureOp::Disable);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 0);
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
}

void GUISkin::EndSkinQuads(platform::Device& device) const {
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
}

void GUISkin::DrawCell(platform::Device& device, float x, float y, SkinCell cell, SkinCellSize size) const {
  const float s = texelScale_, w = float(size.width), h = float(size.height);
  // The cell's texels run from a quarter texel before its corner to a quarter texel short of its
  // far side. Example: column 1, width 32, a skin 256 wide: u starts at 31.75/256 and spans
  // 31.5/256.
  const float u = (float(cell.column) * w - 0.25f) * s, v = (float(cell.row) * h - 0.25f) * s;
  BeginSkinQuads(device);
  DrawStrip(device,
            Quad(x, y, x + w, y + h, kWhite, kWhite, kWhite, kWhite, u, v, u + (w - 0.5f) * s, v + (h - 0.5f) * s));
  EndSkinQuads(device);
}

void GUISkin::DrawNineParts(platform::Device& device, const std::array<float, 4>& xs, const std::array<float, 4>& ys,
                            const std::array<float, 4>& us, const std::array<float, 4>& vs) const {
  BeginSkinQuads(device);
  // Parts go row by row, left to right, each as its own strip within one BeginSkinQuads and
  // EndSkinQuads pair.
  for (size_t j = 0; j < 3; ++j)
    for (size_t i = 0; i < 3; ++i)
      DrawStrip(device, Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], kWhite, kWhite, kWhite, kWhite, us[i] * texelScale_,
                             vs[j] * texelScale_, us[i + 1] * texelScale_, vs[j + 1] * texelScale_));
  EndSkinQuads(device);
}

void GUISkin::DrawFrame(platform::Device& device, float x, float y, float width, float height, SkinCell cell,
                        SkinCellSize size, uint32_t openEdges) const {
  // Corner parts are a third of the cell on screen as well as in the texture. Example: a 32 by 32
  // cell gives corners 10.67 pixels square, so a frame 100 wide leaves 78.67 pixels of stretched
  // edge and middle.
  const float tw = float(size.width) / 3.0f, th = float(size.height) / 3.0f;
  const float cu = float(cell.column * size.width), cv = float(cell.row * size.height);
  // Screen positions move half a pixel up and left; the texel splits stay at whole cell offsets.
  const float x0 = x - 0.5f, y0 = y - 0.5f;
  const std::array<float, 4> xs{x0, x0 + tw, x0 + width - tw, x0 + width};
  const std::array<float, 4> ys{y0, y0 + th, y0 + height - th, y0 + height};
  // With an open left edge us[0] equals us[1], so the left column of parts stretches the single
  // texel line at the cell's first third and shows no border; the other edges work the same way.
  const std::array<float, 4> us{cu + ((openEdges & open_edge::kLeft) ? tw : 0), cu + tw, cu + 2 * tw,
                                cu + 3 * tw - ((openEdges & open_edge::kRight) ? tw : 0)};
  const std::array<float, 4> vs{cv + ((openEdges & open_edge::kTop) ? th : 0), cv + th, cv + 2 * th,
                                cv + 3 * th - ((openEdges & open_edge::kBottom) ? th : 0)};
  DrawNineParts(device, xs, ys, us, vs);
}

void GUISkin::DrawBorderFrame(platform::Device& device, float x, float y, float width, float height, SkinCell cell,
                              SkinCellSize size, float border) const {
  const float tw = float(size.width) / 3.0f, th = float(size.height) / 3.0f;
  const float cu = float(cell.column * size.width), cv = float(cell.row * size.height);
  // The screen corners are `border` pixels here and the rectangle grows by that much on each side,
  // while the texture is still cut in thirds. Example: border 4 and width 100 give xs of x - 4.5,
  // x - 0.5, x + 99.5 and x + 103.5.
  const float x0 = x - 0.5f - border, y0 = y - 0.5f - border;
  const float w = width + 2 * border, h = height + 2 * border;
  const std::array<float, 4> xs{x0, x0 + border, x0 + w - border, x0 + w};
  const std::array<float, 4> ys{y0, y0 + border, y0 + h - border, y0 + h};
  const std::array<float, 4> us{cu, cu + tw, cu + 2 * tw, cu + 3 * tw};
  const std::array<float, 4> vs{cv, cv + th, cv + 2 * th, cv + 3 * th};
  DrawNineParts(device, xs, ys, us, vs);
}

void GUISkin::DrawTexturedRect(platform::Device& device, platform::Texture* texture, float x, float y, float width,
                               float height, float u, float v, float uExtent, float vExtent) const {
  // Any texture may be drawn: u, v and the extents are used as texture coordinates as given, not
  // scaled by texelScale_. Blending is off; depth writes are off while drawing and on afterwards.
  CommonQuadStates(device);
  device.SetTexture(0, texture);
  device.SetTextureStageState(0, TSS::ColorOp, TextureOp::SelectArg1);
  device.SetTextureStageState(0, TSS::ColorArg1, platform::TextureArg::Texture);
  device.SetTextureStageState(0, TSS::AlphaOp, TextureOp::SelectArg1);
  device.SetTextureStageState(0, TSS::AlphaArg1, platform::TextureArg::Texture);
  device.SetTextureStageState(1, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(1, TSS::AlphaOp, TextureOp::Disable);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 0);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  DrawStrip(device, Quad(x, y, x + width, y + height, kWhite, kWhite, kWhite, kWhite, u, v, u + uExtent, v + vExtent));
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
}

void GUISkin::DrawOutlined(std::string_view text, platform::Color colour, platform::Color outline, float x,
                           float y) const {
  // The outline colour goes at the four diagonal one-pixel offsets first, then the text colour in
  // place on top.
  for (auto [dx, dy] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}})
    g_textPainter.DrawText(x + dx, y + dy, outline, text);
  g_textPainter.DrawText(x, y, colour, text);
}

void GUISkin::DrawShadowText(std::string_view text, float x, float y) const {
  // Palette 3 is drawn one pixel down and right as a shadow under palette 2.
  g_textPainter.DrawText(x + 1, y + 1, Palette(3), text);
  g_textPainter.DrawText(x, y, Palette(2), text);
}

void GUISkin::DrawCaption(std::string_view text, float x, float y) const {
  // Captions share their indent and one-pixel lift with DrawOutlinedText; palette 9 goes on the
  // two lower diagonals, palette 12 on the upper two, palette 8 in place.
  const float ox = x + kCaptionIndent, oy = y - 1;
  g_textPainter.DrawText(ox + 1, oy + 1, Palette(9), text);
  g_textPainter.DrawText(ox - 1, oy + 1, Palette(9), text);
  g_textPainter.DrawText(ox - 1, oy - 1, Palette(12), text);
  g_textPainter.DrawText(ox + 1, oy - 1, Palette(12), text);
  g_textPainter.DrawText(ox, oy, Palette(8), text);
}

void GUISkin::DrawOutlinedText(std::string_view text, platform::Color colour, platform::Color outline, float x,
                               float y) const {
  DrawOutlined(text, colour, outline, x + kCaptionIndent, y - 1);
}

void GUISkin::DrawToolTipText(std::string_view text, float x, float y) const {
  // Tooltips draw palette 13 over a palette 14 outline, one pixel right and up from the point.
  DrawOutlined(text, Palette(13), Palette(14), x + 1, y - 1);
}

void GUISkin::DrawLabelAt(platform::Device& device, std::string_view text, float x, float y, float width,
                          float height) const {
  // The whole box is filled blended with palette 11; its height does not affect the text. Example:
  // width 60 leaves 56 pixels for the fitting prefix.
  FillRectBlended(device, x, y, width, height, Palette(11), Palette(11));
  // The text stays inside the box, its margin kept on both sides.
  g_textPainter.DrawText(x + kLabelMargin, y, Palette(10),
                         g_textPainter.FittingPrefix(text, int(width) - 2 * kLabelMargin));
}

void GUISkin::DrawLabel(std::string_view text, platform::Color colour, int x, int y) const {
  g_textPainter.DrawText(float(x), float(y), colour, text);
}
