// The panels and view headers of the real headless program: mouse events become exactly the recorded lines,
// a recording replays into a fresh run to the same frame, and the frames match the reference pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
      EXPECT_TRUE(decoded) << path << ": " << decoded.reason();
      images.push_back(decoded ? decoded.value().image : Image{});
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
      // A floating panel near the bottom right corner, the window then made smaller than its place: the panel
      // shows whole in the window's bottom right corner, left of the docked panels.
      {"the hide button of a floating panel the smaller window kept",
       "command !BrushPanel:SetPos:800,500\ncommand !BrushPanel:Move:0,0\nresize 600 400\n", Click(434, 308), "",
       "SetListener:BrushPanel\nHide:1\n", ""},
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

// The triangle counts the title showed after each rebuild, in order.
std::vector<int> TitleTriangleCounts(const std::string& errors) {
  std::vector<int> counts;
  constexpr std::string_view kTris = "Num Tris: ";
  for (size_t at = errors.find(kTris); at != std::string::npos; at = errors.find(kTris, at + 1))
    counts.push_back(std::stoi(errors.substr(at + kTris.size())));
  return counts;
}

TEST_F(PanelsHeadlessTest, ResolutionBoxKeepsAnUnchangedCountAndTakesATypedOne) {
  // The Resolution slider of the object panel, right-clicked: its box with the shown face count.
  const std::string rightClick = "mouse move 900 252\nmouse down right 900 252\nmouse up right 900 252\n";
  const std::string lathe = std::string(kLatheEvents);
  const std::string events = Write("events.txt", lathe + rightClick + rightClick + rightClick + rightClick);
  // 3040 faces: a lathe of resolution 40 (2r^2 less 4r at its poles). Cancel first, so no start-up notice
  // takes an "ok".
  const std::string answers = Write("answers.txt", "cancel\nok\nok\ntext 3040\n");
  const Result typed =
      Run(std::string("--headless --size ") + kSize + " --events '" + events + "' --answers '" + answers + "'");
  ASSERT_EQ(typed.status, 0) << typed.errors;
  const std::vector<int> counts = TitleTriangleCounts(typed.errors);
  ASSERT_GE(counts.size(), 2u) << typed.errors;

  // The same lathe set to resolution 40 by its command: sqrt((40 - 4) / 252) gives 0.378, up to 0.381 so
  // that it truncates to 40.
  const std::string direct = Write("direct.txt", lathe + "command !?SelectedObject:SetKelpaResolution:0.381\n");
  const Result set = Run(std::string("--headless --size ") + kSize + " --events '" + direct + "'");
  ASSERT_EQ(set.status, 0) << set.errors;
  const std::vector<int> setCounts = TitleTriangleCounts(set.errors);
  ASSERT_EQ(setCounts.size(), 2u) << set.errors;

  EXPECT_EQ(counts.front(), setCounts.front()) << "the same lathe at its first resolution";
  for (size_t i = 1; i + 1 < counts.size(); ++i) EXPECT_EQ(counts[i], counts.front()) << "OK without a change";
  EXPECT_EQ(counts.back(), setCounts.back()) << "the typed count is resolution 40's";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

TEST_F(PanelsHeadlessTest, NumberBoxesRefuseTextThatIsNotANumberAndKeepTheValue) {
  // Right-clicked twice: the object panel's Resolution slider and the brush panel's size and opacity sliders.
  // The first box is given text that is no number, then cancelled; the second a number.
  struct Case {
    const char* title;
    int x, y;
    const char* number;
    const char* verb;
  };
  const Case cases[] = {{"Resolution", 900, 252, "3040", "SetKelpaResolution:"},
                        {"Brush Size", 970, 613, "16", "SetPaintBrush:"},
                        {"Paint Opacity", 970, 637, "50", "SetPaintBrush:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    const std::string rightClick = "mouse move " + at + "\nmouse down right " + at + "\nmouse up right " + at + "\n";
    const std::string record = (folder_ / "record.txt").string();
    const std::string events =
        Write("events.txt", std::string(kLatheEvents) + "command !Scene:Script:Record\n" + rightClick + rightClick);
    const std::string answers =
        Write("answers.txt", "file " + record + "\ntext abc\ntext nan\ntext 12x\ncancel\ntext " + c.number + "\n");
    const Result result =
        Run(std::string("--headless --size ") + kSize + " --events '" + events + "' --answers '" + answers + "'");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string box = std::string("dialog: ") + c.title + "\n", refused = "dialog: Please enter a number.\n";
    EXPECT_NE(result.errors.find(box + refused + box + refused + box + refused + box + box), std::string::npos)
        << result.errors;
    const std::string session = test_support::RecordedSession(ReadText(record));
    EXPECT_EQ(Occurrences(session, c.verb), 1u) << "only the number is sent:\n" << session;
  }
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

TEST_F(PanelsHeadlessTest, WhatUncoversAViewRedrawsIt) {
  // The brush panel floating over the middle of the four views, then the event that takes it (or a tip) away.
  const std::string floating = "command !BrushPanel:SetPos:400,300\ncommand !BrushPanel:Move:0,0\n";
  // Resting on the object panel's first map button: its tip reaches left over the perspective view.
  const std::string tip = "mouse move 885 100\ntimers\n";
  struct Case {
    const char* what;
    std::string cover, uncover;
    // Events of a run that never covered the views and ends the same.
    std::string plain;
  };
  const Case cases[] = {
      {"the Panels menu", floating, "menu 32924\n", "command !GUIManager:HidePanel:4,1\n"},
      {"Tab", floating, "key down 9\nkey up 9\n", "command !GUIManager:HidePanels:1\n"},
      {"unpinning while the panels are hidden", floating + "command !BrushPanel:Pin:1\nkey down 9\nkey up 9\n",
       Click(424, 308), "command !GUIManager:HidePanels:1\n"},
      {"a tool tip over a view", tip, "mouse move 600 300\n", "mouse move 600 300\n"},
      // Fast Edit redraws only the views' overlays after a menu; the list's place is drawn whole.
      {"a menu list closed with Fast Edit on",
       "menu 32886\nmouse move 820 10\nmouse down left 820 10\nmouse move 830 60\nmouse move 830 58\n",
       "mouse up left 700 300\n", "menu 32886\nmouse move 700 300\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path coveredPath = folder_ / "covered.bmp";
    const std::vector<Image> uncovered = Frames("", c.cover + "frame " + coveredPath.string() + "\n" + c.uncover, 1);
    const std::vector<Image> plain = Frames("", c.plain, 1);
    const auto covered = platform::LoadImageFile(coveredPath);
    ASSERT_TRUE(covered);
    ASSERT_EQ(uncovered.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    // The views' part of the window: left of the docked panels' strip.
    const Region views{0, 0, 866, 768};
    EXPECT_NE(Crop(covered.value().image, views).pixels, Crop(plain[0], views).pixels) << "something lay over a view";
    EXPECT_EQ(Crop(uncovered[0], views).pixels, Crop(plain[0], views).pixels) << "no trace of it is left";
  }
}

TEST_F(PanelsHeadlessTest, AFloatingPanelShowsWholeBesideTheDockedOnesAndComesBackWhenTheWindowGrows) {
  // The colour panel floats near the bottom right corner of the views; the window shrinks, then grows again.
  const std::string floating = "command !ColourPanel:SetPos:700,600\ncommand !ColourPanel:Move:0,0\n";
  const std::filesystem::path smallPath = folder_ / "small.bmp";
  const std::vector<Image> grown =
      Frames("", floating + "resize 640 480\nframe " + smallPath.string() + "\nresize 1024 768\n", 1);
  // Put in the smaller window's bottom right corner of the views (left of the 158 pixels of docked panels).
  const std::vector<Image> placed =
      Frames("", "resize 640 480\ncommand !ColourPanel:SetPos:324,360\ncommand !ColourPanel:Move:0,0\n", 1);
  const std::vector<Image> put = Frames("", floating, 1);
  const auto small = platform::LoadImageFile(smallPath);
  ASSERT_TRUE(small);
  ASSERT_EQ(grown.size(), 1u);
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_EQ(put.size(), 1u);
  EXPECT_TRUE(small.value().image.pixels == placed[0].pixels) << "whole, and over no docked panel";
  EXPECT_TRUE(grown[0].pixels == put[0].pixels) << "back where it was put";
}

TEST_F(PanelsHeadlessTest, ATipGoesWithItsElementAndWithThePointer) {
  // Resting on the tools panel's Select button, or on the Front view, until the tip shows; then what takes the
  // element or the pointer away. The frame is then the one of a run where no tip ever showed.
  const std::string onSelect = "mouse move 881 32\n", onFront = "mouse move 300 600\n";
  struct Case {
    const char* what;
    std::string rest, away;
  };
  const Case cases[] = {
      {"Tab hides the panels", onSelect, "key down 9\nkey up 9\n"},
      {"the Panels menu hides the tools panel", onSelect, "menu 32918\n"},
      {"the pointer leaves the window", onFront, "mouse leave\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path tipPath = folder_ / "tip.bmp";
    const std::vector<Image> gone = Frames("", c.rest + "timers\nframe " + tipPath.string() + "\n" + c.away, 1);
    const std::vector<Image> never = Frames("", c.rest + c.away, 1);
    const auto tip = platform::LoadImageFile(tipPath);
    ASSERT_TRUE(tip);
    ASSERT_EQ(gone.size(), 1u);
    ASSERT_EQ(never.size(), 1u);
    EXPECT_TRUE(tip.value().image.pixels != never[0].pixels) << "the tip showed";
    EXPECT_TRUE(gone[0].pixels == never[0].pixels) << "and nothing of it is left";
  }
  // A delay that runs out after the pointer has left shows nothing.
  const std::vector<Image> late = Frames("", onFront + "mouse leave\ntimers\n", 1);
  const std::vector<Image> plain = Frames("", onFront + "mouse leave\n", 1);
  ASSERT_EQ(late.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_TRUE(late[0].pixels == plain[0].pixels);
}

int Brightness(uint32_t argb) { return int((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) / 3; }

TEST_F(PanelsHeadlessTest, TheGroupListScrollsNoFartherThanItsRows) {
  // Sixty top-level groups in the groups panel, which takes the left strip; the wheel turns over its list.
  std::string events = "command !GUIManager:HidePanel:6,0\n";
  for (int i = 0; i < 60; ++i) events += "command !Scene:Create:Group\ncommand !Scene:Select:None\n";
  const std::string wheel = "wheel {} 60 300\n";
  auto turn = [&](int notches) {
    std::string line = wheel;
    return line.replace(line.find("{}"), 2, std::to_string(notches));
  };
  struct Step {
    const char* name;
    int notches;
  };
  const Step steps[] = {{"start", 0}, {"up", 3}, {"down", -1000}, {"further", -5}, {"a row back", 1}};
  std::string text = events;
  for (const Step& step : steps)
    text += (step.notches ? turn(step.notches) : "") + "frame " + (folder_ / step.name).string() + ".bmp\n";
  Frames("", text, 0);
  std::map<std::string, Image> list;
  for (const Step& step : steps) {
    const auto decoded = platform::LoadImageFile(folder_ / (std::string(step.name) + ".bmp"));
    ASSERT_TRUE(decoded) << step.name;
    // The list down to its bottom, the fade band with it.
    list[step.name] = Crop(decoded.value().image, {8, 24, 150, 764});
  }
  auto lit = [](const Image& image) {
    return std::ranges::count_if(image.pixels, [](uint32_t p) { return Brightness(p) > 40; });
  };
  EXPECT_EQ(list["up"].pixels, list["start"].pixels) << "no blank rows above the first";
  EXPECT_GT(lit(list["down"]), lit(list["start"]) / 2) << "the last rows still show";
  EXPECT_EQ(list["further"].pixels, list["down"].pixels) << "nothing past the last row";
  EXPECT_NE(list["a row back"].pixels, list["down"].pixels) << "a notch back moves a row";
}

TEST_F(PanelsHeadlessTest, TextsEndBeforeWhatFollowsThem) {
  // The longest texts at once: a lathe of the highest resolution (six digits of faces), the background
  // colour type, the warp brush's "Intensity", and the paint brush at its largest and most opaque; then the
  // same with the expert interface, which draws no view headers while the pointer is over the panels.
  const std::string longest = std::string(kLatheEvents) +
                              "command !?SelectedObject:SetKelpaResolution:1\n"
                              "command !PaintBox:SetPaintBrush:1,32,0.5\n"
                              "command !PaintBox:SetActiveColourType:2\n";
  const std::string warp = "command !ToolManager:SetTool:tWarpAdd\n";
  const std::filesystem::path paintPath = folder_ / "paint.bmp", warpPath = folder_ / "warp.bmp";
  const std::vector<Image> expert =
      Frames("",
             "mouse move 600 300\n" + longest + "frame " + paintPath.string() + "\n" + warp + "frame " +
                 warpPath.string() + "\nmenu 32917\nmouse move 950 300\n",
             1);
  const auto paint = platform::LoadImageFile(paintPath), warped = platform::LoadImageFile(warpPath);
  ASSERT_TRUE(paint && warped && expert.size() == 1u);
  const Image& frame = paint.value().image;

  // Every right-hand panel's hide button looks as the tools panel's, whose title is short (the panels'
  // backgrounds differ by a step of shading where the button lets them through).
  auto unlike = [](const Image& a, const Image& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8)
        count += std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF)) > 8;
    return count;
  };
  const Image toolsHide = Crop(frame, {1008, 0, 1024, 16});
  for (const Image* shown : {&frame, &warped.value().image})
    for (uint32_t top : {49u, 283u, 435u, 555u})
      EXPECT_EQ(unlike(Crop(*shown, {1008, top, 1024, top + 16}), toolsHide), 0u) << "the hide button at " << top;

  // The view headers' "3D View" column ends inside each view: the two columns before its right border are
  // the view's own.
  for (uint32_t right : {432u, 865u}) {
    EXPECT_EQ(Crop(frame, {right - 2, 2, right, 52}).pixels, Crop(expert[0], {right - 2, 2, right, 52}).pixels)
        << "text at the border of the view at " << right;
    EXPECT_NE(Crop(frame, {right - 60, 2, right, 52}).pixels, Crop(expert[0], {right - 60, 2, right, 52}).pixels)
        << "the header is drawn";
  }

  // The number boxes of the resolution, size and opacity sliders: whole digits inside, and the handle at
  // the maximum left of the box, so the box's last two columns are its own colour from top to bottom.
  constexpr uint32_t kBoxColour = 0xC8CCD0, kBoxRight = 866 + 154 - 4 - 1;
  for (const Image* shown : {&frame, &warped.value().image}) {
    for (uint32_t middle : {49u + 203u, 555u + 59u, 555u + 83u}) {
      for (uint32_t x : {kBoxRight - 1, kBoxRight})
        for (uint32_t y = middle - 5; y <= middle + 5; ++y)
          EXPECT_EQ(shown->At(x, y) & 0xFFFFFF, kBoxColour)
              << "the box of the slider at " << middle << ": " << x << ", " << y;
    }
  }
}

TEST_F(PanelsHeadlessTest, ANameAndTheGroupRowsEndAtTheEdgesOfTheirBoxes) {
  // The selected lathe named short or long, and 25 groups each inside the one before or side by side; the
  // groups panel on the left strip.
  std::string nested = "command !GUIManager:HidePanel:6,0\n", flat = nested;
  for (int i = 1; i <= 25; ++i) {
    nested += "command !Scene:Create:Group\ncommand !Scene:SetParent:" + std::to_string(i) + "\n";
    flat += "command !Scene:Create:Group\ncommand !Scene:Select:None\n";
  }
  auto frame = [&](const std::string& name, const std::string& groups) {
    const std::vector<Image> frames =
        Frames("",
               std::string(kLatheEvents) + groups +
                   "command !Scene:SelectItem:1\ncommand !?SelectedObject:SetName:" + name + "\n",
               1);
    return frames.empty() ? Image{} : frames[0];
  };
  const Image shortText = frame("A", flat), longText = frame("A very long object name that goes on and on", nested);
  ASSERT_EQ(shortText.width, 1024u);
  ASSERT_EQ(longText.width, 1024u);
  // Right of the object panel's name box (its right edge 134 pixels into the panel), the layer's number and
  // the panel around it; right of the groups panel, the views.
  const Region pastTheName{866 + 134, 49 + 18, 1024, 49 + 34}, pastTheList{158, 0, 600, 768};
  EXPECT_TRUE(Crop(longText, pastTheName).pixels == Crop(shortText, pastTheName).pixels);
  EXPECT_TRUE(Crop(longText, pastTheList).pixels == Crop(shortText, pastTheList).pixels);
  EXPECT_TRUE(Crop(longText, {0, 0, 158, 768}).pixels != Crop(shortText, {0, 0, 158, 768}).pixels)
      << "the rows are drawn";
}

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
    return decoded ? decoded.value().image : Image{};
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
