// Plane frames and 2D line intersection.
#include "core/plane_frame.h"

#include "platform/math/vector.h"

// Until Orthonormalise runs, the axes are the raw edges p1 - p0 and p2 - p0, so they are neither
// unit length nor square to each other.
PlaneFrame::PlaneFrame(const Vec3& p0, const Vec3& p1, const Vec3& p2)
    : origin(p0), firstAxis(p1 - p0), secondAxis(p2 - p0) {}

bool PlaneFrame::Orthonormalise() {
  // With first (1,0,0) and second (1,1,0), normal becomes (0,0,1) and the new second becomes
  // (0,-1,0), square to first but pointing away from p2's side.
  normal = platform::Cross(firstAxis, secondAxis);
  secondAxis = platform::Cross(firstAxis, normal);
  firstAxis = platform::Normalize(firstAxis);
  secondAxis = platform::Normalize(secondAxis);
  normal = platform::Normalize(normal);
  // A zero first axis already makes the normal zero, so checking the normal and the second axis
  // covers every degenerate case.
  return platform::LengthSquared(normal) > 0.0f && platform::LengthSquared(secondAxis) > 0.0f;
}

platform::Vector2 PlaneFrame::To2D(const Vec3& point) const {
  const Vec3 d = point - origin;
  return {platform::Dot(d, firstAxis), platform::Dot(d, secondAxis)};
}

Vec3 PlaneFrame::To3D(float s, float t) const { return origin + s * firstAxis + t * secondAxis; }

bool Line2D::Intersect(const Line2D& other, float& x, float& y) const {
  // den is the cross product of the two directions, and t is the distance along this line. From
  // (0,0) along (1,0), with the other line from (2,-1) along (0,1): den = -1, t = 2, and the lines
  // cross at (2,0).
  const float den = other.dx * dy - other.dy * dx;
  // Only exactly parallel directions are rejected; nearly parallel ones give a very distant
  // crossing.
  if (den == 0.0f) return false;
  const float t = (other.dy * (px - other.px) + other.dx * (other.py - py)) / den;
  x = px + t * dx;
  y = py + t * dy;
  return true;
}
