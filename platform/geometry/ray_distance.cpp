// Distances between a ray's line and segments or points.
#include "platform/geometry/ray_distance.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/vec3_helpers.h"

namespace {

struct SegmentApproach {
  Vec3 point;           // on the segment
  float along = 0;      // parameter of point along the segment, 0..length
  float length = 0;     // of the segment
  float distance = 0;   // of point from the ray's line
  float ray_param = 0;  // of point's projection along the unit ray direction
};

// Zero-length directions stay zero, so a degenerate ray or segment still gives finite answers.
SegmentApproach ClosestOnSegment(const Ray& ray, const Vec3& p, const Vec3& q) {
  const Vec3 d = platform::Normalize(ray.direction);
  const Vec3 edge = q - p;
  SegmentApproach result;
  result.length = platform::Length(edge);
  const Vec3 u = platform::Normalize(edge);
  const Vec3 w0 = p - ray.origin;
  const float b = platform::Dot(d, u);
  const float denominator = 1.0f - b * b;
  // Lines O + s d and p + t u; for parallel lines every point is equally close, so take p.
  float along = 0.0f;
  if (std::fabs(denominator) >= kParallelTolerance && platform::LengthSquared(d) > 0.0f)
    along = (b * platform::Dot(d, w0) - platform::Dot(u, w0)) / denominator;
  else if (platform::LengthSquared(d) == 0.0f)
    along = -platform::Dot(u, w0);
  result.along = std::clamp(along, 0.0f, result.length);
  result.point = p + u * result.along;
  const Vec3 from_origin = result.point - ray.origin;
  result.ray_param = platform::Dot(from_origin, d);
  result.distance = PerpendicularLength(from_origin, d);
  return result;
}

}  // namespace

bool RaySegmentDistance(const Ray& ray, const Vec3& p, const Vec3& q, float& distance) {
  const SegmentApproach closest = ClosestOnSegment(ray, p, q);
  distance = closest.distance;
  return closest.along < closest.length * 0.5f;
}

void RayPointDistance(const Ray& ray, const Vec3& p, const Vec3& q, Vec3& point, float& distance) {
  const SegmentApproach closest = ClosestOnSegment(ray, p, q);
  point = closest.point;
  distance = closest.distance;
}

void RaySegmentDistanceParam(const Ray& ray, const Vec3& p, const Vec3& q, float& distance, float& t) {
  const SegmentApproach closest = ClosestOnSegment(ray, p, q);
  distance = closest.distance;
  t = closest.ray_param;
}

float PointLineDistance(const Vec3& a, const Vec3& b, const Vec3& p, float& t) {
  const Vec3 edge = b - a;
  const Vec3 u = platform::Normalize(edge);
  t = std::clamp(platform::Dot(p - a, u), 0.0f, platform::Length(edge));
  return Vec3Distance(p, a + u * t);
}
