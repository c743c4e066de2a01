// Faces without repeated corners.
#include "modelling/qmesh/face_corners.h"

#include <algorithm>
#include <cstdint>

bool HasDistinctVertices(const QMeshFace& face) {
  // Only the first CornerCount vertices are compared.
  const int n = face.CornerCount();
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (face.vertex[a] == face.vertex[b]) return false;
  return true;
}

std::optional<QMeshFace> WithoutRepeatedCorners(const QMeshFace& face) {
  if (HasDistinctVertices(face)) return face;
  struct Corner {
    int32_t vertex, corner;
  };
  Corner corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = {face.vertex[k], face.corner[k]};
  // For (a,a,b,c) this keeps a, b, c, so left is 3. For (a,b,a,c) nothing neighbours its repeat,
  // so left stays 4.
  const size_t left = DropRepeatedCorners(std::span<Corner>(corners), [](const Corner& c) { return c.vertex; });
  if (left < 3) return std::nullopt;
  QMeshFace kept{{}, {}, face.chart};
  for (size_t k = 0; k < 4; ++k) {
    // Slots past the kept corners repeat the last one, so (a,b,c) is stored as (a,b,c,c).
    const Corner& c = corners[std::min(k, left - 1)];
    kept.vertex[k] = c.vertex;
    kept.corner[k] = c.corner;
  }
  // Rejects faces like (a,b,a,c), whose repeat is not adjacent.
  if (!HasDistinctVertices(kept)) return std::nullopt;
  return kept;
}
