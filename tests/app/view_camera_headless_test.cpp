// End-to-end: the scene's view layouts and the camera of the view under the mouse, the backdrop, the
// background colour, and the arrow keys that orbit a view.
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

}  // namespace
