// The render-state bundles of the object passes.
#include "draw/render_state_bundles.h"

#include "core/d3d_util.h"
#include "draw/device_render_state.h"

using namespace platform;

namespace {

using TSS = TextureStageState;

// Writes one combiner's operation and its two arguments. Colour and alpha share this helper and
// differ only in the three state keys passed.
void Combine(Device& device, uint32_t stage, TSS op, TSS arg1, TSS arg2, TextureOp value, uint32_t a1, uint32_t a2) {
  device.SetTextureStageState(stage, op, value);
  device.SetTextureStageState(stage, arg1, a1);
  device.SetTextureStageState(stage, arg2, a2);
}

void Address(Device& device, uint32_t stage, TextureAddress u, TextureAddress v) {
  device.SetTextureStageState(stage, TSS::AddressU, u);
  device.SetTextureStageState(stage, TSS::AddressV, v);
}

// The wrap state for a stage is found by offset from Wrap0, so stage 2 gives Wrap0 + 2.
RenderState WrapOf(uint32_t stage) { return RenderState(uint32_t(RenderState::Wrap0) + stage); }

constexpr uint32_t kWrapUV = WrapCoord::U | WrapCoord::V;

// Shared by both lightmap bundles: colourArg2 chooses the second colour factor (Current or
// Specular), while alpha is always texture times Current. Wrap0 and Wrap1 are set to UV wrapping
// whatever stage is given.
void Lightmap(Device& device, uint32_t stage, Texture* texture, bool mirror, uint32_t colourArg2) {
  device.SetTexture(stage, texture);
  device.SetTextureStageState(stage, TSS::TexCoordIndex, 1u);
  // Mirroring applies to U only; V always wraps.
  Address(device, stage, mirror ? TextureAddress::Mirror : TextureAddress::Wrap, TextureAddress::Wrap);
  device.SetRenderState(RenderState::Wrap1, kWrapUV);
  device.SetRenderState(RenderState::Wrap0, kWrapUV);
  device.SetTextureStageState(stage, TSS::TextureTransformFlags, TextureTransform::Disable);
  SetStageColour(device, stage, TextureOp::Modulate, TextureArg::Texture, colourArg2);
  SetStageAlpha(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
}

// Coordinates come from the camera-space normal, combined with the coordinate-set index and run
// through `matrix`. Count2 tells the device to use two components of the result.
void CameraNormalLookup(Device& device, uint32_t stage, Texture* texture, uint32_t coordinateSet,
                        const Matrix& matrix) {
  device.SetTexture(stage, texture);
  Address(device, stage, TextureAddress::Clamp, TextureAddress::Clamp);
  device.SetTextureStageState(stage, TSS::TexCoordIndex, coordinateSet | TexCoordIndex::CameraSpaceNormal);
  device.SetTransform(TextureTransformOf(stage), matrix);
  device.SetTextureStageState(stage, TSS::TextureTransformFlags, TextureTransform::Count2);
}

// Passes only pixels whose alpha is greater than `reference`, so 128 needs at least 129 and 1
// needs at least 2.
void AlphaTest(Device& device, uint32_t reference) {
  device.SetRenderState(RenderState::AlphaFunc, Cmp::Greater);
  device.SetRenderState(RenderState::AlphaRef, reference);
  device.SetRenderState(RenderState::AlphaTestEnable, 1u);
}

void OrdinaryBlendFactors(Device& device) {
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

void DepthOn(Device& device) {
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1u);
  device.SetRenderState(RenderState::ZEnable, 1u);
}

}  // namespace

void SetStageColour(Device& device, uint32_t stage, TextureOp op, uint32_t arg1, uint32_t arg2) {
  Combine(device, stage, TSS::ColorOp, TSS::ColorArg1, TSS::ColorArg2, op, arg1, arg2);
}

void SetStageAlpha(Device& device, uint32_t stage, TextureOp op, uint32_t arg1, uint32_t arg2) {
  Combine(device, stage, TSS::AlphaOp, TSS::AlphaArg1, TSS::AlphaArg2, op, arg1, arg2);
}

// By the fixed-function rule, a stage whose colour operation is Disable also ends the cascade, so
// later stages stop taking part.
void DisableStage(Device& device, uint32_t stage) {
  device.SetTextureStageState(stage, TSS::ColorOp, TextureOp::Disable);
  device.SetTextureStageState(stage, TSS::AlphaOp, TextureOp::Disable);
}

void StageBaseTexture(Device& device, uint32_t stage, Texture* texture) {
  device.SetTexture(stage, texture);
  device.SetTextureStageState(stage, TSS::TexCoordIndex, 0u);
  SetStageColour(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
  SetStageAlpha(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
  Address(device, stage, TextureAddress::Wrap, TextureAddress::Wrap);
  // A wrap value of zero turns coordinate wrapping off for this stage, which the lightmap bundle
  // would otherwise leave on.
  device.SetRenderState(WrapOf(stage), 0u);
  device.SetTextureStageState(stage, TSS::TextureTransformFlags, TextureTransform::Disable);
}

void StageLightmap(Device& device, uint32_t stage, Texture* texture, bool mirror) {
  Lightmap(device, stage, texture, mirror, TextureArg::Current);
}

void StageLightmapSpecular(Device& device, uint32_t stage, Texture* texture, bool mirror) {
  Lightmap(device, stage, texture, mirror, TextureArg::Specular);
}

// The stage's own index is used as the coordinate set, so stage 3 reads set 3.
void StageCameraNormalMap(Device& device, uint32_t stage, Texture* texture, const Matrix& matrix) {
  CameraNormalLookup(device, stage, texture, stage, matrix);
}

void StageThirdCoordinates(Device& device, uint32_t stage, Texture* texture) {
  device.SetTexture(stage, texture);
  Address(device, stage, TextureAddress::Clamp, TextureAddress::Clamp);
  device.SetTextureStageState(stage, TSS::TexCoordIndex, 2u);
  device.SetTextureStageState(stage, TSS::TextureTransformFlags, TextureTransform::Disable);
}

// The bump stage is the stage before `stage`: with stage 2, the bump stage is 1 and Wrap1 gets UV
// wrapping twice.
void StageBumpEnvironment(Device& device, uint32_t stage, Texture* environment, Texture* bump, bool mirror,
                          const Vec3& direction, float strength, const Matrix& matrix) {
  const uint32_t bumpStage = stage - 1;
  SetBumpEnvironmentStage(device, bumpStage, bump, direction, mirror, strength);
  Address(device, bumpStage, mirror ? TextureAddress::Mirror : TextureAddress::Wrap, TextureAddress::Wrap);
  device.SetTextureStageState(bumpStage, TSS::TextureTransformFlags, TextureTransform::Disable);
  device.SetRenderState(WrapOf(bumpStage), kWrapUV);
  device.SetRenderState(RenderState::Wrap1, kWrapUV);
  // The environment lookup uses coordinate set 0 together with the camera-space normal, whatever
  // the stage number.
  CameraNormalLookup(device, stage, environment, 0, matrix);
}

void StageModulateCurrent(Device& device, uint32_t stage) {
  SetStageColour(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
  SetStageAlpha(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
}

void StageModulateSpecular(Device& device, uint32_t stage) {
  SetStageColour(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Specular);
  SetStageAlpha(device, stage, TextureOp::Modulate, TextureArg::Texture, TextureArg::Current);
}

// Blending is off here, but the ordinary factors are still set, so a later pass that only enables
// blending gets source-over.
void SetAlphaTestedBlend(Device& device) {
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  AlphaTest(device, 128);
  OrdinaryBlendFactors(device);
  DepthOn(device);
  device.SetRenderState(RenderState::ZBias, 0u);
}

// With count 3, stages 0 to 2 are disabled, their wrapping and transforms turned off, and stage i
// reads coordinate set i. The render states after the loop apply once.
void ResetStages(Device& device, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    DisableStage(device, i);
    device.SetRenderState(WrapOf(i), 0u);
    device.SetTextureStageState(i, TSS::TextureTransformFlags, TextureTransform::Disable);
    device.SetTextureStageState(i, TSS::TexCoordIndex, i);
  }
  device.SetRenderState(RenderState::CullMode, Cull::None);
  DepthOn(device);
  OrdinaryBlendFactors(device);
  LightingOff(device);
}

// The test acts as an exclusive or: face true and mirroredCopy false gives CW, both true or both
// false gives CCW.
void SetMirroredCulling(Device& device, bool face, bool mirroredCopy) {
  device.SetRenderState(RenderState::CullMode, face != mirroredCopy ? Cull::CW : Cull::CCW);
}

void LightingOff(Device& device) {
  device.SetRenderState(RenderState::Lighting, 0u);
  device.SetRenderState(RenderState::SpecularEnable, 0u);
}

// Flags 0 leave depth writes and AlphaBlendEnable untouched and set a 128 alpha test with ordinary
// factors. Transparent|Glow turns depth writes off, blending on, an alpha threshold of 1 and
// additive SrcAlpha/One factors. Glow alone keeps the 128 threshold.
void ApplyMaterialBlend(Device& device, uint32_t flags) {
  if (flags & (MaterialBlend::Transparent | MaterialBlend::Glow))
    SetDeviceRenderState(device, RenderState::ZWriteEnable, 0u);
  if (flags & MaterialBlend::Transparent) {
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    AlphaTest(device, 1);
  } else {
    AlphaTest(device, 128);
  }
  if (flags & MaterialBlend::Glow) {
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::One);
  } else {
    OrdinaryBlendFactors(device);
  }
}
