// Render meshes into ray-cast triangles, and the farthest hit on one mesh.
#include "modelling/raycast/mesh_feeders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/modelling/raycast/raycast_meshes.h"

namespace {

TEST(MeshFeeders, FacesWithBadIndicesOrPositionsAreLeftOutAndShadingIsCopied) {
  GeometryBuffer mesh = MeshOf({{Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{1, 0, 0}}});
  mesh.Vertices()[1].normal = {0, 0, 0};
  mesh.Vertices()[2].normal = {0, 3, 0};
  GeometryBuffer withBadFaces;
  withBadFaces.Allocate(4, 4);
  for (const GeometryVertex& v : mesh.Vertices()) withBadFaces.AddVertex(v);
  GeometryVertex lost;
  lost.position = {std::nanf(""), 0, 0};
  withBadFaces.AddVertex(lost);
  withBadFaces.AddTriangle({{0, 1, 2}});
  withBadFaces.AddTriangle({{0, 1, 7}});
  withBadFaces.AddTriangle({{-1, 1, 2}});
  withBadFaces.AddTriangle({{0, 3, 2}});
  TriangleOctree tree;
  tree.AddShadingVertex({});  // vertices already in the tree shift the mesh's indices
  EXPECT_EQ(AppendMesh(tree, withBadFaces, false), 1);
  withBadFaces.Release();
  tree.Build();
  RayHit hit;
  ASSERT_TRUE(tree.RayQuery({{0.5f, 1, 0.25f}, {0, -1, 0}}, &hit));
  // Weights: 0.25 on the second vertex (normal 0), 0.5 on the third (normal 3y), 0.25 on the first.
  EXPECT_FLOAT_EQ(hit.shadingNormal.y, mesh.Vertices()[0].normal.y * 0.25f + 1.5f);
  EXPECT_FLOAT_EQ(hit.u, 0.5f);
  EXPECT_FLOAT_EQ(hit.v, 0);
}

TEST(MeshFeeders, TheFarthestHitAheadOnAMesh) {
  TriangleList planes = Square(1, 1);
  for (const auto& tri : Square(-2, 1)) planes.push_back(tri);
  for (const auto& tri : Square(3, 1)) planes.push_back(tri);
  const GeometryBuffer mesh = MeshOf(planes);
  float t = -7;
  ASSERT_TRUE(FarthestHit(mesh, {{0.1f, 0, 0.1f}, {0, 2, 0}}, t));
  EXPECT_FLOAT_EQ(t, 1.5f);
  ASSERT_TRUE(FarthestHit(mesh, {{0.1f, 0, 0.1f}, {0, -1, 0}}, t));  // both sides count
  EXPECT_FLOAT_EQ(t, 2);
  t = -7;
  EXPECT_FALSE(FarthestHit(mesh, {{5, 0, 0}, {0, 1, 0}}, t));
  EXPECT_EQ(t, -7);
}

}  // namespace
