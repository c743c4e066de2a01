// Generating the fixed-function shaders; each piece mirrors reference_pipeline.cpp.
#include "platform/gfx/gl/shader_source.h"

#include <sstream>

namespace platform {

namespace {

constexpr const char* kUniformBlock = R"(layout(std140) uniform FixedFunction {
  mat4 worldViewProj;
  mat4 worldView;
  mat4 world;
  mat4 normalMatrix;
  mat4 textureMatrix[4];
  vec4 lightDirection[8];
  vec4 lightDiffuse[8];
  vec4 lightSpecular[8];
  vec4 lightAmbient[8];
  vec4 lightPosition[8];
  vec4 lightAttenuation[8];
  vec4 lightSpot[8];
  vec4 lightCone[8];
  vec4 ambient;
  vec4 materialDiffuse, materialAmbient, materialSpecular, materialEmissive;
  vec4 clipPlanes[6];
  vec4 bumpMatrix[4];
  vec4 textureFactor;
  vec4 viewport;
  vec4 params;
};
)";

std::string Str(uint32_t i) { return std::to_string(i); }

// A coordinate set as a vec4 padded the device's way: after the last supplied component a 1.
std::string PaddedSet(const VertexLayout& layout, uint32_t set) {
  // Sets the vertex format doesn't supply read as zero; e.g. a two-component set (u, v) becomes
  // (u, v, 1, 0), and a four-component set passes unchanged.
  if (set >= layout.texCoordCount) return "vec4(0.0)";
  const std::string t = "inTex" + Str(set);
  switch (layout.texCoordSize[set]) {
    case 1:
      return "vec4(" + t + ".x, 1.0, 0.0, 0.0)";
    case 2:
      return "vec4(" + t + ".xy, 1.0, 0.0)";
    case 3:
      return "vec4(" + t + ".xyz, 1.0)";
    default:
      return t;
  }
}

// Repeats the fallback in ResolvedSource: a colour source is used only when the vertex has that
// colour.
std::string MaterialExpr(uint8_t source, const char* material, bool hasDiffuse, bool hasSpecular) {
  if (source == uint8_t(MaterialSource::Color1) && hasDiffuse) return "inDiffuse";
  if (source == uint8_t(MaterialSource::Color2) && hasSpecular) return "inSpecular";
  return material;
}

// Names of the vertex outputs: "g_" when a geometry shader follows, else "f_".
struct Varyings {
  std::string prefix;
  std::string operator()(const std::string& name) const { return prefix + name; }
};

// Writes one declaration per varying in a fixed order. The two colours get flat when the key asks
// for it, which pairs with the first-vertex provoking convention set with the raster state; clip
// distances are declared only when clipVaryings is set.
void DeclareVaryings(std::ostringstream& o, const ShaderKey& k, const char* qualifier, const Varyings& v,
                     const char* arraySuffix, bool clipVaryings) {
  const char* colour = k.flat ? "flat " : "";
  o << colour << qualifier << " vec4 " << v("diffuse") << arraySuffix << ";\n";
  o << colour << qualifier << " vec4 " << v("specular") << arraySuffix << ";\n";
  for (uint32_t i = 0; i < k.stageCount; ++i) o << qualifier << " vec4 " << v("tex" + Str(i)) << arraySuffix << ";\n";
  for (uint32_t i = 0; clipVaryings && i < kMaxClipPlanes; ++i)
    if (k.clipPlanes & (1u << i)) o << qualifier << " float " << v("clip" + Str(i)) << arraySuffix << ";\n";
}

