// Creation defaults of the fixed-function state.
#include "platform/gfx/device_state.h"

namespace platform {

// Everything not written below keeps its zero or default-constructed value: render and stage
// states are zero-filled by DeviceState, transforms, material and clip planes take their own
// defaults, and only the depth enable and the viewport depend on the arguments.
DeviceState DeviceState::Defaults(uint32_t width, uint32_t height, bool hasDepthBuffer) {
  DeviceState s;
  // The lambda stores each state at the slot numbered by its enum value, so BlendOp (171) is the
  // highest slot used and fits below kRenderStateCount (172).
  auto rs = [&s](RenderState state, uint32_t value) { s.renderStates[uint32_t(state)] = value; };
  rs(RenderState::ZEnable, hasDepthBuffer ? 1 : 0);
  rs(RenderState::FillMode, uint32_t(Fill::Solid));
  rs(RenderState::ShadeMode, uint32_t(Shade::Gouraud));
  rs(RenderState::ZWriteEnable, 1);
  rs(RenderState::LastPixel, 1);
  rs(RenderState::SrcBlend, uint32_t(Blend::One));
  rs(RenderState::DestBlend, uint32_t(Blend::Zero));
  rs(RenderState::CullMode, uint32_t(Cull::CCW));
  rs(RenderState::ZFunc, uint32_t(Cmp::LessEqual));
  rs(RenderState::AlphaFunc, uint32_t(Cmp::Always));
  // Float-valued states store the float's bit pattern, so FogEnd holds the bits of 1.0f, not the
  // integer 1, and is read back with GetFloat.
  rs(RenderState::FogEnd, FloatBits(1.0f));
  rs(RenderState::FogDensity, FloatBits(1.0f));
  rs(RenderState::StencilFail, uint32_t(StencilOp::Keep));
  rs(RenderState::StencilZFail, uint32_t(StencilOp::Keep));
  rs(RenderState::StencilPass, uint32_t(StencilOp::Keep));
  rs(RenderState::StencilFunc, uint32_t(Cmp::Always));
  // All 32 bits are set, so the stencil compare and stencil writes cover every bit by default.
  rs(RenderState::StencilMask, 0xFFFFFFFF);
  rs(RenderState::StencilWriteMask, 0xFFFFFFFF);
  rs(RenderState::TextureFactor, 0xFFFFFFFF);
  rs(RenderState::Clipping, 1);
  rs(RenderState::Lighting, 1);
  rs(RenderState::ColorVertex, 1);
  rs(RenderState::LocalViewer, 1);
  // Diffuse and specular are taken from the vertex's first and second colours, while ambient and
  // emissive come from the Material record.
  rs(RenderState::DiffuseMaterialSource, uint32_t(MaterialSource::Color1));
  rs(RenderState::SpecularMaterialSource, uint32_t(MaterialSource::Color2));
  rs(RenderState::AmbientMaterialSource, uint32_t(MaterialSource::Material));
  rs(RenderState::EmissiveMaterialSource, uint32_t(MaterialSource::Material));
  rs(RenderState::PointSize, FloatBits(1.0f));
  rs(RenderState::PointSizeMin, FloatBits(1.0f));
  rs(RenderState::PointSizeMax, FloatBits(64.0f));
  rs(RenderState::PointScaleA, FloatBits(1.0f));
  rs(RenderState::MultisampleAntialias, 1);
  rs(RenderState::MultisampleMask, 0xFFFFFFFF);
  rs(RenderState::PatchSegments, FloatBits(1.0f));
  // One bit per channel: 0xF leaves writes to all four colour channels on.
  rs(RenderState::ColorWriteEnable, 0xF);
  rs(RenderState::BlendOp, uint32_t(BlendOp::Add));

  // All kMaxTextureStages (8) stages get defaults, although the combiner runs only the first
  // kCombinerStages (4).
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    auto ts = [&s, stage](TextureStageState state, uint32_t value) { s.stageStates[stage][uint32_t(state)] = value; };
    // Only stage 0 starts enabled, modulating the texture with the current colour and taking alpha
    // from the texture; stages 1 and up start Disabled.
    ts(TextureStageState::ColorOp, uint32_t(stage == 0 ? TextureOp::Modulate : TextureOp::Disable));
    // TextureArg values are plain uint32_t constants, so they need no cast, unlike the enum class
    // values around them.
    ts(TextureStageState::ColorArg1, TextureArg::Texture);
    ts(TextureStageState::ColorArg2, TextureArg::Current);
    ts(TextureStageState::AlphaOp, uint32_t(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
    ts(TextureStageState::AlphaArg1, TextureArg::Texture);
    ts(TextureStageState::AlphaArg2, TextureArg::Current);
    // Each stage reads the coordinate set with its own number in PassThru mode (0 in the high
    // bits), so stage 3 gets 3.
    ts(TextureStageState::TexCoordIndex, stage);
    ts(TextureStageState::AddressU, uint32_t(TextureAddress::Wrap));
    ts(TextureStageState::AddressV, uint32_t(TextureAddress::Wrap));
    ts(TextureStageState::AddressW, uint32_t(TextureAddress::Wrap));
    ts(TextureStageState::MagFilter, uint32_t(TextureFilter::Point));
    ts(TextureStageState::MinFilter, uint32_t(TextureFilter::Point));
    ts(TextureStageState::MipFilter, uint32_t(TextureFilter::None));
    ts(TextureStageState::MaxAnisotropy, 1);
    ts(TextureStageState::TextureTransformFlags, TextureTransform::Disable);
    ts(TextureStageState::ColorArg0, TextureArg::Current);
    ts(TextureStageState::AlphaArg0, TextureArg::Current);
    ts(TextureStageState::ResultArg, TextureArg::Current);
  }

  // A light enabled before it was ever set is white, directional, pointing along +z.
  for (Light& light : s.lights) {
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0, 0, 1};
  }
  // The viewport covers the whole back buffer from 0,0 at width x height, with a depth range of 0
  // to 1.
  s.viewport = {0, 0, width, height, 0, 1};
  return s;
}

}  // namespace platform
