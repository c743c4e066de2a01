// The panels and view headers of the real headless program: mouse events become exactly the recorded lines,
// a recording replays into a fresh run to the same frame, and the frames match the reference pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/image_file.h"
#include "tests/app/kelpa_run_fixture.h"
#include "tests/support/recorded_session.h"
#include "tests/support/reference_picture.h"

namespace {

using platform::Image;

constexpr const char* kSize = "1024x768";

// A lathe from script lines, selected: it gives the object panels something to show.
constexpr const char* kLatheScript =
    "SetListener:?ScratchCurve\nDrawing:Prepare\n"
    "AddPoint:0.2,-2,0\nAddPoint:1.2,-1.8,0\nAddPoint:1.8,-1,0\nAddPoint:1.6,0,0\n"
    "AddPoint:1.0,1,0\nAddPoint:0.9,1.6,0\nAddPoint:1.2,2,0\n"
    "SetListener:Scene\nCreate:Lathe\n";

// The same lathe made by events, for runs whose events record.
constexpr const char* kLatheEvents =
    "command !?ScratchCurve:Drawing:Prepare\n"
    "command !?ScratchCurve:AddPoint:0,-2,0\n"
    "command !?ScratchCurve:AddPoint:1.8,-1,0\n"
    "command !?ScratchCurve:AddPoint:0,2,0\n"
    "command !Scene:Create:Lathe\n";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Click(int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  return "mouse move " + at + "\nmouse down left " + at + "\nmouse up left " + at + "\n";
}

// A left drag from one point through the others, let go at the last.
std::string Drag(std::vector<std::pair<int, int>> points) {
  auto at = [](std::pair<int, int> p) { return std::to_string(p.first) + " " + std::to_string(p.second); };
  std::string events = "mouse move " + at(points.front()) + "\nmouse down left " + at(points.front()) + "\n";
  for (size_t i = 1; i < points.size(); ++i) events += "mouse move " + at(points[i]) + "\n";
  return events + "mouse up left " + at(points.back()) + "\n";
}

class PanelsHeadlessTest : public KelpaRunFixture {
 protected:
  // Records what `action` sends after `setup`; the script as written.
  std::string Recorded(const std::string& setup, const std::string& action, const std::string& answers = "") {
    const std::string record = (folder_ / "record.txt").string();
    const std::string events = Write("events.txt", setup + "command !Scene:Script:Record\n" + action);
    const std::string answerFile = Write("answers.txt", "file " + record + "\n" + answers);
    const Result result =
        Run(std::string("--headless --size ") + kSize + " --events '" + events + "' --answers '" + answerFile + "'");
    EXPECT_EQ(result.status, 0) << result.errors;
    return test_support::RecordedSession(ReadText(record));
  }

  // Runs the program on an optional script and events that end by writing frames; the frames as images.
  std::vector<Image> Frames(const std::string& script, const std::string& events, int frames,
                            const std::string& answers = "") {
    std::string text = events;
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < frames; ++i) {
      paths.push_back(folder_ / ("frame" + std::to_string(i) + ".bmp"));
      text += "frame " + paths.back().string() + "\n";
    }
    const std::string eventFile = Write("frames.txt", text);
    const std::string scriptArgument = script.empty() ? "" : " '" + Write("script.txt", script) + "'";
    const std::string answerArgument = answers.empty() ? "" : " --answers '" + Write("answers.txt", answers) + "'";
    const Result result = Run(std::string("--headless --size ") + kSize + " --events '" + eventFile + "'" +
                              answerArgument + scriptArgument);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<Image> images;
    for (const auto& path : paths) {
      auto decoded = platform::LoadImageFile(path);
      EXPECT_TRUE(decoded) << path << ": " << decoded.error;
      images.push_back(decoded ? decoded.decoded->image : Image{});
    }
    return images;
  }
};