std::string VertexShader(const ShaderKey& k, bool clipControl) {
  const VertexLayout layout = LayoutOfFvf(k.fvf);
  const bool pre = layout.pretransformed;
  // With a wrapping geometry shader in between, the vertex outputs take the g_ prefix and clip
  // distances go through varyings instead of gl_ClipDistance.
  const bool geometry = k.NeedsWrap();
  const Varyings out{geometry ? "g_" : "f_"};
  const bool hasNormal = layout.normal >= 0, hasDiffuse = layout.diffuse >= 0, hasSpecular = layout.specular >= 0;
  std::ostringstream o;
  o << "#version 330 core\n" << kUniformBlock;
  o << "layout(location = 0) in vec4 inPosition;\n";
  if (hasNormal) o << "layout(location = 1) in vec3 inNormal;\n";
  if (hasDiffuse) o << "layout(location = 2) in vec4 inDiffuse;\n";
  if (hasSpecular) o << "layout(location = 3) in vec4 inSpecular;\n";
  // Attribute locations: 0 position, 1 normal, 2 diffuse, 3 specular, and 4 onward one per
  // coordinate set.
  for (uint32_t set = 0; set < layout.texCoordCount; ++set)
    o << "layout(location = " << 4 + set << ") in vec4 inTex" << set << ";\n";
  DeclareVaryings(o, k, "out", out, "", geometry && !pre);
  o << "vec3 SafeNormalize(vec3 v) { return dot(v, v) > 0.0 ? normalize(v) : v; }\n";
  // ToGl subtracts params.z times w from z, shifts x by w times viewport.z/2, and negates y and
  // shifts it by w times viewport.w/2. It then keeps z when clip control takes 0..w, or remaps it
  // to GL's -w..w as 2z - w, so z = 0 gives -w and z = w gives w.
  o << "vec4 ToGl(vec4 c) {\n"
       "  c.z -= params.z * c.w;\n"
       "  return vec4(c.x + c.w * viewport.z * 0.5, -c.y + c.w * viewport.w * 0.5, "
    << (clipControl ? "c.z" : "2.0 * c.z - c.w") << ", c.w);\n}\n";
  o << "void main() {\n";
  if (pre) {
    // Pretransformed positions are in screen coordinates with w holding a reciprocal. Multiplying
    // by w = 1/inPosition.w undoes GL's divide, e.g. inPosition.w = 0.5 gives w = 2 and clip (2x,
    // 2y, 2z, 2), which divides back to (x, y, z); a zero w counts as 1.
    o << "  float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n"
         "  vec2 ndc = vec2((inPosition.x - viewport.x) * viewport.z - 1.0, 1.0 - (inPosition.y - viewport.y) * "
         "viewport.w);\n"
         "  gl_Position = ToGl(vec4(ndc * w, inPosition.z * w, w));\n";
    // Pretransformed colours pass through unlit, defaulting to opaque white diffuse and zero
    // specular.
    o << "  " << out("diffuse") << " = " << (hasDiffuse ? "inDiffuse" : "vec4(1.0)") << ";\n";
    o << "  " << out("specular") << " = " << (hasSpecular ? "inSpecular" : "vec4(0.0)") << ";\n";
    for (uint32_t i = 0; i < k.stageCount; ++i)
      o << "  " << out("tex" + Str(i)) << " = " << PaddedSet(layout, k.stages[i].set) << ";\n";
    o << "}\n";
    return o.str();
  }
  // The position's w is forced to 1 before the matrices.
  o << "  vec4 position = vec4(inPosition.xyz, 1.0);\n"
       "  gl_Position = ToGl(worldViewProj * position);\n"
       "  vec4 worldPos = world * position;\n"
       "  vec3 cameraPos = (worldView * position).xyz;\n";
  o << "  vec3 cameraNormal = " << (hasNormal ? "(normalMatrix * vec4(inNormal, 0.0)).xyz" : "vec3(0.0)") << ";\n";
  // Each enabled plane's distance is the plane dotted with the world position.
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i)
    if (k.clipPlanes & (1u << i))
      o << "  " << (geometry ? out("clip" + Str(i)) : "gl_ClipDistance[" + Str(i) + "]") << " = dot(clipPlanes[" << i
        << "], worldPos);\n";
  if (k.lighting) {
    o << "  vec4 dm = " << MaterialExpr(k.materialSource[0], "materialDiffuse", hasDiffuse, hasSpecular) << ";\n";
    o << "  vec4 am = " << MaterialExpr(k.materialSource[1], "materialAmbient", hasDiffuse, hasSpecular) << ";\n";
    o << "  vec4 sm = " << MaterialExpr(k.materialSource[2], "materialSpecular", hasDiffuse, hasSpecular) << ";\n";
    o << "  vec4 em = " << MaterialExpr(k.materialSource[3], "materialEmissive", hasDiffuse, hasSpecular) << ";\n";
    o << "  vec3 n = " << (k.normalizeNormals ? "SafeNormalize(cameraNormal)" : "cameraNormal") << ";\n";
    // Without a local viewer, the eye direction is the constant (0, 0, -1) for every vertex.
    o << "  vec3 toEye = " << (k.localViewer ? "SafeNormalize(-cameraPos)" : "vec3(0.0, 0.0, -1.0)") << ";\n";
    // Ambient light starts at the global ambient, and each non-directional light adds its own
    // ambient scaled by reach.
    o << "  vec3 diffuse = vec3(0.0), specular = vec3(0.0), lightsAmbient = ambient.rgb;\n";
    for (uint32_t i = 0; i < kMaxLights; ++i) {
      if (!(k.lightMask & (1u << i))) continue;
      const std::string li = "[" + Str(i) + "]";
      const auto type = LightType((k.lightTypes >> (2 * i)) & 3);
      o << "  {\n";
      // Directional lights use their stored direction with full reach. Other lights reach 0 beyond
      // the range in lightPosition.w and otherwise 1/attenuation, with a non-positive attenuation
      // counting as 1; e.g. attenuation (0, 0.5, 0) at distance 4 gives 2, so reach is 0.5.
      if (type == LightType::Directional) {
        o << "    vec3 l = lightDirection" << li << ".xyz;\n    float reach = 1.0;\n";
      } else {
        // Mirrors ReachOf in the reference pipeline.
        o << "    vec3 d = lightPosition" << li << ".xyz - cameraPos;\n"
          << "    float distance = length(d);\n"
          << "    vec3 l = distance > 0.0 ? d / distance : d;\n"
          << "    float attenuation = dot(lightAttenuation" << li
          << ".xyz, vec3(1.0, distance, distance * distance));\n"
          << "    float reach = distance > lightPosition" << li
          << ".w ? 0.0 : attenuation > 0.0 ? 1.0 / attenuation : 1.0;\n";
        // Spot cone: at or below lightCone.y the light is cut off, at or above lightCone.x it is
        // full, and between them it falls off with exponent lightAttenuation.w, e.g. y = 0.7, x =
        // 0.9, rho = 0.8 and exponent 1 scale reach by 0.5.
        if (type == LightType::Spot)
          o << "    float rho = dot(-l, lightSpot" << li << ".xyz);\n"
            << "    if (rho <= lightCone" << li << ".y) reach = 0.0;\n"
            << "    else if (rho < lightCone" << li << ".x) reach *= pow((rho - lightCone" << li << ".y) / (lightCone"
            << li << ".x - lightCone" << li << ".y), lightAttenuation" << li << ".w);\n";
        o << "    lightsAmbient += lightAmbient" << li << ".rgb * reach;\n";
      }
      // Lights on the far side of the surface (n·l <= 0) add neither diffuse nor specular.
      o << "    float nl = dot(n, l);\n    if (nl > 0.0) {\n";
      o << "      diffuse += lightDiffuse" << li << ".rgb * nl * reach;\n";
      if (k.specularEnable) {
        // Specular uses the half vector between the light and eye directions, raised to params.x.
        o << "      float nh = dot(n, SafeNormalize(l + toEye));\n";
        o << "      if (nh > 0.0) specular += lightSpecular" << li << ".rgb * pow(nh, params.x) * reach;\n";
      }
      o << "    }\n  }\n";
    }
    // The diffuse output is emissive + ambient material × ambient light + diffuse material ×
    // diffuse light, carries the diffuse material's alpha, and is clamped to 0..1.
    o << "  " << out("diffuse")
      << " = clamp(vec4(em.rgb + am.rgb * lightsAmbient + dm.rgb * diffuse, dm.a), 0.0, 1.0);\n";
    o << "  " << out("specular") << " = clamp(vec4(sm.rgb * specular, sm.a), 0.0, 1.0);\n";
  } else {
    o << "  " << out("diffuse") << " = " << (hasDiffuse ? "inDiffuse" : "vec4(1.0)") << ";\n";
    o << "  " << out("specular") << " = " << (hasSpecular ? "inSpecular" : "vec4(0.0)") << ";\n";
  }
  for (uint32_t i = 0; i < k.stageCount; ++i) {
    const StageKey& st = k.stages[i];
    std::string input;
    switch (st.texGen) {
      case TexGen::CameraNormal:
        input = "vec4(cameraNormal, 1.0)";
        break;
      case TexGen::CameraPosition:
        input = "vec4(cameraPos, 1.0)";
        break;
      // Reflection of the eye direction e about the normal n: 2(n·e)n - e, both normalized.
      case TexGen::CameraReflection:
        input =
            "vec4(2.0 * dot(SafeNormalize(cameraNormal), SafeNormalize(-cameraPos)) * SafeNormalize(cameraNormal) - "
            "SafeNormalize(-cameraPos), 1.0)";
        break;
      default:
        input = PaddedSet(layout, st.set);
        break;
    }
    // Any transformed component count applies the whole matrix; the count itself matters only to
    // the fragment shader's projected divide.
    if (st.transformCount) input = "textureMatrix[" + Str(i) + "] * " + input;
    o << "  " << out("tex" + Str(i)) << " = " << input << ";\n";
  }
  o << "}\n";
  return o.str();
}

