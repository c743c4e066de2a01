// The user guide's instructions followed step by step through the real program: each row names the guide's
// sentence, does what it says with the keys, mouse and menus it names, and checks the result it promises
// in what the program prints (dialogs, menu states, help) and in the document it saves.
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/document_run_fixture.h"

namespace {

// A selected object, as the Object menu's "Hide" item shows it; a selected curve, as the Curve menu's
// "Smooth" item shows it.
constexpr int kHideItem = 32911, kSmoothItem = 32783;
// Builds the event line that asks for a menu item's state by its id; StateShown builds the text
// the program then prints to standard error. Because printed texts are matched as substrings,
// "state 32911: enabled" also matches a line that goes on with "checked" or "unchecked".
std::string AskState(int id) { return "state " + std::to_string(id) + "\n"; }
std::string StateShown(int id, bool enabled) {
  return "state " + std::to_string(id) + (enabled ? ": enabled" : ": disabled");
}
// The Hide item stands for "an object is selected" and the Smooth item for "a curve is selected",
// so one state query answers each question.
const std::string kObjectState = AskState(kHideItem), kCurveState = AskState(kSmoothItem);
const std::string kObjectSelected = StateShown(kHideItem, true), kNoObject = StateShown(kHideItem, false);
const std::string kCurveSelected = StateShown(kSmoothItem, true), kNoCurve = StateShown(kSmoothItem, false);

// One press and one release of a key code; a letter is passed as its character, so Key('C') sends
// 67.
std::string Key(unsigned key) { return "key down " + std::to_string(key) + "\nkey up " + std::to_string(key) + "\n"; }
// A key held until it has repeated once.
std::string Held(unsigned key) {
  const std::string down = "key down " + std::to_string(key) + "\n";
  return down + down + "key up " + std::to_string(key) + "\n";
}
// Keys are pressed in the given order and released in that same order, not in reverse;
// WithKeys({kCtrl, kShift}, e) gives Ctrl down, Shift down, e, Ctrl up, Shift up.
std::string WithKeys(const std::vector<unsigned>& held, const std::string& events) {
  std::string text;
  for (unsigned key : held) text += "key down " + std::to_string(key) + "\n";
  text += events;
  for (unsigned key : held) text += "key up " + std::to_string(key) + "\n";
  return text;
}
// Moves to the point first so the press lands where the pointer already is; `button` goes into the
// text as given, "left" by default.
std::string Click(int x, int y, const char* button = "left") {
  return "mouse move " + std::to_string(x) + " " + std::to_string(y) + "\nmouse down " + button + " " +
         std::to_string(x) + " " + std::to_string(y) + "\nmouse up " + button + " " + std::to_string(x) + " " +
         std::to_string(y) + "\n";
}
// Presses at the first point, moves through the others and releases at the last.
std::string Drag(const std::vector<std::pair<int, int>>& points) {
  // `points` must not be empty. The first point is visited again by the loop below, so the first
  // move after the press covers no distance.
  std::string text = "mouse move " + std::to_string(points[0].first) + " " + std::to_string(points[0].second) +
                     "\nmouse down left " + std::to_string(points[0].first) + " " + std::to_string(points[0].second) +
                     "\n";
  for (const auto& [x, y] : points) text += "mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return text + "mouse up left " + std::to_string(points.back().first) + " " + std::to_string(points.back().second) +
         "\n";
}

// Key codes as the events file takes them, next to the letters passed as characters.
constexpr unsigned kShift = 16, kCtrl = 17, kSpace = 32, kDelete = 46, kEscape = 27, kF1 = 112, kF2 = 113, kF6 = 117,
                   kF7 = 118;
// At 640 x 480 with the panels hidden each view is 320 by 240, the Front view bottom left and the Left view
// bottom right, one world unit 59 pixels. Half a profile from foot to top, drawn in either.
const std::vector<std::pair<int, int>> kProfileInFront = {{160, 466}, {224, 461}, {256, 413}, {213, 307}, {160, 254}};
// The same heights as kProfileInFront, with each point half as far across from the view's left
// edge at 480: 256 in Front is 96 from 160, while 528 here is 48 from 480.
const std::vector<std::pair<int, int>> kProfileInLeft = {{480, 466}, {512, 461}, {528, 413}, {506, 307}, {480, 254}};
// kLatheEvents' profile crosses y = 0 at x = 1.4: in the Front view at (243, 360). The surface at (200, 400)
// is well away from it.
constexpr int kStrokeX = 243, kStrokeY = 360, kSurfaceX = 200, kSurfaceY = 400;
// The Front view's name opens the View menu; its list starts 24 pixels below the name, an item every 18.
constexpr int kFrontMenuX = 40, kFrontMenuY = 250, kOverlayBackgroundY = 312;
// Sent to the GUIManager listener first in most steps, so the views take the 640 x 480 layout that
// the pixel positions above assume.
const std::string kHidePanels = "command !GUIManager:HidePanels:1\n";
// Ctrl is held around Z, so the program sees Ctrl+Z.
const std::string kUndo = WithKeys({kCtrl}, Key('Z'));

// One row of the guide: `events` and `answers` are written to files for the run, and Follow then
// checks the fields below.
struct GuideStep {
  const char* guide;  // the guide's sentence, in short
  std::string events;
  std::string answers;
  // Each text is searched for after the end of the previous match, so the order matters and other
  // output may come between them.
  std::vector<std::string> printed;                           // standard error holds these, in this order
  // std::nullopt skips the check; an empty vector requires that the saved document holds no items
  // at all.
  std::optional<std::vector<uint32_t>> saved = std::nullopt;  // the items of the document saved at the end
  // Compared with CurveChunks of the saved items.
  int curves = -1;                                            // its curve chunks, when not -1
  // Searched for only after the end of the last `printed` match, and only when every printed text
  // was found.
  std::vector<std::string> notAfter = {};                     // none of these follows the last printed text
};

// Item tags as ItemTags reads them from a saved document.
constexpr uint32_t kLathe = 0xED170001, kLine = 0xED170002, kLoft = 0xED170003, kGroup = 0xED170006,
                   kQMesh = 0xED170008;

// `lathe` plays kLatheEvents with the panels hidden; `nothingSelected` adds Select:None so a step
// starts with the lathe present but not selected. Follow appends the Save command to every row's
// events.
std::vector<GuideStep> GuideSteps() {
  const std::string lathe = kHidePanels + kLatheEvents;
  const std::string nothingSelected = lathe + "command !Scene:Select:None\n";
  return {
      {"C picks Create Lathe and lets go of the selection",
       lathe + kObjectState + Key('C') + kObjectState,
       "",
       {kObjectSelected, kNoObject}},
      {"draw a stroke in a view and release: Kelpa makes the object and selects it",
       kHidePanels + Key('C') + Drag(kProfileInFront) + kObjectState,
       "",
       {kObjectSelected},
       std::vector<uint32_t>{kLathe}},
      {"a quick click makes nothing",
       kHidePanels + Key('C') + Click(160, 360) + kObjectState,
       "",
       {kNoObject},
       std::vector<uint32_t>{}},
      {"the tool becomes Add Curve: a lathe takes a stroke drawn in another view as a rib",
       kHidePanels + Key('C') + Drag(kProfileInFront) + Drag(kProfileInLeft),
       "",
       {},
       std::vector<uint32_t>{kLathe},
       2},
      {"with the Select tool, Ctrl draws a line",
       kHidePanels + Key('E') + WithKeys({kCtrl}, Drag(kProfileInFront)),
       "",
       {},
       std::vector<uint32_t>{kLine}},
      {"with the Select tool, Shift draws a loft",
       kHidePanels + Key('E') + WithKeys({kShift}, Drag(kProfileInFront)),
       "",
       {},
       std::vector<uint32_t>{kLoft}},
      {"with the Select tool, Ctrl+Shift draws a lathe",
       kHidePanels + Key('E') + WithKeys({kCtrl, kShift}, Drag(kProfileInFront)),
       "",
       {},
       std::vector<uint32_t>{kLathe}},
      {"a click on the surface selects nothing; a click on one of the object's strokes selects it",
       nothingSelected + Key('E') + Click(kSurfaceX, kSurfaceY) + kObjectState + Click(kStrokeX, kStrokeY) +
           kObjectState,
       "",
       {kNoObject, kObjectSelected}},
      {"whatever the tool, the right mouse button selects",
       nothingSelected + Key('C') + Click(kStrokeX, kStrokeY, "right") + kObjectState,
       "",
       {kObjectSelected}},
      {"click a stroke of the selected object to select that curve; a click away lets go of the curve, then of "
       "the object",
       lathe + Key('E') + kCurveState + Click(kStrokeX, kStrokeY) + kCurveState + Click(60, 300) + kCurveState +
           kObjectState + Click(60, 300) + kObjectState,
       "",
       {kNoCurve, kCurveSelected, kNoCurve, kObjectSelected, kNoObject}},
      {"Space lets go of the selected curve, then of the object",
       lathe + Key('E') + Click(kStrokeX, kStrokeY) + kCurveState + Key(kSpace) + kCurveState + kObjectState +
           Key(kSpace) + kObjectState,
       "",
       {kCurveSelected, kNoCurve, kObjectSelected, kNoObject}},
      {"Delete asks \"Delete Selected Model?\"; after that Ctrl+Z cannot bring the object back",
       lathe + Key(kDelete) + kUndo,
       "yes\n",
       {"dialog: Delete Selected Model?"},
       std::vector<uint32_t>{}},
      {"Convert to Mesh (K) cannot be undone", lathe + Key('K') + kUndo, "", {}, std::vector<uint32_t>{kQMesh}},
      {"Cut clears the undo steps; Paste puts the cut object back",
       lathe + WithKeys({kCtrl}, Key('X')) + kUndo + kObjectState + WithKeys({kCtrl}, Key('V')) + kObjectState,
       "",
       {kNoObject, kObjectSelected},
       std::vector<uint32_t>{kLathe}},
      {"Escape drops a sketch and its changes: there is no sketch left to save",
       lathe + "menu 32842\nmenu 32845\n" + Key(kEscape) + kObjectState + "menu 32845\n",
       "cancel\n",
       {"dialog: Save As (BMP", kObjectSelected},
       std::nullopt,
       -1,
       {"dialog: Save As (BMP"}},
      {"items that need a selection are greyed out without one; Cut, Copy, Paste Mirror Clone, Deselect, Delete "
       "and Convert to Mesh stay enabled",
       kHidePanels +
           "state 32928\nstate 32824\nstate 32935\nstate 32936\nstate 32957\nstate 32956\nstate 32958\nstate "
           "32911\nstate 32783\nstate 32950\nstate 32949\nstate 32947\nstate 32954\nstate 32955\nstate 57635\n"
           "state 57634\nstate 32889\nstate 32818\nstate 32819\nstate 32976\n",
       "",
       {"state 32928: disabled", "state 32824: disabled", "state 32935: disabled", "state 32936: disabled",
        "state 32957: disabled", "state 32956: disabled", "state 32958: disabled", "state 32911: disabled",
        "state 32783: disabled", "state 32950: disabled", "state 32949: disabled", "state 32947: disabled",
        "state 32954: disabled", "state 32955: disabled", "state 57635: enabled",  "state 57634: enabled",
        "state 32889: enabled",  "state 32818: enabled",  "state 32819: enabled",  "state 32976: enabled"}},
      // At 640 x 480 the object panel's name field starts 488 pixels across and 67 down.
      {"click the selected object's name to rename it in a box titled Name",
       std::string(kLatheEvents) + Click(500, 75),
       "text Vase\n",
       {"dialog: Name\n"}},
      {"without a selected curve the Curve menu is greyed out but for Draw Smooth Lines and Draw Precise Lines",
       lathe + "state 32783\nstate 32938\nstate 32812\nstate 32836\n",
       "",
       {"state 32783: disabled", "state 32938: disabled", "state 32812: enabled", "state 32836: enabled"}},
      {"a drop-down menu opens while the button is held and acts on release over an item; a click does nothing",
       kHidePanels + "state 32808\n" + Click(kFrontMenuX, kFrontMenuY) + "state 32808\n" + "mouse down left " +
           std::to_string(kFrontMenuX) + " " + std::to_string(kFrontMenuY) + "\nmouse move 60 " +
           std::to_string(kOverlayBackgroundY) + "\nmouse up left 60 " + std::to_string(kOverlayBackgroundY) +
           "\nstate 32808\n",
       "",
       {"state 32808: enabled unchecked", "state 32808: enabled unchecked", "state 32808: enabled checked"}},
      {"hold the button on the Groups panel's title and release over Create Group: a group holds the object",
       std::string(kLatheEvents) + Key(kF7) +
           "mouse move 60 108\nmouse down left 60 108\nmouse move 80 134\n"
           "mouse up left 80 134\n",
       "",
       {},
       std::vector<uint32_t>{kLathe, kGroup}},
      {"F1 opens this guide", Key(kF1), "", {"help: " + std::string(KELPA_BINARY_DIR) + "/app/UserGuide.html"}},
      {"a held key acts once: F2 turns Hide Interior on and leaves the Object Properties panel shown",
       "state 32919\n" + Held(kF2) + "state 32919\nstate 32991\n",
       "",
       {"state 32919: enabled checked", "state 32919: enabled checked", "state 32991: enabled checked"}},
      {"F6 shows or hides the Layers panel, F7 the Layers and Groups panels together, held or not",
       Key(kF6) + "state 32922\nstate 32923\n" + Key(kF6) + Held(kF7) + "state 32922\nstate 32923\n",
       "",
       {"state 32922: enabled checked", "state 32923: enabled unchecked", "state 32922: enabled checked",
        "state 32923: enabled checked"}},
      {"the Panels menu shows or hides each panel, Tools and Object Properties too",
       "menu 32918\nmenu 32919\nstate 32918\nstate 32919\n",
       "",
       {"state 32918: enabled unchecked", "state 32919: enabled unchecked"}},
      {"Ctrl+Z undoes also when Ctrl is let go before Z",
       lathe + "key down 17\nkey down 90\nkey up 17\nkey up 90\n",
       "",
       {},
       std::vector<uint32_t>{}},
  };
}

// Each step is a separate headless run whose result is a failure text instead of an assertion, so
// many steps can run at once.
class UserGuideHeadlessTest : public DocumentRunFixture {
 protected:
  // Runs one step in the folder `name` and saves the document at the end; empty when the guide holds.
  std::string Follow(const GuideStep& step, const std::string& name) {
    // The folder takes the step's index, so runs in parallel never share events, answers or the
    // saved file.
    const std::filesystem::path folder = folder_ / name;
    std::filesystem::create_directories(folder);
    // Save comes last, so the saved document shows the state after the step; its file answer is
    // written after the step's own answers.
    std::ofstream(folder / "events.txt") << step.events << "command !Scene:File:Save\n";
    std::ofstream(folder / "answers.txt") << step.answers << "file " << (folder / "saved.klp").string() << "\n";
    const Result run = RunIn(folder, "--headless --size 640x480 --events '" + (folder / "events.txt").string() +
                                         "' --answers '" + (folder / "answers.txt").string() + "'");
    // Collects every mismatch for the step, not just the first one.
    std::string failure;
    if (run.status != 0) failure += "status " + std::to_string(run.status) + "\n";
    // `at` moves past each match; if a text is missing, `at` stays npos and the search stops
    // there.
    std::size_t at = 0;
    for (const std::string& text : step.printed) {
      at = run.errors.find(text, at);
      if (at == std::string::npos) {
        failure += "not printed in order: " + text + "\n";
        break;
      }
      at += text.size();
    }
    // In the Escape row, "dialog: Save As (BMP" must show once before kObjectSelected and never
    // after it, so the second Save As opens no dialog.
    for (const std::string& text : step.notAfter)
      if (at != std::string::npos && run.errors.find(text, at) != std::string::npos) failure += "then: " + text + "\n";
    // `name` is relative to the fixture folder, matching the folder used above.
    if (step.saved && ItemTags(name + "/saved.klp") != *step.saved) failure += "the saved document holds other items\n";
    // Always counted, but checked only when the row sets `curves` to 0 or more.
    const int curves = CurveChunks(ItemBytes(name + "/saved.klp"));
    if (step.curves >= 0 && curves != step.curves)
      failure += "the saved document holds " + std::to_string(curves) + " curves\n";
    // Standard error is appended to a failure so the report shows what the program printed; an
    // empty string means the step held.
    return failure.empty() ? "" : failure + run.errors;
  }

