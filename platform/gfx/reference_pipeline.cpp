// The fixed-function pipeline in plain C++ (see the header).
#include "platform/gfx/reference_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/math/matrix.h"

namespace platform {

namespace {

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
ColorValue Saturate(ColorValue c) { return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Normalized(const Vector3& v) {
  const float len = std::sqrt(Dot(v, v));
  // A zero-length vector is returned as it is instead of being divided by zero.
  return len > 0 ? v / len : v;
}
Vector3 Xyz(const Vector4& v) { return {v.x, v.y, v.z}; }
// Any index of 3 or more returns w.
float Component(const Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

float ReadFloat(const uint8_t* p) {
  float f;
  // memcpy reads a float from vertex bytes whatever their alignment.
  std::memcpy(&f, p, 4);
  return f;
}

// The normal matrix: inverse transpose of world x view (rows as the device multiplies them).
Matrix NormalMatrix(const DeviceState& s) {
  // Row vectors multiply on the left, so world applies before view.
  const Matrix worldView = MatrixMultiply(s.Transform(TransformKind::World), s.Transform(TransformKind::View));
  // A world-view with no inverse falls back to a default-constructed Matrix.
  return MatrixTranspose(MatrixInverse(worldView).value_or(Matrix{}));
}

ColorValue MaterialColor(const DeviceState& s, uint32_t fvf, RenderState source, const ColorValue& material,
                         const VertexInput& v) {
  // Without ColorVertex every colour comes from the material. With it, the source state picks the
  // vertex diffuse or specular colour, and falls back to the material when the FVF lacks that
  // colour.
  if (!s.On(RenderState::ColorVertex)) return material;
  const auto which = MaterialSource(s.Get(source));
  if (which == MaterialSource::Color1 && (fvf & Fvf::Diffuse)) return UnpackColor(v.diffuse);
  if (which == MaterialSource::Color2 && (fvf & Fvf::Specular)) return UnpackColor(v.specular);
  return material;
}

// Where a light comes from at a camera-space point, and how much of it arrives there
// (attenuation, range and spot cone; 1 for directional lights).
struct LightReach {
  Vector3 toLight;
  float scale = 1;
};

LightReach ReachOf(const platform::Light& light, const Matrix& view, const Vector3& cameraPos) {
  // For a directional light, the direction towards the light is the negated light direction,
  // turned into camera space, with no attenuation.
  if (light.type == LightType::Directional) return {Normalized(-TransformNormal(light.direction, view)), 1};
  const Vector3 d = TransformCoord(light.position, view) - cameraPos;
  const float distance = std::sqrt(Dot(d, d));
  // At distance 0 toLight stays a zero vector, so the N·L terms below are 0.
  LightReach r{distance > 0 ? d / distance : d, 1};
  // Beyond the range, scale 0 removes this light's ambient, diffuse and specular alike.
  if (distance > light.range) return {r.toLight, 0};
  const float attenuation =
      light.attenuation0 + light.attenuation1 * distance + light.attenuation2 * distance * distance;
  // Attenuation is 1 / (a0 + a1*d + a2*d*d). A sum that is not positive leaves the scale at 1. For
  // example, (0, 1, 0) at distance 4 gives 0.25.
  if (attenuation > 0) r.scale = 1 / attenuation;
  if (light.type == LightType::Spot) {
    const float rho = Dot(-r.toLight, Normalized(TransformNormal(light.direction, view)));
    // theta and phi are full cone angles, so they are halved before taking the cosine. rho is the
    // cosine between the spot axis and the direction from the light to the point.
    const float inner = std::cos(light.theta / 2), outer = std::cos(light.phi / 2);
    // At or outside the outer cone the point gets no light, inside the inner cone it gets all of
    // it, and in between it gets ((rho - outer) / (inner - outer))^falloff. For example, outer
    // 0.8, inner 1, rho 0.9 and falloff 1 give 0.5.
    if (rho <= outer)
      r.scale = 0;
    else if (rho < inner)
      r.scale *= std::pow((rho - outer) / (inner - outer), light.falloff);
  }
  return r;
}

void ApplyLighting(const DeviceState& s, uint32_t fvf, const VertexInput& v, const Vector3& cameraPos,
                   const Vector3& cameraNormal, VertexOutput& out) {
  const Material& m = s.material;
  const ColorValue dm = MaterialColor(s, fvf, RenderState::DiffuseMaterialSource, m.diffuse, v);
  const ColorValue am = MaterialColor(s, fvf, RenderState::AmbientMaterialSource, m.ambient, v);
  const ColorValue sm = MaterialColor(s, fvf, RenderState::SpecularMaterialSource, m.specular, v);
  const ColorValue em = MaterialColor(s, fvf, RenderState::EmissiveMaterialSource, m.emissive, v);
  const ColorValue globalAmbient = UnpackColor(s.Get(RenderState::Ambient));
  ColorValue ambient = globalAmbient, diffuse{}, specular{};
  // Without NormalizeNormals the transformed normal is used as it is, so a scaling world matrix
  // also scales diffuse and specular.
  const Vector3 n = s.On(RenderState::NormalizeNormals) ? Normalized(cameraNormal) : cameraNormal;
  // Without LocalViewer the direction to the eye is the constant (0, 0, -1), not computed per
  // vertex.
  const Vector3 toEye = s.On(RenderState::LocalViewer) ? Normalized(-cameraPos) : Vector3{0, 0, -1};
  const Matrix& view = s.Transform(TransformKind::View);
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (!s.lightEnabled[i]) continue;
    const platform::Light& light = s.lights[i];
    const LightReach reach = ReachOf(light, view, cameraPos);
    ambient.r += light.ambient.r * reach.scale;
    ambient.g += light.ambient.g * reach.scale;
    ambient.b += light.ambient.b * reach.scale;
    const float nDotL = Dot(n, reach.toLight);
    // A light behind the surface still adds ambient but no diffuse or specular.
    if (nDotL <= 0) continue;
    diffuse.r += light.diffuse.r * nDotL * reach.scale;
    diffuse.g += light.diffuse.g * nDotL * reach.scale;
    diffuse.b += light.diffuse.b * nDotL * reach.scale;
    if (!s.On(RenderState::SpecularEnable)) continue;
    // Specular uses the half vector between the light and eye directions, raised to the material
    // power.
    const float nDotH = Dot(n, Normalized(reach.toLight + toEye));
    if (nDotH <= 0) continue;
    const float power = std::pow(nDotH, m.power) * reach.scale;
    specular.r += light.specular.r * power;
    specular.g += light.specular.g * power;
    specular.b += light.specular.b * power;
  }
  // Colour = emissive + ambient material * summed ambient + diffuse material * summed diffuse,
  // saturated. Alpha comes from the diffuse material source.
  out.diffuse = Saturate({em.r + am.r * ambient.r + dm.r * diffuse.r, em.g + am.g * ambient.g + dm.g * diffuse.g,
                          em.b + am.b * ambient.b + dm.b * diffuse.b, dm.a});
  // Specular stays separate; CombineStages adds it after the last stage when SpecularEnable is on.
  out.specular = Saturate({sm.r * specular.r, sm.g * specular.g, sm.b * specular.b, sm.a});
}

Vector4 StageCoordinates(const DeviceState& s, uint32_t stage, const VertexInput& v, const Vector3& cameraPos,
                         const Vector3& cameraNormal) {
  const uint32_t index = s.Get(stage, TextureStageState::TexCoordIndex);
  Vector4 c;
  // The bits below SetMask pick a vertex coordinate set, and the bits above pick a generated
  // coordinate.
  switch (index & ~TexCoordIndex::SetMask) {
    case TexCoordIndex::CameraSpaceNormal:
      c = {cameraNormal.x, cameraNormal.y, cameraNormal.z, 1};
      break;
    case TexCoordIndex::CameraSpacePosition:
      c = {cameraPos.x, cameraPos.y, cameraPos.z, 1};
      break;
    case TexCoordIndex::CameraSpaceReflectionVector: {
      const Vector3 n = Normalized(cameraNormal), e = Normalized(-cameraPos);
      // The eye direction reflected about the normal: r = 2(n·e)n - e.
      const Vector3 r = n * (2 * Dot(n, e)) - e;
      c = {r.x, r.y, r.z, 1};
      break;
    }
    default:
      // A set index above 7 is clamped to 7.
      c = v.texCoord[std::min<uint32_t>(index & TexCoordIndex::SetMask, 7)];
      break;
  }
  // A low byte of 0 in TextureTransformFlags means no texture matrix. Otherwise the coordinates go
  // through the stage's texture transform.
  if ((s.Get(stage, TextureStageState::TextureTransformFlags) & 0xFF) == 0) return c;
  return Transform(c, s.Transform(TextureTransformOf(stage)));
}

}  // namespace

ColorValue UnpackColor(Color c) {
  // From 0xAARRGGBB to 0..1 floats. For example, 0x80FF0000 gives r 1, g 0, b 0 and a 128/255.
  return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f,
          float(c >> 24) / 255.0f};
}

VertexInput ReadVertex(uint32_t fvf, const uint8_t* bytes) {
  const VertexLayout l = LayoutOfFvf(fvf);
  VertexInput v;
  // Offsets are in bytes; a negative offset means the element is absent. Position always sits at
  // offset 0.
  if (l.position >= 0) v.position = {ReadFloat(bytes), ReadFloat(bytes + 4), ReadFloat(bytes + 8)};
  if (l.rhw >= 0) v.rhw = ReadFloat(bytes + l.rhw);
  if (l.normal >= 0)
    v.normal = {ReadFloat(bytes + l.normal), ReadFloat(bytes + l.normal + 4), ReadFloat(bytes + l.normal + 8)};
  if (l.diffuse >= 0) std::memcpy(&v.diffuse, bytes + l.diffuse, 4);
  if (l.specular >= 0) std::memcpy(&v.specular, bytes + l.specular, 4);
  // All 8 sets are filled, and a set the FVF lacks becomes (0, 0, 0, 0).
  for (uint32_t set = 0; set < 8; ++set) {
    float c[4] = {0, 0, 0, 0};
    const uint32_t n = set < l.texCoordCount ? l.texCoordSize[set] : 0;
    for (uint32_t i = 0; i < n; ++i) c[i] = ReadFloat(bytes + l.texCoord[set] + 4 * i);
    // The component right after the given ones is set to 1, and any later ones stay 0. For
    // example, a 2-float set (u, v) becomes (u, v, 1, 0).
    if (n > 0 && n < 4) c[n] = 1;
    v.texCoord[set] = {c[0], c[1], c[2], c[3]};
  }
  return v;
}

VertexOutput ProcessVertex(const DeviceState& s, uint32_t fvf, const VertexInput& v) {
  VertexOutput out;
  if (LayoutOfFvf(fvf).pretransformed) {
    // Pretransformed positions pass through with w = 1/rhw, so a later divide by w recovers the
    // given position; rhw 0 gives w 1. For example, rhw 0.5 gives w 2.
    out.clip = {v.position.x, v.position.y, v.position.z, v.rhw != 0 ? 1 / v.rhw : 1};
    out.diffuse = (fvf & Fvf::Diffuse) ? UnpackColor(v.diffuse) : ColorValue{1, 1, 1, 1};
    out.specular = (fvf & Fvf::Specular) ? UnpackColor(v.specular) : ColorValue{};
    for (uint32_t stage = 0; stage < kCombinerStages; ++stage)
      out.texCoord[stage] = v.texCoord[std::min<uint32_t>(s.Get(stage, TextureStageState::TexCoordIndex) & 7, 7)];
    return out;
  }
  const Matrix& world = s.Transform(TransformKind::World);
  const Vector4 worldPos = Transform(v.position, world);
  const Vector4 cameraPos4 = Transform(worldPos, s.Transform(TransformKind::View));
  out.clip = Transform(cameraPos4, s.Transform(TransformKind::Projection));
  const Vector3 cameraPos = Xyz(cameraPos4);
  // Without a normal in the FVF the normal is zero, so lighting adds ambient and emissive only.
  const Vector3 cameraNormal = (fvf & Fvf::Normal) ? TransformNormal(v.normal, NormalMatrix(s)) : Vector3{};
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
    const Plane& p = s.clipPlanes[i];
    // The distance uses the homogeneous world-space position.
    out.clipDistance[i] = p.a * worldPos.x + p.b * worldPos.y + p.c * worldPos.z + p.d * worldPos.w;
  }
  if (s.On(RenderState::Lighting)) {
    ApplyLighting(s, fvf, v, cameraPos, cameraNormal, out);
  } else {
    out.diffuse = (fvf & Fvf::Diffuse) ? UnpackColor(v.diffuse) : ColorValue{1, 1, 1, 1};
    out.specular = (fvf & Fvf::Specular) ? UnpackColor(v.specular) : ColorValue{};
  }
  for (uint32_t stage = 0; stage < kCombinerStages; ++stage)
    out.texCoord[stage] = StageCoordinates(s, stage, v, cameraPos, cameraNormal);
  return out;
}

