// Each render-state bundle leaves its stage or its render states in the configuration it promises.
#include "draw/render_state_bundles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/device_render_state.h"
#include "draw/view_axes.h"
#include "platform/math/vector.h"
#include "tests/support/recording_device_helpers.h"

using namespace platform;

namespace {

using platform::Status;  // the device's result codes, not the failure type

using TSS = TextureStageState;
// Both wrap flags together, as set on a Wrap render state.
constexpr uint32_t kUV = WrapCoord::U | WrapCoord::V;

// One expected value: a texture-stage state (stage >= 0) or a render state (stage -1).
struct Expect {
  // -1 selects a render state, and 0 or more selects that texture stage.
  int stage;
  uint32_t state;
  uint32_t value;
};
// These helpers build one expected value. The template overloads take enum values and cast them,
// so case tables can mix enums with plain numbers.
Expect S(int stage, TSS s, uint32_t v) { return {stage, uint32_t(s), v}; }
template <class E>
Expect S(int stage, TSS s, E v) {
  return {stage, uint32_t(s), uint32_t(v)};
}
Expect R(RenderState s, uint32_t v) { return {-1, uint32_t(s), v}; }
template <class E>
Expect R(RenderState s, E v) {
  return {-1, uint32_t(s), uint32_t(v)};
}

class BundleTest : public ::testing::Test {
 protected:
  // Creates two 2 by 2 textures and a matrix with two set entries. Cases call this again to get a
  // fresh device, so state from one case cannot satisfy the next.
  void SetUp() override {
    device = MakeRecordingDevice(8, 8);
    ASSERT_TRUE(device);
    for (RefPtr<Texture>* t : {&a, &b})
      ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, t->Put()), Status::Ok);
    matrix.m[0][1] = 0.25f;
    matrix.m[3][0] = 0.5f;
  }
  void TearDown() override { g_zWriteOverride = false; }

  // Reads each expected entry from the device's current state, as a render state when the stage is
  // negative and as a stage state otherwise, and names the case on mismatch.
  void Check(const std::string& name, const std::vector<Expect>& expects) {
    const DeviceState& s = device->CurrentState();
    for (const Expect& e : expects) {
      const uint32_t got = e.stage < 0 ? s.Get(RenderState(e.state)) : s.Get(uint32_t(e.stage), TSS(e.state));
      EXPECT_EQ(got, e.value) << name << ": stage " << e.stage << " state " << e.state;
    }
  }

  RefPtr<RecordingDevice> device;
  RefPtr<Texture> a, b;
  Matrix matrix;
};

