// A surface item's mesh points as scripts reach them: the verbs, mesh-point mode, storage with the item,
// copies, relaxing and drawing.
#include "modelling/surface_items/multi_line_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/d3d_app_framework.h"
#include "core/kelpa_app.h"
#include "draw/line_batch.h"
#include "draw/view_axes.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "modelling/surfaces/object_render.h"
#include "platform/math/matrix.h"
#include "tests/modelling/item_document_helpers.h"
#include "tests/support/fake_texture_names.h"
#include "tests/support/mesh_point_helpers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/recording_device_helpers.h"

namespace {

class MeshPointVerbs : public test_support::ModelTest {
 protected:
  // The fixture's scene takes the sphere; the test keeps only a pointer to it.
  void SetUp() override { item = static_cast<MultiLineItem*>(scene.AddObject(SphereLathe())); }

  void Send(const std::string& verb, const std::string& arguments) {
    // Each verb goes through the item's command target, the same path a script's command takes.
    item->GetCommandTarget().HandleCommand(verb, arguments);
  }
  void AddSquare() {
    // The four corners first, then the centre; the centre point makes the five triangulate into
    // four faces.
    for (const char* uv : {"0.1,0.1", "0.9,0.1", "0.1,0.9", "0.9,0.9", "0.5,0.5"}) Send("AddMeshPoint", uv);
  }

