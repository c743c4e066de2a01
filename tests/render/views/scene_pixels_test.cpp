// A lathe drawn on the GL device in a perspective and an orthogonal camera in the render modes Best,
// NoLightmapsOrTextures and NoDetailOrBumpMaps, compared with reference images (regenerate them with
// KELPA_UPDATE_REFERENCES=1 and look at them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "draw/device_render_state.h"
#include "draw/line_batch.h"
#include "draw/view_axes.h"
#include "draw/view_camera.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/headless_gl_fixture.h"
#include "tests/support/lathe_mesh.h"

using namespace platform;

namespace {

// Frame size shared by the device, the screen layout, every read-back and the reference images.
// CompareWithReference asserts that a reference has exactly these dimensions.
constexpr uint32_t kWidth = 160, kHeight = 120;
// Clear colour for each frame. Tests compare it with pixels whose alpha byte is forced to 0xFF, so
// its own top byte must already be 0xFF or no pixel could ever equal it.
constexpr Color kBackground = 0xFF203040u;

// Each SceneCase name picks its own file under the source tree, for example "lathe_front_mode0"
// gives tests/render/reference/lathe_front_mode0.png.
std::filesystem::path ReferencePath(const std::string& name) {
  return std::filesystem::path(KELPA_SOURCE_DIR) / "tests" / "render" / "reference" / (name + ".png");
}

// Clamps before narrowing so out-of-range light sums saturate instead of wrapping in the uint8_t
// cast. For example 254.6 rounds to 255, 300 becomes 255 and -3 becomes 0.
uint8_t Clamp255(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }
// Packs an opaque colour with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. For
// example (40, 30, 30) packs to 0xFF281E1E.
uint32_t Argb(float r, float g, float b) { return 0xFF000000u | Clamp255(r) << 16 | Clamp255(g) << 8 | Clamp255(b); }

class ScenePixelTest : public HeadlessGlTest {
 protected:
  // The device must exist before MakeMaps, because the textures are created on it. If headless GL
  // is unavailable or creation failed, SetUp leaves the globals untouched, and each test repeats
  // the same check before drawing.
  void SetUp() override {
    MakeDevice(kWidth, kHeight);
    if (IsSkipped() || HasFatalFailure()) return;
    g_screenLayout = {{0, 0, int32_t(kWidth), int32_t(kHeight)}, kWidth, kHeight};
    MakeMaps();
    BuildTestLathe(object.Geometry(), 32);
    // Texture slot k gets index k + 1, which is the key MakeMaps uses for the map kind whose value
    // is k.
    for (int k = 0; k < 9; ++k) object.SetTextureIndex(k, k + 1);
  }
  void TearDown() override {
    // Resets the global layout so later tests in the process do not inherit the 160 by 120 view
    // area.
    g_screenLayout = {};
    HeadlessGlTest::TearDown();
  }

