// Rasterisation on GL: pixel centres, alpha test, culling, stencil, depth and bias, fill,
// blending, clears and the persistent back buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "gl_fixture.h"

namespace platform {
namespace {

// Draws pre-transformed geometry on both devices with stage 0 selecting the vertex colour and
// alpha, so pixels show exactly the colours the test sets.
class RasterConformance : public GlFixture {
 protected:
  // A pre-transformed, untextured triangle list in screen pixels.
  void DrawScreenTriangles(std::vector<ScreenVertex> vertices, PrimitiveType type = PrimitiveType::TriangleList) {
    // A 6-vertex list is 2 triangles, a 4-vertex strip 2 triangles, 2 line-list vertices one line;
    // any other type counts one primitive per vertex.
    const uint32_t count = type == PrimitiveType::TriangleList    ? uint32_t(vertices.size() / 3)
                           : type == PrimitiveType::LineList      ? uint32_t(vertices.size() / 2)
                           : type == PrimitiveType::TriangleStrip ? uint32_t(vertices.size() - 2)
                                                                  : uint32_t(vertices.size());
    Both([&](Device& d) {
      // Unbinds any texture from an earlier BindTexture so only diffuse reaches the pixel.
      d.SetTexture(0, nullptr);
      d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Diffuse);
      d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Diffuse);
      d.SetVertexShader(kScreenFvf);
      ASSERT_EQ(d.DrawPrimitiveUP(type, count, vertices.data(), sizeof(ScreenVertex)), Status::Ok);
    });
  }
  static ScreenVertex V(float x, float y, float z, Color c) { return {x, y, z, 1, c, 0, 0, 0}; }
  // A quad covering pixels [l, r) x [t, b) at depth z.
  static std::vector<ScreenVertex> Quad(float l, float t, float r, float b, float z, Color c) {
    // Edges fall between pixel centres: Quad(0, 0, 16, 16) spans -0.5..15.5 and covers centres 0
    // to 15 exactly.
    l -= 0.5f, t -= 0.5f, r -= 0.5f, b -= 0.5f;
    return {V(l, t, z, c), V(r, t, z, c), V(l, b, z, c), V(r, t, z, c), V(r, b, z, c), V(l, b, z, c)};
  }
};

// Neighbouring texels differ, so an off-by-one texel fails; with coordinates on texel centres
// linear filtering weighs one texel and must match exactly like point sampling.
TEST_F(RasterConformance, TextQuadsLandTexelExact) {
  std::vector<uint32_t> texels;
  for (uint32_t i = 0; i < kWidth * kHeight; ++i) texels.push_back(ColorArgb(255, i, 255 - i, (i * 7) & 0xFF));
  for (TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear}) {
    SetUp();
    BindTexture(0, kWidth, kHeight, Format::A8R8G8B8, texels);
    Both([&](Device& d) {
      d.SetTextureStageState(0, TextureStageState::MagFilter, filter);
      d.SetTextureStageState(0, TextureStageState::MinFilter, filter);
      d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    });
    DrawScreenQuad(0xFFFFFFFF, 0);
    const std::vector<uint32_t> pixels = ReadBack();
    // ASSERT stops at the first mismatch, so a shifted image reports one pixel rather than 256.
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(pixels[i], texels[i]) << "pixel " << i;
  }
}

// Each pair differs by a single 8-bit step, so the comparison must work on 0..255 values: ref 128
// fails Greater at alpha 128 and passes at 129.
TEST_F(RasterConformance, AlphaTestComparesEightBitAlpha) {
  const struct {
    Cmp func;
    uint32_t ref, alpha;
    bool drawn;
  } cases[] = {
      {Cmp::Greater, 128, 128, false},  {Cmp::Greater, 128, 129, true}, {Cmp::GreaterEqual, 8, 8, true},
      {Cmp::GreaterEqual, 8, 7, false}, {Cmp::Greater, 1, 1, false},    {Cmp::Greater, 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ref " << c.ref << " alpha " << c.alpha);
    SetUp();
    Both([&](Device& d) {
      d.SetRenderState(RenderState::AlphaTestEnable, 1u);
      d.SetRenderState(RenderState::AlphaFunc, c.func);
      d.SetRenderState(RenderState::AlphaRef, c.ref);
    });
    DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.5f, ColorArgb(c.alpha, 255, 255, 255)));
    // The quad is white, so any drawn pixel differs from the black clear.
    EXPECT_EQ(ReadBack()[5 * kWidth + 5] != 0xFF000000, c.drawn);
  }
}

