// The raytracer's scene: which objects cast triangles, double-sided meshes, and copies that outlive the
// objects they were made from.
#include "modelling/raycast/octree_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "tests/modelling/raycast/raycast_meshes.h"
#include "tests/support/program_fixture.h"

namespace {

// A square facing +y at height 0, moved to x = offset.
TriangleList SquareAt(float offset) {
  // Square(0, 0.4f) spans x from -0.4 to 0.4, so after the shift square i covers [i - 0.4, i +
  // 0.4] and a ray at x = i meets square i and no other.
  TriangleList square = Square(0, 0.4f);
  for (auto& tri : square)
    for (Vec3& p : tri) p.x += offset;
  return square;
}

std::unique_ptr<LatheItem> ItemWith(const TriangleList& triangles, const std::string& name) {
  auto item = std::make_unique<LatheItem>();
  item->SetName(name);
  // The item's mesh geometry is overwritten with the test triangles, one vertex per corner, so the
  // machine reads exactly these triangles from it.
  item->GetMesh()->Geometry() = MeshOf(triangles);
  return item;
}

bool HitsDownAt(OctreeMachine& machine, float x, uint64_t number) {
  // Starts one unit above the squares' plane and points straight down, so a hit lies at t = 1. A
  // null hit asks only whether anything is hit, and each call gets its own ray number.
  return machine.RayQuery({{x, 1, 0.1f}, {0, -1, 0}, ray_mask::kCamera, number}, nullptr);
}

TEST(OctreeMachine, HelpersExcludedObjectsAndHiddenLayersCastNoTriangles) {
  struct Case {
    const char* name;
    uint32_t flags;
    int layer;
    bool casts;
  };
  // Only the name differs among the first seven cases: "light", "Camera", "LOOKAT", "fov" and
  // "Focus" cast nothing, while "Lights" does, so a name that merely begins with one of these
  // still casts.
  const Case cases[] = {
      {"Vase", 0, 0, true},      {"light", 0, 0, false},  {"Camera", 0, 0, false},
      {"LOOKAT", 0, 0, false},   {"fov", 0, 0, false},    {"Focus", 0, 0, false},
      {"Lights", 0, 0, true},    {"Hidden", 0, 3, false}, {"Excluded", item_flags::kExcluded, 0, false},
      {"Layer one", 0, 1, true},
  };
  test_support::ModelWiring wiring;
  SceneItems scene(wiring.brushes);
  // Every layer but 3 is shown, so "Hidden" on layer 3 drops out while "Layer one" stays.
  scene.SetLayerMask(~(1u << 3));
  std::vector<std::unique_ptr<LatheItem>> items;
  OctreeMachine machine;
  for (size_t i = 0; i < std::size(cases); ++i) {
    items.push_back(ItemWith(SquareAt(static_cast<float>(i)), cases[i].name));
    items.back()->SetFlags(cases[i].flags);
    items.back()->SetLayer(static_cast<uint32_t>(cases[i].layer));
    machine.AddObject(*items.back());
  }
  machine.Build(scene);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(HitsDownAt(machine, static_cast<float>(i), i + 1), cases[i].casts) << cases[i].name;
  // Vase, Lights and Layer one cast, two triangles each.
  EXPECT_EQ(machine.GetTree().GetTriangleCount(), 2 * 3);
  // Vase sits at offset 0 and is the leftmost square, so the box's minimum x is its edge, 0 - 0.4.
  EXPECT_FLOAT_EQ(machine.GetBoundingBox().minimum.x, -0.4f);
}

TEST(OctreeMachine, TheDoubleSidedRenderFlagMakesBackFacesHit) {
  test_support::ModelWiring wiring;
  SceneItems scene(wiring.brushes);
  auto single = ItemWith(SquareAt(0), "Single");
  auto glowing = ItemWith(SquareAt(1), "Glowing");
  auto both = ItemWith(SquareAt(2), "Both");
  // Glow alone does not make a face two-sided; only DoubleSided does.
  glowing->GetMesh()->SetRenderFlags(RenderFlag::Glow);
  both->GetMesh()->SetRenderFlags(RenderFlag::DoubleSided);
  OctreeMachine machine;
  for (LatheItem* item : {single.get(), glowing.get(), both.get()}) machine.AddObject(*item);
  machine.Build(scene);
  // These rays start below the +y-facing squares and point up, so they can meet only back faces.
  const auto hitsFromBelow = [&](float x, uint64_t number) {
    RayHit hit;
    const bool found = machine.RayQuery({{x, -1, 0.1f}, {0, 1, 0}, ray_mask::kCamera, number}, &hit);
    if (found) {
      // A back-face hit reports the normal turned towards the ray, -y.
      EXPECT_EQ(hit.normal, (Vec3{0, -1, 0}));
    }
    return found;
  };
  EXPECT_FALSE(hitsFromBelow(0, 1));
  EXPECT_FALSE(hitsFromBelow(1, 2));
  EXPECT_TRUE(hitsFromBelow(2, 3));
}

TEST(OctreeMachine, AnEditOrDeleteAfterTheBuildIsNeverSeenThroughTheMachine) {
  test_support::ModelWiring wiring;
  SceneItems scene(wiring.brushes);
  // Nine squares, so the tree has nodes; each vertex normal +y and paint-map coordinates from x and y.
  std::vector<std::unique_ptr<LatheItem>> items;
  OctreeMachine machine;
  // Nine squares give 18 triangles, enough for the tree to have a root.
  for (int i = 0; i < 9; ++i) {
    items.push_back(ItemWith(SquareAt(static_cast<float>(i)), "Square"));
    machine.AddObject(*items.back());
  }
  machine.Build(scene);
  ASSERT_TRUE(machine.GetTree().HasRoot());
  for (auto& item : items) {
    for (GeometryVertex& v : item->GetMesh()->Geometry().Vertices()) {
      v.position.y += 5;
      v.normal = {1, 0, 0};
      v.u2 = 0.9f;
    }
  }
  // The item geometry is moved, retyped and released, and seven items are destroyed, all after the
  // build.
  items[4]->GetMesh()->Geometry().Release();
  items.resize(2);  // the others are deleted
  uint64_t number = 1;
  for (int i = 0; i < 9; ++i) {
    RayHit hit;
    ASSERT_TRUE(
        machine.RayQuery({{static_cast<float>(i) + 0.1f, 1, 0.1f}, {0, -1, 0}, ray_mask::kCamera, number++}, &hit))
        << i;
    // t = 1 is the distance to the squares' original height y = 0, not to the height after the +5
    // edit.
    EXPECT_FLOAT_EQ(hit.t, 1);
    EXPECT_GT(hit.shadingNormal.y, 0);
    EXPECT_EQ(hit.shadingNormal.x, 0);
    // u2 came from x, so at x = i + 0.1 it wraps to 0.1 rather than the 0.9 written after the
    // build.
    EXPECT_NEAR(hit.u, 0.1f, 1e-5f);
  }
}

TEST(OctreeMachine, TheLinearQueryFindsTheNearestOfAllTriangles) {
  OctreeMachine machine;
  // Two single-sided squares at y = 0 and y = 1, both facing +y.
  TriangleList two = Square(0, 1);
  for (const auto& tri : Square(1, 1)) two.push_back(tri);
  machine.AppendMesh(MeshOf(two), false);
  test_support::ModelWiring wiring;
  machine.Build(SceneItems(wiring.brushes));
  RayHit hit;
  ASSERT_TRUE(machine.LinearQuery({{0.1f, 3, 0.2f}, {0, -1, 0}, ray_mask::kCamera, 1}, &hit));
  // The ray from y = 3 meets y = 1 first, at t = 2, even though the y = 0 square lies on its path
  // too.
  EXPECT_FLOAT_EQ(hit.t, 2);
  // Pointing up, the ray sees nothing.
  EXPECT_FALSE(machine.LinearQuery({{0.1f, 3, 0.2f}, {0, 1, 0}, ray_mask::kCamera, 2}, &hit));
}

}  // namespace
