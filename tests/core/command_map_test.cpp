// The menu command map: each id reaches its action, update states follow the activity, the menu bar
// and accelerators are built from the same table.
#include "core/command_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/activity_options.h"
#include "core/render_flags.h"
#include "core/view_types.h"
#include "platform/host/virtual_keys.h"
#include "tests/core/command_map_fixture.h"

namespace {

using namespace drawing_option;
using Strings = std::vector<std::string>;

// One row of the command table: the id that is executed and the three logs expected afterwards.
// Each log is compared whole and in order, so an extra, missing or reordered entry fails the row.
struct Binding {
  int id;
  Strings calls;   // activity operations
  Strings lines;   // lines that reached a target
  Strings events;  // what is left for the frame (see the fixture)
};

// Lets SCOPED_TRACE print a row as just its id, so a failure inside the table loop names the
// command that broke.
std::ostream& operator<<(std::ostream& out, const Binding& binding) { return out << "id " << binding.id; }

// A menu edit of the selected object saves the selection for undo first.
Strings EditOfTheSelection(const std::string& line) { return {"UndoManager:SaveSelection:!" + line, line}; }
// The recorded calls of the drawing options, by their names.
std::string ToggleOption(int option) { return "ToggleDrawOption(" + std::to_string(option) + ")"; }
// Formats the activity's recorded call for setting a draw option to a fixed value, with the bool
// written as "1" or "0". For example, SetOption(kNormals, false) gives "SetDrawOption(" plus
// kNormals' number plus ",0)".
std::string SetOption(int option, bool on) {
  return "SetDrawOption(" + std::to_string(option) + "," + (on ? "1" : "0") + ")";
}
// Formats the query an update handler records. The inverted flag is "1" for the item whose check
// mark shows the option off: 32836 and 32887 pair this way with 32812 and 32886.
std::string OptionState(int option, bool inverted) {
  return "DrawOptionState(" + std::to_string(option) + "," + (inverted ? "1" : "0") + ")";
}
// The line a script records carries the mode's number.
Strings RenderModeLine(const std::string& number) { return {"Scene:RenderMode:" + number}; }
// A render-mode command leaves two activity calls: SetRenderMode, then ToggleRenderMode, both with
// the same mode number. The second comes from the fixture's Scene reaction, which calls
// activity.ToggleRenderMode when the "RenderMode" line arrives. So RenderMode::NoLightmaps, whose
// line carries "1", expects "SetRenderMode(1)" and then "ToggleRenderMode(1)".
Strings SetRenderModeCalls(RenderMode mode) {
  const std::string number = std::to_string(int(mode));
  return {"SetRenderMode(" + number + ")", "ToggleRenderMode(" + number + ")"};
}
// Builds the call text from the operation name and the MapKind's integer, for both SketchOnMap and
// LoadMap rows.
std::string MapCall(const std::string& operation, MapKind kind) {
  return operation + "(" + std::to_string(int(kind)) + ")";
}
// This helper and the next two write the enum or constant as its integer, the form the recording
// activity logs.
std::string ViewCall(int viewType) { return "SetView(" + std::to_string(viewType) + ")"; }
std::string ShapeCall(BeautifyKind kind) { return "SetCurveShape(" + std::to_string(int(kind)) + ")"; }
std::string ModeState(RenderMode mode) { return "RenderModeState(" + std::to_string(int(mode)) + ")"; }

// With an object selected that has a surface, a selected curve and is a quad mesh, so every
// conditional command acts.
const std::vector<Binding> kBindings = {
    // File
    {32772, {"NewDocument"}, {}, {}},
    {32848, {"OpenDocument(1)"}, {}, {}},
    {32847, {"SaveDocument"}, {}, {}},
    {32841, {"OpenDocument(0)"}, {}, {}},
    {33000, {"Export"}, {}, {}},
    {32973, {"ImportObj"}, {}, {}},
    {57665, {}, {}, {}},
    // Edit
    {57643, {"Undo"}, {}, {}},
    {57635, {"Cut"}, {}, {}},
    {57634, {"Copy"}, {}, {}},
    {57637, {"Paste"}, {}, {}},
    {32889, {"MirrorPaste"}, {}, {}},
    {32818, {}, {"Scene:Close:Object"}, {}},
    {32819, {}, {"Scene:Delete:Selected"}, {}},
    // Panels
    {32918, {}, {"GUIManager:HidePanel:0,1"}, {}},
    {32919, {}, {"GUIManager:HidePanel:1,1"}, {}},
    {32920, {}, {"GUIManager:HidePanel:2,1"}, {}},
    {32921, {}, {"GUIManager:HidePanel:3,1"}, {}},
    {32924, {}, {"GUIManager:HidePanel:4,1"}, {}},
    {32922, {}, {"GUIManager:HidePanel:5,1"}, {}},
    {32923, {}, {"GUIManager:HidePanel:6,1"}, {}},
    {32997, {}, {"GUIManager:HidePanel:5,1", "GUIManager:HidePanel:6,1"}, {}},
    {32925, {}, {"GUIManager:HidePanels:1"}, {}},
    // View
    {32990, {ToggleOption(kHideBackfaces)}, {}, {}},
    {32991, {ToggleOption(kHideInterior)}, {}, {}},
    {32986, {ToggleOption(kPoints), SetOption(kNormals, false)}, {}, {}},
    {32987, {ToggleOption(kNormals), SetOption(kPoints, false)}, {}, {}},
    {32988, {ToggleOption(kEdgeMidpoints)}, {}, {}},
    {32989, {ToggleOption(kEdges)}, {}, {}},
    {32886, {ToggleOption(kFastEdit)}, {}, {}},
    {32808, {"ToggleOverlayBackdrop"}, {}, {}},
    {32916, {ToggleOption(kShowEditCurves)}, {}, {}},
    {32917, {ToggleOption(kExpertGui)}, {}, {"panels hidden", "redraw 7"}},
    {32969, {"SaveScreenshot"}, {}, {}},
    {32851, SetRenderModeCalls(RenderMode::Best), RenderModeLine("0"), {"redraw 7"}},
    {32963, SetRenderModeCalls(RenderMode::NoDetailOrBumpMaps), RenderModeLine("5"), {"redraw 7"}},
    {32899, SetRenderModeCalls(RenderMode::SoftwareLightmapsWithTextures), RenderModeLine("4"), {"redraw 7"}},
    {32890, SetRenderModeCalls(RenderMode::SoftwareLightmaps), RenderModeLine("3"), {"redraw 7"}},
    {32849, SetRenderModeCalls(RenderMode::NoLightmaps), RenderModeLine("1"), {"redraw 7"}},
    {32850, SetRenderModeCalls(RenderMode::NoLightmapsOrTextures), RenderModeLine("2"), {"redraw 7"}},
    {32929, {}, {"GUIManager:Reset:AllViews"}, {}},
    // Object
    {32928, {}, EditOfTheSelection("?SelectedObject:Paste:Properties"), {}},
    {32824, {}, EditOfTheSelection("?SelectedObject:Paste:Material"), {}},
    {32935, {}, {"PaintBox:ApplyToParent:Add"}, {}},
    {32936, {}, {"PaintBox:ApplyToParent:Sub"}, {}},
    {32976, {}, {"Scene:Mesh:Convert"}, {}},
    {32957, {}, {"?SelectedObject:SetTMF:0,1"}, {}},
    {32956, {}, {"?SelectedObject:SetTMF:1,1"}, {}},
    {32958, {}, {"?SelectedObject:SetTMF:2,1"}, {}},
    {32911, {}, {"?SelectedObject:SetHide:1"}, {}},
    // Curve
    {32783, {}, EditOfTheSelection("?SelectedObject:Smooth:Curve"), {}},
    {32938, {}, EditOfTheSelection("?SelectedObject:Clone:Curve"), {}},
    {32939, {}, EditOfTheSelection("?SelectedObject:Clone:MirrorCurve"), {}},
    {32940, {}, EditOfTheSelection("?SelectedObject:Beautify:Straight Line"), {}},
    {32941, {}, EditOfTheSelection("?SelectedObject:Beautify:Semi-Circle"), {}},
    {32942, {}, EditOfTheSelection("?SelectedObject:Beautify:Semi-Ellipse"), {}},
    {32943, {}, EditOfTheSelection("?SelectedObject:Beautify:Circle-Arc"), {}},
    {32944, {}, EditOfTheSelection("?SelectedObject:Beautify:Ellipse-Arc"), {}},
    {32945, {}, EditOfTheSelection("?SelectedObject:Beautify:Bezier-Curve"), {}},
    {32812, {SetOption(kSmoothLines, true)}, {}, {}},
    {32836, {SetOption(kSmoothLines, false)}, {}, {}},
    // Image
    {32950, {}, {"PaintBox:File:Load"}, {}},
    {32949, {}, {"PaintBox:File:Save"}, {}},
    {32947, {}, {"PaintBox:Fill:Paint"}, {}},
    {32954, {}, {"PaintBox:Children:Add"}, {}},
    {32955, {}, {"PaintBox:Children:Sub"}, {}},
    // Help (the About box is checked on its own)
    {33004, {}, {}, {}},
    // Context menus
    {32823, {"ReloadMaps"}, {}, {}},
    {32878, {"PasteMaterial"}, {}, {}},
    {32876, {"ToggleMakeSymmetrical"}, {}, {}},
    {32877, {"ToggleShowMirrorClone"}, {}, {}},
    {32842, {MapCall("SketchOnMap", MapKind::BaseColour)}, {}, {}},
    {32893, {MapCall("SketchOnMap", MapKind::KelpaMap)}, {}, {}},
    {32894, {MapCall("SketchOnMap", MapKind::BumpMap)}, {}, {}},
    {32802, {"Properties"}, {}, {}},
    {32799, {"PickColour(" + std::to_string(PaintControls::kObjectColour0) + ")"}, {}, {}},
    {32800, {"PickColour(" + std::to_string(PaintControls::kObjectColour1) + ")"}, {}, {}},
    {32797, {MapCall("LoadMap", MapKind::Detail)}, {}, {}},
    {32796, {MapCall("LoadMap", MapKind::BaseLight)}, {}, {}},
    {32801, {MapCall("LoadMap", MapKind::Highlight)}, {}, {}},
    {32803, {MapCall("LoadMap", MapKind::BaseColour)}, {}, {}},
    {32804, {MapCall("LoadMap", MapKind::KelpaMap)}, {}, {}},
    {32810, {"SetCreateMode(" + std::to_string(create_mode::kLine) + ")"}, {}, {}},
    {32809, {"SetCreateMode(" + std::to_string(create_mode::kLathe) + ")"}, {}, {}},
    {32811, {"SetCreateMode(" + std::to_string(create_mode::kLoft) + ")"}, {}, {}},
    {32892, {"MaterialEditor"}, {}, {}},
    {32839, {"FullWindowLayout"}, {}, {}},
    {32798, {"FourViewLayout"}, {}, {}},
    {32909, {ViewCall(view_type::kPerspective)}, {}, {}},
    {32903, {ViewCall(view_type::kFront)}, {}, {}},
    {32904, {ViewCall(view_type::kBack)}, {}, {}},
    {32905, {ViewCall(view_type::kLeft)}, {}, {}},
    {32906, {ViewCall(view_type::kRight)}, {}, {}},
    {32907, {ViewCall(view_type::kTop)}, {}, {}},
    {32908, {ViewCall(view_type::kBottom)}, {}, {}},
    {32820, {"LoadBackdrop"}, {}, {}},
    {32840, {"ResetView"}, {}, {}},
    {32879, {"EditCurveDetails"}, {}, {}},
    {32884, {"SmoothCurve"}, {}, {}},
    {32829, {ShapeCall(BeautifyKind::Line)}, {}, {}},
    {32834, {ShapeCall(BeautifyKind::LoopCircle)}, {}, {}},
    {32835, {ShapeCall(BeautifyKind::LoopEllipse)}, {}, {}},
    {32827, {ShapeCall(BeautifyKind::SemiCircle)}, {}, {}},
    {32831, {ShapeCall(BeautifyKind::SemiEllipse)}, {}, {}},
    {32832, {ShapeCall(BeautifyKind::CircleArc)}, {}, {}},
    {32833, {ShapeCall(BeautifyKind::EllipseArc)}, {}, {}},
    {32830, {ShapeCall(BeautifyKind::Loop)}, {}, {}},
    {32828, {ShapeCall(BeautifyKind::BezierCurve)}, {}, {}},
    {32896, {"CancelPainting"}, {}, {}},
    {32843, {"SetPaintColour"}, {}, {}},
    {32846, {"SetRadius"}, {}, {}},
    {32845, {"SavePaintedImage"}, {}, {}},
    {32912, {"ApplyChildrenToMap"}, {}, {}},
    // Mesh commands
    {32974, {}, {"?SelectedObject:Mesh:Extrude"}, {}},
    {32975, {}, {"?SelectedObject:Mesh:Subdivide"}, {}},
    {32977, {}, {"?SelectedObject:Mesh:AttachChildren"}, {}},
    {32979, {}, {"?SelectedObject:Mesh:ExpandSelection"}, {}},
    {32992, {}, {"?SelectedObject:Mesh:FullExpand"}, {}},
    {32980, {}, {"?SelectedObject:Mesh:ConvertSelection"}, {}},
    {32981, {}, {"?SelectedObject:Mesh:InvertSelection"}, {}},
    {32982, {}, {"?SelectedObject:Mesh:SelectAlongEdges"}, {}},
    {32993, {}, {"?SelectedObject:Mesh:SelectEdgeLoop"}, {}},
    {32983, {}, {"?SelectedObject:Mesh:JumpToSurface"}, {}},
    {32984, {}, {"?SelectedObject:Mesh:CloneEdges"}, {}},
    {32994, {}, {"?SelectedObject:Mesh:ExtrudeEdges"}, {}},
    {33001, {}, {"?SelectedObject:Mesh:Illuminate"}, {}},
    {33003, {}, {"?SelectedObject:Mesh:MetaMergeChildren"}, {}},
    // Paint box and scene commands in no menu
    {32967, {}, {"PaintBox:Fill:Normals"}, {}},
    {32968, {}, {"PaintBox:Fill:Curvature"}, {}},
    {32971, {}, {"PaintBox:Children:Shadow"}, {}},
    {33002, {}, {"PaintBox:Raytrace:Default"}, {}},
    {32964, {}, {}, {}},
    {32887, {SetOption(kFastEdit, false)}, {}, {}},
    {32883, {}, {}, {"redraw 7", "dirty"}},
    {32900, {"NewGroup(0)"}, {}, {}},
    {32901, {"NewGroup(1)"}, {}, {}},
    // Toggles and plain operations in no menu
    {32891, {"ToggleFlagA"}, {}, {}},
    {32771, {"ToggleGeneralFlag"}, {}, {}},
    {32793, {"ToggleDrawEditCurves"}, {}, {"redraw 2"}},
    {32794, {"ToggleSecondCurveFlag"}, {}, {}},
    {32773, {"Command32773"}, {}, {}},
    {32779, {"ToggleFlagB"}, {}, {}},
    {32780, {"Command32780"}, {}, {}},
    {32774, {"Command32774"}, {}, {}},
    {32775, {"Command32775"}, {}, {}},
    {32776, {"Command32776"}, {}, {}},
    {32777, {"OpenOlderFormat(1)"}, {}, {}},
    {32778, {"SaveOlderFormat"}, {}, {}},
    {32781, {"Command32781"}, {}, {}},
    {32782, {"Command32782"}, {}, {}},
    {32786, {"Command32786"}, {}, {}},
    {32787, {"Command32787"}, {}, {}},
    {32789, {"Command32789"}, {}, {}},
    {32788, {"Command32788"}, {}, {}},
    {32790, {"Command32790"}, {}, {}},
    {32791, {"Command32791"}, {}, {}},
    {32792, {"Command32792"}, {}, {}},
    {32822, {"FlipCurrentView"}, {}, {}},
    {32838, {"Command32838"}, {}, {}},
};

// Commands checked by their own tests rather than the table.
const std::set<int> kOwnTests = {32961 /* Play Script */, 57664 /* About */, 32960 /* no handler */};

// Each TEST_F builds a fresh fixture, so the constructor's reset of g_activityOptions and the
// destructor's clearing of redraw, dirty views and panels keep tests independent.
class CommandMapTest : public CommandMapFixture {};

// Runs the rows in table order on one activity under the fully enabled fixture state. ClearLogs
// keeps each row's logs apart, but option state carries over from row to row. Row 32917 expects
// "panels hidden" because this is the first time the loop switches expert GUI on; a second switch
// would expect "panels shown". ExecuteCommand must return true even for rows that expect nothing,
// such as 57665, 33004 and 32964, which is what separates them from unknown ids.
TEST_F(CommandMapTest, EveryCommandReachesItsAction) {
  for (const Binding& binding : kBindings) {
    SCOPED_TRACE(binding);
    ClearLogs();
    EXPECT_TRUE(ExecuteCommand(activity, binding.id));
    EXPECT_EQ(activity.calls, binding.calls);
    EXPECT_EQ(lines, binding.lines);
    EXPECT_EQ(Events(), binding.events);
  }
}

// Checks coverage in both directions. insert().second is false for a repeat, which flags a
// duplicate id in the map or across the table and kOwnTests. The final set comparison fails both
// for a map entry with no check and for a check whose id is not in the map.
TEST_F(CommandMapTest, TableAndChecksCoverTheSameIdsOnce) {
  std::set<int> mapIds;
  for (const CommandMapEntry& entry : CommandMap()) EXPECT_TRUE(mapIds.insert(entry.id).second) << entry.id;
  std::set<int> checkedIds = kOwnTests;
  for (const Binding& binding : kBindings) EXPECT_TRUE(checkedIds.insert(binding.id).second) << binding.id;
  EXPECT_EQ(mapIds, checkedIds);
}

// 0 and 12345 are absent from the map, while 32960 is in it without a handler; all three must be
// disabled, return false and leave no log. Because && short-circuits, Events() is only read when
// the first two logs are empty.
TEST_F(CommandMapTest, UnknownAndUnhandledIdsAreDisabledAndDoNothing) {
  for (int id : {0, 12345, 32960}) {
    SCOPED_TRACE(id);
    ClearLogs();
    EXPECT_FALSE(UpdateCommand(activity, id).enabled);
    EXPECT_FALSE(ExecuteCommand(activity, id));
    EXPECT_TRUE(activity.calls.empty() && lines.empty() && Events().empty());
  }
}

// The four flags are copied onto the activity before the update and the execute. enabled is
// compared with UpdateCommand, and acts with whether any target line was logged; activity calls do
// not count towards acts.
struct EnablingCase {
  int id;
  bool selected;
  bool hasOwner;
  bool isQuadMesh;
  bool hasSurface;
  bool enabled;  // the menu state
  bool acts;     // whether choosing it does something
};

// Prints only the inputs of a case. Which expectation failed shows in the gtest message itself.
std::ostream& operator<<(std::ostream& out, const EnablingCase& c) {
  return out << "id " << c.id << " selected " << c.selected << " owner " << c.hasOwner << " mesh " << c.isQuadMesh
             << " surface " << c.hasSurface;
}

// Enabling and acting are checked separately because they can differ. 32976 is enabled with
// nothing selected but logs no line, and 32974 is enabled with isQuadMesh false yet does nothing.
// In these rows, hasOwner is the flag that gates the curve commands 32783 and 32945. The result of
// ExecuteCommand is ignored, since only the logged lines matter here.
TEST_F(CommandMapTest, ConditionsDecideEnablingAndAction) {
  const EnablingCase cases[] = {
      {32928, false, false, false, false, false, false},  // paste properties needs a selection
      {32928, true, false, false, false, true, true},
      {32954, false, false, false, false, false, false},  // apply children: a selection
      {32967, false, false, false, false, false, false},  // fill normals: a selection
      {32976, false, false, false, false, true, false},   // convert: enabled, acts only with a selection
      {32976, true, false, false, false, true, true},
      {32783, true, false, false, true, false, false},  // curve commands need a selected curve
      {32945, true, true, false, true, true, true},
      {32974, true, true, false, true, true, false},  // mesh commands act only on a quad mesh
      {32974, true, false, true, true, true, true},
      {32957, true, false, false, false, false, false},  // fog needs a surface
      {32957, false, false, false, true, false, false},
      {32964, true, false, false, true, true, false},  // no effect, but enabled with a surface
      {32911, true, false, false, false, true, true},  // hide needs only a selection
      {32911, false, false, false, true, false, false},
      {32971, false, false, false, false, true, true},  // shadow: always
  };
  // Every case sets all four flags, so nothing carries over from the case before.
  // activity.indirect still points at selectedObject, so a command that acts logs under
  // "?SelectedObject".
  for (const EnablingCase& c : cases) {
    SCOPED_TRACE(c);
    ClearLogs();
    activity.selected = c.selected;
    activity.hasOwner = c.hasOwner;
    activity.isQuadMesh = c.isQuadMesh;
    activity.objectOptions = SelectedObjectOptions{.hasSurface = c.hasSurface};
    EXPECT_EQ(UpdateCommand(activity, c.id).enabled, c.enabled);
    ExecuteCommand(activity, c.id);
    EXPECT_EQ(!lines.empty(), c.acts);
  }
}

// An id and the single query its update handler must record on the activity.
struct StateQuery {
  int id;
  std::string query;
};

// Comparing against a one-element vector fails if the handler asks more than once or also asks
// about another state. Paired items query the same option with opposite inverted flags, for
// example 32812 and 32836 on kSmoothLines.
TEST_F(CommandMapTest, UpdateHandlersAskTheirActivityState) {
  const StateQuery cases[] = {
      {32990, OptionState(kHideBackfaces, false)},
      {32991, OptionState(kHideInterior, false)},
      {32986, OptionState(kPoints, false)},
      {32987, OptionState(kNormals, false)},
      {32988, OptionState(kEdgeMidpoints, false)},
      {32989, OptionState(kEdges, false)},
      {32886, OptionState(kFastEdit, false)},
      {32916, OptionState(kShowEditCurves, false)},
      {32917, OptionState(kExpertGui, false)},
      {32812, OptionState(kSmoothLines, false)},
      {32836, OptionState(kSmoothLines, true)},
      {32887, OptionState(kFastEdit, true)},
      {32851, ModeState(RenderMode::Best)},
      {32963, ModeState(RenderMode::NoDetailOrBumpMaps)},
      {32899, ModeState(RenderMode::SoftwareLightmapsWithTextures)},
      {32890, ModeState(RenderMode::SoftwareLightmaps)},
      {32849, ModeState(RenderMode::NoLightmaps)},
      {32850, ModeState(RenderMode::NoLightmapsOrTextures)},
      {32808, "OverlayBackdropState"},
      {32876, "MakeSymmetricalState"},
      {32877, "ShowMirrorCloneState"},
      {32810, "CreateModeState(" + std::to_string(create_mode::kLine) + ")"},
      {32809, "CreateModeState(" + std::to_string(create_mode::kLathe) + ")"},
      {32811, "CreateModeState(" + std::to_string(create_mode::kLoft) + ")"},
      {32892, "MaterialEditorState(" + std::to_string(layout_mode::kMaterialEditor) + ")"},
      {32798, "FourViewLayoutState"},
      {32891, "FlagAState"},
      {32771, "GeneralFlagState"},
      {32793, "DrawEditCurvesState"},
      {32794, "SecondCurveFlagState"},
      {32773, "Command32773State"},
      {32779, "FlagBState"},
      {32780, "Command32780State"},
  };
  for (const StateQuery& c : cases) {
    SCOPED_TRACE(c.id);
    ClearLogs();
    UpdateCommand(activity, c.id);
    EXPECT_EQ(activity.queries, Strings{c.query});
  }
}

// A sequence of commands to execute, with the check marks expected once all of them have run.
struct CheckAfter {
  std::vector<int> chosen;     // menu commands, in order
  std::vector<int> checked;    // items checked afterwards
  std::vector<int> unchecked;  // items not checked afterwards
};

// Each case resets g_activityOptions and the activity's draw options, so every sequence starts
// from the marks the empty first case lists. ASSERT_TRUE ends the test at the first unhandled
// command, since the later marks would be meaningless. lines is never cleared here because only
// check marks are read.
TEST_F(CommandMapTest, CheckMarksFollowMenuCommands) {
  const CheckAfter cases[] = {
      {{}, {32963, 32793}, {32851, 32849, 32850, 32890, 32899, 32771, 32794}},  // NoDetailOrBumpMaps at start
      {{32851}, {32851}, {32963}},
      {{32849}, {32849}, {32851, 32963}},
      {{32849, 32849}, {32851}, {32849}},  // the scene's toggle: the same mode again returns to 0
      {{32986, 32987}, {32987}, {32986}},  // points and normals exclude each other
      {{32987, 32986}, {32986}, {32987}},
      {{32812}, {32812}, {32836}},
      {{32812, 32836}, {32836}, {32812}},
      {{32886}, {32886}, {32887}},
      {{32886, 32887}, {32887}, {32886}},
      {{32771}, {32771}, {}},
      {{32771, 32771}, {}, {32771}},
      {{32793}, {}, {32793}},
      {{32794}, {32794}, {}},
  };
  for (const CheckAfter& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.chosen));
    g_activityOptions = {};
    activity.drawOptions = {};
    for (int id : c.chosen) ASSERT_TRUE(ExecuteCommand(activity, id));
    for (int id : c.checked) EXPECT_TRUE(UpdateCommand(activity, id).checked) << id;
    for (int id : c.unchecked) EXPECT_FALSE(UpdateCommand(activity, id).checked) << id;
  }
}

