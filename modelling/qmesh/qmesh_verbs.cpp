// The quad mesh's verbs: building by picks, the "Mesh" operations, warp brushes, the widget and charts.
#include <cmath>
#include <iostream>
#include <string_view>

#include "core/command_text.h"
#include "core/redraw.h"
#include "modelling/objects/scene_items.h"
#include "modelling/qmesh/meta_merge_dialog.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/geometry/ray.h"
#include "platform/geometry/transform_about.h"
#include "platform/math/vector.h"

namespace {

// A signed decimal argument ("-1" included); text that is no number gives 0.
int32_t ParseSignedInt(std::string_view text) {
  // Without a separator the pair parser leaves the first field empty and reads the whole text as the second.
  return ParseIntPair(text).second;
}

Vec3 UnitOrZero(const Vec3& v) {
  const float length = platform::Length(v);
  return length > 0 && std::isfinite(length) ? v * (1 / length) : Vec3{};
}

// The warp verbs and their dabs.
struct WarpVerb {
  const char* verb;
  WarpKind kind;
};
constexpr WarpVerb kWarpVerbs[] = {{"WarpAdd", WarpKind::Add},
                                   {"WarpSub", WarpKind::Subtract},
                                   {"WarpSmooth", WarpKind::Flatten},
                                   {"WarpPinch", WarpKind::Pinch}};

// "Curve:New" lays this many vertices along a curve drawn with nothing selected.
constexpr int kCurveVertices = 12;

}  // namespace

void QMesh::HandleCommand(const std::string& verb, const std::string& arguments) {
  if (verb == "Mesh") {
    HandleMeshVerb(WithoutBlanks(arguments));
  } else if (verb == "WidgitMove" || verb == "WidgitRotate") {
    HandleWidgetVerb(verb, arguments);
  } else if (verb == "Smooth" && arguments == "Curve") {
    // Drawing a curve and smoothing one mean other things for a quad mesh: the multi-line verbs would add
    // a curve record or smooth none, so these two stop here.
    SmoothSelectedVertices();
    Rebuild();
    return;
  } else if (verb == "Curve" && arguments == "New") {
    AddCurveVertices();
    return;
  } else if (!HandleBuildVerb(verb, arguments)) {
    HandleChartVerb(verb, arguments);
  }
  EditMesh::HandleCommand(verb, arguments);
}

bool QMesh::HandleBuildVerb(const std::string& verb, const std::string& arguments) {
  for (const WarpVerb& warp : kWarpVerbs) {
    if (verb != warp.verb) continue;
    const SceneItems& scene = CurrentScene();
    WarpLine(warp.kind, ParseVector(arguments), scene.GetWarpSize(), scene.Brush(BrushFamily::Warp));
    return true;
  }
  // Building by hand: a ray from the origin set first to each far point picks; "AddQ" adds from the picks.
  static constexpr struct {
    std::string_view verb;
    void (QMesh::*handle)(const std::string& arguments);
  } kBuildVerbs[] = {
      {"SetRayOrigin", &QMesh::StartRay}, {"QPoint", &QMesh::PlaceCurrentPoint},
      {"AddQ", &QMesh::AddFromPicks},     {"SetFirstPoint", &QMesh::PickFirstPoint},
      {"QEdge", &QMesh::PickSecondPoint}, {"SetFirstEdge", &QMesh::PickFirstEdge},
      {"QFace", &QMesh::PickSecondEdge},
  };
  for (const auto& [name, handle] : kBuildVerbs) {
    if (verb != name) continue;
    (this->*handle)(arguments);
    return true;
  }
  return false;
}

void QMesh::StartRay(const std::string& origin) {
  rayOrigin_ = ParseVector(origin);
  StartWarpStroke();
}

void QMesh::PlaceCurrentPoint(const std::string& farPoint) {
  const Vec3 p = ParseVector(farPoint);
  Vec3 hit;
  currentPoint_ = PickScene(Ray{rayOrigin_, p - rayOrigin_}, hit) ? hit : ProjectOntoWorkPlane(p);
  MarkAllViewsDirty();
}

