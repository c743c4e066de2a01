// The render passes of a surface object by render mode, its software lightmap coordinates, its
// displacement and the copy-out of its geometry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/kelpa_app.h"
#include "core/texture_names.h"
#include "draw/device_render_state.h"
#include "draw/render_state_bundles.h"
#include "draw/view_axes.h"
#include "modelling/surfaces/object_render.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"

using namespace platform;

namespace {

using TSS = TextureStageState;

// Stride and layout are kSurfaceVertexStride's; only the shader handle differs from
// kSurfaceVertexFormat. SoftwareLightmapPasses sets it directly rather than through BindGeometry,
// which would install the format without the third set.
constexpr uint32_t kSoftwareLightmapFormat = 0x3D2;  // the surface vertex with its third coordinate set read
// Byte offset inside each device vertex where ComputeSoftwareLightmapCoords writes its two floats,
// the coordinates StageThirdCoordinates reads.
constexpr uint32_t kThirdSetOffset = 48;
using namespace object_property;
// Both coordinates wrap. LitTexturedPass sets this on stages 0 and 1, while SoftwareLightmapPasses
// clears Wrap0 and Wrap2 so its computed coordinates interpolate straight.
constexpr uint32_t kWrapUV = WrapCoord::U | WrapCoord::V;
// How far round the view the key light stands before the base-light orientation turns it: 144 degrees.
constexpr float kKeyLightTurn = 4 * kPi / 5;
// Pins the float that 4 * kPi / 5 rounds to, so a change to kPi or to the expression fails at
// compile time rather than turning the key light.
static_assert(kKeyLightTurn == 2.5132742f);

// Stages off and back on their own coordinate sets between the two draws of a pass.
void DisableStages(Device& device, uint32_t count) {
  // Each stage i also gets coordinate index i back. A stage that read generated or other
  // coordinates in the first draw therefore starts the second draw from its own set.
  for (uint32_t i = 0; i < count; ++i) {
    DisableStage(device, i);
    device.SetTextureStageState(i, TSS::TexCoordIndex, i);
  }
}

// Additive blend: the source, scaled by its alpha, is added to the frame at full destination
// weight, so the highlight draw brightens the first draw instead of covering it.
void AddOnTop(Device& device) {
  device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
  device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  device.SetRenderState(RenderState::DestBlend, Blend::One);
}

// Linear min, mag and mip filtering on stages 0 to stages - 1. The LOD bias goes in as the float's
// bit pattern through FloatBits; the negative values used here (-0.5 for bump, -1 for lit
// textures) pick sharper mip levels.
void LinearFilters(Device& device, uint32_t stages, float lodBias) {
  for (uint32_t i = 0; i < stages; ++i) {
    device.SetTextureStageState(i, TSS::MinFilter, TextureFilter::Linear);
    device.SetTextureStageState(i, TSS::MagFilter, TextureFilter::Linear);
    device.SetTextureStageState(i, TSS::MipFilter, TextureFilter::Linear);
    device.SetTextureStageState(i, TSS::MipMapLodBias, FloatBits(lodBias));
  }
}

// The light direction a bump stage is lit from: in the view plane, turned by the orientation.
Vec3 BumpDirection(float angle) {
  // Angle 0 points straight up the view and kPi / 2 points right; both axes are normalised first,
  // so the result has unit length.
  return Normalize(g_viewAxes.up) * std::cos(angle) + Normalize(g_viewAxes.right) * std::sin(angle);
}

// Two directional lights that follow the view: a key light turned by the base-light orientation and a
// dimmer one from below.
void SetObjectLights(Device& device, float baseLightOrientation) {
  // Forward is taken as up × right and normalised, giving a third axis out of the view plane.
  const Vec3 up = Normalize(g_viewAxes.up), right = Normalize(g_viewAxes.right);
  const Vec3 forward = Normalize(Cross(up, right));
  // At orientation 0, b is 144°, and the direction is up * -0.809 + right * 0.588 + forward. The
  // in-plane part has length 1, so after Normalize the key light leans 45° out of the view plane.
  const float b = baseLightOrientation + kKeyLightTurn;
  Light key;
  key.type = LightType::Directional;
  key.direction = Normalize(up * std::cos(b) + right * std::sin(b) + forward);
  key.diffuse = key.specular = {1, 1, 1, 1};
  Light fill;
  fill.type = LightType::Directional;
  fill.direction = -up;
  fill.diffuse = {0.6f, 0.6f, 0.6f, 1.0f};
  fill.specular = {0.3f, 0.3f, 0.3f, 1.0f};
  // Lights 0 and 1 are set and enabled on every call, so whatever these slots held before is
  // replaced.
  device.SetLight(0, key);
  device.SetLight(1, fill);
  device.LightEnable(0, true);
  device.LightEnable(1, true);
}

// Everything one run of a pass needs.
struct PassContext {
  Device& device;
  SceneObject& object;
  const ObjectPass& pass;
  const TextureSlots& slots;
  bool mirrored = false;  // drawing the mirrored copy
};

float Property(const PassContext& c, int index) { return c.object.GetProperty(index); }

// A replacement texture on the pass takes precedence over the slots' Base Colour map.
Texture* BaseColour(const PassContext& c) {
  return c.pass.replacement ? c.pass.replacement : MapTexture(c.slots, MapKind::BaseColour);
}

// Draws every vertex and triangle from index 0. Stream and indices must already be bound, either
// through BindGeometry or through the explicit SetStreamSource and SetIndices calls in the
// software and untextured passes.
void DrawTriangles(const PassContext& c) {
  const GeometryBuffer& g = c.object.Geometry();
  c.device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(g.GetVertexCount()), 0,
                                static_cast<uint32_t>(g.GetTriangleCount()));
}

