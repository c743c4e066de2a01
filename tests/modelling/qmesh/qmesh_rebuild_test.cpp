// The quad-mesh rebuild: texture mappings, the mirror fold, smoothing, normals, displacement by the
// Kelpa Map and the triangles handed to the surface.
#include <gtest/gtest.h>

#include <cmath>

#include "modelling/qmesh/qmesh.h"
#include "modelling/qmesh/uv_mapping.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/object_render.h"
#include "platform/gfx/null/recording_device.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"
#include "tests/support/fake_texture_names.h"

namespace {

using qmesh_test::Grid;
using qmesh_test::Sound;

class QMeshRebuild : public qmesh_test::WithScene {
 protected:
  // A mesh of one quad standing in the x-y plane from (0, 0) to (2, 1), facing -z.
  static std::unique_ptr<QMesh> Wall(MappingType type) {
    // Corner order 0, 1, 2, 3 is what makes the quad face -z; reversing it would flip every normal
    // the tests below expect.
    auto mesh = std::make_unique<QMesh>();
    QMeshTables& t = mesh->Tables();
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{2, 1, 0}, Vec3{2, 0, 0}}) t.AddVertex(p);
    t.AddFace({{0, 1, 2, 3}, {}, 0});
    t.ResetCorners();
    t.RebuildEdges();
    // The chart type is set before Rebuild, so the surface geometry already carries that mapping.
    t.MutableCharts()[0].type = type;
    mesh->Rebuild();
    return mesh;
  }
  // Finds the buffer vertex by matching the table vertex's displayed position, so it sees
  // smoothing and displacement, and returns that vertex's u2 and v2.
  static TexturePoint CornerAt(const QMesh& mesh, int vertex) {
    for (const GeometryVertex& g : mesh.Surface().Geometry().Vertices())
      if (g.position == mesh.Tables().Vertices()[static_cast<size_t>(vertex)].displayPosition) return {g.u2, g.v2};
    ADD_FAILURE() << "no buffer vertex at vertex " << vertex;
    return {};
  }
};

