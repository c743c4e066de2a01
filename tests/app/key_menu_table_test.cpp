// Every key of the input handler and every menu item, tried through the real program: each row says
// what a user sees happen (a recorded script line, a dialog, a menu check mark, a written file), or which
// part of the program it waits for. Accelerators are tried alongside their items.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/command_map.h"
#include "platform/host/virtual_keys.h"
#include "platform/image/image_file.h"
#include "tests/app/kelpa_run_fixture.h"
#include "tests/app/quad_mesh_events.h"
#include "tests/support/recorded_session.h"

namespace {

namespace vk = platform::vk;

enum class Effect {
  Line,      // the recorded script holds these lines
  Log,       // standard error holds this text ("{dir}" is the run's folder)
  LogFewer,  // standard error holds this text less often than without the action
  File,      // this file exists afterwards
  Frame,     // the views look different after the action; `expected` says what changes
  Quiet,     // nothing happens: the run ends as cleanly and prints the same as without the action
  Saved,     // this document, saved by the probe, differs from the one saved by the same run without the action
  NotBuilt,  // waits for a part of the program not built yet; `expected` names it
};

// What is made before the action: nothing, a selected lathe, a selected lathe with a selected curve, or a
// selected quad mesh (a converted ball).
enum Setup { kEmpty, kLathe, kCurve, kQMesh };

struct Row {
  Row(std::string what_, std::string action_, Setup setup_, std::string answers_, Effect effect_, std::string expected_,
      std::string probe_, std::string before_ = "")
      : what(std::move(what_)),
        action(std::move(action_)),
        setup(setup_),
        answers(std::move(answers_)),
        effect(effect_),
        expected(std::move(expected_)),
        probe(std::move(probe_)),
        before(std::move(before_)) {}