void QMesh::AddFromPicks(const std::string& what) {
  const std::string element = WithoutBlanks(what);
  if (element == "Point")
    AddPickedPoint();
  else if (element == "Edge")
    AddPickedEdge();
  else if (element == "Face")
    AddPickedFace();
  MarkAllViewsDirty();
}

void QMesh::AddPickedPoint() {
  SaveUndoStep("AddPoint");
  const int32_t selected = GetSingleSelectedVertex();
  QMeshVertex vertex;
  vertex.position = currentPoint_;
  vertex.normal = UnitOrZero(rayOrigin_ - currentPoint_);
  firstPoint_ = tables_.AddVertex(vertex);
  if (selected != -1) {
    secondPoint_ = selected;
    if (tables_.FindEdge(firstPoint_, secondPoint_) == -1) tables_.AddEdge(firstPoint_, secondPoint_);
  }
  SelectSingleVertex(firstPoint_);
}

void QMesh::AddPickedEdge() {
  const auto valid = [this](int32_t v) { return v >= 0 && v < tables_.VertexCount(); };
  if (valid(firstPoint_) && valid(secondPoint_) && firstPoint_ != secondPoint_ &&
      tables_.FindEdge(firstPoint_, secondPoint_) == -1) {
    SaveUndoStep("AddEdge");
    tables_.AddEdge(firstPoint_, secondPoint_);
  }
}

void QMesh::AddPickedFace() {
  // The face uses the picks up: repeated, it would lie on itself.
  if (AddFaceFromEdges(firstEdge_, secondEdge_)) firstEdge_ = secondEdge_ = -1;
  Rebuild();
}

void QMesh::PickFirstPoint(const std::string& farPoint) {
  firstPoint_ = PickVertexNearRay(ParseVector(farPoint), CurrentMeshViewOptions());
}

void QMesh::PickSecondPoint(const std::string& farPoint) {
  secondPoint_ = PickVertexNearRay(ParseVector(farPoint), CurrentMeshViewOptions());
}

void QMesh::PickFirstEdge(const std::string& farPoint) {
  firstEdge_ = PickEdgeNearRay(ParseVector(farPoint), CurrentMeshViewOptions());
  if (firstEdge_ == -1) return;
  selectionMode_ = SelectionMode::Edges;
  ClearEdgeSelection();
  tables_.MutableEdges()[static_cast<size_t>(firstEdge_)].flags |= edge_flags::kSelected;
  MarkAllViewsDirty();
}

void QMesh::PickSecondEdge(const std::string& farPoint) {
  const Vec3 p = ParseVector(farPoint);
  faceDirection_ = p - rayOrigin_;
  secondEdge_ = PickEdgeNearRay(p, CurrentMeshViewOptions());
}

void QMesh::HandleMeshVerb(const std::string& operation) {
  const bool hideInterior = CurrentMeshViewOptions().hideInterior;
  const bool edgeMode = selectionMode_ == SelectionMode::Edges;
  if (operation == "Extrude") {
    Extrude();
  } else if (operation == "Subdivide") {
    Subdivide();
  } else if (operation == "AttachChildren") {
    AttachChildren();
  } else if (operation == "MetaMergeChildren") {
    MetaMergeWithDialog();
  } else if (operation == "ExpandSelection" || operation == "FullExpand") {
    ExpandSelection(operation == "FullExpand", hideInterior);
  } else if (operation == "SelectEdgeLoop") {
    SelectEdgeLoop(hideInterior);
  } else if (operation == "ConvertSelection") {
    ConvertSelection(hideInterior);
  } else if (operation == "InvertSelection") {
    InvertSelection(hideInterior);
  } else if (operation == "SelectAlongEdges") {
    SelectAlongEdges(false);
  } else if (operation == "JumpToSurface") {
    SaveUndoStep("JumpToSurface");
    JumpToSurface();
  } else if (operation == "CloneEdges" || operation == "ExtrudeEdges") {
    SaveUndoStep(operation);
    if (!edgeMode) return;
    if (operation == "CloneEdges")
      CloneEdges();
    else
      ExtrudeEdges();
    Rebuild();
  } else {
    return;
  }
  AddRedrawFlags(redraw::kAll);
  MarkAllViewsDirty();
}

