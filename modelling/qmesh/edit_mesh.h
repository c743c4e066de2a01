// The edit item of a ready-made triangle mesh (imported or converted): its triangles are kept and stored
// as they are instead of being generated from curves. The base of the quad mesh.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "modelling/qmesh/mesh_surface.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/status.h"

class EditMesh : public MultiLineItem {
 public:
  // Named "Mesh" and the count of edit meshes (quad meshes included) made since start-up.
  EditMesh();

  uint32_t GetClassId() const override { return item_class::kEditMesh; }
  std::string_view GetClassTag() const override { return "EDITMESH"; }
  std::string GetTypeName() const override { return "Mesh"; }
  std::string GetCaption() const override { return "Mesh"; }
  bool DrawsAxis() const override { return true; }
  // The triangles are the mesh: nothing is generated.
  void RebuildSurface() override {}

  // Body: the flags word. Children: the surface, the link part, the stored triangles.
  void WriteChildren(File& file) const override;
  StreamItem* QueryById(uint32_t id) override;
  // The triangles as read become the undisplaced base of later rebuilds; then the bounds.
  bool FinishLoad() override;
  // The older flat format carries no meshes.
  void WriteDocument(Archive&) const override {}
  void ReadDocument(Archive&) override {}

  // The surface with its triangles, then the multi-line part.
  void CopyFrom(const EditItem& other) override;
  std::unique_ptr<EditItem> Clone() const override;
  // Picked as the centre of its bounds: the distance of that point from the ray; no hit without bounds.
  PickHit IntersectRay(const Ray& ray) const override;
  bool EvaluateSurface(float, float, Vec3&, Vec3&) const override { return false; }
  // A mesh is never empty, so the scene never discards it.
  bool IsEmpty() const override { return false; }
  // A mesh has no curves to deselect (the multi-line deselection would clear its triangles).
  void DeselectCurve() override {}

  // Replaces the triangles by those of OBJ text (the reader's counts go to standard error); refused text
  // leaves the mesh as it was.
  virtual Status ImportObj(std::string_view objText);

 protected:
  MeshSurface& Mesh() { return static_cast<MeshSurface&>(*GetMesh()); }
  const MeshSurface& Mesh() const { return static_cast<const MeshSurface&>(Surface()); }
};
