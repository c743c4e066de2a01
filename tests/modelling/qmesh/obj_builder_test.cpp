// Quad-mesh tables from OBJ text: faces, fans, corners and charts, and the refusal of bad indices.
#include "modelling/qmesh/obj_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/modelling/qmesh/qmesh_test_support.h"

namespace {

using qmesh_test::Sound;

// On a refusal the reason is logged as a test failure and empty tables are returned, so the
// caller's checks still run.
QMeshTables Built(std::string_view text) {
  Result<ImportedTables> built = BuildTablesFromObj(text);
  EXPECT_TRUE(built.ok()) << built.reason();
  return built.ok() ? built.value().tables : QMeshTables();
}

// Slots are compared in order, so a list shorter than four checks only the leading slots. k - 1
// names the slot that differs.
void ExpectFace(const QMeshFace& f, std::initializer_list<int32_t> vertices) {
  int k = 0;
  for (int32_t v : vertices) EXPECT_EQ(f.vertex[k++], v) << "position " << k - 1;
}

TEST(ObjBuilder, TheCubeHasEightVerticesTwelveEdgesSixFacesAndOneImportedChart) {
  const QMeshTables t = Built(qmesh_test::kCubeObj);
  EXPECT_EQ(t.VertexCount(), 8);
  EXPECT_EQ(t.EdgeCount(), 12);
  EXPECT_EQ(t.FaceCount(), 6);
  ASSERT_EQ(t.ChartCount(), 1);
  EXPECT_EQ(t.Charts()[0].name, "Imported");
  EXPECT_EQ(t.Charts()[0].type, MappingType::Kept);
  // Texture coordinates as read: face 1's third corner is "vt 1 1", face 0's second "vt 0 1".
  EXPECT_EQ(t.Corners()[t.Faces()[1].corner[2]].u, 1);
  EXPECT_EQ(t.Corners()[t.Faces()[0].corner[1]].v, 1);
  EXPECT_EQ(t.Vertices()[6].displayPosition, (Vec3{1, 1, 1}));
  EXPECT_TRUE(Sound(t));
}

// The five-item face gives the quad 1 2 3 4 and then a fan piece from the first, fourth and fifth
// items. The second face line is a plain triangle, so three faces come out.
TEST(ObjBuilder, ItemsBeyondTheFourthContinueAsAFan) {
  const QMeshTables t = Built(
      "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nv -1 0 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvt 0.2 0.2\n"
      "f 1/1 2/2 3/3 4/4 5/5\nf 6/6 1/1 5/5\n");
  ASSERT_EQ(t.FaceCount(), 3);
  ExpectFace(t.Faces()[0], {0, 1, 2, 3});
  // The fan piece is stored as a triangle by repeating its last vertex in the fourth slot.
  ExpectFace(t.Faces()[1], {0, 3, 4, 4});
  EXPECT_TRUE(t.Faces()[1].IsTriangle());
  // The fan's third corner comes from item 5/5, so its texture coordinate (0.5) travels with the
  // item into the fan.
  EXPECT_EQ(t.Corners()[t.Faces()[1].corner[2]].u, 0.5f);
  EXPECT_TRUE(Sound(t));
}

TEST(ObjBuilder, FacesWithoutTextureIndicesGetOneCornerPerVertex) {
  // The two faces share vertices 1, 3 and 4, yet each vertex has exactly one corner, so four in
  // all.
  const QMeshTables t = Built("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 3 4\n");
  EXPECT_EQ(t.CornerCount(), 4);
  for (const QMeshFace& f : t.Faces())
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.Corners()[f.corner[k]].vertex, f.vertex[k]);
  EXPECT_TRUE(Sound(t));
}

TEST(ObjBuilder, ACornerSharedByTwoVerticesIsCopiedOncePerVertex) {
  // Texture coordinate 1 is named at vertices 1, 2 and (twice) 3.
  const QMeshTables t = Built(
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nvt 0.25 0.75\nvt 0 0\nvt 9 9\n"
      "f 1/1 2/1 3/1\nf 3/1 4/2 1/1\nf 2/2 5/2 3/1\n");
  ASSERT_EQ(t.FaceCount(), 3);
  const QMeshFace& a = t.Faces()[0];
  // Vertices 1 and 2 name the same coordinate but get distinct corners, because each corner
  // belongs to one vertex.
  EXPECT_NE(a.corner[0], a.corner[1]);
  EXPECT_EQ(t.Corners()[a.corner[1]].u, 0.25f);
  EXPECT_EQ(t.Corners()[a.corner[1]].v, 0.75f);
  // Face 1's first item is 3/1, the same vertex and coordinate pair as face 0's third item.
  EXPECT_EQ(t.Faces()[1].corner[0], a.corner[2]) << "one copy for vertex 3, shared";
  EXPECT_EQ(t.Faces()[2].corner[2], a.corner[2]);
  // Coordinate 1 is first claimed at vertex 1 and copied for vertices 2 and 3. Coordinate 2 is
  // first claimed at vertex 4 and copied for vertices 2 and 5. Coordinate 3 is named by no face.
  EXPECT_EQ(t.CornerCount(), 2 + 4) << "two claimed, four copies; the coordinate no face names is dropped";
  EXPECT_TRUE(Sound(t));
}

