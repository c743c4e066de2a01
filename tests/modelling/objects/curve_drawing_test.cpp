// The curves items draw in the scene's curve pass, and the soft transforms of widget drags.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "draw/line_batch.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "platform/math/matrix.h"
#include "tests/support/program_fixture.h"

namespace {

using namespace curve_colours;

// n points along x from 0 to n - 1.
Curve Straight(int n) {
  Curve c;
  for (int i = 0; i < n; ++i) c.AddPoint({static_cast<float>(i), 0, 0});
  return c;
}

// The colours of the curve pass among the lines of a batch, each once (shades between two are left out).
std::set<platform::Color> Colours(const PrimitiveBatch& lines) {
  // Only the curve pass's own colours are kept; the shades a falloff blends between two colours
  // are dropped.
  static const std::set<platform::Color> kPalette = {kStroke,         kShown, kSelected,    kFalloffCentre,
                                                     kFalloffOutside, kOther, kOtherDimmed, kAxis};
  std::set<platform::Color> colours;
  for (const ColouredVertex& v : lines.Vertices())
    if (kPalette.contains(v.colour)) colours.insert(v.colour);
  return colours;
}

// A ray down onto point i of the lathe's first record, or far from every record.
Ray RayOnto(const LatheItem& lathe, int i) {
  // The ray starts 5 above the point along z and points straight down.
  return Ray{lathe.GetRecord(0).GetCurve().GetPoint(i) + Vec3{0, 0, 5}, {0, 0, -1}};
}
// This ray starts far from every record, so picking with it selects no record.
const Ray kMissingRay{{50, 50, 5}, {0, 0, -1}};

class CurveDrawingTest : public ::testing::Test {
 protected:
  // The default context has showCurves off, curveDisplay on, no soft edit and no map stroke.
  CurveDrawContext Context() {
    return {.lines = *lines_,
            .scene = scene_,
            .showCurves = false,
            .curveDisplay = true,
            .softEdit = std::nullopt,
            .mapStroke = nullptr};
  }

  // A lathe from a bulging profile, added to the scene.
  LatheItem& AddLathe() {
    auto lathe = std::make_unique<LatheItem>();
    Curve profile;
    for (int i = 0; i <= 8; ++i) {
      const float y = static_cast<float>(i) - 4;
      // x = 2 - 0.1y² for y from -4 to 4 gives a radius of 2 in the middle and 0.4 at both ends.
      profile.AddPoint({2.0f - 0.1f * y * y, y, 0});
    }
    lathe->AddCurve(EditCurve(profile, {0, 0, 1}));
    return static_cast<LatheItem&>(*scene_.AddObject(std::move(lathe)));
  }

