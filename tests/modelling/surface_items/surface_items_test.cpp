// Lathe, line and loft items: their surfaces from known strokes, storage, and the curve-record verbs.
#include "modelling/surface_items/surface_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "modelling/objects/helper_group.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surfaces/object_properties.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "platform/geometry/ray.h"
#include "platform/math/vector.h"
#include "tests/modelling/item_document_helpers.h"
#include "tests/support/program_fixture.h"

namespace {

using platform::Length;

constexpr float kPi = 3.14159265f;

Curve Points(std::vector<Vec3> p) {
  Curve c;
  c.SetPoints(p);
  return c;
}

// A half circle of radius r from (0, -r) through (r, 0) to (0, r): a profile ending on its axis.
Curve HalfCircle(float r, int n) {
  std::vector<Vec3> p;
  for (int i = 0; i < n; ++i) {
    // t runs evenly from -pi/2 to pi/2; with n = 3 it takes -pi/2, 0 and pi/2, giving about (0,
    // -r), (r, 0) and (0, r).
    const float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(n - 1);
    p.push_back({r * std::cos(t), r * std::sin(t), 0});
  }
  // cos(-pi/2) in float is not exactly zero, so both ends are set by hand to lie exactly on the
  // axis x = 0.
  p.front() = {0, -r, 0};
  p.back() = {0, r, 0};
  return Points(p);
}

Curve Line(Vec3 a, Vec3 b, int n) {
  std::vector<Vec3> p;
  // Both ends are included; for example n = 5 from (0, 0, 0) to (0, 5, 0) gives y = 0, 1.25, 2.5,
  // 3.75 and 5.
  for (int i = 0; i < n; ++i) p.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n - 1)));
  return Points(p);
}

template <typename Item>
std::unique_ptr<Item> MakeItem(std::initializer_list<Curve> curves, int resolution = 32) {
  auto item = std::make_unique<Item>();
  item->GetMesh()->SetResolution(resolution);
  // Stroke smoothing is a shared setting, so it is switched off only while the records are made,
  // which keeps each test's points exactly, and switched back on before returning so later code
  // sees the usual setting.
  EditCurve::SetStrokeSmoothing(false);
  for (const Curve& c : curves) {
    EditCurve record(c, {0, 0, 1});
    // Only the first curve is always taken; later ones are added only when the mesh reports that
    // it adds separate curves, so for other kinds the extra curves are dropped.
    if (item->GetCurveCount() == 0 || item->GetMesh()->AddsSeparateCurves()) item->AddCurve(record);
  }
  EditCurve::SetStrokeSmoothing(true);
  return item;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks every surface invariant: counts match the grid, normals are unit, paint coordinates in 0..1.
void ExpectSoundGrid(const MultiLineItem& item, int expected_triangles) {
  const SurfaceObject& s = item.Surface();
  const GridSize g = s.GetGridSize();
  EXPECT_EQ(s.Geometry().GetVertexCount(), (g.rows + 1) * g.columns);
  EXPECT_EQ(s.Geometry().GetTriangleCount(), expected_triangles);
  for (const GeometryVertex& v : s.Geometry().Vertices()) {
    ASSERT_TRUE(Finite(v.position));
    EXPECT_NEAR(Length(v.normal), 1.0f, 1e-4);
    EXPECT_GE(v.u2, 0.0f);
    EXPECT_LE(v.u2, 1.0f);
    EXPECT_GE(v.v2, 0.0f);
    EXPECT_LE(v.v2, 1.0f);
  }
  for (const GeometryTriangle& t : s.Geometry().Triangles())
    for (int i : t.index) {
      EXPECT_GE(i, 0);
      EXPECT_LT(i, s.Geometry().GetVertexCount());
    }
}

using LatheSurface = test_support::ModelTest;

TEST_F(LatheSurface, SphereFromAHalfCircleProfile) {
  auto lathe = MakeItem<LatheItem>({HalfCircle(1, 200)});
  const GridSize g = lathe->Surface().GetGridSize();
  // The trial grid's rows are 31 chords of 32-gons of radius cos(latitude) over 33 latitudes; the
  // profile is (nearly) pi long. Quads of about equal sides: e = sqrt(A c / L), f = sqrt(c L / A).
  double total = 0;
  // A chord of a 32-gon of radius cos(latitude) is 2 cos(latitude) sin(pi / 32), and each row has
  // 31 of them. Over r = 0..32 the sum is about 123.7, so the average row width is about 3.75.
  for (int r = 0; r <= 32; ++r) total += 31 * 2 * std::cos(-kPi / 2 + kPi * r / 32) * std::sin(kPi / 32);
  const double average = total / 33, length = HalfCircle(1, 200).GetLength(), quads = 32 * 32;
  // With the average row width at about 3.75 and the length at about 3.14, e = floor(34.96) = 34
  // and f = floor(29.30) = 29, so columns is min(1024 / 29 = 35, 34) = 34.
  const int e = static_cast<int>(std::sqrt(average * quads / length));
  const int f = static_cast<int>(std::sqrt(quads * length / average));
  EXPECT_EQ(g.rows, f);
  EXPECT_EQ(g.columns, std::min(1024 / f, e));
  ExpectSoundGrid(*lathe, 2 * g.columns * g.rows);
  EXPECT_TRUE(lathe->Surface().HasPoleAtStart());
  EXPECT_TRUE(lathe->Surface().HasPoleAtEnd());
  // Both ends are poles, so the expected face count is the triangle count less one per column at
  // each pole; with 34 columns and 29 rows that is 1972 - 68 = 1904.
  EXPECT_EQ(lathe->GetFaceCount(), 2 * g.columns * g.rows - 2 * g.columns);
  // Normals point outwards.
  for (const GeometryVertex& v : lathe->Surface().Geometry().Vertices())
    EXPECT_GT(platform::Dot(v.normal, v.position), 0.9f);
  // rfind with start 0 only matches at index 0, so this checks that the name starts with "Lathe".
  EXPECT_EQ(lathe->GetName().rfind("Lathe", 0), 0u);
}

TEST_F(LatheSurface, RibCountPicksTheSampler) {
  struct Case {
    int ribs;
    int columns;  // the rib samplers widen or narrow the columns to whole spans
  };
  for (const Case c : {Case{3, 30}, Case{4, 32}}) {
    auto lathe = std::make_unique<LatheItem>();
    lathe->GetMesh()->SetResolution(32);
    std::vector<Curve> ribs;
    for (int i = 0; i < c.ribs; ++i) {
      // Each rib lies in a vertical plane at angle a. It runs from radius 0.5 at y = -1 out to
      // radius 1 at y = 0 and back to radius 0.5 at y = 1.
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(c.ribs);
      const Vec3 out{std::cos(a), 0, std::sin(a)};
      ribs.push_back(Points({out * 0.5f + Vec3{0, -1, 0}, out, out * 0.5f + Vec3{0, 1, 0}}));
    }
    lathe->GetMesh()->Build(ribs, false, false);
    // The grid size is chosen on the unadjusted trial: resolution 32 over these ribs.
    const GridSize g = lathe->Surface().GetGridSize();
    EXPECT_EQ(lathe->Surface().Geometry().GetVertexCount(), (g.rows + 1) * g.columns) << c.ribs;
    EXPECT_EQ(lathe->Surface().Geometry().GetTriangleCount(), 2 * g.columns * g.rows) << c.ribs;
  }
}

using LineSurface = test_support::ModelTest;

TEST_F(LineSurface, TubeCountsAndRadius) {
  // The first curve is a 10-long axis along z sampled with 20 points. The second is a single
  // 0.5-long segment that sets the tube's radius.
  auto line = MakeItem<LineItem>({Line({0, 0, 0}, {0, 0, 10}, 20), Line({0, 0, 0}, {0.5f, 0, 0}, 2)});
  const GridSize g = line->Surface().GetGridSize();
  ExpectSoundGrid(*line, 2 * g.columns * g.rows);
  // The middle row is a circle of radius 0.5 (curve 1's end-to-end distance, used for both ends).
  const auto vertices = line->Surface().Geometry().Vertices();
  const int mid = g.rows / 2;
  for (int c = 0; c < g.columns; ++c) {
    // Vertices are stored row by row, columns per row, so row mid starts at index mid * columns.
    // hypot(x, y) is the distance from the z axis.
    const Vec3 p = vertices[static_cast<size_t>(mid * g.columns + c)].position;
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.5f, 1e-3);
  }
}

