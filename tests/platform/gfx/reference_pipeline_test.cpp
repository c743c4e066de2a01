// The reference pipeline against answers known in closed form.
#include "platform/gfx/reference_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace platform {
namespace {

using TSS = TextureStageState;

// Each test edits `s` and then runs the pipeline functions on it. Combine hands CombineStages a
// sampler that ignores the stage and the coordinates and returns `texel`, so each stage's result
// can be worked out by hand.
class ReferencePipeline : public ::testing::Test {
 protected:
  // Every test starts from the same default 8 by 8 state and overrides only the entries it checks.
  DeviceState s = DeviceState::Defaults(8, 8, true);
  void Rs(RenderState r, uint32_t v) { s.renderStates[uint32_t(r)] = v; }
  // Stage state slots hold raw 32-bit words, so float entries must be passed as their bit patterns
  // through FloatBits, as the bump matrix test does.
  void Ts(uint32_t stage, TSS t, uint32_t v) { s.stageStates[stage][uint32_t(t)] = v; }
  // Every bound stage samples this constant colour.
  ColorValue texel{0.5f, 0.5f, 0.5f, 1};
  // Specular defaults to all zeros, so it only affects the result once the specular render state
  // is switched on.
  ColorValue Combine(ColorValue diffuse, ColorValue specular = {}) {
    PixelInputs in;
    in.diffuse = diffuse;
    in.specular = specular;
    return CombineStages(s, in, [this](uint32_t, float, float) { return texel; });
  }
  Texture* fakeTexture = reinterpret_cast<Texture*>(this);  // only compared with null
};

// Each channel is centred on 0.5 before the dot. Case 2: (0.25 · 0.25) × 4 = 0.25. Case 3: 0.25 ·
// (−0.25) + 0.25 · 0.25 = 0. Case 4: (−0.5 · 0.5) × 4 = −1, which is clamped to 0. The input
// alphas are all 0, yet the result's alpha still carries the value.
TEST_F(ReferencePipeline, DotProduct3IsFourTimesTheSignedDotClampedAndReplicated) {
  const struct {
    ColorValue a, b;
    float expected;
  } cases[] = {
      {{1, 0.5f, 0.5f, 0}, {1, 0.5f, 0.5f, 0}, 1.0f},
      {{0.75f, 0.5f, 0.5f, 0}, {0.75f, 0.5f, 0.5f, 0}, 0.25f},
      {{0.75f, 0.75f, 0.5f, 0}, {0.25f, 0.75f, 0.5f, 0}, 0.0f},
      {{0, 0.5f, 0.5f, 0}, {1, 0.5f, 0.5f, 0}, 0.0f},
  };
  Ts(0, TSS::ColorOp, uint32_t(TextureOp::DotProduct3));
  Ts(0, TSS::ColorArg1, TextureArg::Texture);
  Ts(0, TSS::ColorArg2, TextureArg::Diffuse);
  // Binding any non-null pointer is what makes stage 0 call the sampler. With no texture bound,
  // the texture argument reads as opaque black, as the missing-texture test shows.
  s.textures[0] = fakeTexture;
  for (const auto& c : cases) {
    texel = c.a;
    const ColorValue r = Combine(c.b);
    EXPECT_NEAR(r.r, c.expected, 1e-6);
    EXPECT_NEAR(r.b, c.expected, 1e-6);
    EXPECT_NEAR(r.a, c.expected, 1e-6) << "replicated into alpha";
  }
}

TEST_F(ReferencePipeline, BumpStagePassesCurrentThrough) {
  Ts(0, TSS::ColorOp, uint32_t(TextureOp::BumpEnvMap));
  Ts(0, TSS::AlphaOp, uint32_t(TextureOp::Disable));
  s.textures[0] = fakeTexture;
  // The texel has a negative channel, so any mixing of it into the output would show; the expected
  // values are exactly the diffuse input.
  texel = {0.2f, -0.3f, 0, 1};
  const ColorValue r = Combine({0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_FLOAT_EQ(r.r, 0.1f);
  EXPECT_FLOAT_EQ(r.b, 0.3f);
  EXPECT_FLOAT_EQ(r.a, 0.4f);
}

// Stage 0's sample gives du 0.1 and dv 0.2. So u becomes 0.25 + 2·0.1 + (−1)·0.2 = 0.25, and v
// becomes 0.5 + 0.5·0.1 + 3·0.2 = 1.15, which is left above 1.
TEST_F(ReferencePipeline, BumpStagePerturbsTheNextStagesCoordinates) {
  Ts(0, TSS::ColorOp, uint32_t(TextureOp::BumpEnvMap));
  Ts(0, TSS::BumpEnvMat00, FloatBits(2));
  Ts(0, TSS::BumpEnvMat01, FloatBits(0.5f));
  Ts(0, TSS::BumpEnvMat10, FloatBits(-1));
  Ts(0, TSS::BumpEnvMat11, FloatBits(3));
  Ts(1, TSS::ColorOp, uint32_t(TextureOp::SelectArg1));
  s.textures[0] = s.textures[1] = fakeTexture;
  PixelInputs in;
  in.texCoord[1] = {0.25f, 0.5f, 1, 0};
  float u = 0, v = 0;
  // Only stage 1's coordinates are recorded; the bump stage reads stage 0's red and green as the
  // offsets.
  CombineStages(s, in, [&](uint32_t stage, float su, float sv) {
    if (stage == 1) u = su, v = sv;
    return stage == 0 ? ColorValue{0.1f, 0.2f, 0, 1} : ColorValue{};
  });
  EXPECT_NEAR(u, 0.25f + 2 * 0.1f - 1 * 0.2f, 1e-6);
  EXPECT_NEAR(v, 0.5f + 0.5f * 0.1f + 3 * 0.2f, 1e-6);
}

// The diffuse is white with zero alpha, so the result cannot come from it. The result is the
// unbound texture's opaque black, and adding Temp leaves it unchanged because Temp starts at zero.
TEST_F(ReferencePipeline, MissingTextureIsOpaqueBlackAndTempStartsAtZero) {
  Ts(0, TSS::ColorOp, uint32_t(TextureOp::Add));
  Ts(0, TSS::ColorArg1, TextureArg::Texture);
  Ts(0, TSS::ColorArg2, TextureArg::Temp);
  Ts(0, TSS::AlphaOp, uint32_t(TextureOp::SelectArg1));
  const ColorValue r = Combine({1, 1, 1, 0});
  EXPECT_EQ(r, (ColorValue{0, 0, 0, 1}));
}

// Once specular is enabled, 0.5 + 0.25 = 0.75, while 0.9 + 0.25 = 1.15 is clamped to 1.
TEST_F(ReferencePipeline, SpecularIsAddedOnlyWhenEnabled) {
  Ts(0, TSS::ColorOp, uint32_t(TextureOp::SelectArg1));
  Ts(0, TSS::ColorArg1, TextureArg::Diffuse);
  EXPECT_FLOAT_EQ(Combine({0.5f, 0, 0, 1}, {0.25f, 0, 0, 0}).r, 0.5f);
  Rs(RenderState::SpecularEnable, 1);
  EXPECT_FLOAT_EQ(Combine({0.5f, 0, 0, 1}, {0.25f, 0, 0, 0}).r, 0.75f);
  EXPECT_FLOAT_EQ(Combine({0.9f, 0, 0, 1}, {0.25f, 0, 0, 0}).r, 1.0f);
}

// Alpha is rounded to an 8-bit value before the comparison with AlphaRef. 128.4/255 becomes 128,
// which is not greater than 128, while 129 passes. With GreaterEqual and reference 8, 8 passes and
// 7 fails. With the test disabled, even alpha 0 passes.
TEST_F(ReferencePipeline, AlphaTestQuantisesToEightBits) {
  Rs(RenderState::AlphaTestEnable, 1);
  Rs(RenderState::AlphaFunc, uint32_t(Cmp::Greater));
  Rs(RenderState::AlphaRef, 128);
  EXPECT_FALSE(AlphaTestPasses(s, 128 / 255.0f));
  EXPECT_TRUE(AlphaTestPasses(s, 129 / 255.0f));
  EXPECT_FALSE(AlphaTestPasses(s, 128.4f / 255.0f)) << "rounds to 128";
  Rs(RenderState::AlphaFunc, uint32_t(Cmp::GreaterEqual));
  Rs(RenderState::AlphaRef, 8);
  EXPECT_TRUE(AlphaTestPasses(s, 8 / 255.0f));
  EXPECT_FALSE(AlphaTestPasses(s, 7 / 255.0f));
  Rs(RenderState::AlphaTestEnable, 0);
  EXPECT_TRUE(AlphaTestPasses(s, 0));
}

// The vertex carries a position, a normal and one pair of coordinates. Set 0 comes back as (u, v,
// 1, 0), with 1 in the component after the last one given. Set 1, which the vertex lacks, reads as
// all zeros.
TEST_F(ReferencePipeline, CoordinateSetsArePaddedAfterTheirLastComponent) {
  struct {
    float x, y, z, nx, ny, nz, u, v;
  } vertex{0, 0, 0, 0, 0, 1, 0.25f, 0.75f};
  const VertexInput in = ReadVertex(0x112, reinterpret_cast<const uint8_t*>(&vertex));
  EXPECT_EQ(in.texCoord[0], (Vector4{0.25f, 0.75f, 1, 0}));
  EXPECT_EQ(in.texCoord[1], (Vector4{0, 0, 0, 0})) << "a set the format lacks";
}

// The translation sits in row 3 of the texture transform. With the normal (0.4, 0.6, −1), u =
// 0.5·0.4 + 0.5 = 0.7 and v = −0.5·0.6 + 0.5 = 0.2.
TEST_F(ReferencePipeline, CameraNormalTakesTranslationFromTheFourthRow) {
  Ts(0, TSS::TexCoordIndex, TexCoordIndex::CameraSpaceNormal);
  Ts(0, TSS::TextureTransformFlags, TextureTransform::Count2);
  Matrix m;
  m.m[0][0] = 0.5f;
  m.m[1][1] = -0.5f;
  m.m[3][0] = 0.5f;
  m.m[3][1] = 0.5f;
  s.transforms[TransformSlot(TransformKind::Texture0)] = m;
  VertexInput v;
  v.normal = {0.4f, 0.6f, -1};
  const VertexOutput out = ProcessVertex(s, Fvf::Xyz | Fvf::Normal, v);
  EXPECT_NEAR(out.texCoord[0].x, 0.5f + 0.5f * 0.4f, 1e-6);
  EXPECT_NEAR(out.texCoord[0].y, 0.5f - 0.5f * 0.6f, 1e-6);
}

// With direction (0, 0, 1) and normal (0, √0.75, −0.5), the Lambert term is 0.5. Red gets 0.2 of
// ambient (51/255) plus 0.5 × 1, giving 0.7. Green gets 0.5 × 128/255 with no ambient, and alpha 1
// comes from the vertex colour. A normal of (0, 0, 1) faces away and leaves only the ambient, as
// does a vertex format without a normal.
TEST_F(ReferencePipeline, DirectionalLightGivesLambertTimesTheVertexColour) {
  s.lights[0].direction = {0, 0, 1};  // shining away from the viewer, onto a face looking at it
  s.lightEnabled[0] = true;
  s.material.ambient = {1, 1, 1, 1};
  Rs(RenderState::Ambient, ColorArgb(0, 51, 0, 0));
  VertexInput v;
  v.normal = {0, std::sqrt(0.75f), -0.5f};
  v.diffuse = ColorArgb(255, 255, 128, 0);
  const VertexOutput out = ProcessVertex(s, Fvf::Xyz | Fvf::Normal | Fvf::Diffuse, v);
  EXPECT_NEAR(out.diffuse.r, std::min(1.0f, 0.2f + 0.5f), 1e-5);
  EXPECT_NEAR(out.diffuse.g, 0.5f * 128 / 255.0f, 1e-5);
  EXPECT_NEAR(out.diffuse.a, 1.0f, 1e-6);
  v.normal = {0, 0, 1};
  EXPECT_NEAR(ProcessVertex(s, Fvf::Xyz | Fvf::Normal | Fvf::Diffuse, v).diffuse.g, 0.0f, 1e-6) << "facing away";
  EXPECT_NEAR(ProcessVertex(s, Fvf::Xyz | Fvf::Diffuse, v).diffuse.r, 0.2f, 1e-6) << "no normal: ambient only";
}

// At distance 4 with attenuation1 of 0.5, the factor is 1/(0.5·4) = 0.5 and N·L is 1. A range of 3
// is shorter than the distance of 4, so the light contributes 0.
TEST_F(ReferencePipeline, PointAndSpotLightsScaleByAttenuationRangeAndCone) {
  // A face at the origin looking at -z; the light 4 units in front of it.
  s.material.diffuse = {1, 1, 1, 1};
  s.lightEnabled[0] = true;
  Light& light = s.lights[0];
  light.type = LightType::Point;
  light.position = {0, 0, -4};
  light.diffuse = {1, 1, 1, 1};
  light.attenuation1 = 0.5f;
  light.range = 10;
  VertexInput v;
  v.normal = {0, 0, -1};
  auto lit = [&] { return ProcessVertex(s, Fvf::Xyz | Fvf::Normal, v).diffuse.r; };
  EXPECT_NEAR(lit(), 0.5f, 1e-6) << "1 / (0.5 * 4)";
  light.range = 3;
  EXPECT_EQ(lit(), 0.0f) << "beyond the range";
  light.range = 10;
  // theta and phi are full cone angles, so the inner and outer half-angles are 0.1 and 0.2. With
  // falloff 1, the factor between the cones is (rho − cos 0.2)/(cos 0.1 − cos 0.2).
  light.type = LightType::Spot;
  light.direction = {0, 0, 1};
  light.theta = 0.2f;
  light.phi = 0.4f;
  light.falloff = 1;
  EXPECT_NEAR(lit(), 0.5f, 1e-6) << "on the axis";
  light.position = {4 * std::tan(0.3f / 2), 0, -4};  // halfway between the cones
  const float rho = std::cos(0.3f / 2), inner = std::cos(0.1f), outer = std::cos(0.2f);
  const float distance = 4 / std::cos(0.15f), nDotL = std::cos(0.15f);
  EXPECT_NEAR(lit(), nDotL / (0.5f * distance) * (rho - outer) / (inner - outer), 1e-5);
  // At (4, 0, −4) the light is 45 degrees off its axis, far past the outer half-angle of 0.2.
  light.position = {4, 0, -4};
  EXPECT_EQ(lit(), 0.0f) << "outside the cone";
}

// Only U of set 0 is wrapped. Corner 1's u of 0.1 lies 0.8 from corner 0's 0.9, more than half a
// cycle, so it moves to 1.1. Corner 2's 0.7 is within 0.2 and stays, and V is left alone.
TEST_F(ReferencePipeline, WrapMovesCornersWithinHalfACycleOfTheFirst) {
  Rs(RenderState::Wrap0, WrapCoord::U);
  VertexOutput corners[3];
  corners[0].texCoord[0] = {0.9f, 0.9f, 0, 0};
  corners[1].texCoord[0] = {0.1f, 0.1f, 0, 0};
  corners[2].texCoord[0] = {0.7f, 0.2f, 0, 0};
  WrapTriangle(s, corners);
  EXPECT_FLOAT_EQ(corners[1].texCoord[0].x, 1.1f);
  EXPECT_FLOAT_EQ(corners[1].texCoord[0].y, 0.1f) << "V is not wrapped";
  EXPECT_FLOAT_EQ(corners[2].texCoord[0].x, 0.7f);
}

}  // namespace
}  // namespace platform
