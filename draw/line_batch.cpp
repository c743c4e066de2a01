// The line and point batchers and the states they draw with.
#include "draw/line_batch.h"

#include "draw/device_render_state.h"
#include "draw/render_state_bundles.h"
#include "draw/view_axes.h"
#include "platform/math/vector.h"

using namespace platform;

PrimitiveBatch g_primitiveBatch;
LineBatch g_lineBatch;

namespace {

using TSS = TextureStageState;

// Turns on blending with source-over factors and an alpha test that passes only pixels whose alpha
// is above 1, so pixels with alpha 0 or 1 are dropped.
void BlendOverWithAlphaTest(Device& device) {
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::AlphaTestEnable, 1u);
  device.SetRenderState(RenderState::AlphaFunc, Cmp::Greater);
  device.SetRenderState(RenderState::AlphaRef, 1u);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

// A light along the current viewing direction, so lines facing the viewer are bright.
void LightFromView(Device& device) {
  Light light;
  light.type = LightType::Directional;
  // The direction is the cross product of the view's up and right axes, each normalised first;
  // with up (0,1,0) and right (1,0,0) it comes out as (0,0,-1).
  light.direction = Normalize(Cross(Normalize(g_viewAxes.up), Normalize(g_viewAxes.right)));
  // A diffuse intensity of 2 doubles the light's contribution, so a normal at 60 degrees from the
  // light (cosine 0.5) already reaches factor 1.
  light.diffuse = {2, 2, 2, 1};
  light.specular = {1, 1, 1, 0};
  device.SetLight(0, light);
  device.LightEnable(0, true);
  // Only light 0 contributes, and ambient is zero, so vertices whose normals face away from the
  // light get no light at all.
  device.LightEnable(1, false);
  device.SetRenderState(RenderState::Ambient, 0u);
}

}  // namespace

// Each segment is stored as two consecutive vertices, and one that does not fit is dropped whole.
// This keeps count_ even, so Draw's count_ / 2 covers only complete pairs; at count_ 63999, 63999
// + 2 > 64000 and the segment is skipped.
void PrimitiveBatch::AddLine2(const Vec3& a, const Vec3& b, Color colourA, Color colourB) {
  if (count_ + 2 > kCapacity) return;
  vertices_[count_++] = {a, colourA};
  vertices_[count_++] = {b, colourB};
}

// Sets blend factors, an unlit coloured-vertex format and depth states, then draws, then restores
// depth and lighting. AlphaBlendEnable is left as the caller set it.
void PrimitiveBatch::Draw(Device& device) const {
  device.SetRenderState(RenderState::AlphaTestEnable, 0u);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  device.SetRenderState(RenderState::Lighting, 0u);
  device.SetVertexShader(kColouredVertexFormat);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1u);
  SetDeviceRenderState(device, RenderState::ZEnable, 1u);
  // An Always depth test lets every line pass whatever is already drawn, while writes stay on.
  // ZBias 14 applies only to this draw.
  device.SetRenderState(RenderState::ZFunc, Cmp::Always);
  device.SetRenderState(RenderState::ZBias, 14u);
  // One line per vertex pair; fewer than two vertices draws nothing.
  if (count_ >= 2)
    device.DrawPrimitiveUP(PrimitiveType::LineList, count_ / 2, vertices_.data(), sizeof(ColouredVertex));
  // Afterwards the depth bias is zero, the depth test is LessEqual and lighting is on again.
  device.SetRenderState(RenderState::ZBias, 0u);
  device.SetRenderState(RenderState::ZFunc, Cmp::LessEqual);
  device.SetRenderState(RenderState::Lighting, 1u);
  SetDeviceRenderState(device, RenderState::ZEnable, 1u);
  SetDeviceRenderState(device, RenderState::ZWriteEnable, 1u);
}

// The same whole-segment rule as PrimitiveBatch::AddLine2, so lineCount_ stays even.
void LineBatch::AddLine(const Vec3& a, const Vec3& b, const Vec3& normalA, const Vec3& normalB, Color colourA,
                        Color colourB) {
  if (lineCount_ + 2 > kCapacity) return;
  lines_[lineCount_++] = {a, normalA, colourA};
  lines_[lineCount_++] = {b, normalB, colourB};
}