  std::unique_ptr<PrimitiveBatch> lines_ = std::make_unique<PrimitiveBatch>();
  test_support::ModelWiring wiring_;
  // scene_ refers into wiring_, so it must be declared after wiring_.
  SceneItems& scene_ = wiring_.items;
};

TEST_F(CurveDrawingTest, ACurveIsOneLineASegment) {
  const Curve c = Straight(5);
  c.Draw(*lines_, kStroke);
  // Five points make four segments of two vertices each, 8 in all, and the last vertex is point 4.
  ASSERT_EQ(lines_->Vertices().size(), 8u);
  EXPECT_EQ(lines_->Vertices()[7].position, Vec3(4, 0, 0));
  lines_->Reset();
  // Point 4 comes out at (4 * 2 + 0, 0 * 2 + 1, 0) = (8, 1, 0): it is scaled, then the offset is
  // added.
  c.DrawTransformed(*lines_, {0, 1, 0}, 2.0f, kStroke);
  EXPECT_EQ(lines_->Vertices()[7].position, Vec3(8, 1, 0));
  lines_->Reset();
  Straight(1).Draw(*lines_, kStroke);
  Straight(0).DrawFalloff(*lines_, kFalloffCentre, kFalloffOutside, 0, {0.5f, 8, 0.5f});
  // A single point draws no segment, and an empty curve draws no falloff.
  EXPECT_TRUE(lines_->Vertices().empty());
}

TEST_F(CurveDrawingTest, FalloffShadesFromTheCentreColourToTheOutsideColour) {
  // Eleven points, centre 5, reach trunc(11 * 0.2) + 1 = 3.
  Straight(11).DrawFalloff(*lines_, 0xFF80FFFF, 0xFF0000FF, 5, {0.2f, 8, 0.5f});
  const auto v = lines_->Vertices();
  // Eleven points make ten segments, 20 vertices, and v[2k] is the first vertex of segment k.
  ASSERT_EQ(v.size(), 20u);
  EXPECT_EQ(v[10].colour, 0xFF80FFFFu) << "segment 5 starts at the centre";
  EXPECT_EQ(v[0].colour, 0xFF0000FFu) << "point 0 lies beyond the reach";
  // Point 4 is a third of the reach away: two thirds of the centre colour (each channel truncated).
  for (int shift : {0, 8, 16, 24})
    EXPECT_NEAR(static_cast<int>((v[8].colour >> shift) & 0xFF), static_cast<int>((0xFF55AAFFu >> shift) & 0xFF), 1)
        << shift;
}

TEST_F(CurveDrawingTest, SoftTransformMovesTheCentreFullyAndNothingBeyondTheReach) {
  Curve c = Straight(11);
  c.SoftTransform(platform::MatrixTranslation(0, 1, 0), 5, {0.2f, 8, 0.5f});
  EXPECT_FLOAT_EQ(c.GetPoint(5).y, 1);
  // Points 4 and 6 sit at equal distances from the centre and must move the same amount.
  EXPECT_FLOAT_EQ(c.GetPoint(4).y, c.GetPoint(6).y);
  EXPECT_GT(c.GetPoint(4).y, 0.5f);
  EXPECT_LT(c.GetPoint(4).y, 1);
  EXPECT_FLOAT_EQ(c.GetPoint(1).y, 0);
  EXPECT_FLOAT_EQ(c.GetPoint(10).y, 0);
  // The translation is along y only, so no point's x changes.
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(c.GetPoint(i).x, static_cast<float>(i));
}

TEST_F(CurveDrawingTest, EditCurvesShowUnlessExcluded) {
  EditCurve curve(Straight(3), {0, 0, 1});
  curve.DrawCurves(Context());
  // With the default context, an edit curve draws in the stroke colour only.
  EXPECT_EQ(Colours(*lines_), std::set<platform::Color>{kStroke});
  lines_->Reset();
  curve.SetFlag(item_flags::kExcluded, true);
  curve.DrawCurves(Context());
  EXPECT_TRUE(lines_->Vertices().empty());
}

TEST_F(CurveDrawingTest, TheSelectionShowsItsRecordsAndAxisAndOtherItemsOnlyWhenAllCurvesShow) {
  LatheItem& lathe = AddLathe();
  struct Case {
    const char* what;
    bool selected, showCurves, curveDisplay, recordPicked, softEdit;
    std::set<platform::Color> colours;
  };
  const Case cases[] = {
      {"unselected", false, false, true, false, false, {}},
      {"unselected, all curves shown", false, true, true, false, false, {kShown}},
      {"selected", true, false, true, false, false, {kOther, kAxis}},
      {"selected, curve display off", true, false, false, false, false, {}},
      {"selected record", true, false, true, true, false, {kSelected, kAxis}},
      {"selected record under a widget", true, false, false, true, true, {kFalloffCentre, kFalloffOutside}},
  };
  for (const Case& c : cases) {
    lines_->Reset();
    scene_.SetSelected(c.selected ? &lathe : nullptr);
    // Picking with a ray onto point 4 selects the record; the missing ray clears any earlier pick.
    lathe.PickCurve(c.recordPicked ? RayOnto(lathe, 4) : kMissingRay);
    CurveDrawContext context = Context();
    context.showCurves = c.showCurves;
    context.curveDisplay = c.curveDisplay;
    // With a soft edit, the picked record shows the falloff colours even though curve display is
    // off.
    if (c.softEdit) context.softEdit = SoftEdit{.centre = 4, .falloff = {0.2f, 8, 0.5f}};
    lathe.DrawCurves(context);
    EXPECT_EQ(Colours(*lines_), c.colours) << c.what;
  }
  lines_->Reset();
  // With a layer mask of 0, the lathe's layer is not shown.
  scene_.SetLayerMask(0);
  lathe.DrawCurves(Context());
  EXPECT_TRUE(lines_->Vertices().empty()) << "a hidden layer shows no curves";
}

TEST_F(CurveDrawingTest, WidgetMoveBendsTheCurveAroundTheSoftEditCentre) {
  EditCurve curve(Straight(11), {0, 0, 1});
  scene_.SetSoftEditCentre(5);
  // The argument "0,2,0" moves the soft-edit centre point 5 fully to y = 2.
  curve.HandleCommand("WidgitMove", "0,2,0");
  EXPECT_FLOAT_EQ(curve.GetCurve().GetPoint(5).y, 2);
  EXPECT_FLOAT_EQ(curve.GetCurve().GetPoint(0).y, 0) << "the move brush reaches to the ends, where it fades out";
  EXPECT_GT(curve.GetCurve().GetPoint(2).y, 0);
  EXPECT_FALSE(curve.HasFreeDirection());
}

TEST_F(CurveDrawingTest, WidgetRotateTurnsTheStartingShapeOfItsOwnCurveOnly) {
  LatheItem& lathe = AddLathe();
  scene_.SetSelected(&lathe);
  lathe.PickCurve(RayOnto(lathe, 4));
  ASSERT_TRUE(lathe.HasSelectedCurve());
  EditCurve& record = lathe.GetRecord(0);
  const Curve start = record.GetCurve();
  // The profile has nine points, so the centre is point 4.
  const int centre = record.GetCurve().GetNumPoints() / 2;
  scene_.SetSoftEditCentre(centre);
  scene_.SetVectorA(record.GetCurve().GetPoint(centre));
  scene_.SetVectorB({0, 0, 1});
  scene_.BeginWidget();
  // Each angle is taken from the start: two lines of 0.5 give the shape of one.
  record.HandleCommand("WidgitRotate", "0.5");
  const Curve once = record.GetCurve();
  record.HandleCommand("WidgitRotate", "0.5");
  // Rotating by 0.5 twice gives the same shape as rotating once, because each angle is applied to
  // the shape saved when the widget began.
  for (int i = 0; i < once.GetNumPoints(); ++i) EXPECT_EQ(record.GetCurve().GetPoint(i), once.GetPoint(i)) << i;
  // Point centre + 3 is the profile's last point, and it must have moved.
  EXPECT_NE(once.GetPoint(centre + 3), start.GetPoint(centre + 3));

  // Another curve keeps its own points rather than taking this one's starting shape.
  EditCurve other(Straight(11), {0, 0, 1});
  // This curve was not the picked record, so its own eleven points stay and point 0 keeps x = 0.
  other.HandleCommand("WidgitRotate", "0.5");
  ASSERT_EQ(other.GetCurve().GetNumPoints(), 11);
  EXPECT_FLOAT_EQ(other.GetCurve().GetPoint(0).x, 0);

  scene_.SetVectorB({0, 0, 0});
  const Curve before = record.GetCurve();
  record.HandleCommand("WidgitRotate", "1.0");
  // A zero vector B gives no axis, so a rotation of 1.0 leaves point 0 unchanged.
  EXPECT_EQ(record.GetCurve().GetPoint(0), before.GetPoint(0)) << "no axis, no turn";
  scene_.EndWidget();
}

}  // namespace
