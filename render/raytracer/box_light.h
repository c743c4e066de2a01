// The raytracer's one light: a box whose random points make soft shadows.
#pragma once

#include "modelling/raycast/random_mt.h"
#include "platform/geometry/vec3.h"

struct BoxLight {
  static constexpr Vec3 kDefaultCentre{2, 2, -2};
  static constexpr Vec3 kDefaultSize{0.8f, 0, 0.8f};

  Vec3 corner;
  Vec3 xEdge;
  Vec3 yEdge;
  Vec3 zEdge;
  Vec3 centre;

  // Centred on `centre`, with edges along the axes as long as `size`.
  static BoxLight Place(const Vec3& centre, const Vec3& size);
  // The square above, to the left and in front of the scene.
  static BoxLight Default() { return Place(kDefaultCentre, kDefaultSize); }
  // A random point of the box; three numbers are drawn, for the z, x and y edges in that order.
  Vec3 Sample(RandomMT& random) const;
};
