// End-to-end record and replay: sessions recorded through the real program, each played back by a fresh run
// from an empty scene, give the recording session's items and painted maps byte for byte.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/virtual_keys.h"
#include "tests/app/document_run_fixture.h"
#include "tests/app/drag_events.h"
#include "tests/support/recorded_session.h"

namespace {

namespace vk = platform::vk;

// The panels are hidden and the view headers show only under the pointer, so the four views fill the window
// as the strokes' positions expect.
constexpr const char* kNoPanels = "command !GUIManager:HidePanels:1\nmenu 32917\n";
constexpr const char* kRecord = "command !Scene:Script:Record\n";
constexpr const char* kSaveMenu = "menu 32847\n";
constexpr const char* kUndoMenu = "menu 57643\n";

std::string Press(unsigned key) { return "key down " + std::to_string(key) + "\nkey up " + std::to_string(key) + "\n"; }
std::string Click(int x, int y, const char* button = "left") {
  const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
  return "mouse move " + at + "mouse down " + button + " " + at + "mouse up " + button + " " + at;
}

// A lathe drawn in the front view; the perspective view shows it under kOverLathe.
const std::string kMakeLathe = "command !ToolManager:SetTool:tCLathe\n" + DragEvents(kAxis) + DragEvents(kProfile);
const Stroke kOverLathe{{{640, 100}, {650, 150}, {660, 200}}};
// Across the middle of the map view that takes the top view's place.
const Stroke kOverMap{{{100, 100}, {200, 150}, {300, 200}}};
// Over the lathe's profile in the front view.
const Stroke kOverProfile{{{300, 380}, {340, 420}, {360, 470}}};

// The same lathe from typed points, for sessions that need no view.
constexpr const char* kTypedLathe =
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:0,-2,0\ncommand !?ScratchCurve:AddPoint:1.8,-1,0\n"
    "command !?ScratchCurve:AddPoint:0,2,0\ncommand !Scene:Create:Lathe\n";
// A paint stroke sent to the paint box as a view sends one.
constexpr const char* kTypedStroke =
    "command !PaintBox:START:Paint\ncommand !PaintBox:Paint:0.2,0.5\ncommand !PaintBox:Paint:0.5,0.55\n"
    "command !PaintBox:Paint:0.8,0.6\ncommand !PaintBox:END:Paint\n";

constexpr const char* kBakeOptions = "fields Bake Lights to Texture=1; Max # Samples=4\n";

// One recorded session and what it is to leave.
struct Session {
  // The row's name, and what it records.
  const char* name;
  const char* feature;
  std::string events;
  // Answers of the dialogs the session opens, and of those its script opens when played.
  std::string answers = "";
  std::string replayAnswers = "";
  // A line the session's script must hold: the part of the session its row is about.
  const char* recorded = "";
  // Item chunks of the document and painted maps saved beside it.
  int items = 1;
  int maps = 0;
  // Events and answers before the recording starts: state the script must carry.
  std::string before = "";
  std::string beforeAnswers = "";
  // The panels stay shown (they are what the session works with), at their size.
  bool panels = false;
};

// A row shows by its name in the test list.
void PrintTo(const Session& s, std::ostream* out) { *out << s.name; }

class ReplayHeadlessTest : public DocumentRunFixture {
 protected:
  void SetUp() override {
    DocumentRunFixture::SetUp();
    // Files whose paths have blanks, as a user's often do.
    std::filesystem::create_directories(folder_ / "my files");
    std::filesystem::copy_file(std::filesystem::path(KELPA_BINARY_DIR) / "app" / "maps" / "sketch.bmp",
                               folder_ / "my files" / "old stone.bmp");
    std::ofstream(folder_ / "my files" / "a cube.obj")
        << "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
           "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
           "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 5 1 4 8\n";
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // The recorded script and what both runs printed.
  struct Runs {
    std::string script;
    Result recording, replay;
  };

  // Runs the session recorded and saved as doc.klp (moved with its maps into "recording"), then plays the
  // script in a fresh run, each run with settings of its own, which saves doc.klp again.
  Runs RecordAndReplay(const Session& s) {
    const std::filesystem::path recording = folder_ / "recording", replay = folder_ / "replay";
    std::filesystem::create_directories(recording);
    std::filesystem::create_directories(replay);
    const std::string script = (recording / "session.txt").string(), document = Path("doc.klp");
    const std::string size = s.panels ? " --size 1024x768" : " --size 800x600";

    const std::string events =
        Write("recording.events", InFolder(std::string(s.panels ? "" : kNoPanels) + s.before + kRecord + s.events +
                                           "command !Scene:Script:Stop\n" + kSaveMenu));
    const std::string answers = Write("recording.answers", InFolder(s.beforeAnswers + "file " + script + "\n" +
                                                                    s.answers + "file " + document + "\n"));
    const Result recorded =
        RunIn(recording, "--headless" + size + " --events '" + events + "' --answers '" + answers + "'", kNoLeakCheck);
    EXPECT_EQ(recorded.status, 0) << recorded.errors;
    for (const std::string& file : DocumentFiles(folder_)) std::filesystem::rename(folder_ / file, recording / file);

    const std::string replayAnswers = Write("replay.answers", InFolder(s.replayAnswers + "file " + document + "\n"));
    const Result replayed = RunIn(replay,
                                  "--headless" + size + " --events '" + Write("replay.events", kSaveMenu) +
                                      "' --answers '" + replayAnswers + "' '" + script + "'",
                                  kNoLeakCheck);
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
    std::ifstream in(script, std::ios::binary);
    return {{std::istreambuf_iterator<char>(in), {}}, recorded, replayed};
  }

  // Plays the recorded script at start-up and again by Play Script in the same run, which saves doc.klp (the
  // replay's files are removed first).
  void ReplayTwiceInOneRun() {
    for (const std::string& file : DocumentFiles(folder_)) std::filesystem::remove(folder_ / file);
    const std::filesystem::path twice = folder_ / "twice";
    std::filesystem::create_directories(twice);
    const std::string script = (folder_ / "recording" / "session.txt").string();
    const std::string answers = Write("twice.answers", "file " + script + "\nfile " + Path("doc.klp") + "\n");
    const Result played =
        RunIn(twice,
              "--headless --size 800x600 --events '" + Write("twice.events", "menu 32961\nmenu 32847\n") +
                  "' --answers '" + answers + "' '" + script + "'",
              kNoLeakCheck);
    ASSERT_EQ(played.status, 0) << played.errors;
  }

  // The document and the painted maps named after it in `folder`.
  static std::vector<std::string> DocumentFiles(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == "doc.klp" || name.starts_with("doc_i")) files.push_back(name);
    }
    std::ranges::sort(files);
    return files;
  }

