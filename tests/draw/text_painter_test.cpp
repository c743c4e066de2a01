// The glyph font: atlas sizes, batching, control characters, the state around drawing, and texel-exact
// text on the GL device.
#include "draw/text_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/headless_gl_fixture.h"
#include "tests/support/recording_device_helpers.h"

using namespace platform;

namespace {

using platform::Status;  // the device's result codes, not the failure type

using TSS = TextureStageState;

// Joins the vertex bytes of every recorded draw, in draw order, into one array, so a text split
// over several batches reads as one run of quads. Each draw's byte count is divided down to whole
// vertices; for example, 100 triangles (300 vertices) followed by 20 triangles (60 vertices) give
// 360 vertices.
std::vector<TextVertex> VerticesOf(const std::vector<RecordedDraw>& draws) {
  std::vector<TextVertex> out;
  for (const RecordedDraw& d : draws) {
    const size_t n = d.vertices.size() / sizeof(TextVertex);
    const size_t start = out.size();
    out.resize(start + n);
    std::memcpy(out.data() + start, d.vertices.data(), n * sizeof(TextVertex));
  }
  return out;
}

class TextPainterTest : public ::testing::Test {
 protected:
  // BuildAtlas must run before RestoreBuffers, and both must run before any DrawText. A machine
  // without the font file reports NotAvailable, and the test is then skipped rather than failed.
  void SetUp() override {
    device = MakeRecordingDevice(64, 64);
    ASSERT_TRUE(device);
    font = std::make_unique<FontTexture>("Arial", 8, FontTexture::kBold);
    const Status built = font->BuildAtlas(*device);
    if (built == Status::NotAvailable) GTEST_SKIP() << "no font file on this machine";
    ASSERT_EQ(built, Status::Ok);
    ASSERT_EQ(font->RestoreBuffers(), Status::Ok);
  }

  // The record is cleared first, so only this call's draws come back. The colour 0xFF808080 is
  // what SpacesAdvance later checks on the vertices.
  std::vector<TextVertex> Draw(const std::string& text, float x = 3, float y = 4) {
    device->ClearRecord();
    EXPECT_EQ(font->DrawText(x, y, 0xFF808080u, text), Status::Ok);
    return VerticesOf(device->Draws());
  }

  // Converts a glyph's normalised texture span into pixels. For example, a rect from 0.0625 to
  // 0.09375 in the 256-wide atlas is 8 pixels. The pointer is not checked, so callers pass only
  // printable characters, which the atlas test shows all have a rect.
  float GlyphWidth(char c) const {
    const FontTexture::GlyphRect* g = font->Glyph(c);
    return (g->right - g->left) * static_cast<float>(font->TextureWidth());
  }

  RefPtr<RecordingDevice> device;
  std::unique_ptr<FontTexture> font;
};

// The cases sit on both sides of each step: heights up to 20 get 256, heights 21 to 40 get 512,
// and 41 gets 1024.
TEST(TextAtlas, SizeGrowsWithTheHeight) {
  struct Case {
    uint32_t height, size;
  };
  for (const Case& c : {Case{8, 256}, Case{20, 256}, Case{21, 512}, Case{40, 512}, Case{41, 1024}})
    EXPECT_EQ(FontTexture::AtlasSizeFor(c.height), c.size) << c.height;
}

// At height 8 the atlas is 256 wide with 4 bits per channel. Each character from space to tilde
// must have a non-empty rect lying within [0,1], while tab has none.
TEST_F(TextPainterTest, AtlasHoldsEveryPrintableCharacterInsideIt) {
  EXPECT_EQ(font->TextureWidth(), 256u);
  SurfaceDesc desc;
  ASSERT_EQ(font->Atlas()->GetLevelDesc(0, &desc), Status::Ok);
  EXPECT_EQ(desc.format, Format::A4R4G4B4);
  for (char c = ' '; c <= '~'; ++c) {
    const FontTexture::GlyphRect* g = font->Glyph(c);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->right, g->left) << c;
    EXPECT_GT(g->bottom, g->top) << c;
    EXPECT_LE(g->right, 1.0f) << c;
    EXPECT_LE(g->bottom, 1.0f) << c;
  }
  EXPECT_EQ(font->Glyph('\t'), nullptr);
}

