// A GL device on a headless context beside a recording device, for pixel tests whose expected
// values come from the reference pipeline.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/gfx/reference_pipeline.h"

namespace platform {

// Pre-transformed vertex with colours and one coordinate set (format 0x1C4).
struct ScreenVertex {
  float x, y, z, rhw;
  Color diffuse, specular;
  float u, v;
};
inline constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Specular | Fvf::Tex1;

// Transformed vertex with a normal, a colour and one coordinate set (format 0x152).
struct WorldVertex {
  float x, y, z;
  float nx, ny, nz;
  Color diffuse;
  float u, v;
};
inline constexpr uint32_t kWorldFvf = Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Tex1;
// A vertex's attributes as a function of its position (x, y); keep it affine so that
// interpolation across the quad reproduces it at every pixel.
using WorldAttributes = std::function<WorldVertex(float x, float y)>;

class GlFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kWidth = 16, kHeight = 16;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs `setup` on both devices (the recording one feeds the reference).
  void Both(const std::function<void(Device&)>& setup);
  // Creates the same texture on both devices and fills level 0 from ARGB texels (or
  // two-byte V8U8 texels packed in the low 16 bits), binding it to `stage`.
  void BindTexture(uint32_t stage, uint32_t width, uint32_t height, Format format, const std::vector<uint32_t>& texels);
  // Draws a quad covering the back buffer the way text is drawn: corners half a pixel out,
  // coordinates 0..1, constant colours.
  void DrawScreenQuad(Color diffuse, Color specular);
  // With identity transforms, draws a quad a little larger than the clip square, so every
  // pixel centre is inside.
  void DrawWorldQuad(const WorldAttributes& at);
  // The reference inputs and colour at pixel (x, y) of DrawWorldQuad with the current states.
  PixelInputs WorldQuadInputs(uint32_t x, uint32_t y, const WorldAttributes& at);
  ColorValue ExpectedWorldQuad(uint32_t x, uint32_t y, const WorldAttributes& at);
  // Compares every pixel of a DrawWorldQuad with the reference, skipping pixels whose stage
  // coordinates lie within a small margin of a texel edge of a size x size point-sampled texture.
  void ExpectWorldQuadMatches(const WorldAttributes& at, uint32_t textureSize, int tolerance);
  // Compares every pixel of a DrawWorldQuad with the reference lighting of its four corners
  // interpolated across the quad's two triangles (untextured, for lighting that varies).
  void ExpectWorldQuadGouraud(const WorldAttributes& at, int tolerance);
  // Back-buffer pixels as ARGB, top row first.
  std::vector<uint32_t> ReadBack();
  // The reference colour at pixel (x, y) of DrawScreenQuad with the current states.
  ColorValue ExpectedScreenQuad(uint32_t x, uint32_t y, Color diffuse, Color specular);
  // Reference sampler over the recording device's textures.
  StageSampler Sampler();

  // Whether SetUp's GL device takes clip-space depth as it is (see GlDeviceOptions).
  bool useClipControl = true;
  static std::unique_ptr<EglOffscreenContext> context_;
  static std::string skipReason_;
  RefPtr<Device> gl;
  RefPtr<RecordingDevice> ref;
};

// Per-channel difference of an ARGB pixel from a colour, as 8-bit steps.
int ChannelError(uint32_t argb, const ColorValue& expected);

#define EXPECT_PIXEL_NEAR(argb, expected, tolerance)                                                                 \
  EXPECT_LE(::platform::ChannelError(argb, expected), tolerance)                                                     \
      << std::hex << "got 0x" << (argb) << std::dec << " want (" << (expected).r * 255 << ", " << (expected).g * 255 \
      << ", " << (expected).b * 255 << ", " << (expected).a * 255 << ")"

}  // namespace platform
