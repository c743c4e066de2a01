// The editable quad mesh of the scene: an edit mesh that keeps its own vertex, corner, edge, face and
// chart tables and turns them into its surface's triangles at every rebuild.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modelling/qmesh/edit_mesh.h"
#include "modelling/qmesh/mesh_view_options.h"
#include "modelling/qmesh/nearest_vertex_grid.h"
#include "modelling/qmesh/qmesh_tables.h"
#include "modelling/qmesh/status.h"

class LineBatch;

// What is selected: the vertex flags, the edge flags, or nothing.
enum class SelectionMode : int32_t { None = 0, Vertices = 1, Edges = 2 };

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

  // Builders. From OBJ text: refused text (the reason says which line) leaves the mesh as it was.
  Status BuildFromImported(std::string_view objText);
  Status ImportObj(std::string_view objText) override { return BuildFromImported(objText); }
  // From the vertex records and triangles of a converted surface.
  void BuildFromConverted(const MeshArrays& arrays);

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
  // Empties the vertex, corner, edge and face tables (the charts stay); nothing selected.
  void ClearGeometry();
  // Reverses the winding of every face; rebuilt.
  void ReverseFaces();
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
  // "   Num Tris: " with the triangle count and the status text of the last rebuild, for the title.
  const std::string& GetTriangleCountTitle() const { return triangleCountTitle_; }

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

  // The chart verbs ("SelectChart", "SetChartName", "SetChartMaterialName", "SetMappingType",
  // "SetSelectionChart"); every other line goes on to the multi-line verbs, but for "Curve:New" and
  // "Smooth:Curve", which a quad mesh does not pass on.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;

 private:
  // The tables were replaced: nothing selected, picks and the selected chart checked against them.
  void TablesReplaced();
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
  // Display positions that overflowed go back to the control positions.
  void KeepDisplayFinite();

  QMeshTables tables_;
  int32_t selectedChart_ = -1;
  Vec3 workPlanePoint_;
  Vec3 rayOrigin_;
  Vec3 currentPoint_;
  SelectionMode selectionMode_ = SelectionMode::None;
  // Whether the vertex normals belong to the display positions as they are (a rebuild's steps share them).
  bool normalsCurrent_ = false;
  // Scratch of the normal pass, kept so a rebuild allocates nothing.
  std::vector<Vec3> normalSums_;
  std::string statusText_;
  std::string triangleCountTitle_;
};
