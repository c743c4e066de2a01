// End-to-end: the scene's view layouts and the camera of the view under the mouse, the backdrop, the
// background colour, the arrow keys that orbit a view, and the camera view looking straight down.
#include <cstdio>
#include <string>

#include "tests/app/kelpa_frames.h"

namespace {

class ViewCameraHeadlessTest : public FramesFixture {};

TEST_F(ViewCameraHeadlessTest, TheMaterialEditorShowsOneViewInTheTopMiddleOnTheBackgroundColour) {
  const Result run = RunEvents(std::string(kTypedLathe) +
                                   "menu 32883\nmenu 32892\nframe {dir}/editor.bmp\n"
                                   "menu 32892\nframe {dir}/four.bmp\n",
                               "colour 200,40,40\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image editor = ReadFrame("editor.bmp"), four = ReadFrame("four.bmp");
  const uint32_t red = 0xC82828;
  // Outside the editor's view everything is the background colour; inside it the lathe shows.
  EXPECT_EQ(CountColour(editor, red, {0, 130, 320, 240}), 320u * 110u);
  EXPECT_EQ(CountColour(editor, red, {0, 0, 100, 120}), 100u * 120u);
  EXPECT_GT(CountNotBackground(editor, {110, 5, 210, 115}) - CountColour(editor, red, {110, 5, 210, 115}), 2000u);
  // Chosen again: the four views, cleared with the chosen colour around the lathe.
  EXPECT_GT(CountColour(four, red, kLeftView), 5000u);
  EXPECT_GT(CountNotBackground(four, kTopView) - CountColour(four, red, kTopView), 2000u);
}

TEST_F(ViewCameraHeadlessTest, TheBackdropShowsBehindTheViewItWasLoadedFor) {
  const Result run = RunEvents("mouse move 240 60\nframe {dir}/empty.bmp\nmenu 32820\nframe {dir}/backdrop.bmp\n",
                               "file " + std::string(KELPA_BINARY_DIR) + "/app/maps/default.jpg\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image empty = ReadFrame("empty.bmp"), backdrop = ReadFrame("backdrop.bmp");
  EXPECT_GT(CountDiffering(empty, backdrop, kPerspectiveView), 5000u);
  for (PixelBox other : {kTopView, kFrontView, kLeftView})
    EXPECT_EQ(CountDiffering(empty, backdrop, other), 0u) << "only the view under the mouse";
}

TEST_F(ViewCameraHeadlessTest, ArrowKeysOrbitTheViewUnderTheMouseAndAnOrthogonalViewTurnsBack) {
  // Every event delivered while the key is held is an idle pass that turns the view a step.
  std::string held = "mouse move 240 60\n";
  for (int i = 0; i < 5; ++i) held += held;
  std::string front = "mouse move 40 180\n";
  const Result run = RunEvents(std::string(kTypedLathe) + "mouse move 240 60\nframe {dir}/0.bmp\nkey down 39\n" + held +
                               "key up 39\nframe {dir}/1.bmp\nmouse move 40 180\nkey down 38\n" + front + front +
                               "frame {dir}/2.bmp\nkey up 38\nframe {dir}/3.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image start = ReadFrame("0.bmp"), turned = ReadFrame("1.bmp"), tilting = ReadFrame("2.bmp"),
                        released = ReadFrame("3.bmp");
  EXPECT_GT(CountDiffering(start, turned, kPerspectiveView), 100u) << "the perspective view keeps its new angle";
  EXPECT_EQ(CountDiffering(start, turned, kFrontView), 0u);
  EXPECT_GT(CountDiffering(turned, tilting, kFrontView), 20u) << "the front view turns while the key is held";
  EXPECT_EQ(CountDiffering(turned, released, kFrontView), 0u) << "and turns back when it is let go";
}

// Events that make a ball of radius 0.3 about the vertical axis through (x, 0, z), centred at height y,
// and name it.
std::string NamedBall(const char* name, float x, float y, float z) {
  std::string events = "command !?ScratchCurve:Drawing:Prepare\n";
  for (const auto& [across, up] : {std::pair{0.0f, -0.3f}, std::pair{0.21f, -0.21f}, std::pair{0.3f, 0.0f},
                                   std::pair{0.21f, 0.21f}, std::pair{0.0f, 0.3f}}) {
    char point[96];
    std::snprintf(point, sizeof point, "command !?ScratchCurve:AddPoint:%g,%g,%g\n", x + across, y + up, z);
    events += point;
  }
  return events + "command !Scene:Create:Lathe\ncommand !?SelectedObject:SetName:" + name + "\n";
}

TEST_F(ViewCameraHeadlessTest, ACameraStraightAboveItsTargetShowsAndRendersThePlanView) {
  // Looking down from (0, 3, 0) at the origin, with a right angle of view; the ball lies towards +z, which
  // is up in a plan view as in the Top view.
  const Result run =
      RunEvents(NamedBall("Ball", 0, 0, 1) + NamedBall("CAMERA", 0, 3, 0) + NamedBall("LOOKAT", 0, 0, 0) +
                    NamedBall("FOV", 0, 0, 3) +
                    "command !GUIManager:SetViewLayout:0,1\nframe {dir}/camera.bmp\ncommand !Scene:SelectItem:1\n"
                    "command !PaintBox:Raytrace:Default\ncommand !PaintBox:File:Save\n",
                "fields Render from CAMERA to LOOKAT=1; Max # Samples=4\nfile {dir}/plan.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors.find("Some Error Occured"), std::string::npos) << run.errors;
  EXPECT_GT(CountNotBackground(ReadFrame("camera.bmp"), {1, 1, 319, 239}), 500u) << "the camera view shows the scene";
  const platform::Image plan = ReadFrame("plan.bmp");
  ASSERT_GT(plan.height, 0u);
  const PixelBox top{0, 0, int(plan.width), int(plan.height) / 3};
  const PixelBox bottom{0, int(plan.height) / 2, int(plan.width), int(plan.height)};
  EXPECT_GT(CountWhere(plan, top, [](uint32_t pixel) { return pixel != 0; }), plan.width * plan.height / 50)
      << "the ball in the upper third";
  EXPECT_EQ(CountWhere(plan, bottom, [](uint32_t pixel) { return pixel != 0; }), 0u) << "nothing in the lower half";
}

}  // namespace