// Plain "AB" yields 12 vertices, 6 per glyph. Tab, 0x01, DEL and ESC mixed in must give
// byte-identical vertices, which proves they neither emit a quad nor move the pen.
TEST_F(TextPainterTest, ControlCharactersAreSkippedWithoutAdvancing) {
  const std::vector<TextVertex> plain = Draw("AB");
  ASSERT_EQ(plain.size(), 12u);
  // The literal is split so that the hex escapes end early. Written as "\x01A", the escape would
  // swallow the A (and B), since both are hex digits.
  for (const std::string& text : {std::string("A\tB"), std::string("\x01"
                                                                   "A\x7f"
                                                                   "B\x1b")}) {
    const std::vector<TextVertex> skipped = Draw(text);
    ASSERT_EQ(skipped.size(), plain.size()) << text;
    EXPECT_EQ(std::memcmp(skipped.data(), plain.data(), plain.size() * sizeof(TextVertex)), 0);
  }
}

// Only A, B and C get quads (18 vertices = 3 × 6), so the space and the line feed only move the
// pen. Vertex 1 of each quad sits on its left edge: A at pen 3, B after A's and the space's
// advance, and C back at x 3 but one line height lower.
TEST_F(TextPainterTest, SpacesAdvanceAndLineFeedsStartANewLine) {
  const std::vector<TextVertex> v = Draw("A B\nC", 3, 4);
  ASSERT_EQ(v.size(), 18u);
  // Quads start half a pixel before the pen position.
  EXPECT_FLOAT_EQ(v[1].x, 2.5f);
  EXPECT_FLOAT_EQ(v[7].x, 3 + GlyphWidth('A') + GlyphWidth(' ') - 0.5f);
  const FontTexture::GlyphRect* space = font->Glyph(' ');
  EXPECT_FLOAT_EQ(v[13].x, 2.5f);
  EXPECT_FLOAT_EQ(v[13].y, 4 + (space->bottom - space->top) * static_cast<float>(font->TextureHeight()) - 0.5f);
  EXPECT_EQ(v[0].colour, 0xFF808080u);
  EXPECT_FLOAT_EQ(v[0].z, 0.9f);
}

// The width is taken from the last quad: its third corner plus the half pixel, minus the start x
// 3. An atlas-less font must measure the same, so TextWidth and LineHeight work without
// BuildAtlas. "W\tW" confirms that the skipped tab adds no width.
TEST_F(TextPainterTest, MeasuredWidthIsWhereDrawingEndsBeforeAndAfterTheAtlas) {
  const FontTexture unbuilt("Arial", 8, FontTexture::kBold);
  for (const std::string text : {"Object Properties", "3D View", "131072", "Colour:Background", "W\tW"}) {
    const std::vector<TextVertex> v = Draw(text, 3, 4);
    ASSERT_FALSE(v.empty()) << text;
    // The last quad's right edge (its third corner) lies half a pixel before where the pen stops.
    EXPECT_FLOAT_EQ(font->TextWidth(text), v[v.size() - 4].x + 0.5f - 3) << text;
    EXPECT_FLOAT_EQ(unbuilt.TextWidth(text), font->TextWidth(text)) << text;
  }
  // With several lines, the widest line gives the width: "ABAB" is twice "AB".
  EXPECT_FLOAT_EQ(font->TextWidth("AB\nABAB"), 2 * font->TextWidth("AB")) << "the longest line";
  EXPECT_EQ(font->TextWidth(""), 0.0f);
  const FontTexture::GlyphRect* space = font->Glyph(' ');
  EXPECT_FLOAT_EQ(font->LineHeight(), (space->bottom - space->top) * static_cast<float>(font->TextureHeight()));
  EXPECT_FLOAT_EQ(unbuilt.LineHeight(), font->LineHeight());
}

// 60 glyphs make 120 triangles, which arrive as batches of 100 and 20. The pen must carry across
// the batch break; for example, glyph 50, the first of the second batch, still starts at 3 +
// 50·width − 0.5.
TEST_F(TextPainterTest, LongTextIsDrawnInBatchesWithTheSameQuads) {
  const std::string text(60, 'W');
  const std::vector<TextVertex> all = Draw(text);
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->Draws()[0].primitiveCount, 100u);
  EXPECT_EQ(device->Draws()[1].primitiveCount, 20u);
  ASSERT_EQ(all.size(), 360u);
  for (size_t i = 0; i < 60; ++i)
    EXPECT_FLOAT_EQ(all[i * 6 + 1].x, 3 + static_cast<float>(i) * GlyphWidth('W') - 0.5f) << i;
}