void WrapTriangle(const DeviceState& s, VertexOutput (&corners)[3]) {
  for (uint32_t stage = 0; stage < kCombinerStages; ++stage) {
    // The Wrap render states run consecutively from Wrap0, one per stage.
    const uint32_t wrap = s.Get(RenderState(uint32_t(RenderState::Wrap0) + stage));
    for (int i = 1; i < 3; ++i) {
      Vector4& t = corners[i].texCoord[stage];
      const Vector4& r = corners[0].texCoord[stage];
      // Moves each corner by whole units so that it lies within half a unit of corner 0. For
      // example, with r 0.9 and t 0.1, floor(-0.3) = -1, so t becomes 1.1.
      if (wrap & WrapCoord::U) t.x -= std::floor(t.x - r.x + 0.5f);
      if (wrap & WrapCoord::V) t.y -= std::floor(t.y - r.y + 0.5f);
    }
  }
}

namespace {

ColorValue Argument(uint32_t arg, const ColorValue& current, const ColorValue& temp, const ColorValue& texel,
                    const PixelInputs& in, const DeviceState& s) {
  ColorValue c;
  // SelectMask picks the source and the modifier bits apply afterwards. An unknown source reads
  // the current colour.
  switch (arg & TextureArg::SelectMask) {
    case TextureArg::Diffuse:
      c = in.diffuse;
      break;
    case TextureArg::Current:
      c = current;
      break;
    case TextureArg::Texture:
      c = texel;
      break;
    case TextureArg::TFactor:
      c = UnpackColor(s.Get(RenderState::TextureFactor));
      break;
    case TextureArg::Specular:
      c = in.specular;
      break;
    case TextureArg::Temp:
      c = temp;
      break;
    default:
      c = current;
      break;
  }
  // Complement runs before AlphaReplicate, so together they give 1 - alpha in all four channels.
  if (arg & TextureArg::Complement) c = {1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a};
  if (arg & TextureArg::AlphaReplicate) c = {c.a, c.a, c.a, c.a};
  return c;
}

// One channel of an operation; `alpha` picks the blend factors' source.
float Operate(TextureOp op, float a1, float a2, float diffuseAlpha, float textureAlpha, float factorAlpha,
              float currentAlpha) {
  // Results are not clamped here; CombineStages saturates each stage's result.
  switch (op) {
    case TextureOp::SelectArg2:
      return a2;
    case TextureOp::Modulate:
      return a1 * a2;
    case TextureOp::Modulate2x:
      return 2 * a1 * a2;
    case TextureOp::Modulate4x:
      return 4 * a1 * a2;
    case TextureOp::Add:
      return a1 + a2;
    case TextureOp::AddSigned:
      return a1 + a2 - 0.5f;
    case TextureOp::Subtract:
      return a1 - a2;
    case TextureOp::BlendDiffuseAlpha:
      return a1 * diffuseAlpha + a2 * (1 - diffuseAlpha);
    case TextureOp::BlendTextureAlpha:
      return a1 * textureAlpha + a2 * (1 - textureAlpha);
    case TextureOp::BlendFactorAlpha:
      return a1 * factorAlpha + a2 * (1 - factorAlpha);
    case TextureOp::BlendCurrentAlpha:
      return a1 * currentAlpha + a2 * (1 - currentAlpha);
    default:
      return a1;  // SelectArg1 and any operation the device does not offer
  }
}

}  // namespace

