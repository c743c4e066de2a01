// The quad mesh's verbs: building by picks, the "Mesh" operations, warp brushes, the widget and charts.
#include <cmath>
#include <iostream>

#include "core/command_text.h"
#include "core/ray.h"
#include "core/redraw.h"
#include "core/transform_about.h"
#include "modelling/qmesh/meta_merge_dialog.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/scene_items.h"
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
    const SceneItems* scene = CurrentScene();
    WarpLine(warp.kind, ParseVector(arguments), scene ? scene->GetWarpSize() : 0, CurrentBrushOf(BrushFamily::Warp));
    return true;
  }
  const MeshViewOptions options = CurrentMeshViewOptions();
  if (verb == "SetRayOrigin") {
    rayOrigin_ = ParseVector(arguments);
    StartWarpStroke();
  } else if (verb == "QPoint") {
    const Vec3 p = ParseVector(arguments);
    Vec3 hit;
    currentPoint_ = PickScene(Ray{rayOrigin_, p - rayOrigin_}, hit) ? hit : ProjectOntoWorkPlane(p);
    MarkAllViewsDirty();
  } else if (verb == "AddQ") {
    const std::string what = WithoutBlanks(arguments);
    const auto valid = [this](int32_t v) { return v >= 0 && v < tables_.VertexCount(); };
    if (what == "Point") {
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
    } else if (what == "Edge") {
      if (valid(firstPoint_) && valid(secondPoint_) && firstPoint_ != secondPoint_ &&
          tables_.FindEdge(firstPoint_, secondPoint_) == -1)
        tables_.AddEdge(firstPoint_, secondPoint_);
    } else if (what == "Face") {
      // The face uses the picks up: repeated, it would lie on itself.
      if (AddFaceFromEdges(firstEdge_, secondEdge_)) firstEdge_ = secondEdge_ = -1;
      Rebuild();
    }
    MarkAllViewsDirty();
  } else if (verb == "SetFirstPoint") {
    firstPoint_ = PickVertexNearRay(ParseVector(arguments), options);
  } else if (verb == "QEdge") {
    secondPoint_ = PickVertexNearRay(ParseVector(arguments), options);
  } else if (verb == "SetFirstEdge") {
    firstEdge_ = PickEdgeNearRay(ParseVector(arguments), options);
    if (firstEdge_ != -1) {
      selectionMode_ = SelectionMode::Edges;
      ClearEdgeSelection();
      tables_.MutableEdges()[static_cast<size_t>(firstEdge_)].flags |= edge_flags::kSelected;
      MarkAllViewsDirty();
    }
  } else if (verb == "QFace") {
    const Vec3 p = ParseVector(arguments);
    faceDirection_ = p - rayOrigin_;
    secondEdge_ = PickEdgeNearRay(p, options);
  } else {
    return false;
  }
  return true;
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
  SceneItems* scene = CurrentScene();
  if (!scene) return;
  // The weights belong to the mesh the drag started on; any other mesh has none and does not move.
  const VertexDistanceList& distances = scene->VertexDistances();
  const std::span<const VertexDistance> list =
      distances.owner == this ? std::span<const VertexDistance>(distances.records) : std::span<const VertexDistance>();
  if (verb == "WidgitMove") {
    const Vec3 t = ParseVector(arguments);
    WidgitTransform(MatrixTranslate(t.x, t.y, t.z), list);
  } else {
    const Vec3 axis = scene->GetVectorB();
    // A zero axis (never set in a replayed script) would squash the mesh rather than turn it.
    if (platform::LengthSquared(axis) == 0) return;
    // Each angle turns the pose the drag started from.
    const std::span<QMeshVertex> vertices = tables_.MutableVertices();
    for (size_t i = 0; i < vertices.size() && i < list.size(); ++i) vertices[i].position = list[i].position;
    WidgitTransform(MatrixRotateAbout(scene->GetVectorA(), axis, ParseFloat(arguments)), list);
  }
  MarkAllViewsDirty();
}

void QMesh::AddCurveVertices() {
  SceneItems* scene = CurrentScene();
  if (!scene) return;
  const EditCurve& stroke = scene->GetScratchCurve();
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
    SetChartMaterialName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetChartName") {
    SetChartName(arguments);
    AddRedrawFlags(redraw::kPanels);
  } else if (verb == "SetMappingType") {
    const int32_t type = ParseSignedInt(arguments);
    if (type < 0 || type >= kMappingTypeCount) return true;
    SetMappingType(type);
    AddRedrawFlags(redraw::kPanels);
    Rebuild();
    // A projection from another object is taken once; the coordinates then stay as they came.
    if (GetMappingType() == static_cast<int>(MappingType::FromObject)) SetMappingType(0);
  } else if (verb == "SetSelectionChart") {
    int32_t chart = ParseSignedInt(arguments);
    if (chart < 0) return true;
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