// The caller's texture, alpha reference 77, cull mode and stage-1 operation are set first. During
// the draw the font's own states must be active: atlas, alpha ≥ 8, no depth test, stage 1
// disabled, point filtering and the text vertex format. Afterwards every caller value must be
// back.
TEST_F(TextPainterTest, DrawingUsesItsOwnStatesAndGivesTheCallersBack) {
  RefPtr<Texture> other;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, other.Put()), Status::Ok);
  device->SetTexture(0, other.get());
  device->SetRenderState(RenderState::AlphaRef, 77u);
  device->SetRenderState(RenderState::CullMode, Cull::None);
  device->SetTextureStageState(1, TSS::ColorOp, TextureOp::Modulate);
  Draw("Hi");
  ASSERT_EQ(device->Draws().size(), 1u);
  const DeviceState& s = device->Draws()[0].state;
  EXPECT_EQ(s.textures[0], font->Atlas());
  EXPECT_EQ(s.Get(RenderState::AlphaRef), 8u);
  EXPECT_EQ(s.Get(RenderState::AlphaFunc), uint32_t(Cmp::GreaterEqual));
  EXPECT_FALSE(s.On(RenderState::ZEnable));
  EXPECT_EQ(s.Get(1, TSS::ColorOp), uint32_t(TextureOp::Disable));
  EXPECT_EQ(s.Get(0, TSS::MinFilter), uint32_t(TextureFilter::Point));
  EXPECT_EQ(s.fvf, kTextVertexFormat);
  const DeviceState& after = device->CurrentState();
  EXPECT_EQ(after.textures[0], other.get());
  EXPECT_EQ(after.Get(RenderState::AlphaRef), 77u);
  EXPECT_EQ(after.Get(RenderState::CullMode), uint32_t(Cull::None));
  EXPECT_EQ(after.Get(1, TSS::ColorOp), uint32_t(TextureOp::Modulate));

  device->ClearRecord();
  // The kFiltered flag switches magnification to linear filtering.
  ASSERT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, "x", FontTexture::kFiltered), Status::Ok);
  EXPECT_EQ(device->Draws()[0].state.Get(0, TSS::MagFilter), uint32_t(TextureFilter::Linear));
}

// Both after ReleaseBuffers and after Release, DrawText returns InvalidCall and records nothing. A
// single draw therefore remains: the one between RestoreBuffers and Release.
TEST_F(TextPainterTest, WithoutBuffersOrDeviceNothingIsDrawn) {
  font->ReleaseBuffers();
  device->ClearRecord();
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, "A"), Status::InvalidCall);
  ASSERT_EQ(font->RestoreBuffers(), Status::Ok);
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, "A"), Status::Ok);
  font->Release();
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, "A"), Status::InvalidCall);
  EXPECT_EQ(device->Draws().size(), 1u);
}

// The painter drops the fraction rather than rounding: 3.7 becomes 3 and 4.2 becomes 4, and with
// the half-pixel shift that gives 2.5 and 3.5. Rounding 3.7 would have given 3.5. After Destroy
// the painter refuses to draw.
TEST_F(TextPainterTest, PainterDrawsAtWholePixels) {
  TextPainter painter;
  ASSERT_EQ(painter.RestoreDevice(*device), Status::Ok);
  device->ClearRecord();
  ASSERT_EQ(painter.DrawText(3.7f, 4.2f, 0xFFFFFFFFu, "A"), Status::Ok);
  const std::vector<TextVertex> v = VerticesOf(device->Draws());
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[1].x, 2.5f);
  EXPECT_FLOAT_EQ(v[1].y, 3.5f);
  painter.Destroy();
  EXPECT_EQ(painter.DrawText(0, 0, 0xFFFFFFFFu, "A"), Status::InvalidCall);
}

// FittingPrefix keeps the longest start whose integer width is at most the limit. An exact width
// fits, one pixel less drops the glyph, and zero or negative limits give an empty prefix. One
// pixel beyond "Lathe1 with" is not enough room for the next character.
TEST_F(TextPainterTest, TheFittingStartOfATextIsTheLongestWithinTheWidth) {
  TextPainter painter;
  ASSERT_EQ(painter.RestoreDevice(*device), Status::Ok);
  const std::string text = "Lathe1 with a long name";
  const int whole = painter.TextWidth(text), first = painter.TextWidth("L");
  struct Case {
    int width;
    std::string_view fits;
  };
  const Case cases[] = {
      {whole, text},
      {whole + 100, text},
      {first - 1, ""},
      {first, "L"},
      {0, ""},
      {-5, ""},
      {painter.TextWidth("Lathe1 with"), "Lathe1 with"},
      {painter.TextWidth("Lathe1 with") + 1, "Lathe1 with"},
  };
  for (const Case& c : cases) EXPECT_EQ(painter.FittingPrefix(text, c.width), c.fits) << c.width;
  EXPECT_EQ(painter.FittingPrefix("", 10), "");
  painter.Destroy();
}