  std::string what;    // "menu ID" or "key NAME"
  std::string action;  // the events that press the key or choose the item
  Setup setup = kEmpty;
  std::string answers;  // answers for the dialogs the action opens
  Effect effect = Effect::Line;
  std::string expected;
  std::string probe;   // events after the action that show its effect
  std::string before;  // events after the setup that put the program in a state the action changes
};

std::string Menu(int id) { return "menu " + std::to_string(id) + "\n"; }
std::string State(int id) { return "state " + std::to_string(id) + "\n"; }
std::string Checked(int id, bool checked = true) {
  return "state " + std::to_string(id) + ": enabled " + (checked ? "checked" : "unchecked");
}
std::string Press(unsigned key) { return "key down " + std::to_string(key) + "\nkey up " + std::to_string(key) + "\n"; }
std::string PressWith(unsigned modifier, unsigned key) {
  return "key down " + std::to_string(modifier) + "\n" + Press(key) + "key up " + std::to_string(modifier) + "\n";
}
// A command line as the recorder writes it.
std::string Recorded(const std::string& line) {
  const std::size_t colon = line.find(':');
  return "SetListener:" + line.substr(1, colon - 1) + "\n" + line.substr(colon + 1) + "\n";
}

Row MenuLine(int id, const std::string& line, Setup setup = kEmpty) {
  return {"menu " + std::to_string(id), Menu(id), setup, "", Effect::Line, Recorded(line), "", ""};
}
Row MenuState(int id, bool checkedAfter = true, int shownBy = 0) {
  const int probe = shownBy ? shownBy : id;
  return {"menu " + std::to_string(id), Menu(id),     kEmpty, "", Effect::Log,
          Checked(probe, checkedAfter), State(probe), ""};
}
Row MenuLog(int id, const std::string& text, const std::string& answers = "", Setup setup = kEmpty) {
  return {"menu " + std::to_string(id), Menu(id), setup, answers, Effect::Log, text, "", ""};
}
Row MenuWaits(int id, const std::string& forWhat) {
  return {"menu " + std::to_string(id), Menu(id), kEmpty, "", Effect::NotBuilt, forWhat, "", ""};
}
Row MenuShows(int id, Setup setup, const std::string& change, const std::string& before = "",
              const std::string& answers = "") {
  return {"menu " + std::to_string(id), Menu(id), setup, answers, Effect::Frame, change, "", before};
}
Row MenuQuiet(int id, Setup setup = kEmpty) {
  return {"menu " + std::to_string(id), Menu(id), setup, "", Effect::Quiet, "", ""};
}
// A mesh command whose effect shows in the document saved after the probe; `before` prepares what it acts on.
Row MeshSaved(int id, const std::string& before = "", const std::string& probe = "") {
  return {"menu " + std::to_string(id), Menu(id), kQMesh, "file {dir}/saved.klp\n", Effect::Saved, "{dir}/saved.klp",
          probe + Menu(32847),          before};
}
Row KeyLine(const std::string& name, const std::string& action, const std::string& lines, Setup setup = kEmpty) {
  return {"key " + name, action, setup, "", Effect::Line, lines, "", ""};
}
// An arrow key held over the perspective view orbits it in one recorded block; every event delivered while
// it is held is an idle pass that turns the view a step.
Row KeyOrbit(const std::string& name, unsigned key) {
  const std::string held = "mouse move 240 60\n";
  return {"key " + name,
          held + "key down " + std::to_string(key) + "\n" + held + held + "key up " + std::to_string(key) + "\n",
          kEmpty,
          "",
          Effect::Line,
          "SetListener:?View:Perspective\nSTART:Orbit\n",
          ""};
}
// Events that put the mouse over a view of the start layout (320 x 240), or show the perspective view alone
// with the mouse over it.
const char* const kOverTop = "mouse move 40 40\n";
const char* const kOverPerspective = "mouse move 240 60\n";
const char* const kOverFront = "mouse move 40 180\n";
const char* const kPerspectiveAlone = "menu 32839\nmouse move 160 120\n";
// A second lathe beside the first, after the first one's colour was made red and it was copied.
const std::string kRedCopiedThenSecondLathe =
    std::string("menu 32799\nmenu 57634\n") + kLatheEvents + "command !?SelectedObject:Move:0,0,-4\n";

std::string DataFile(const std::string& name) { return std::string(KELPA_BINARY_DIR) + "/app/" + name; }

const std::string kShapeChanges = "the selected curve and the surface take the shape";

// Sketching on a map makes "Save Painted Image" ask for its file.
const char* const kSketchSaveDialog = "dialog: Save As (BMP (*.bmp) |*.bmp|All Files (*.*) |*.*||): Save Painted Image";
// The context menu's map items ask for an image of any kind.
const char* const kLoadMapDialog =
    "dialog: Open (All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) "
    "|*.dds||): Load Map\n";
Row Sketch(int id) {
  return {"menu " + std::to_string(id), Menu(id), kLathe, "cancel\n", Effect::Log, kSketchSaveDialog, Menu(32845)};
}
// A second lathe under the first, which sketches on its image map.
const char* const kChildSketch =
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:2,-2,0\n"
    "command !?ScratchCurve:AddPoint:3,0,0\n"
    "command !?ScratchCurve:AddPoint:2,2,0\n"
    "command !Scene:Create:Lathe\n"
    "command !Scene:SetParent:1\n"
    "command !Scene:SelectItem:1\n"
    "menu 32842\n";
// The quad mesh (item 1) edits: a converted ball or a lathe inside it under it in the group tree, and U,
// which extrudes the selected edges.
const std::string kSecondMeshUnder = BallMesh(0.5f) + "command !Scene:SetParent:1\ncommand !Scene:SelectItem:1\n";
const std::string kLatheInside = BallLathe(0.5f) + "command !Scene:SetParent:1\ncommand !Scene:SelectItem:1\n";
const char* const kExtrudeEdges = "key down 85\nkey up 85\n";
const char* const kNoEffect = "nothing: the program gives this id no effect";

std::vector<Row> MenuRows() {
  std::vector<Row> rows = {
      // File
      MenuLog(32772, "dialog: " + std::string("Clear current model and start with an empty scene?"), "no\n", kLathe),
      MenuLog(32848, "dialog: Open (KLP (*.klp) |*.KLP|All Files (*.*) |*.*||): Open\n", "cancel\n"),
      {"menu 32847", Menu(32847), kLathe, "file {dir}/saved.klp\n", Effect::File, "{dir}/saved.klp", "", ""},
      MenuLog(32961, "dialog: Open (TXT (*.txt) |*.txt|All Files (*.*) |*.*||): Play Script\n", "cancel\n"),
      MenuLog(32841, "dialog: Open (KLP (*.klp) |*.KLP|All Files (*.*) |*.*||): Merge\n", "cancel\n"),
      {"menu 33000", Menu(33000), kLathe, "file {dir}/exported.obj\n", Effect::File, "{dir}/exported.obj", ""},
      MenuLog(32973, "dialog: Open (OBJ (*.obj) |*.OBJ|All Files (*.*) |*.*||): Import OBJ\n", "cancel\n"),
      MenuLog(57665, "dialog: Do you wish to save changes before exit?", "cancel\n"),
      // Edit
      MenuLine(57643, "!Scene:Edit:Undo", kLathe),
      MenuLine(57635, "!Scene:Edit:Cut", kLathe),
      MenuLine(57634, "!Scene:Edit:Copy", kLathe),
      MenuLine(57637, "!Scene:Edit:Paste", kLathe),
      MenuLine(32889, "!Scene:Edit:MirrorPaste", kLathe),
      MenuLine(32818, "!Scene:Close:Object", kLathe),
      MenuLine(32819, "!Scene:Delete:Selected", kLathe),
      // Panels
      MenuLine(32918, "!GUIManager:HidePanel:0,0"),
      MenuLine(32919, "!GUIManager:HidePanel:1,0"),
      MenuLine(32920, "!GUIManager:HidePanel:2,0"),
      MenuLine(32921, "!GUIManager:HidePanel:3,0"),
      MenuLine(32924, "!GUIManager:HidePanel:4,0"),
      // The layers and groups panels start hidden.
      MenuLine(32922, "!GUIManager:HidePanel:5,0"),
      MenuLine(32923, "!GUIManager:HidePanel:6,0"),
      {"menu 32997", Menu(32997), kEmpty, "", Effect::Line,
       Recorded("!GUIManager:HidePanel:5,0") + "endInstant\n\nstartInstant\n" + Recorded("!GUIManager:HidePanel:6,0"),
       "", ""},
      MenuLine(32925, "!GUIManager:HidePanels:0"),
      // View: drawing options
      MenuState(32990, false),
      MenuState(32991),
      MenuState(32986),
      MenuState(32987),
      MenuState(32988),
      MenuState(32989),
      MenuState(32886),
      MenuState(32808),
      MenuState(32916, false),
      MenuState(32917),
      {"menu 32969", Menu(32969), kEmpty, "file {dir}/shot.bmp\n", Effect::File, "{dir}/shot.bmp", "", ""},
      // View: render modes
      MenuLine(32851, "!Scene:RenderMode:0"),
      MenuLine(32963, "!Scene:RenderMode:5"),
      MenuLine(32899, "!Scene:RenderMode:4"),
      MenuLine(32890, "!Scene:RenderMode:3"),
      MenuLine(32849, "!Scene:RenderMode:1"),
      MenuLine(32850, "!Scene:RenderMode:2"),
      MenuLine(32929, "!GUIManager:Reset:AllViews"),
      // Object
      MenuLine(32928, "!?SelectedObject:Paste:Properties", kLathe),
      MenuLine(32824, "!?SelectedObject:Paste:Material", kLathe),
      MenuLine(32935, "!PaintBox:ApplyToParent:Add", kLathe),
      MenuLine(32936, "!PaintBox:ApplyToParent:Sub", kLathe),
      MenuLine(32976, "!Scene:Mesh:Convert", kLathe),
      MenuLine(32957, "!?SelectedObject:SetTMF:0,1", kLathe),
      MenuLine(32956, "!?SelectedObject:SetTMF:1,1", kLathe),
      MenuLine(32958, "!?SelectedObject:SetTMF:2,1", kLathe),
      MenuLine(32911, "!?SelectedObject:SetHide:1", kLathe),
      // Curve
      MenuLine(32783, "!?SelectedObject:Smooth:Curve", kCurve),
      MenuLine(32938, "!?SelectedObject:Clone:Curve", kCurve),
      MenuLine(32939, "!?SelectedObject:Clone:MirrorCurve", kCurve),
      MenuLine(32940, "!?SelectedObject:Beautify:Straight Line", kCurve),
      MenuLine(32941, "!?SelectedObject:Beautify:Semi-Circle", kCurve),
      MenuLine(32942, "!?SelectedObject:Beautify:Semi-Ellipse", kCurve),
      MenuLine(32943, "!?SelectedObject:Beautify:Circle-Arc", kCurve),
      MenuLine(32944, "!?SelectedObject:Beautify:Ellipse-Arc", kCurve),
      MenuLine(32945, "!?SelectedObject:Beautify:Bezier-Curve", kCurve),
      {"menu 32812", Menu(32812), kEmpty, "", Effect::Log, Checked(32812), State(32812), Menu(32836)},
      MenuState(32836),
      // Image
      MenuLog(32950,
              "dialog: Open (All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS "
              "(*.dds) |*.dds||): Load Image\n",
              "cancel\n", kLathe),
      {"menu 32949", Menu(32949), kLathe, "file {dir}/image.bmp\n", Effect::File, "{dir}/image.bmp", ""},
      MenuLog(32960, "menu 32960 is disabled"),
      MenuShows(32947, kLathe, "the lathe takes the paint colour"),
      MenuLine(32954, "!PaintBox:Children:Add", kLathe),
      MenuLine(32955, "!PaintBox:Children:Sub", kLathe),
      // Help
      MenuLog(33004, "help: "),
      MenuLog(57664, "dialog: About Kelpa Version 1.5"),
      // Context menus
      MenuLog(32823, "RestoreKelpaPrim: ", "", kLathe),
      MenuShows(32878, kLathe, "the second lathe turns red", kRedCopiedThenSecondLathe, "colour 255,0,0\n"),
      {"menu 32876", Menu(32876), kLathe, "", Effect::Log, Checked(32876), State(32876)},
      {"menu 32877", Menu(32877), kLathe, "", Effect::Log, Checked(32877), State(32877)},
      Sketch(32842),
      Sketch(32893),
      Sketch(32894),
      MenuQuiet(32802, kLathe),
      MenuLog(32799, "dialog: Color ", "cancel\n", kLathe),
      MenuLog(32800, "dialog: Color ", "cancel\n", kLathe),
      MenuLog(32797, kLoadMapDialog, "cancel\n", kLathe),
      MenuLog(32796, kLoadMapDialog, "cancel\n", kLathe),
      MenuLog(32801, kLoadMapDialog, "cancel\n", kLathe),
      MenuLog(32803, kLoadMapDialog, "cancel\n", kLathe),
      MenuLog(32804, kLoadMapDialog, "cancel\n", kLathe),
      MenuState(32810),
      {"menu 32809", Menu(32809), kEmpty, "", Effect::Log, Checked(32809), State(32809), Menu(32810)},
      MenuState(32811),
      MenuState(32892),
      MenuState(32839, false, 32798),
      {"menu 32798", Menu(32798), kEmpty, "", Effect::Log, Checked(32798), State(32798), Menu(32839)},
      MenuShows(32909, kLathe, "the perspective view comes back", std::string(kPerspectiveAlone) + "menu 32903\n"),
      MenuShows(32903, kLathe, "the front view takes the perspective view's place", kPerspectiveAlone),
      MenuShows(32904, kLathe, "the back view takes the top view's place", kOverTop),
      MenuShows(32905, kLathe, "the left view takes the perspective view's place", kPerspectiveAlone),
      MenuShows(32906, kLathe, "the right view takes the top view's place", kOverTop),
      MenuShows(32907, kLathe, "the top view takes the perspective view's place", kPerspectiveAlone),
      MenuShows(32908, kLathe, "the bottom view takes the top view's place", kOverTop),
      MenuShows(32820, kEmpty, "the perspective view shows the backdrop", kOverPerspective,
                "file " + DataFile("maps/default.jpg") + "\n"),
      MenuShows(32840, kLathe, "the zoomed perspective view returns to its start",
                std::string(kOverPerspective) + "wheel 2 240 60\n"),
      MenuQuiet(32879, kCurve),
      MenuShows(32884, kCurve, kShapeChanges),
      MenuShows(32829, kCurve, kShapeChanges),
      MenuShows(32827, kCurve, kShapeChanges),
      MenuShows(32831, kCurve, kShapeChanges),
      MenuShows(32832, kCurve, kShapeChanges),
      MenuShows(32833, kCurve, kShapeChanges),
      MenuShows(32828, kCurve, kShapeChanges),
      {"menu 32896", Menu(32896), kLathe, "", Effect::LogFewer, kSketchSaveDialog, Menu(32845), Menu(32842)},
      {"menu 32843", Menu(32843), kLathe, "cancel\n", Effect::Log, "dialog: Color 255,255,255", "", Menu(32842)},
      MenuQuiet(32846, kLathe),
      {"menu 32845", Menu(32845), kLathe, "file {dir}/sketch.bmp\n", Effect::File, "{dir}/sketch.bmp", "", Menu(32842)},
      {"menu 32912", Menu(32912), kLathe, "", Effect::Log, "title: Added ", "", kChildSketch},
      // In no menu: mesh commands by accelerator. The selection commands show by what U then extrudes.
      MeshSaved(32974),
      MeshSaved(32975),
      MeshSaved(32977, kSecondMeshUnder),
      MeshSaved(32979, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32992, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32980, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32981, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32982, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32993, kPickFrontEdge, kExtrudeEdges),
      MeshSaved(32983, kLatheInside),
      MeshSaved(32984, kPickFrontEdge),
      MeshSaved(32994, kPickFrontEdge),
      MenuWaits(33001, kNoEffect),
      {"menu 33003", Menu(33003), kQMesh, "cancel\n", Effect::Log, "dialog: Meta-Merge: ", ""},
      // In no menu: paint box and scene commands.
      MenuShows(32967, kLathe, "the lathe shows its normals as colours"),
      MenuShows(32968, kLathe, "the lathe shows its curvature as greys"),
      MenuLine(32971, "!PaintBox:Children:Shadow", kLathe),
      MenuLog(33002, "dialog: Done!", "fields Max # Samples=1\n", kLathe),
      MenuQuiet(32964, kLathe),
      {"menu 32887", Menu(32887), kEmpty, "", Effect::Log, Checked(32887), State(32887), Menu(32886)},
      MenuShows(32883, kEmpty, "the views clear with the chosen colour", "", "colour 200,40,40\n"),
      {"menu 32900", Menu(32900), kEmpty, "", Effect::Log, Checked(32911, false), State(32911)},
      {"menu 32901", Menu(32901), kEmpty, "", Effect::Log, Checked(32911, false), State(32911)},
      MenuShows(32834, kCurve, kShapeChanges),
      MenuShows(32835, kCurve, kShapeChanges),
      MenuShows(32830, kCurve, kShapeChanges),
      // In no menu: toggles with their states.
      MenuState(32891),
      MenuState(32771),
      MenuState(32793, false),
      MenuState(32794),
      MenuQuiet(32773),
      MenuState(32779),
      MenuQuiet(32780),
      // In no menu: plain operations.
      MenuQuiet(32774),
      MenuQuiet(32775),
      MenuQuiet(32776),
      MenuLog(32777, "dialog: Open (KLP (*.klp) |*.klp|All Files (*.*) |*.*||): Open Older Format\n", "cancel\n"),
      {"menu 32778", Menu(32778), kLathe, "file {dir}/older.klp\n", Effect::File, "{dir}/older.klp", ""},
      MenuQuiet(32781),
      MenuQuiet(32782),
      MenuQuiet(32786),
      MenuQuiet(32787),
      MenuQuiet(32789),
      MenuQuiet(32788),
      MenuQuiet(32790),
      MenuQuiet(32791),
      MenuQuiet(32792),
      MenuShows(32822, kLathe, "the front view turns to look from the back", kOverFront),
      MenuQuiet(32838),
  };
  return rows;
}

// The keys the input handler acts on itself (function keys that are also accelerators act as their item).
std::vector<Row> KeyRows() {
  std::vector<Row> rows = {
      KeyLine("E", Press('E'), Recorded("!ToolManager:SetTool:tSelect")),
      KeyLine("C", Press('C'), Recorded("!ToolManager:SetTool:tCLathe")),
      KeyLine("D", Press('D'), Recorded("!ToolManager:SetTool:tCAdd")),
      KeyLine("T", Press('T'), Recorded("!ToolManager:SetTool:tMove")),
      KeyLine("W", Press('W'), Recorded("!ToolManager:SetTool:tWidgit")),
      KeyLine("V", Press('V'), Recorded("!ToolManager:SetTool:tOrbit")),
      KeyLine("B", Press('B'), Recorded("!ToolManager:SetTool:tPaint")),
      KeyLine("L", Press('L'),
              Recorded("!UndoManager:SaveSelection:!?SelectedObject:Symmetrical:1") + "endInstant\n\nstartInstant\n" +
                  Recorded("!?SelectedObject:Symmetrical:1"),
              kLathe),
      KeyLine("M", Press('M'),
              Recorded("!UndoManager:SaveSelection:!?SelectedObject:LocalMirror:1") + "endInstant\n\nstartInstant\n" +
                  Recorded("!?SelectedObject:LocalMirror:1"),
              kLathe),
      KeyLine("S", Press('S'),
              Recorded("!UndoManager:SaveSelection:!?SelectedObject:Smooth:Curve") + "endInstant\n\nstartInstant\n" +
                  Recorded("!?SelectedObject:Smooth:Curve"),
              kLathe),
      {"key F1", Press(vk::kF1), kEmpty, "", Effect::Log, "help: ", "", ""},
      {"key F2", Press(vk::kF1 + 1), kEmpty, "", Effect::Log, Checked(32991), State(32991), ""},
      {"key F3", Press(vk::kF1 + 2), kEmpty, "", Effect::Log, Checked(32986), State(32986), ""},
      {"key F4", Press(vk::kF1 + 3), kEmpty, "", Effect::Log, Checked(32987), State(32987), ""},
      {"key F5", Press(vk::kF1 + 4), kEmpty, "", Effect::Log, Checked(32989), State(32989), ""},
      KeyLine("F6", Press(vk::kF1 + 5), Recorded("!GUIManager:HidePanel:5,0")),
      KeyLine("F7", Press(vk::kF1 + 6),
              Recorded("!GUIManager:HidePanel:5,0") + "endInstant\n\nstartInstant\n" +
                  Recorded("!GUIManager:HidePanel:6,0")),
      {"key F8", Press(vk::kF1 + 7), kEmpty, "", Effect::Log, Checked(32886), State(32886), ""},
      {"key F9", Press(vk::kF1 + 8), kEmpty, "", Effect::Log, Checked(32808), State(32808), ""},
      KeyLine("Tab", Press(vk::kTab), Recorded("!GUIManager:HidePanels:0")),
      KeyLine("Delete", Press(vk::kDelete), Recorded("!Scene:Delete:Selected"), kLathe),
      KeyLine("Ctrl+Z", PressWith(vk::kControl, 'Z'), Recorded("!Scene:Edit:Undo"), kLathe),
      KeyLine("Ctrl+Z, Ctrl let go first", "key down 17\nkey down 90\nkey up 17\nkey up 90\n",
              Recorded("!Scene:Edit:Undo"), kLathe),
      KeyOrbit("Left", vk::kLeft),
      KeyOrbit("Up", vk::kUp),
      KeyOrbit("Right", vk::kRight),
      KeyOrbit("Down", vk::kDown),
  };
  // The brush presets of the digit keys, for the paint brush's family while the lathe tool is current.
  // Three significant digits, as the command text writes them.
  const char* const kPresets[] = {"1.", "2.5e-002", "5.e-002", "0.1", "0.15", "0.2", "0.25", "0.35", "0.5", "0.75"};
  for (char digit = '0'; digit <= '9'; ++digit)
    rows.push_back(KeyLine(std::string(1, digit), Press(digit),
                           Recorded(std::string("!PaintBox:SetPaintBrush:") + kPresets[digit - '0'] + ",8.,0.5")));
  return rows;
}

// The events that press an accelerator.
std::string PressAccelerator(const CommandKey& key) {
  std::string events;
  std::vector<unsigned> modifiers;
  if (key.control) modifiers.push_back(vk::kControl);
  if (key.shift) modifiers.push_back(vk::kShift);
  if (key.alt) modifiers.push_back(vk::kAlt);
  for (unsigned modifier : modifiers) events += "key down " + std::to_string(modifier) + "\n";
  events += Press(key.virtualKey);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) events += "key up " + std::to_string(*it) + "\n";
  return events;
}

