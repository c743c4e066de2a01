// End-to-end: the curves the views show while a stroke is drawn and around the selection, the triangle count
// in the title, the mirrored copy of a symmetrical item, and the typed profile that makes a whole lathe.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/kelpa_frames.h"
#include "tests/support/recorded_session.h"

namespace {

class CurveDrawingHeadlessTest : public FramesFixture {};

TEST_F(CurveDrawingHeadlessTest, TheStrokeFollowsTheMouseWhileItIsDrawn) {
  // A stroke across the front view (bottom left), saved halfway and at its end, before the release.
  std::string events = "command !ToolManager:SetTool:tCLine\nmouse move 20 180\nmouse down left 20 180\n";
  for (int x = 24; x <= 80; x += 4) events += "mouse move " + std::to_string(x) + " 180\n";
  events += "frame {dir}/half.bmp\n";
  for (int x = 84; x <= 140; x += 4) events += "mouse move " + std::to_string(x) + " 180\n";
  events += "frame {dir}/whole.bmp\nmouse up left 140 180\n";
  const Result run = RunEvents(events);
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image half = ReadFrame("half.bmp"), whole = ReadFrame("whole.bmp");
  const PixelBox front = kFrontView;
  const PixelBox drawnHalf{20, 170, 82, 190}, rest{86, 170, 140, 190};
  EXPECT_GT(CountColour(half, kStrokeColour, drawnHalf), 20u) << "the stroke so far shows";
  EXPECT_EQ(CountColour(half, kStrokeColour, rest), 0u) << "not where the mouse has not been";
  EXPECT_GT(CountColour(whole, kStrokeColour, rest), 20u) << "the stroke follows the mouse";
  EXPECT_EQ(CountColour(whole, kStrokeColour, kTopView), 0u) << "only the view drawn in redraws";
  EXPECT_GT(CountColour(whole, kStrokeColour, front), CountColour(half, kStrokeColour, front));
}

TEST_F(CurveDrawingHeadlessTest, TheSelectionShowsItsProfileAndAxisAndThePickedProfileStandsOut) {
  const Result run = RunEvents(std::string(kTypedLathe) + "frame {dir}/lathe.bmp\n" + kPickProfile +
                               "frame {dir}/picked.bmp\ncommand !Scene:Select:None\n"
                               "frame {dir}/none.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image lathe = ReadFrame("lathe.bmp"), picked = ReadFrame("picked.bmp"), none = ReadFrame("none.bmp");
  EXPECT_GT(CountColour(lathe, kRecordColour, kFrontView), 10u);
  EXPECT_GT(CountColour(lathe, kAxisColour, kFrontView), 10u);
  EXPECT_EQ(CountColour(lathe, kPickedColour, kFrontView), 0u);
  EXPECT_GT(CountColour(picked, kPickedColour, kFrontView), 10u);
  EXPECT_EQ(CountColour(picked, kRecordColour, kFrontView), 0u);
  for (uint32_t colour : {kRecordColour, kAxisColour, kPickedColour, kStrokeColour})
    EXPECT_EQ(CountColour(none, colour, kFrontView), 0u) << std::hex << colour << ": only the selection shows curves";
}

TEST_F(CurveDrawingHeadlessTest, ATypedProfileMakesAWholeLatheAndTheTitleCountsItsTriangles) {
  const Result run = RunEvents(std::string(kTypedLathe) + "frame {dir}/lathe.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("title:    Num Tris: "), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("title:    Num Tris: 0 "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(" CreateKelpaPrim: "), std::string::npos) << run.errors;
  // The surface fills a good part of the front view around its axis.
  const platform::Image lathe = ReadFrame("lathe.bmp");
  EXPECT_GT(CountNotBackground(lathe, {60, 135, 100, 225}), 40u * 80u / 2);
}

TEST_F(CurveDrawingHeadlessTest, ASymmetricalItemShowsItsMirroredCopy) {
  // The lathe moved to x = 2 shows in the front view's right half; "L" makes it symmetrical about x = 0.
  const Result run = RunEvents(std::string(kTypedLathe) +
                               "command !?SelectedObject:Move:2,0,0\nframe {dir}/one.bmp\n"
                               "key down 76\nkey up 76\nframe {dir}/two.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image one = ReadFrame("one.bmp"), two = ReadFrame("two.bmp");
  const PixelBox left{2, 122, 78, 238}, right{82, 122, 158, 238};
  EXPECT_LT(CountNotBackground(one, left), 200u);
  EXPECT_GT(CountNotBackground(two, left), 2000u) << "the mirrored copy shows left of the middle";
  EXPECT_EQ(CountNotBackground(two, right), CountNotBackground(one, right));
}

// A stroke drawn on a map (map drawing on) shows over the base colour map, which takes the top view's place,
// and on the lathe's surface in the other views.
TEST_F(CurveDrawingHeadlessTest, AStrokeDrawnOnAMapShowsOverTheMapAndOnTheSurface) {
  std::string stroke = "command !?ScratchCurve:Drawing:Prepare2D\n";
  for (int i = 0; i <= 8; ++i)
    stroke += "command !?ScratchCurve:AddPoint:0.5," + std::to_string(0.1 + 0.1 * i) + ",0\n";
  const Result run =
      RunEvents(std::string(kTypedLathe) + "command !PaintBox:SetActiveTexture:3\nframe {dir}/map.bmp\n" + stroke +
                "frame {dir}/stroke.bmp\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const platform::Image map = ReadFrame("map.bmp"), drawn = ReadFrame("stroke.bmp");
  EXPECT_EQ(CountColour(map, kStrokeColour, kTopView), 0u);
  // Down the middle of the map: a vertical line in the map view's middle column.
  EXPECT_GT(CountColour(drawn, kStrokeColour, {70, 1, 90, 119}), 40u) << "the stroke shows on the map";
  EXPECT_EQ(CountColour(drawn, kStrokeColour, {1, 1, 60, 119}), 0u);
  EXPECT_GT(CountColour(drawn, kStrokeColour, kFrontView), CountColour(map, kStrokeColour, kFrontView))
      << "and mapped onto the lathe";
}

// "W" on the picked profile, then a drag from the profile where it crosses y = 1 in the front view: the drag
// is recorded as the widget's parameters, its preparation and a "WidgitMove" block to the curve; the
// curve shows its fall-off while it bends, and the lathe follows it when the drag ends.
TEST_F(CurveDrawingHeadlessTest, AWidgetDragBendsThePickedCurveSoftly) {
  // Left of the view's header menus, which the pointer over the view shows.
  std::string drag = "mouse move 96 160\nmouse down left 96 160\n";
  for (int x = 101; x <= 116; x += 5) drag += "mouse move " + std::to_string(x) + " 160\n";
  const Result run = RunEvents(std::string(kTypedLathe) + kPickProfile +
                                   "frame {dir}/picked.bmp\ncommand !Scene:Script:Record\nkey down 87\nkey up 87\n" +
                                   drag + "frame {dir}/dragging.bmp\nmouse up left 116 160\nframe {dir}/bent.bmp\n",
                               "file {dir}/record.txt\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::ifstream in(folder_ / "record.txt");
  const std::string recorded = test_support::RecordedSession({std::istreambuf_iterator<char>(in), {}});
  for (const char* line :
       {"SetListener:Scene\nSTART:SetWidgitParams\n", ",1000\nEND:SetWidgitParams\nWidgit:PrepareMove\n",
        "SetListener:?SelectedCurve\nSTART:WidgitMove\n", "END:WidgitMove\nSetListener:Scene\nWidgit:CleanUp\n",
        "SetListener:?SelectedObject\nTrans:Update\n"})
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
  const platform::Image picked = ReadFrame("picked.bmp"), dragging = ReadFrame("dragging.bmp"),
                        bent = ReadFrame("bent.bmp");
  // The fall-off runs from light cyan at the centre to blue: full blue, at most half red.
  const auto falloffShade = [](uint32_t pixel) { return (pixel & 0xFF) == 0xFF && (pixel >> 16) <= 0x80; };
  EXPECT_GT(CountWhere(dragging, kFrontView, falloffShade), 30u) << "the curve shows its fall-off";
  EXPECT_EQ(CountWhere(bent, kFrontView, falloffShade), 0u) << "until the drag ends";
  EXPECT_GT(CountNotBackground(bent, {60, 121, 159, 239}), CountNotBackground(picked, {60, 121, 159, 239}) + 200)
      << "the lathe bulges where the curve was pulled out";
}

}  // namespace