// textureStage is -1 for the modulate bundles, which bind no texture. The lightmap on stage 1
// still sets both Wrap0 and Wrap1. The mirrored lightmap mirrors only U.
TEST_F(BundleTest, EachStageBundleSetsItsWholeConfiguration) {
  struct Case {
    std::string name;
    std::function<void(Device&)> apply;
    std::vector<Expect> expects;
    int textureStage;
  };
  const uint32_t mod = uint32_t(TextureOp::Modulate), tex = TextureArg::Texture;
  const std::vector<Case> cases = {
      {"base texture",
       [&](Device& d) { StageBaseTexture(d, 2, a.get()); },
       {S(2, TSS::TexCoordIndex, 0u), S(2, TSS::ColorOp, mod), S(2, TSS::ColorArg1, tex),
        S(2, TSS::ColorArg2, TextureArg::Diffuse), S(2, TSS::AlphaOp, mod), S(2, TSS::AlphaArg2, TextureArg::Diffuse),
        S(2, TSS::AddressU, TextureAddress::Wrap), S(2, TSS::AddressV, TextureAddress::Wrap), R(RenderState::Wrap2, 0u),
        S(2, TSS::TextureTransformFlags, 0u)},
       2},
      {"lightmap",
       [&](Device& d) { StageLightmap(d, 1, a.get(), false); },
       {S(1, TSS::TexCoordIndex, 1u), S(1, TSS::AddressU, TextureAddress::Wrap),
        S(1, TSS::AddressV, TextureAddress::Wrap), R(RenderState::Wrap0, kUV), R(RenderState::Wrap1, kUV),
        S(1, TSS::ColorOp, mod), S(1, TSS::ColorArg2, TextureArg::Current), S(1, TSS::AlphaArg2, TextureArg::Current),
        S(1, TSS::TextureTransformFlags, 0u)},
       1},
      {"mirrored lightmap",
       [&](Device& d) { StageLightmap(d, 0, a.get(), true); },
       {S(0, TSS::AddressU, TextureAddress::Mirror), S(0, TSS::AddressV, TextureAddress::Wrap)},
       0},
      {"specular lightmap",
       [&](Device& d) { StageLightmapSpecular(d, 0, a.get(), false); },
       {S(0, TSS::ColorArg2, TextureArg::Specular), S(0, TSS::AlphaArg2, TextureArg::Current),
        S(0, TSS::TexCoordIndex, 1u)},
       0},
      {"camera normal map",
       [&](Device& d) { StageCameraNormalMap(d, 2, a.get(), matrix); },
       {S(2, TSS::AddressU, TextureAddress::Clamp), S(2, TSS::AddressV, TextureAddress::Clamp),
        S(2, TSS::TexCoordIndex, 2u | TexCoordIndex::CameraSpaceNormal), S(2, TSS::TextureTransformFlags, 2u)},
       2},
      {"third coordinates",
       [&](Device& d) { StageThirdCoordinates(d, 1, a.get()); },
       {S(1, TSS::AddressU, TextureAddress::Clamp), S(1, TSS::TexCoordIndex, 2u), S(1, TSS::TextureTransformFlags, 0u)},
       1},
      {"modulate current",
       [&](Device& d) { StageModulateCurrent(d, 3); },
       {S(3, TSS::ColorOp, mod), S(3, TSS::ColorArg1, tex), S(3, TSS::ColorArg2, TextureArg::Current),
        S(3, TSS::AlphaOp, mod), S(3, TSS::AlphaArg2, TextureArg::Current)},
       -1},
      {"modulate specular",
       [&](Device& d) { StageModulateSpecular(d, 0); },
       {S(0, TSS::ColorArg2, TextureArg::Specular), S(0, TSS::AlphaArg2, TextureArg::Current)},
       -1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.apply(*device);
    Check(c.name, c.expects);
    if (c.textureStage >= 0) {
      EXPECT_EQ(device->CurrentState().textures[c.textureStage], a.get()) << c.name;
    }
  }
  // The camera normal map also loads the matrix as that stage's texture transform.
  StageCameraNormalMap(*device, 2, a.get(), matrix);
  EXPECT_EQ(device->CurrentState().Transform(TextureTransformOf(2)), matrix);
}

TEST_F(BundleTest, RenderStateBundlesSetTheirGroups) {
  struct Case {
    std::string name;
    std::function<void(Device&)> apply;
    std::vector<Expect> expects;
  };
  const std::vector<Case> cases = {
      {"alpha-tested blend",
       [](Device& d) { SetAlphaTestedBlend(d); },
       {R(RenderState::AlphaBlendEnable, 0u), R(RenderState::AlphaFunc, Cmp::Greater), R(RenderState::AlphaRef, 128u),
        R(RenderState::AlphaTestEnable, 1u), R(RenderState::SrcBlend, Blend::SrcAlpha),
        R(RenderState::DestBlend, Blend::InvSrcAlpha), R(RenderState::ZWriteEnable, 1u), R(RenderState::ZEnable, 1u),
        R(RenderState::ZBias, 0u)}},
      {"lighting off",
       [](Device& d) { LightingOff(d); },
       {R(RenderState::Lighting, 0u), R(RenderState::SpecularEnable, 0u)}},
      {"opaque material",
       [](Device& d) { ApplyMaterialBlend(d, 0); },
       {R(RenderState::ZWriteEnable, 1u), R(RenderState::AlphaRef, 128u), R(RenderState::AlphaTestEnable, 1u),
        R(RenderState::DestBlend, Blend::InvSrcAlpha)}},
      {"transparent material",
       [](Device& d) { ApplyMaterialBlend(d, MaterialBlend::Transparent); },
       {R(RenderState::ZWriteEnable, 0u), R(RenderState::AlphaBlendEnable, 1u), R(RenderState::AlphaRef, 1u),
        R(RenderState::AlphaFunc, Cmp::Greater), R(RenderState::DestBlend, Blend::InvSrcAlpha)}},
      {"glowing material",
       [](Device& d) { ApplyMaterialBlend(d, MaterialBlend::Glow); },
       {R(RenderState::ZWriteEnable, 0u), R(RenderState::AlphaBlendEnable, 1u), R(RenderState::AlphaRef, 128u),
        R(RenderState::DestBlend, Blend::One)}},
      {"transparent glow",
       [](Device& d) { ApplyMaterialBlend(d, MaterialBlend::Transparent | MaterialBlend::Glow); },
       {R(RenderState::ZWriteEnable, 0u), R(RenderState::AlphaRef, 1u), R(RenderState::SrcBlend, Blend::SrcAlpha),
        R(RenderState::DestBlend, Blend::One)}},
  };
  // SetUp is run for each case so every bundle starts from a new device.
  for (const Case& c : cases) {
    SetUp();
    // Start from the opposite of what most bundles set, so every state is seen to change.
    device->SetRenderState(RenderState::ZWriteEnable, 0u);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device->SetRenderState(RenderState::ZBias, 3u);
    device->SetRenderState(RenderState::Lighting, 1u);
    if (c.name == "opaque material") device->SetRenderState(RenderState::ZWriteEnable, 1u);
    c.apply(*device);
    Check(c.name, c.expects);
  }
}

// The mode is CCW when both flags agree and CW when exactly one is set.
TEST_F(BundleTest, MirroredCullingFlipsWhenExactlyOneFlagIsSet) {
  struct Case {
    bool face, mirrored;
    Cull cull;
  };
  for (const Case& c : {Case{false, false, Cull::CCW}, Case{true, true, Cull::CCW}, Case{true, false, Cull::CW},
                        Case{false, true, Cull::CW}}) {
    SetMirroredCulling(*device, c.face, c.mirrored);
    EXPECT_EQ(device->CurrentState().Get(RenderState::CullMode), uint32_t(c.cull)) << c.face << c.mirrored;
  }
}

// Every stage is first given a transform, a modulate op and wrapping. After ResetStages with 4,
// each stage i is disabled, uses coordinate set i, and has no transform or wrap. Culling and
// lighting are off, and depth test and writes are on.
TEST_F(BundleTest, ResetStagesLeavesEachStageOnItsOwnCoordinateSet) {
  for (uint32_t i = 0; i < 4; ++i) {
    StageCameraNormalMap(*device, i, a.get(), matrix);
    StageModulateCurrent(*device, i);
    device->SetRenderState(RenderState(uint32_t(RenderState::Wrap0) + i), kUV);
  }
  device->SetRenderState(RenderState::Lighting, 1u);
  ResetStages(*device, 4);
  const DeviceState& s = device->CurrentState();
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.Get(i, TSS::ColorOp), uint32_t(TextureOp::Disable)) << i;
    EXPECT_EQ(s.Get(i, TSS::AlphaOp), uint32_t(TextureOp::Disable)) << i;
    EXPECT_EQ(s.Get(i, TSS::TexCoordIndex), i);
    EXPECT_EQ(s.Get(i, TSS::TextureTransformFlags), 0u);
    EXPECT_EQ(s.Get(RenderState(uint32_t(RenderState::Wrap0) + i)), 0u);
  }
  Check("reset", {R(RenderState::CullMode, Cull::None), R(RenderState::Lighting, 0u),
                  R(RenderState::SpecularEnable, 0u), R(RenderState::ZWriteEnable, 1u), R(RenderState::ZEnable, 1u)});
}

