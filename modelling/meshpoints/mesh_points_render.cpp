// The device side of mesh points: their buffers and their passes, the look of the NoDetailOrBumpMaps render mode
// with an optional wire and point overlay.
#include <cstring>

#include "draw/device_render_state.h"
#include "draw/render_state_bundles.h"
#include "modelling/meshpoints/mesh_points.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/object_render.h"

using namespace platform;

namespace {

constexpr uint32_t kPositionFormat = 0x002;  // position only
constexpr uint32_t kPositionStride = 12;

// Source colour scaled by its alpha is added to what is already drawn, so the highlight pass in
// DrawPasses can only brighten the base pass beneath it.
void AddOnTop(Device& device) {
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::One);
}

// White material whose diffuse alpha sets the strength: DrawWireOverlay draws with alpha 0.2 for
// faint lines, then sets alpha 1 back for later draws.
Material WhiteMaterial(float alpha) {
  Material m;
  m.diffuse = {1, 1, 1, alpha};
  m.ambient = {1, 1, 1, 1};
  m.power = 20;
  return m;
}

}  // namespace

// Rebuilds the position-only buffer when the vertex count changed or the buffer is gone, and
// refills it on every call. It then uploads the mirrored half and then the first half, using slot
// colours 0 and 1. A false result makes Draw skip the frame.
bool MeshPoints::Upload(Device& device, const TextureSlots& slots) {
  const int n = geometry_.GetVertexCount();
  // With 40 vertices held and 40 wanted, the buffer is kept and only refilled; with 41 wanted, it
  // is freed and created again at 41 × 12 bytes.
  if (n != positionCount_ || !positions_) {
    positions_.Reset();
    // The count is zeroed before creating, so a failed creation leaves both a null buffer and a
    // zero count, and the next Upload tries again.
    positionCount_ = 0;
    if (device.CreateVertexBuffer(static_cast<uint32_t>(n) * kPositionStride, 0, kPositionFormat, Pool::Managed,
                                  positions_.Put()) != Status::Ok) {
      positions_.Reset();
      return false;
    }
    positionCount_ = n;
  }
  uint8_t* bytes = nullptr;
  // A failed lock returns before the geometry upload below, so the refill stays pending and the
  // next Draw retries it.
  if (positions_->Lock(0, 0, &bytes, 0) != Status::Ok || !bytes) return false;
  for (const GeometryVertex& v : geometry_.Vertices()) {
    // Each point is placed at the vertex's u2, v2 pair with z 0, not at its 3D position, so
    // DrawPoints shows a flat layout of the vertices.
    const float position[3] = {v.u2, v.v2, 0};
    std::memcpy(bytes, position, sizeof position);
    bytes += sizeof position;
  }
  positions_->Unlock();
  const uint32_t diffuse = DeviceColour(slots.GetColour(0)), specular = DeviceColour(slots.GetColour(1));
  // A mirrored half with no triangles is not uploaded, and DrawFaces skips it.
  if (mirrored_.GetTriangleCount() > 0 && !mirrored_.Upload(device, diffuse, specular)) return false;
  // The first set last, since its refill stands for both halves: any failure above is retried at the next draw.
  return geometry_.Upload(device, diffuse, specular);
}

// Sets the state both face passes start from. DrawPoints later replaces the vertex format set here
// with the position-only one.
void MeshPoints::SetFaceState(Device& device) {
  SetAlphaTestedBlend(device);
  ApplyMaterialBlend(device, surface_->GetRenderFlags());
  device.SetVertexShader(kSurfaceVertexFormat);
}

// Each half binds its own vertex and index buffers before drawing, and a half with no triangles is
// skipped, so a surface without a mirrored copy costs one draw call.
void MeshPoints::DrawFaces(Device& device) const {
  for (const GeometryBuffer* half : {&geometry_, &mirrored_}) {
    if (half->GetTriangleCount() == 0) continue;
    device.SetStreamSource(0, half->GetDeviceVertexBuffer(), kSurfaceVertexStride);
    device.SetIndices(half->GetDeviceIndexBuffer(), 0);
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(half->GetVertexCount()), 0,
                                static_cast<uint32_t>(half->GetTriangleCount()));
  }
}

// Returns early with no surface or no faces. Slots given in the pass take the place of the linked
// object's slots. The two textured passes always run; the wire overlay and points are added only
// when overlay is set.
void MeshPoints::Draw(Device& device, const ObjectPass& pass, bool overlay) {
  if (!surface_ || GetFaceCount() == 0) return;
  // The look of the surface's linked object: its maps, colours and light orientations.
  const SceneObject& linked = LinkedObjectOf(*surface_);
  const TextureSlots& slots = pass.slots ? *pass.slots : linked.GetTextureSlots();
  if (geometry_.RefillPending() && !Upload(device, slots)) return;
  // Even with no refill pending, the device buffers may not exist yet, and drawing from them would
  // bind nothing.
  if (!geometry_.DeviceReady()) return;
  DrawPasses(device, pass, {slots, linked}, false);
  if (!overlay) return;
  DrawWireOverlay(device, pass, false);
  DrawPoints(device);
}

