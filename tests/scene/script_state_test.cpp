// What a recording opens with and what the menu records: the state lines restore the tool, the warp size and
// the pick options; the generators start over; the object menu's dialogs and the options send their lines.
#include <memory>

#include "core/activity_options.h"
#include "core/command_map.h"
#include "core/command_router.h"
#include "gui/tools/tool_manager.h"
#include "modelling/objects/default_names.h"
#include "modelling/raycast/random_mt.h"
#include "platform/math/run_time_rand.h"
#include "tests/core/command_test_doubles.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/recorded_session.h"

namespace {

class ScriptStateTest : public StartedSceneFixture {
 protected:
  void TearDown() override {
    g_activityOptions = ActivityOptions{};
    StartedSceneFixture::TearDown();
  }

  // What `action` records, after the opening state.
  template <class Action>
  std::string Recorded(Action action) {
    const std::string script = (folder_ / "recorded.txt").string();
    scene_.Router().StartRecording(script);
    action();
    scene_.Router().StopRecording();
    return test_support::RecordedSession(ReadWholeFile(script));
  }
};

TEST_F(ScriptStateTest, StateLinesRestoreTheToolTheExactWarpSizeAndThePickOptions) {
  ToolManager& tools = scene_.Interface().Tools();
  tools.SetCurrentTool(tools::kWidgetRotate);
  // A measured size no six-digit number gives back.
  scene_.HandleCommand("WarpStart", "0.1,0.2,0.3");
  scene_.HandleCommand("WarpSize", "0.812345,-0.4,1.7");
  scene_.HandleCommand("Warp", "SizeStop");
  const float size = scene_.WarpSize();
  ASSERT_TRUE(ExecuteCommand(scene_, 32991));
  ASSERT_TRUE(g_activityOptions.DrawingOption(drawing_option::kHideInterior));
  const std::vector<std::string> lines = scene_.StateLines();

  tools.SetCurrentTool(tools::kMove);
  scene_.HandleCommand("WarpStart", "0,0,0");
  ExecuteCommand(scene_, 32991);
  ExecuteCommand(scene_, 32886);
  for (const std::string& line : lines) scene_.Router().SendCommand(line);
  EXPECT_EQ(tools.CurrentTool(), tools::kWidgetRotate);
  EXPECT_EQ(scene_.WarpSize(), size);
  EXPECT_FALSE(scene_.WarpSizing());
  EXPECT_TRUE(g_activityOptions.DrawingOption(drawing_option::kHideInterior));
  EXPECT_FALSE(g_activityOptions.DrawingOption(drawing_option::kFastEdit));
}

// The state lines carry the counts default names are made from: items made after them are named as the
// items made right after the lines were taken.
TEST_F(ScriptStateTest, StateLinesRestoreTheCountsOfDefaultNames) {
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  const std::vector<std::string> lines = scene_.StateLines();
  const std::string nextLathe = "Lathe" + std::to_string(ItemsCounted(NamedKind::Lathe) + 1);
  const std::string nextGroup = "Group" + std::to_string(ItemsCounted(NamedKind::Group) + 1);
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  scene_.HandleCommand("Create", "Group");

  for (const std::string& line : lines) scene_.Router().SendCommand(line);
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  EXPECT_EQ(scene_.Items().GetSelected()->GetName(), nextLathe);
  scene_.HandleCommand("Create", "Group");
  EXPECT_EQ(scene_.Items().GetSelected()->GetName(), nextGroup);
}

// "SetNameCount" takes a kind's word with its blank (as a state line is written) or without (as it is
// played); a negative count is 0 and an unknown word changes nothing.
TEST_F(ScriptStateTest, SetNameCountSetsTheCountOfTheKindNamed) {
  SetItemsCounted(NamedKind::Lathe, 2);
  const struct {
    const char* arguments;
    NamedKind kind;
    int count;
  } cases[] = {{"Merge Group,4", NamedKind::MergeGroup, 4},
               {"MergeGroup,7", NamedKind::MergeGroup, 7},
               {"QMesh,-3", NamedKind::QMesh, 0},
               {"lathe,9", NamedKind::Lathe, 2},
               {"9", NamedKind::Lathe, 2}};
  for (const auto& c : cases) {
    scene_.HandleCommand("SetNameCount", c.arguments);
    EXPECT_EQ(ItemsCounted(c.kind), c.count) << c.arguments;
  }
}

TEST_F(ScriptStateTest, RestartingTheGeneratorsStartsTheirSequencesOver) {
  platform::SeedRand(platform::kRandStartSeed);
  const int firstRand = platform::Rand();
  g_randomMT.Seed(RandomMT::kDefaultSeed);
  const uint32_t firstWord = g_randomMT.NextWord();
  for (int i = 0; i < 1000; ++i) {
    platform::Rand();
    g_randomMT.NextWord();
  }
  scene_.RestartRandomNumbers();
  EXPECT_EQ(platform::Rand(), firstRand);
  EXPECT_EQ(g_randomMT.NextWord(), firstWord);
}

// Options that change what picks and selections do are recorded when they change; the others are not.
TEST_F(ScriptStateTest, OptionsTheVerbsReadAreRecordedAsTheyChange) {
  const struct {
    int menu;
    std::string line;  // empty: nothing is recorded
  } cases[] = {{32991, "SetDrawOption:9,1"},
               {32886, "SetDrawOption:1,1"},
               {32887, "SetDrawOption:1,0"},
               {32990, ""},
               {32986, ""}};
  for (const auto& c : cases) {
    const std::string expected =
        c.line.empty() ? "" : "startInstant\nSetListener:Scene\n" + c.line + "\nendInstant\n\n";
    EXPECT_EQ(Recorded([&] { ExecuteCommand(scene_, c.menu); }), expected) << c.menu;
  }
  EXPECT_TRUE(g_activityOptions.DrawingOption(drawing_option::kHideInterior));
  EXPECT_FALSE(g_activityOptions.DrawingOption(drawing_option::kFastEdit));
}

// The object menu's dialogs end in the lines that repeat their choice.
TEST_F(ScriptStateTest, ObjectMenuDialogsRecordTheLinesThatRepeatThem) {
  ScriptedDialogHost dialogs;
  DialogHostScope scope(&dialogs);
  DrawStroke();
  scene_.HandleCommand("Create", "Lathe");
  dialogs.colourAnswer = platform::RgbColour{10, 20, 30};
  dialogs.fileAnswers = {"my maps/stone.jpg", "my files/a cube.obj"};
  const struct {
    int menu;
    const char* recorded;
  } cases[] = {
      {32799,
       "SetListener:PaintBox\nSetActiveColourType:0\nendInstant\n\nstartInstant\nSetListener:PaintBox\n"
       "SetActiveColour:4278850590\nendInstant\n\nstartInstant\nSetListener:PaintBox\nSetActiveColourType:3\n"},
      {32803, "SetListener:?SelectedObject\nLoadMap:3,my maps/stone.jpg\n"},
      {32876,
       "SetListener:UndoManager\nSaveSelection:!?SelectedObject:LocalMirror:1\nendInstant\n\nstartInstant\n"
       "SetListener:?SelectedObject\nLocalMirror:1\n"},
      {32973, "SetListener:Scene\nImportObj:"},
      {32901, "SetListener:Scene\nNewGroup:1\n"},
  };
  for (const auto& c : cases) {
    const std::string recorded = Recorded([&] { ExecuteCommand(scene_, c.menu); });
    EXPECT_TRUE(recorded.starts_with("startInstant\n" + std::string(c.recorded))) << c.menu << ":\n" << recorded;
  }
  const EditItem* lathe = scene_.Items().GetObject(0);
  EXPECT_TRUE(lathe->HasFlag2());
  EXPECT_EQ(scene_.Items().GetObject(scene_.Items().GetObjectCount() - 1)->GetClassId(), item_class::kMergeGroup);
}

}  // namespace