  // Maps drawn so each render mode shows what it uses: a checked detail map, striped base colours, a
  // warm sphere-map base light and a small highlight spot.
  void MakeMaps() {
    Device& d = *device;
    // Registers each map under its kind's value plus one, named "maps/test" followed by that
    // value.
    auto put = [&](MapKind kind, RefPtr<Texture> t) {
      textures.Put(static_cast<int>(kind) + 1, "maps/test" + std::to_string(int(kind)), t);
    };
    put(MapKind::Detail, MakeTestTexture(d, 64, 64, [](uint32_t x, uint32_t y) {
          // An 8-texel checkerboard of white and light grey: texel (8, 0) gives (1 + 0) % 2 = 1,
          // which is white, and (0, 0) gives grey.
          return ((x / 8 + y / 8) % 2) ? 0xFFFFFFFFu : 0xFFC8C8C8u;
        }));
    put(MapKind::BaseColour,
        MakeTestTexture(d, 64, 64, [](uint32_t x, uint32_t) { return (x / 16) % 2 ? 0xFFFFE0A0u : 0xFFA0C0FFu; }));
    put(MapKind::BaseLight, MakeTestTexture(d, 64, 64, [](uint32_t x, uint32_t y) {
          // Texel centres map onto -1..1, so the light is about 0.98 at texel 32 (dx = 32.5 / 32 -
          // 1 ≈ 0.016). It falls to 0 at radius 1, where Argb gives the base (40, 30, 30).
          const float dx = (x + 0.5f) / 32 - 1, dy = (y + 0.5f) / 32 - 1;
          const float light = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
          return Argb(40 + 215 * light, 30 + 200 * light, 30 + 160 * light);
        }));
    put(MapKind::Highlight, MakeTestTexture(d, 64, 64, [](uint32_t x, uint32_t y) {
          // The spot is centred where (x + 0.5) / 32 = 0.7, near texel 22. The factor 4 makes it
          // fade to zero at a distance of 0.25, about 8 texels.
          const float dx = (x + 0.5f) / 32 - 0.7f, dy = (y + 0.5f) / 32 - 0.7f;
          const float spot = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) * 4);
          return Argb(255 * spot, 255 * spot, 255 * spot);
        }));
    // Every other kind in the object's texture slots gets a plain white 4 by 4 map, so no slot
    // points at an unregistered index.
    for (MapKind white :
         {MapKind::HighlightColour, MapKind::ShadowMap, MapKind::WarpMap, MapKind::KelpaMap, MapKind::BumpMap})
      put(white, MakeTestTexture(d, 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; }));
  }

  // The steps run in a fixed order: camera transforms, BeginScene, camera and axes, a clear of all
  // three buffers, the object passes, the overlay, EndScene and the read-back. EXPECT rather than
  // ASSERT lets a failed step still return pixels.
  std::vector<uint32_t> DrawFrame(ViewCamera camera, RenderMode mode,
                                  const std::function<void(Device&)>& overlay = {}) {
    EXPECT_TRUE(camera.SetupTransforms());
    EXPECT_EQ(device->BeginScene(), platform::Status::Ok);
    camera.ApplyTransforms(*device);
    camera.PublishAxes();
    device->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, kBackground, 1.0f, 0);
    device->SetRenderState(RenderState::ZEnable, 1u);
    SetDeviceRenderState(*device, RenderState::ZWriteEnable, 1u);
    // Passes 0, 1 and 2 are each drawn with the same render mode.
    for (int pass = 0; pass < 3; ++pass) {
      ObjectPass p;
      p.pass = pass;
      p.renderMode = mode;
      object.Render(*device, p);
    }
    // The overlay draws after the lathe, inside the same scene, so the depth buffer already holds
    // the lathe's depth.
    if (overlay) overlay(*device);
    EXPECT_EQ(device->EndScene(), platform::Status::Ok);
    return ReadBack();
  }

  void CompareWithReference(const std::string& name, const std::vector<uint32_t>& pixels) {
    const std::filesystem::path path = ReferencePath(name);
    // When the variable is set, the frame is written as the new reference and nothing is compared.
    if (std::getenv("KELPA_UPDATE_REFERENCES")) {
      std::filesystem::create_directories(path.parent_path());
      PixelView view{kWidth, kHeight, kWidth, pixels};
      ASSERT_TRUE(WritePngFile(path, view).ok()) << path;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing reference " << path << " (run with KELPA_UPDATE_REFERENCES=1)";
    // Reads the whole file as raw bytes for DecodePng.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const Result<DecodedImage> decoded = DecodePng(bytes);
    ASSERT_TRUE(decoded) << decoded.reason();
    const Image& reference = decoded.value().image;
    ASSERT_EQ(reference.width, kWidth);
    ASSERT_EQ(reference.height, kHeight);
    // Filtered lookups may differ by a step or two; a few edge pixels may differ more.
    size_t off = 0;
    // Counts pixels whose largest channel step exceeds 2, with alpha forced opaque on both sides.
    // The limit is 19200 / 200 = 96 pixels.
    for (size_t i = 0; i < pixels.size(); ++i)
      off += ChannelDifference(pixels[i] | 0xFF000000u, reference.pixels[i] | 0xFF000000u) > 2;
    EXPECT_LE(off, pixels.size() / 200) << name << ": " << off << " pixels differ from the reference";
  }

  uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) const {
    // Index y * kWidth + x in row-major order, widened to size_t first. Alpha is forced opaque so
    // the result compares with kBackground and pure red.
    return pixels[size_t{y} * kWidth + x] | 0xFF000000u;
  }

  FakeTextureNames textures;
  SceneObject object;
};

// The name serves both as the reference file stem and as the gtest parameter name.
struct SceneCase {
  std::string name;
  bool perspective;
  RenderMode mode;
};

// gtest calls this to print a failing parameter, here by its name only.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class SceneReferenceTest : public ScenePixelTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneReferenceTest, LatheLooksAsTheReferenceShows) {
  if (IsSkipped() || HasFatalFailure()) return;
  const SceneCase& c = GetParam();
  // The front camera is the same one the other tests in this file use.
  const ViewCamera camera = c.perspective ? ViewCamera({}, 20, 0.35f, 0.5f, true, CameraType::Perspective)
                                          : ViewCamera({}, 1000, 0, 0, false, CameraType::Front);
  const std::vector<uint32_t> pixels = DrawFrame(camera, c.mode);
  // The lathe covers the centre and leaves the corners to the background.
  EXPECT_NE(At(pixels, kWidth / 2, kHeight / 2), kBackground);
  // Columns 1 and 158 on rows 1 and 118, one pixel in from each corner.
  for (uint32_t x : {1u, kWidth - 2}) {
    EXPECT_EQ(At(pixels, x, 1), kBackground);
    EXPECT_EQ(At(pixels, x, kHeight - 2), kBackground);
  }
  CompareWithReference(c.name, pixels);
}