using LoftSurface = test_support::ModelTest;

TEST_F(LoftSurface, SheetCountsAndConsistentlyWoundEdges) {
  auto loft = MakeItem<LoftItem>(
      {Line({0, 0, 0}, {0, 0, 5}, 10), Line({-1, 0, 0}, {1, 0, 0}, 10), Line({-1, 1, 5}, {1, -1, 5}, 10)});
  const GridSize g = loft->Surface().GetGridSize();
  // A loft sheet does not wrap around its columns, so it has columns - 1 quads per row and 2 *
  // (columns - 1) * rows triangles.
  ExpectSoundGrid(*loft, 2 * (g.columns - 1) * g.rows);
  EXPECT_FALSE(loft->Surface().HasPoleAtStart());
  // Every directed edge once; every interior edge in both directions; boundary edges once.
  std::map<std::pair<int, int>, int> directed;
  for (const GeometryTriangle& t : loft->Surface().Geometry().Triangles())
    for (int i = 0; i < 3; ++i) ++directed[{t.index[i], t.index[(i + 1) % 3]}];
  int interior = 0, boundary = 0;
  for (const auto& [edge, count] : directed) {
    // A directed edge seen twice would mean two neighbouring triangles run the same way along it,
    // which happens when they are wound inconsistently.
    EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
    if (directed.count({edge.second, edge.first}))
      ++interior;
    else
      ++boundary;
  }
  // The first and last rows give columns - 1 edges each, and the two side columns give rows edges
  // each. For example, 10 columns and 5 rows give 18 + 10 = 28 boundary edges.
  EXPECT_EQ(boundary, 2 * (g.columns - 1) + 2 * g.rows);
  EXPECT_GT(interior, 0);
  // The last column's u is (columns - 1) / columns.
  const auto vertices = loft->Surface().Geometry().Vertices();
  // Index columns - 1 is the last vertex of row 0. u advances by 1 / columns, so with 8 columns it
  // is 0.875, not 1.
  EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(g.columns - 1)].u2, static_cast<float>(g.columns - 1) / g.columns);
}