  MultiLineItem* item = nullptr;
};

TEST_F(MeshPointVerbs, TheFirstAddedPointMakesTheMeshPointsAndEveryVerbReachesThem) {
  // Before any point exists these verbs do nothing and create no mesh points.
  Send("SelectMeshPoint", "0.5,0.5");
  Send("MoveMeshPoint", "0.5,0.5");
  Send("MeshPt", "Delete");
  EXPECT_EQ(item->GetMeshPoints(), nullptr);
  // Out-of-range coordinates are clamped: 1.5 becomes 1 and -0.2 becomes 0.
  Send("AddMeshPoint", "1.5,-0.2");
  ASSERT_NE(item->GetMeshPoints(), nullptr);
  // The reference is kept across the later verbs, so the same MeshPoints object has to live on
  // after the first point is added.
  const MeshPoints& mesh = *item->GetMeshPoints();
  EXPECT_EQ(mesh.Points()[0].u, 1.0f);
  EXPECT_EQ(mesh.Points()[0].v, 0.0f);
  Send("AddMeshPoint", "0,1");
  EXPECT_EQ(mesh.GetFaceCount(), 0);
  Send("AddMeshPoint", "0.2,0.3");
  EXPECT_EQ(mesh.GetFaceCount(), 1);
  // Of (1,0), (0,1) and (0.2,0.3), index 0 at (1,0) is the one closest to (0.9, 0.1).
  Send("SelectMeshPoint", "0.9,0.1");
  EXPECT_EQ(mesh.GetSelected(), 0);
  Send("MoveMeshPoint", "0.7,0.7");
  EXPECT_EQ(mesh.Points()[0].u, 0.7f);
  Send("MeshPt", "Deselect");
  EXPECT_EQ(mesh.GetSelected(), -1);
  // With nothing selected, Delete removes no point.
  Send("MeshPt", "Delete");
  EXPECT_EQ(mesh.Points().size(), 3u);
  Send("SelectMeshPoint", "0,1");
  Send("MeshPt", "Delete");
  EXPECT_EQ(mesh.Points().size(), 2u);
  EXPECT_EQ(mesh.GetFaceCount(), 0);
}

TEST_F(MeshPointVerbs, RenderFlag8ShowsTheMeshPointsInsteadOfTheSurface) {
  AddSquare();
  const int surfaceTriangles = item->Surface().Geometry().GetTriangleCount();
  EXPECT_FALSE(item->IsMeshPointMode());
  EXPECT_EQ(item->GetTriangleCount(), surfaceTriangles);
  // This command turns mesh-point mode on; "3,0" below turns it off again.
  Send("SetTMF", "3,1");
  ASSERT_TRUE(item->IsMeshPointMode());
  EXPECT_EQ(item->GetTriangleCount(), 4);
  EXPECT_EQ(item->GetFaceCount(), 4);
  EXPECT_EQ(item->GetVertexCount(), 5);
  // Face indices are offset by the first argument, so each one is at least 10.
  EXPECT_EQ(item->GetMeshArrays(10, false).faces.size(), 4u);
  EXPECT_GE(item->GetMeshArrays(10, false).faces[0][0], 10);

  auto device = MakeRecordingDevice(8, 8);
  ASSERT_TRUE(device);
  // All three passes are asked for, but only five draws come back.
  for (int pass = 0; pass < 3; ++pass) item->Render(*device, ObjectPass{.pass = pass}, true);
  // Only the opaque pass draws: two passes of faces, the wires, the flat mesh and the points.
  ASSERT_EQ(device->Draws().size(), 5u);
  // The first draw carries the four mesh-point faces.
  EXPECT_EQ(device->Draws()[0].primitiveCount, 4u);
  device->ClearRecord();
  Send("SetTMF", "3,0");
  item->Render(*device, ObjectPass{}, true);
  ASSERT_FALSE(device->Draws().empty());
  // With the mode off again, the surface's own triangles are drawn.
  EXPECT_EQ(device->Draws()[0].primitiveCount, static_cast<uint32_t>(surfaceTriangles));
}

// A symmetrical item draws its mirrored copy first, mirrored in x and culled the other way round, then
// itself under the identity again.
TEST_F(MeshPointVerbs, ASymmetricalItemDrawsItsMirroredCopyFirst) {
  auto device = MakeRecordingDevice(8, 8);
  ASSERT_TRUE(device);
  item->Render(*device, ObjectPass{}, true);
  const size_t plain = device->Draws().size();
  ASSERT_GT(plain, 0u);
  device->ClearRecord();
  Send("Symmetrical", "1");
  item->Render(*device, ObjectPass{}, true);
  const auto& draws = device->Draws();
  // Each draw of the plain item appears twice: once for the mirrored copy and once for the item
  // itself.
  ASSERT_EQ(draws.size(), 2 * plain);
  using platform::TransformKind;
  EXPECT_EQ(draws.front().state.Transform(TransformKind::World).m[0][0], -1.0f);
  EXPECT_EQ(draws.back().state.Transform(TransformKind::World), platform::MatrixIdentity());
  EXPECT_NE(draws.front().state.Get(platform::RenderState::CullMode),
            draws.back().state.Get(platform::RenderState::CullMode));
  // The global world transform is back to the identity after the mirrored draw.
  EXPECT_EQ(g_currentTransforms.world, platform::MatrixIdentity());
}

// Shown, the points are lifted at the rebuild; hidden, when the next point is added.
TEST_F(MeshPointVerbs, ARebuildLiftsThePointsOntoTheChangedSurface) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    // Each round uses a fresh sphere, so the hidden round does not start from the points already
    // lifted in the shown round.
    item = static_cast<MultiLineItem*>(scene.AddObject(SphereLathe()));
    AddSquare();
    Send("SetTMF", shown ? "3,1" : "3,0");
    // Vertex 4 is the centre point, at (0.5, 0.5).
    const Vec3 before = item->GetMeshPoints()->Geometry().Vertices()[4].position;
    item->GetMesh()->SetResolution(64);
    item->SetChanged(true);
    item->Rebuild();
    // When the points are hidden, adding a point is what lifts them.
    if (!shown) Send("AddMeshPoint", "0.3,0.7");
    Vec3 expected, normal;
    item->Surface().EvaluateAt(0.5f, 0.5f, expected, normal, false);
    EXPECT_EQ(item->GetMeshPoints()->Geometry().Vertices()[4].position, expected);
    // The rebuild really moved the surface, so matching `expected` shows that a lift happened.
    EXPECT_NE(before, expected);
  }
}