// The Base Colour map through the object's texture range.
void BaseColourStage(const PassContext& c, uint32_t stage) {
  // The transform comes from the four texture-range properties, and the Count2 flag applies it to
  // the stage's two-component coordinates.
  StageLightmap(c.device, stage, BaseColour(c), c.pass.mirrorMaps);
  c.device.SetTransform(TextureTransformOf(stage), MakeRect2D(Property(c, kTextureBaseU), Property(c, kTextureBaseV),
                                                              Property(c, kTextureEndU), Property(c, kTextureEndV)));
  c.device.SetTextureStageState(stage, TSS::TextureTransformFlags, TextureTransform::Count2);
}

// Reads the given orientation property and passes the mirrored flag, so the mirrored copy looks
// its sphere map up flipped.
Matrix SphereMatrix(const PassContext& c, int orientation) {
  return BuildHighlightMatrix(c.mirrored, Property(c, orientation));
}

// Lighting is turned off because the sphere maps supply the shading themselves.
void BeginSphereMap(const PassContext& c) {
  c.object.BindGeometry(c.device);
  SetMirroredCulling(c.device, c.pass.face, c.mirrored);
  LightingOff(c.device);
}

// The Highlight map added on top through the Highlight Colour map.
void HighlightPass(const PassContext& c) {
  // Stage 0 holds the Highlight Colour map and stage 1 the Highlight sphere map, looked up by
  // camera normal and modulated with stage 0. Disabling stage 2 ends the chain, and the result is
  // added over the first draw.
  StageLightmapSpecular(c.device, 0, MapTexture(c.slots, MapKind::HighlightColour), c.pass.mirrorMaps);
  StageCameraNormalMap(c.device, 1, MapTexture(c.slots, MapKind::Highlight), SphereMatrix(c, kHighlightOrientation));
  StageModulateCurrent(c.device, 1);
  DisableStage(c.device, 2);
  c.device.SetRenderState(RenderState::FillMode, Fill::Solid);
  AddOnTop(c.device);
  DrawTriangles(c);
}

// Render modes Best (without bump) and NoDetailOrBumpMaps: the colour lit by the Base Light sphere map, then the
// highlight.
void SphereMapPasses(const PassContext& c, bool withDetail) {
  // The stage numbers shift with withDetail: detail 0, colour 1, Base Light 2, end at 3; without
  // detail, colour 0, Base Light 1, end at 2. The ResetStages count of 4 or 2 follows that.
  BeginSphereMap(c);
  uint32_t stage = 0;
  if (withDetail) StageBaseTexture(c.device, stage++, MapTexture(c.slots, MapKind::Detail));
  BaseColourStage(c, stage++);
  StageCameraNormalMap(c.device, stage, MapTexture(c.slots, MapKind::BaseLight),
                       SphereMatrix(c, kBaseLightOrientation));
  StageModulateCurrent(c.device, stage++);
  DisableStage(c.device, stage);
  DrawTriangles(c);
  // Clears the colour stages before the highlight draw reuses stages 0 to 2.
  DisableStages(c.device, 4);
  HighlightPass(c);
  ResetStages(c.device, withDetail ? 4 : 2);
}

