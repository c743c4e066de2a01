// Box light placement and sampling.
#include "render/raytracer/box_light.h"

BoxLight BoxLight::Place(const Vec3& centre, const Vec3& size) {
  return {centre - size * 0.5f, {size.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}, centre};
}

Vec3 BoxLight::Sample(RandomMT& random) const {
  const float r1 = random.Next(), r2 = random.Next(), r3 = random.Next();
  // Each number scales one edge out from the corner; with the default size of zero in y, the
  // points fill a flat square.
  return corner + zEdge * r1 + xEdge * r2 + yEdge * r3;
}
