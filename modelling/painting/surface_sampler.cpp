// Samples of a surface object's grid for the paint maps.
#include "modelling/painting/surface_sampler.h"

#include "modelling/surfaces/surface_object.h"
#include "platform/geometry/bounding_box.h"

bool GridSurfaceSampler::Sample(float u, float v, Vec3& position, Vec3& normal) const {
  if (!surface_.EvaluateAt(u, v, position, normal, false)) return false;
  // A zero-length normal is left as returned rather than divided by zero.
  const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  if (length > 0) normal = normal / length;
  return true;
}

float SurfaceDepth(const SurfaceObject& surface) {
  BoundingBox box;
  // No points in the box means no depth.
  if (surface.Geometry().ExtendBox(box) == 0) return 0;
  const Vec3 d = box.maximum - box.minimum;
  // For a 3 × 4 × 0 box the diagonal is 5. An infinite or NaN diagonal gives 0, which
  // ProjectObject refuses.
  const float diagonal = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return std::isfinite(diagonal) ? diagonal : 0;
}
