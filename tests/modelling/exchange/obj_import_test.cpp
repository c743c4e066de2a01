// The OBJ reader of edit meshes: corners, fans, texture coordinates, normals, diagnostics and refusals.
#include "modelling/exchange/obj_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelling/qmesh/edit_mesh.h"
#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

// Four positions, which faces name as 1 to 4.
constexpr std::string_view kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

ObjImportReport Imported(GeometryBuffer& buffer, std::string_view text) {
  const Result<ObjImportReport> report = ImportObj(buffer, text);
  EXPECT_TRUE(report.ok()) << report.reason();
  // A refused text still gives a failure, and the empty report makes later counts fail instead of
  // calling value() on an error.
  return report.ok() ? report.value() : ObjImportReport{};
}

std::vector<std::array<int32_t, 3>> Triangles(const GeometryBuffer& buffer) {
  std::vector<std::array<int32_t, 3>> out;
  for (const GeometryTriangle& t : buffer.Triangles()) out.push_back({t.index[0], t.index[1], t.index[2]});
  return out;
}

using Tris = std::vector<std::array<int32_t, 3>>;

// There are 13 lines: 4 positions, 4 coordinates, 4 normals and 1 face. The quad's four distinct
// corners become vertices 0 to 3.
TEST(ObjImport, AQuadBecomesTwoTrianglesAroundItsFirstCornerWithCornersNumberedFromZero) {
  GeometryBuffer buffer;
  const ObjImportReport report = Imported(
      buffer, std::string(kSquare) + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n" +
                  "f 1/1/1 2/2/2 3/3/3 4/4/4\n");
  EXPECT_EQ(Triangles(buffer), (Tris{{0, 1, 2}, {0, 2, 3}}));
  EXPECT_EQ(buffer.GetVertexCount(), 4);
  EXPECT_EQ(buffer.Vertices()[2].position, (Vec3{1, 1, 0}));
  EXPECT_EQ(report.lines, 13);
  EXPECT_EQ(report.corners, 4);
  EXPECT_EQ(report.triangles, 2);
}