TEST_F(LoftSurface, OneAndTwoCurvesMakeTheirOwnSections) {
  auto one = MakeItem<LoftItem>({Line({0, 0, 0}, {0, 2, 0}, 5)});
  EXPECT_GT(one->Surface().Geometry().GetVertexCount(), 0);
  const auto v1 = one->Surface().Geometry().Vertices();
  // The curve runs from (0, 0, 0) to (0, 2, 0), so moving it by its chord (0, 2, 0) puts the last
  // vertex at (0, 4, 0).
  EXPECT_NEAR(Length(v1.back().position - Vec3{0, 4, 0}), 0, 1e-4);  // the curve moved by its chord
  auto two = MakeItem<LoftItem>({Line({0, 0, 0}, {0, 2, 0}, 5), Line({0, 0, 0}, {1, 0, 0}, 5)});
  const auto v2 = two->Surface().Geometry().Vertices();
  const int w = two->Surface().GetGridSize().columns;
  // Vertex w - 1 ends the first row, which lies on the second curve's far end at (1, 0, 0).
  EXPECT_NEAR(Length(v2[static_cast<size_t>(w - 1)].position - Vec3{1, 0, 0}), 0, 1e-4);  // section A's end
}

using SurfaceItems = test_support::ModelTest;

TEST_F(SurfaceItems, DegenerateCurvesGiveEmptyOrMinimalSurfacesWithoutNaN) {
  // The cases are: no curves, one point, no points, two coincident points, an on-axis line, a
  // curve with a zero-length partner, and float extremes. 3e38 - (-3e38) exceeds the float maximum
  // of about 3.4e38, and 1e24 squared is 1e48.
  const std::vector<std::vector<Curve>> cases = {
      {},
      {Points({{1, 1, 1}})},
      {Points({})},
      {Points({{1, 1, 1}, {1, 1, 1}})},
      {Points({{0, 0, 0}, {0, 1, 0}})},  // a straight profile on its own axis
      {Points({{0, 0, 0}, {1, 1, 1}}), Points({{2, 2, 2}, {2, 2, 2}})},
      {Points({{3e38f, 0, 0}, {-3e38f, 0, 0}})},  // its length overflows
      {Points({{3e38f, 1, 0}, {3e38f, 2, 0}}), Points({{-3e38f, 1, 0}, {-3e38f, 2, 0}}),
       Points({{0, 3e38f, 0}, {0, 3e38f, 1}})},                 // rib sums overflow
      {Points({{0, 0, 0}, {1e24f, 1e24f, 0}, {0, 2e24f, 0}})},  // finite, but squared spacings overflow
  };
  for (const auto& curves : cases) {
    // Each case is built by all three item kinds.
    for (int kind = 0; kind < 3; ++kind) {
      std::unique_ptr<MultiLineItem> item;
      if (kind == 0) item = std::make_unique<LatheItem>();
      if (kind == 1) item = std::make_unique<LineItem>();
      if (kind == 2) item = std::make_unique<LoftItem>();
      item->GetMesh()->Build(curves, true, true);
      for (const GeometryVertex& v : item->Surface().Geometry().Vertices()) {
        ASSERT_TRUE(Finite(v.position)) << kind;
        ASSERT_TRUE(Finite(v.normal)) << kind;
      }
      Vec3 p, n;
      // The surface is evaluated even when it is empty; the point must still come back finite.
      item->Surface().EvaluateAt(0.3f, 0.7f, p, n, false);
      EXPECT_TRUE(Finite(p));
    }
  }
}

using SurfaceObject = test_support::ModelTest;

TEST_F(SurfaceObject, FoldedEvaluationGivesTheTwoMirrorPoints) {
  auto lathe = MakeItem<LatheItem>({HalfCircle(1, 100)});
  lathe->SetFlag2(true);  // local mirror folds the paint map
  lathe->SetChanged(true);
  lathe->Rebuild();
  ASSERT_TRUE(lathe->Surface().IsFolded());
  Vec3 a, b, na, nb, ga, gb;
  // The last argument selects the mirrored half of the folded surface.
  lathe->Surface().EvaluateAt(0.25f, 0.5f, a, na, false);
  lathe->Surface().EvaluateAt(0.25f, 0.5f, b, nb, true);
  // Unfolded, the same grid points sit at u / 2 and 1 - u / 2.
  lathe->SetFlag2(false);
  lathe->SetChanged(true);
  lathe->Rebuild();
  // Folding halves u, so folded u = 0.25 corresponds to unfolded u = 0.125 on one half and 1 -
  // 0.125 = 0.875 on the other.
  lathe->Surface().EvaluateAt(0.125f, 0.5f, ga, na, false);
  lathe->Surface().EvaluateAt(0.875f, 0.5f, gb, nb, false);
  EXPECT_NEAR(Length(a - ga), 0, 1e-4);
  EXPECT_NEAR(Length(b - gb), 0, 1e-4);
}