// Render mode Best for objects with a bump map: both sphere maps perturbed by the bump texture.
void BumpPasses(const PassContext& c, Texture* bump) {
  // Both draws use the same bump strength. Each sphere map is perturbed from its own orientation's
  // direction and looked up through its own orientation's matrix.
  const float strength = Property(c, kBumpIntensity);
  const float baseAngle = Property(c, kBaseLightOrientation), highlightAngle = Property(c, kHighlightOrientation);
  BeginSphereMap(c);
  StageBaseTexture(c.device, 0, MapTexture(c.slots, MapKind::Detail));
  BaseColourStage(c, 1);
  StageBumpEnvironment(c.device, 3, MapTexture(c.slots, MapKind::BaseLight), bump, c.pass.mirrorMaps,
                       BumpDirection(baseAngle), strength, SphereMatrix(c, kBaseLightOrientation));
  StageModulateCurrent(c.device, 3);
  LinearFilters(c.device, 4, -0.5f);
  DrawTriangles(c);
  DisableStages(c.device, 4);

  StageLightmapSpecular(c.device, 0, MapTexture(c.slots, MapKind::HighlightColour), c.pass.mirrorMaps);
  StageBumpEnvironment(c.device, 2, MapTexture(c.slots, MapKind::Highlight), bump, c.pass.mirrorMaps,
                       BumpDirection(highlightAngle), strength, SphereMatrix(c, kHighlightOrientation));
  StageModulateCurrent(c.device, 2);
  c.device.SetRenderState(RenderState::FillMode, Fill::Solid);
  AddOnTop(c.device);
  DrawTriangles(c);
  ResetStages(c.device, 4);
}

// Render modes SoftwareLightmaps and SoftwareLightmapsWithTextures: the lightmaps looked up through coordinates
// computed on the CPU.
void SoftwareLightmapPasses(const PassContext& c, bool withTextures) {
  // The coordinates must be written into the vertex buffer before the draw, since stage 0 reads
  // them from the vertices. Its result is not checked here.
  c.object.ComputeSoftwareLightmapCoords(c.mirrored, c.pass.face);
  SetAlphaTestedBlend(c.device);
  ApplyMaterialBlend(c.device, c.object.GetRenderFlags());
  c.device.SetVertexShader(kSoftwareLightmapFormat);
  c.device.SetStreamSource(0, c.object.Geometry().GetDeviceVertexBuffer(), kSurfaceVertexStride);
  c.device.SetIndices(c.object.Geometry().GetDeviceIndexBuffer(), 0);
  LightingOff(c.device);
  SetMirroredCulling(c.device, c.pass.face, c.mirrored);

  StageThirdCoordinates(c.device, 0, MapTexture(c.slots, MapKind::BaseLight));
  StageModulateCurrent(c.device, 0);
  // With wrapping off, the computed 0 to 1 coordinates interpolate directly across each triangle.
  c.device.SetRenderState(RenderState::Wrap0, 0u);
  c.device.SetRenderState(RenderState::Wrap2, 0u);
  uint32_t next = 1;
  if (withTextures) StageLightmap(c.device, next++, BaseColour(c), c.pass.mirrorMaps);
  DisableStage(c.device, next);
  DrawTriangles(c);

  // With textures, the Highlight Colour map at stage 0 is modulated by the Highlight lightmap at
  // stage 1. Without textures, the Highlight lightmap alone sits at stage 0, modulated by the
  // specular colour.
  if (withTextures) {
    StageLightmapSpecular(c.device, 0, MapTexture(c.slots, MapKind::HighlightColour), c.pass.mirrorMaps);
    StageThirdCoordinates(c.device, 1, MapTexture(c.slots, MapKind::Highlight));
    StageModulateCurrent(c.device, 1);
    DisableStage(c.device, 2);
  } else {
    StageThirdCoordinates(c.device, 0, MapTexture(c.slots, MapKind::Highlight));
    StageModulateSpecular(c.device, 0);
    DisableStage(c.device, 1);
  }
  AddOnTop(c.device);
  DrawTriangles(c);
  ResetStages(c.device, 4);
}

