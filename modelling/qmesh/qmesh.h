// The editable quad mesh of the scene: an edit mesh that keeps its own vertex, corner, edge, face and
// chart tables and turns them into its surface's triangles at every rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/brush_record.h"
#include "modelling/objects/vertex_distance.h"
#include "modelling/qmesh/edit_mesh.h"
#include "modelling/qmesh/mesh_view_options.h"
#include "modelling/qmesh/nearest_vertex_grid.h"
#include "modelling/qmesh/qmesh_tables.h"
#include "modelling/qmesh/vertex_normals.h"
#include "platform/status.h"

class Curve;
class LineBatch;
struct MappingBox;

// What is selected: the vertex flags, the edge flags, or nothing.
enum class SelectionMode : int32_t { None = 0, Vertices = 1, Edges = 2 };

// The dabs of the warp brushes: push out, pull in, flatten towards the viewer's plane, pinch together.
enum class WarpKind { Add, Subtract, Flatten, Pinch };

class QMesh : public EditMesh {
 public:
  // Named "QMesh" and the count of quad meshes made since start-up; one chart "Default", no vertices.
  QMesh();
  ~QMesh() override;

  uint32_t GetClassId() const override { return item_class::kQMesh; }
  std::string_view GetClassTag() const override { return "EDITQMESH"; }
  std::string GetTypeName() const override { return "QMesh"; }
  std::string GetCaption() const override { return "QMesh"; }
  bool IsQMesh() const override { return true; }

  // Storage. The body (the flags word and the five tables) is also the undo snapshot. A body that is
  // cut short or names missing elements is refused whole: the item stays as it was.
  void Save(File& file) const override;
  void Load(File& file) override;
  // The surface and the link part; the triangles are rebuilt from the tables, not stored.
  void WriteChildren(File& file) const override;
  StreamItem* QueryById(uint32_t id) override;
  // Rebuilds, so a mesh read is drawn with its bounds at once.
  bool FinishLoad() override;

  // Copies the tables of another quad mesh with nothing selected, then the edit-mesh part; rebuilds.
  void CopyFrom(const EditItem& other) override;
  std::unique_ptr<EditItem> Clone() const override;

  QMeshTables& Tables() { return tables_; }
  const QMeshTables& Tables() const { return tables_; }

  // Builders. From OBJ text: the number of face lines skipped for having no area; refused text (the
  // reason says which line) leaves the mesh as it was.
  Result<int> BuildFromImported(std::string_view objText);
  Status ImportObj(std::string_view objText) override;
  // From the vertex records and triangles of a converted surface. The arrays are let go before the
  // rebuild, so the surface's buffers can take their memory rather than fresh pages.
  void BuildFromConverted(MeshArrays arrays);

  // Selection.
  SelectionMode GetSelectionMode() const { return selectionMode_; }
  void SetSelectionMode(SelectionMode mode) { selectionMode_ = mode; }
  // True when the current mode has a selected element.
  bool HasSelectedCurve() const override;
  // Leaves a selection mode: false when there was one (the selection is what a cancel takes back).
  bool CancelSubSelection() override;
  // Mode None, views redrawn when it was another; true when it was.
  bool LeaveSelectionModeWithRedraw();
  // The only selected vertex in vertex mode, the only selected edge in edge mode; -1 otherwise.
  int32_t GetSingleSelectedVertex() const;
  int32_t GetSingleSelectedEdge() const;
  // The vertex selection becomes the ends of the selected edges (interior ones left out when hidden);
  // the number selected.
  int EdgesToVertices(bool hideInterior);
  // Every edge with a selected end (with both ends) becomes selected, every other one deselected; with
  // Hide Interior interior edges stay as they were (are skipped). The number selected.
  int VerticesToEdges(bool hideInterior);
  int VerticesToEdgesBoth(bool hideInterior);
  void ClearVertexSelection();
  void ClearEdgeSelection();
  // Only v selected, vertex mode.
  void SelectSingleVertex(int32_t v);
  // Flips the selection of the current mode's elements; interior ones end deselected when hidden.
  void InvertSelection(bool hideInterior);
  // "ExpandSelection" and "FullExpand": one ring of neighbours more, or every connected element.
  void ExpandSelection(bool full, bool hideInterior);
  // Vertices to the edges between them, or edges to their ends; the mode follows.
  void ConvertSelection(bool hideInterior);
  // Edge mode: the selected edges continued through regular vertices (one step, or to the loop's end);
  // with Hide Interior the loop follows the border instead.
  void SelectAlongEdges(bool repeat);
  void SelectEdgeLoop(bool hideInterior);
  // Empties the vertex, corner, edge and face tables (the charts stay); nothing selected.
  void ClearGeometry();
  // Reverses the winding of every face; rebuilt.
  void ReverseFaces();