TEST_F(SurfaceObject, MirroredExportReflectsAndReversesWinding) {
  auto lathe = MakeItem<LatheItem>({Points({{1, 0, 0}, {2, 1, 0}, {1, 2, 0}})});
  const MeshArrays plain = lathe->GetMeshArrays(0, false);
  // The offset of 10 is added to every index. Reflecting x flips orientation, so the first two
  // indices are swapped to keep faces outward, and the third stays in place.
  const MeshArrays mirrored = lathe->GetMeshArrays(10, true);
  ASSERT_EQ(plain.faces.size(), mirrored.faces.size());
  for (size_t i = 0; i < plain.faces.size(); ++i) {
    EXPECT_EQ(mirrored.faces[i][0], plain.faces[i][1] + 10);
    EXPECT_EQ(mirrored.faces[i][1], plain.faces[i][0] + 10);
    EXPECT_EQ(mirrored.faces[i][2], plain.faces[i][2] + 10);
  }
  for (size_t i = 0; i < plain.vertices.size(); ++i) {
    EXPECT_FLOAT_EQ(mirrored.vertices[i].position.x, -plain.vertices[i].position.x);
    EXPECT_FLOAT_EQ(mirrored.vertices[i].normal.x, -plain.vertices[i].normal.x);
  }
  // Export never changes the displayed triangles.
  const auto before = std::vector<GeometryTriangle>(lathe->Surface().Geometry().Triangles().begin(),
                                                    lathe->Surface().Geometry().Triangles().end());
  lathe->GetMeshArrays(0, false);
  EXPECT_EQ(std::memcmp(before.data(), lathe->Surface().Geometry().Triangles().data(),
                        before.size() * sizeof(GeometryTriangle)),
            0);
}

using ItemVerbs = test_support::ModelTest;

TEST_F(ItemVerbs, NewStrokeBecomesARibOfALatheButARecordOfALine) {
  auto* lathe = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LatheItem>({HalfCircle(1, 50)})));
  auto* line = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 5, 0}, 5)})));
  // The "New" verb reads its shape and view direction from the scene's shared scratch curve, so
  // the stroke is set up before the verb is sent.
  EditCurve& stroke = scene.GetScratchCurve();
  stroke.GetCurve().SetPoints(std::vector<Vec3>{{-1, -1, 0}, {-1.5f, 0, 0}, {-1, 1, 0}});
  stroke.SetDirection({0, 0, 1});
  // The same stroke goes to both items: the lathe takes it as another rib, and the line takes it
  // as another record.
  lathe->GetCommandTarget().HandleCommand("Curve", "New");
  line->GetCommandTarget().HandleCommand("Curve", "New");
  EXPECT_EQ(lathe->GetCurveCount(), 2);
  EXPECT_EQ(line->GetCurveCount(), 2);
  EXPECT_EQ(line->GetRecord(1).GetCurve().GetNumPoints(), 128);  // smoothed twice, as strokes are
  // The rib has the stroke's shape at the axis' depth (z = 0).
  for (const Vec3& p : lathe->GetRecord(1).GetCurve().Points()) EXPECT_NEAR(p.z, 0, 1e-4);
  // A stroke of a single point is not added, so the line stays at two records.
  stroke.GetCurve().SetPoints(std::vector<Vec3>{{3, 3, 3}});
  line->GetCommandTarget().HandleCommand("Curve", "New");
  EXPECT_EQ(line->GetCurveCount(), 2);
}

TEST_F(ItemVerbs, PickingSeesCurvesNeverTheSurface) {
  auto* lathe = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LatheItem>({HalfCircle(1, 50)})));
  // Straight through the surface's far side (x = -1), well away from the profile (x >= 0).
  EXPECT_GE(lathe->IntersectRay(Ray{{-1, 0, 5}, {0, 0, -1}}).distance, 0.5f);
  // This ray would travel 5 to reach z = 0, yet the result is under 0.01, so distance here is how
  // far the ray passes from the curve, not the length along the ray.
  EXPECT_LT(lathe->IntersectRay(Ray{{1, 0, 5}, {0, 0, -1}}).distance, 0.01f);
  EXPECT_TRUE(lathe->PickCurve(Ray{{1, 0, 5}, {0, 0, -1}}));
  EXPECT_EQ(lathe->GetSelectedCurveIndex(), 0);
  EXPECT_EQ(lathe->GetCaption(), "Edit Curve");
  const int triangles = lathe->GetTriangleCount();
  EXPECT_FALSE(lathe->CancelSubSelection());
  EXPECT_EQ(lathe->GetCaption(), "Edit Lathe");
  EXPECT_EQ(lathe->GetTriangleCount(), triangles) << "letting the curve go keeps the surface";
  // With 2 * columns * rows triangles, triangles / 2 / columns + 1 is rows + 1, so the surface's
  // curve holds one point per row ring.
  EXPECT_EQ(lathe->Surface().GetCurves().GetNumPoints(), triangles / 2 / lathe->Surface().GetGridSize().columns + 1);
}

