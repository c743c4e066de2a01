// Shader keys: equal states share a program, and only what the shaders read tells keys apart.
#include "platform/gfx/gl/shader_key.h"

#include <gtest/gtest.h>

#include "platform/gfx/gl/shader_source.h"

namespace platform {
namespace {

// Tests MakeShaderKey on pairs of device states. a starts at DeviceState::Defaults and b begins as
// a copy of it; each test changes one or both, and SameKey compares the keys built from them for a
// primitive type. Keys must stay equal, and hash equal through ShaderKeyHash, when the only
// differences are states the generated shaders don't read. They must differ when a state the
// shaders do read changes. The last test checks when GenerateShaders emits a geometry shader.
class ShaderKeyTest : public ::testing::Test {
 protected:
  DeviceState a = DeviceState::Defaults(8, 8, true), b = a;
  Texture* someTexture = reinterpret_cast<Texture*>(this);  // only compared with null
  // Sets the state to the same value in both, so only the differences made earlier remain.
  void SetBoth(RenderState s, uint32_t v) { a.renderStates[uint32_t(s)] = b.renderStates[uint32_t(s)] = v; }
  bool SameKey(PrimitiveType type = PrimitiveType::TriangleList) {
    return MakeShaderKey(a, type) == MakeShaderKey(b, type);
  }
};

TEST_F(ShaderKeyTest, StatesTheShadersDoNotReadShareAKey) {
  b.renderStates[uint32_t(RenderState::AlphaBlendEnable)] = 1;
  b.renderStates[uint32_t(RenderState::ZBias)] = 14;
  b.renderStates[uint32_t(RenderState::CullMode)] = uint32_t(Cull::None);
  b.transforms[0].m[3][0] = 5;
  b.stageStates[2][uint32_t(TextureStageState::ColorArg1)] = TextureArg::Specular;  // behind a disabled stage
  EXPECT_TRUE(SameKey());
  // Equal keys must also hash equal, or a hash table keyed on them could miss the shared entry.
  EXPECT_EQ(ShaderKeyHash()(MakeShaderKey(a, PrimitiveType::TriangleList)),
            ShaderKeyHash()(MakeShaderKey(b, PrimitiveType::TriangleList)));
}

TEST_F(ShaderKeyTest, LightingDetailsMatterOnlyWithLightingOn) {
  SetBoth(RenderState::Lighting, 0);
  b.lightEnabled[1] = true;
  b.renderStates[uint32_t(RenderState::LocalViewer)] = 0;
  EXPECT_TRUE(SameKey());
  // With lighting on for both, b's enabled light 1 and LocalViewer 0 now reach the shaders and
  // split the keys.
  SetBoth(RenderState::Lighting, 1);
  EXPECT_FALSE(SameKey());
}

TEST_F(ShaderKeyTest, StatesTheShadersReadMakeNewKeys) {
  const std::function<void(DeviceState&)> changes[] = {
      [](DeviceState& s) { s.fvf = 0x2D2; },
      [](DeviceState& s) { s.renderStates[uint32_t(RenderState::AlphaTestEnable)] = 1; },
      [](DeviceState& s) { s.renderStates[uint32_t(RenderState::SpecularEnable)] = 1; },
      [this](DeviceState& s) { s.textures[0] = someTexture; },
      [](DeviceState& s) { s.stageStates[0][uint32_t(TextureStageState::ColorOp)] = uint32_t(TextureOp::DotProduct3); },
      [](DeviceState& s) { s.stageStates[0][uint32_t(TextureStageState::ResultArg)] = TextureArg::Temp; },
      [](DeviceState& s) {
        s.stageStates[0][uint32_t(TextureStageState::TexCoordIndex)] = TexCoordIndex::CameraSpaceNormal;
      },
      [](DeviceState& s) { s.stageStates[0][uint32_t(TextureStageState::TextureTransformFlags)] = 2; },
      [](DeviceState& s) { s.renderStates[uint32_t(RenderState::Wrap0)] = WrapCoord::U; },
      [](DeviceState& s) { s.renderStates[uint32_t(RenderState::ClipPlaneEnable)] = 1u << 5; },
      [](DeviceState& s) { s.renderStates[uint32_t(RenderState::ShadeMode)] = uint32_t(Shade::Flat); },
  };
  // b is reset to a before each change, so every check covers exactly one differing state.
  for (size_t i = 0; i < std::size(changes); ++i) {
    b = a;
    changes[i](b);
    EXPECT_FALSE(SameKey()) << "change " << i;
  }
}

TEST_F(ShaderKeyTest, WrappingNeedsAGeometryShaderOnlyForTriangles) {
  a.renderStates[uint32_t(RenderState::Wrap0)] = WrapCoord::U | WrapCoord::V;
  // Wrap0 with both U and V set asks for wrapping; triangle primitives need it and lines don't.
  EXPECT_TRUE(MakeShaderKey(a, PrimitiveType::TriangleStrip).NeedsWrap());
  EXPECT_FALSE(MakeShaderKey(a, PrimitiveType::LineList).NeedsWrap());
  // Triangle keys with wrapping produce a geometry shader, while point keys produce none.
  EXPECT_FALSE(GenerateShaders(MakeShaderKey(a, PrimitiveType::TriangleList), true).geometry.empty());
  EXPECT_TRUE(GenerateShaders(MakeShaderKey(a, PrimitiveType::PointList), true).geometry.empty());
}

}  // namespace
}  // namespace platform
