// A vase-shaped lathe for render tests and benchmarks: a profile revolved by the lathe sampler into the
// vertices and quads a lathe surface draws from.
#pragma once

#include <cmath>
#include <vector>

#include "modelling/curves/curve.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "modelling/surfaces/lathe_samplers.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/math/vector.h"

// The profile's radius: bulge sin(pi t) + ripple sin(3 pi t) for t from 0 (y = -1) to 1 (y = 1), so both
// ends lie on the y axis the profile turns about.
inline constexpr float kLatheBulge = 0.6f, kLatheRipple = 0.12f;

// Fills `geometry` with the lathe at `resolution`, moved by `offset`: rows of samples joined by quads
// whose faces point away from the axis, smooth normals averaged from the faces.
inline void BuildTestLathe(GeometryBuffer& geometry, int resolution, Vec3 offset = {}) {
  Curve profile;
  constexpr int kProfilePoints = 48;
  for (int i = 0; i <= kProfilePoints; ++i) {
    const float t = static_cast<float>(i) / kProfilePoints;
    profile.AddPoint(
        {kLatheBulge * std::sin(3.1415927f * t) + kLatheRipple * std::sin(3 * 3.1415927f * t), 2 * t - 1, 0});
  }
  RevolveSampler sampler(profile);
  const GridSize size = sampler.ChooseGridSize(resolution);
  sampler.SetGrid(size.columns, size.rows);
  std::vector<std::vector<GridSample>> rows;
  Vec3 centre;
  while (sampler.NextRow(centre)) {
    rows.emplace_back();
    GridSample sample;
    while (sampler.NextSample(sample)) rows.back().push_back(sample);
  }
  const int rowCount = static_cast<int>(rows.size()), columns = rowCount ? static_cast<int>(rows[0].size()) : 0;
  geometry.Allocate(rowCount * columns, 2 * (rowCount - 1) * columns);
  for (const auto& row : rows) {
    for (const GridSample& s : row) {
      GeometryVertex v;
      v.position = s.point + offset;
      v.normal = {0, 0, 0};
      v.u1 = v.u2 = s.u;
      v.v1 = v.v2 = s.v;
      geometry.AddVertex(v);
    }
  }
  auto index = [&](int r, int c) { return r * columns + (c % columns); };
  auto vertices = geometry.Vertices();
  for (int r = 0; r + 1 < rowCount; ++r) {
    for (int c = 0; c < columns; ++c) {
      int a = index(r, c), b = index(r, c + 1), d = index(r + 1, c), e = index(r + 1, c + 1);
      // Faces point away from the axis (the y axis through the offset).
      const Vec3 middle = (vertices[a].position + vertices[e].position) * 0.5f - offset;
      const Vec3 outward{middle.x, 0, middle.z};
      if (platform::Dot(SceneObject::FaceNormal(vertices[a].position, vertices[b].position, vertices[d].position),
                        outward) < 0)
        std::swap(b, d);
      geometry.AddQuad(a, b, d, e);
    }
  }
  for (const GeometryTriangle& t : geometry.Triangles()) {
    const Vec3 n = SceneObject::FaceNormal(vertices[t.index[0]].position, vertices[t.index[1]].position,
                                           vertices[t.index[2]].position);
    for (int k = 0; k < 3; ++k) vertices[t.index[k]].normal += n;
  }
  for (GeometryVertex& v : vertices) v.normal = platform::Normalize(v.normal);
}