  // Mesh-wide operations, each ending rebuilt; each asks the undo ring for its step first (attaching only
  // when there is something to attach, the merge only once it goes ahead). Subdivision and extrusion that
  // would pass the size limit are refused with a message, nothing changed. One subdivision step.
  void Subdivide();
  // The mirror image across x = 0 stitched to the open border.
  void Extrude();
  // Appends every other quad mesh of the scene's selection walk.
  void AttachChildren();
  // Replaces the tables by the blocky closed surface around the other surfaces of the selection walk, from
  // a grid of 2^divisions cells an axis; the phase timings go to `log`. Refused, the mesh untouched, above
  // kMaxMetaMergeDivisions or when the grid cannot be had.
  Status MetaMergeChildren(int divisions, std::ostream& log);
  static constexpr int kMaxMetaMergeDivisions = 9;

  // Edge modelling on the selection.
  // Copies of the selected edges over copies of their ends, selected instead; the vertices added.
  int32_t CloneEdges();
  // The cloning, with a quad from each selected edge to its copy; the vertices added.
  int32_t ExtrudeEdges();
  // Moves the last `count` vertices onto the curve (seen from the ray origin onto the scene or the work
  // plane), in the curve's order, evenly between their neighbours.
  void LayOnCurve(int32_t count, const Curve& curve);
  // Moves the selected vertices (all in mode None) along their normals onto the other surfaces.
  void JumpToSurface();
  // Each selected vertex to the mean of its edges' midpoints.
  void SmoothSelectedVertices();
  // Deletes the selected vertices or edges (with the faces on them, and vertices left loose); true when
  // no vertex is left, so the scene deletes the item.
  bool DeleteSelection();
  bool DeleteSelectedCurve() override { return DeleteSelection(); }
  void DeleteSelectedVertices();
  // The face between two edges: a triangle when they share a vertex, else the quad whose joining sides
  // are shortest; turned towards the ray origin. Missing sides get edges. None over a side two faces share,
  // nor over the vertices of a face that is there. True when the face was added, after asking the undo
  // ring for its step.
  bool AddFaceFromEdges(int32_t e, int32_t f);

  // Sculpting. The point a warp line aims at: where the ray from the ray origin through q meets this
  // mesh, or q on the work plane.
  Vec3 BrushPoint(const Vec3& q);
  // One warp line of a stroke ("WarpAdd", "WarpSub", "WarpSmooth", "WarpPinch"): dabs every fifth of the
  // radius moved across the view; rebuilt.
  void WarpLine(WarpKind kind, const Vec3& q, float radius, const BrushRecord& brush);
  // The next warp line starts a stroke: it only fixes the starting point.
  static void StartWarpStroke();
  // One dab at c facing n; only vertices nearer than the radius move. Where n is zero, pushing and pulling
  // go along each vertex's normal.
  void WarpDab(WarpKind kind, const Vec3& c, const Vec3& n, float radius, const BrushRecord& brush);
  // The widget's weights: the list becomes this mesh's, a record of every vertex's position and its
  // weight by distance from vertex a (none moves when a is no vertex).
  void VertexDistanceShading(int32_t a, VertexDistanceList& list, const BrushRecord& brush) const;
  // p := w M(p) + (1 - w) p for the vertices that move (the selected edges' ends in edge mode, else all),
  // w from the list (0 where it has no record); rebuilt.
  void WidgitTransform(const platform::Matrix& m, std::span<const VertexDistance> list);
  // With a selection, its vertices (edge ends in edge mode) move and the mesh is rebuilt; without one
  // the whole item moves as it is.
  void Transform(const platform::Matrix& m, const platform::Matrix* direction) override;