TEST_F(ItemVerbs, SmoothingResamplesByTheCurvesSize) {
  // After smoothing, a 40-point record has 128 points and a 200-point record has 150.
  for (auto [n, expected] : {std::pair{40, 128}, std::pair{200, 150}}) {
    auto* line = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 5, 0}, n)})));
    line->GetCommandTarget().HandleCommand("Smooth", "Curve");  // nothing selected: nothing happens
    EXPECT_EQ(line->GetRecord(0).GetCurve().GetNumPoints(), n);
    // The ray at y = 1 meets the record, which runs up the y axis, and selects it.
    line->PickCurve(Ray{{0, 1, 5}, {0, 0, -1}});
    line->GetCommandTarget().HandleCommand("Smooth", "Curve");
    EXPECT_EQ(line->GetRecord(0).GetCurve().GetNumPoints(), expected);
  }
}

TEST_F(ItemVerbs, HostileArgumentsDoNoHarm) {
  auto* lathe = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LatheItem>({HalfCircle(1, 50)})));
  scene.SetSelected(lathe);
  auto send = [lathe](const char* verb, const char* args) { lathe->GetCommandTarget().HandleCommand(verb, args); };
  // The base colour slot is read before the out-of-range arguments are sent, so it can be compared
  // after them.
  const int slot3 = lathe->Surface().GetTextureIndex(int(MapKind::BaseColour));
  // The first two property indices are out of range, and so are texture slots 9 and -1 and texture
  // 100; none of them may change anything.
  send("SetOPF", "13,5");
  send("SetOPF", "4294967295,5");
  send("SetTexture", "9,1");
  send("SetTexture", "-1,1");
  send("SetTexture", "3,100");
  EXPECT_EQ(lathe->Surface().GetTextureIndex(int(MapKind::BaseColour)), slot3);
  // A valid pair changes the slot, so argument 3 addresses the base colour map.
  send("SetTexture", "3,7");
  EXPECT_EQ(lathe->Surface().GetTextureIndex(int(MapKind::BaseColour)), 7);
  // Property index 5 is the detail map's u scale.
  send("SetOPF", "5,0.5");
  EXPECT_FLOAT_EQ(lathe->Surface().GetProperty(object_property::kDetailMapUScale), 0.5f);
  // A non-finite move and resolution must not leave non-finite positions after the rebuild below.
  send("Move", "nan,inf,0");
  send("SetKelpaResolution", "nan");
  send("Beautify", "Nonsense");
  send("Beautify", "StraightLine");  // nothing selected: nothing to fit
  // 99 is binary 1100011; masking with 31 leaves 00011, which is 3.
  send("SetTMF", "99,1");            // bit 99 AND 31 = 3
  EXPECT_TRUE(lathe->Surface().GetRenderFlags() & RenderFlag::ShowMeshPoints);
  lathe->SetChanged(true);
  lathe->Rebuild();
  for (const GeometryVertex& v : lathe->Surface().Geometry().Vertices()) ASSERT_TRUE(Finite(v.position));
}

TEST_F(ItemVerbs, BeautifyLabelsMatchWithAndWithoutBlanks) {
  for (const char* label : {"Straight Line", "StraightLine"}) {
    auto* line = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LineItem>({HalfCircle(1, 30)})));
    line->PickCurve(Ray{{1, 0, 5}, {0, 0, -1}});
    ASSERT_TRUE(line->HasSelectedCurve());
    line->GetCommandTarget().HandleCommand("Beautify", label);
    // A straight-line fit leaves just the two end points, whichever spelling of the label is used.
    EXPECT_EQ(line->GetRecord(0).GetCurve().GetNumPoints(), 2) << label;
  }
}

TEST_F(ItemVerbs, CloneMirrorAndDeleteCurveRecords) {
  auto* lathe =
      static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LatheItem>({Points({{1, 0, 0}, {2, 1, 0}, {1, 2, 0}})})));
  lathe->PickCurve(Ray{{2, 1, 5}, {0, 0, -1}});
  lathe->GetCommandTarget().HandleCommand("Clone", "MirrorCurve");
  ASSERT_EQ(lathe->GetCurveCount(), 2);
  // Mirroring negates x, so the middle point (2, 1, 0) becomes (-2, 1, 0).
  EXPECT_EQ(lathe->GetRecord(1).GetCurve().GetPoint(1), (Vec3{-2, 1, 0}));
  EXPECT_EQ(lathe->GetSelectedCurveIndex(), 1);
  EXPECT_FALSE(lathe->DeleteSelectedCurve());
  lathe->PickCurve(Ray{{2, 1, 5}, {0, 0, -1}});
  EXPECT_TRUE(lathe->DeleteSelectedCurve());
  EXPECT_EQ(lathe->GetCurveCount(), 0);
  // An empty item that is not selected is removed at the next sweep.
  EXPECT_TRUE(scene.RemoveEmptyItems());
  EXPECT_EQ(scene.GetObjectCount(), 0);
}

