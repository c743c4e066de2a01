// The quad-mesh editing overlay: edges, edge midpoints, points, normals and the selection, and the chart
// outline of texture-map views.
#include "draw/line_batch.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/qmesh.h"

namespace {

// Packed ARGB colours of the overlay.
constexpr platform::Color kEdgeFrom = 0xff44ffff, kEdgeTo = 0xff4400ff;
constexpr platform::Color kMidpoint = 0xff99ffff;
constexpr platform::Color kPoint = 0x88ffff00;
constexpr platform::Color kNormalFrom = 0xff88ff00, kNormalTo = 0x8888ff00;
constexpr platform::Color kSelectedVertex = 0xffff0000;
constexpr platform::Color kPointInUse = 0xff00ffff;
constexpr platform::Color kChartOutline = 0xffff8800;
constexpr float kNormalTick = 0.02f;
// These are half the arm length of a cross: each arm runs from centre minus this to centre plus
// this, in model units.
constexpr float kSelectedCross = 0.01f;
constexpr float kPointInUseCross = 0.04f;

// Draws three axis-aligned lines through the centre, fixed in model space rather than turned to
// the view, all using the one normal.
void AddCross(LineBatch& batch, const Vec3& centre, const Vec3& normal, float half, platform::Color colour) {
  for (const Vec3& axis : {Vec3{half, 0, 0}, Vec3{0, half, 0}, Vec3{0, 0, half}})
    batch.AddLine(centre - axis, centre + axis, normal, normal, colour, colour);
}

}  // namespace

void QMesh::DrawCurves(const CurveDrawContext& context) {
  // Only the scene's selected item draws the editing overlay. Any other quad mesh draws as a plain
  // EditMesh.
  if (context.scene.GetSelected() != this) {
    EditMesh::DrawCurves(context);
    return;
  }
  DrawOverlay(g_lineBatch, CurrentMeshViewOptions());
}

void QMesh::DrawOverlay(LineBatch& batch, const MeshViewOptions& options) {
  // Interior bits are refreshed only when they are used to hide elements.
  if (options.hideInterior) tables_.UpdateTopology();
  const auto& vertices = tables_.Vertices();
  const bool vertexMode = selectionMode_ == SelectionMode::Vertices;
  const bool edgeMode = selectionMode_ == SelectionMode::Edges;
  for (const QMeshEdge& e : tables_.Edges()) {
    if (options.hideInterior && (e.flags & edge_flags::kInterior)) continue;
    const QMeshVertex& a = vertices[static_cast<size_t>(e.lower)];
    const QMeshVertex& b = vertices[static_cast<size_t>(e.higher)];
    // In edge mode, selected edges are left out of this batch, while their midpoints are still
    // added.
    if (options.edges && !(edgeMode && (e.flags & edge_flags::kSelected)))
      batch.AddLine(a.position, b.position, a.normal, b.normal, kEdgeFrom, kEdgeTo);
    if (options.edgeMidpoints)
      batch.AddPoint((a.position + b.position) * 0.5f, (a.normal + b.normal) * 0.5f, kMidpoint);
  }
  for (const QMeshVertex& v : vertices) {
    const bool selected = vertexMode && (v.flags & vertex_flags::kSelected);
    if (selected) AddCross(batch, v.position, v.normal, kSelectedCross, kSelectedVertex);
    // A selected vertex gets a cross instead of a point and normal tick. A hidden interior vertex
    // gets neither.
    if (selected || (options.hideInterior && (v.flags & vertex_flags::kInterior))) continue;
    if (options.points) batch.AddPoint(v.position, v.normal, kPoint);
    if (options.normals)
      batch.AddLine(v.position, v.position + v.normal * kNormalTick, v.normal, v.normal, kNormalFrom, kNormalTo);
  }
  // The current point's cross is added on every call, whatever the options.
  AddCross(batch, currentPoint_, {0, 0, -1}, kPointInUseCross, kPointInUse);
}

void QMesh::DrawChartOutline(LineBatch& batch) const {
  for (const QMeshFace& f : tables_.Faces()) {
    // Only faces in selectedChart_ are outlined, in texture space from their corners' u and v.
    if (f.chart != selectedChart_) continue;
    ForEachSide(f, [&](int32_t, int32_t, int k) {
      const QMeshCorner& a = tables_.Corners()[static_cast<size_t>(f.corner[k])];
      const QMeshCorner& b = tables_.Corners()[static_cast<size_t>(f.corner[(k + 1) & 3])];
      batch.AddLine2D(a.u, a.v, b.u, b.v, kChartOutline, kChartOutline);
    });
  }
}