// Two textured passes over the same faces. The first combines the base colour lightmap with the
// base-light normal map, turned by the base-light orientation. The second combines the highlight
// colour and highlight normal map, turned by the highlight orientation, and adds it on top.
// mirroredCopy sets both the culling and the orientation matrices.
void MeshPoints::DrawPasses(Device& device, const ObjectPass& pass, const MeshPointLook& look, bool mirroredCopy) {
  const TextureSlots& slots = look.slots;
  const float baseLight = look.object.GetProperty(object_property::kBaseLightOrientation);
  const float highlight = look.object.GetProperty(object_property::kHighlightOrientation);
  SetFaceState(device);
  SetMirroredCulling(device, pass.face, mirroredCopy);
  LightingOff(device);
  StageLightmap(device, 0, MapTexture(slots, MapKind::BaseColour), pass.mirrorMaps);
  StageCameraNormalMap(device, 1, MapTexture(slots, MapKind::BaseLight), BuildHighlightMatrix(mirroredCopy, baseLight));
  StageModulateCurrent(device, 1);
  // Only stages 0 and 1 combine. ResetStages at the end puts stages 0 to 1 back for later drawing.
  DisableStage(device, 2);
  DrawFaces(device);
  StageLightmapSpecular(device, 0, MapTexture(slots, MapKind::HighlightColour), pass.mirrorMaps);
  StageCameraNormalMap(device, 1, MapTexture(slots, MapKind::Highlight), BuildHighlightMatrix(mirroredCopy, highlight));
  StageModulateCurrent(device, 1);
  AddOnTop(device);
  DrawFaces(device);
  ResetStages(device, 2);
}

// Draws the faces again as lit, white, faint wireframe. A z bias of 2 lets the lines win the depth
// test against the solid faces they lie on. The alpha test with reference 1 drops fully
// transparent pixels. Afterwards fill mode, bias, vertex colour and material are restored, but the
// blend and alpha-test states are left as set here.
void MeshPoints::DrawWireOverlay(Device& device, const ObjectPass& pass, bool mirroredCopy) {
  SetMirroredCulling(device, pass.face, mirroredCopy);
  device.SetRenderState(RenderState::FillMode, Fill::Wireframe);
  device.SetRenderState(RenderState::ZBias, 2u);
  device.SetRenderState(RenderState::ColorVertex, 0u);
  device.SetRenderState(RenderState::Lighting, 1u);
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::AlphaTestEnable, 1u);
  device.SetRenderState(RenderState::AlphaRef, 1u);
  device.SetRenderState(RenderState::AlphaFunc, Cmp::Greater);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  device.SetMaterial(WhiteMaterial(0.2f));
  DrawFaces(device);
  device.SetRenderState(RenderState::ColorVertex, 1u);
  LightingOff(device);
  device.SetRenderState(RenderState::FillMode, Fill::Solid);
  device.SetRenderState(RenderState::ZBias, 0u);
  device.SetMaterial(WhiteMaterial(1));
}

// Draws the flat (u2, v2) layout from Upload: the triangle edges as wireframe, then a point at
// each vertex. Depth testing is off so they show over the surface, and culling is off so both
// windings appear. It reuses the geometry's index buffer, so positions_ must hold the same vertex
// count, which Upload keeps true.
void MeshPoints::DrawPoints(Device& device) {
  const auto vertices = static_cast<uint32_t>(geometry_.GetVertexCount());
  device.SetVertexShader(kPositionFormat);
  device.SetStreamSource(0, positions_.get(), kPositionStride);
  device.SetIndices(geometry_.GetDeviceIndexBuffer(), 0);
  ResetStages(device, 4);
  LightingOff(device);
  device.SetRenderState(RenderState::Lighting, 1u);
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::AlphaRef, 8u);
  device.SetRenderState(RenderState::ZEnable, 0u);
  device.SetRenderState(RenderState::FillMode, Fill::Wireframe);
  device.SetRenderState(RenderState::CullMode, Cull::None);
  // The first set only: the mirrored one lies on the same (u, v) points.
  device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, vertices, 0, static_cast<uint32_t>(GetFaceCount()));
  device.DrawPrimitive(PrimitiveType::PointList, 0, vertices);
  // Only fill mode is restored; depth test, culling, vertex format and blend stay as set above for
  // whatever draws next.
  device.SetRenderState(RenderState::FillMode, Fill::Solid);
}