// Render mode NoLightmaps: the detail and colour maps lit by the view's two lights.
void LitTexturedPass(const PassContext& c) {
  // The lights are placed first, then device lighting is turned on, so vertex normals shade the
  // detail and colour maps.
  SetObjectLights(c.device, Property(c, kBaseLightOrientation));
  c.object.BindGeometry(c.device);
  SetMirroredCulling(c.device, c.pass.face, c.mirrored);
  c.device.SetRenderState(RenderState::Lighting, 1u);
  c.device.SetRenderState(RenderState::SpecularEnable, 1u);
  StageBaseTexture(c.device, 0, MapTexture(c.slots, MapKind::Detail));
  // Without a base colour texture, stage 1 is disabled and the detail map alone is drawn.
  if (Texture* colour = BaseColour(c)) {
    StageLightmap(c.device, 1, colour, false);
    DisableStage(c.device, 2);
  } else {
    DisableStage(c.device, 1);
  }
  c.device.SetRenderState(RenderState::Wrap0, kWrapUV);
  c.device.SetRenderState(RenderState::Wrap1, kWrapUV);
  LinearFilters(c.device, 2, -1.0f);
  c.device.SetRenderState(RenderState::ZBias, 0u);
  c.device.SetRenderState(RenderState::FillMode, Fill::Solid);
  DrawTriangles(c);
  ResetStages(c.device, 4);
}

// Render mode NoLightmapsOrTextures: vertex colours lit by the view's two lights, no textures at all.
void LitUntexturedPass(const PassContext& c) {
  // Blending and alpha testing are switched off first; ApplyMaterialBlend then turns on only what
  // the render flags ask for.
  SetObjectLights(c.device, Property(c, kBaseLightOrientation));
  c.device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
  c.device.SetRenderState(RenderState::AlphaTestEnable, 0u);
  c.device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  c.device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  SetDeviceRenderState(c.device, RenderState::ZWriteEnable, 1u);
  c.device.SetRenderState(RenderState::ZEnable, 1u);
  SetMirroredCulling(c.device, c.pass.face, c.mirrored);
  ApplyMaterialBlend(c.device, c.object.GetRenderFlags());
  c.device.SetRenderState(RenderState::Lighting, 1u);
  c.device.SetRenderState(RenderState::SpecularEnable, 1u);
  c.device.SetVertexShader(kSurfaceVertexFormat);
  c.device.SetStreamSource(0, c.object.Geometry().GetDeviceVertexBuffer(), kSurfaceVertexStride);
  c.device.SetIndices(c.object.Geometry().GetDeviceIndexBuffer(), 0);
  DisableStages(c.device, 4);
  c.device.SetRenderState(RenderState::Wrap0, 0u);
  DrawTriangles(c);
  // Afterwards, culling is left off and the usual alpha blend restored, so later draws do not
  // inherit this object's culling or blend.
  c.device.SetRenderState(RenderState::CullMode, Cull::None);
  c.device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
  c.device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
  ResetStages(c.device, 4);
}

// Modes not listed, Best among them, fall through to the bump or sphere-map path below.
void RunPass(const PassContext& c) {
  switch (c.pass.renderMode) {
    case RenderMode::NoLightmaps:
      LitTexturedPass(c);
      return;
    case RenderMode::NoLightmapsOrTextures:
      LitUntexturedPass(c);
      return;
    case RenderMode::SoftwareLightmaps:
      SoftwareLightmapPasses(c, false);
      return;
    case RenderMode::SoftwareLightmapsWithTextures:
      SoftwareLightmapPasses(c, true);
      return;
    case RenderMode::NoDetailOrBumpMaps:
      SphereMapPasses(c, false);
      return;
    default:
      break;
  }
  Texture* bump = nullptr;
  // The pass's own bump texture is used first. Failing that, one is derived from the slots' Bump
  // Map through GetBumpTexture.
  if (c.pass.bump) {
    bump = c.pass.bumpTexture;
    if (!bump) bump = g_textureNames->GetBumpTexture(c.slots.GetTexture(static_cast<int>(MapKind::BumpMap)));
  }
  // Without a bump texture to perturb by, the bump pass would look up nothing: draw it unbumped.
  if (bump)
    BumpPasses(c, bump);
  else
    SphereMapPasses(c, true);
}

}  // namespace