TEST_F(MeshPointVerbs, RelaxingFromTheItemKeepsTheCornersAndSurvivesDeletion) {
  AddSquare();
  for (int i = 0; i < 20; ++i) item->RelaxMeshPoints();
  const MeshPoints& mesh = *item->GetMeshPoints();
  // After relaxing, point 3 lies at (1, 1).
  EXPECT_EQ(mesh.Points()[3].u, 1.0f);
  EXPECT_EQ(mesh.Points()[3].v, 1.0f);
  Send("SelectMeshPoint", "0,0");
  while (mesh.Points().size() > 2) Send("MeshPt", "Delete");
  // Relaxing two points with no faces must neither fail nor add faces.
  for (int i = 0; i < 20; ++i) item->RelaxMeshPoints();
  EXPECT_EQ(mesh.GetFaceCount(), 0);
  EXPECT_EQ(mesh.Points().size(), 2u);
}

TEST_F(MeshPointVerbs, PointsAreStoredWithTheItemAndTriangulatedWhenRead) {
  AddSquare();
  Send("SetTMF", "3,1");
  item_document::Root root;
  root.items.push_back(item->Clone());
  const std::vector<std::byte> saved = item_document::Bytes(root);
  item_document::Root read = item_document::Read(saved);
  ASSERT_EQ(read.items.size(), 1u);
  const auto& copy = static_cast<const MultiLineItem&>(*read.items[0]);
  ASSERT_NE(copy.GetMeshPoints(), nullptr);
  EXPECT_EQ(copy.GetMeshPoints()->Points().size(), 5u);
  EXPECT_EQ(copy.GetTriangleCount(), 4);
  // Writing the read-back document again gives the same bytes as the first write.
  EXPECT_EQ(item_document::Bytes(read), saved);
}

TEST_F(MeshPointVerbs, ACopyTakesThePointsAndTriangulatesThemOnItsOwnSurface) {
  AddSquare();
  Send("SetTMF", "3,1");
  const std::unique_ptr<EditItem> clone = item->Clone();
  const auto& copy = static_cast<const MultiLineItem&>(*clone);
  ASSERT_NE(copy.GetMeshPoints(), nullptr);
  // The copy owns a separate MeshPoints object, yet it still triangulates into four faces.
  EXPECT_NE(copy.GetMeshPoints(), item->GetMeshPoints());
  EXPECT_EQ(copy.GetMeshPoints()->GetFaceCount(), 4);
  EXPECT_EQ(copy.GetTriangleCount(), 4);
}

// Two spheres with maps and colours of their own: "A" (map kind k at index 10 + k, an own bump map) and "B"
// (index 30 + k, the default bump map), B's material name naming A.
class LinkedMaterial : public test_support::ModelTest {
 protected:
  // Base texture indices: slot k of A is at 10 + k and slot k of B is at 30 + k.
  static constexpr int kA = 10, kB = 30;
  static constexpr int kBaseColour = static_cast<int>(MapKind::BaseColour);

  void SetUp() override {
    device = MakeRecordingDevice(8, 8);
    ASSERT_TRUE(device);
    PublishViewAxes(ViewAxes{});
    a = AddSphere("A", kA, Colour{1, 0, 0, 1}, "maps/own-bump.jpg");
    // B's bump map gets the name of the default bump setting, while A has a file of its own.
    b = AddSphere("B", kB, Colour{0, 0, 1, 1}, Setting(TextureSettingsSlot(int(MapKind::BumpMap))));
    // Linking B's material to A goes through the same command path a script would use.
    b->GetCommandTarget().HandleCommand("SetMaterialName", "A");
  }
  // The test that sets g_pDevice relies on this to clear it before the device is released.
  void TearDown() override { g_pDevice = nullptr; }