TEST_F(RasterConformance, CullingJudgesWindingOnTheScreen) {
  // Clockwise as seen on the screen (y down): top-left, top-right, bottom-left.
  const std::vector<ScreenVertex> clockwise = {V(0, 0, 0.5f, 0xFFFFFFFF), V(16, 0, 0.5f, 0xFFFFFFFF),
                                               V(0, 16, 0.5f, 0xFFFFFFFF)};
  // The same corners reversed; pixel (3, 3) lies inside both.
  const std::vector<ScreenVertex> counter = {clockwise[0], clockwise[2], clockwise[1]};
  const struct {
    Cull mode;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{Cull::None, true, true}, {Cull::CW, false, true}, {Cull::CCW, true, false}};
  for (const auto& c : cases) {
    for (bool cw : {true, false}) {
      SetUp();
      Both([&](Device& d) { d.SetRenderState(RenderState::CullMode, c.mode); });
      DrawScreenTriangles(cw ? clockwise : counter);
      EXPECT_EQ(ReadBack()[3 * kWidth + 3] == 0xFFFFFFFF, cw ? c.clockwiseDrawn : c.counterDrawn)
          << "cull " << uint32_t(c.mode) << (cw ? " clockwise" : " counter-clockwise");
    }
  }
}

TEST_F(RasterConformance, CullingAppliesToTransformedTriangles) {
  // Left-handed view: +x right, +y up on the screen, so this order is clockwise there.
  const auto at = [](float x, float y) { return WorldVertex{x, y, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0}; };
  // Pixel (2, 2) maps to (-0.75, 0.75), above the diagonal and inside the triangle; only CCW
  // culling keeps it.
  const WorldVertex clockwise[3] = {at(-1, 1), at(1, 1), at(-1, -1)};
  for (Cull mode : {Cull::CW, Cull::CCW}) {
    SetUp();
    Both([&](Device& d) {
      d.SetRenderState(RenderState::Lighting, 0u);
      d.SetRenderState(RenderState::CullMode, mode);
      d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg1);
      d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Diffuse);
      d.SetVertexShader(kWorldFvf);
      d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(WorldVertex));
    });
    EXPECT_EQ(ReadBack()[2 * kWidth + 2] == 0xFFFFFFFF, mode == Cull::CCW);
  }
}

// With Equal against 1, the full-screen quad lands only in the left half; right edge 8 is
// exclusive, so pixel 7 is green and pixel 8 black.
TEST_F(RasterConformance, StencilLimitsDrawingToTheMarkedRectangle) {
  const Rect left{0, 0, 8, 16};
  Both([&](Device& d) {
    d.Clear(0, nullptr, ClearFlag::Stencil, 0, 1.0f, 0);
    // Clearing all stencil to 0 first gives the right half a value other than 1.
    d.Clear(1, &left, ClearFlag::Stencil, 0, 1.0f, 1);
    d.SetRenderState(RenderState::StencilEnable, 1u);
    d.SetRenderState(RenderState::StencilFunc, Cmp::Equal);
    d.SetRenderState(RenderState::StencilRef, 1u);
  });
  DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.5f, 0xFF00FF00));
  const std::vector<uint32_t> pixels = ReadBack();
  EXPECT_EQ(pixels[4 * kWidth + 7], 0xFF00FF00u);
  EXPECT_EQ(pixels[4 * kWidth + 8], 0xFF000000u);
}

TEST_F(RasterConformance, DepthFunctionAndWrites) {
  for (bool clipControl : {true, false}) {
    SCOPED_TRACE(clipControl ? "depth taken as it is" : "depth remapped in the shaders");
    useClipControl = clipControl;
    // The first quad is red at 0.5. LessEqual rejects 0.7, accepts 0.3 and accepts exactly 0.5,
    // which needs stored and incoming depth to round alike in both depth modes.
    const struct {
      Cmp func;
      float secondZ;
      uint32_t expected;
    } cases[] = {
        {Cmp::LessEqual, 0.7f, 0xFFFF0000},
        {Cmp::LessEqual, 0.3f, 0xFF00FF00},
        {Cmp::Always, 0.7f, 0xFF00FF00},
        {Cmp::LessEqual, 0.5f, 0xFF00FF00},
    };
    for (const auto& c : cases) {
      SetUp();
      DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.5f, 0xFFFF0000));
      Both([&](Device& d) { d.SetRenderState(RenderState::ZFunc, c.func); });
      DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, c.secondZ, 0xFF00FF00));
      EXPECT_EQ(ReadBack()[8 * kWidth + 8], c.expected) << "func " << uint32_t(c.func) << " z " << c.secondZ;
    }
    // With writes off, the red quad at 0.2 leaves the cleared depth, so green at 0.7 still passes.
    SetUp();
    Both([](Device& d) { d.SetRenderState(RenderState::ZWriteEnable, 0u); });
    DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.2f, 0xFFFF0000));
    DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.7f, 0xFF00FF00));
    EXPECT_EQ(ReadBack()[8 * kWidth + 8], 0xFF00FF00u) << "the first quad wrote no depth";
  }
}

