// The skin on the recording device: loading and palette, merged alpha, cell and frame geometry, states.
#include "draw/gui_skin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "draw/device_render_state.h"
#include "draw/text_painter.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/image/bmp_writer.h"
#include "tests/support/test_folder.h"

using namespace platform;

namespace {

// Each instance owns a fresh folder, which is removed with its contents when the instance is
// destroyed. Write fills an image texel by texel from the callback and stores it as a 24-bit BMP,
// so the file carries no alpha of its own.
class SkinFiles {
 public:
  SkinFiles() { folder = test_support::FreshTestFolder("skin"); }
  ~SkinFiles() { std::filesystem::remove_all(folder); }
  void Write(const std::string& name, uint32_t width, uint32_t height, uint32_t (*texel)(uint32_t x, uint32_t y)) {
    Image image;
    image.width = width, image.height = height;
    // The size_t operand makes the product wide, so large sizes do not overflow 32 bits.
    image.pixels.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) image.At(x, y) = texel(x, y);
    ASSERT_TRUE(WriteBmpFile(folder / name, ViewOf(image), BmpDepth::Bits24).ok());
  }
  std::filesystem::path folder;
};

// Colour: red first texel, then a ramp; alpha: the blue channel holds x + y, green and red noise.
uint32_t ColourTexel(uint32_t x, uint32_t y) { return x == 0 && y == 0 ? 0xFFFF0000 : 0xFF000000 | (x << 8) | y; }
// Only the blue byte carries the intended alpha: at (63, 63) it is 126. The fixed 0xAB and 0xCD in
// red and green would show up if the loader read the wrong channel.
uint32_t AlphaTexel(uint32_t x, uint32_t y) { return 0xFF000000 | 0x00AB0000 | 0x0000CD00 | ((x + y) & 0xFF); }

class GuiSkinTest : public ::testing::Test {
 protected:
  // Writes both images at 64 by 64 and loads them. Most checks below assume this size, so the
  // texel scale is 1/64.
  void LoadStandardSkin() {
    files.Write("GUI.BMP", 64, 64, ColourTexel);
    files.Write("GUI_Alpha.BMP", 64, 64, AlphaTexel);
    const ::Status loaded = skin.Load(*device, files.folder, "GUI.BMP", "GUI_Alpha.BMP");
    ASSERT_TRUE(loaded) << loaded.reason();
  }
  // Views the recorded vertex bytes of the draw with that index as SkinVertex entries. at() throws
  // when there are fewer draws.
  const SkinVertex* Vertices(size_t draw) const {
    return reinterpret_cast<const SkinVertex*>(device->Draws().at(draw).vertices.data());
  }
  SkinFiles files;
  RefPtr<RecordingDevice> device = CreateRecordingDevice({256, 256});
  GUISkin skin;
};

// The palette is read from the colour image's first row. Entry 22 is the texel at (22, 0):
// 0xFF000000 | (22 << 8) = 0xFF001600. Index 23 reads 0, not the row's texel at x 23.
TEST_F(GuiSkinTest, PaletteComesFromTheFirstRowWithAlphaForcedOpaque) {
  LoadStandardSkin();
  EXPECT_EQ(skin.Palette(0), 0xFFFF0000u);
  EXPECT_EQ(skin.Palette(22), 0xFF001600u);
  EXPECT_EQ(skin.Palette(23), 0u);
  EXPECT_FLOAT_EQ(skin.TexelScale(), 1.0f / 64);
}