  // The rebuild pipeline: displacement by the Kelpa Map, smoothing, normals, texture coordinates chart
  // by chart and the surface's triangles; the timings go into the status text.
  void Rebuild() override;
  void Refresh() override { Rebuild(); }
  // The two deforming steps answer whether they moved the display positions.
  bool ApplyKelpaMapping();
  bool ApplySmoothing();
  void ComputeNormals();
  // Also takes the bounds.
  void CreateKelpaPrim();
  // The last rebuild's step timings, shown in the title after its triangle count.
  const std::string& GetStatusText() const { return statusText_; }

  // Charts.
  int GetChartCount() const override { return tables_.ChartCount(); }
  int GetSelectedChart() const override { return selectedChart_; }
  // -1 (none) or an existing chart; anything else is ignored.
  void SelectChart(int chart) override;
  std::string GetChartName(int chart) const override;
  std::string GetSelectedChartName() const override;
  void SetChartName(const std::string& name) override;
  std::string GetChartMaterialName() const override;
  void SetChartMaterialName(const std::string& name) override;
  int GetMappingType() const override;
  // Types 0 to 6; anything else is ignored.
  void SetMappingType(int type) override;
  // Gives the selected faces (every face with nothing selected) to an existing chart; corners no face
  // uses any more go.
  void AssignChart(int32_t chart);

  // Picks.
  // The vertex nearest the ray's line, by perpendicular distance; no hit on a hidden layer.
  PickHit IntersectRay(const Ray& ray) const override;
  // The vertex nearest where the ray meets this mesh's triangles; without a hit, the ray's origin becomes
  // the ray origin and the vertex near the ray one direction-length along it is taken.
  int32_t PickVertex(const Ray& ray, const MeshViewOptions& options);
  // From the ray origin through q: the vertex (edge midpoint) nearest the ray whose normals face the
  // origin (any, with Fast Edit), skipping interior ones with Hide Interior; -1 for none.
  int32_t PickVertexNearRay(const Vec3& q, const MeshViewOptions& options);
  int32_t PickEdgeNearRay(const Vec3& q, const MeshViewOptions& options);
  // The nearest hit of the ray on the surfaces of the scene's selection walk other than this mesh.
  bool PickScene(const Ray& ray, Vec3& hit) const;
  // A point that hit nothing, moved along the ray from the ray origin to the work plane (the plane
  // through the work-plane point facing the ray origin); kept when the ray runs along the plane or the
  // plane lies behind.
  Vec3 ProjectOntoWorkPlane(const Vec3& p) const;
  void SetRayOrigin(const Vec3& origin) { rayOrigin_ = origin; }
  const Vec3& GetRayOrigin() const { return rayOrigin_; }
  void SetWorkPlanePoint(const Vec3& point) { workPlanePoint_ = point; }
  const Vec3& GetCurrentPoint() const { return currentPoint_; }
  void SetCurrentPoint(const Vec3& point) { currentPoint_ = point; }

  // The editing overlay of the selected mesh in the 3D views, into the line batch.
  void DrawOverlay(LineBatch& batch, const MeshViewOptions& options);
  // The selected mesh draws its editing overlay into the line batch; any other draws as an edit mesh.
  void DrawCurves(const CurveDrawContext& context) override;
  // The texture-coordinate outline of the selected chart's faces, for a texture-map view.
  void DrawChartOutline(LineBatch& batch) const;