ColorValue CombineStages(const DeviceState& s, const PixelInputs& in, const StageSampler& sample) {
  ColorValue current = in.diffuse, temp{0, 0, 0, 0};
  float bumpDu = 0, bumpDv = 0;
  bool bumped = false;
  for (uint32_t stage = 0; stage < kCombinerStages; ++stage) {
    const auto colorOp = TextureOp(s.Get(stage, TextureStageState::ColorOp));
    // The first disabled colour op ends the chain, and later stages are ignored.
    if (colorOp == TextureOp::Disable) break;
    const Vector4& tc = in.texCoord[stage];
    float u = tc.x, v = tc.y;
    const uint32_t flags = s.Get(stage, TextureStageState::TextureTransformFlags);
    // Projected divides u and v by the component named by the count in the low byte. For example,
    // a count of 3 divides by z and a count of 4 by w; w = 0 skips the divide.
    if ((flags & TextureTransform::Projected) && (flags & 0xFF) != 0) {
      const float w = Component(tc, int(flags & 0xFF) - 1);
      if (w != 0) {
        u /= w;
        v /= w;
      }
    }
    // After a BumpEnvMap stage, the previous texel's r and g perturb this stage's coordinates
    // through the previous stage's 2x2 matrix.
    if (bumped) {
      const uint32_t b = stage - 1;
      u += s.GetFloat(b, TextureStageState::BumpEnvMat00) * bumpDu +
           s.GetFloat(b, TextureStageState::BumpEnvMat10) * bumpDv;
      v += s.GetFloat(b, TextureStageState::BumpEnvMat01) * bumpDu +
           s.GetFloat(b, TextureStageState::BumpEnvMat11) * bumpDv;
    }
    // A stage without a texture reads as opaque black.
    const ColorValue texel = s.textures[stage] ? sample(stage, u, v) : ColorValue{0, 0, 0, 1};
    // Taken from this stage's texel, for the next stage to use.
    bumped = colorOp == TextureOp::BumpEnvMap;
    bumpDu = texel.r;
    bumpDv = texel.g;

    const ColorValue factor = UnpackColor(s.Get(RenderState::TextureFactor));
    auto arg = [&](TextureStageState which) { return Argument(s.Get(stage, which), current, temp, texel, in, s); };
    ColorValue result = current;
    // DotProduct3 moves both arguments from 0..1 to -0.5..0.5, takes their dot product times 4 and
    // clamps it. The result fills all four channels, and the alpha op is skipped.
    if (colorOp == TextureOp::DotProduct3) {
      const ColorValue a = arg(TextureStageState::ColorArg1), b = arg(TextureStageState::ColorArg2);
      const float d =
          Clamp01(4 * ((a.r - 0.5f) * (b.r - 0.5f) + (a.g - 0.5f) * (b.g - 0.5f) + (a.b - 0.5f) * (b.b - 0.5f)));
      result = {d, d, d, d};
    } else {
      // BumpEnvMap leaves the colour as current, but the alpha op still applies.
      if (colorOp != TextureOp::BumpEnvMap) {
        const ColorValue a = arg(TextureStageState::ColorArg1), b = arg(TextureStageState::ColorArg2);
        result.r = Operate(colorOp, a.r, b.r, in.diffuse.a, texel.a, factor.a, current.a);
        result.g = Operate(colorOp, a.g, b.g, in.diffuse.a, texel.a, factor.a, current.a);
        result.b = Operate(colorOp, a.b, b.b, in.diffuse.a, texel.a, factor.a, current.a);
      }
      const auto alphaOp = TextureOp(s.Get(stage, TextureStageState::AlphaOp));
      if (alphaOp != TextureOp::Disable) {
        const ColorValue a = arg(TextureStageState::AlphaArg1), b = arg(TextureStageState::AlphaArg2);
        result.a = Operate(alphaOp, a.a, b.a, in.diffuse.a, texel.a, factor.a, current.a);
      }
    }
    result = Saturate(result);
    // The result goes to temp only when ResultArg selects Temp; any other value writes current.
    if ((s.Get(stage, TextureStageState::ResultArg) & TextureArg::SelectMask) == TextureArg::Temp)
      temp = result;
    else
      current = result;
  }
  if (s.On(RenderState::SpecularEnable)) {
    current.r += in.specular.r;
    current.g += in.specular.g;
    current.b += in.specular.b;
  }
  return Saturate(current);
}