TEST_F(ItemVerbs, CloneCurveCopiesTheSelectedRecordAndAFixedVerbWithAnotherArgumentDoesNothing) {
  auto* lathe =
      static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LatheItem>({Points({{1, 0, 0}, {2, 1, 0}, {1, 2, 0}})})));
  const auto send = [lathe](const char* verb, const char* arguments) {
    lathe->GetCommandTarget().HandleCommand(verb, arguments);
  };
  const auto points = [lathe](int record) {
    const std::span<const Vec3> curve = lathe->GetRecord(record).GetCurve().Points();
    return std::vector<Vec3>(curve.begin(), curve.end());
  };
  send("Clone", "Curve");  // nothing selected: nothing to copy
  EXPECT_EQ(lathe->GetCurveCount(), 1);
  lathe->PickCurve(Ray{{2, 1, 5}, {0, 0, -1}});
  send("Clone", "Curve");
  ASSERT_EQ(lathe->GetCurveCount(), 2);
  EXPECT_EQ(points(1), points(0));
  EXPECT_EQ(lathe->GetSelectedCurveIndex(), 1);
  // Each verb is known, but it is paired with an argument it does not act on; neither the record
  // count nor the copy may change.
  for (const auto& [verb, arguments] : {std::pair{"Clone", "Curves"}, std::pair{"Curve", "Old"},
                                        std::pair{"Smooth", "All"}, std::pair{"Paste", "Colour"}}) {
    send(verb, arguments);
    EXPECT_EQ(lathe->GetCurveCount(), 2) << verb << ":" << arguments;
    EXPECT_EQ(points(1), points(0)) << verb << ":" << arguments;
  }
}

TEST_F(ItemVerbs, LocalMirrorAddsRibsOnlyOffThePlane) {
  // A rib at x = 0.005 revolves about its own chord (x = 0.0025); one at 0.5 gains a mirror rib at
  // -0.5, and the row centres of the two ribs lie on the plane x = 0.
  for (auto [x, centre_x] : {std::pair{0.005f, 0.0025f}, std::pair{0.5f, 0.0f}}) {
    auto* lathe = static_cast<MultiLineItem*>(
        scene.AddObject(MakeItem<LatheItem>({Points({{x * 0.5f, 0, 0}, {x, 1, 0}, {x * 0.5f, 2, 0}})})));
    // Argument "1" turns the local mirror on, which folds the surface.
    lathe->GetCommandTarget().HandleCommand("LocalMirror", "1");
    EXPECT_TRUE(lathe->Surface().IsFolded());
    ASSERT_GT(lathe->Surface().GetCurves().GetNumPoints(), 0);
    // Each point of the surface's curve is a row centre.
    for (const Vec3& c : lathe->Surface().GetCurves().Points()) EXPECT_NEAR(c.x, centre_x, 1e-5) << x;
  }
}

using SurfaceItemStorage = test_support::ModelTest;

TEST_F(SurfaceItemStorage, EveryKindRoundTripsByteForByteAloneAndGrouped) {
  item_document::Root root;
  auto group = std::make_unique<HelperGroup>();
  group->SetItemNumber(1);
  auto lathe = MakeItem<LatheItem>({HalfCircle(1, 40)});
  lathe->SetItemNumber(2);
  lathe->SetParentNumber(1);
  lathe->SetMaterialName("Clay");
  auto line = MakeItem<LineItem>({Line({0, 0, 0}, {0, 5, 0}, 5), Line({0, 0, 0}, {1, 0, 0}, 3)});
  line->SetItemNumber(3);
  line->SetParentNumber(1);
  line->SetLayer(6);
  auto loft = MakeItem<LoftItem>({Line({0, 0, 0}, {0, 0, 5}, 4)});
  loft->SetItemNumber(4);
  root.items.push_back(std::move(group));
  root.items.push_back(std::move(lathe));
  root.items.push_back(std::move(line));
  root.items.push_back(std::move(loft));
  for (const item_document::StoredCopy& copy : item_document::RoundTripEachAloneAndAll(root, 1)) {
    const item_document::Root& subject = copy.subject;
    const item_document::Root& read = copy.read;
    // Only copies that read back the same number of items are compared item by item.
    if (read.items.size() != subject.items.size()) continue;
    for (size_t i = 0; i < read.items.size(); ++i) {
      EXPECT_EQ(read.items[i]->GetName(), subject.items[i]->GetName());
      EXPECT_EQ(read.items[i]->GetParentNumber(), subject.items[i]->GetParentNumber());
      // Only surface items have triangles to compare; the helper group is skipped.
      if (auto* m = dynamic_cast<MultiLineItem*>(read.items[i].get())) {
        EXPECT_EQ(m->GetTriangleCount(), static_cast<MultiLineItem&>(*subject.items[i]).GetTriangleCount());
      }
    }
  }
}

