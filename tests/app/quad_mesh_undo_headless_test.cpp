// End-to-end: each quad-mesh action pushes its own undo step, so Undo right after it gives back the saved
// document of the moment before, no more and no less.
#include <string>

#include "tests/app/document_run_fixture.h"
#include "tests/app/quad_mesh_events.h"

namespace {

class QuadMeshUndoHeadlessTest : public DocumentRunFixture {};

TEST_F(QuadMeshUndoHeadlessTest, UndoTakesBackExactlyTheActionJustDone) {
  Write("square.obj", "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4\n");
  // The ball mesh grouped under a new empty quad mesh, which is selected.
  const std::string group = BallMesh() +
                            "command !Scene:Create:QMesh\ncommand !Scene:SelectItem:1\ncommand !Scene:SetParent:2\n"
                            "command !Scene:SelectItem:2\n";
  // A new quad mesh built by hand: four points seen from the front, each joined to the one before.
  std::string square = "command !Scene:Create:QMesh\ncommand !?SelectedObject:SetRayOrigin:0,0,-10\n";
  for (const char* point : {"0,0,0", "1,0,0", "1,1,0", "0,1,0"})
    square += "command !?SelectedObject:QPoint:" + std::string(point) + "\ncommand !?SelectedObject:AddQ:Point\n";
  // The chart of the ball mesh picked for the chart lines.
  const std::string chart = BallMesh() + "command !?SelectedObject:SelectChart:0\n";
  struct Case {
    const char* action;
    std::string setup;    // events before the action
    const char* events;   // the action
    const char* answers;  // for the action's dialogs
  };
  const Case cases[] = {
      {"Meta-Merge", group, "menu 33003\n", "text 20000,1\n"},
      {"attach children", group, "menu 32977\n", ""},
      {"delete of selected edges", BallMesh() + kPickFrontEdge, "menu 32819\n", ""},
      // The picked edge's ends.
      {"delete of selected vertices", BallMesh() + kPickFrontEdge + "menu 32980\n", "menu 32819\n", ""},
      {"Import OBJ", kLatheEvents, "menu 32973\n", "file {dir}/square.obj\n"},
      // The menu's ways to what the keys M and L do.
      {"Make Symmetrical", BallMesh(), "menu 32876\n", ""},
      {"Show Mirror Clone", BallMesh(), "menu 32877\n", ""},
      // Building by picks.
      {"AddQ:Point on a new mesh",
       "command !Scene:Create:QMesh\ncommand !?SelectedObject:SetRayOrigin:0,0,-10\n"
       "command !?SelectedObject:QPoint:0,0,0\n",
       "command !?SelectedObject:AddQ:Point\n", ""},
      {"AddQ:Point on a converted mesh",
       BallMesh() + "command !?SelectedObject:SetRayOrigin:0,0,-10\ncommand !?SelectedObject:QPoint:3,3,0\n",
       "command !?SelectedObject:AddQ:Point\n", ""},
      // The first point and the last, which no edge joins yet.
      {"AddQ:Edge", square + "command !?SelectedObject:SetFirstPoint:0,0,0\ncommand !?SelectedObject:QEdge:0,1,0\n",
       "command !?SelectedObject:AddQ:Edge\n", ""},
      // The bottom side and the top one.
      {"AddQ:Face", square + "command !?SelectedObject:SetFirstEdge:0.5,0,0\ncommand !?SelectedObject:QFace:0.5,1,0\n",
       "command !?SelectedObject:AddQ:Face\n", ""},
      // The chart lines.
      {"SetChartName", chart, "command !?SelectedObject:SetChartName:Skin\n", ""},
      {"SetChartMaterialName", chart, "command !?SelectedObject:SetChartMaterialName:Lathe1\n", ""},
      {"SetMappingType", chart, "command !?SelectedObject:SetMappingType:1\n", ""},
      {"SetSelectionChart", chart, "command !?SelectedObject:SetSelectionChart:1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Saved before the action, after it, and after Undo.
    const std::string events = c.setup + "menu 32847\n" + c.events + "menu 32847\nmenu 57643\nmenu 32847\nclose\n";
    const std::string answers =
        "file {dir}/before.klp\n" + std::string(c.answers) + "file {dir}/after.klp\nfile {dir}/undone.klp\nno\n";
    const Result run = Run("--headless --size 320x240 --events '" + Write("events.txt", InFolder(events)) +
                               "' --answers '" + Write("answers.txt", InFolder(answers)) + "'",
                           kNoLeakCheck);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<char> before = ItemBytes("before.klp");
    ASSERT_FALSE(before.empty()) << run.errors;
    EXPECT_NE(ItemBytes("after.klp"), before) << "the action changed the document";
    EXPECT_EQ(ItemBytes("undone.klp"), before);
  }
}

}  // namespace