// Texels are read through the lock at row pitch times y plus 4 bytes times x. At (5, 9) the top
// byte must be 14, from the alpha image's blue channel, and the low 24 bits are the colour texel
// 0x000509.
TEST_F(GuiSkinTest, AlphaIsTheFirstByteOfTheAlphaImage) {
  LoadStandardSkin();
  LockedRect locked;
  ASSERT_EQ(skin.Texture()->LockRect(0, &locked, nullptr, 0), platform::Status::Ok);
  for (auto [x, y] : {std::pair{0u, 0u}, {5u, 9u}, {63u, 63u}}) {
    uint32_t texel;
    std::memcpy(&texel, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
    EXPECT_EQ(texel >> 24, (x + y) & 0xFF) << x << "," << y;
    EXPECT_EQ(texel & 0xFFFFFF, ColourTexel(x, y) & 0xFFFFFF);
  }
  skin.Texture()->UnlockRect(0);
}

// The files are written in lower case but asked for in upper case, so the lookup must ignore case.
TEST_F(GuiSkinTest, FileNamesResolveWithoutRegardToCase) {
  files.Write("gui.bmp", 32, 32, ColourTexel);
  files.Write("gui_alpha.bmp", 32, 32, AlphaTexel);
  const ::Status loaded = skin.Load(*device, files.folder, "GUI.BMP", "GUI_Alpha.BMP");
  EXPECT_TRUE(loaded) << loaded.reason();
}

// With no colour file, the failure names GUI.BMP and no texture exists. DrawCell still issues one
// draw, with no texture bound and stage 0 colour disabled.
TEST_F(GuiSkinTest, MissingColourFileLeavesNoSkinAndUntexturedDrawing) {
  const ::Status loaded = skin.Load(*device, files.folder, "GUI.BMP", "GUI_Alpha.BMP");
  EXPECT_FALSE(loaded);
  EXPECT_NE(loaded.reason().find("GUI.BMP"), std::string::npos) << loaded.reason();
  EXPECT_EQ(skin.Texture(), nullptr);
  skin.DrawCell(*device, 0, 0, {1, 1}, {32, 32});
  ASSERT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(device->StateAt(0).textures[0], nullptr);
  EXPECT_EQ(device->StateAt(0).Get(0, TextureStageState::ColorOp), uint32_t(TextureOp::Disable));
}

// The alpha file is removed first so that the "missing" case really lacks it. A missing file and a
// 32-pixel file beside a 64-pixel colour image both fail, naming the alpha file. The colour
// texture and its palette stay, and a fresh LockRect succeeding shows the texture was not left
// locked.
TEST_F(GuiSkinTest, BadAlphaFileKeepsTheColourSkinUnlockedAndFails) {
  struct Case {
    const char* name;
    bool write;
    uint32_t width;
  };
  for (Case c : {Case{"missing", false, 64}, Case{"other size", true, 32}}) {
    SCOPED_TRACE(c.name);
    files.Write("GUI.BMP", 64, 64, ColourTexel);
    std::filesystem::remove(files.folder / "GUI_Alpha.BMP");
    if (c.write) files.Write("GUI_Alpha.BMP", c.width, c.width, AlphaTexel);
    const ::Status loaded = skin.Load(*device, files.folder, "GUI.BMP", "GUI_Alpha.BMP");
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.reason().find("GUI_Alpha.BMP"), std::string::npos) << loaded.reason();
    ASSERT_NE(skin.Texture(), nullptr);
    EXPECT_EQ(skin.Palette(0), 0xFFFF0000u);
    LockedRect locked;
    ASSERT_EQ(skin.Texture()->LockRect(0, &locked, nullptr, 0), platform::Status::Ok) << "left locked";
    skin.Texture()->UnlockRect(0);
  }
}

