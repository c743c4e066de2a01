/*
 * Draws one untextured, unlit screen-space line strip, blended by source alpha, with depth writes
 * off during the draw; afterwards depth writes are on and blending is off.
 */
#include "draw/screen_strip.h"

#include "draw/device_render_state.h"
#include "draw/render_state_bundles.h"

using platform::RenderState;

void DrawScreenStrip(platform::Device& device, std::span<const ScreenVertex> strip) {
  if (strip.size() < 2) return;
  DisableStage(device, 0);
  device.SetTexture(0, nullptr);
  device.SetRenderState(RenderState::Lighting, 0u);
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::SrcBlend, platform::Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, platform::Blend::InvSrcAlpha);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 0);
  device.SetVertexShader(platform::Fvf::XyzRhw | platform::Fvf::Diffuse);
  // n vertices make n − 1 segments, for example 5 vertices draw 4 lines.
  device.DrawPrimitiveUP(platform::PrimitiveType::LineStrip, uint32_t(strip.size() - 1), strip.data(),
                         sizeof(ScreenVertex));
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1);
  device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
}
