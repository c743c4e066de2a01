// Meshes the quad-mesh benchmarks share.
#pragma once

#include <cmath>

#include "modelling/qmesh/qmesh_tables.h"

namespace bench_meshes {

constexpr float kPi = 3.1415927f;

// A torus of `around` x `along` quads, one corner per vertex.
inline QMeshTables Torus(int around, int along) {
  QMeshTables t;
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(along);
      const float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(around);
      const float r = 1 + 0.3f * std::cos(b);
      t.AddVertex(Vec3{r * std::cos(a), 0.3f * std::sin(b), r * std::sin(a)});
    }
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < around; ++j) {
      const int i1 = (i + 1) % along, j1 = (j + 1) % around;
      t.AddFace({{i * around + j, i * around + j1, i1 * around + j1, i1 * around + j}, {}, 0});
    }
  t.ResetCorners();
  t.RebuildEdges();
  return t;
}

}  // namespace bench_meshes