// The first texel is the cell index times the cell size. For example, {3, 2} with 24 by 8 starts
// at (72, 16). The near UV corner sits a quarter texel before that, and the far corner three
// quarters of a texel before origin plus size, all in a 256-wide texture.
TEST_F(GuiSkinTest, CellSamplesItsTexelRectangle) {
  files.Write("GUI.BMP", 256, 256, ColourTexel);
  files.Write("GUI_Alpha.BMP", 256, 256, AlphaTexel);
  ASSERT_TRUE(skin.Load(*device, files.folder, "GUI.BMP", "GUI_Alpha.BMP"));
  struct Case {
    SkinCell cell;
    SkinCellSize size;
    float u0, v0;  // first texel of the cell
  };
  for (Case c : {Case{{1, 7}, {32, 32}, 32, 224}, Case{{0, 15}, {16, 16}, 0, 240}, Case{{3, 2}, {24, 8}, 72, 16}}) {
    device->ClearRecord();
    skin.DrawCell(*device, 10, 20, c.cell, c.size);
    ASSERT_EQ(device->Draws().size(), 1u);
    const SkinVertex* v = Vertices(0);
    // UVs are fractions of the texture, so multiplying by 256 turns them back into texel units.
    EXPECT_FLOAT_EQ(v[0].u * 256, c.u0 - 0.25f);
    EXPECT_FLOAT_EQ(v[0].v * 256, c.v0 - 0.25f);
    EXPECT_FLOAT_EQ(v[3].u * 256, c.u0 + c.size.width - 0.75f);
    EXPECT_FLOAT_EQ(v[3].v * 256, c.v0 + c.size.height - 0.75f);
    EXPECT_FLOAT_EQ(v[3].x - v[0].x, float(c.size.width));
    EXPECT_FLOAT_EQ(v[3].y - v[0].y, float(c.size.height));
    EXPECT_EQ(v[0].z, 0.5f);
    EXPECT_EQ(v[0].rhw, 0.5f);
  }
}

TEST_F(GuiSkinTest, FrameKeepsCornersUnscaledAndStretchesTheRest) {
  LoadStandardSkin();
  skin.DrawFrame(*device, 10, 20, 100, 60, {1, 1}, {32, 32}, 0);
  ASSERT_EQ(device->Draws().size(), 9u);
  const float third = 32.0f / 3;
  const float xs[4] = {9.5f, 9.5f + third, 109.5f - third, 109.5f};
  const float ys[4] = {19.5f, 19.5f + third, 79.5f - third, 79.5f};
  for (size_t part = 0; part < 9; ++part) {
    const SkinVertex* v = Vertices(part);
    size_t i = part % 3, j = part / 3;
    EXPECT_FLOAT_EQ(v[0].x, xs[i]);
    EXPECT_FLOAT_EQ(v[3].x, xs[i + 1]);
    EXPECT_FLOAT_EQ(v[0].y, ys[j]);
    EXPECT_FLOAT_EQ(v[3].y, ys[j + 1]);
    EXPECT_NEAR(v[0].u * 64, 32 + i * third, 1e-4);
    EXPECT_NEAR(v[3].v * 64, 32 + (j + 1) * third, 1e-4);
  }
}

// Opening an edge moves that side's corner coordinate onto the inner third. With the left edge
// open, part 0's near u becomes 32 + 10.667 rather than 32. With the bottom edge open, part 6's
// far v becomes 64 - 10.667 rather than 64.
TEST_F(GuiSkinTest, OpenEdgesDropThatSidesBorderTexels) {
  LoadStandardSkin();
  const float third = 32.0f / 3;
  struct Case {
    uint32_t edges;
    size_t part;  // the corner part that changes
    bool uSide;
    bool firstCorner;
    float expected;  // texel of that coordinate
  };
  for (Case c :
       {Case{open_edge::kLeft, 0, true, true, 32 + third}, Case{open_edge::kRight, 2, true, false, 64 - third},
        Case{open_edge::kTop, 0, false, true, 32 + third}, Case{open_edge::kBottom, 6, false, false, 64 - third}}) {
    device->ClearRecord();
    skin.DrawFrame(*device, 0, 0, 100, 60, {1, 1}, {32, 32}, c.edges);
    const SkinVertex& corner = Vertices(c.part)[c.firstCorner ? 0 : 3];
    EXPECT_NEAR((c.uSide ? corner.u : corner.v) * 64, c.expected, 1e-4) << c.edges;
  }
}

