// A frame on a plane through three points, for turning 3D points into plane coordinates and back.
#pragma once

#include "core/vec3.h"
#include "platform/math/types.h"

class PlaneFrame {
 public:
  PlaneFrame(const Vec3& p0, const Vec3& p1, const Vec3& p2);

  // normal = first x second, second = first x normal, all normalised. False for a degenerate
  // frame (coincident or collinear points), whose zero axes stay zero.
  bool Orthonormalise();
  platform::Vector2 To2D(const Vec3& point) const;
  Vec3 To3D(float s, float t) const;

  Vec3 origin;
  Vec3 firstAxis;
  Vec3 secondAxis;
  Vec3 normal;
};

// A 2D line through a point along a direction.
struct Line2D {
  float px = 0, py = 0;
  float dx = 0, dy = 0;

  // The crossing point of the two lines; false when they are parallel.
  bool Intersect(const Line2D& other, float& x, float& y) const;
};