// The two flags move in opposite directions in the menu. 32925 is checked when panelsHidden is
// set, while 32918 is checked when hiddenPanels[0] is clear, that is, when that panel is shown.
TEST_F(CommandMapTest, KeyItemsAskTheInputHandlerForTheirKey) {
  activity.panelsHidden = true;
  activity.hiddenPanels[0] = true;
  EXPECT_TRUE(UpdateCommand(activity, 32925).checked);
  EXPECT_FALSE(UpdateCommand(activity, 32918).checked);
  activity.panelsHidden = false;
  activity.hiddenPanels[0] = false;
  EXPECT_FALSE(UpdateCommand(activity, 32925).checked);
  EXPECT_TRUE(UpdateCommand(activity, 32918).checked);
}

// With hidden set and only the Glow render flag, 32911 and 32956 are checked, while 32957 and
// 32958 are not. Executing each command writes the inverse of its current mark: SetHide:0 because
// the object was hidden, SetTMF:1,0 because 32956 was checked, and SetTMF:0,1 because 32957 was
// not. None of these lines saves the selection for undo first.
TEST_F(CommandMapTest, ObjectOptionsShowAndInvertTheSelectedObjectsBits) {
  activity.objectOptions = SelectedObjectOptions{.hasSurface = true, .hidden = true, .renderFlags = RenderFlag::Glow};
  EXPECT_TRUE(UpdateCommand(activity, 32911).checked);
  EXPECT_TRUE(UpdateCommand(activity, 32956).checked);
  EXPECT_FALSE(UpdateCommand(activity, 32957).checked);
  EXPECT_FALSE(UpdateCommand(activity, 32958).checked);
  for (int id : {32911, 32956, 32957}) ExecuteCommand(activity, id);
  EXPECT_EQ(lines, (Strings{"?SelectedObject:SetHide:0", "?SelectedObject:SetTMF:1,0", "?SelectedObject:SetTMF:0,1"}));
}

