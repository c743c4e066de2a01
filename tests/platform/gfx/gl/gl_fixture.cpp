// The GL pixel-test fixture.
#include "gl_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/gl_check.h"

namespace platform {

// Shared by all tests; set once by SetUpTestSuite, left null when no context could be made (SetUp
// then skips), and released by TearDownTestSuite.
std::unique_ptr<EglOffscreenContext> GlFixture::context_;
std::string GlFixture::skipReason_;

// Each expected channel is clamped to 0..1, scaled by 255 and rounded, and the largest absolute
// difference over the four channels is returned. For example, a wanted red of 0.5 rounds to 128,
// so a pixel red of 0x7F gives 1.
int ChannelError(uint32_t argb, const ColorValue& e) {
  // Ordered a, r, g, b so index i lines up with the byte at shift 24 - 8i: i = 0 reads bits 24..31
  // (alpha), i = 3 reads bits 0..7 (blue).
  const float want[4] = {e.a, e.r, e.g, e.b};
  int worst = 0;
  for (int i = 0; i < 4; ++i) {
    const int got = int((argb >> (24 - 8 * i)) & 0xFF);
    worst = std::max(worst, std::abs(got - int(std::lround(std::clamp(want[i], 0.0f, 1.0f) * 255.0f))));
  }
  return worst;
}

void GlFixture::SetUpTestSuite() {
  // Hold the driver to the version the device promises to need, unless the caller chose one.
  setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
  // A failure is stored rather than asserted, so each test skips with the reason instead of
  // failing.
  Result<std::unique_ptr<EglOffscreenContext>> made = EglOffscreenContext::Create();
  if (made) {
    context_ = std::move(made.value());
  } else {
    skipReason_ = made.reason();
  }
}

void GlFixture::TearDownTestSuite() { context_.reset(); }

// Tests call this again to start each case on fresh devices; the new gl and ref replace the
// previous ones.
void GlFixture::SetUp() {
  if (!context_) GTEST_SKIP() << "no headless GL context: " << skipReason_;
  PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  // The third option is the useClipControl member, so a test must change it before calling SetUp
  // for it to take effect.
  Result<RefPtr<Device>> r = CreateGlDevice({p, {}, useClipControl});
  ASSERT_TRUE(r) << r.reason();
  gl = r.value();
  ref = CreateRecordingDevice(p);
  // Both devices start opaque black, so a pixel that nothing drew reads 0xFF000000, which many
  // raster checks compare against.
  Both([](Device& d) { d.Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0); });
}

void GlFixture::TearDown() {
  EXPECT_EQ(GlErrorCount(), 0u) << "GL errors were reported (debug builds check every call)";
  gl.Reset();
  ref.Reset();
}

// The GL device runs first, then the recording one; a failing ASSERT inside setup only leaves that
// call, so the other device still runs it.
void GlFixture::Both(const std::function<void(Device&)>& setup) {
  setup(*gl);
  setup(*ref);
}

// Each texel gives the first bpp bytes of its uint32_t, which are its low bytes on a little-endian
// host. Rows start at the locked pitch, which may be wider than width times bpp.
void GlFixture::BindTexture(uint32_t stage, uint32_t width, uint32_t height, Format format,
                            const std::vector<uint32_t>& texels) {
  Both([&](Device& d) {
    RefPtr<Texture> t;
    ASSERT_EQ(d.CreateTexture(width, height, 1, 0, format, Pool::Managed, t.Put()), Status::Ok);
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), Status::Ok);
    const uint32_t bpp = BytesPerTexel(format);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * bpp, &texels[y * width + x], bpp);
    t->UnlockRect(0);
    d.SetTexture(stage, t.get());
  });
}

// Corners half a pixel outside put u = (x + 0.5) / kWidth at pixel x, the value ExpectedScreenQuad
// uses; with 16 pixels, pixel 0 gets 1/32.
void GlFixture::DrawScreenQuad(Color diffuse, Color specular) {
  const float l = -0.5f, t = -0.5f, r = kWidth - 0.5f, b = kHeight - 0.5f;
  const ScreenVertex quad[4] = {{l, t, 0.5f, 1, diffuse, specular, 0, 0},
                                {r, t, 0.5f, 1, diffuse, specular, 1, 0},
                                {l, b, 0.5f, 1, diffuse, specular, 0, 1},
                                {r, b, 0.5f, 1, diffuse, specular, 1, 1}};
  Both([&](Device& d) {
    d.SetVertexShader(kScreenFvf);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex)), Status::Ok);
  });
}

// Reads only the GL device; the recording device supplies states for the reference, not pixels.
std::vector<uint32_t> GlFixture::ReadBack() {
  RefPtr<Surface> back;
  EXPECT_EQ(gl->GetBackBuffer(0, BackBufferType::Mono, back.Put()), Status::Ok);
  LockedRect lr;
  EXPECT_EQ(back->LockRect(&lr, nullptr, Lock::ReadOnly), Status::Ok);
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y)
    std::memcpy(&pixels[y * kWidth], static_cast<uint8_t*>(lr.bits) + y * lr.pitch, kWidth * 4);
  back->UnlockRect();
  return pixels;
}

// Holds a reference to ref's live state, so it sees states set after this call and must not
// outlive ref; each stage it samples needs a texture on the recording device.
StageSampler GlFixture::Sampler() {
  const DeviceState& s = ref->CurrentState();
  return [&s](uint32_t stage, float u, float v) {
    return SampleTexture(*static_cast<const MemoryTexture*>(s.textures[stage]), s, stage, u, v);
  };
}