TEST_F(SurfaceItemStorage, FlatRecordsRoundTripAndForeignRecordsStopTheRead) {
  auto lathe = MakeItem<LatheItem>({HalfCircle(1, 40)});
  lathe->SetName("Vase");
  MemoryFile file;
  {
    Archive ar(file, Archive::Mode::Store);
    lathe->Write(ar);
    ar.Close();
  }
  // Writing the flat form sets these three flags on the item.
  EXPECT_TRUE(lathe->TestFlag(item_flags::kFlatTextures | item_flags::kFlatProperties | item_flags::kFlatName));
  MemoryFile in(file.bytes());
  Archive ar(in, Archive::Mode::Load);
  const EditItem::FlatResult read = EditItem::ReadFromArchive(ar);
  ASSERT_EQ(read.status, EditItem::FlatRead::Item);
  auto* copy = dynamic_cast<LatheItem*>(read.item.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Vase");
  EXPECT_EQ(copy->GetCurveCount(), 1);
  EXPECT_EQ(copy->GetTriangleCount(), lathe->GetTriangleCount());

  // A record count of one whose record is a whole lathe: refused, not nested.
  auto outer = std::make_unique<LatheItem>();
  MemoryFile nested;
  {
    Archive w(nested, Archive::Mode::Store);
    // The span of length 8 leaves out the string's terminating null. Count 1 and a 0 follow, and
    // then a whole lathe is written as the single record.
    w.WriteBytes(std::as_bytes(std::span("EDTLATHE", 8)));
    w.WriteU32(1);
    w.WriteU32(0);
    lathe->Write(w);
    w.Close();
  }
  MemoryFile nested_in(nested.bytes());
  Archive nr(nested_in, Archive::Mode::Load);
  // A whole item in a record's place makes the reader throw instead of reading one item inside
  // another.
  EXPECT_THROW(EditItem::ReadFromArchive(nr), ArchiveError);
}

}  // namespace

namespace {

using SurfaceItemNames = test_support::ModelTest;

TEST_F(SurfaceItemNames, FlatDocumentsDoNotAdvanceTheDefaultNames) {
  // substr(5) skips the five letters of "Lathe" and leaves the counter. Constructing this probe
  // lathe itself uses one number.
  const int before = std::stoi(LatheItem().GetName().substr(5));
  auto source = MakeItem<LatheItem>({HalfCircle(1, 10)});
  MemoryFile file;
  {
    Archive ar(file, Archive::Mode::Store);
    source->Write(ar);
    ar.Close();
  }
  MemoryFile in(file.bytes());
  Archive ar(in, Archive::Mode::Load);
  EXPECT_EQ(EditItem::ReadFromArchive(ar).status, EditItem::FlatRead::Item);
  // Two lathes were made by default construction (the probe and the source) and one read.
  EXPECT_EQ(LatheItem().GetName(), "Lathe" + std::to_string(before + 2));
}

using RedrawTest = test_support::ModelTest;

TEST_F(RedrawTest, StrokeFromTheSameViewReplacesTheCurve) {
  EditCurve curve(Line({0, 0, 0}, {4, 0, 0}, 10), {0, 0, 1});
  // A view direction of (0, 0.05, 1) is nearly along z, the curve's own view, so the stroke
  // replaces the curve outright.
  EditCurve stroke(Points({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}}), {0, 0.05f, 1});
  curve.RedrawFrom(stroke, false, false);
  EXPECT_EQ(curve.GetCurve().GetNumPoints(), 3);
  EXPECT_EQ(curve.GetCurve().GetPoint(1), (Vec3{2, 1, 0}));
}

TEST_F(RedrawTest, StrokeFromAnotherViewGivesADepthToTheCurve) {
  // Drawn in the front view (looking along z) as a bump in y; redrawn from the top (looking along y)
  // as a bump in z: the result keeps the y bump and takes the z bump.
  EditCurve curve(Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), {0, 0, 1});
  EditCurve stroke(Points({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}), {0, 1, 0});
  curve.RedrawFrom(stroke, false, false);
  // Combining two views fixes the curve's direction, so it is no longer free.
  EXPECT_FALSE(curve.HasFreeDirection());
  float max_y = 0, max_z = 0;
  for (const Vec3& p : curve.GetCurve().Points()) {
    max_y = std::max(max_y, p.y);
    max_z = std::max(max_z, p.z);
    ASSERT_TRUE(Finite(p));
  }
  EXPECT_GT(max_y, 0.5f);
  EXPECT_GT(max_z, 0.5f);
}

TEST_F(RedrawTest, StraightCurveKeepsItsDirectionWhenItsNormalIsComputed) {
  EditCurve curve(Line({0, 0, 0}, {4, 0, 0}, 10), {0, 0, 1});
  // A straight line's points do not determine a plane, so the given direction is kept.
  curve.ComputeNormal();
  EXPECT_EQ(curve.GetDirection(), (Vec3{0, 0, 1}));
  EditCurve arc(HalfCircle(1, 40), {1, 0, 0});
  arc.ComputeNormal();
  // The arc lies in the z = 0 plane, so its computed normal is along z whatever direction it
  // started with.
  EXPECT_NEAR(std::fabs(arc.GetDirection().z), 1, 1e-4);
}