bool AlphaTestPasses(const DeviceState& s, float alpha) {
  if (!s.On(RenderState::AlphaTestEnable)) return true;
  // Alpha is rounded to 0..255 before comparing with the 8-bit reference. For example, 0.5 becomes
  // 128. An unknown compare function passes.
  const int a = int(std::floor(Clamp01(alpha) * 255.0f + 0.5f));
  const int ref = int(s.Get(RenderState::AlphaRef) & 0xFF);
  switch (Cmp(s.Get(RenderState::AlphaFunc))) {
    case Cmp::Never:
      return false;
    case Cmp::Less:
      return a < ref;
    case Cmp::Equal:
      return a == ref;
    case Cmp::LessEqual:
      return a <= ref;
    case Cmp::Greater:
      return a > ref;
    case Cmp::NotEqual:
      return a != ref;
    case Cmp::GreaterEqual:
      return a >= ref;
    default:
      return true;
  }
}

ColorValue ReadTexel(const MemoryTexture& texture, uint32_t level, uint32_t x, uint32_t y) {
  const MemoryTexture::Level& l = texture.level(level);
  const uint32_t bpp = BytesPerTexel(texture.format());
  const uint8_t* p = l.bytes.data() + (size_t(y) * l.width + x) * bpp;
  switch (texture.format()) {
    case Format::A8R8G8B8:
      // The bytes in memory are B, G, R, A, the order MemorySurface::Fill writes.
      return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
    case Format::X8R8G8B8:
      return {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1};
    case Format::A4R4G4B4:
      // The first byte holds green in its high nibble and blue in its low nibble. The second byte
      // holds alpha in its high nibble and red in its low nibble.
      return {(p[1] & 15) / 15.0f, (p[0] >> 4) / 15.0f, (p[0] & 15) / 15.0f, (p[1] >> 4) / 15.0f};
    case Format::V8U8:
      // Signed bytes are divided by 127, and -128 is clamped to -1 so the range is symmetric. Red
      // and green carry the du and dv that a bump stage uses.
      return {std::max(-1.0f, int8_t(p[0]) / 127.0f), std::max(-1.0f, int8_t(p[1]) / 127.0f), 0, 1};
    default:
      // Any other format reads as opaque black.
      return {0, 0, 0, 1};
  }
}