  // Checks every byte offset that still has four bytes after it, one byte at a time, so a match
  // that is not on a word boundary counts too; fewer than four bytes gives 0.
  static int CurveChunks(const std::vector<char>& items) {
    constexpr uint32_t kCurveTag = 0x23010001;
    int count = 0;
    for (size_t at = 0; at + 4 <= items.size(); ++at) count += Word(items, at) == kCurveTag ? 1 : 0;
    return count;
  }
};

// Eight threads take step indexes from a shared counter. Each writes only its own slot of
// `outcomes`, so no lock is needed, and the checks are made here once every thread has joined.
TEST_F(UserGuideHeadlessTest, EachInstructionDoesWhatTheGuideSays) {
  const std::vector<GuideStep> steps = GuideSteps();
  std::vector<std::string> outcomes(steps.size());
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 8; ++w) {
    workers.emplace_back([&] {
      // next++ gives the old value, so each index goes to exactly one thread; a thread stops at
      // the first index past the end.
      for (std::size_t i; (i = next++) < steps.size();) outcomes[i] = Follow(steps[i], std::to_string(i));
    });
  }
  for (std::thread& worker : workers) worker.join();
  // The guide sentence labels each failure, and its text already includes standard error.
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(outcomes[i], "") << steps[i].guide;
}

