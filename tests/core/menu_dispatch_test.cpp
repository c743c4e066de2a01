// Menu events of the headless host reach the command map, and the lines they send are recorded in
// the script exactly as addressed lines are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/command_map.h"
#include "core/command_text.h"
#include "platform/host/headless/headless_host.h"
#include "tests/core/command_map_fixture.h"
#include "tests/support/recorded_session.h"

namespace {

using Strings = std::vector<std::string>;

// The program's side of the host as far as menus go: ids to the command map.
class MenuClient : public platform::HostClient {
 public:
  explicit MenuClient(Activity& activity) : activity_(activity) {}
  bool OnIdle() override { return false; }
  void OnCommand(int id) override { ExecuteCommand(activity_, id); }
  platform::MenuItemState OnUpdateCommand(int id) override { return UpdateCommand(activity_, id); }

 private:
  Activity& activity_;
};

struct SentLine {
  int id;
  std::string line;
  bool savesSelection = false;  // an edit of the selected object: the selection is saved for undo first
};

// Every menu item that sends a command line, with the line it sends (the selected object has a
// surface, a selected curve, is a quad mesh, is not hidden and has no render option set).
const SentLine kSentLines[] = {
    {32818, "!Scene:Close:Object"},
    {32819, "!Scene:Delete:Selected"},
    {32851, "!Scene:RenderMode:0"},
    {32963, "!Scene:RenderMode:5"},
    {32899, "!Scene:RenderMode:4"},
    {32890, "!Scene:RenderMode:3"},
    {32849, "!Scene:RenderMode:1"},
    {32850, "!Scene:RenderMode:2"},
    {32929, "!GUIManager:Reset:AllViews"},
    {32928, "!?SelectedObject:Paste:Properties", true},
    {32824, "!?SelectedObject:Paste:Material", true},
    {32935, "!PaintBox:ApplyToParent:Add"},
    {32936, "!PaintBox:ApplyToParent:Sub"},
    {32976, "!Scene:Mesh:Convert"},
    {32957, "!?SelectedObject:SetTMF:0,1"},
    {32956, "!?SelectedObject:SetTMF:1,1"},
    {32958, "!?SelectedObject:SetTMF:2,1"},
    {32911, "!?SelectedObject:SetHide:1"},
    {32783, "!?SelectedObject:Smooth:Curve", true},
    {32938, "!?SelectedObject:Clone:Curve", true},
    {32939, "!?SelectedObject:Clone:MirrorCurve", true},
    {32940, "!?SelectedObject:Beautify:Straight Line", true},
    {32941, "!?SelectedObject:Beautify:Semi-Circle", true},
    {32942, "!?SelectedObject:Beautify:Semi-Ellipse", true},
    {32943, "!?SelectedObject:Beautify:Circle-Arc", true},
    {32944, "!?SelectedObject:Beautify:Ellipse-Arc", true},
    {32945, "!?SelectedObject:Beautify:Bezier-Curve", true},
    {32950, "!PaintBox:File:Load"},
    {32949, "!PaintBox:File:Save"},
    {32947, "!PaintBox:Fill:Paint"},
    {32954, "!PaintBox:Children:Add"},
    {32955, "!PaintBox:Children:Sub"},
    {32974, "!?SelectedObject:Mesh:Extrude"},
    {32975, "!?SelectedObject:Mesh:Subdivide"},
    {32977, "!?SelectedObject:Mesh:AttachChildren"},
    {32979, "!?SelectedObject:Mesh:ExpandSelection"},
    {32992, "!?SelectedObject:Mesh:FullExpand"},
    {32980, "!?SelectedObject:Mesh:ConvertSelection"},
    {32981, "!?SelectedObject:Mesh:InvertSelection"},
    {32982, "!?SelectedObject:Mesh:SelectAlongEdges"},
    {32993, "!?SelectedObject:Mesh:SelectEdgeLoop"},
    {32983, "!?SelectedObject:Mesh:JumpToSurface"},
    {32984, "!?SelectedObject:Mesh:CloneEdges"},
    {32994, "!?SelectedObject:Mesh:ExtrudeEdges"},
    {33001, "!?SelectedObject:Mesh:Illuminate"},
    {33003, "!?SelectedObject:Mesh:MetaMergeChildren"},
    {32967, "!PaintBox:Fill:Normals"},
    {32968, "!PaintBox:Fill:Curvature"},
    {32971, "!PaintBox:Children:Shadow"},
    {33002, "!PaintBox:Raytrace:Default"},
};

// What the recorder writes for one addressed line.
std::string RecordedForm(const std::string& line) {
  TextSplit split = SplitAtFirst(std::string_view(line).substr(1), ':');
  return "startInstant\nSetListener:" + std::string(split.left) + "\n" + std::string(split.right) + "\nendInstant\n\n";
}

class MenuDispatchTest : public CommandMapFixture {
 protected:
  // Runs the events on a headless host whose client dispatches through the command map, with a
  // script being recorded; answers the run's exit status.
  int RunEvents(const std::string& eventText) {
    Result<std::vector<platform::headless::Event>> parsed = platform::headless::ParseEvents(eventText, "events");
    EXPECT_TRUE(parsed) << parsed.reason();
    platform::headless::HeadlessOptions options;
    if (parsed) options.events = std::move(parsed.value());
    platform::headless::HeadlessHost host(std::move(options), hostLog);
    host.SetMenuBar(BuildMenuBar());
    host.SetAccelerators(BuildAccelerators());
    MenuClient client(activity);
    activity.Router().StartRecording(scriptPath.string());
    const int status = host.Run(client);
    activity.Router().StopRecording();
    return status;
  }

