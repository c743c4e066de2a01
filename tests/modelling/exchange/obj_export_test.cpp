// OBJ export: objects, running indices, mirror copies, which items take part, and reading it back.
#include "modelling/exchange/obj_export.h"

#include <gtest/gtest.h>

#include "modelling/exchange/obj_import.h"
#include "modelling/objects/helper_group.h"
#include "tests/modelling/exchange/exchange_scenes.h"

namespace {

using exchange_test::ExchangeScene;

class ObjExport : public ExchangeScene {};

// The text is split at '\n' only, so a '\r' would stay in a line. A last line with no line feed
// still counts, because npos takes the rest of the text.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.starts_with(start)) lines.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST_F(ObjExport, TheSecondObjectsIndicesRunOnFromTheFirstAndLinesEndWithLineFeedsOnly) {
  AddMesh(exchange_test::kCube, "First");
  AddMesh(exchange_test::kCube, "Second");
  const std::string text = ExportSceneObj(scene).value();
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(LinesStartingWith(text, "o "), (std::vector<std::string>{"o First", "o Second"}));
  const std::vector<std::string> faces = LinesStartingWith(text, "f ");
  // Each cube's six quads are written as 12 triangles.
  ASSERT_EQ(faces.size(), 24u);
  EXPECT_EQ(faces[0], "f 1/1 2/2 3/3");
  // The second cube's indices continue after the first cube's 8 vertices. Each vertex has a
  // texture line of its own number.
  EXPECT_EQ(faces[12], "f 9/9 10/10 11/11") << "the second cube's first vertex is number 9";
  // Vertex 7 of the cube is (1, 1, 1), and whole numbers are written with a trailing point.
  EXPECT_EQ(LinesStartingWith(text, "v ")[6], "v 1. 1. 1.");
  // There is one texture line per vertex: 8 per cube.
  EXPECT_EQ(LinesStartingWith(text, "vt ").size(), 16u);
}

TEST_F(ObjExport, AMirroredItemAddsAReflectedObjectOfItsOwnNameWithReversedWindingAndUnnamedItemsAreNoName) {
  // An empty name is written as "NoName". The mirror object takes that name plus "_mirror".
  EditMesh& mesh = AddMesh("v 1 2 3\nv 2 2 3\nv 1 3 3\nf 1 2 3\n", "");
  mesh.SetFlag1(true);
  AddMesh(exchange_test::kUnitQuad, "Vase").SetFlag1(true);
  const std::string text = ExportSceneObj(scene).value();
  EXPECT_EQ(LinesStartingWith(text, "o "),
            (std::vector<std::string>{"o NoName", "o NoName_mirror", "o Vase", "o Vase_mirror"}));
  // The mirror's first vertex is (1, 2, 3) with x negated.
  EXPECT_EQ(LinesStartingWith(text, "v ")[3], "v -1. 2. 3.");
  const std::vector<std::string> faces = LinesStartingWith(text, "f ");
  ASSERT_GE(faces.size(), 2u);
  EXPECT_EQ(faces[0], "f 1/1 2/2 3/3");
  // The mirror's indices start after the 3 original vertices, and its first two corners are
  // swapped.
  EXPECT_EQ(faces[1], "f 5/5 4/4 6/6");
}

TEST_F(ObjExport, EveryItemWithASurfaceTakesPartHiddenOrNotAndOthersWriteNothing) {
  EditMesh& hidden = AddMesh(exchange_test::kUnitQuad, "Hidden");
  // Exclusion and hidden layers do not keep an item out of the OBJ, unlike the X export.
  hidden.SetFlag(item_flags::kExcluded, true);
  EditMesh& offLayer = AddMesh(exchange_test::kUnitQuad, "OffLayer");
  offLayer.SetLayer(3);
  scene.SetLayerMask(~(1u << 3));
  // A helper group has no surface, so it writes no object line.
  scene.AddObject(std::make_unique<HelperGroup>());
  EXPECT_EQ(LinesStartingWith(ExportSceneObj(scene).value(), "o "),
            (std::vector<std::string>{"o Hidden", "o OffLayer"}));
}

TEST_F(ObjExport, ReadingTheExportBackGivesEveryPositionAndTriangleExactly) {
  const EditMesh& original =
      AddMesh("v 0.1 -2.5e-7 123456.789\nv 1e-30 3.3333333 -0.7\nv 7 8 9\nv 1 2 3\nf 1 2 3 4\n", "Odd");
  GeometryBuffer read;
  const Result<ObjImportReport> report = ImportObj(read, ExportSceneObj(scene).value());
  ASSERT_TRUE(report.ok()) << report.reason();
  const GeometryBuffer& written = original.Surface().Geometry();
  ASSERT_EQ(read.GetVertexCount(), written.GetVertexCount());
  // The read-back vertices must match in number and order, so each written corner comes back as
  // one vertex.
  for (int k = 0; k < read.GetVertexCount(); ++k)
    EXPECT_EQ(read.Vertices()[k].position, written.Vertices()[k].position) << k;
  ASSERT_EQ(read.GetTriangleCount(), written.GetTriangleCount());
  for (int k = 0; k < read.GetTriangleCount(); ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read.Triangles()[k].index[i], written.Triangles()[k].index[i]);
}

}  // namespace