// Each of the three modes runs under both cameras. The name generator returns the case name, so
// test names match reference file stems.
INSTANTIATE_TEST_SUITE_P(RenderModes, SceneReferenceTest,
                         ::testing::Values(SceneCase{"lathe_perspective_mode0", true, RenderMode::Best},
                                           SceneCase{"lathe_perspective_mode2", true,
                                                     RenderMode::NoLightmapsOrTextures},
                                           SceneCase{"lathe_perspective_mode5", true, RenderMode::NoDetailOrBumpMaps},
                                           SceneCase{"lathe_front_mode0", false, RenderMode::Best},
                                           SceneCase{"lathe_front_mode2", false, RenderMode::NoLightmapsOrTextures},
                                           SceneCase{"lathe_front_mode5", false, RenderMode::NoDetailOrBumpMaps}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

TEST_F(ScenePixelTest, OrthogonalFrontViewShowsTheSilhouetteAtItsTrueScale) {
  if (IsSkipped() || HasFatalFailure()) return;
  // Without lightmaps or textures only the vertex colours are lit: the silhouette's half-width at the middle row is the
  // profile's radius there; the visible half-height is 1000 tan(fov / 2).
  const std::vector<uint32_t> pixels =
      DrawFrame(ViewCamera({}, 1000, 0, 0, false, CameraType::Front), RenderMode::NoLightmapsOrTextures);
  // The view-space half-height visible at distance 1000. pixelsPerUnit maps it onto the 60 pixels
  // above the middle row.
  const float halfHeight = 1000 * std::tan(ViewCamera::FieldOfView(1, 1000) / 2);
  const float pixelsPerUnit = (kHeight / 2.0f) / halfHeight;
  // Starting with left at kWidth and right at 0 leaves left greater than right if the row holds no
  // lathe pixel, which fails both checks below.
  uint32_t left = kWidth, right = 0;
  for (uint32_t x = 0; x < kWidth; ++x) {
    if (At(pixels, x, kHeight / 2) != kBackground) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  const float widest = kLatheBulge - kLatheRipple;
  // The covered span counts inclusive columns. For example, left 50 and right 109 give 60 columns,
  // a half-width of 30 pixels, allowed within 2.
  EXPECT_NEAR((right + 1 - left) / 2.0f, widest * pixelsPerUnit, 2.0f);
  // The span's centre must sit at column 80 within one pixel; 50..109 gives (50 + 109 + 1) / 2 =
  // 80.
  EXPECT_NEAR((left + right + 1) / 2.0f, kWidth / 2.0f, 1.0f);
}

TEST_F(ScenePixelTest, PrimitiveLinesShowThroughTheSurfaceInFrontOfThem) {
  if (IsSkipped() || HasFatalFailure()) return;
  // A red line well behind the lathe, across its middle.
  const Vec3 a{-1.5f, 0, 1.5f}, b{1.5f, 0, 1.5f};
  const ViewCamera front({}, 1000, 0, 0, false, CameraType::Front);
  const std::vector<uint32_t> withBatch = DrawFrame(front, RenderMode::NoLightmapsOrTextures, [&](Device& d) {
    // The batch is reset before adding and after drawing, so no lines queued elsewhere are drawn
    // and none are left behind for later frames.
    g_primitiveBatch.Reset();
    g_primitiveBatch.AddLine(a, b, 0xFFFF0000u);
    g_primitiveBatch.Draw(d);
    g_primitiveBatch.Reset();
  });
  // The same line through the ordinary depth test stays hidden behind the lathe.
  const std::vector<uint32_t> depthTested = DrawFrame(front, RenderMode::NoLightmapsOrTextures, [&](Device& d) {
    const ColouredVertex line[2] = {{a, 0xFFFF0000u}, {b, 0xFFFF0000u}};
    // Lighting is off so the vertex colour is drawn as given. LessEqual lets the line pass only
    // where it is at least as near as the lathe's depth.
    d.SetRenderState(RenderState::Lighting, 0u);
    d.SetRenderState(RenderState::ZFunc, Cmp::LessEqual);
    d.SetVertexShader(kColouredVertexFormat);
    d.DrawPrimitiveUP(PrimitiveType::LineList, 1, line, sizeof(ColouredVertex));
  });
  int shown = 0, hidden = 0;
  // Rows 59 and 60 at column 80 are both checked, because a one-pixel line at y = 0 may rasterise
  // on either row straddling the centre.
  for (uint32_t y = kHeight / 2 - 1; y <= kHeight / 2; ++y) {
    shown += At(withBatch, kWidth / 2, y) == 0xFFFF0000u;
    hidden += At(depthTested, kWidth / 2, y) == 0xFFFF0000u;
  }
  // The batch line appears on exactly one of the two rows, and the depth-tested line on neither.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0);
  // Beside the lathe both lines show over the background.
  EXPECT_TRUE(At(depthTested, 45, kHeight / 2) == 0xFFFF0000u || At(depthTested, 45, kHeight / 2 - 1) == 0xFFFF0000u);
}

}  // namespace