TEST(UvMapping, ProjectsPositionsThroughTheBoxOfTheMappedVertices) {
  MappingBox box;
  box.Grow({-1, 0, -2});
  box.Grow({1, 4, 2});
  struct Case {
    MappingType type;
    Vec3 p;
    TexturePoint expected;
  };
  const float g = 0.00001f;
  // With the box spanning x -1..1, y 0..4 and z -2..2, Front gives u = (x + 1) / (2 + g) and v = 1
  // - y / (4 + g); for (0, 1, 0) that is 1 / (2 + g) and 1 - 1 / (4 + g).
  const Case cases[] = {
      {MappingType::Front, {0, 1, 0}, {1 / (2 + g), 1 - 1 / (4 + g)}},
      {MappingType::Side, {0, 4, 2}, {4 / (4 + g), 1 - 4 / (4 + g)}},
      {MappingType::Top, {1, 0, -2}, {2 / (2 + g), 1}},
      {MappingType::Sphere, {0, 0, 1}, {0.5f, 1}},
      {MappingType::Sphere, {1, 4, 0}, {0.75f, (1.5707964f - std::atan2(4.0f, 1.0f)) * 0.63661977f}},
      {MappingType::Cylinder, {-1, 2, 0}, {0.25f, 1 - 2 / (4 + g)}},
      {MappingType::Kept, {1, 1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    const TexturePoint t = MapPoint(c.type, c.p, box);
    EXPECT_NEAR(t.u, c.expected.u, 1e-6f) << static_cast<int>(c.type);
    EXPECT_NEAR(t.v, c.expected.v, 1e-6f) << static_cast<int>(c.type);
  }
  // The fold is symmetric about a half: u at a quarter or three quarters both give a half, and 0
  // gives 1.
  EXPECT_EQ(MirrorU(0.25f), 0.5f);
  EXPECT_EQ(MirrorU(0.75f), 0.5f);
  EXPECT_EQ(MirrorU(0), 1);
  EXPECT_EQ(MirrorU(-2e38f), 0) << "a fold that overflows";
}

TEST(UvMapping, BoxesOfRunsMergeToTheBoxOfOnePass) {
  // Equal values that differ in their bits (0 and -0) keep the first, merged or not.
  const Vec3 points[] = {{0, 2, -0.0f}, {-0.0f, 0, 0}, {1, -0.0f, 3}, {0, 5, -1}, {-0.0f, 0, 3}};
  MappingBox whole;
  for (const Vec3& p : points) whole.Grow(p);
  auto axis = [](const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
  // Every split point, including an empty first or second run, must merge to exactly the
  // single-pass box, down to the sign of zero.
  for (size_t cut = 0; cut <= std::size(points); ++cut) {
    MappingBox runs[2];
    for (size_t i = 0; i < std::size(points); ++i) runs[i < cut ? 0 : 1].Grow(points[i]);
    const MappingBox merged = MergeInOrder(runs);
    for (const auto& [got, want] : {std::pair{merged.minimum, whole.minimum}, {merged.maximum, whole.maximum}})
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::signbit(axis(got, k)), std::signbit(axis(want, k))) << "cut " << cut << ", axis " << k;
    EXPECT_EQ(merged.minimum, whole.minimum);
    EXPECT_EQ(merged.maximum, whole.maximum);
  }
}

TEST_F(QMeshRebuild, AFlatMeshMapsWithoutDividingByZero) {
  // Every vertex at z = 0: the side mapping divides by the guard alone.
  const auto wall = Wall(MappingType::Side);
  for (const GeometryVertex& g : wall->Surface().Geometry().Vertices()) {
    EXPECT_TRUE(std::isfinite(g.u2));
    // All z are 0, so the z extent is zero and u is 0 / g, which is 0 rather than NaN.
    EXPECT_EQ(g.u2, 0);
  }
  const auto front = Wall(MappingType::Front);
  // The corner at the smallest x and the largest y.
  const TexturePoint corner = CornerAt(*front, 1);
  EXPECT_EQ(corner.u, 0);
  // Vertex 1 sits at x = 0 and y = 1 in a box of width 2 and height 1, so u = 0 and v = 1 - 1 / (1
  // + g), just above 0.
  EXPECT_EQ(corner.v, 1 - 1 / (1 + 0.00001f));
  EXPECT_GT(corner.v, 0);
}

TEST_F(QMeshRebuild, TheMirrorSwitchFoldsAutomaticChartsOnly) {
  // Two quads side by side from x = 0 to 4, with vertices at x = 1 and 3 (u a quarter and three quarters).
  auto strip = std::make_unique<QMesh>();
  QMeshTables& t = strip->Tables();
  for (float x : {0.0f, 1.0f, 3.0f, 4.0f})
    for (float y : {0.0f, 1.0f}) t.AddVertex(Vec3{x, y, 0});
  t.AddFace({{0, 1, 3, 2}, {}, 0});
  t.AddFace({{4, 5, 7, 6}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  // SetFlag2 turns on the mirror fold that this test checks.
  strip->SetFlag2(true);
  strip->Rebuild();
  // The box runs from x = 0 to 4, so vertex 2 at x = 1 maps to u 0.25 and folds to 0.5, vertex 4
  // at x = 3 maps to 0.75 and also folds to 0.5, and vertex 0 folds from 0 to 1.
  EXPECT_NEAR(CornerAt(*strip, 2).u, 0.5f, 1e-5f);
  EXPECT_NEAR(CornerAt(*strip, 4).u, 0.5f, 1e-5f);
  EXPECT_EQ(CornerAt(*strip, 0).u, 1);
  // The fold is applied only to the buffer, so the stored corners keep their unfolded values.
  EXPECT_NEAR(t.Corners()[2].u, 0.25f, 1e-5f) << "the corner keeps the unfolded value";
  // Coordinates kept as they are stored are not folded.
  t.MutableCharts()[0].type = MappingType::Kept;
  strip->Rebuild();
  EXPECT_NEAR(CornerAt(*strip, 2).u, 0.25f, 1e-5f);
}

TEST_F(QMeshRebuild, SmoothingRunsTenthsOfItsAmountAsPasses) {
  // One quad: every pass draws each vertex (1 - strength) nearer the unmoving centre (1, 0.5, 0).
  struct Case {
    float amount;
    float factor;
  };
  const Case cases[] = {
      {0.005f, 1}, {0.1f, 0.9f}, {0.35f, std::pow(1 - 0.35f / 3, 3.0f)}, {5, std::pow(0.5f, 10.0f)},
      {100, 0},  // ten passes of full strength at most
  };
  for (const Case& c : cases) {
    auto wall = Wall(MappingType::Kept);
    wall->GetMesh()->SetProperty(object_property::kSmoothIntensity, c.amount);
    wall->Rebuild();
    // Vertex 0 starts at (-1, -0.5, 0) from the centre, so the expected offset is that vector
    // times the factor.
    const Vec3 moved = wall->Tables().Vertices()[0].displayPosition - Vec3{1, 0.5f, 0};
    EXPECT_NEAR(moved.x, -c.factor, 1e-5f) << c.amount;
    EXPECT_NEAR(moved.y, -0.5f * c.factor, 1e-5f) << c.amount;
    EXPECT_EQ(wall->Tables().Vertices()[0].position, (Vec3{0, 0, 0})) << "control points stay";
  }
}

TEST_F(QMeshRebuild, AMeshAtTheEdgeOfTheFloatRangeStaysFinite) {
  constexpr float kFar = 3e38f;
  QMesh mesh;
  QMeshTables& t = mesh.Tables();
  for (const Vec3& p : {Vec3{-kFar, -kFar, 0}, Vec3{-kFar, kFar, 0}, Vec3{kFar, kFar, 0}, Vec3{kFar, -kFar, 0}})
    t.AddVertex(p);
  t.AddFace({{0, 1, 2, 3}, {}, 0});
  t.ResetCorners();
  t.RebuildEdges();
  t.MutableCharts()[0].type = MappingType::Sphere;
  mesh.GetMesh()->SetProperty(object_property::kSmoothIntensity, 1);
  mesh.Rebuild();
  for (const GeometryVertex& g : mesh.Surface().Geometry().Vertices())
    for (float f : {g.position.x, g.position.y, g.normal.x, g.normal.z, g.u2, g.v2}) EXPECT_TRUE(std::isfinite(f));
  // With corners at plus or minus 3e38, the normal is still the exact unit -z, so the face normal
  // computation must not overflow to infinity.
  EXPECT_EQ(mesh.Tables().Vertices()[0].normal, (Vec3{0, 0, -1}));
  // A transform that would carry a vertex out of the float range is not made.
  mesh.Transform(platform::MatrixScaling(10, 10, 10), nullptr);
  // Scaling by 10 would put 3e38 at 3e39, so the whole transform is refused and the stored
  // positions stay as they were.
  EXPECT_EQ(mesh.Tables().Vertices()[2].position, (Vec3{kFar, kFar, 0}));
}

TEST_F(QMeshRebuild, NormalsSumTheFacesAndKeepTheirValueWithoutFaces) {
  QMesh mesh;
  mesh.Tables() = Grid(2, 2);
  const int32_t loose = mesh.Tables().AddVertex(Vec3{5, 5, 5});
  mesh.Rebuild();
  for (int32_t v = 0; v < loose; ++v) EXPECT_EQ(mesh.Tables().Vertices()[v].normal, (Vec3{0, 1, 0})) << v;
  // The loose vertex has no face to sum, so the test expects it to keep (0, 0, -1) rather than a
  // zero or NaN normal.
  EXPECT_EQ(mesh.Tables().Vertices()[loose].normal, (Vec3{0, 0, -1}));
  EXPECT_TRUE(Sound(mesh.Tables()));
}

TEST_F(QMeshRebuild, EveryCornerIsABufferVertexAndEveryQuadTwoTriangles) {
  auto wall = Wall(MappingType::Front);
  QMeshTables& t = wall->Tables();
  t.AddVertex(Vec3{3, 0, 0});
  // The triangle repeats vertex 4 and uses the same corner for both slots, so it yields one buffer
  // vertex and one triangle.
  t.AddFace({{3, 2, 4, 4}, {3, 2, t.FindOrAddCorner(4, 0), t.FindOrAddCorner(4, 0)}, 0});
  t.RebuildEdges();
  wall->Rebuild();
  const GeometryBuffer& g = wall->Surface().Geometry();
  ASSERT_EQ(g.GetVertexCount(), 5);
  ASSERT_EQ(g.GetTriangleCount(), 3);
  // The quad 0, 1, 2, 3 splits into (1, 2, 0) and (3, 0, 2) along the diagonal 0-2; the triangle
  // becomes (2, 4, 3).
  const int32_t expected[3][3] = {{1, 2, 0}, {3, 0, 2}, {2, 4, 3}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g.Triangles()[i].index[k], expected[i][k]) << i;
  const GeometryVertex& v = g.Vertices()[2];
  EXPECT_EQ(v.position, (Vec3{2, 1, 0}));
  EXPECT_EQ(v.normal, (Vec3{0, 0, -1}));
  // For this wall the first texture pair u1 and v1 equal the vertex's x and y, 2 and 1.
  EXPECT_EQ(v.u1, 2);
  EXPECT_EQ(v.v1, 1);
  EXPECT_EQ(wall->GetStatusText().rfind(" ApplyKelpaMapping: ", 0), 0u) << wall->GetStatusText();
  // The bounds include the added vertex at x = 3.
  EXPECT_EQ(wall->BoundsMax(), (Vec3{3, 1, 0}));
}

class QMeshKelpaMap : public QMeshRebuild {
 protected:
  QMeshKelpaMap() {
    // The whole map at 255: every corner pushes its vertex half the amount along the normal.
    full = MakeTestTexture(*device, 2, 2, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
  }
  platform::RefPtr<platform::RecordingDevice> device = platform::CreateRecordingDevice({16, 16});
  FakeTextureNames names;
  platform::RefPtr<platform::Texture> full;
};

TEST_F(QMeshKelpaMap, DisplacesOnlyByAMapOfItsOwnOrWhenPassesAreAsked) {
  struct Case {
    const char* file;
    bool texture;
    int passes;
    float z;
  };
  const Case cases[] = {
      {"maps\\defaultkelpa.jpg", true, 0, 0},     {"maps\\rock.jpg", true, 0, -0.2f},
      {"maps\\defaultkelpa.jpg", true, 1, -0.2f}, {"maps\\rock.jpg", false, 0, 0},
      {"maps\\default?1.bmp", true, 0, -0.2f},
  };
  for (const Case& c : cases) {
    auto wall = Wall(MappingType::Front);
    names.Put(5, c.file, c.texture ? full : platform::RefPtr<platform::Texture>());
    wall->GetMesh()->SetTextureIndex(static_cast<int>(MapKind::KelpaMap), 5);
    wall->GetMesh()->SetProperty(object_property::kKelpaDisplacement, 0.4f);
    wall->GetMesh()->SetPassCount(c.passes);
    wall->Rebuild();
    EXPECT_NEAR(wall->Tables().Vertices()[1].displayPosition.z, c.z, 1e-5f) << c.file << " " << c.passes;
    // Only displayPosition moves; the stored position stays at z = 0.
    EXPECT_EQ(wall->Tables().Vertices()[1].position.z, 0);
  }
}

TEST_F(QMeshKelpaMap, AVertexSharesItsPushAmongItsCorners) {
  auto wall = Wall(MappingType::Kept);
  QMeshTables& t = wall->Tables();
  // A second corner of vertex 1 in another chart, on a face of its own.
  t.AddChart({MappingType::Kept, "Other", {}});
  t.AddVertex(Vec3{-1, 1, 0});
  t.AddFace({{4, 1, 0, 0}, {t.FindOrAddCorner(4, 1), t.FindOrAddCorner(1, 1), t.FindOrAddCorner(0, 1), 0}, 1});
  // The triangle's repeated vertex 0 reuses the corner of its third slot, so vertex 0 keeps a
  // single corner in chart 1.
  t.MutableFaces()[1].corner[3] = t.Faces()[1].corner[2];
  t.RebuildEdges();
  ASSERT_TRUE(Sound(t));
  names.Put(5, "maps\\rock.jpg", full);
  wall->GetMesh()->SetTextureIndex(static_cast<int>(MapKind::KelpaMap), 5);
  wall->GetMesh()->SetProperty(object_property::kKelpaDisplacement, 0.4f);
  wall->Rebuild();
  // Both of its corners read 255: (1 - 0.5) 0.4 / 2 each, along its (unit) normal.
  const QMeshVertex& v = t.Vertices()[1];
  EXPECT_NEAR(platform::Length(v.displayPosition - v.position), 0.2f, 1e-5f);
}

// The wall keeps the default map; "Rock", which it names as its material, has a map of its own.
TEST_F(QMeshKelpaMap, DisplacesByTheKelpaMapOfTheObjectItNamesAsItsMaterial) {
  names.Put(5, "maps\\rock.jpg", full);
  names.Put(6, "maps\\defaultkelpa.jpg", full);
  auto rock = std::make_unique<EditMesh>();
  rock->SetName("Rock");
  rock->GetMesh()->SetTextureIndex(static_cast<int>(MapKind::KelpaMap), 5);
  scene.AddObject(std::move(rock));
  struct Case {
    const char* material;
    float z;
  };
  // The wall's own map, 6, carries the default name, so only the material's map can displace it;
  // an empty or unknown material name leaves it at z = 0.
  for (const Case& c : {Case{"Rock", -0.2f}, Case{"", 0}, Case{"Nobody", 0}}) {
    auto wall = Wall(MappingType::Front);
    wall->GetMesh()->SetTextureIndex(static_cast<int>(MapKind::KelpaMap), 6);
    wall->GetMesh()->SetProperty(object_property::kKelpaDisplacement, 0.4f);
    wall->SetMaterialName(c.material);
    wall->Rebuild();
    EXPECT_NEAR(wall->Tables().Vertices()[1].displayPosition.z, c.z, 1e-5f) << c.material;
  }
}

TEST_F(QMeshRebuild, AChartProjectsFromTheObjectItNames) {
  auto rock = std::make_unique<EditMesh>();
  rock->SetName("Rock");
  GeometryBuffer& g = rock->GetMesh()->Geometry();
  g.Allocate(2, 0);
  for (const auto& [p, uv] :
       {std::pair{Vec3{0, 0, -5}, TexturePoint{0.1f, 0.2f}}, std::pair{Vec3{2, 1, -5}, TexturePoint{0.9f, 0.8f}}}) {
    GeometryVertex v;
    v.position = p;
    v.u2 = uv.u;
    v.v2 = uv.v;
    g.AddVertex(v);
  }
  scene.AddObject(std::move(rock));
  auto wall = Wall(MappingType::FromObject);
  wall->Tables().MutableCharts()[0].projectionSource = "Rock";
  wall->Rebuild();
  EXPECT_EQ(CornerAt(*wall, 0), (TexturePoint{0.1f, 0.2f}));
  EXPECT_EQ(CornerAt(*wall, 2), (TexturePoint{0.9f, 0.8f}));
  // Chosen by the verb, the projection is taken once and then kept.
  wall->Tables().MutableCharts()[0].type = MappingType::Front;
  wall->Rebuild();
  wall->HandleCommand("SelectChart", "0");
  // After the verb the chart reports mapping type 0 and keeps the projected coordinates, even
  // though Front was set just before.
  wall->HandleCommand("SetMappingType", "6");
  EXPECT_EQ(wall->GetMappingType(), 0);
  EXPECT_EQ(CornerAt(*wall, 2), (TexturePoint{0.9f, 0.8f}));
  // A chart naming its own mesh projects nothing.
  wall->SetName("Rock2");
  // The chart is set to type, name and projection source; naming the wall itself leaves the
  // earlier coordinates untouched.
  wall->Tables().MutableCharts()[0] = {MappingType::FromObject, "", "Rock2"};
  scene.AddObject(std::move(wall));
  // The rock was added first, so the wall is scene object 1.
  auto& added = static_cast<QMesh&>(*scene.GetObject(1));
  added.Rebuild();
  EXPECT_EQ(CornerAt(added, 2), (TexturePoint{0.9f, 0.8f}));
}

}  // namespace
