// The quad-mesh item: construction, documents and undo, copies, the builders, conversion and transforms.
#include <gtest/gtest.h>

#include "core/undo_manager.h"
#include "modelling/objects/helper_group.h"
#include "modelling/qmesh/mesh_conversion.h"
#include "modelling/qmesh/qmesh.h"
#include "modelling/surface_items/surface_items.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/object_render.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "tests/modelling/item_document_helpers.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"
#include "tests/support/recording_contexts.h"

namespace {

using qmesh_test::Grid;
using qmesh_test::Sound;

class QMeshItem : public qmesh_test::WithScene {};

// A refusal is recorded as a test failure, but the mesh is still returned.
std::unique_ptr<QMesh> Cube() {
  auto mesh = std::make_unique<QMesh>();
  const Result<int> built = mesh->BuildFromImported(qmesh_test::kCubeObj);
  EXPECT_TRUE(built.ok()) << built.reason();
  return mesh;
}

// The profile has 21 points with radius 0.2 + 0.5 sin(πt): 0.2 at both ends and 0.7 halfway,
// rising from height 0 to 2. Stroke smoothing is set on the class, not on one curve, so it is
// turned off only while the curve is added and then restored.
std::unique_ptr<LatheItem> Lathe(int resolution) {
  auto lathe = std::make_unique<LatheItem>();
  lathe->GetMesh()->SetResolution(resolution);
  Curve profile;
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    profile.AddPoint({0.2f + 0.5f * std::sin(platform::kPi * t), 2 * t, 0});
  }
  EditCurve::SetStrokeSmoothing(false);
  lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
  EditCurve::SetStrokeSmoothing(true);
  return lathe;
}

TEST_F(QMeshItem, StartsEmptyWithTheDefaultChartAndACountedName) {
  QMesh first;
  QMesh second;
  EXPECT_EQ(first.Tables().VertexCount(), 0);
  EXPECT_EQ(first.GetChartCount(), 1);
  EXPECT_EQ(first.GetChartName(0), "Default");
  EXPECT_EQ(first.GetSelectedChart(), -1);
  EXPECT_EQ(first.GetSelectionMode(), SelectionMode::None);
  EXPECT_TRUE(first.IsQMesh());
  // Names are "QMesh" followed by a counter, and each new mesh gets the next number; substr(5)
  // skips the prefix.
  EXPECT_EQ(first.GetName().rfind("QMesh", 0), 0u);
  EXPECT_EQ(std::stoi(second.GetName().substr(5)), std::stoi(first.GetName().substr(5)) + 1);
  EXPECT_EQ(first.GetClassTag(), "EDITQMESH");
  EXPECT_EQ(first.GetCaption(), "QMesh");
  EXPECT_EQ(first.GetTypeName(), "QMesh");
  // IsEmpty is false even though the mesh has no vertex yet.
  EXPECT_FALSE(first.IsEmpty());
  EXPECT_EQ(EditItem::CreateByType(item_class::kQMesh)->GetClassId(), item_class::kQMesh);
  EXPECT_EQ(EditItem::CreateByType(item_class::kEditMesh)->GetClassTag(), "EDITMESH");
}

TEST_F(QMeshItem, ADocumentSavedOpenedAndSavedAgainIsByteIdenticalAndDrawsAtOnce) {
  item_document::Root root;
  root.items.push_back(Cube());
  auto& cube = static_cast<QMesh&>(*root.items[0]);
  cube.SetFlag2(true);
  cube.Tables().AddChart({MappingType::Cylinder, "Band", "Rock"});
  cube.SetItemNumber(4);
  cube.Rebuild();
  const auto bytes = item_document::Bytes(root);
  item_document::Root read = item_document::Read(bytes);
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(item_document::Bytes(read), bytes);
  const auto& opened = static_cast<const QMesh&>(*read.items[0]);
  // The expected tables are the cube's with the vertex flags and the corner inUse field cleared,
  // because neither survives saving.
  EXPECT_EQ(opened.Tables(), [&] {
    QMeshTables expected = cube.Tables();
    for (QMeshVertex& v : expected.MutableVertices()) v.flags = 0;
    for (QMeshCorner& c : expected.MutableCorners()) c.inUse = 0;
    return expected;
  }()) << "rebuilt on opening: normals and display positions as before";
  // Six quads draw as 12 triangles.
  EXPECT_EQ(opened.GetTriangleCount(), 12);
  EXPECT_EQ(opened.BoundsMin(), (Vec3{0, 0, 0}));
  EXPECT_EQ(opened.BoundsMax(), (Vec3{1, 1, 1}));
  EXPECT_EQ(opened.GetItemNumber(), 4);
  EXPECT_TRUE(opened.HasFlag2());
  EXPECT_EQ(opened.GetName(), cube.GetName());
  EXPECT_TRUE(Sound(opened.Tables()));
}

