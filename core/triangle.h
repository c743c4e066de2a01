// Triangle records for ray tests: the first vertex and two edges, with or without normal and vertex links.
#pragma once

#include <cstdint>

#include "core/vec3.h"

struct TriangleEdges {
  uint32_t word = 0;
  Vec3 v0;
  Vec3 edge1;  // v1 - v0
  Vec3 edge2;  // v2 - v0

  void Set(const Vec3& first, const Vec3& second, const Vec3& third);
};

struct Triangle {
  uint32_t word = 0;
  // The caller's vertices; they must outlive the record.
  const Vec3* vertex[3] = {nullptr, nullptr, nullptr};
  Vec3 v0;
  Vec3 edge1;
  Vec3 edge2;
  Vec3 normal;  // edge1 x edge2 normalised; zero for a degenerate triangle
  uint32_t value = 0;

  void Set(const Vec3& first, const Vec3& second, const Vec3& third, uint32_t caller_value);
};
