// End-to-end drawing: mouse strokes in the program's views become objects, are picked with a click, are
// recorded and replayed, and show in the saved view image.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/host/host.h"
#include "platform/image/image_file.h"
#include "scene/documents/document_io.h"
#include "tests/app/drag_events.h"
#include "tests/app/kelpa_run_fixture.h"
#include "tests/support/program_fixture.h"

namespace {

// The program runs at 800 x 600 with the start layout of four equal views and no panels: top view at
// the top left, perspective at the top right, front at the bottom left, left side at the bottom right.
constexpr const char* kSize = "800x600";
constexpr int kFrontLeft = 0, kFrontTop = 300, kViewSide = 400;

// Level strokes above and below the front view's middle row (y = 450).
const Stroke kUpperTube{{{60, 380}, {130, 380}, {200, 380}, {270, 380}, {340, 380}}};
const Stroke kLowerTube{{{60, 520}, {130, 520}, {200, 520}, {270, 520}, {340, 520}}};
constexpr platform::Point kEmptySpot{390, 450};

std::string ClickEvents(platform::Point p) {
  const std::string at = std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  return "mouse move " + at + "mouse down left " + at + "mouse up left " + at;
}

class ViewDrawingHeadlessTest : public KelpaRunFixture {
 protected:
  // Runs the events, then saves the document through the scene's file verb into `document`.
  Result DrawAndSave(const std::string& events, const std::string& document, const std::string& extraArguments = "") {
    const std::string answers = Write("answers.txt", "file " + (folder_ / document).string() + "\n");
    const std::string script = Write("events.txt", events + "command !Scene:File:Save\n");
    return Run("--headless --size " + std::string(kSize) + " --answers '" + answers + "' --events '" + script + "' " +
               extraArguments);
  }

  // The document's items, read back as the program reads them.
  void Load(const std::string& document, SceneItems& items) {
    const ::Result<DocumentRead> read = OpenDocumentFile(items, folder_ / document);
    ASSERT_TRUE(read) << document << ": " << read.reason();
    ASSERT_FALSE(read.value().Damaged()) << read.value().problems;
  }