  std::filesystem::path scriptPath = MakeTestFolder() / "recorded.txt";
  std::ostringstream hostLog;
};

TEST_F(MenuDispatchTest, MenuEventsRecordExactlyTheLinesTheirItemsSend) {
  std::string events;
  std::string expected;
  for (const SentLine& sent : kSentLines) {
    events += "menu " + std::to_string(sent.id) + "\n";
    if (sent.savesSelection) expected += RecordedForm("!UndoManager:SaveSelection:" + sent.line);
    expected += RecordedForm(sent.line);
  }
  EXPECT_EQ(RunEvents(events), 0) << hostLog.str();
  EXPECT_EQ(test_support::RecordedSession(ReadWholeFile(scriptPath)), expected);
}

TEST_F(MenuDispatchTest, AcceleratorKeyRecordsTheLineOfItsItem) {
  EXPECT_EQ(RunEvents("key down 32\nkey up 32\nkey down 17\nkey down 68\nkey up 68\nkey up 17\n"), 0);
  EXPECT_EQ(test_support::RecordedSession(ReadWholeFile(scriptPath)),
            RecordedForm("!Scene:Close:Object") +
                RecordedForm("!UndoManager:SaveSelection:!?SelectedObject:Paste:Properties") +
                RecordedForm("!?SelectedObject:Paste:Properties"));
}

TEST_F(MenuDispatchTest, OperationItemsRecordNothingButKeyItemsRecordTheirKeysLine) {
  EXPECT_EQ(RunEvents("menu 32772\nmenu 57643\n"), 0);
  EXPECT_EQ(activity.calls, (Strings{"NewDocument", "Undo"}));
  EXPECT_EQ(test_support::RecordedSession(ReadWholeFile(scriptPath)), "");
  EXPECT_EQ(RunEvents("menu 32918\n"), 0);
  EXPECT_EQ(test_support::RecordedSession(ReadWholeFile(scriptPath)), RecordedForm("!GUIManager:HidePanel:0,1"));
}

TEST_F(MenuDispatchTest, DisabledItemIsRefusedAndSendsNothing) {
  activity.selected = false;
  EXPECT_NE(RunEvents("menu 32960\nmenu 32928\n"), 0);
  EXPECT_NE(hostLog.str().find("menu 32960 is disabled"), std::string::npos);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(test_support::RecordedSession(ReadWholeFile(scriptPath)), "");
}

}  // namespace