// The headless GL fixture supplies the device and ReadBack. It marks the test skipped when no GL
// context can be made, hence the IsSkipped check.
class TextPixelTest : public HeadlessGlTest {};

// The text is drawn on a real back buffer, and the expected image is rebuilt from the atlas texels
// themselves. The caller's SrcAlpha/InvSrcAlpha blend over a black clear makes each pixel the
// colour scaled by the texel's alpha.
TEST_F(TextPixelTest, GlyphsLandTexelExactOnTheBackBuffer) {
  MakeDevice(160, 32);
  if (IsSkipped()) return;
  FontTexture font("Arial", 8, FontTexture::kBold);
  const Status built = font.BuildAtlas(*device);
  if (built == Status::NotAvailable) GTEST_SKIP() << "no font file on this machine";
  ASSERT_EQ(built, Status::Ok);
  ASSERT_EQ(font.RestoreBuffers(), Status::Ok);
  ASSERT_EQ(device->BeginScene(), Status::Ok);
  device->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  const std::string text = "Kelpa 3D, g&j!";
  const Color colour = 0xFFFFC080u;
  const int x0 = 5, y0 = 7;
  ASSERT_EQ(font.DrawText(float(x0), float(y0), colour, text), Status::Ok);
  ASSERT_EQ(device->EndScene(), Status::Ok);
  const std::vector<uint32_t> pixels = ReadBack();

  // Expected: every pixel of a glyph's quad shows the atlas texel under it, the colour weighted by its
  // alpha (the texel is white); texels below the alpha reference leave the black background.
  std::vector<uint32_t> expected(pixels.size(), 0xFF000000u);
  LockedRect atlas;
  ASSERT_EQ(font.Atlas()->LockRect(0, &atlas, nullptr, Lock::ReadOnly), Status::Ok);
  const int w = int(font.TextureWidth()), h = int(font.TextureHeight());
  int x = x0;
  for (char c : text) {
    const FontTexture::GlyphRect* g = font.Glyph(c);
    // The normalised rect is turned back into integer texel coordinates so it can be read out of
    // the locked atlas rows.
    const int gx = int(std::lround(g->left * float(w))), gy = int(std::lround(g->top * float(h)));
    const int gw = int(std::lround((g->right - g->left) * float(w))),
              gh = int(std::lround((g->bottom - g->top) * float(h)));
    // Spaces draw nothing, yet still advance by their width at the end of the loop, matching the
    // vertex tests.
    for (int j = 0; j < gh && c != ' '; ++j) {
      for (int i = 0; i < gw; ++i) {
        const uint16_t texel = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(atlas.bits) +
                                                                 ptrdiff_t{atlas.pitch} * (gy + j))[gx + i];
        // The top nibble of an A4R4G4B4 texel is alpha. Multiplying by 17 spreads 0–15 over 0–255,
        // so 15 gives 255 and 8 gives 136.
        const uint32_t a = (texel >> 12) * 17;
        // Matches the alpha-reference test ≥ 8: each non-zero nibble gives at least 17, so only
        // fully clear texels leave the background. Pixels past the back buffer edge are not
        // compared.
        if (a < 8 || y0 + j >= int(height) || x + i >= int(width)) continue;
        auto channel = [&](int shift) {
          // Each channel is scaled by alpha and rounded. For example, green 0xC0 with alpha 136
          // gives 192·136/255 = 102.4, which rounds to 102.
          return uint32_t(std::lround(((colour >> shift) & 0xFF) * a / 255.0)) << shift;
        };
        expected[size_t(y0 + j) * width + size_t(x + i)] = 0xFF000000u | channel(16) | channel(8) | channel(0);
      }
    }
    x += gw;
  }
  font.Atlas()->UnlockRect(0);
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    // A difference of one per channel absorbs rounding in the blend. The read-back alpha is forced
    // opaque, because only colour is predicted.
    ASSERT_LE(ChannelDifference(pixels[i] | 0xFF000000u, expected[i]), 1)
        << "pixel " << i % width << "," << i / width << std::hex << " got 0x" << pixels[i] << " want 0x" << expected[i];
    lit += expected[i] != 0xFF000000u;
  }
  // Requires a real amount of lit text, so a blank image cannot pass just by matching an all-black
  // expectation.
  EXPECT_GT(lit, 100);
}

}  // namespace