TEST_F(PanelsHeadlessTest, ClicksBecomeExactlyTheirRecordedLines) {
  struct Case {
    const char* what;
    std::string setup, action, answers;
    std::string expected;
    std::string absent;
  };
  const std::string pasteMaterial = "mouse move 815 375\nmouse down left 815 375\n" + std::string("{between}") +
                                    "mouse move 820 311\nmouse up left 820 311\n";
  auto paste = [&](const std::string& between) {
    std::string events = pasteMaterial;
    events.replace(events.find("{between}"), 9, between);
    return events;
  };
  const Case cases[] = {
      {"a quick click on the create tools", "", Click(905, 30), "", "SetListener:ToolManager\nSetTool:tCLathe\n", ""},
      {"a drag to the second row", "", Drag({{905, 30}, {905, 56}}), "", "SetListener:ToolManager\nSetTool:tCLine\n",
       ""},
      {"a drag to the third row", "", Drag({{905, 30}, {905, 56}, {905, 80}}), "",
       "SetListener:ToolManager\nSetTool:tCLoft\n", ""},
      {"the perspective view's 3D View menu, fourth entry", "", Drag({{820, 10}, {830, 60}, {830, 92}}), "",
       "SetListener:GUIManager\nSwitchViews:0,3\n", ""},
      {"Paste Material with an object", kLatheEvents, paste(""), "",
       "SetListener:UndoManager\nSaveSelection:Paste Material\n", ""},
      {"Paste Material once nothing is selected", kLatheEvents, paste("command !Scene:Select:None\n"), "", "", "Paste"},
      // The chosen colour, opaque, as 0xAARRGGBB: 0xFF112233.
      {"the colour well", "", Click(890, 480), "colour 17,34,51\n",
       "SetListener:PaintBox\nSetActiveColour:4279312947\n", ""},
      {"layer 10 of the layer grid", "command !GUIManager:HidePanel:5,0\n", Click(34, 59), "",
       "SetListener:Scene\nHideLayer:9\n", ""},
      {"the tools panel's hide button", "", Click(1015, 8), "", "SetListener:Tools\nHide:1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string recorded = Recorded(c.setup, c.action, c.answers);
    EXPECT_NE(recorded.find(c.expected), std::string::npos) << recorded;
    if (!c.absent.empty()) {
      EXPECT_EQ(recorded.find(c.absent), std::string::npos) << recorded;
    }
  }
}

TEST_F(PanelsHeadlessTest, RecordedDragsReplayIntoAFreshRunToTheSameFrame) {
  const std::string record = (folder_ / "record.txt").string();
  const std::string gestures = Drag({{829, 69}, {839, 69}, {849, 74}, {859, 79}}) +
                               Drag({{853, 69}, {853, 60}, {853, 50}}) + Drag({{874, 443}, {700, 400}, {500, 300}}) +
                               Click(1015, 8);
  const std::vector<Image> recorded =
      Frames("", "command !Scene:Script:Record\n" + gestures, 1, "file " + record + "\n");
  ASSERT_EQ(recorded.size(), 1u);
  const std::string script = ReadText(record);
  ASSERT_NE(script.find("START:Orbit"), std::string::npos) << script;
  ASSERT_NE(script.find("START:Zoom"), std::string::npos);
  ASSERT_NE(script.find("START:Move"), std::string::npos);

  const std::vector<Image> start = Frames("", "", 1);
  const std::vector<Image> replayed = Frames(script, "", 1);
  ASSERT_EQ(replayed.size(), 1u);
  EXPECT_NE(recorded[0].pixels, start[0].pixels) << "the gestures changed the picture";
  EXPECT_EQ(recorded[0].pixels, replayed[0].pixels) << "the same camera, panels and flags";
}

// A region of a frame: left, top, right, bottom.
struct Region {
  uint32_t left, top, right, bottom;
};

Image Crop(const Image& image, Region r) {
  Image part;
  part.width = r.right - r.left;
  part.height = r.bottom - r.top;
  for (uint32_t y = r.top; y < r.bottom; ++y)
    for (uint32_t x = r.left; x < r.right; ++x) part.pixels.push_back(image.At(x, y) | 0xFF000000u);
  return part;
}

int Brightness(uint32_t argb) { return int((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) / 3; }

constexpr const char* kReferences = "tests/app/reference";

TEST_F(PanelsHeadlessTest, StartUpFrameShowsTheFourViewsAndTheFiveDockedPanels) {
  const std::vector<Image> frames = Frames("", "", 2);
  ASSERT_EQ(frames.size(), 2u);
  const Image& frame = frames[0];
  ASSERT_EQ(frame.width, 1024u);
  EXPECT_EQ(frames[0].pixels, frames[1].pixels);
  // The views' borders meet at the middle of the view area, left of the panel strip.
  EXPECT_LT(Brightness(frame.At(432, 200)), 16);
  EXPECT_LT(Brightness(frame.At(600, 383)), 16);
  EXPECT_LT(Brightness(frame.At(865, 600)), 16) << "the right border of the bottom-right view";
  // Every docked panel starts with the dark rim of its frame at the panel's top.
  for (uint32_t top : {0u, 49u, 283u, 435u, 555u}) EXPECT_LT(Brightness(frame.At(950, top)), 40) << top;
  ExpectMatchesReference(frame, kReferences, "startup.png");
}

TEST_F(PanelsHeadlessTest, PanelsMenuAndToolTipMatchTheirPicturesAndRedrawTheSame) {
  const std::string events =
      "command !GUIManager:HidePanel:5,0\ncommand !GUIManager:HidePanel:6,0\nframe {panels}\n"
      // The perspective view's "3D View" menu, held open over its second entry.
      "mouse move 820 10\nmouse down left 820 10\nmouse move 830 60\nmouse move 830 58\nframe {menu}\n"
      "mouse up left 830 200\n"
      // Resting on the create tools until the tip shows.
      "mouse move 905 30\ntimers\nframe {tip}\n"
      // Panels drawn again with nothing changed.
      "mouse move 600 300\ncommand !GUIManager:HidePanel:9,1\nframe {again}\n";
  std::string text = events;
  for (const char* name : {"panels", "menu", "tip", "again"}) {
    const std::string key = std::string("{") + name + "}";
    text.replace(text.find(key), key.size(), (folder_ / (std::string(name) + ".bmp")).string());
  }
  const std::vector<Image> frames = Frames(kLatheScript, text, 0);
  auto load = [&](const char* name) {
    auto decoded = platform::LoadImageFile(folder_ / (std::string(name) + ".bmp"));
    EXPECT_TRUE(decoded) << name;
    return decoded ? decoded.decoded->image : Image{};
  };
  const Image panels = load("panels"), menu = load("menu"), tip = load("tip"), again = load("again");
  ASSERT_EQ(panels.width, 1024u);
  ASSERT_EQ(menu.width, 1024u);
  ASSERT_EQ(tip.width, 1024u);

  struct PanelRegion {
    const char* name;
    Region region;
  };
  const PanelRegion regions[] = {
      {"panel_tools.png", {866, 0, 1024, 49}},       {"panel_object.png", {866, 49, 1024, 283}},
      {"panel_material.png", {866, 283, 1024, 435}}, {"panel_colour.png", {866, 435, 1024, 555}},
      {"panel_brush.png", {866, 555, 1024, 768}},    {"panel_layers.png", {0, 0, 158, 100}},
      {"panel_groups.png", {0, 100, 158, 768}},
  };
  for (const PanelRegion& r : regions) ExpectMatchesReference(Crop(panels, r.region), kReferences, r.name);
  // The layers and groups panels take the left strip; the views move right of it.
  EXPECT_LT(Brightness(panels.At(511, 200)), 16) << "the views' middle border moved with the area";

  // The open list: its background in skin colour 17 beside the entries, the hovered entry in colour 18.
  EXPECT_EQ(menu.At(975, 120) & 0xFFFFFF, 0x2A2E36u);
  ExpectMatchesReference(Crop(menu, {760, 0, 1000, 200}), kReferences, "menu_open.png");

  // The tip's outline colour (skin colour 14) around its text, below the pointer near the top edge.
  size_t outline = 0;
  for (uint32_t y = 40; y < 62; ++y)
    for (uint32_t x = 900; x < 1000; ++x) outline += (tip.At(x, y) & 0xFFFFFF) == 0xFFF4C0;
  EXPECT_GT(outline, 20u);
  ExpectMatchesReference(Crop(tip, {840, 0, 1024, 80}), kReferences, "tool_tip.png");

  EXPECT_EQ(Crop(panels, {866, 0, 1024, 768}).pixels.size(), Crop(again, {866, 0, 1024, 768}).pixels.size());
  EXPECT_EQ(Crop(panels, {0, 0, 1024, 768}).pixels, Crop(again, {0, 0, 1024, 768}).pixels)
      << "drawing the panels again changes no pixel";
}

}  // namespace