TEST_F(QMeshItem, ADamagedBodyLeavesTheMeshAsItWasAndIsReported) {
  auto cube = Cube();
  std::vector<std::byte> bytes = stored_part::ChunkBytes(*cube);
  // The first face's first vertex (after the header, the flags, 8 positions, 12 edges and the face count).
  stored_part::PutU32(bytes, 16 + 4 + 4 + 8 * 12 + 4 + 12 * 8 + 4, 99);
  QMesh other;
  other.Tables() = Grid(2, 1);
  other.Rebuild();
  const QMeshTables before = other.Tables();
  const stored_part::ReadResult result = stored_part::ReadChunkBytes(other, bytes);
  ASSERT_TRUE(result.log.Damaged());
  EXPECT_NE(result.log.Summary().find("face 0 names vertex 99 of 8"), std::string::npos) << result.log.Summary();
  // Reading fails before anything is replaced; the 2 by 1 grid keeps its tables and its 4
  // triangles.
  EXPECT_EQ(other.Tables(), before);
  EXPECT_EQ(other.GetTriangleCount(), 4);
}

TEST_F(QMeshItem, UndoPutsBackTheTablesWithNothingSelected) {
  auto mesh = std::make_unique<QMesh>();
  mesh->Tables() = Grid(2, 2);
  mesh->Rebuild();
  const auto before = stored_part::ChunkBytes(*mesh);
  test_support::RecordingUndoContext scene;
  UndoManager undo(scene);
  // The item is saved before any edit, so Undo goes back to this state.
  undo.SaveItem(*mesh, "Edit");
  mesh->Tables().MutableVertices()[4].position.y = 1;
  mesh->Tables().MutableVertices()[3].flags = vertex_flags::kSelected;
  mesh->SetSelectionMode(SelectionMode::Vertices);
  mesh->AssignChart(0);
  mesh->Tables().AddChart({});
  mesh->Rebuild();
  ASSERT_NE(stored_part::ChunkBytes(*mesh), before);
  undo.Undo();
  EXPECT_EQ(stored_part::ChunkBytes(*mesh), before);
  EXPECT_EQ(mesh->GetSelectionMode(), SelectionMode::None);
  EXPECT_EQ(mesh->Tables().Vertices()[3].flags & vertex_flags::kSelected, 0);
  // Vertex 4's position is restored and its normal recomputed from it.
  EXPECT_EQ(mesh->Tables().Vertices()[4].normal, (Vec3{0, 1, 0})) << "rebuilt";
  EXPECT_EQ(mesh->GetChartCount(), 1);
}

TEST_F(QMeshItem, CopiesAndClonesCarryTheTablesButNoSelection) {
  auto cube = Cube();
  cube->Tables().MutableVertices()[2].flags = vertex_flags::kSelected;
  cube->Tables().MutableEdges()[5].flags = edge_flags::kSelected;
  cube->SetSelectionMode(SelectionMode::Edges);
  cube->SelectChart(0);
  std::unique_ptr<EditItem> clone = cube->Clone();
  auto& copy = static_cast<QMesh&>(*clone);
  EXPECT_EQ(copy.GetName(), cube->GetName());
  EXPECT_EQ(copy.GetSelectionMode(), SelectionMode::None);
  EXPECT_EQ(copy.Tables().Vertices()[2].flags & vertex_flags::kSelected, 0);
  EXPECT_EQ(copy.Tables().Edges()[5].flags & edge_flags::kSelected, 0);
  EXPECT_EQ(copy.Tables().Faces(), cube->Tables().Faces());
  EXPECT_EQ(copy.GetTriangleCount(), 12);
  // Copying from itself keeps all six faces.
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.Tables().FaceCount(), 6);
  LatheItem lathe;
  // A lathe is not a quad mesh, so copying from it changes nothing.
  copy.CopyFrom(lathe);
  EXPECT_EQ(copy.Tables().FaceCount(), 6) << "only quad meshes are copied";
}