// For each triangle, shifts corners 1 and 2 of each wrapped coordinate by whole units to within
// 0.5 of corner 0: e.g. x 0.9 at corner 0 and 0.1 at corner 1 gives floor(-0.3) = -1, so corner 1
// becomes 1.1.
std::string GeometryShader(const ShaderKey& k) {
  const bool pre = LayoutOfFvf(k.fvf).pretransformed;
  std::ostringstream o;
  o << "#version 330 core\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n";
  // Clip inputs are declared exactly when the vertex shader wrote them, that is, for a wrapping
  // key that isn't pretransformed.
  DeclareVaryings(o, k, "in", Varyings{"g_"}, "[]", !pre);
  DeclareVaryings(o, k, "out", Varyings{"f_"}, "", false);
  o << "void main() {\n";
  for (uint32_t i = 0; i < k.stageCount; ++i) {
    const std::string t = std::string("t").append(Str(i));
    o << "  vec4 " << t << "[3] = vec4[3](g_tex" << i << "[0], g_tex" << i << "[1], g_tex" << i << "[2]);\n";
    for (int corner = 1; corner < 3; ++corner) {
      const std::string c = t + "[" + std::to_string(corner) + "]";
      if (k.stages[i].wrap & WrapCoord::U) o << "  " << c << ".x -= floor(" << c << ".x - " << t << "[0].x + 0.5);\n";
      if (k.stages[i].wrap & WrapCoord::V) o << "  " << c << ".y -= floor(" << c << ".y - " << t << "[0].y + 0.5);\n";
    }
  }
  o << "  for (int v = 0; v < 3; ++v) {\n    gl_Position = gl_in[v].gl_Position;\n";
  o << "    f_diffuse = g_diffuse[v];\n    f_specular = g_specular[v];\n";
  for (uint32_t i = 0; i < k.stageCount; ++i) o << "    f_tex" << i << " = t" << i << "[v];\n";
  // On this path, clip distances reach GL from the varyings only here.
  if (!pre)
    for (uint32_t j = 0; j < kMaxClipPlanes; ++j)
      if (k.clipPlanes & (1u << j)) o << "    gl_ClipDistance[" << j << "] = g_clip" << j << "[v];\n";
  o << "    EmitVertex();\n  }\n  EndPrimitive();\n}\n";
  return o.str();
}