// With Less, the coplanar line and point at 0.5 fail unless the bias pulls them in front, in both
// depth modes.
TEST_F(RasterConformance, DepthBiasLiftsLinesAndPointsOverCoplanarFaces) {
  for (uint32_t bias : {0u, 2u, 14u})
    for (bool clipControl : {true, false}) {
      useClipControl = clipControl;
      SetUp();
      Both([](Device& d) { d.SetRenderState(RenderState::ZFunc, Cmp::Less); });
      DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.5f, 0xFFFF0000));
      // Set after the red quad so only the line and point are biased; the line runs along row 8,
      // the point sits on (3, 3).
      Both([&](Device& d) { d.SetRenderState(RenderState::ZBias, bias); });
      DrawScreenTriangles({V(0, 8, 0.5f, 0xFF00FF00), V(16, 8, 0.5f, 0xFF00FF00)}, PrimitiveType::LineList);
      DrawScreenTriangles({V(3, 3, 0.5f, 0xFF0000FF)}, PrimitiveType::PointList);
      const std::vector<uint32_t> pixels = ReadBack();
      EXPECT_EQ(pixels[8 * kWidth + 5], bias ? 0xFF00FF00u : 0xFFFF0000u)
          << "bias " << bias << " clip control " << clipControl;
      EXPECT_EQ(pixels[3 * kWidth + 3], bias ? 0xFF0000FFu : 0xFFFF0000u) << "bias " << bias;
    }
}

TEST_F(RasterConformance, FlatShadingTakesEachTrianglesFirstVertex) {
  for (Shade mode : {Shade::Flat, Shade::Gouraud}) {
    SetUp();
    Both([&](Device& d) {
      d.SetRenderState(RenderState::ShadeMode, mode);
      // No culling keeps both strip triangles whatever their winding.
      d.SetRenderState(RenderState::CullMode, Cull::None);
    });
    // A strip of two triangles: the second starts at the green vertex.
    DrawScreenTriangles({V(-0.5f, -0.5f, 0.5f, 0xFFFF0000), V(-0.5f, 15.5f, 0.5f, 0xFF00FF00),
                         V(15.5f, -0.5f, 0.5f, 0xFF0000FF), V(15.5f, 15.5f, 0.5f, 0xFFFFFFFF)},
                        PrimitiveType::TriangleStrip);
    const std::vector<uint32_t> pixels = ReadBack();
    const bool flat = mode == Shade::Flat;
    // Pixel (2, 2) lies in the first triangle (red first), (13, 13) in the second (green first);
    // under Gouraud both blend several colours.
    EXPECT_EQ(pixels[2 * kWidth + 2] == 0xFFFF0000u, flat) << "first triangle";
    EXPECT_EQ(pixels[13 * kWidth + 13] == 0xFF00FF00u, flat) << "second triangle";
  }
}

// Vertices on pixel centres put the top edge on row 1 and the left edge on column 1; interior
// pixel (4, 4) must stay black.
TEST_F(RasterConformance, WireframeDrawsEdgesOnly) {
  Both([](Device& d) {
    d.SetRenderState(RenderState::FillMode, Fill::Wireframe);
    d.SetRenderState(RenderState::CullMode, Cull::None);
  });
  DrawScreenTriangles({V(1, 1, 0.5f, 0xFFFFFFFF), V(14, 1, 0.5f, 0xFFFFFFFF), V(1, 14, 0.5f, 0xFFFFFFFF)});
  const std::vector<uint32_t> pixels = ReadBack();
  EXPECT_EQ(pixels[1 * kWidth + 7], 0xFFFFFFFFu) << "top edge";
  EXPECT_EQ(pixels[7 * kWidth + 1], 0xFFFFFFFFu) << "left edge";
  EXPECT_EQ(pixels[4 * kWidth + 4], 0xFF000000u) << "inside";
}