  MultiLineItem* AddSphere(const std::string& name, int base, const Colour& colour, const std::string& bumpName) {
    auto item = SphereLathe();
    item->SetName(name);
    SurfaceObject& surface = *item->GetMesh();
    for (int k = 0; k < TextureSlots::kSlotCount; ++k) {
      // Every slot gets a file name of its own, except the bump slot, which takes the name passed
      // in.
      const std::string file = k == int(MapKind::BumpMap) ? bumpName : name + "/map" + std::to_string(k) + ".jpg";
      auto bump = MakeTestTexture(*device, 2, 2, [](uint32_t, uint32_t) { return 0u; });
      textures.Put(base + k, file, MakeTestTexture(*device, 2, 2, [](uint32_t, uint32_t) { return 0xFF808080u; }),
                   bump);
      // Surface slot k points at the texture registered at base + k.
      surface.SetTextureIndex(k, base + k);
    }
    surface.SetColour(0, colour);
    return static_cast<MultiLineItem*>(scene.AddObject(std::move(item)));
  }
  platform::Texture* Map(int base, MapKind kind) { return textures.GetTexture(base + static_cast<int>(kind)); }
  // The returned list is the device's record, and it is cleared again by the next call.
  const std::vector<platform::RecordedDraw>& Render(MultiLineItem& item, RenderMode renderMode) {
    device->ClearRecord();
    item.Render(*device, ObjectPass{.renderMode = renderMode}, false);
    return device->Draws();
  }
  // The diffuse colour of the first vertex a draw read.
  static uint32_t FirstDiffuse(const platform::RecordedDraw& draw) {
    uint32_t colour = 0;
    // memcpy reads the four bytes without depending on their alignment in the vertex data.
    std::memcpy(&colour, draw.vertices.data() + 24, sizeof colour);
    return colour;
  }

  template <typename T>
  using RefPtr = platform::RefPtr<T>;
  RefPtr<platform::RecordingDevice> device;
  FakeTextureNames textures;
  MultiLineItem* a = nullptr;
  MultiLineItem* b = nullptr;
};

TEST_F(LinkedMaterial, AnObjectIsDrawnWithItsLinkedObjectsMapsAndColours) {
  struct Case {
    const char* material;
    int maps;
    uint32_t colour;
  };
  // While B is linked to A, it draws with A's maps and colour. With an empty name, or a name that
  // matches no object, it falls back to its own.
  const Case cases[] = {
      {"A", kA, DeviceColour(Colour{1, 0, 0, 1})},
      {"", kB, DeviceColour(Colour{0, 0, 1, 1})},
      {"Nobody", kB, DeviceColour(Colour{0, 0, 1, 1})},
  };
  for (const Case& c : cases) {
    b->SetMaterialName(c.material);
    const auto& draws = Render(*b, RenderMode::NoDetailOrBumpMaps);
    // Two draws: the first with the base colour and base light maps, the second with the highlight
    // map.
    ASSERT_EQ(draws.size(), 2u) << c.material;
    EXPECT_EQ(draws[0].state.textures[0], Map(c.maps, MapKind::BaseColour)) << c.material;
    EXPECT_EQ(draws[0].state.textures[1], Map(c.maps, MapKind::BaseLight)) << c.material;
    EXPECT_EQ(draws[1].state.textures[0], Map(c.maps, MapKind::HighlightColour)) << c.material;
    EXPECT_EQ(FirstDiffuse(draws[0]), c.colour) << c.material;
  }
}

TEST_F(LinkedMaterial, TheBestModeTakesTheBumpPassWhenTheLinkedObjectHasABumpMapOfItsOwn) {
  struct Case {
    const char* material;
    bool bumped;
  };
  for (const Case& c : {Case{"A", true}, Case{"", false}}) {
    b->SetMaterialName(c.material);
    const auto& draws = Render(*b, RenderMode::Best);
    ASSERT_FALSE(draws.empty()) << c.material;
    // A bump-map operation on stage 2 marks the bump pass.
    const bool bumped = draws[0].state.Get(2, platform::TextureStageState::ColorOp) ==
                        static_cast<uint32_t>(platform::TextureOp::BumpEnvMap);
    EXPECT_EQ(bumped, c.bumped) << c.material;
    if (c.bumped) {
      // The bump texture comes from A's own bump file.
      EXPECT_EQ(draws[0].state.textures[2], textures.GetBumpTexture(kA + int(MapKind::BumpMap)));
    }
  }
  // A itself, with its own bump map, takes the bump pass as well.
  EXPECT_TRUE(Render(*a, RenderMode::Best)[0].state.Get(2, platform::TextureStageState::ColorOp) ==
              static_cast<uint32_t>(platform::TextureOp::BumpEnvMap));
}