// The menu rows again, chosen by each of their accelerators.
std::vector<Row> AcceleratorRows(const std::vector<Row>& menuRows) {
  std::map<std::string, const Row*> byName;
  for (const Row& row : menuRows) byName[row.what] = &row;
  std::vector<Row> rows;
  for (const CommandMapEntry& entry : CommandMap()) {
    const Row* row = byName["menu " + std::to_string(entry.id)];
    if (!row || row->effect == Effect::NotBuilt) continue;
    for (const CommandKey& key : entry.keys) {
      if (key.virtualKey == 0) continue;
      Row accelerated = *row;
      accelerated.what = row->what + " by accelerator " + std::to_string(key.virtualKey);
      accelerated.action = PressAccelerator(key);
      rows.push_back(accelerated);
    }
  }
  return rows;
}

// A ray along the x axis crosses the lathe's profile at y = 0 and picks it.
const char* const kCurveEvents =
    "command !Scene:SetSelectOrigin:10,0,0\n"
    "command !Scene:SelectEditCurve:0,0,0\n";

// A frame that changed in fewer pixels than this shows no effect of the action.
constexpr std::size_t kFewestChangedPixels = 20;

std::string InFolder(std::string text, const std::filesystem::path& folder) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder.string());
  return text;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// Runs the row's setup, then `action` and the probe, then closes; what the program printed. A row that
