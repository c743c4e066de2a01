// Edit meshes: their stored triangles, copies, and the pick by the centre of the bounds.
#include "modelling/qmesh/edit_mesh.h"

#include <gtest/gtest.h>

#include "platform/geometry/ray.h"
#include "tests/modelling/item_document_helpers.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

class EditMeshItem : public qmesh_test::WithScene {
 protected:
  // A triangle from (0, 0, 0) to (2, 2, 0), its bounds centred on (1, 1, 0).
  static std::unique_ptr<EditMesh> Triangle() {
    auto mesh = std::make_unique<EditMesh>();
    GeometryBuffer& g = mesh->GetMesh()->Geometry();
    g.Allocate(3, 1);
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{0, 2, 0}}) {
      GeometryVertex v;
      v.position = p;
      v.u2 = p.x / 2;
      g.AddVertex(v);
    }
    g.AddTriangle({{0, 1, 2}, 0, 0});
    mesh->UpdateBounds();
    return mesh;
  }
};

TEST_F(EditMeshItem, KeepsItsTrianglesFlagsAndNumbersInADocument) {
  item_document::Root root;
  root.items.push_back(Triangle());
  // The extra bits 0x30000 must survive the document next to kSymmetrical.
  root.items[0]->SetFlags(item_flags::kSymmetrical | 0x30000);
  root.items[0]->SetItemNumber(5);
  root.items[0]->SetParentNumber(2);
  const auto bytes = item_document::Bytes(root);
  const item_document::Root read = item_document::Read(bytes);
  ASSERT_EQ(read.items.size(), 1u);
  const auto& mesh = static_cast<const EditMesh&>(*read.items[0]);
  // Writing the read document again must give the very same bytes.
  EXPECT_EQ(item_document::Bytes(read), bytes);
  EXPECT_EQ(mesh.GetClassId(), item_class::kEditMesh);
  EXPECT_EQ(mesh.GetFlags(), item_flags::kSymmetrical | 0x30000);
  EXPECT_EQ(mesh.GetItemNumber(), 5);
  EXPECT_EQ(mesh.GetParentNumber(), 2);
  EXPECT_EQ(mesh.GetCurveCount(), 0);
  EXPECT_EQ(mesh.GetTriangleCount(), 1);
  EXPECT_EQ(mesh.Surface().Geometry().Vertices()[1].u2, 1);
  EXPECT_EQ(mesh.BoundsMax(), (Vec3{2, 2, 0}));
  EXPECT_EQ(mesh.Surface().Geometry().Vertices()[2].savedPosition, (Vec3{0, 2, 0})) << "the base of later rebuilds";
}

TEST_F(EditMeshItem, IsPickedByHowCloseTheRayPassesToItsCentre) {
  const auto mesh = Triangle();
  // The ray passes (1, 4, 0), which is 3 from the bounds centre (1, 1, 0) and 3 units along the
  // ray from its start, even though the direction has length 2.
  const PickHit hit = mesh->IntersectRay({{1, 4, -3}, {0, 0, 2}});
  EXPECT_FLOAT_EQ(hit.distance, 3);
  EXPECT_FLOAT_EQ(hit.parameter, 3);
  EditMesh empty;
  EXPECT_EQ(empty.IntersectRay({{1, 1, -3}, {0, 0, 1}}).distance, kNoHit) << "no bounds, no pick at the origin";
  // A zero direction gives no pick.
  EXPECT_EQ(mesh->IntersectRay({{1, 1, -3}, {0, 0, 0}}).distance, kNoHit);
}

TEST_F(EditMeshItem, IsNeverEmptyAndKeepsItsTrianglesThroughCopiesAndDeselection) {
  auto mesh = Triangle();
  scene.AddObject(Triangle());
  EXPECT_FALSE(mesh->IsEmpty());
  // The scene's only item is a non-empty triangle mesh, so nothing is removed.
  EXPECT_FALSE(scene.RemoveEmptyItems());
  mesh->DeselectCurve();
  EXPECT_EQ(mesh->GetTriangleCount(), 1);
  const auto clone = mesh->Clone();
  EXPECT_EQ(clone->GetTriangleCount(), 1);
  EXPECT_EQ(clone->GetName(), mesh->GetName());
  // The default name starts with "Mesh".
  EXPECT_EQ(mesh->GetName().rfind("Mesh", 0), 0u);
  clone->Rebuild();
  EXPECT_EQ(clone->BoundsMax(), (Vec3{2, 2, 0}));
  // The older flat format carries only the tag.
  MemoryFile flat;
  Archive ar(flat, Archive::Mode::Store);
  mesh->Write(ar);
  ar.Close();
  // Stored through an Archive, the mesh writes 8 bytes and no triangles.
  EXPECT_EQ(flat.bytes().size(), 8u);
}

}  // namespace