  static const Curve& FirstCurve(const EditItem& item) {
    return dynamic_cast<const MultiLineItem&>(item).GetRecord(0).GetCurve();
  }
  // Documents are read as the program reads them: maps by name in a texture table, brushes as at start-up.
  test_support::ModelWiring wiring_;
  const BrushRecords& brushes_ = wiring_.brushes;
};

// Every point of a front-view stroke lies in the plane z = 0.
void ExpectInFrontPlane(const Curve& curve) {
  ASSERT_GE(curve.GetNumPoints(), 2);
  for (int i = 0; i < curve.GetNumPoints(); ++i) EXPECT_NEAR(curve.GetPoint(i).z, 0.0f, 1e-4f) << i;
}

Vec3 First(const Curve& curve) { return curve.GetPoint(0); }
Vec3 Last(const Curve& curve) { return curve.GetPoint(curve.GetNumPoints() - 1); }

// The front view's pixel-to-plane map, measured from the lathe axis: one scale for x and y, y upwards.
struct FrontMap {
  Vec3 top;
  float scale = 0;
  FrontMap(const Curve& axis)
      : top(First(axis)),
        scale((First(axis).y - Last(axis).y) / float(kAxis.points.back().y - kAxis.points.front().y)) {}
  Vec3 operator()(platform::Point p) const {
    const platform::Point origin = kAxis.points.front();
    return {top.x + float(p.x - origin.x) * scale, top.y - float(p.y - origin.y) * scale, 0};
  }
};

// The point of `curve` farthest along +x.
Vec3 Widest(const Curve& curve) {
  Vec3 widest = First(curve);
  for (int i = 0; i < curve.GetNumPoints(); ++i)
    if (curve.GetPoint(i).x > widest.x) widest = curve.GetPoint(i);
  return widest;
}

TEST_F(ViewDrawingHeadlessTest, AxisAndProfileStrokesWithTheLatheToolMakeALatheInTheFrontPlane) {
  const Result run =
      DrawAndSave("command !ToolManager:SetTool:tCLathe\n" + DragEvents(kAxis) + DragEvents(kProfile), "lathe.klp");
  ASSERT_EQ(run.status, 0) << run.errors;
  SceneItems items(brushes_);
  Load("lathe.klp", items);
  ASSERT_EQ(items.GetObjectCount(), 1);
  ASSERT_EQ(items.GetObject(0)->GetClassId(), item_class::kLathe);
  const auto& lathe = dynamic_cast<const MultiLineItem&>(*items.GetObject(0));
  ASSERT_EQ(lathe.GetCurveCount(), 2) << "the second stroke is the profile";
  const Curve& axis = lathe.GetRecord(0).GetCurve();
  const Curve& profile = lathe.GetRecord(1).GetCurve();
  ExpectInFrontPlane(axis);
  ExpectInFrontPlane(profile);
  // The axis stroke runs straight down one pixel column: one x, top to bottom.
  EXPECT_NEAR(First(axis).x, Last(axis).x, 1e-4f);
  ASSERT_GT(First(axis).y, Last(axis).y);
  // The profile keeps the stroke's bulge: widest where the stroke was, all of it right of the axis.
  const FrontMap map(axis);
  const Vec3 widest = Widest(profile), expected = map(kProfile.points[2]);
  EXPECT_NEAR(widest.x, expected.x, 0.1f);
  EXPECT_NEAR(widest.y, expected.y, 0.15f);
  for (int i = 0; i < profile.GetNumPoints(); ++i) EXPECT_GT(profile.GetPoint(i).x, First(axis).x) << i;
  EXPECT_GT(First(profile).y, Last(profile).y);
}

// Two lines drawn one above the other, the lower one last (so selected). A click on empty space lets it go,
// a click on the upper one picks that, and the Delete key removes it.
TEST_F(ViewDrawingHeadlessTest, ClickWithTheSelectToolPicksTheLineUnderIt) {
  const std::string events = "command !ToolManager:SetTool:tCLine\n" + DragEvents(kUpperTube) +
                             "command !ToolManager:SetTool:tCLine\n" + DragEvents(kLowerTube) +
                             "command !ToolManager:SetTool:tSelect\n" + ClickEvents(kEmptySpot) +
                             ClickEvents(kUpperTube.points[2]) + "key down 46\nkey up 46\n";
  const std::string answers = Write("answers.txt", "yes\nfile " + (folder_ / "line.klp").string() + "\n");
  const Result run = Run("--headless --size " + std::string(kSize) + " --answers '" + answers + "' --events '" +
                         Write("events.txt", events + "command !Scene:File:Save\n") + "'");
  ASSERT_EQ(run.status, 0) << run.errors;
  SceneItems items(brushes_);
  Load("line.klp", items);
  ASSERT_EQ(items.GetObjectCount(), 1) << "one line was deleted";
  ASSERT_EQ(items.GetObject(0)->GetClassId(), item_class::kLine);
  const Curve& kept = dynamic_cast<const MultiLineItem&>(*items.GetObject(0)).GetRecord(0).GetCurve();
  ExpectInFrontPlane(kept);
  // The kept line is the lower one: below the view's middle row, level, drawn left to right.
  EXPECT_LT(First(kept).y, 0.0f);
  EXPECT_NEAR(First(kept).y, Last(kept).y, 0.05f);
  EXPECT_LT(First(kept).x, Last(kept).x);
}

std::vector<const Curve*> Curves(const SceneItems& items) {
  std::vector<const Curve*> curves;
  for (int i = 0; i < items.GetObjectCount(); ++i) {
    const auto& item = dynamic_cast<const MultiLineItem&>(*items.GetObject(i));
    for (int c = 0; c < item.GetCurveCount(); ++c) curves.push_back(&item.GetRecord(c).GetCurve());
  }
  return curves;
}

TEST_F(ViewDrawingHeadlessTest, RecordedDrawingReplaysToTheSameModel) {
  const std::string script = (folder_ / "drawing.txt").string();
  const std::string answers =
      Write("answers.txt", "file " + script + "\nfile " + (folder_ / "drawn.klp").string() + "\n");
  const std::string events = "command !Scene:Script:Record\ncommand !ToolManager:SetTool:tCLathe\n" +
                             DragEvents(kAxis) + DragEvents(kProfile) + "command !ToolManager:SetTool:tCLine\n" +
                             DragEvents(kLowerTube) + "command !Scene:Script:Stop\ncommand !Scene:File:Save\n";
  const Result drawn = Run("--headless --size " + std::string(kSize) + " --answers '" + answers + "' --events '" +
                           Write("events.txt", events) + "'");
  ASSERT_EQ(drawn.status, 0) << drawn.errors;

  const Result replayed = DrawAndSave("", "replayed.klp", "'" + script + "'");
  ASSERT_EQ(replayed.status, 0) << replayed.errors;
  SceneItems original(brushes_), replay(brushes_);
  Load("drawn.klp", original);
  Load("replayed.klp", replay);
  ASSERT_EQ(original.GetObjectCount(), 2);
  ASSERT_EQ(replay.GetObjectCount(), original.GetObjectCount());
  for (int i = 0; i < original.GetObjectCount(); ++i)
    EXPECT_EQ(replay.GetObject(i)->GetClassId(), original.GetObject(i)->GetClassId()) << i;
  const std::vector<const Curve*> a = Curves(original), b = Curves(replay);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t c = 0; c < a.size(); ++c) {
    ASSERT_EQ(b[c]->GetNumPoints(), a[c]->GetNumPoints()) << c;
    // The script keeps six significant digits of every stroke point.
    for (int i = 0; i < a[c]->GetNumPoints(); ++i) {
      EXPECT_NEAR(b[c]->GetPoint(i).x, a[c]->GetPoint(i).x, 1e-3f) << c << " " << i;
      EXPECT_NEAR(b[c]->GetPoint(i).y, a[c]->GetPoint(i).y, 1e-3f) << c << " " << i;
      EXPECT_NEAR(b[c]->GetPoint(i).z, a[c]->GetPoint(i).z, 1e-3f) << c << " " << i;
    }
  }
}