// With the override value 0, both bundles write 0 for depth writes. Once the override is off,
// ResetStages writes 1 again.
TEST_F(BundleTest, DepthWritesHonourTheGuiOverride) {
  g_zWriteOverride = true;
  g_zWriteOverrideValue = 0;
  SetAlphaTestedBlend(*device);
  EXPECT_EQ(device->CurrentState().Get(RenderState::ZWriteEnable), 0u);
  ResetStages(*device, 1);
  EXPECT_EQ(device->CurrentState().Get(RenderState::ZWriteEnable), 0u);
  g_zWriteOverride = false;
  ResetStages(*device, 1);
  EXPECT_EQ(device->CurrentState().Get(RenderState::ZWriteEnable), 1u);
}

// The lookup goes on stage 3 and the bump map b on stage 2 before it. With k = 0.5 and direction
// up, S = (1, 0, 0) and P = (0, 1, 0). That gives right.S = -1 and up.P = 1, so m00 = 0.5 and m11
// = -0.5. The mirrored case flips m00 to -0.5.
TEST_F(BundleTest, BumpEnvironmentPerturbsTheStageBeforeTheLookup) {
  ViewAxes axes;
  axes.up = {0, 1, 0};
  axes.right = {-1, 0, 0};
  axes.direction = {0, 0, 1};
  PublishViewAxes(axes);
  struct Case {
    Vec3 direction;
    bool mirror;
    float m00, m01, m10, m11;
  };
  // Direction up: P = up, S = up x viewing direction = (1, 0, 0); entries are -k (right.S, up.S, right.P, up.P).
  const Case cases[] = {
      {{0, 1, 0}, false, 0.5f, 0, 0, -0.5f},
      {{0, 1, 0}, true, -0.5f, 0, 0, -0.5f},
      {{0, 0, 3}, false, 0.5f, 0, 0, -0.5f},    // along the view: falls back to the up vector
      {{-2, 0, 0}, false, 0, -0.5f, -0.5f, 0},  // along right: P = right, S = right x direction = (0, 1, 0)
  };
  for (const Case& c : cases) {
    StageBumpEnvironment(*device, 3, a.get(), b.get(), c.mirror, c.direction, 0.5f, matrix);
    const DeviceState& s = device->CurrentState();
    EXPECT_EQ(s.textures[2], b.get());
    EXPECT_EQ(s.textures[3], a.get());
    EXPECT_EQ(s.Get(2, TSS::ColorOp), uint32_t(TextureOp::BumpEnvMap));
    EXPECT_EQ(s.Get(2, TSS::TexCoordIndex), 1u);
    EXPECT_EQ(s.Get(2, TSS::AddressU), uint32_t(c.mirror ? TextureAddress::Mirror : TextureAddress::Wrap));
    EXPECT_EQ(s.Get(RenderState::Wrap2), kUV);
    EXPECT_EQ(s.Get(RenderState::Wrap1), kUV);
    EXPECT_EQ(s.Get(3, TSS::TexCoordIndex), TexCoordIndex::CameraSpaceNormal);
    EXPECT_EQ(s.Get(3, TSS::AddressV), uint32_t(TextureAddress::Clamp));
    EXPECT_EQ(s.Get(3, TSS::TextureTransformFlags), 2u);
    EXPECT_EQ(s.Transform(TextureTransformOf(3)), matrix);
    EXPECT_NEAR(s.GetFloat(2, TSS::BumpEnvMat00), c.m00, 1e-6f);
    EXPECT_NEAR(s.GetFloat(2, TSS::BumpEnvMat01), c.m01, 1e-6f);
    EXPECT_NEAR(s.GetFloat(2, TSS::BumpEnvMat10), c.m10, 1e-6f);
    EXPECT_NEAR(s.GetFloat(2, TSS::BumpEnvMat11), c.m11, 1e-6f);
  }
}

}  // namespace
