// Writing and reading the quad-mesh body.
#include "modelling/qmesh/qmesh_body.h"

#include <algorithm>
#include <optional>
#include <string>

#include "modelling/qmesh/face_corners.h"
#include "modelling/qmesh/qmesh_invariants.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"

namespace {

// Stored sizes: a vertex is its position; a chart is at least two empty strings and its type.
constexpr uint64_t kVertexBytes = 12, kEdgeBytes = 8, kFaceBytes = 36, kCornerBytes = 16, kChartBytes = 6;

// A table's count, checked against the bytes left and against the index range.
int32_t ReadCount(Archive& ar, uint64_t itemBytes, const char* what) {
  // The count is read unsigned, and any value above INT32_MAX is refused here, because every index
  // into the tables is an int32_t.
  const uint32_t count = ar.ReadU32();
  if (count > static_cast<uint32_t>(INT32_MAX))
    throw ArchiveError(ArchiveError::Kind::BadFormat,
                       std::string(what) + " count " + std::to_string(count) + " is beyond the index range");
  // This is checked before any table grows: 1,000,000 vertices at 12 bytes each need 12,000,000
  // bytes left in the archive, and a shorter rest throws.
  ar.ExpectAvailable(count, itemBytes, what);
  return static_cast<int32_t>(count);
}

void WriteCount(Archive& ar, size_t count) { ar.WriteU32(static_cast<uint32_t>(count)); }

}  // namespace

// The order written here (flags, vertices, edges, faces, corners, charts) must match ReadQMeshBody
// step by step. Only vertex positions are stored, not normals or flags.
void WriteQMeshBody(Archive& ar, uint32_t flags, const QMeshTables& tables) {
  ar.WriteU32(flags);
  WriteCount(ar, tables.Vertices().size());
  for (const QMeshVertex& v : tables.Vertices()) ar.WriteVec3(v.position);
  WriteCount(ar, tables.Edges().size());
  for (const QMeshEdge& e : tables.Edges()) ar.WriteIntPair(e.lower, e.higher);
  WriteCount(ar, tables.Faces().size());
  // Each face takes nine 4-byte integers (four vertices, four corners, the chart), which is the 36
  // bytes of kFaceBytes.
  for (const QMeshFace& f : tables.Faces()) {
    for (int32_t v : f.vertex) ar.WriteI32(v);
    for (int32_t c : f.corner) ar.WriteI32(c);
    ar.WriteI32(f.chart);
  }
  WriteCount(ar, tables.Corners().size());
  // Each corner takes two floats and two integers, which is the 16 bytes of kCornerBytes.
  for (const QMeshCorner& c : tables.Corners()) {
    ar.WriteF32(c.u);
    ar.WriteF32(c.v);
    ar.WriteI32(c.vertex);
    ar.WriteI32(c.chart);
  }
  WriteCount(ar, tables.Charts().size());
  for (const QMeshChart& chart : tables.Charts()) {
    ar.WriteString(chart.name);
    ar.WriteString(chart.projectionSource);
    ar.WriteI32(static_cast<int32_t>(chart.type));
  }
}

QMeshBody ReadQMeshBody(Archive& ar) {
  QMeshBody body;
  QMeshTables& t = body.tables;
  body.flags = ar.ReadU32();

  const int32_t vertices = ReadCount(ar, kVertexBytes, "vertex");
  for (int32_t i = 0; i < vertices; ++i) {
    QMeshVertex v;
    v.position = ar.ReadVec3();
    v.normal = {0.5f, 0.5f, -0.5f};
    t.AddVertex(v);
  }
  const int32_t edges = ReadCount(ar, kEdgeBytes, "edge");
  for (int32_t i = 0; i < edges; ++i) {
    const auto [a, b] = ar.ReadIntPair();
    // Ends are checked against the vertex count just read, so a bad index throws before it reaches
    // AddEdge.
    if (a < 0 || b < 0 || a >= vertices || b >= vertices)
      throw ArchiveError(ArchiveError::Kind::BadFormat, "edge " + std::to_string(i) + " joins vertices " +
                                                            std::to_string(a) + " and " + std::to_string(b) + " of " +
                                                            std::to_string(vertices));
    // A stored edge from a vertex to itself joins nothing.
    if (a != b) t.AddEdge(a, b);
  }
  const int32_t faces = ReadCount(ar, kFaceBytes, "face");
  // Faces are held aside and added only after the corner table has been read, since each face
  // names corners stored after it.
  std::vector<QMeshFace> faceRecords(static_cast<size_t>(faces));
  for (QMeshFace& f : faceRecords) {
    for (int32_t& v : f.vertex) v = ar.ReadI32();
    for (int32_t& c : f.corner) c = ar.ReadI32();
    f.chart = ar.ReadI32();
  }
  const int32_t corners = ReadCount(ar, kCornerBytes, "corner");
  for (int32_t i = 0; i < corners; ++i) {
    QMeshCorner c;
    c.u = ar.ReadF32();
    c.v = ar.ReadF32();
    c.vertex = ar.ReadI32();
    c.chart = ar.ReadI32();
    t.AddCorner(c);
  }
  // Faces that name a vertex twice were stored by earlier versions from such OBJ faces: they lose the
  // repeated corners, or go when they have no area left.
  for (const QMeshFace& f : faceRecords)
    if (const std::optional<QMeshFace> kept = WithoutRepeatedCorners(f)) t.AddFace(*kept);
  // The first stored chart goes through SetSingleChart and every later one is appended, so chart 0
  // of the body is chart 0 of the tables.
  const int32_t charts = ReadCount(ar, kChartBytes, "chart");
  for (int32_t i = 0; i < charts; ++i) {
    QMeshChart chart;
    chart.name = ar.ReadString();
    chart.projectionSource = ar.ReadString();
    chart.type = static_cast<MappingType>(ar.ReadI32());
    if (i == 0)
      t.SetSingleChart(std::move(chart));
    else
      t.AddChart(std::move(chart));
  }
  // A body with no charts is refused, even though every other table was read.
  if (charts == 0) throw ArchiveError(ArchiveError::Kind::BadFormat, "the chart count is 0");
  // The cross-references between tables are checked once everything is read. A failure throws, so
  // the half-built body is dropped and the caller's item keeps its old tables.
  if (const Status checked = CheckIndices(t); !checked)
    throw ArchiveError(ArchiveError::Kind::BadFormat, checked.reason());
  return body;
}