// compares frames saves one before and one after the action instead of recording a script.
KelpaRunFixture::Result RunRow(const Row& row, const std::string& action, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const bool frames = row.effect == Effect::Frame;
  // The panels are hidden first, so the four views share the window as the mouse positions expect.
  std::string events = "command !GUIManager:HidePanels:1\n";
  if (row.setup != kEmpty) events += row.setup == kQMesh ? BallLathe(1.5f) : kLatheEvents;
  if (row.setup == kCurve) events += kCurveEvents;
  if (row.setup == kQMesh) events += "command !Scene:Mesh:Convert\n";
  events += row.before;
  events += frames ? "frame {dir}/before.bmp\n" : "command !Scene:Script:Record\n";
  events += action + (frames ? "frame {dir}/after.bmp\n" : "") + row.probe + "close\n";
  std::ofstream(folder / "events.txt") << InFolder(events, folder);
  std::ofstream answers(folder / "answers.txt");
  if (!frames) answers << "file " << (folder / "record.txt").string() << "\n";
  answers << InFolder(row.answers, folder) << "no\n";
  answers.close();
  return KelpaRunFixture::RunIn(folder, "--headless --size 320x240 --events '" + (folder / "events.txt").string() +
                                            "' --answers '" + (folder / "answers.txt").string() + "'");
}

