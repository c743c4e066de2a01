// The fixed-function pipeline in plain C++: per-vertex lighting and texture coordinates,
// texture sampling and the texture-stage combiner. The GL backend's shaders follow it, and
// its pixel tests take their expected values from it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gfx/device_state.h"
#include "platform/gfx/memory_resources.h"

namespace platform {

// One vertex as read from memory through a vertex format.
struct VertexInput {
  Vector3 position;
  float rhw = 1;
  Vector3 normal;
  Color diffuse = 0xFFFFFFFF, specular = 0;
  // Padded: the component after the last supplied one is 1, the rest 0; a missing set is 0.
  Vector4 texCoord[8];
};
VertexInput ReadVertex(uint32_t fvf, const uint8_t* bytes);

struct VertexOutput {
  Vector4 clip;  // clip space: x, y in -w..w (y up), z in 0..w; pre-transformed: screen x, y, z, 1/rhw
  ColorValue diffuse, specular;
  // Per stage, after generation and transform (a projected divide waits for the pixel).
  Vector4 texCoord[kCombinerStages];
  float clipDistance[kMaxClipPlanes] = {};
};
VertexOutput ProcessVertex(const DeviceState& state, uint32_t fvf, const VertexInput& v);

ColorValue UnpackColor(Color c);

// What a pixel sees: interpolated colours and per-stage coordinates.
struct PixelInputs {
  ColorValue diffuse{1, 1, 1, 1}, specular{0, 0, 0, 0};
  Vector4 texCoord[kCombinerStages];
};

// Sampler of stage `stage` at (u, v); a stage without a texture gives (0, 0, 0, 1).
using StageSampler = std::function<ColorValue(uint32_t stage, float u, float v)>;

// Cylindrical wrapping (Wrap0..3, per stage's coordinates) of one triangle: each wrapped
// coordinate of the second and third corner moves by whole cycles to lie within 0.5 of the first.
void WrapTriangle(const DeviceState& state, VertexOutput (&corners)[3]);

// The combined colour of the stages, with the specular colour added when enabled, clamped.
ColorValue CombineStages(const DeviceState& state, const PixelInputs& in, const StageSampler& sample);

// The alpha test on the 8-bit alpha the target stores.
bool AlphaTestPasses(const DeviceState& state, float alpha);

// A texel as the device reads it: channels in 0..1 (V8U8 gives signed du, dv in r, g).
ColorValue ReadTexel(const MemoryTexture& texture, uint32_t level, uint32_t x, uint32_t y);
// Samples level 0 of a texture with the stage's address modes and magnification filter.
ColorValue SampleTexture(const MemoryTexture& texture, const DeviceState& state, uint32_t stage, float u, float v);

}  // namespace platform
