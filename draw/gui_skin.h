// The interface skin: one bitmap of frames, icons and a colour palette, and the screen-space primitives
// every in-viewport element draws with.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/status.h"

// Pre-transformed vertex of every skin primitive: position with rhw, diffuse, specular, one pair (0x1C4).
struct SkinVertex {
  float x, y, z, rhw;
  platform::Color diffuse, specular;
  float u, v;
};
static_assert(sizeof(SkinVertex) == 32);
inline constexpr uint32_t kSkinVertexFormat =
    platform::Fvf::XyzRhw | platform::Fvf::Diffuse | platform::Fvf::Specular | platform::Fvf::Tex1;

// A cell of the skin: column and row in units of the cell size.
struct SkinCell {
  int column = 0, row = 0;
};
struct SkinCellSize {
  int width = 32, height = 32;
};

// Skin cells and sizes used across the interface.
namespace skin_cells {
inline constexpr SkinCell kElementFrame{1, 1};
inline constexpr SkinCell kBorderFrame{1, 2};
inline constexpr SkinCell kPressedOverlay{1, 7};
inline constexpr SkinCell kEffectiveTool{1, 5};
inline constexpr SkinCell kChosenTool{3, 7};
inline constexpr SkinCellSize kFrameSize{32, 32};
inline constexpr SkinCellSize kBorderSize{16, 16};

// Panel title-bar buttons, 16 by 16.
inline constexpr SkinCell kDragPanel{0, 3};
inline constexpr SkinCell kHidePanel{1, 3};
inline constexpr SkinCell kPin{1, 5};
inline constexpr SkinCell kPinned{3, 5};
inline constexpr SkinCellSize kTitleButtonSize{16, 16};
// Handles of sliders and of two-dimensional areas, 8 by 8.
inline constexpr SkinCell kSliderHandle{0, 10};
inline constexpr SkinCell kAreaHandle{0, 11};
inline constexpr SkinCellSize kHandleSize{8, 8};
// Map-button marks, 16 by 16: a map loaded from a file, and the paint box's current kind.
inline constexpr SkinCell kFileMark{0, 11};
inline constexpr SkinCell kActiveKindMark{0, 13};
// The view-layout button, 16 by 16: overlay, pressed or hovered overlay, and the row of layout icons.
inline constexpr SkinCell kLayoutOverlay{0, 9};
inline constexpr SkinCell kLayoutPressed{0, 14};
inline constexpr int kLayoutIconRow = 15;
inline constexpr SkinCellSize kLayoutIconSize{16, 16};
// 24 by 24: the mark of a tool multi button, and the camera controls of a 3D view's header.
inline constexpr SkinCell kMultiChoiceMark{2, 0};
inline constexpr SkinCell kCentreOnSelected{7, 6};
inline constexpr SkinCell kOrbit{8, 6};
inline constexpr SkinCell kZoom{9, 6};
inline constexpr SkinCellSize kControlSize{24, 24};
}  // namespace skin_cells

// Frame edges drawn open (no border on that side).
namespace open_edge {
inline constexpr uint32_t kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;
}

// Loads the skin onto a device and draws with it. Without a skin the primitives draw untextured and the
// palette keeps its earlier colours.
class GUISkin {
 public:
  static constexpr int kPaletteSize = 23;
  // Captions and outlined header text start this far right of the point they are drawn at.
  static constexpr int kCaptionIndent = 5;
  // Pixels between a label box's sides and its text.
  static constexpr int kLabelMargin = 2;

  // Resolves both names in `folder` (ASCII case ignored where the spelling is missing), makes the skin
  // texture from the colour file and merges the alpha file's first byte into its alpha. Fails when the
  // colour file cannot be made a texture (no skin then) or the alpha file cannot be read or differs in size
  // (the colour skin stays, unmerged).
  Status Load(platform::Device& device, const std::filesystem::path& folder, std::string_view colourFile,
              std::string_view alphaFile);
  void Release();

  platform::Texture* Texture() const { return texture_.get(); }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  float TexelScale() const { return texelScale_; }
  // Palette entry n (0 .. 22), 0 outside.
  platform::Color Palette(int n) const { return n >= 0 && n < kPaletteSize ? palette_[size_t(n)] : 0; }

  void FillRectBlended(platform::Device& device, float x, float y, float width, float height, platform::Color top,
                       platform::Color bottom) const;
  void FillRectGradient(platform::Device& device, float x, float y, float width, float height, platform::Color left,
                        platform::Color right) const;
  void FillRect(platform::Device& device, float x, float y, float width, float height, platform::Color colour) const;
  // An untextured, unblended triangle strip of per-vertex colours (positions in pixels); with indices the
  // strip runs through the vertices in their order.
  void FillStrip(platform::Device& device, std::span<const SkinVertex> vertices,
                 std::span<const uint16_t> indices = {}) const;
  static SkinVertex Vertex(float x, float y, platform::Color colour);
  void DrawCell(platform::Device& device, float x, float y, SkinCell cell, SkinCellSize size) const;
  // Nine parts cut from the cell in thirds: corners keep a third of the cell size, edges and middle stretch.
  void DrawFrame(platform::Device& device, float x, float y, float width, float height, SkinCell cell,
                 SkinCellSize size, uint32_t openEdges) const;
  // The nine parts around the rectangle, `border` pixels outward.
  void DrawBorderFrame(platform::Device& device, float x, float y, float width, float height, SkinCell cell,
                       SkinCellSize size, float border) const;
  void DrawTexturedRect(platform::Device& device, platform::Texture* texture, float x, float y, float width,
                        float height, float u, float v, float uExtent, float vExtent) const;

  void DrawShadowText(std::string_view text, float x, float y) const;
  void DrawCaption(std::string_view text, float x, float y) const;
  void DrawOutlinedText(std::string_view text, platform::Color colour, platform::Color outline, float x, float y) const;
  void DrawToolTipText(std::string_view text, float x, float y) const;
  // A filled box with the text in it, cut at the box's right margin.
  void DrawLabelAt(platform::Device& device, std::string_view text, float x, float y, float width, float height) const;
  void DrawLabel(std::string_view text, platform::Color colour, int x, int y) const;

 private:
  void BeginSkinQuads(platform::Device& device) const;
  void EndSkinQuads(platform::Device& device) const;
  void FillQuad(platform::Device& device, const std::array<SkinVertex, 4>& quad, bool blended) const;
  // Nine parts between screen splits xs/ys and texel splits us/vs.
  void DrawNineParts(platform::Device& device, const std::array<float, 4>& xs, const std::array<float, 4>& ys,
                     const std::array<float, 4>& us, const std::array<float, 4>& vs) const;
  // Text in `colour` at the four diagonal one-pixel offsets, then `colour` in place.
  void DrawOutlined(std::string_view text, platform::Color colour, platform::Color outline, float x, float y) const;

  platform::RefPtr<platform::Texture> texture_;
  uint32_t width_ = 0, height_ = 0;
  std::array<platform::Color, kPaletteSize> palette_{};
  float texelScale_ = 1.0f;
};

extern GUISkin g_guiSkin;