namespace {

int Address(int i, int size, TextureAddress mode) {
  switch (mode) {
    case TextureAddress::Mirror: {
      const int period = 2 * size;
      int m = ((i % period) + period) % period;
      // Mirror repeats with period 2 * size. For example, with size 4, i = 5 gives 2 and i = -1
      // gives 0.
      return m < size ? m : period - 1 - m;
    }
    case TextureAddress::Clamp:
    case TextureAddress::Border:
    case TextureAddress::MirrorOnce:
      // Border and MirrorOnce are handled as clamp.
      return std::clamp(i, 0, size - 1);
    default:
      // Wrap, with the double modulo keeping negative indices in range. For example, size 4 and i
      // = -1 give 3.
      return ((i % size) + size) % size;
  }
}

}  // namespace

ColorValue SampleTexture(const MemoryTexture& texture, const DeviceState& s, uint32_t stage, float u, float v) {
  // Only level 0 is sampled; the other mip levels are never read.
  const MemoryTexture::Level& l = texture.level(0);
  const int w = int(l.width), h = int(l.height);
  const auto au = TextureAddress(s.Get(stage, TextureStageState::AddressU));
  const auto av = TextureAddress(s.Get(stage, TextureStageState::AddressV));
  auto texel = [&](int x, int y) { return ReadTexel(texture, 0, Address(x, w, au), Address(y, h, av)); };
  // Any mag filter other than Linear is point sampled by flooring u * width and v * height.
  if (TextureFilter(s.Get(stage, TextureStageState::MagFilter)) != TextureFilter::Linear)
    return texel(int(std::floor(u * w)), int(std::floor(v * h)));
  // Linear subtracts half a texel, so texel centres fall on integers. For example, u = 0.5 on
  // width 4 gives x = 1.5, which blends texels 1 and 2 equally.
  const float x = u * w - 0.5f, y = v * h - 0.5f;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const ColorValue c00 = texel(x0, y0), c10 = texel(x0 + 1, y0), c01 = texel(x0, y0 + 1), c11 = texel(x0 + 1, y0 + 1);
  auto mix = [&](float a, float b, float c, float d) {
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
  };
  return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
          mix(c00.a, c10.a, c01.a, c11.a)};
}

}  // namespace platform