// The first choice switches expert GUI on from the fixture's cleared options; the second switches
// it off. The panel events come from comparing g_panelsShown with the value saved at the previous
// Events() call, which also clears the redraw request. As a result, the second expectation sees
// only the second command's effects.
TEST_F(CommandMapTest, ExpertGuiHidesPanelsWhenSwitchedOnAndShowsThemWhenOff) {
  ExecuteCommand(activity, 32917);
  EXPECT_EQ(Events(), (Strings{"panels hidden", "redraw 7"}));
  ExecuteCommand(activity, 32917);
  EXPECT_EQ(Events(), (Strings{"panels shown", "redraw 4"}));
}

// With no file answer queued, the file request counts as cancelled. One request is made, and no
// activity call follows, because the layout change and the scene deletion only happen once a
// script has been chosen.
TEST_F(CommandMapTest, PlayScriptCancelledLeavesTheDocumentUntouched) {
  EXPECT_TRUE(ExecuteCommand(activity, 32961));
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(activity.calls.empty());
  EXPECT_FALSE(activity.Router().IsPlaying());
}

// Choosing a readable script starts playback and clears the scene: SetViewLayout to the four-view
// layout first, then DeleteAllObjects. Each PlayNextLine call plays one script line. The
// SetListener line reaches no target, so after two calls the only logged line is Close:Object.
TEST_F(CommandMapTest, PlayScriptClearsTheSceneOnlyOnceTheChosenScriptPlays) {
  const std::filesystem::path script = MakeTestFolder() / "play.txt";
  WriteWholeFile(script, "SetListener:Scene\nClose:Object\n");
  dialogs.fileAnswers.push_back(script.string());
  ExecuteCommand(activity, 32961);
  EXPECT_TRUE(activity.Router().IsPlaying());
  EXPECT_EQ(activity.calls, (Strings{"SetViewLayout(" + std::to_string(view_layout::kFour) + ")", "DeleteAllObjects"}));
  EXPECT_TRUE(lines.empty());  // lines play on later idle passes, after the scene was cleared
  activity.Router().PlayNextLine();
  activity.Router().PlayNextLine();
  EXPECT_EQ(lines, Strings{"Scene:Close:Object"});
}

// The path lies in a fresh test folder and the file is never written, so opening it fails.
// Playback stays off, the scene is not cleared, and exactly one message names the file.
TEST_F(CommandMapTest, PlayScriptThatCannotBeOpenedIsReportedAndKeepsTheScene) {
  dialogs.fileAnswers.push_back((MakeTestFolder() / "missing.txt").string());
  ExecuteCommand(activity, 32961);
  EXPECT_FALSE(activity.Router().IsPlaying());
  EXPECT_TRUE(activity.calls.empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("missing.txt"), std::string::npos);
}

// The message text is checked through substrings, so other wording in the box can change without
// breaking the test.
TEST_F(CommandMapTest, AboutShowsTheProductAndVersion) {
  EXPECT_TRUE(ExecuteCommand(activity, 57664));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("Kelpa"), std::string::npos);
  EXPECT_NE(dialogs.messages[0].find("Version 1.5"), std::string::npos);
}

}  // namespace