ColorValue GlFixture::ExpectedScreenQuad(uint32_t x, uint32_t y, Color diffuse, Color specular) {
  PixelInputs in;
  in.diffuse = UnpackColor(diffuse);
  in.specular = UnpackColor(specular);
  for (Vector4& t : in.texCoord) t = {(x + 0.5f) / kWidth, (y + 0.5f) / kHeight, 1, 0};
  return CombineStages(ref->CurrentState(), in, Sampler());
}

// Attributes are evaluated only at the four corners and interpolated by the rasteriser, which
// reproduces at() per pixel only when at is affine.
void GlFixture::DrawWorldQuad(const WorldAttributes& at) {
  const WorldVertex quad[4] = {at(-1.2f, 1.2f), at(1.2f, 1.2f), at(-1.2f, -1.2f), at(1.2f, -1.2f)};
  Both([&](Device& d) {
    d.SetVertexShader(kWorldFvf);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(WorldVertex)), Status::Ok);
  });
}

// Evaluates at() at the pixel's clip position and feeds the packed vertex through the reference
// vertex stage as a draw would. On a 16-pixel side, pixel 0 maps to -1, pixel 8 to 0 and pixel 15
// to 0.875.
PixelInputs GlFixture::WorldQuadInputs(uint32_t x, uint32_t y, const WorldAttributes& at) {
  // Pixel centres sit on whole screen coordinates; the screen's y runs down.
  const WorldVertex v = at(2.0f * x / kWidth - 1.0f, 1.0f - 2.0f * y / kHeight);
  const VertexOutput out =
      ProcessVertex(ref->CurrentState(), kWorldFvf, ReadVertex(kWorldFvf, reinterpret_cast<const uint8_t*>(&v)));
  PixelInputs in;
  in.diffuse = out.diffuse;
  in.specular = out.specular;
  std::copy(std::begin(out.texCoord), std::end(out.texCoord), std::begin(in.texCoord));
  return in;
}

ColorValue GlFixture::ExpectedWorldQuad(uint32_t x, uint32_t y, const WorldAttributes& at) {
  return CombineStages(ref->CurrentState(), WorldQuadInputs(x, y, at), Sampler());
}

void GlFixture::ExpectWorldQuadMatches(const WorldAttributes& at, uint32_t textureSize, int tolerance) {
  const std::vector<uint32_t> pixels = ReadBack();
  int compared = 0;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const PixelInputs in = WorldQuadInputs(x, y, at);
      auto nearEdge = [&](float c) {
        const float t = c * float(textureSize);
        return std::abs(t - std::round(t)) < 0.05f;
      };
      bool skip = false;
      for (uint32_t stage = 0; stage < kCombinerStages; ++stage)
        if (ref->CurrentState().textures[stage])
          skip = skip || nearEdge(in.texCoord[stage].x) || nearEdge(in.texCoord[stage].y);
      if (textureSize && skip) continue;
      ++compared;
      const ColorValue want = CombineStages(ref->CurrentState(), in, Sampler());
      EXPECT_PIXEL_NEAR(pixels[y * kWidth + x], want, tolerance) << "at " << x << "," << y;
    }
  // Over 128 of the 256 pixels must be compared, so a mapping that lands near edges everywhere
  // cannot pass by comparing nothing.
  EXPECT_GT(compared, int(kWidth * kHeight / 2)) << "too few pixels away from texel edges";
}

// Lights only the four corners and interpolates the lit colours, matching the rasteriser when
// lighting is not affine in position. Texture coordinates stay unset, so the stages must not
// sample.
void GlFixture::ExpectWorldQuadGouraud(const WorldAttributes& at, int tolerance) {
  const DeviceState& s = ref->CurrentState();
  const float corner[4][2] = {{-1.2f, 1.2f}, {1.2f, 1.2f}, {-1.2f, -1.2f}, {1.2f, -1.2f}};
  VertexOutput out[4];
  for (int i = 0; i < 4; ++i) {
    const WorldVertex v = at(corner[i][0], corner[i][1]);
    out[i] = ProcessVertex(s, kWorldFvf, ReadVertex(kWorldFvf, reinterpret_cast<const uint8_t*>(&v)));
  }
  const std::vector<uint32_t> pixels = ReadBack();
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const float px = 2.0f * x / kWidth - 1.0f, py = 1.0f - 2.0f * y / kHeight;
      // The strip's first triangle holds the top-left corner (above the diagonal y = x).
      const int tri[3] = {py > px ? 0 : 3, 1, 2};
      const float(&a)[2] = corner[tri[0]], (&b)[2] = corner[tri[1]], (&c)[2] = corner[tri[2]];
      // Weights and area share the same sign, so winding cancels. For pixel (0, 0) at (-1, 1) in
      // triangle 0, 1, 2: area = -5.76, wb = wc = -0.48 / -5.76 ≈ 0.083, wa ≈ 0.833.
      const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
      const float wb = ((px - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (py - a[1])) / area;
      const float wc = ((b[0] - a[0]) * (py - a[1]) - (px - a[0]) * (b[1] - a[1])) / area;
      const float wa = 1 - wb - wc;
      auto mix = [&](auto member) {
        const ColorValue &ca = out[tri[0]].*member, &cb = out[tri[1]].*member, &cc = out[tri[2]].*member;
        return ColorValue{wa * ca.r + wb * cb.r + wc * cc.r, wa * ca.g + wb * cb.g + wc * cc.g,
                          wa * ca.b + wb * cb.b + wc * cc.b, wa * ca.a + wb * cb.a + wc * cc.a};
      };
      PixelInputs in;
      in.diffuse = mix(&VertexOutput::diffuse);
      in.specular = mix(&VertexOutput::specular);
      const ColorValue want = CombineStages(s, in, Sampler());
      EXPECT_PIXEL_NEAR(pixels[y * kWidth + x], want, tolerance) << "at " << x << "," << y;
    }
}

}  // namespace platform