TEST(ObjBuilder, ReadsRelativeIndicesCommentsAndStrayBlanks) {
  struct Case {
    const char* face;
    int32_t vertices[3];
  };
  // Negative indices count back from the last one read: with three vertices, -3 is vertex 0, and
  // texture -1 of two is the second. Normal fields after a second slash are not checked against
  // anything.
  const Case cases[] = {
      {"f -3 -2 -1", {0, 1, 2}},      {"f 1 2 3 # c", {0, 1, 2}},   {"f 1 2 3\r", {0, 1, 2}},
      {"f 1 2 +3", {0, 1, 2}},        {"\tf\t3  1\t2 ", {2, 0, 1}}, {"f 1/-1 2/-2/5 -1//7", {0, 1, 2}},
      {"f 1/1/1 2/0/0 3", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 1\n") + c.face + "\n";
    Result<ImportedTables> built = BuildTablesFromObj(text);
    ASSERT_TRUE(built.ok()) << c.face << ": " << built.reason();
    const QMeshTables& t = built.value().tables;
    ASSERT_EQ(t.FaceCount(), 1) << c.face;
    // Each single face is a triangle, so its third vertex fills the fourth slot too.
    ExpectFace(t.Faces()[0], {c.vertices[0], c.vertices[1], c.vertices[2], c.vertices[2]});
    EXPECT_TRUE(Sound(t)) << c.face;
  }
}

// Neighbour comparisons run cyclically, so a last item equal to the first is dropped. A face that
// shrinks below three items, or that folds back on an earlier vertex, gives no face.
TEST(ObjBuilder, ItemsRepeatingTheirNeighbourAreDroppedAndFoldedFacesSkipped) {
  struct Case {
    const char* face;
    std::vector<std::array<int32_t, 4>> faces;  // beside the quad 2 5 6 3 read after it
    int skipped;                                // face lines that gave no face
  };
  // Traces: "f 1 2 3 3 3 4 4" drops the runs and becomes the quad 0 1 2 3. "f 1 2 1" loses its
  // last item as a repeat of the first, leaving two items, so the line is skipped. In "f 1/1 1/2
  // 2/2 3/3", items repeat by vertex even though their texture indices differ.
  const Case cases[] = {
      {"f 1 1 2 3", {{0, 1, 2, 2}}, 0},
      {"f 1 2 2 3", {{0, 1, 2, 2}}, 0},
      {"f 1 2 3 1", {{0, 1, 2, 2}}, 0},
      {"f 1 2 3 3 3 4 4", {{0, 1, 2, 3}}, 0},
      {"f 1 2 1", {}, 1},
      {"f 1 1 1", {}, 1},
      {"f 1 2 1 2", {}, 1},
      {"f 1 2 1 3", {}, 1},
      {"f 1 2 3 2", {}, 1},
      {"f 1 2", {}, 1},
      {"f 1 2 1 3\nf 1 2\nf 4 4 4", {}, 3},
      // The pieces that fold have no area; the triangle is what the face encloses.
      {"f 1 2 3 1 4", {{0, 1, 2, 2}}, 0},
      {"f 1 2 3 4 1 2", {{0, 1, 2, 3}}, 0},
      {"f 1/1 1/2 2/2 3/3", {{0, 1, 2, 2}}, 0},
  };
  for (const Case& c : cases) {
    Result<ImportedTables> built =
        BuildTablesFromObj(std::string("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n") +
                           "vt 0 0\nvt 1 0\nvt 1 1\n" + c.face + "\nf 2 5 6 3\n");
    ASSERT_TRUE(built.ok()) << c.face << ": " << built.reason();
    // skippedFaces counts face lines, so the three-line case reports 3, while the trailing quad
    // still lets the build succeed.
    EXPECT_EQ(built.value().skippedFaces, c.skipped) << c.face;
    const QMeshTables& t = built.value().tables;
    ASSERT_EQ(t.FaceCount(), static_cast<int32_t>(c.faces.size()) + 1) << c.face;
    for (size_t f = 0; f < c.faces.size(); ++f)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(t.Faces()[f].vertex[k], c.faces[f][static_cast<size_t>(k)]) << c.face;
    ExpectFace(t.Faces().back(), {1, 4, 5, 2});
    EXPECT_TRUE(Sound(t)) << c.face;
  }
}

// Each reason is matched as a substring, so a case gives only the leading part it cares about;
// line numbers in reasons count from 1.
TEST(ObjBuilder, RefusesIndicesThatNameNothingNumbersThatCannotBeReadAndTextWithoutFaces) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Indices resolve against the vertices read so far, so a face that comes before its vertices is
  // refused at its own line. Numbers that are NaN, infinite or too large for a float (1e40) are
  // refused in v, vt and vn lines alike.
  const Case cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: vertex index \"0\""},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", "no face"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 2 1\n", "no face"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n", "line 4: vertex index \"99\" names none of the 3 vertices"},
      {"vt 0 0\nvt 1 1\nvt 0 1\n", "no face"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3\n", "line 5: texture index \"2\" names none of the 1"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n", "vertex index \"-4\""},
      {"f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", "line 1"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 x 2\n", "vertex index \"x\""},
      {"v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "line 1: \"nan\" is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 x\nf 1 2 3\n", "line 3: \"x\" is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 1e40\nf 1 2 3\n", "line 3: \"1e40\""},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt -inf 2\nf 1/1 2/1 3/1\n", "line 4: \"-inf\""},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -nan\nf 1 2 3\n", "line 4: \"-nan\""},
      {"", "no face"},
      {"\x7f\x45LF\x02\x01\x01\nf \xff\xfe\x01 2 3\n", "line 2: vertex index"},
  };
  for (const Case& c : cases) {
    const Result<ImportedTables> built = BuildTablesFromObj(c.text);
    ASSERT_FALSE(built.ok()) << c.text;
    EXPECT_NE(built.reason().find(c.reason), std::string::npos) << c.text << ": " << built.reason();
  }
}

}  // namespace