// Complement is applied before AlphaReplicate, so Texture with both flags gives (vec4(1.0) -
// texel).aaaa; unknown selectors read current.
std::string Argument(uint8_t arg) {
  std::string r;
  switch (arg & TextureArg::SelectMask) {
    case TextureArg::Diffuse:
      r = "f_diffuse";
      break;
    case TextureArg::Texture:
      r = "texel";
      break;
    case TextureArg::TFactor:
      r = "textureFactor";
      break;
    case TextureArg::Specular:
      r = "f_specular";
      break;
    case TextureArg::Temp:
      r = "temp";
      break;
    default:
      r = "current";
      break;
  }
  if (arg & TextureArg::Complement) r = "(vec4(1.0) - " + r + ")";
  if (arg & TextureArg::AlphaReplicate) r = r + ".aaaa";
  return r;
}

// One operation on a swizzle of the arguments (".rgb" or ".a").
std::string Operate(TextureOp op, const std::string& a, const std::string& b) {
  switch (op) {
    case TextureOp::SelectArg2:
      return b;
    case TextureOp::Modulate:
      return a + " * " + b;
    case TextureOp::Modulate2x:
      return "2.0 * " + a + " * " + b;
    case TextureOp::Modulate4x:
      return "4.0 * " + a + " * " + b;
    case TextureOp::Add:
      return a + " + " + b;
    case TextureOp::AddSigned:
      return a + " + " + b + " - 0.5";
    case TextureOp::Subtract:
      return a + " - " + b;
    case TextureOp::BlendDiffuseAlpha:
      return "mix(" + b + ", " + a + ", f_diffuse.a)";
    case TextureOp::BlendTextureAlpha:
      return "mix(" + b + ", " + a + ", texel.a)";
    case TextureOp::BlendFactorAlpha:
      return "mix(" + b + ", " + a + ", textureFactor.a)";
    case TextureOp::BlendCurrentAlpha:
      return "mix(" + b + ", " + a + ", current.a)";
    default:
      return a;
  }
}

