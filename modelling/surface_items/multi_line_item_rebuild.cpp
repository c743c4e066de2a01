// A surface item's rebuilding: the deferred rebuild, the surface's steps, transforms and the counts of
// what it is drawn with.
#include <ctime>
#include <string>

#include "core/redraw.h"
#include "core/status_title.h"
#include "modelling/surface_items/multi_line_item.h"

void MultiLineItem::DeferRebuild() {
  SetChanged(true);
  rebuildDeferred_ = true;
}

void MultiLineItem::EnsureCurrent() const {
  // The deferred rebuild fills in what reading would have built, so running it from a const reader
  // changes nothing that reader could have seen otherwise.
  if (rebuildDeferred_) const_cast<MultiLineItem*>(this)->Rebuild();
}

SurfaceObject& MultiLineItem::CurrentSurface() const {
  EnsureCurrent();
  return *surface_;
}

void MultiLineItem::UpdateBounds() {
  EmptyBounds();
  BoundingBox box;
  if (CurrentSurface().Geometry().ExtendBox(box) > 0) GrowBounds(box.minimum, box.maximum);
}

void MultiLineItem::Transform(const platform::Matrix& m, const platform::Matrix* direction) {
  SurfaceObject& surface = CurrentSurface();
  surface.Geometry().Transform(m, direction);
  surface.TransformAxis(m);
  for (auto& record : records_) {
    record->GetCurve().Transform(m);
    record->SetFreeDirection(false);
  }
  if (meshPoints_) meshPoints_->TransformVertices(m, direction);
  UpdateBounds();
}

bool MultiLineItem::EvaluateSurface(float u, float v, Vec3& point, Vec3& normal) const {
  return CurrentSurface().EvaluateBase(u, v, point, normal);
}

void MultiLineItem::Rebuild() {
  rebuildDeferred_ = false;
  GeometryBuffer& geometry = surface_->Geometry();
  // Each step's process-clock ticks go into the status text the title shows.
  std::string status;
  std::clock_t start = std::clock();
  auto step = [&](const char* name) {
    const std::clock_t now = std::clock();
    status += std::string(" ") + name + ": " + std::to_string(now - start);
    start = now;
  };
  if (IsChanged()) {
    SetChanged(false);
    RebuildSurface();
    geometry.SaveVertices();
    step("CreateKelpaPrim");
  } else {
    geometry.RestoreVertices();
    step("RestoreKelpaPrim");
  }
  // Shaped by the Kelpa Map it is drawn with: its linked object's.
  const bool displaced = surface_->ApplyDisplacement(LinkedObject().GetTextureSlots(), paint_.DisplacementTexture());
  step("ApplyKelpaMapping");
  // The normals saved with the vertices (or just built with them) stay right unless displacement or
  // smoothing moves the vertices (smoothing does from an intensity of 0.01).
  const bool smoothed = surface_->GetProperty(1) >= 0.01f;
  if (smoothed) surface_->SmoothGeometry();
  step("ApplySmoothing");
  if (displaced || smoothed) surface_->GenerateMesh(surface_->GetGridSize());
  step("Calc Normals");
  ShowTriangleCount(status);
  MarkAllViewsDirty();
  UpdateBounds();
  AddRedrawFlags(redraw::kScene);
  if (meshPoints_ && meshPointsUntriangulated_) {
    meshPointsUntriangulated_ = false;
    meshPoints_->Triangulate(*surface_);
  } else if (IsMeshPointMode()) {
    meshPoints_->BuildFaces(*surface_);
  } else if (meshPoints_) {
    meshPoints_->SurfaceReshaped();
  }
}

void MultiLineItem::FollowShapingMap() {
  // An owed rebuild uses the maps as they are when it runs.
  if (rebuildDeferred_) return;
  if (!surface_->IsShapedBy(LinkedObject().GetTextureSlots())) Rebuild();
}

void MultiLineItem::ShowTriangleCount(const std::string& status) const {
  ShowHeldTitle("   Num Tris: " + std::to_string(surface_->Geometry().GetTriangleCount()) + status, kTitleHold);
}

bool MultiLineItem::IsMeshPointMode() const {
  return meshPoints_ && (surface_->GetRenderFlags() & RenderFlag::ShowMeshPoints) != 0;
}

int MultiLineItem::GetTriangleCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetTriangleCount() : surface_->Geometry().GetTriangleCount();
}

int MultiLineItem::GetFaceCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetTriangleCount() : surface_->CountFaces();
}

int MultiLineItem::GetVertexCount() const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetVertexCount() : surface_->Geometry().GetVertexCount();
}

MeshArrays MultiLineItem::GetMeshArrays(int index_base, bool mirrored) const {
  EnsureCurrent();
  return IsMeshPointMode() ? meshPoints_->GetMeshArrays(index_base, mirrored)
                           : surface_->GetMeshArrays(index_base, mirrored);
}

void MultiLineItem::RelaxMeshPoints() {
  if (!meshPoints_) return;
  EnsureCurrent();
  meshPoints_->Relax();
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene);
}

void MultiLineItem::MeshPointsChanged() {
  meshPointsUntriangulated_ = false;
  meshPoints_->Triangulate(CurrentSurface());
  MarkAllViewsDirty();
  AddRedrawFlags(redraw::kScene | redraw::kPanels);
}
