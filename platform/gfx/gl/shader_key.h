// The part of the device state that shapes the generated shaders, packed for the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "platform/gfx/device_state.h"

namespace platform {

enum class TexGen : uint8_t { PassThru, CameraNormal, CameraPosition, CameraReflection };

struct StageKey {
  uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
  uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
  uint8_t resultTemp = 0;
  TexGen texGen = TexGen::PassThru;
  uint8_t set = 0;
  uint8_t transformCount = 0;  // 0: no texture transform
  uint8_t projected = 0;
  uint8_t hasTexture = 0;
  uint8_t wrap = 0;  // WrapCoord bits, only for triangles
};

// Value type compared and hashed bytewise: every byte is set by MakeShaderKey.
struct ShaderKey {
  uint32_t fvf = 0;
  uint8_t lighting = 0, specularEnable = 0, localViewer = 0, normalizeNormals = 0;
  uint8_t materialSource[4] = {};  // diffuse, ambient, specular, emissive: MaterialSource after fvf and ColorVertex
  uint8_t lightMask = 0;
  uint8_t alphaFunc = 0;   // 0 when the alpha test is off, else Cmp
  uint8_t stageCount = 0;  // stages before the first disabled one
  uint8_t triangles = 0;
  uint8_t flat = 0;         // colours from each primitive's first vertex
  uint8_t clipPlanes = 0;   // enabled user clip planes; only these distances are written
  uint16_t lightTypes = 0;  // LightType of light i in bits 2i, 2i+1 (enabled lights only)
  StageKey stages[kCombinerStages];

  bool operator==(const ShaderKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
  bool NeedsWrap() const;
};
static_assert(std::has_unique_object_representations_v<ShaderKey>);

struct ShaderKeyHash {
  size_t operator()(const ShaderKey& k) const;
};

// The key for drawing primitives of `type` in `state`.
ShaderKey MakeShaderKey(const DeviceState& state, PrimitiveType type);

}  // namespace platform