// Returns whatever the texture table gives for the slot's index.
Texture* MapTexture(const TextureSlots& slots, MapKind kind) {
  return g_textureNames->GetTexture(slots.GetTexture(static_cast<int>(kind)));
}

// False when the bump slot's texture is not loaded, or when its file name equals the normalised
// name of the Bump Map kind's settings entry. A slot still holding the settings default therefore
// counts as not its own.
bool HoldsOwnBumpMap(const TextureSlots& slots) {
  const int kind = static_cast<int>(MapKind::BumpMap);
  const int index = slots.GetTexture(kind);
  if (!g_textureNames->IsLoaded(index)) return false;
  const std::string& defaultMap = Setting(TextureSettingsSlot(kind));
  return g_textureNames->GetFileName(index) != g_textureNames->NormaliseName(defaultMap);
}

// For a row vector (x, y, z, 1) at angle 0, unmirrored: u = 0.5x + 0.5 and v = -0.5y + 0.5, so a
// normal's x and y in -1..1 land in 0..1. Mirrored gives u = -0.5x + 0.5 and v = 0.5y + 0.5.
// Zeroing m[2][2] and m[3][3] keeps z and w out of the result.
Matrix BuildHighlightMatrix(bool mirrored, float angle) {
  const float c = 0.5f * std::cos(angle), s = 0.5f * std::sin(angle);
  Matrix m;
  m.m[0][0] = mirrored ? -c : c;
  m.m[0][1] = s;
  m.m[1][0] = s;
  m.m[1][1] = mirrored ? c : -c;
  m.m[2][2] = 0;
  m.m[3][0] = 0.5f;
  m.m[3][1] = 0.5f;
  m.m[3][3] = 0;
  return m;
}

// The alpha-tested blend comes first, so the render-flag blend set after it takes precedence.
void SceneObject::BindGeometry(Device& device) {
  SetAlphaTestedBlend(device);
  ApplyMaterialBlend(device, counts_.renderFlags);
  device.SetVertexShader(kSurfaceVertexFormat);
  device.SetStreamSource(0, geometry_.GetDeviceVertexBuffer(), kSurfaceVertexStride);
  device.SetIndices(geometry_.GetDeviceIndexBuffer(), 0);
}

// Only as many vertices are written as both the geometry and the locked buffer hold. Lock(0, 0, …)
// locks the whole buffer.
bool SceneObject::ComputeSoftwareLightmapCoords(bool mirroredCopy, bool face) {
  VertexBuffer* buffer = geometry_.GetDeviceVertexBuffer();
  if (!buffer) return false;
  VertexBufferDesc desc;
  if (Failed(buffer->GetDesc(&desc))) return false;
  const auto vertices = geometry_.Vertices();
  const size_t count = std::min<size_t>(vertices.size(), desc.size / kSurfaceVertexStride);
  uint8_t* bytes = nullptr;
  if (Failed(buffer->Lock(0, 0, &bytes, 0)) || !bytes) return false;
  const float a = properties_[kBaseLightOrientation];
  const Vec3 right = g_viewAxes.right, up = g_viewAxes.up;
  // The view's right and up axes, turned by the base-light orientation; at orientation 0 they are
  // right and up themselves.
  const Vec3 axis1 = right * std::cos(a) - up * std::sin(a);
  const Vec3 axis2 = right * std::sin(a) + up * std::cos(a);
  // face and mirroredCopy each flip the sign, so together they cancel. For the mirrored copy,
  // negating y and z, then the whole normal, yields (-x, y, z), the x-mirrored normal.
  float s = face ? -1.0f : 1.0f;
  if (mirroredCopy) s = -s;
  for (size_t i = 0; i < count; ++i) {
    Vec3 n = vertices[i].normal;
    if (mirroredCopy) n = {n.x, -n.y, -n.z};
    n *= s;
    // Example at orientation 0: a normal equal to right gives u = 0 and v = 0.5; one along forward
    // gives (0.5, 0.5).
    const float uv[2] = {0.5f - 0.5f * Dot(n, axis1), 0.5f - 0.5f * Dot(n, axis2)};
    std::memcpy(bytes + i * kSurfaceVertexStride + kThirdSetOffset, uv, sizeof uv);
  }
  buffer->Unlock();
  return true;
}