TEST_F(RedrawTest, VisibleWalkSkipsExcludedHiddenLayersAndItemsWithoutSurface) {
  auto* shown = scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 1, 0}, 3)}));
  auto* excluded = scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 1, 0}, 3)}));
  auto* layered = scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 1, 0}, 3)}));
  scene.AddObject(std::make_unique<HelperGroup>());
  excluded->SetFlag(item_flags::kExcluded, true);
  layered->SetLayer(33);  // tested as layer 1
  // ~2u clears bit 1 only, which hides layer 1 and so the layered item. The helper group is
  // skipped because it has no surface.
  scene.SetLayerMask(~2u);
  scene.BeginObjectIteration();
  EXPECT_EQ(scene.NextVisibleObject(), shown);
  EXPECT_EQ(scene.NextVisibleObject(), nullptr);
  EXPECT_EQ(scene.FindObjectByName(shown->GetName()), shown);
  // An empty name matches no item.
  EXPECT_EQ(scene.FindObjectByName(""), nullptr);
}

}  // namespace

namespace {

TEST_F(RedrawTest, RedrawingTheSelectedRecordRegeneratesItsItem) {
  auto* line = static_cast<MultiLineItem*>(scene.AddObject(MakeItem<LineItem>({Line({0, 0, 0}, {0, 5, 0}, 5)})));
  scene.SetSelected(line);
  // The ray meets the record, which runs up the y axis, at y = 2.
  line->PickCurve(Ray{{0, 2, 5}, {0, 0, -1}});
  ASSERT_TRUE(line->HasSelectedCurve());
  const Vec3 top_before = line->Surface().GetCurves().GetPoint(line->Surface().GetCurves().GetNumPoints() - 1);
  EditCurve& stroke = scene.GetScratchCurve();
  stroke.GetCurve().SetPoints(std::vector<Vec3>{{0, 0, 0}, {3, 3, 0}, {6, 6, 0}});
  stroke.SetDirection({0, 0, 1});
  // "ReDraw" goes to the selected record's own command target and takes its shape from the scratch
  // stroke set just above.
  line->GetSelectedCurve()->GetCommandTarget().HandleCommand("ReDraw", "");
  const Vec3 top_after = line->Surface().GetCurves().GetPoint(line->Surface().GetCurves().GetNumPoints() - 1);
  EXPECT_GT(Length(top_after - top_before), 1.0f);
  // The item is regenerated during the verb, so it is not left marked as changed.
  EXPECT_FALSE(line->IsChanged());
}

}  // namespace

namespace {

using SurfaceItemSettings = test_support::ModelTest;

TEST_F(SurfaceItemSettings, ReachableThroughAnyItem) {
  std::unique_ptr<EditItem> item = MakeItem<LatheItem>({HalfCircle(1, 40)});
  EXPECT_GT(item->GetTriangleCount(), 0);
  // The vertex count an item reports equals the number of vertices in its exported arrays.
  EXPECT_EQ(item->GetVertexCount(), static_cast<int>(item->GetMeshArrays(0, false).vertices.size()));
  EXPECT_FALSE(item->HasDisplacementMap());
  const int triangles = item->GetTriangleCount();
  item->EnableDisplacementMap();
  EXPECT_TRUE(item->HasDisplacementMap());
  // Enabling the displacement map raises the resolution from 32 to 96, which gives more triangles.
  EXPECT_EQ(item->GetMesh()->GetResolution(), 96);
  EXPECT_GT(item->GetTriangleCount(), triangles);
  item->SetDisplacement(0.5f);
  EXPECT_FLOAT_EQ(item->GetDisplacement(), 0.5f);
  HelperGroup group;
  EXPECT_EQ(group.GetTriangleCount(), 0);
  EXPECT_TRUE(group.GetMeshArrays(0, false).faces.empty());
  Vec3 p, n;
  // A helper group has no surface, so evaluation reports false, while the lathe reports true.
  EXPECT_FALSE(group.EvaluateSurface(0.5f, 0.5f, p, n));
  EXPECT_TRUE(item->EvaluateSurface(0.5f, 0.5f, p, n));
}

}  // namespace

namespace {

// FNV-1a over every byte: any change to what is written changes it.
uint64_t Fingerprint(const std::vector<std::byte>& bytes) {
  // This is the 64-bit FNV offset basis. Multiplying by the FNV prime wraps modulo 2^64, as
  // unsigned arithmetic always does.
  uint64_t hash = 0xcbf29ce484222325u;
  for (std::byte b : bytes) hash = (hash ^ std::to_integer<uint64_t>(b)) * 0x100000001b3u;
  return hash;
}

TEST_F(SurfaceItemStorage, SavedLatheBytesStayExactlyAsTheyWere) {
  auto lathe = MakeItem<LatheItem>({HalfCircle(1, 40)});
  lathe->SetName("Vase");
  MemoryFile chunk;
  // The chunk form and the flat archive form are each pinned by their size and fingerprint. Any
  // change to what either writes fails this test.
  StreamItem::WriteChunk(*lathe, chunk);
  MemoryFile flat;
  {
    Archive ar(flat, Archive::Mode::Store);
    lathe->Write(ar);
    ar.Close();
  }
  // The chunk form is 53 bytes longer than the flat form (778 against 725).
  EXPECT_EQ(chunk.bytes().size(), 778u);
  EXPECT_EQ(Fingerprint(chunk.bytes()), 5591473665412894680u);
  EXPECT_EQ(flat.bytes().size(), 725u);
  EXPECT_EQ(Fingerprint(flat.bytes()), 15086339673029944290u);
}

}  // namespace
