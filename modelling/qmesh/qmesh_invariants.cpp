// The index checks and invariants of the quad-mesh tables.
#include "modelling/qmesh/qmesh_invariants.h"

#include <string>
#include <vector>

#include "modelling/qmesh/face_corners.h"

namespace {

// Formats an index with its table's size. For example, Of(7, 5) gives "7 of 5".
std::string Of(int64_t index, int64_t count) { return std::to_string(index) + " of " + std::to_string(count); }

// This is a half-open test: with a count of 0 no index passes, so any reference into an empty
// table fails.
bool InRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

Status CheckCorners(const QMeshTables& t) {
  for (int32_t i = 0; i < t.CornerCount(); ++i) {
    const QMeshCorner& c = t.Corners()[static_cast<size_t>(i)];
    if (!InRange(c.vertex, t.VertexCount()))
      return Status::Error("corner " + std::to_string(i) + " names vertex " + Of(c.vertex, t.VertexCount()));
    if (!InRange(c.chart, t.ChartCount()))
      return Status::Error("corner " + std::to_string(i) + " names chart " + Of(c.chart, t.ChartCount()));
  }
  return Status::Ok();
}

Status CheckEdges(const QMeshTables& t) {
  for (int32_t i = 0; i < t.EdgeCount(); ++i) {
    const QMeshEdge& e = t.Edges()[static_cast<size_t>(i)];
    for (int32_t end : {e.lower, e.higher})
      if (!InRange(end, t.VertexCount()))
        return Status::Error("edge " + std::to_string(i) + " names vertex " + Of(end, t.VertexCount()));
  }
  return Status::Ok();
}

Status CheckFaces(const QMeshTables& t) {
  for (int32_t i = 0; i < t.FaceCount(); ++i) {
    const QMeshFace& f = t.Faces()[static_cast<size_t>(i)];
    const std::string face = "face " + std::to_string(i);
    if (!InRange(f.chart, t.ChartCount())) return Status::Error(face + " names chart " + Of(f.chart, t.ChartCount()));
    // All four slots are checked, so a triangle's repeated last slot must be valid too.
    for (int k = 0; k < 4; ++k) {
      if (!InRange(f.vertex[k], t.VertexCount()))
        return Status::Error(face + " names vertex " + Of(f.vertex[k], t.VertexCount()));
      if (!InRange(f.corner[k], t.CornerCount()))
        return Status::Error(face + " names corner " + Of(f.corner[k], t.CornerCount()));
      // The corner's vertex is read only after the corner index has passed the range test above.
      // It must equal the face's vertex in the same slot.
      const int32_t owner = t.Corners()[static_cast<size_t>(f.corner[k])].vertex;
      if (owner != f.vertex[k])
        return Status::Error(face + " position " + std::to_string(k) + " has vertex " + std::to_string(f.vertex[k]) +
                             " but its corner " + std::to_string(f.corner[k]) + " belongs to vertex " +
                             std::to_string(owner));
    }
  }
  return Status::Ok();
}

Status CheckCharts(const QMeshTables& t) {
  // An empty chart table is an error in itself, before any face or corner could be blamed for
  // naming a chart.
  if (t.ChartCount() == 0) return Status::Error("there is no chart");
  for (int32_t i = 0; i < t.ChartCount(); ++i) {
    const auto type = static_cast<int32_t>(t.Charts()[static_cast<size_t>(i)].type);
    // The type is read as an integer, so stored values outside 0 to kMappingTypeCount - 1 are
    // caught.
    if (!InRange(type, kMappingTypeCount))
      return Status::Error("chart " + std::to_string(i) + " has mapping type " + std::to_string(type) + ", not 0 to " +
                           std::to_string(kMappingTypeCount - 1));
  }
  return Status::Ok();
}

Status CheckEdgeOrder(const QMeshTables& t) {
  for (int32_t i = 0; i < t.EdgeCount(); ++i) {
    const QMeshEdge& e = t.Edges()[static_cast<size_t>(i)];
    const std::string edge =
        "edge " + std::to_string(i) + " (" + std::to_string(e.lower) + ", " + std::to_string(e.higher) + ")";
    // The strict test also rejects an edge from a vertex to itself.
    if (e.lower >= e.higher) return Status::Error(edge + " does not run from the lower to the higher vertex");
    // With a pair stored twice, FindEdge can return only one of the two indices, so the other copy
    // fails here.
    if (t.FindEdge(e.lower, e.higher) != i) return Status::Error(edge + " repeats an earlier edge");
  }
  return Status::Ok();
}

Status CheckFaceSides(const QMeshTables& t, FacesPerEdge facesPerEdge) {
  std::vector<int> uses(static_cast<size_t>(t.EdgeCount()), 0);
  for (int32_t i = 0; i < t.FaceCount(); ++i) {
    const QMeshFace& f = t.Faces()[static_cast<size_t>(i)];
    // Corner indices are not range-checked in this function. CheckInvariants runs CheckIndices
    // before it.
    for (int k = 0; k < 4; ++k)
      if (t.Corners()[static_cast<size_t>(f.corner[k])].chart != f.chart)
        return Status::Error("face " + std::to_string(i) + " in chart " + std::to_string(f.chart) + " has corner " +
                             std::to_string(f.corner[k]) + " of another chart");
    if (!HasDistinctVertices(f)) return Status::Error("face " + std::to_string(i) + " names a vertex twice");
    std::string missing;
    ForEachSide(f, [&](int32_t a, int32_t b, int) {
      const int32_t e = t.FindEdge(a, b);
      // Only the first missing side is named, but the face's other sides are still counted.
      if (e == -1 && missing.empty()) missing = std::to_string(a) + "-" + std::to_string(b);
      if (e != -1) ++uses[static_cast<size_t>(e)];
    });
    if (!missing.empty()) return Status::Error("face " + std::to_string(i) + " side " + missing + " has no edge");
  }
  // The limit applies only to AtMostTwo. With Any the counts are gathered but never tested.
  for (size_t e = 0; e < uses.size() && facesPerEdge == FacesPerEdge::AtMostTwo; ++e)
    if (uses[e] > 2) return Status::Error("edge " + std::to_string(e) + " has " + std::to_string(uses[e]) + " faces");
  return Status::Ok();
}

Status CheckLooseElements(const QMeshTables& tables) {
  // The check works on a copy, so the caller's tables and topology flags are left alone. Marking
  // the copy dirty forces the topology to be computed afresh.
  QMeshTables t = tables;
  t.MarkTopologyDirty();
  t.UpdateTopology();
  std::vector<uint8_t> onEdge(static_cast<size_t>(t.VertexCount()), 0);
  for (int32_t i = 0; i < t.EdgeCount(); ++i) {
    const QMeshEdge& e = t.Edges()[static_cast<size_t>(i)];
    onEdge[static_cast<size_t>(e.lower)] = onEdge[static_cast<size_t>(e.higher)] = 1;
    // An interior edge without the kOneFace bit is reported as interior with no face.
    if ((e.flags & edge_flags::kInterior) && !(e.flags & edge_flags::kOneFace))
      return Status::Error("edge " + std::to_string(i) + " is interior without a face");
  }
  // A vertex on no edge is loose and must not carry the interior bit.
  for (int32_t i = 0; i < t.VertexCount(); ++i)
    if (!onEdge[static_cast<size_t>(i)] && (t.Vertices()[static_cast<size_t>(i)].flags & vertex_flags::kInterior))
      return Status::Error("loose vertex " + std::to_string(i) + " is interior");
  return Status::Ok();
}

}  // namespace

Status CheckIndices(const QMeshTables& tables) {
  // Charts run first, so an empty chart table is reported as such rather than as a bad chart index
  // in a corner.
  for (Status (*check)(const QMeshTables&) : {CheckCharts, CheckCorners, CheckEdges, CheckFaces})
    if (Status s = check(tables); !s) return s;
  return Status::Ok();
}

Status CheckInvariants(const QMeshTables& tables, FacesPerEdge facesPerEdge) {
  // Index checks must pass before CheckEdgeOrder and CheckFaceSides index the tables with the
  // stored values.
  for (Status (*check)(const QMeshTables&) : {CheckIndices, CheckEdgeOrder})
    if (Status s = check(tables); !s) return s;
  if (Status s = CheckFaceSides(tables, facesPerEdge); !s) return s;
  return CheckLooseElements(tables);
}
