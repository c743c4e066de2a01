// GLSL generated from a shader key: the fixed-function pipeline as vertex, geometry and
// fragment shaders, following the reference pipeline.
#pragma once

#include <string>

#include "platform/gfx/gl/shader_key.h"

namespace platform {

// Depth moved towards the viewer per unit of the ZBias state, as a fraction of the depth range:
// 16 steps of a 24-bit depth buffer, enough to lift a wire overlay off its own faces.
inline constexpr float kZBiasUnit = 1.0f / 1048576.0f;

// The uniform block every generated program reads (std140; every member a multiple of 16 bytes).
struct FixedFunctionUniforms {
  float worldViewProj[16] = {};  // matrices as the device stores them: row vectors, row-major
  float worldView[16] = {};
  float world[16] = {};
  float normalMatrix[16] = {};
  float textureMatrix[kCombinerStages][16] = {};
  float lightDirection[kMaxLights][4] = {};  // towards the light, camera space, normalised
  float lightDiffuse[kMaxLights][4] = {};
  float lightSpecular[kMaxLights][4] = {};
  float lightAmbient[kMaxLights][4] = {};
  float lightPosition[kMaxLights][4] = {};     // camera space; w: range
  float lightAttenuation[kMaxLights][4] = {};  // constant, linear, quadratic, spot falloff
  float lightSpot[kMaxLights][4] = {};         // spot axis in camera space, normalised
  float lightCone[kMaxLights][4] = {};         // cosines of half the inner and outer angles
  float ambient[4] = {};                       // the ambient state plus every enabled directional light's ambient
  float materialDiffuse[4] = {}, materialAmbient[4] = {}, materialSpecular[4] = {}, materialEmissive[4] = {};
  float clipPlanes[kMaxClipPlanes][4] = {};
  float bumpMatrix[kCombinerStages][4] = {};  // 00, 01, 10, 11
  float textureFactor[4] = {};
  float viewport[4] = {};  // x, y, 2 / width, 2 / height
  float params[4] = {};    // material power, alpha reference, depth bias, unused
};
static_assert(sizeof(FixedFunctionUniforms) % 16 == 0);

struct ShaderSources {
  std::string vertex, geometry, fragment;  // geometry empty when not needed
};

// clipControl: the context takes clip-space depth 0..w as it is; otherwise it is remapped.
ShaderSources GenerateShaders(const ShaderKey& key, bool clipControl);

}  // namespace platform