  // The picks and points that build the mesh by hand, and what they hold (-1: nothing picked).
  int32_t GetFirstPoint() const { return firstPoint_; }
  int32_t GetSecondPoint() const { return secondPoint_; }
  int32_t GetFirstEdge() const { return firstEdge_; }
  int32_t GetSecondEdge() const { return secondEdge_; }

  // The quad-mesh verbs (building by picks, "Mesh" operations, selection, warp brushes, the widget,
  // charts); every line then goes on to the multi-line verbs, but for "Curve:New" and "Smooth:Curve",
  // which mean other things here.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;

 private:
  // The tables were replaced: nothing selected, picks and the selected chart checked against them.
  void TablesReplaced();
  // Elements were renumbered: no pick names one any more.
  void ForgetPicks();
  // "!UndoManager:SaveEditItem:<label>" through the router, so a recording keeps it.
  static void SaveUndoStep(const std::string& label);
  // A message box saying why an operation did nothing.
  static void ReportRefusal(const std::string& text);
  // The verb handlers by family.
  bool HandleBuildVerb(const std::string& verb, const std::string& arguments);
  void HandleMeshVerb(const std::string& operation);
  bool HandleChartVerb(const std::string& verb, const std::string& arguments);
  void HandleWidgetVerb(const std::string& verb, const std::string& arguments);
  // The verbs that build by hand; their arguments are the far point of a ray from the ray origin, but
  // for "SetRayOrigin" (the origin) and "AddQ" (what to add: "Point", "Edge" or "Face").
  void StartRay(const std::string& origin);
  void PlaceCurrentPoint(const std::string& farPoint);
  void AddFromPicks(const std::string& what);
  void AddPickedPoint();
  void AddPickedEdge();
  void AddPickedFace();
  void PickFirstPoint(const std::string& farPoint);
  void PickSecondPoint(const std::string& farPoint);
  void PickFirstEdge(const std::string& farPoint);
  void PickSecondEdge(const std::string& farPoint);
  // "Curve:New": the new scratch curve extruded from the selected edges, or laid as a chain of vertices.
  void AddCurveVertices();
  void MetaMergeWithDialog();
  // Whether each vertex counts as selected for a selection operation (all of them in mode None).
  std::vector<uint8_t> SelectedVertices(bool hideInterior);
  QMeshChart* SelectedChartRecord();
  const QMeshChart* SelectedChartRecord() const;
  // How each chart maps its corners: its type, the surface it projects from (with the grid that finds its
  // vertices) and whether it folds.
  struct ChartMapping {
    MappingType type = MappingType::Kept;
    const SceneObject* source = nullptr;
    std::unique_ptr<NearestVertexGrid> nearest;
    bool folded = false;
  };
  std::vector<ChartMapping> ChartMappings() const;
  // Maps the corners and writes a buffer vertex for each, then the faces' triangles from the band starts
  // given; the bounds of the display positions.
  MappingBox WriteSurface(const std::vector<ChartMapping>& mappings, const MappingBox& box,
                          std::span<const size_t> triangleStart, GeometryBuffer& geometry);
  // Display positions that overflowed go back to the control positions.
  void KeepDisplayFinite();

  QMeshTables tables_;
  int32_t selectedChart_ = -1;
  Vec3 workPlanePoint_;
  Vec3 rayOrigin_;
  Vec3 currentPoint_;
  Vec3 faceDirection_;
  int32_t firstPoint_ = -1;
  int32_t secondPoint_ = -1;
  int32_t firstEdge_ = -1;
  int32_t secondEdge_ = -1;
  SelectionMode selectionMode_ = SelectionMode::None;
  // Whether the vertex normals belong to the display positions as they are (a rebuild's steps share them).
  bool normalsCurrent_ = false;
  VertexNormals normals_;
  std::string statusText_;
};