// Compares the alpha, rounded to 0..255, with params.y; unknown functions pass every fragment.
constexpr const char* CompareExpr(Cmp func) {
  switch (func) {
    case Cmp::Never:
      return "false";
    case Cmp::Less:
      return "a8 < params.y";
    case Cmp::Equal:
      return "a8 == params.y";
    case Cmp::LessEqual:
      return "a8 <= params.y";
    case Cmp::Greater:
      return "a8 > params.y";
    case Cmp::NotEqual:
      return "a8 != params.y";
    case Cmp::GreaterEqual:
      return "a8 >= params.y";
    default:
      return "true";
  }
}

std::string FragmentShader(const ShaderKey& k) {
  std::ostringstream o;
  o << "#version 330 core\n" << kUniformBlock;
  DeclareVaryings(o, k, "in", Varyings{"f_"}, "", false);
  for (uint32_t i = 0; i < k.stageCount; ++i)
    if (k.stages[i].hasTexture) o << "uniform sampler2D sampler" << i << ";\n";
  o << "out vec4 fragColor;\n";
  // Stage inputs start as current = diffuse, temp = 0 and no bump offset.
  o << "void main() {\n  vec4 current = f_diffuse;\n  vec4 temp = vec4(0.0);\n  vec4 texel;\n  vec2 uv;\n"
       "  vec4 result;\n  vec2 bump = vec2(0.0);\n";
  for (uint32_t i = 0; i < k.stageCount; ++i) {
    const StageKey& st = k.stages[i];
    const std::string tex = "f_tex" + Str(i);
    o << "  // stage " << i << "\n";
    // Projected coordinates divide by the last transformed component, e.g. three components divide
    // xy by z; a zero divisor leaves xy as is.
    if (st.projected) {
      static constexpr const char* kComponent[4] = {"x", "y", "z", "w"};
      const std::string w = tex + "." + kComponent[st.transformCount - 1];
      o << "  uv = " << w << " != 0.0 ? " << tex << ".xy / " << w << " : " << tex << ".xy;\n";
    } else {
      o << "  uv = " << tex << ".xy;\n";
    }
    // After a BumpEnvMap stage, this stage's uv is offset by that stage's 2x2 bump matrix times
    // the previous texel's xy.
    if (i > 0 && TextureOp(k.stages[i - 1].colorOp) == TextureOp::BumpEnvMap) {
      const std::string m = "bumpMatrix[" + Str(i - 1) + "]";
      o << "  uv += vec2(" << m << ".x * bump.x + " << m << ".z * bump.y, " << m << ".y * bump.x + " << m
        << ".w * bump.y);\n";
    }
    // A stage without a texture samples opaque black.
    o << "  texel = " << (st.hasTexture ? "texture(sampler" + Str(i) + ", uv)" : "vec4(0.0, 0.0, 0.0, 1.0)") << ";\n";
    o << "  bump = texel.xy;\n";
    const auto colorOp = TextureOp(st.colorOp);
    // DotProduct3 writes the clamped result to all four channels, so the alpha op is skipped.
    if (colorOp == TextureOp::DotProduct3) {
      o << "  result = vec4(clamp(4.0 * dot(" << Argument(st.colorArg1) << ".rgb - 0.5, " << Argument(st.colorArg2)
        << ".rgb - 0.5), 0.0, 1.0));\n";
    } else {
      o << "  result = current;\n";
      // BumpEnvMap leaves the colour unchanged; its texel only feeds the next stage's bump offset.
      if (colorOp != TextureOp::BumpEnvMap)
        o << "  result.rgb = " << Operate(colorOp, Argument(st.colorArg1) + ".rgb", Argument(st.colorArg2) + ".rgb")
          << ";\n";
      // A disabled alpha op keeps the incoming alpha.
      if (TextureOp(st.alphaOp) != TextureOp::Disable)
        o << "  result.a = "
          << Operate(TextureOp(st.alphaOp), Argument(st.alphaArg1) + ".a", Argument(st.alphaArg2) + ".a") << ";\n";
    }
    // Each stage's result is clamped before it becomes current or temp.
    o << "  " << (st.resultTemp ? "temp" : "current") << " = clamp(result, 0.0, 1.0);\n";
  }
  // Specular is added once, after all stages.
  if (k.specularEnable) o << "  current.rgb += f_specular.rgb;\n";
  o << "  fragColor = clamp(current, 0.0, 1.0);\n";
  if (k.alphaFunc) {
    // Alpha is rounded to 8 bits before the comparison, e.g. 0.5 gives floor(127.5 + 0.5) = 128.
    o << "  float a8 = floor(fragColor.a * 255.0 + 0.5);\n";
    o << "  if (!(" << CompareExpr(Cmp(k.alphaFunc)) << ")) discard;\n";
  }
  o << "}\n";
  return o.str();
}

}  // namespace

ShaderSources GenerateShaders(const ShaderKey& key, bool clipControl) {
  ShaderSources s;
  s.vertex = VertexShader(key, clipControl);
  // The geometry source stays empty when no wrap is needed, which CompileAndLink reads as no
  // geometry stage.
  if (key.NeedsWrap()) s.geometry = GeometryShader(key);
  s.fragment = FragmentShader(key);
  return s;
}

}  // namespace platform
