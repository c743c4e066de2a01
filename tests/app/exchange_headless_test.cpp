// End-to-end: "Export..." writes the scene as OBJ, 3DS or X by the chosen extension and reports what it
// cannot write; "Import OBJ..." brings a file in as a quad mesh and reports a file it cannot take.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "tests/app/kelpa_run_fixture.h"

namespace {

class ExchangeHeadlessTest : public KelpaRunFixture {
 protected:
  // Runs the events (after a lathe is made, when asked) with the answers, then closes without saving.
  Result RunWith(const std::string& events, const std::string& answers, bool lathe = true) {
    const std::string start = lathe ? kLathe : "";
    return Run("--headless --size 320x240 --events '" + Write("events.txt", start + events + "close\n") +
               "' --answers '" + Write("answers.txt", answers + "no\n") + "'");
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Path(const std::string& name) { return (folder_ / name).string(); }

  static constexpr const char* kLathe =
      "command !?ScratchCurve:Drawing:Prepare\n"
      "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.2,-1.9,0\n"
      "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:1.0,1,0\n"
      "command !?ScratchCurve:AddPoint:0,2,0\ncommand !Scene:Create:Lathe\n";
};

long Count(const std::string& text, const std::string& part) {
  long count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// An exported OBJ of the square from (0, 0, 0) to (2, 2, 0) as two triangles (and any more given).
void ExpectTwoByTwoSquare(const std::string& exported, long triangles = 2) {
  EXPECT_EQ(Count(exported, "\nf "), triangles) << exported;
  for (const char* position : {"v 0. 0. 0.\n", "v 2. 0. 0.\n", "v 2. 2. 0.\n", "v 0. 2. 0.\n"})
    EXPECT_NE(exported.find(position), std::string::npos) << position << " in\n" << exported;
}

TEST_F(ExchangeHeadlessTest, ExportWritesTheFormatTheExtensionNames) {
  struct Case {
    const char* answer;  // the name typed into the dialog
    const char* file;    // the file written
    std::string start;
  } cases[] = {
      {"scene.obj", "scene.obj", "o "},
      {"plain", "plain.OBJ", "o "},  // the dialog's default extension
      {"scene.3DS", "scene.3DS", "MM"},
      {"scene.x", "scene.x", "xof 0303bin 0032"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const Result result = RunWith("menu 33000\n", "file " + Path(c.answer) + "\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("dialog: Save As (OBJ (*.obj)"), std::string::npos) << result.errors;
    EXPECT_TRUE(Read(c.file).starts_with(c.start)) << result.errors;
  }
  EXPECT_GT(Count(Read("scene.obj"), "\nf "), 10) << "the lathe's triangles";
}

// The mirror clone (L) is written as a second object with a name of its own, so a program that joins objects
// of one name keeps the two apart.
TEST_F(ExchangeHeadlessTest, AMirrorCloneIsExportedAsAnObjectOfItsOwnName) {
  const Result result = RunWith("mouse move 100 200\nkey down 76\nkey up 76\nmenu 33000\nmenu 33000\n",
                                "file " + Path("clone.obj") + "\nfile " + Path("clone.3ds") + "\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  const std::string obj = Read("clone.obj");
  EXPECT_TRUE(obj.starts_with("o Lathe1\n")) << obj.substr(0, 40);
  EXPECT_EQ(Count(obj, "\no "), 1);
  EXPECT_EQ(Count(obj, "\no Lathe1_mirror\n"), 1);
  const std::string threeDs = Read("clone.3ds");
  EXPECT_EQ(Count(threeDs, std::string("Lathe10", 8)), 1);
  EXPECT_EQ(Count(threeDs, std::string("Lathe11", 8)), 1);
}

TEST_F(ExchangeHeadlessTest, TheScenesFileExportVerbOpensTheSameDialog) {
  const Result result = RunWith("command !Scene:File:Export\n", "file " + Path("verb.obj") + "\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(Read("verb.obj").starts_with("o ")) << result.errors;
}

TEST_F(ExchangeHeadlessTest, AnExportThatCannotBeWrittenIsReportedAndWritesNothing) {
  const Result unknown = RunWith("menu 33000\n", "file " + Path("scene.stl") + "\n");
  EXPECT_NE(unknown.errors.find("dialog: Nothing was exported: " + Path("scene.stl") + " is not an .obj, .3ds or .x"),
            std::string::npos)
      << unknown.errors;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "scene.stl"));
  const Result missing = RunWith("menu 33000\n", "file " + Path("no/such/folder.obj") + "\n");
  EXPECT_NE(missing.errors.find("dialog: Nothing was exported to " + Path("no/such/folder.obj") +
                                ": No such file or directory.\n"),
            std::string::npos)
      << missing.errors;
}

TEST_F(ExchangeHeadlessTest, ExportingNoTriangleSaysSoAndLeavesTheFileAlone) {
  const std::string meshPointsOnly =
      "command !?SelectedObject:SetTMF:3,1\ncommand !?SelectedObject:AddMeshPoint:0.1,0.1\n"
      "command !?SelectedObject:AddMeshPoint:0.9,0.2\n";
  struct Case {
    const char* file;
    std::string events;  // before the export
    bool lathe;
  } cases[] = {
      {"empty.obj", "", false},
      {"empty.3ds", "", false},
      {"empty.x", "", false},
      // The X export leaves hidden objects out.
      {"hidden.x", "command !Scene:SelectItem:1\nmenu 32911\n", true},
      // Two mesh points stand in for the lathe's surface and make no face.
      {"points.x", meshPointsOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, "before");
    const Result result = RunWith(c.events + "menu 33000\n", "file " + Path(c.file) + "\n", c.lathe);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("dialog: There is nothing to export.\n"), std::string::npos) << result.errors;
    EXPECT_EQ(Read(c.file), "before");
  }
}

TEST_F(ExchangeHeadlessTest, ImportBringsTheFileInAsAQuadMeshThatExportsTheSamePositions) {
  Write("square.obj", "# a unit square\nv 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nvt 0 0\nf 1/1 2/1 3/1 4/1\n");
  const Result result = RunWith(
      "menu 32973\nmenu 33000\nmenu 32847\n",
      "file " + Path("square.obj") + "\nfile " + Path("back.obj") + "\nfile " + Path("saved.klp") + "\n", false);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.errors.find("dialog: Open (OBJ (*.obj) |*.OBJ"), std::string::npos) << result.errors;
  ExpectTwoByTwoSquare(Read("back.obj"));
  const std::string saved = Read("saved.klp");
  const std::array<char, 4> qmesh{0x08, 0x00, 0x17, static_cast<char>(0xED)};
  EXPECT_NE(std::search(saved.begin(), saved.end(), qmesh.begin(), qmesh.end()), saved.end())
      << "the document holds a quad mesh";
}

TEST_F(ExchangeHeadlessTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  // The first line is a vertex: losing it would shift every index and leave the face naming a fifth vertex.
  Write("marked.obj", "\xEF\xBB\xBFv 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4\n");
  const Result result =
      RunWith("menu 32973\nmenu 33000\n", "file " + Path("marked.obj") + "\nfile " + Path("back.obj") + "\n", false);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors.find("Nothing was imported"), std::string::npos) << result.errors;
  ExpectTwoByTwoSquare(Read("back.obj"));
}

// Faces with no area (fewer than three different corners, or a corner named twice out of turn) are left out
// and counted in one notice; the rest of the file comes in.
TEST_F(ExchangeHeadlessTest, FacesWithoutAreaAreSkippedWithANoticeAndTheRestImported) {
  const std::string path = Path("slivers.obj");
  const std::string why = " no area (fewer than three different corners, or a corner named twice).\n";
  const struct {
    const char* faces;   // beside the square "f 1 2 3 4"
    std::string notice;  // empty for none
    long exported;       // triangles
  } cases[] = {
      {"f 1 2 1 3\nf 1 2 3 2\nf 1 2\nf 3 3 3\n", "4 faces of " + path + " were skipped: they have" + why, 2},
      {"f 1 2 1 3\n", "1 face of " + path + " was skipped: it has" + why, 2},
      // A repeat in a row is dropped and the face kept: a triangle on the square.
      {"f 1 1 2 3\n", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faces);
    Write("slivers.obj", std::string("v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4\n") + c.faces);
    std::filesystem::remove(folder_ / "back.obj");
    const Result result =
        RunWith("menu 32973\nmenu 33000\n", "file " + path + "\nfile " + Path("back.obj") + "\n", false);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors.find("Nothing was imported"), std::string::npos) << result.errors;
    if (c.notice.empty())
      EXPECT_EQ(result.errors.find("skipped"), std::string::npos) << result.errors;
    else
      EXPECT_NE(result.errors.find("dialog: " + c.notice), std::string::npos) << result.errors;
    ExpectTwoByTwoSquare(Read("back.obj"), c.exported);
  }
}

TEST_F(ExchangeHeadlessTest, AFileThatCannotBeImportedIsReportedAndAddsNothing) {
  Write("bad.obj", "v 0 0 0\nf 1 2 3\n");
  const Result bad =
      RunWith("menu 32973\nmenu 33000\n", "file " + Path("bad.obj") + "\nfile " + Path("after.obj") + "\n", false);
  EXPECT_NE(bad.errors.find("dialog: Nothing was imported from " + Path("bad.obj") +
                            ": line 2: vertex index \"2\" names none of the 1 vertices defined"),
            std::string::npos)
      << bad.errors;
  EXPECT_NE(bad.errors.find("dialog: There is nothing to export."), std::string::npos) << "the scene stayed empty";
  EXPECT_FALSE(std::filesystem::exists(folder_ / "after.obj"));
  const Result missing = RunWith("menu 32973\n", "file " + Path("missing.obj") + "\n", false);
  EXPECT_NE(missing.errors.find("dialog: Nothing was imported from " + Path("missing.obj") +
                                ": No such file or directory.\n"),
            std::string::npos)
      << missing.errors;
}

// A point, texture or normal line with a number that cannot be read, or is not finite, refuses the file like
// a bad index: it is named with its line, and nothing is imported.
TEST_F(ExchangeHeadlessTest, ANumberThatCannotBeReadIsReportedWithItsLineAndAddsNothing) {
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"v 0 0 x\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", "line 1: \"x\" is not a finite number"},
      {"v 0 0 0\nv 1 inf 0\nv 1 1 0\nf 1 2 3\n", "line 2: \"inf\" is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 1e40\nf 1 2 3\n", "line 3: \"1e40\" is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0.5 nan\nf 1/1 2/1 3/1\n", "line 4: \"nan\" is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1z\nf 1 2 3\n", "line 4: \"1z\" is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Write("bad.obj", c.text);
    const Result bad =
        RunWith("menu 32973\nmenu 33000\n", "file " + Path("bad.obj") + "\nfile " + Path("after.obj") + "\n", false);
    EXPECT_EQ(bad.status, 0) << bad.errors;
    EXPECT_NE(bad.errors.find("dialog: Nothing was imported from " + Path("bad.obj") + ": " + c.said + ".\n"),
              std::string::npos)
        << bad.errors;
    EXPECT_NE(bad.errors.find("dialog: There is nothing to export."), std::string::npos) << "the scene stayed empty";
  }
}

}  // namespace