void SceneObject::Render(Device& device, const ObjectPass& pass) {
  // Needs at least three vertices and one triangle. GetBlendMode must equal the pass number, so
  // each object draws only in its own pass (0, 1 or 2).
  if (geometry_.GetVertexCount() < 3 || geometry_.GetTriangleCount() == 0) return;
  if (GetBlendMode() != pass.pass) return;
  // Slots supplied by the pass, such as a linked object's, replace the object's own.
  const TextureSlots& slots = pass.slots ? *pass.slots : textureSlots_;
  // Compared with the colours the buffers hold, so a link made or dropped since shows at once.
  SyncLinkedColours(device, slots);
  // Checked after the sync because SyncLinkedColours may refill the device buffers.
  if (!geometry_.DeviceReady()) return;
  // The mirrored copy is drawn before the normal one.
  if (counts_.renderFlags & RenderFlag::DoubleSided) RunPass({device, *this, pass, slots, true});
  RunPass({device, *this, pass, slots, false});
}

// The refill is flagged and the shaping map recorded before the texture check. Even a failed
// lookup therefore counts as shaped by this map for IsShapedBy.
bool SceneObject::ApplyDisplacement(const TextureSlots& maps, Texture* painting) {
  geometry_.SetRefillPending();
  const float amount = properties_[kKelpaDisplacement];
  const int slot = maps.GetTexture(static_cast<int>(MapKind::KelpaMap));
  RecordShapingMap(maps);
  Texture* texture = painting ? painting : MapTexture(maps, MapKind::KelpaMap);
  if (!texture) return false;
  // A shipped default map moves nothing unless the object asks for passes; any other map (the image being
  // painted, a painted copy, a file of the user's) always gets at least one.
  const bool ownMap = painting || !IsShippedDefaultMap(g_textureNames->GetFileName(slot));
  int passes = counts_.passCount;
  // Example: amount 0.3 with an own map and passCount 0 gives one pass of 0.3, while passCount 3
  // gives three of 0.1. A shipped default with passCount 0 runs no pass and returns false.
  if (std::fabs(amount) > kNegligibleDisplacement && ownMap) passes = std::max(passes, 1);
  bool moved = false;
  // Displace is called before the OR, so every pass runs even after an earlier one has moved
  // vertices.
  for (int i = 0; i < passes; ++i) moved = Displace(amount / static_cast<float>(passes), -0.5f, texture) || moved;
  return moved;
}

void SceneObject::RecordShapingMap(const TextureSlots& maps) {
  shapingMap_ = maps.GetTexture(static_cast<int>(MapKind::KelpaMap));
}

bool SceneObject::IsShapedBy(const TextureSlots& maps) const {
  // True before any RecordShapingMap; afterwards true only while the Kelpa Map slot holds the same
  // texture index.
  return !shapingMap_ || maps.GetTexture(static_cast<int>(MapKind::KelpaMap)) == *shapingMap_;
}

// indexOffset lets several objects' triangles share one index array. Mirroring swaps the first two
// indices to reverse winding, since a reflection flips orientation.
void EmitGeometry(const GeometryBuffer& geometry, uint32_t indexOffset, const MirrorPlane* mirror,
                  std::vector<uint32_t>& indices, std::vector<EmittedVertex>& vertices) {
  for (const GeometryTriangle& t : geometry.Triangles()) {
    uint32_t a = static_cast<uint32_t>(t.index[0]) + indexOffset, b = static_cast<uint32_t>(t.index[1]) + indexOffset;
    if (mirror) std::swap(a, b);
    indices.insert(indices.end(), {a, b, static_cast<uint32_t>(t.index[2]) + indexOffset});
  }
  for (const GeometryVertex& v : geometry.Vertices()) {
    EmittedVertex out{v.position, v.normal, v.u1, v.v1};
    if (mirror) {
      const Vec3& m = mirror->normal;
      // Reflects across the plane through mirror->point with normal m, which must be unit length.
      // Example: point at the origin, normal (1, 0, 0): (2, 3, 4) becomes (-2, 3, 4). Normals
      // reflect without the point.
      out.position = v.position - m * (2 * Dot(v.position - mirror->point, m));
      out.normal = v.normal - m * (2 * Dot(v.normal, m));
    }
    vertices.push_back(out);
  }
}