TEST_F(LinkedMaterial, MeshPointsAreDrawnWithTheLinkedMapsAndLightOrientation) {
  for (const char* uv : {"0.1,0.1", "0.9,0.1", "0.1,0.9", "0.9,0.9", "0.5,0.5"})
    b->GetCommandTarget().HandleCommand("AddMeshPoint", uv);
  b->GetCommandTarget().HandleCommand("SetTMF", "3,1");
  // The orientation is set on A, and B's mesh points are expected to use it.
  a->GetMesh()->SetProperty(object_property::kBaseLightOrientation, 0.7f);
  const auto& draws = Render(*b, RenderMode::NoDetailOrBumpMaps);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].state.textures[0], Map(kA, MapKind::BaseColour));
  // Stage 1's texture transform follows A's orientation of 0.7.
  EXPECT_EQ(draws[0].state.Transform(platform::TextureTransformOf(1)), BuildHighlightMatrix(false, 0.7f));
  EXPECT_EQ(FirstDiffuse(draws[0]), DeviceColour(Colour{1, 0, 0, 1}));
}

TEST_F(LinkedMaterial, SketchingPaintsTheLinkedObjectsMapAndSetTextureGivesItTheMap) {
  b->CreatePaintImage(0);
  ASSERT_NE(b->GetActivePaintImage(), nullptr);
  // Painting B while it is linked paints A's base-colour slot.
  EXPECT_EQ(b->GetActivePaintImage()->Slot(), kA + kBaseColour);
  b->ReleasePaintImage();

  TextureSlots before;
  ASSERT_TRUE(b->GetLinkedTextureSlots(before));
  EXPECT_EQ(before, a->GetMesh()->GetTextureSlots());
  // While B is linked, SetTexture changes A's slot and leaves B's own index untouched.
  b->GetCommandTarget().HandleCommand("SetTexture", "3,55");
  EXPECT_EQ(a->GetMesh()->GetTextureIndex(kBaseColour), 55);
  EXPECT_EQ(b->GetMesh()->GetTextureIndex(kBaseColour), kB + kBaseColour);
  b->SetMaterialName("");
  b->GetCommandTarget().HandleCommand("SetTexture", "3,56");
  // Once unlinked, the same command changes B's own slot, and A keeps 55.
  EXPECT_EQ(b->GetMesh()->GetTextureIndex(kBaseColour), 56);
  EXPECT_EQ(a->GetMesh()->GetTextureIndex(kBaseColour), 55);
}

TEST_F(LinkedMaterial, TheCurvePassBringsTheVertexColoursToTheLinkedObjectsColours) {
  // This test sets the global device; TearDown clears it again.
  g_pDevice = device.get();
  PrimitiveBatch lines;
  // After this render, B's vertex buffers hold A's red.
  Render(*b, RenderMode::NoDetailOrBumpMaps);  // B's buffers hold A's colours
  b->SetMaterialName("");
  // Drawing the curves after B is unlinked brings the buffer colours back to B's own.
  b->DrawCurves(CurveDrawContext{.lines = lines, .scene = scene, .softEdit = std::nullopt});
  platform::VertexBuffer* buffer = b->GetMesh()->Geometry().GetDeviceVertexBuffer();
  ASSERT_NE(buffer, nullptr);
  uint8_t* bytes = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), platform::Status::Ok);
  uint32_t colour = 0;
  // Reads the colour at the same offset 24 that FirstDiffuse uses.
  std::memcpy(&colour, bytes + 24, sizeof colour);
  buffer->Unlock();
  EXPECT_EQ(colour, DeviceColour(Colour{0, 0, 1, 1}));
}

}  // namespace