TEST_F(QMeshItem, RefusedOBJTextLeavesTheMeshAsItWas) {
  auto cube = Cube();
  const QMeshTables before = cube->Tables();
  const Result<int> refused = cube->BuildFromImported("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.reason().find("line 4"), std::string::npos);
  EXPECT_EQ(cube->Tables(), before);
  // A refusal leaves both the tables and the drawn triangles as they were.
  EXPECT_EQ(cube->GetTriangleCount(), 12);
}

TEST_F(QMeshItem, ALatheConvertsKeepingItsVerticesNumbersAndProperties) {
  auto lathe = Lathe(64);
  lathe->SetItemNumber(7);
  lathe->SetParentNumber(3);
  lathe->GetMesh()->SetProperty(object_property::kDetailMapUScale, 0.75f);
  lathe->GetMesh()->SetTextureIndex(int(MapKind::Detail), 12);
  lathe->GetMesh()->SetTextureIndex(int(MapKind::KelpaMap), 13);
  std::unique_ptr<QMesh> mesh = ConvertToMesh(*lathe);
  ASSERT_NE(mesh, nullptr);
  // Every lathe vertex becomes exactly one mesh vertex.
  EXPECT_EQ(mesh->Tables().VertexCount(), lathe->GetVertexCount());
  EXPECT_EQ(mesh->GetItemNumber(), 7);
  EXPECT_EQ(mesh->GetParentNumber(), 3);
  EXPECT_EQ(mesh->GetMesh()->GetProperty(object_property::kDetailMapUScale), 0.75f);
  EXPECT_EQ(mesh->GetMesh()->GetTextureIndex(int(MapKind::Detail)), 12);
  EXPECT_NE(mesh->GetMesh()->GetTextureIndex(int(MapKind::KelpaMap)), 13) << "the mesh keeps its own Kelpa Map";
  EXPECT_EQ(mesh->Tables().Charts()[0].name, "Converted");
  EXPECT_TRUE(Sound(mesh->Tables()));
  int quads = 0;
  for (const QMeshFace& f : mesh->Tables().Faces()) quads += !f.IsTriangle();
  // More than nine tenths of the faces must be quads; with integer division, 100 faces need more
  // than 90.
  EXPECT_GT(quads, mesh->Tables().FaceCount() * 9 / 10);
  // Each quad must still draw as the two triangles the lathe had in its place.
  EXPECT_EQ(mesh->GetTriangleCount(), lathe->GetFaceCount());
  // A surface of fewer than three vertices or no face converts to nothing.
  LatheItem empty;
  EXPECT_EQ(ConvertToMesh(empty), nullptr);
}

TEST_F(QMeshItem, AConvertedLatheKeepsItsSymmetricalFlagAlone) {
  for (const uint32_t flags : {0u, item_flags::kSymmetrical, item_flags::kSymmetrical | item_flags::kLocalMirror}) {
    auto lathe = Lathe(16);
    lathe->SetFlags(flags);
    const std::unique_ptr<QMesh> mesh = ConvertToMesh(*lathe);
    ASSERT_NE(mesh, nullptr);
    // Only the symmetrical bit passes to the mesh. With both bits set on the lathe, the mesh has
    // symmetrical and never local mirror.
    EXPECT_EQ(mesh->GetFlags() & (item_flags::kSymmetrical | item_flags::kLocalMirror),
              flags & item_flags::kSymmetrical)
        << flags;
  }
}

TEST_F(QMeshItem, ConvertingTheSelectionPutsTheMeshInItsPlace) {
  scene.AddObject(std::make_unique<LatheItem>());
  EditItem* lathe = scene.AddObject(Lathe(16));
  scene.AddObject(std::make_unique<HelperGroup>());
  lathe->SetParentNumber(3);
  const int32_t number = lathe->GetItemNumber();
  scene.SetSelected(lathe);
  // The lathe is the second of three objects, and its mesh must take that same place.
  ASSERT_TRUE(ConvertSelectedToMesh(scene));
  ASSERT_EQ(scene.GetObjectCount(), 3);
  EditItem* mesh = scene.GetObject(1);
  EXPECT_TRUE(mesh->IsQMesh());
  EXPECT_EQ(scene.GetSelected(), mesh);
  EXPECT_EQ(mesh->GetItemNumber(), number);
  EXPECT_EQ(mesh->GetParentNumber(), 3);
  // The helper group added after it must be reachable as the mesh's ancestor.
  EXPECT_TRUE(scene.IsAncestorInGroupTree(scene.GetObject(2), mesh)) << "the tree is rebuilt";
  // An object that converts to nothing stays, deselected.
  scene.SetSelected(scene.GetObject(0));
  EXPECT_FALSE(ConvertSelectedToMesh(scene));
  EXPECT_EQ(scene.GetSelected(), nullptr);
  EXPECT_EQ(scene.GetObjectCount(), 3);
  // With nothing selected, conversion returns false again.
  EXPECT_FALSE(ConvertSelectedToMesh(scene));
}

TEST_F(QMeshItem, AConvertedLatheSavesReopensAndDrawsTheSame) {
  auto lathe = Lathe(32);
  std::unique_ptr<QMesh> mesh = ConvertToMesh(*lathe);
  ASSERT_NE(mesh, nullptr);
  item_document::Root root;
  root.items.push_back(std::move(mesh));
  const auto bytes = item_document::Bytes(root);
  const item_document::Root read = item_document::Read(bytes);
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(item_document::Bytes(read), bytes);
  EXPECT_EQ(read.items[0]->GetTriangleCount(), root.items[0]->GetTriangleCount());
  EXPECT_EQ(read.items[0]->BoundsMax(), root.items[0]->BoundsMax());
  // Drawn as opened, with no edit: every triangle in one indexed draw.
  const auto device = platform::CreateRecordingDevice({8, 8});
  read.items[0]->GetMesh()->Render(*device, ObjectPass{});
  ASSERT_FALSE(device->Draws().empty());
  EXPECT_EQ(device->Draws().back().call, "DrawIndexedPrimitive");
  // The primitive count equals the triangle count, so the whole mesh goes out in that single draw.
  EXPECT_EQ(device->Draws().back().primitiveCount, static_cast<uint32_t>(read.items[0]->GetTriangleCount()));
}

TEST_F(QMeshItem, TransformsMoveTheSelectionOrTheWholeMesh) {
  QMesh mesh;
  mesh.Tables() = Grid(1, 1);
  mesh.Rebuild();
  const platform::Matrix up = platform::MatrixTranslation(0, 2, 0);
  // With no selection mode, every vertex moves and the bounds follow.
  mesh.Transform(up, nullptr);
  for (const QMeshVertex& v : mesh.Tables().Vertices()) EXPECT_EQ(v.position.y, 2);
  EXPECT_EQ(mesh.BoundsMin().y, 2);
  mesh.Tables().MutableVertices()[1].flags = vertex_flags::kSelected;
  mesh.SetSelectionMode(SelectionMode::Vertices);
  // In vertex mode, HasSelectedCurve reports a selected vertex.
  EXPECT_TRUE(mesh.HasSelectedCurve());
  mesh.Transform(up, nullptr);
  EXPECT_EQ(mesh.Tables().Vertices()[1].position.y, 4);
  EXPECT_EQ(mesh.Tables().Vertices()[0].position.y, 2);
  EXPECT_EQ(mesh.BoundsMax().y, 4) << "rebuilt";
  // In edge mode the selected edge's ends move.
  mesh.Tables().MutableEdges()[mesh.Tables().FindEdge(2, 3)].flags = edge_flags::kSelected;
  mesh.SetSelectionMode(SelectionMode::Edges);
  mesh.Transform(up, nullptr);
  // Edge (2, 3) lifts both its ends to 4. Vertex 1 is still selected but does not move again,
  // because in edge mode only edges count.
  EXPECT_EQ(mesh.Tables().Vertices()[2].position.y, 4);
  EXPECT_EQ(mesh.Tables().Vertices()[3].position.y, 4);
  EXPECT_EQ(mesh.Tables().Vertices()[1].position.y, 4);
}

TEST_F(QMeshItem, SelectionModesAnswerForTheirOwnElements) {
  QMesh mesh;
  mesh.Tables() = Grid(1, 1);
  EXPECT_FALSE(mesh.HasSelectedCurve());
  // With mode None and nothing selected, CancelSubSelection returns true.
  EXPECT_TRUE(mesh.CancelSubSelection());
  mesh.Tables().MutableVertices()[2].flags = vertex_flags::kSelected;
  EXPECT_FALSE(mesh.HasSelectedCurve()) << "mode None";
  mesh.SetSelectionMode(SelectionMode::Vertices);
  EXPECT_EQ(mesh.GetSingleSelectedVertex(), 2);
  EXPECT_EQ(mesh.GetSingleSelectedEdge(), -1);
  mesh.Tables().MutableVertices()[3].flags = vertex_flags::kSelected;
  EXPECT_EQ(mesh.GetSingleSelectedVertex(), -1);
  mesh.SetSelectionMode(SelectionMode::Edges);
  EXPECT_FALSE(mesh.HasSelectedCurve());
  mesh.Tables().MutableEdges()[1].flags = edge_flags::kSelected;
  EXPECT_EQ(mesh.GetSingleSelectedEdge(), 1);
  // The selected edge's two ends become selected vertices, and 2 is returned.
  EXPECT_EQ(mesh.EdgesToVertices(false), 2);
  // In edge mode CancelSubSelection returns false and drops the mode back to None.
  EXPECT_FALSE(mesh.CancelSubSelection());
  EXPECT_EQ(mesh.GetSelectionMode(), SelectionMode::None);
  EXPECT_FALSE(mesh.LeaveSelectionModeWithRedraw());
  // ClearGeometry removes every vertex but leaves one chart.
  mesh.ClearGeometry();
  EXPECT_EQ(mesh.Tables().VertexCount(), 0);
  EXPECT_EQ(mesh.GetChartCount(), 1);
}

}  // namespace