// Takes the example script from the built guide itself, so the test follows whatever the guide
// shows.
TEST_F(UserGuideHeadlessTest, TheGuidesExampleScriptTurnsAVaseIntoAQuadMesh) {
  std::ifstream in(std::filesystem::path(KELPA_BINARY_DIR) / "app" / "UserGuide.html");
  const std::string guide{std::istreambuf_iterator<char>(in), {}};
  const std::size_t example = guide.find("This script turns a vase");
  ASSERT_NE(example, std::string::npos);
  // The +5 skips the "<pre>" tag itself, so the script starts right after it.
  const std::size_t start = guide.find("<pre>", example) + 5, end = guide.find("</pre>", start);
  ASSERT_NE(end, std::string::npos);
  // The script file is passed as the last argument and runs before the Save command from the
  // events file, whose file answer names vase.klp.
  const Result run = Run("--headless --events '" + Write("events.txt", "command !Scene:File:Save\n") + "' --answers '" +
                         Write("answers.txt", "file " + (folder_ / "vase.klp").string() + "\n") + "' '" +
                         Write("vase.txt", guide.substr(start, end - start) + "\n") + "'");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The whole vase must end up as a single quad-mesh item, with no lathe or curve items left.
  EXPECT_EQ(ItemTags("vase.klp"), (std::vector<uint32_t>{kQMesh}));
}

}  // namespace