void QMesh::MetaMergeWithDialog() {
  MetaMergeDialog& dialog = TheMetaMergeDialog();
  if (!dialog.DoModal()) return;
  if (const Status merged = MetaMergeChildren(static_cast<int>(dialog.divisions), std::cerr); !merged)
    ReportRefusal(merged.reason());
}

void QMesh::HandleWidgetVerb(const std::string& verb, const std::string& arguments) {
  SceneItems& scene = CurrentScene();
  // The weights belong to the mesh the drag started on; any other mesh has none and does not move.
  const VertexDistanceList& distances = scene.VertexDistances();
  const std::span<const VertexDistance> list =
      distances.owner == this ? std::span<const VertexDistance>(distances.records) : std::span<const VertexDistance>();
  if (verb == "WidgitMove") {
    const Vec3 t = ParseVector(arguments);
    WidgitTransform(MatrixTranslate(t.x, t.y, t.z), list);
  } else {
    const Vec3 axis = scene.GetVectorB();
    // A zero axis (never set in a replayed script) would squash the mesh rather than turn it.
    if (platform::LengthSquared(axis) == 0) return;
    // Each angle turns the pose the drag started from.
    const std::span<QMeshVertex> vertices = tables_.MutableVertices();
    for (size_t i = 0; i < vertices.size() && i < list.size(); ++i) vertices[i].position = list[i].position;
    WidgitTransform(MatrixRotateAbout(scene.GetVectorA(), axis, ParseFloat(arguments)), list);
  }
  MarkAllViewsDirty();
}

void QMesh::AddCurveVertices() {
  const EditCurve& stroke = CurrentScene().GetScratchCurve();
  const Curve& curve = stroke.GetCurve();
  // A stroke of one point has no length to lay anything along.
  if (curve.GetNumPoints() < 2) return;
  if (selectionMode_ == SelectionMode::Edges) {
    LayOnCurve(ExtrudeEdges(), curve);
    Rebuild();
    return;
  }
  int32_t previous = GetSingleSelectedVertex();
  const Vec3 normal = UnitOrZero(stroke.GetDirection()) * -1.0f;
  const float length = curve.GetLength();
  for (int k = 0; k < kCurveVertices; ++k) {
    const Vec3 p = curve.GetPointAtDistance(length * static_cast<float>(k) / (kCurveVertices - 1));
    Vec3 hit;
    currentPoint_ = PickScene(Ray{rayOrigin_, p - rayOrigin_}, hit) ? hit : ProjectOntoWorkPlane(p);
    QMeshVertex vertex;
    vertex.position = currentPoint_;
    vertex.normal = normal;
    const int32_t added = tables_.AddVertex(vertex);
    if (previous != -1 && tables_.FindEdge(previous, added) == -1) tables_.AddEdge(previous, added);
    previous = added;
  }
  selectionMode_ = SelectionMode::None;
  MarkAllViewsDirty();
}

bool QMesh::HandleChartVerb(const std::string& verb, const std::string& arguments) {
  if (verb == "SelectChart") {
    SelectChart(ParseSignedInt(arguments));
  } else if (verb == "SetChartMaterialName") {
    if (SelectedChartRecord()) SaveUndoStep(verb);
    SetChartMaterialName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetChartName") {
    if (SelectedChartRecord()) SaveUndoStep(verb);
    SetChartName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetMappingType") {
    const int32_t type = ParseSignedInt(arguments);
    if (type < 0 || type >= kMappingTypeCount) return true;
    if (SelectedChartRecord()) SaveUndoStep(verb);
    SetMappingType(type);
    AddRedrawFlags(redraw::kPanels);
    Rebuild();
    // A projection from another object is taken once; the coordinates then stay as they came.
    if (GetMappingType() == static_cast<int>(MappingType::FromObject)) SetMappingType(0);
  } else if (verb == "SetSelectionChart") {
    int32_t chart = ParseSignedInt(arguments);
    if (chart < 0) return true;
    SaveUndoStep(verb);
    if (chart >= tables_.ChartCount()) chart = tables_.AddChart({MappingType::Front, "New Chart", {}});
    selectedChart_ = chart;
    AssignChart(chart);
    Rebuild();
    AddRedrawFlags(redraw::kPanels);
  } else {
    return false;
  }
  return true;
}