// Expected colour is source and target summed with their factors. For SrcAlpha/InvSrcAlpha, source
// alpha is about 0.502, so red is 0 × 0.502 + 0.502 × 0.498 ≈ 0.25, about 64.
TEST_F(RasterConformance, BlendFactorsAndTheBlendOperation) {
  const Color source = ColorArgb(0x80, 0x00, 0x7F, 0xFF), target = ColorArgb(0x80, 0x80, 0x00, 0x80);
  const struct {
    Blend src, dest;
  } cases[] = {{Blend::SrcAlpha, Blend::InvSrcAlpha}, {Blend::SrcAlpha, Blend::One}, {Blend::One, Blend::Zero}};
  for (const auto& c : cases) {
    SetUp();
    const Rect all{0, 0, 16, 16};
    // The target fills the whole buffer first, so the blend reads it at every pixel.
    Both([&](Device& d) { d.Clear(1, &all, ClearFlag::Target, target, 1.0f, 0); });
    Both([&](Device& d) {
      d.SetRenderState(RenderState::AlphaBlendEnable, 1u);
      d.SetRenderState(RenderState::SrcBlend, c.src);
      d.SetRenderState(RenderState::DestBlend, c.dest);
    });
    DrawScreenTriangles(Quad(0, 0, kWidth, kHeight, 0.5f, source));
    const ColorValue s = UnpackColor(source), d = UnpackColor(target);
    auto factor = [&](Blend b) {
      return b == Blend::SrcAlpha ? s.a : b == Blend::InvSrcAlpha ? 1 - s.a : b == Blend::One ? 1.0f : 0.0f;
    };
    const float fs = factor(c.src), fd = factor(c.dest);
    const ColorValue want{s.r * fs + d.r * fd, s.g * fs + d.g * fd, s.b * fs + d.b * fd, s.a * fs + d.a * fd};
    EXPECT_PIXEL_NEAR(ReadBack()[8 * kWidth + 8], want, 1) << uint32_t(c.src) << "/" << uint32_t(c.dest);
  }
}

// Right and bottom edges are excluded: {2, 3, 5, 6} fills columns 2..4 of rows 3..5, so (4, 5) is
// set and (4, 6) is not; {10, 10, 40, 40} is cut to the buffer and still sets (15, 15).
TEST_F(RasterConformance, ClearRectanglesAndThePersistentBackBuffer) {
  const Rect rects[] = {{2, 3, 5, 6}, {10, 10, 40, 40}};
  ASSERT_EQ(gl->Clear(2, rects, ClearFlag::Target, 0xFF123456, 1.0f, 0), Status::Ok);
  // The cleared pixels must survive two Presents around an empty scene, since ReadBack reads after
  // the second.
  ASSERT_EQ(gl->Present(), Status::Ok);
  gl->BeginScene();
  gl->EndScene();
  ASSERT_EQ(gl->Present(), Status::Ok);
  const std::vector<uint32_t> pixels = ReadBack();
  EXPECT_EQ(pixels[3 * kWidth + 2], 0xFF123456u);
  EXPECT_EQ(pixels[5 * kWidth + 4], 0xFF123456u);
  EXPECT_EQ(pixels[6 * kWidth + 4], 0xFF000000u);
  EXPECT_EQ(pixels[15 * kWidth + 15], 0xFF123456u);
  EXPECT_EQ(pixels[9 * kWidth + 9], 0xFF000000u);
}

// Rectangle {3, 2, 4, 3} is column 3 of row 2; bytes written in blue, green, red, alpha order read
// back as 0xFF332211.
TEST_F(RasterConformance, WritingTheLockedBackBufferChangesItsPixels) {
  RefPtr<Surface> back;
  ASSERT_EQ(gl->GetBackBuffer(0, BackBufferType::Mono, back.Put()), Status::Ok);
  LockedRect lr;
  const Rect one{3, 2, 4, 3};
  ASSERT_EQ(back->LockRect(&lr, &one, 0), Status::Ok);
  const uint8_t bgra[4] = {0x11, 0x22, 0x33, 0xFF};
  std::memcpy(lr.bits, bgra, 4);
  ASSERT_EQ(back->UnlockRect(), Status::Ok);
  EXPECT_EQ(ReadBack()[2 * kWidth + 3], 0xFF332211u);
}

// The back buffer and viewport must follow the new size; a zero width is rejected with
// InvalidCall.
TEST_F(RasterConformance, ResetResizesTheBackBuffer) {
  PresentParameters p;
  p.backBufferWidth = 40;
  p.backBufferHeight = 24;
  ASSERT_EQ(gl->Reset(p), Status::Ok);
  RefPtr<Surface> back;
  gl->GetBackBuffer(0, BackBufferType::Mono, back.Put());
  SurfaceDesc desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.width, 40u);
  EXPECT_EQ(desc.height, 24u);
  Viewport vp;
  gl->GetViewport(&vp);
  EXPECT_EQ(vp.width, 40u);
  p.backBufferWidth = 0;
  EXPECT_EQ(gl->Reset(p), Status::InvalidCall);
}

// A plain test outside GlFixture, so none of the fixture's setup runs; the factory must fail and
// give a non-empty reason.
TEST(GlDeviceFactory, FailsWithAReasonWithoutACurrentContext) {
  PresentParameters p;
  p.backBufferWidth = p.backBufferHeight = 8;
  const Result<RefPtr<Device>> r = CreateGlDevice({p, {}});
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.reason().empty());
}

}  // namespace
}  // namespace platform