  // The replay's document holds the recording's items, and each painted map has the recording's bytes.
  void ExpectTheRecordedDocument(const Session& s) {
    ASSERT_EQ(ItemTags("recording/doc.klp").size(), size_t(s.items));
    EXPECT_EQ(ItemBytes("doc.klp"), ItemBytes("recording/doc.klp"));
    const std::vector<std::string> maps = DocumentFiles(folder_ / "recording");
    ASSERT_EQ(maps.size(), size_t(s.maps) + 1) << "the document and its maps, no other";
    EXPECT_EQ(DocumentFiles(folder_), maps);
    for (const std::string& map : maps) {
      if (map != "doc.klp") {
        EXPECT_EQ(Bytes(map), Bytes("recording/" + map)) << map;
      }
    }
  }
};

const Session kSessions[] = {
    {.name = "StrokesAndItems",
     .feature = "strokes and items: a lathe, a line, moved, turned and grouped",
     .events = kMakeLathe + "command !ToolManager:SetTool:tCLine\n" +
               DragEvents({{{60, 520}, {130, 520}, {200, 520}, {270, 520}, {340, 520}}}) + Press('T') +
               DragEvents({{{100, 400}, {140, 420}, {180, 430}}}) + "command !ToolManager:SetTool:tRotate\n" +
               DragEvents({{{100, 400}, {140, 380}}}) + "command !Scene:Create:Group\n",
     .recorded = "START:Rotate",
     .items = 3},
    // Ctrl turns the widget tool into the rotating widget, whose brush the script must name.
    {.name = "QuadMeshEditsAndDrags",
     .feature = "quad-mesh edits and drags: widgets (one with Ctrl held), a warp stroke, selection, subdivision",
     .events = kMakeLathe + Press('K') + Press('W') + "key down " + std::to_string(vk::kControl) + "\n" +
               DragEvents(kOverProfile) + "key up " + std::to_string(vk::kControl) + "\n" +
               DragEvents({{{310, 450}, {330, 455}, {350, 470}}}) + "command !ToolManager:SetTool:tWarpAdd\n" +
               DragEvents({{{280, 400}, {300, 430}, {310, 470}}}) + "menu 32979\nmenu 32975\n",
     .recorded = "Widgit:PrepareRotate"},
    {.name = "PaintingIn3DAndMapViews",
     .feature = "painting in 3D and map views with a soft brush, and smoothing",
     .events = kMakeLathe + Press('B') + Press('3') + DragEvents(kOverLathe) +
               "command !PaintBox:SetActiveTexture:3\n" + DragEvents(kOverMap) +
               "command !ToolManager:SetTool:tSmooth\n" + DragEvents({{{120, 200}, {280, 120}}}),
     .recorded = "START:Smooth",
     .maps = 1},
    // A map loaded from a path with blanks by the map button's right click; the colour well, the colour area,
    // the brush size and the Kelpa Map slider; then a fill of the loaded map.
    {.name = "Panels",
     .feature = "panels: a map from a path with blanks, colours, the brush and the Kelpa Map",
     .events = std::string(kTypedLathe) + Click(886, 100, "right") + Click(890, 480) +
               DragEvents({{{900, 520}, {960, 530}, {990, 540}}}) + DragEvents({{{960, 613}, {1000, 613}}}) +
               DragEvents({{{960, 172}, {990, 172}}}) + "menu 32947\n",
     .answers = "file {dir}/my files/old stone.bmp\ncolour 20,200,90\n",
     .recorded = "LoadTexture:",
     .maps = 1,
     .panels = true},
    {.name = "MenuItems",
     .feature = "menu items: colour, image map, make symmetrical, import OBJ, new groups",
     .events = std::string(kTypedLathe) + "menu 32799\nmenu 32803\nmenu 32876\nmenu 32973\nmenu 32900\nmenu 32901\n",
     .answers = "colour 10,20,30\nfile {dir}/my files/old stone.bmp\nfile {dir}/my files/a cube.obj\n",
     .recorded = "ImportObj:",
     .items = 4},
    {.name = "RaytraceAnswers",
     .feature = "raytrace answers: the plate baked with the vase's shadow, the vase rendered",
     .events = kVaseOnPlate + "command !Scene:SelectItem:2\ncommand !PaintBox:Raytrace:Default\n"
                              "command !Scene:SelectItem:1\ncommand !PaintBox:Raytrace:Default\n",
     .answers = std::string(kBakeOptions) + "ok\n",
     .replayAnswers = std::string(kBakeOptions) + "ok\n",
     .recorded = "Raytrace:Default",
     .items = 2,
     .maps = 2},
    {.name = "UndoMixedIn",
     .feature = "undo mixed in: strokes, a move, a fill and a conversion taken back",
     .events = kMakeLathe + Press('B') + DragEvents(kOverLathe) + kUndoMenu + "command !PaintBox:SetActiveTexture:3\n" +
               DragEvents(kOverMap) + Press('T') + DragEvents({{{100, 450}, {140, 470}}}) + kUndoMenu +
               "command !PaintBox:Fill:Paint\n" + kUndoMenu + Press('K') + DragEvents({{{120, 200}, {280, 120}}}) +
               kUndoMenu + kUndoMenu,
     .recorded = "Edit:Undo",
     .maps = 1},
};

