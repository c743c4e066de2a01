// Distances between a ray's line and segments or points, for picking curves and edges.
#pragma once

#include "platform/geometry/ray.h"

// Closest approach of the ray's line and the segment p..q, the segment parameter clamped to 0..length.
// Writes the distance; answers whether the closest point lies in the segment's first half.
bool RaySegmentDistance(const Ray& ray, const Vec3& p, const Vec3& q, float& distance);
// The point of the segment p..q closest to the ray's line and its distance from that line.
void RayPointDistance(const Ray& ray, const Vec3& p, const Vec3& q, Vec3& point, float& distance);
// As RaySegmentDistance; t receives the parameter of that point's projection along the ray.
void RaySegmentDistanceParam(const Ray& ray, const Vec3& p, const Vec3& q, float& distance, float& t);
// Distance of p from the segment a..b; t = projection of p - a on the unit direction, clamped to 0..length.
float PointLineDistance(const Vec3& a, const Vec3& b, const Vec3& p, float& t);