// Standard error without the title lines, whose rebuild timings differ from run to run.
std::string WithoutTitles(const std::string& errors) {
  std::string kept;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("title: ")) kept += line + "\n";
  return kept;
}

// How many pixels two saved frames differ in; none when either cannot be read.
std::size_t FrameChange(const std::filesystem::path& folder) {
  const Result<platform::DecodedImage> before = platform::LoadImageFile(folder / "before.bmp");
  const Result<platform::DecodedImage> after = platform::LoadImageFile(folder / "after.bmp");
  if (!before || !after) return 0;
  const platform::Image& a = before.value().image;
  const platform::Image& b = after.value().image;
  if (a.width != b.width || a.height != b.height) return 0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) changed += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
  return changed;
}

// Runs one row in its own folder; empty when the effect was seen, else what was seen instead. A printed
// effect must be printed more often than by the same run without the action.
std::string Try(const Row& row, const std::filesystem::path& folder) {
  const KelpaRunFixture::Result run = RunRow(row, row.action, folder);
  const std::string& errors = run.errors;
  const std::string expected = InFolder(row.expected, folder);
  switch (row.effect) {
    case Effect::Line: {
      const std::string recorded = test_support::RecordedSession(ReadText(folder / "record.txt"));
      return recorded.find(expected) != std::string::npos ? "" : "recorded:\n" + recorded;
    }
    case Effect::Log: {
      const std::string without = RunRow(row, "", folder / "without").errors;
      return Occurrences(errors, expected) > Occurrences(without, expected) ? "" : "log:\n" + errors;
    }
    case Effect::LogFewer: {
      const std::string without = RunRow(row, "", folder / "without").errors;
      return Occurrences(errors, expected) < Occurrences(without, expected) ? "" : "log:\n" + errors;
    }
    case Effect::File:
      return std::filesystem::exists(expected) ? "" : "no file; log:\n" + errors;
    case Effect::Frame:
      return run.status == 0 && FrameChange(folder) > kFewestChangedPixels
                 ? ""
                 : "unchanged: " + expected + "; log:\n" + errors;
    case Effect::Quiet: {
      const KelpaRunFixture::Result without = RunRow(row, "", folder / "without");
      const bool same = run.status == without.status && WithoutTitles(errors) == WithoutTitles(without.errors);
      return run.status == 0 && same ? "" : "not quiet; log:\n" + errors;
    }
    case Effect::Saved: {
      const std::string with = ReadText(expected);
      RunRow(row, "", folder / "without");
      const std::string without = ReadText(InFolder(row.expected, folder / "without"));
      if (with.empty() || without.empty()) return "a document was not saved; log:\n" + errors;
      return with != without ? "" : "the action changed nothing saved; log:\n" + errors;
    }
    case Effect::NotBuilt:
      return "";
  }
  return "unknown effect";
}