// The saved view image (the perspective view) of a drawn lathe differs from that of an empty scene over
// a region the size of the lathe, to the right of the middle column where its axis stands.
TEST_F(ViewDrawingHeadlessTest, SavedViewImageShowsTheDrawnLathe) {
  auto saveView = [this](const std::string& drawing, const std::string& image) {
    const std::string answers = Write("answers.txt", "file " + (folder_ / image).string() + "\n");
    // In the sanitizer build the leak checker's own thread tracer crashes at the exit of a run that saved
    // a view image; leaks stay checked in every other run.
    const Result run = Run("--headless --size " + std::string(kSize) + " --answers '" + answers + "' --events '" +
                               Write("events.txt", drawing + "menu 32969\n") + "'",
                           "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    EXPECT_EQ(run.status, 0) << run.errors;
    ::Result<platform::DecodedImage> read = platform::LoadImageFile(folder_ / image);
    EXPECT_TRUE(read) << read.reason();
    return read ? read.value().image : platform::Image{};
  };
  const platform::Image empty = saveView("", "empty.bmp");
  const platform::Image drawn =
      saveView("command !ToolManager:SetTool:tCLathe\n" + DragEvents(kAxis) + DragEvents(kProfile), "drawn.bmp");
  ASSERT_GT(empty.width, 0u);
  ASSERT_EQ(drawn.width, empty.width);
  ASSERT_EQ(drawn.height, empty.height);
  size_t changedLeft = 0, changedRight = 0;
  for (uint32_t y = 0; y < drawn.height; ++y)
    for (uint32_t x = 0; x < drawn.width; ++x)
      if ((drawn.At(x, y) & 0xFFFFFF) != (empty.At(x, y) & 0xFFFFFF))
        ++(x < drawn.width / 2 ? changedLeft : changedRight);
  const size_t all = size_t(drawn.width) * drawn.height;
  EXPECT_GT(changedRight, all / 50) << "the lathe covers part of the view";
  EXPECT_LT(changedRight + changedLeft, all / 2) << "the view still shows its background around it";
}

}  // namespace