class RecordedSessionTest : public ReplayHeadlessTest, public ::testing::WithParamInterface<Session> {};

TEST_P(RecordedSessionTest, ReplaysFromAnEmptySceneToTheSameItemsAndMaps) {
  const Session& s = GetParam();
  SCOPED_TRACE(s.feature);
  const std::string script = test_support::RecordedSession(RecordAndReplay(s).script);
  EXPECT_NE(script.find(s.recorded), std::string::npos) << script;
  ExpectTheRecordedDocument(s);
}

INSTANTIATE_TEST_SUITE_P(Features, RecordedSessionTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

// State set before the recording started, which the session never sets: the active map kind (the fill and the
// stroke go to the Highlight map), the paint colour, the paint and warp brushes, the warp size and Hide
// Interior (the inverted selection that is extruded). Painting and raytracing drew random numbers before the
// recording, and the object they painted is gone when the session's document is saved.
TEST_F(ReplayHeadlessTest, ARecordingStartsFromTheStateAndRandomNumbersOfItsStart) {
  const Session s{
      .name = "StateBeforeTheRecording",
      .feature = "state before the recording",
      .events = kMakeLathe + "command !PaintBox:Fill:Paint\n" + kTypedStroke +
                "command !PaintBox:SetActiveTexture:0\ncommand !PaintBox:Raytrace:Default\n" + Press('K') +
                "command !ToolManager:SetTool:tWarpAdd\n" + DragEvents({{{280, 400}, {300, 430}, {310, 470}}}) +
                "menu 32981\nmenu 32974\n",
      .answers = kBakeOptions,
      .replayAnswers = kBakeOptions,
      .maps = 2,
      .before =
          "command !?ScratchCurve:Drawing:Prepare\ncommand !?ScratchCurve:AddPoint:0,-2,0\n"
          "command !?ScratchCurve:AddPoint:1.8,-1,0\ncommand !?ScratchCurve:AddPoint:0,2,0\n"
          "command !Scene:Create:Loft\n" +
          std::string(kTypedStroke) +
          "command !PaintBox:Raytrace:Default\n"
          "command !PaintBox:SetActiveTexture:2\ncommand !PaintBox:SetActiveColour:4278190335\n"
          "command !PaintBox:SetPaintBrush:0.8,20,0.2\ncommand !PaintBox:SetWarpBrush:0.6,8,0.3\n"
          "command !Scene:WarpStart:0,0,0\ncommand !Scene:WarpSize:0.7,0.2,0.1\ncommand !Scene:Warp:SizeStop\n"
          "menu 32991\nmenu 32772\n",
      .beforeAnswers = std::string(kBakeOptions) + "yes\n"};
  const std::string script = RecordAndReplay(s).script;
  const std::string state = script.substr(0, script.find(CommandRouter::kSessionComment));
  for (const char* line : {"SetActiveMapKind:2\n", "SetActiveColour:4278190335\n", "SetPaintBrush:0.8,20.,0.2\n",
                           "SetWarpBrush:0.6,8.,0.3\n", "SetDrawOption:9,1\n"})
    EXPECT_NE(state.find(line), std::string::npos) << line << " in\n" << state;
  ExpectTheRecordedDocument(s);
}

// Played again in the same run (Play Script clears the scene first), the script starts from the state it
// opens with, not from what its first pass left (a green paint colour): the filled map is the recording's, and
// the first pass's map, whose object is gone, is not saved.
TEST_F(ReplayHeadlessTest, AScriptPlayedTwiceInOneRunPaintsTheSameTheSecondTime) {
  const Session s{.name = "PlayedTwice",
                  .feature = "a fill in the colour chosen before, a stroke in one chosen during the session",
                  .events = std::string(kTypedLathe) + "command !PaintBox:Fill:Paint\n" +
                            "command !PaintBox:SetActiveColour:4278255360\n" + kTypedStroke,
                  .maps = 1,
                  .before = "command !PaintBox:SetActiveColour:4278190335\n"};
  RecordAndReplay(s);
  ExpectTheRecordedDocument(s);
  ReplayTwiceInOneRun();
  EXPECT_EQ(DocumentFiles(folder_), (std::vector<std::string>{"doc.klp", "doc_i1.BMP"}));
  EXPECT_EQ(Bytes("doc_i1.BMP"), Bytes("recording/doc_i1.BMP"));
}

// Default names count what the run made before the recording started, though New cleared it; the replay in a
// fresh run and the one played again in the same run (Play Script clears the model too) name the items as the
// recording did.
TEST_F(ReplayHeadlessTest, AReplayNamesItsItemsAsTheRecordingDid) {
  const std::string meshInGroup =
      std::string(kTypedLathe) + "command !Scene:Mesh:Convert\ncommand !Scene:Create:Group\n";
  const Session s{.name = "DefaultNames",
                  .feature = "a lathe converted and grouped, and a lathe, after one of each was made and cleared",
                  .events = meshInGroup + kTypedLathe,
                  .items = 3,
                  .before = meshInGroup + "command !Scene:File:Clear\n",
                  .beforeAnswers = "yes\n"};
  RecordAndReplay(s);
  const std::vector<char> items = ItemBytes("recording/doc.klp");
  for (const std::string name : {"QMesh2", "Group2", "Lathe3"})
    EXPECT_NE(std::search(items.begin(), items.end(), name.begin(), name.end()), items.end()) << name;
  ExpectTheRecordedDocument(s);
  ReplayTwiceInOneRun();
  ExpectTheRecordedDocument(s);
}

// Lines written with their target in front, as the guide shows them, play as the same lines after a
// "SetListener" do, and the listener before them stays: the documents are the same, thumbnail (one view)
// included.
TEST_F(ReplayHeadlessTest, AddressedLinesInAScriptBuildWhatTheListenerFormBuilds) {
  const std::string lathe =
      "SetListener:?ScratchCurve\nDrawing:Prepare\nAddPoint:0,-2,0\nAddPoint:1.4,-1.5,0\nAddPoint:1.0,1,0\n"
      "AddPoint:0,2,0\nSetListener:Scene\nCreate:Lathe\n";
  const std::string addressed = lathe +
                                "!GUIManager:SetViewLayout:0\n!?SelectedObject:SetName:Vase\nCreate:Line\n"
                                "!?SelectedObject:AddMeshPoint:0.1,0.1\n! ?SelectedObject : AddMeshPoint:0.5,0.2\n"
                                "!Scene:SelectItem:1\n!Scene:Mesh:Convert\n";
  const std::string listened = lathe +
                               "SetListener:GUIManager\nSetViewLayout:0\nSetListener:?SelectedObject\nSetName:Vase\n"
                               "SetListener:Scene\nCreate:Line\nSetListener:?SelectedObject\nAddMeshPoint:0.1,0.1\n"
                               "AddMeshPoint:0.5,0.2\nSetListener:Scene\nSelectItem:1\nMesh:Convert\n";
  for (const auto& [name, script] : {std::pair{"addressed", addressed}, std::pair{"listened", listened}}) {
    const std::filesystem::path folder = folder_ / name;
    std::filesystem::create_directories(folder);
    const Result played = RunIn(
        folder,
        "--headless --size 800x600 --events '" + Write(std::string(name) + ".events", kSaveMenu) + "' --answers '" +
            Write(std::string(name) + ".answers", "file " + (folder / "doc.klp").string() + "\n") + "' '" +
            Write(std::string(name) + ".txt", script) + "'",
        kNoLeakCheck);
    ASSERT_EQ(played.status, 0) << played.errors;
  }
  EXPECT_EQ(ItemTags("addressed/doc.klp"), (std::vector<uint32_t>{0xED170008, kLine}));
  EXPECT_EQ(Bytes("addressed/doc.klp"), Bytes("listened/doc.klp"));
}

// A map file that cannot be loaded, live or played, is reported with its path; the object keeps its default map.
TEST_F(ReplayHeadlessTest, AMapThatCannotBeLoadedIsReportedLiveAndReplayed) {
  const Session s{.name = "MissingMap",
                  .feature = "a map that is not there",
                  .events = std::string(kTypedLathe) + "command !PaintBox:LoadTexture:{dir}/my files/no map.bmp\n"};
  const Runs runs = RecordAndReplay(s);
  const std::string said = "dialog: The map was not loaded from " + Path("my files/no map.bmp") + ": ";
  EXPECT_NE(runs.recording.errors.find(said), std::string::npos) << runs.recording.errors;
  // Played, the path has lost its blanks.
  EXPECT_NE(runs.replay.errors.find("dialog: The map was not loaded from " + Path("myfiles/nomap.bmp") + ": "),
            std::string::npos)
      << runs.replay.errors;
  ExpectTheRecordedDocument(s);
}

}  // namespace
