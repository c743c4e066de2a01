// Edit meshes: storage of their triangles, copies and the pick by the centre of the bounds.
#include "modelling/qmesh/edit_mesh.h"

#include <iostream>

#include "modelling/exchange/obj_import.h"
#include "modelling/objects/default_names.h"
#include "platform/geometry/ray.h"
#include "platform/math/vector.h"

EditMesh::EditMesh() : MultiLineItem(std::make_unique<MeshSurface>()) { SetName(NextDefaultName(NamedKind::Mesh)); }

// The stored geometry chunk follows the surface and link chunks.
void EditMesh::WriteChildren(File& file) const {
  WriteChunk(Mesh(), file);
  WriteChunk(Link(), file);
  WriteChunk(Mesh().StoredGeometry(), file);
}

StreamItem* EditMesh::QueryById(uint32_t id) {
  // The loader gets the stored part for mesh-geometry records, so they are read into the surface's
  // own buffer.
  if (id == MeshGeometry::kClassId) return &Mesh().StoredGeometry();
  // Curve records belong to curve-driven items only.
  if (id == item_class::kEditCurve) return nullptr;
  return MultiLineItem::QueryById(id);
}

bool EditMesh::FinishLoad() {
  // The vertices are saved before the changed flag is cleared and the bounds are updated.
  Mesh().Geometry().SaveVertices();
  SetChanged(false);
  UpdateBounds();
  return true;
}

void EditMesh::CopyFrom(const EditItem& other) {
  const auto* source = dynamic_cast<const EditMesh*>(&other);
  // A source that is not an edit mesh, or is this mesh itself, changes nothing, not even the
  // multi-line part.
  if (!source || source == this) return;
  Mesh().CopySurface(source->Mesh());
  MultiLineItem::CopyFrom(other);
}

std::unique_ptr<EditItem> EditMesh::Clone() const {
  // The copy is constructed first, so it takes the next default name before CopyFrom runs.
  auto copy = std::make_unique<EditMesh>();
  copy->CopyFrom(*this);
  return copy;
}

PickHit EditMesh::IntersectRay(const Ray& ray) const {
  if (!HasBounds() || platform::LengthSquared(ray.direction) == 0) return {};
  // Normalised so that the parameter is a distance along the ray, which is negative when the
  // centre lies behind the origin.
  const Vec3 d = platform::Normalize(ray.direction);
  const Vec3 toCentre = (BoundsMin() + BoundsMax()) * 0.5f - ray.origin;
  const float parameter = platform::Dot(d, toCentre);
  // For origin (0,0,0), direction (0,0,2) and centre (1,0,5), the parameter is 5 and the miss
  // distance is 1.
  return {platform::Length(toCentre - d * parameter), parameter};
}

Status EditMesh::ImportObj(std::string_view objText) {
  // The text is read into a separate buffer, so a refused import leaves the current geometry
  // untouched.
  GeometryBuffer read;
  const Result<ObjImportReport> report = ::ImportObj(read, objText);
  if (!report) return Status::Error(report.reason());
  std::cerr << ImportDiagnostics(report.value());
  GeometryBuffer& geometry = Mesh().Geometry();
  geometry = std::move(read);
  geometry.SaveVertices();
  SetChanged(false);
  UpdateBounds();
  return Status::Ok();
}
