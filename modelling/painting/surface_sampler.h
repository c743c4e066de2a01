// Where the texels of an object's paint map lie on its surface, and how map values become bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/geometry/vec3.h"

class SurfaceObject;

// A position and a unit normal at paint-map coordinates (u, v).
class SurfaceSampler {
 public:
  // False where the surface gives no point (a surface without a grid).
  virtual bool Sample(float u, float v, Vec3& position, Vec3& normal) const = 0;

 protected:
  ~SurfaceSampler() = default;
};

// A surface object's generated grid, normals made unit length.
class GridSurfaceSampler final : public SurfaceSampler {
 public:
  explicit GridSurfaceSampler(const SurfaceObject& surface) : surface_(surface) {}
  bool Sample(float u, float v, Vec3& position, Vec3& normal) const override;

 private:
  const SurfaceObject& surface_;
};

// The painted object's depth value: the diagonal of its surface's bounding box, the length that distance,
// shadow and projection maps scale by. Zero for a surface without vertices.
float SurfaceDepth(const SurfaceObject& surface);

// A map value in bytes: trunc(value), clamped to 0..255; a value that is not a number gives 128.
inline uint8_t MapByte(float value) {
  if (!std::isfinite(value)) return value > 0 ? 255 : value < 0 ? 0 : 128;
  return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}
