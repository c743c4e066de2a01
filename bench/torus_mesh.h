// The benchmarks' ray-casting fixture: a closed torus about the y axis of any number of triangles.
#pragma once

#include <cmath>
#include <numbers>

#include "modelling/surfaces/geometry_buffer.h"

inline constexpr float kMajorRadius = 1, kMinorRadius = 0.35f;

// Rings x sides quads, two triangles each, faces wound outwards.
inline GeometryBuffer Torus(int rings, int sides) {
  GeometryBuffer mesh;
  mesh.Allocate(rings * sides, 2 * rings * sides);
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  for (int r = 0; r < rings; ++r) {
    const float a = kTurn * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < sides; ++s) {
      const float b = kTurn * static_cast<float>(s) / static_cast<float>(sides);
      GeometryVertex v;
      const Vec3 out{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
      v.position = Vec3{std::cos(a) * kMajorRadius, 0, std::sin(a) * kMajorRadius} + out * kMinorRadius;
      v.normal = out;
      v.u2 = static_cast<float>(r) / static_cast<float>(rings);
      v.v2 = static_cast<float>(s) / static_cast<float>(sides);
      mesh.AddVertex(v);
    }
  }
  const auto index = [&](int r, int s) { return (r % rings) * sides + (s % sides); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) mesh.AddQuad(index(r, s), index(r, s + 1), index(r + 1, s), index(r + 1, s + 1));
  return mesh;
}
