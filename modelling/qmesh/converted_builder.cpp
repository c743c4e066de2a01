// Turning a converted surface's triangle list back into quads.
#include "modelling/qmesh/converted_builder.h"

QMeshTables BuildTablesFromConverted(std::span<const MeshVertex> vertices,
                                     std::span<const std::array<int32_t, 3>> triangles) {
  QMeshTables t;
  t.SetSingleChart({MappingType::Kept, "Converted", {}});
  t.ReserveGeometry(vertices.size(), vertices.size(), 0, triangles.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const MeshVertex& m = vertices[i];
    t.AddVertex(m.position);
    t.AddCorner({m.u, m.v, static_cast<int32_t>(i), 0, 0});
  }
  const int64_t count = static_cast<int64_t>(vertices.size());
  // A triangle that names a vertex twice (at a pole, say) has no area and no third side.
  auto valid = [count](const std::array<int32_t, 3>& tri) {
    for (int32_t v : tri)
      if (v < 0 || v >= count) return false;
    return tri[0] != tri[1] && tri[1] != tri[2] && tri[2] != tri[0];
  };
  for (size_t i = 0; i < triangles.size(); ++i) {
    const auto [a, b, c] = triangles[i];
    if (!valid(triangles[i])) continue;
    QMeshFace face{{a, b, c, c}, {a, b, c, c}, 0};
    if (i + 1 < triangles.size() && valid(triangles[i + 1])) {
      const auto [d, e, f] = triangles[i + 1];
      if (e == c && f == b && d != a) {
        face = {{a, b, d, c}, {a, b, d, c}, 0};
        ++i;
      }
    }
    t.AddFace(face);
  }
  t.EdgesFromFaces();
  return t;
}