// Flat lines lie at z = 0 and keep the same pairing rule, in their own array and count.
void LineBatch::AddLine2D(float ax, float ay, float bx, float by, Color colourA, Color colourB) {
  if (flatCount_ + 2 > kCapacity) return;
  flat_[flatCount_++] = {{ax, ay, 0}, colourA};
  flat_[flatCount_++] = {{bx, by, 0}, colourB};
}

// A point takes one vertex, so pointCount_ can be odd and can fill all kCapacity slots.
void LineBatch::AddPoint(const Vec3& position, const Vec3& normal, Color colour) {
  if (pointCount_ + 1 > kCapacity) return;
  points_[pointCount_++] = {position, normal, colour};
}

// Sets up the view light and the two combiner stages first, then blending and state, draws lines
// before points, and finally restores culling, lighting and both stages.
void LineBatch::Draw(Device& device, bool hideBackfaces) const {
  LightFromView(device);
  // Stage 0 takes the dot product of the Temp register and the vertex diffuse colour, for both
  // colour and alpha.
  SetStageColour(device, 0, TextureOp::DotProduct3, TextureArg::Temp, TextureArg::Diffuse);
  device.SetTextureStageState(0, TSS::ColorArg0, TextureArg::Specular);
  SetStageAlpha(device, 0, TextureOp::DotProduct3, TextureArg::Temp, TextureArg::Diffuse);
  device.SetTextureStageState(0, TSS::AlphaArg0, TextureArg::Diffuse);
  // Stage 1 multiplies the vertex diffuse colour by the complement (1 − x) of Temp for colour, and
  // of stage 0's result for alpha.
  SetStageColour(device, 1, TextureOp::Modulate, TextureArg::Temp | TextureArg::Complement, TextureArg::Diffuse);
  SetStageAlpha(device, 1, TextureOp::Modulate, TextureArg::Current | TextureArg::Complement, TextureArg::Diffuse);

  BlendOverWithAlphaTest(device);
  device.SetVertexShader(kLitLineVertexFormat);
  device.SetRenderState(RenderState::CullMode, Cull::CCW);
  // The depth test is off, so these lines draw over everything, in the order they were added.
  device.SetRenderState(RenderState::ZEnable, 0u);
  device.SetRenderState(RenderState::SpecularEnable, 0u);
  // With lighting off, the vertex normals play no part in the colour.
  device.SetRenderState(RenderState::Lighting, hideBackfaces ? 1u : 0u);
  if (lineCount_ >= 2)
    device.DrawPrimitiveUP(PrimitiveType::LineList, lineCount_ / 2, lines_.data(), sizeof(LitLineVertex));
  if (pointCount_ > 0)
    device.DrawPrimitiveUP(PrimitiveType::PointList, pointCount_, points_.data(), sizeof(LitLineVertex));

  // The depth test is left off after this pass.
  device.SetRenderState(RenderState::CullMode, Cull::None);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  device.SetRenderState(RenderState::Lighting, 0u);
  DisableStage(device, 0);
  DisableStage(device, 1);
}

// Unlit, with both texture stages off, so each flat line takes its colour only from its vertex
// colours.
void LineBatch::Draw2D(Device& device) const {
  device.SetRenderState(RenderState::Lighting, 0u);
  DisableStage(device, 0);
  DisableStage(device, 1);
  BlendOverWithAlphaTest(device);
  device.SetVertexShader(kColouredVertexFormat);
  device.SetRenderState(RenderState::CullMode, Cull::None);
  device.SetRenderState(RenderState::ZEnable, 0u);
  device.SetRenderState(RenderState::SpecularEnable, 0u);
  if (flatCount_ >= 2)
    device.DrawPrimitiveUP(PrimitiveType::LineList, flatCount_ / 2, flat_.data(), sizeof(ColouredVertex));
}