// With a 4-pixel border the frame lies outside the rectangle. Part 0 spans 10 - 4 - 0.5 = 5.5 to
// 9.5. Part 8 ends at 10 + 50 + 4 - 0.5 = 63.5 and 20 + 30 + 4 - 0.5 = 53.5.
TEST_F(GuiSkinTest, BorderFrameSitsOutsideTheRectangle) {
  LoadStandardSkin();
  skin.DrawBorderFrame(*device, 10, 20, 50, 30, {1, 2}, {16, 16}, 4);
  ASSERT_EQ(device->Draws().size(), 9u);
  EXPECT_FLOAT_EQ(Vertices(0)[0].x, 5.5f);
  EXPECT_FLOAT_EQ(Vertices(0)[3].x, 9.5f);
  EXPECT_FLOAT_EQ(Vertices(8)[3].x, 63.5f);
  EXPECT_FLOAT_EQ(Vertices(8)[3].y, 53.5f);
}

// Each primitive starts with depth test and blending on. At draw time, depth test, culling and
// alpha test are off, and only the textured cell binds a texture. Afterwards depth writes are back
// at 1, and blending stays on only after DrawCell, so both blended fills turn it off again.
TEST_F(GuiSkinTest, PrimitivesSetTheirStatesAndRestoreDepthWrites) {
  LoadStandardSkin();
  struct Case {
    const char* name;
    void (*draw)(GUISkin&, Device&);
    bool textured;
    bool blended;
    bool blendAfter;
  };
  const Case cases[] = {
      {"FillRect", [](GUISkin& s, Device& d) { s.FillRect(d, 0, 0, 5, 5, 0xFF00FF00); }, false, false, false},
      {"FillRectBlended", [](GUISkin& s, Device& d) { s.FillRectBlended(d, 0, 0, 5, 5, 0x80FF0000, 0x8000FF00); },
       false, true, false},
      {"FillRectGradient", [](GUISkin& s, Device& d) { s.FillRectGradient(d, 0, 0, 5, 5, 0x80FF0000, 0x8000FF00); },
       false, true, false},
      {"DrawCell",
       [](GUISkin& s, Device& d) {
         s.DrawCell(d, 0, 0, {1, 1}, {32, 32});
       },
       true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    device->SetRenderState(RenderState::ZEnable, 1u);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    c.draw(skin, *device);
    ASSERT_EQ(device->Draws().size(), 1u);
    const DeviceState& at = device->StateAt(0);
    EXPECT_EQ(at.Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(at.Get(RenderState::CullMode), uint32_t(Cull::None));
    EXPECT_EQ(at.Get(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(at.On(RenderState::AlphaBlendEnable), c.blended);
    EXPECT_EQ(at.textures[0] != nullptr, c.textured);
    EXPECT_EQ(at.fvf, 0x1C4u);
    if (c.textured) {
      EXPECT_EQ(at.Get(RenderState::ZWriteEnable), 0u);
    }
    EXPECT_EQ(device->CurrentState().Get(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device->CurrentState().On(RenderState::AlphaBlendEnable), c.blendAfter);
  }
}

// FillRectBlended gives vertex 1 its first colour and vertex 2 its second. FillRectGradient gives
// vertex 1 its second colour and vertex 2 its first.
TEST_F(GuiSkinTest, GradientColoursRunAlongTheirAxis) {
  skin.FillRectBlended(*device, 0, 0, 10, 10, 0x11111111, 0x22222222);
  skin.FillRectGradient(*device, 0, 0, 10, 10, 0x33333333, 0x44444444);
  const SkinVertex* vertical = Vertices(0);
  const SkinVertex* horizontal = Vertices(1);
  EXPECT_EQ(vertical[1].diffuse, 0x11111111u);
  EXPECT_EQ(vertical[2].diffuse, 0x22222222u);
  EXPECT_EQ(horizontal[1].diffuse, 0x44444444u);
  EXPECT_EQ(horizontal[2].diffuse, 0x33333333u);
}

// With the override on and its value 0, the depth-write restore after DrawCell writes 0 instead of
// 1. The override is switched off again afterwards because it is global.
TEST_F(GuiSkinTest, DepthWritesGoThroughTheManagersGate) {
  LoadStandardSkin();
  g_zWriteOverride = true;
  g_zWriteOverrideValue = 0;
  skin.DrawCell(*device, 0, 0, {1, 1}, {32, 32});
  g_zWriteOverride = false;
  EXPECT_EQ(device->CurrentState().Get(RenderState::ZWriteEnable), 0u);
}

// The painter is global and needs a font, so the case is skipped when none is available. Each
// outline layer is one draw, and the last draw is the text in place. A reference DrawText at the
// expected origin must start at the same first vertex. Each earlier layer's first vertex must
// carry its palette colour and sit at its offset from that text.
TEST_F(GuiSkinTest, TextIsOutlinedInPaletteColoursAroundItsOrigin) {
  LoadStandardSkin();
  const platform::Status built = g_textPainter.RestoreDevice(*device);
  if (built == platform::Status::NotAvailable) GTEST_SKIP() << "no font file on this machine";
  ASSERT_EQ(built, platform::Status::Ok);
  struct Layer {
    float dx, dy;
    int colour;
  };
  struct Case {
    const char* name;
    void (*draw)(const GUISkin&);
    float originX, originY;  // where the text in place starts, from (20, 30)
    std::vector<Layer> layers;
  };
  const Case cases[] = {
      {"shadow", [](const GUISkin& s) { s.DrawShadowText("Ab", 20, 30); }, 0, 0, {{1, 1, 3}, {0, 0, 2}}},
      {"caption",
       [](const GUISkin& s) { s.DrawCaption("Ab", 20, 30); },
       5,
       -1,
       {{1, 1, 9}, {-1, 1, 9}, {-1, -1, 12}, {1, -1, 12}, {0, 0, 8}}},
      {"tool tip",
       [](const GUISkin& s) { s.DrawToolTipText("Ab", 20, 30); },
       1,
       -1,
       {{1, 1, 14}, {-1, 1, 14}, {-1, -1, 14}, {1, -1, 14}, {0, 0, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->ClearRecord();
    c.draw(skin);
    ASSERT_EQ(device->Draws().size(), c.layers.size());
    const auto* inPlace = reinterpret_cast<const TextVertex*>(device->Draws().back().vertices.data());
    g_textPainter.DrawText(20 + c.originX, 30 + c.originY, 0, "Ab");
    const auto* reference = reinterpret_cast<const TextVertex*>(device->Draws().back().vertices.data());
    EXPECT_FLOAT_EQ(inPlace[0].x, reference[0].x);
    EXPECT_FLOAT_EQ(inPlace[0].y, reference[0].y);
    for (size_t i = 0; i < c.layers.size(); ++i) {
      const auto* v = reinterpret_cast<const TextVertex*>(device->Draws()[i].vertices.data());
      EXPECT_EQ(v[0].colour, skin.Palette(c.layers[i].colour)) << i;
      EXPECT_FLOAT_EQ(v[0].x - inPlace[0].x, c.layers[i].dx) << i;
      EXPECT_FLOAT_EQ(v[0].y - inPlace[0].y, c.layers[i].dy) << i;
    }
  }
  // The global painter is released so later cases start without it.
  g_textPainter.Destroy();
}

// Loads the skin in the source tree's data folder. It must be square, and every palette entry's
// top byte must be 0xFF.
TEST(GuiSkinData, ShippedSkinLoadsWithItsPalette) {
  RefPtr<RecordingDevice> device = CreateRecordingDevice({64, 64});
  GUISkin skin;
  const ::Status loaded =
      skin.Load(*device, std::filesystem::path(KELPA_SOURCE_DIR) / "data", "GUI.BMP", "GUI_Alpha.BMP");
  ASSERT_TRUE(loaded) << loaded.reason();
  EXPECT_EQ(skin.Width(), skin.Height());
  for (int n = 0; n < GUISkin::kPaletteSize; ++n) EXPECT_EQ(skin.Palette(n) >> 24, 0xFFu);
  // Text and its shadow must differ, or text would vanish into its own shadow.
  EXPECT_NE(skin.Palette(2), skin.Palette(3));
}

}  // namespace
