// Reducing the device state to what the generated shaders depend on.
#include "platform/gfx/gl/shader_key.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// With ColorVertex off, every material comes from the material. Otherwise Color1 needs a diffuse
// colour in the vertex format and Color2 a specular one, so e.g. a Color2 source without
// Fvf::Specular falls back to Material.
uint8_t ResolvedSource(const DeviceState& s, uint32_t fvf, RenderState state) {
  if (!s.On(RenderState::ColorVertex)) return uint8_t(MaterialSource::Material);
  const auto source = MaterialSource(s.Get(state));
  if (source == MaterialSource::Color1 && (fvf & Fvf::Diffuse)) return uint8_t(MaterialSource::Color1);
  if (source == MaterialSource::Color2 && (fvf & Fvf::Specular)) return uint8_t(MaterialSource::Color2);
  return uint8_t(MaterialSource::Material);
}

TexGen TexGenOf(uint32_t index) {
  // Bits above SetMask choose the generation mode; the set index itself is read separately in
  // MakeShaderKey.
  switch (index & ~TexCoordIndex::SetMask) {
    case TexCoordIndex::CameraSpaceNormal:
      return TexGen::CameraNormal;
    case TexCoordIndex::CameraSpacePosition:
      return TexGen::CameraPosition;
    case TexCoordIndex::CameraSpaceReflectionVector:
      return TexGen::CameraReflection;
    default:
      return TexGen::PassThru;
  }
}

}  // namespace

bool ShaderKey::NeedsWrap() const {
  // Only triangle keys can need the wrapping geometry shader, and only when some stage has wrap
  // bits.
  if (!triangles) return false;
  for (uint32_t i = 0; i < stageCount; ++i)
    if (stages[i].wrap) return true;
  return false;
}

size_t ShaderKeyHash::operator()(const ShaderKey& k) const {
  // Hashes the raw bytes, consistent with the bytewise operator==; this relies on the padding-free
  // layout the header asserts.
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&k), sizeof k));
}

ShaderKey MakeShaderKey(const DeviceState& s, PrimitiveType type) {
  ShaderKey k;  // no padding (see the header), so every byte starts defined
  k.fvf = s.fvf;
  const bool pretransformed = LayoutOfFvf(s.fvf).pretransformed;
  // Pretransformed vertices are never lit and get no clip planes.
  k.lighting = !pretransformed && s.On(RenderState::Lighting);
  k.specularEnable = s.On(RenderState::SpecularEnable);
  k.flat = Shade(s.Get(RenderState::ShadeMode)) == Shade::Flat;
  if (!pretransformed) k.clipPlanes = uint8_t(s.Get(RenderState::ClipPlaneEnable) & ((1u << kMaxClipPlanes) - 1));
  // Lighting-only fields stay zero when unlit, so keys don't differ by lighting states that can't
  // affect the shader.
  if (k.lighting) {
    k.localViewer = s.On(RenderState::LocalViewer);
    k.normalizeNormals = s.On(RenderState::NormalizeNormals);
    k.materialSource[0] = ResolvedSource(s, s.fvf, RenderState::DiffuseMaterialSource);
    k.materialSource[1] = ResolvedSource(s, s.fvf, RenderState::AmbientMaterialSource);
    k.materialSource[2] = ResolvedSource(s, s.fvf, RenderState::SpecularMaterialSource);
    k.materialSource[3] = ResolvedSource(s, s.fvf, RenderState::EmissiveMaterialSource);
    for (uint32_t i = 0; i < kMaxLights; ++i)
      if (s.lightEnabled[i]) {
        k.lightMask |= uint8_t(1u << i);
        // Two bits per light: light 3 of type 2 sets bits 6 and 7, adding 0x80.
        k.lightTypes |= uint16_t((uint32_t(s.lights[i].type) & 3) << (2 * i));
      }
  }
  if (s.On(RenderState::AlphaTestEnable)) k.alphaFunc = uint8_t(s.Get(RenderState::AlphaFunc));
  k.triangles =
      type == PrimitiveType::TriangleList || type == PrimitiveType::TriangleStrip || type == PrimitiveType::TriangleFan;
  for (uint32_t i = 0; i < kCombinerStages; ++i) {
    // Stages stop at the first disabled colour op; later stages stay zeroed, and stageCount is one
    // past the last included stage.
    if (TextureOp(s.Get(i, TextureStageState::ColorOp)) == TextureOp::Disable) break;
    StageKey& st = k.stages[i];
    st.colorOp = uint8_t(s.Get(i, TextureStageState::ColorOp));
    st.colorArg1 = uint8_t(s.Get(i, TextureStageState::ColorArg1));
    st.colorArg2 = uint8_t(s.Get(i, TextureStageState::ColorArg2));
    st.alphaOp = uint8_t(s.Get(i, TextureStageState::AlphaOp));
    st.alphaArg1 = uint8_t(s.Get(i, TextureStageState::AlphaArg1));
    st.alphaArg2 = uint8_t(s.Get(i, TextureStageState::AlphaArg2));
    st.resultTemp = (s.Get(i, TextureStageState::ResultArg) & TextureArg::SelectMask) == TextureArg::Temp;
    const uint32_t index = s.Get(i, TextureStageState::TexCoordIndex);
    // The set index is clamped to 7.
    st.set = uint8_t(std::min<uint32_t>(index & TexCoordIndex::SetMask, 7));
    if (!pretransformed) {
      st.texGen = TexGenOf(index);
      const uint32_t flags = s.Get(i, TextureStageState::TextureTransformFlags);
      // The low byte is the transformed component count, clamped to 4; projection is kept only
      // when some transform applies.
      st.transformCount = uint8_t(std::min<uint32_t>(flags & 0xFF, 4));
      st.projected = st.transformCount > 0 && (flags & TextureTransform::Projected) != 0;
    }
    st.hasTexture = s.textures[i] != nullptr;
    // Wrap bits are kept only for triangles, taken from the stage's own Wrap render state (Wrap0 +
    // i), low two bits only.
    st.wrap = k.triangles ? uint8_t(s.Get(RenderState(uint32_t(RenderState::Wrap0) + i)) & 3) : 0;
    k.stageCount = uint8_t(i + 1);
  }
  return k;
}

}  // namespace platform