class KeyMenuTableTest : public KelpaRunFixture {};

TEST_F(KeyMenuTableTest, EveryMenuItemIsInTheTableOnce) {
  std::multiset<std::string> listed;
  for (const Row& row : MenuRows()) listed.insert(row.what);
  for (const CommandMapEntry& entry : CommandMap()) {
    const std::string what = "menu " + std::to_string(entry.id);
    EXPECT_EQ(listed.count(what), 1u) << what;
  }
  EXPECT_EQ(listed.size(), CommandMap().size());
}

TEST_F(KeyMenuTableTest, EveryBuiltKeyAndMenuItemActsAsTheUserExpects) {
  std::vector<Row> rows = MenuRows();
  const std::vector<Row> keys = KeyRows();
  const std::vector<Row> accelerators = AcceleratorRows(rows);
  rows.insert(rows.end(), keys.begin(), keys.end());
  rows.insert(rows.end(), accelerators.begin(), accelerators.end());

  // Eight programs side by side, each row in its own folder.
  std::vector<std::string> outcomes(rows.size());
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < rows.size();)
        if (rows[i].effect != Effect::NotBuilt) outcomes[i] = Try(rows[i], folder_ / std::to_string(i));
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::map<std::string, int> waiting;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].effect == Effect::NotBuilt) ++waiting[rows[i].expected];
    EXPECT_EQ(outcomes[i], "") << rows[i].what;
  }
  for (const auto& [part, count] : waiting) std::cout << "waiting for " << part << ": " << count << " rows\n";
}

}  // namespace