// A face of n corners gives n - 2 triangles, all sharing its first corner.
TEST(ObjImport, APentagonBecomesAFanOfThreeTriangles) {
  GeometryBuffer buffer;
  Imported(buffer, std::string(kSquare) + "v -1 0.5 0\nf 1 2 3 4 5\n");
  EXPECT_EQ(Triangles(buffer), (Tris{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
}

TEST(ObjImport, TextureCoordinatesAreFlippedInVClampedAndDoubledForTheTiledPair) {
  struct Case {
    float u, v;    // as written
    float u2, v2;  // the paint-map pair
  } cases[] = {{0.25f, 0.75f, 0.25f, 0.25f}, {1.5f, -0.5f, 1, 1}, {-2, 3, 0, 0}};
  for (const Case& c : cases) {
    GeometryBuffer buffer;
    Imported(buffer,
             std::string(kSquare) + "vt " + std::to_string(c.u) + " " + std::to_string(c.v) + "\nf 1/1 2/1 3/1\n");
    const GeometryVertex& v = buffer.Vertices()[0];
    EXPECT_FLOAT_EQ(v.u2, c.u2) << c.u << "," << c.v;
    EXPECT_FLOAT_EQ(v.v2, c.v2) << c.u << "," << c.v;
    // The other pair is always twice the clamped pair.
    EXPECT_FLOAT_EQ(v.u1, 2 * c.u2);
    EXPECT_FLOAT_EQ(v.v1, 2 * c.v2);
  }
}

TEST(ObjImport, CornersAreSharedWhenAllThreeIndicesAgreeHoweverFarApartTheirFacesAre) {
  GeometryBuffer buffer;
  std::string text = std::string(kSquare) + "vt 0 0\nvt 1 1\nf 1/1 2/1 3/1\n";
  // Far more than a short look-back window of unrelated corners between the two uses of corner 1/1.
  for (int k = 0; k < 700; ++k) text += "v " + std::to_string(k) + " 5 0\n";
  // The loop runs k = 0, 3, …, 696, which makes 233 triangles of fresh corners. Adding the first
  // face and the last two gives 236.
  for (int k = 0; k + 2 < 700; k += 3)
    text += "f " + std::to_string(k + 5) + " " + std::to_string(k + 6) + " " + std::to_string(k + 7) + "\n";
  text += "f 1/1 3/1 4/1\nf 1/2 3/1 4/1\n";
  Imported(buffer, text);
  const std::span<const GeometryTriangle> t = buffer.Triangles();
  ASSERT_EQ(t.size(), 236u);
  const GeometryTriangle& shared = t[t.size() - 2];
  const GeometryTriangle& otherTexture = t[t.size() - 1];
  EXPECT_EQ(shared.index[0], t[0].index[0]) << "the same corner is one vertex";
  EXPECT_EQ(shared.index[1], t[0].index[2]);
  // Corner 1/2 differs only in its texture index, so it becomes a new vertex, while 3/1 is still
  // shared.
  EXPECT_NE(otherTexture.index[0], shared.index[0]) << "another texture index is another vertex";
  EXPECT_EQ(otherTexture.index[1], shared.index[1]);
}

TEST(ObjImport, MissingNormalsAreTheNormalisedSumOfTheAdjacentFacesAndFileNormalsStay) {
  GeometryBuffer buffer;
  // Two faces folded along the edge 1-3: one in z = 0 (normal +z), one in x = 1 (normal +x).
  Imported(buffer, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 1 1 -1\nvn 0 2 0\nf 1 2 3\nf 2 4 3\nf 1//1 2//1 3//1\n");
  const std::span<const GeometryVertex> v = buffer.Vertices();
  // The third face's corners carry a normal index, so they differ from the first four and become
  // vertices 4 to 6.
  ASSERT_EQ(v.size(), 7u);
  EXPECT_NEAR(v[0].normal.z, 1, 1e-6);
  const float h = 1 / std::sqrt(2.0f);
  // The first face's normal is +z, and (0,1,-1) × (0,1,0) = (1,0,0) is the second's. Both have
  // area 0.5, so their sum (1,0,1) normalised gives h, h.
  EXPECT_NEAR(v[1].normal.x, h, 1e-6) << "shared by both faces, of equal area";
  EXPECT_NEAR(v[1].normal.z, h, 1e-6);
  EXPECT_NEAR(v[3].normal.x, 1, 1e-6);
  // The file's (0, 2, 0) is kept with length 2 and not normalised.
  for (size_t k = 4; k < 7; ++k) EXPECT_EQ(v[k].normal, (Vec3{0, 2, 0})) << "a file normal is kept as written";
}

TEST(ObjImport, RelativeIndicesCommentsCarriageReturnsAndSignsReadAsOneFaceEach) {
  // These cover indices counted back from the last vertex, a trailing comment, a carriage return,
  // a plus sign, and a tab or trailing blank.
  const char* faces[] = {"f -4 -3 -2 -1", "f 1 2 3 4 # c", "f 1 2 3 4\r", "f 1 2 +3 4", "f\t1 2 3 4 "};
  for (const char* face : faces) {
    GeometryBuffer buffer;
    Imported(buffer, std::string(kSquare) + face + "\n");
    EXPECT_EQ(Triangles(buffer), (Tris{{0, 1, 2}, {0, 2, 3}})) << face;
  }
}

TEST(ObjImport, FacesOfFewerThanThreeItemsAreSkipped) {
  GeometryBuffer buffer;
  // The faces of two, one and zero items are passed over without refusing the text.
  const ObjImportReport report = Imported(buffer, std::string(kSquare) + "f 1 2\nf 3\nf\nf 1 2 3\n");
  EXPECT_EQ(report.triangles, 1);
  EXPECT_EQ(report.corners, 3) << "the skipped faces made no corners";
}

TEST(ObjImport, AnIndexNamingNothingOrANumberThatCannotBeReadRefusesTheTextWithItsLineAndLeavesTheBufferAlone) {
  struct Case {
    std::string face;
    std::string reason;
  } cases[] = {
      {"f 1 2 5", "line 5: position index 5 names none of the 4 defined so far"},
      {"f 1 2 x", "line 5: position index 0 names none of the 4 defined so far"},
      {"f 1/1 2 3", "line 5: texture index 1 names none of the 0 defined so far"},
      {"f 1//2 2 3", "line 5: normal index 2 names none of the 0 defined so far"},
      {"f -5 1 2", "line 5: position index -5 names none of the 4 defined so far"},
      {"f 99999999999 1 2", "line 5: position index 2147483647 names none of the 4 defined so far"},
      {"v 0 0 x", "line 5: \"x\" is not a finite number"},
      {"vt 0.5 nan", "line 5: \"nan\" is not a finite number"},
      {"vn 0 1e40 0", "line 5: \"1e40\" is not a finite number"},
  };
  for (const Case& c : cases) {
    GeometryBuffer buffer;
    buffer.Allocate(1, 0);
    // The buffer starts with one vertex, so a refusal must leave the count at 1.
    buffer.AddVertex(GeometryVertex{});
    const Result<ObjImportReport> report = ImportObj(buffer, std::string(kSquare) + c.face + "\n");
    ASSERT_FALSE(report.ok()) << c.face;
    EXPECT_EQ(report.reason(), c.reason);
    EXPECT_EQ(buffer.GetVertexCount(), 1) << c.face;
  }
}

TEST(ObjImport, TheDiagnosticsCountLinesVerticesAndTrianglesAfterTheIgnoredLines) {
  GeometryBuffer buffer;
  const ObjImportReport report =
      Imported(buffer, std::string("# made by hand\ng box\ns 1\nusemtl x\n") + std::string(kSquare) + "f 1 2 3 4\n");
  // Each g, s and usemtl line gives its text after the keyword, which keeps the leading blank. The
  // comment line adds nothing. Nine lines are counted in all.
  EXPECT_EQ(ImportDiagnostics(report), " box\n 1\n x\nNum Lines: 9\nNum Verts: 4\nNum Tris: 2\n");
}

class EditMeshImport : public qmesh_test::WithScene {};

TEST_F(EditMeshImport, TakesTheTrianglesAndBoundsOrKeepsWhatItHadWhenRefused) {
  EditMesh mesh;
  ASSERT_TRUE(mesh.ImportObj(std::string(kSquare) + "f 1 2 3 4\n").ok());
  EXPECT_EQ(mesh.GetTriangleCount(), 2);
  EXPECT_EQ(mesh.BoundsMax(), (Vec3{1, 1, 0}));
  // The saved position is filled in along with the position.
  EXPECT_EQ(mesh.Surface().Geometry().Vertices()[2].savedPosition, (Vec3{1, 1, 0})) << "the base of rebuilds";
  const Status refused = mesh.ImportObj("v 5 5 5\nf 1 2 3\n");
  // The refusal reason is returned, while the two triangles and the bounds from the earlier import
  // stay.
  EXPECT_EQ(refused.reason(), "line 2: position index 2 names none of the 1 defined so far");
  EXPECT_EQ(mesh.GetTriangleCount(), 2);
  EXPECT_EQ(mesh.BoundsMax(), (Vec3{1, 1, 0}));
}

}  // namespace
