// Texture-map views: their kinds, where pixels fall on the map, the pan and zoom verbs and what they draw.
#include "render/views/texture_view.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/input_handler.h"
#include "core/redraw.h"
#include "draw/screen_strip.h"
#include "modelling/curves/curve_draw_context.h"
#include "modelling/objects/edit_curve.h"
#include "modelling/surfaces/object_properties.h"
#include "modelling/surfaces/object_render.h"
#include "platform/math/matrix.h"
#include "render/elements/gui_frame.h"
#include "tests/render/painting/painting_fixture.h"
#include "tests/support/empty_view_scene.h"

namespace {

// View-type numbers passed to TextureView. The fixture's main view is built with the first and the
// Kelpa test builds its own with the second.
constexpr int kBaseColourView = 10;
constexpr int kKelpaMapView = 14;

class TextureViewTest : public PaintingFixture {
 protected:
  // The layout is set in the body, so it is in place for SetFractions and SetMapType, but only
  // after view_ has been constructed.
  TextureViewTest() {
    g_screenLayout.viewArea = {0, 0, 400, 400};
    g_screenLayout.backBufferWidth = 400;
    g_screenLayout.backBufferHeight = 400;
    view_.SetFractions(0, 0, 1, 1);
    view_.SetMapType(kBaseColourView);
  }

  // The scene as the map views see it: the fixture's texture table.
  test_support::EmptyViewScene viewScene_{*table_};
  TextureView view_{viewScene_, kBaseColourView};
};

// Reinterprets the recorded vertex bytes as ScreenVertex. The integer division drops any trailing
// partial vertex.
std::vector<ScreenVertex> StripOf(const platform::RecordedDraw& draw) {
  std::vector<ScreenVertex> strip(draw.vertices.size() / sizeof(ScreenVertex));
  std::memcpy(strip.data(), draw.vertices.data(), strip.size() * sizeof(ScreenVertex));
  return strip;
}

TEST_F(TextureViewTest, EachMapViewTypeShowsItsMapKindUnderItsName) {
  struct Case {
    int type;
    const char* name;
    MapKind mapKind;
  };
  using namespace view_type;
  const Case cases[] = {{kBaseLightMap, "Base Light", MapKind::BaseLight},
                        {kHighlightMap, "Highlight", MapKind::Highlight},
                        {kBaseColourMap, "Base Colour", MapKind::BaseColour},
                        {kHighlightColourMap, "Highlight Colour", MapKind::HighlightColour},
                        {kDetailMap, "Detail Map", MapKind::Detail},
                        {kBumpMap, "Bump Map", MapKind::BumpMap},
                        {kKelpaMap, "Kelpa Map", MapKind::KelpaMap}};
  // A fresh view per case checks the name and kind, and both conversions must map each to the
  // other.
  for (const Case& c : cases) {
    TextureView view(viewScene_, c.type);
    view.SetViewType(c.type);
    EXPECT_EQ(view.ViewName(), c.name);
    EXPECT_EQ(view.MapKind(), int(c.mapKind));
    EXPECT_EQ(TextureViewTypeOf(int(c.mapKind)), c.type);
    EXPECT_EQ(TextureMapKindOf(c.type), int(c.mapKind));
  }
  // The pan is set before SetViewType(3) and is still 0.2 afterwards, so changing the type keeps
  // the pan.
  view_.HandleCommand("Pan", "0.2,0.3");
  view_.SetViewType(3);
  EXPECT_EQ(view_.GetViewType(), 3);
  EXPECT_EQ(view_.ViewName(), "Base Colour");
  EXPECT_FLOAT_EQ(view_.PanU(), 0.2f);
  // A map kind without a view and view types outside the map range, including one past kLastMap,
  // give nullopt.
  EXPECT_EQ(TextureViewTypeOf(int(MapKind::ShadowMap)), std::nullopt);
  EXPECT_EQ(TextureMapKindOf(view_type::kBottom), std::nullopt);
  EXPECT_EQ(TextureMapKindOf(view_type::kLastMap + 1), std::nullopt);
}

TEST_F(TextureViewTest, ASquareViewAtZoomOneShowsTheWholeMapAndAtZoomTwoItsMiddleHalf) {
  // The 400-pixel view is drawn inset by one pixel: 398 pixels across, centre pixel 200.
  EXPECT_FLOAT_EQ(view_.ScreenToWholeMap(1, 1).u, 0.0f);
  // Pixel 399 maps to v = 1, just as pixel 1 maps to u = 0: (399 - 1) / 398 = 1.
  EXPECT_FLOAT_EQ(view_.ScreenToWholeMap(399, 399).v, 1.0f);
  view_.HandleCommand("Zoom", "2,200,200");
  // At zoom 2 centred on 200, the 398 pixels span half the map, so the edges land at 0.25 and
  // 0.75.
  EXPECT_FLOAT_EQ(view_.ScreenToWholeMap(1, 200).u, 0.25f);
  EXPECT_FLOAT_EQ(view_.ScreenToWholeMap(399, 200).u, 0.75f);
}

TEST_F(TextureViewTest, ZoomKeepsTheMapPointUnderItsPixelAndNeverReachesZero) {
  view_.HandleCommand("Pan", "0.3,0.6");
  const TexturePoint before = view_.ScreenToWholeMap(120, 330);
  // Zoom keeps the map point under pixel (120, 330) fixed to within 1e-5 while the zoom goes to
  // 3.5.
  view_.HandleCommand("Zoom", "3.5,120,330");
  const TexturePoint after = view_.ScreenToWholeMap(120, 330);
  EXPECT_NEAR(after.u, before.u, 1e-5f);
  EXPECT_NEAR(after.v, before.v, 1e-5f);
  EXPECT_FLOAT_EQ(view_.Zoom(), 3.5f);
  // Zero, negative and NaN factors must all leave the zoom at or above kMinZoom.
  for (const char* zoom : {"0", "-2", "nan"}) {
    view_.HandleCommand("Zoom", std::string(zoom) + ",10,10");
    EXPECT_GE(view_.Zoom(), TextureView::kMinZoom) << zoom;
  }
  // Zooming also records this view in g_redraw.singleView.
  EXPECT_EQ(g_redraw.singleView, view_.Number());
}

TEST_F(TextureViewTest, PointsAreTakenIntoTheObjectsTextureRangeUnlessTheKelpaMapIsPainted) {
  SetTextureRange(0.25f, 0.5f, 0.75f, 1.0f);
  // Whole-map u = (200 - 1) / 398 = 0.5 and v = (299.5 - 1) / 398 = 0.75. The expected (0.5, 0.5)
  // fits a range from 0.25 to 0.75 in u and from 0.5 to 1 in v, since (0.75 - 0.5) / 0.5 = 0.5.
  const TexturePoint inRange = view_.ScreenToMap(200, 299.5f);  // whole map (0.5, 0.75)
  EXPECT_NEAR(inRange.u, 0.5f, 1e-5f);
  EXPECT_NEAR(inRange.v, 0.5f, 1e-5f);
  // With active map kind 4 the point stays in whole-map coordinates.
  box_.SetActiveMapKind(4);
  const TexturePoint whole = view_.ScreenToMap(200, 299.5f);
  EXPECT_NEAR(whole.u, 0.5f, 1e-5f);
  EXPECT_NEAR(whole.v, 0.75f, 1e-5f);
  box_.SetActiveMapKind(3);
  // A range with no width in u gives exactly u = 0 on both sides of the view.
  SetTextureRange(0.4f, 0.0f, 0.4f, 1.0f);
  EXPECT_EQ(view_.ScreenToMap(50, 50).u, 0.0f);
  EXPECT_EQ(view_.ScreenToMap(350, 50).u, 0.0f);
}

TEST_F(TextureViewTest, MapTransformsPutAMapPointAtOriginPlusScaleTimesIt) {
  // The three mapped points go through the view and projection matrices. Clip x and y are then
  // turned into 400-pixel screen coordinates with y flipped; for example u = 0.25 lands at 30 + 50
  // = 80 and v = 0.75 at 50 + 150 = 200.
  view_.SetMapTransforms(*device_, 30, 50, 200);
  platform::Matrix world, viewMatrix, projection;
  device_->GetTransform(platform::TransformKind::World, &world);
  device_->GetTransform(platform::TransformKind::View, &viewMatrix);
  device_->GetTransform(platform::TransformKind::Projection, &projection);
  EXPECT_EQ(world, platform::MatrixIdentity());
  for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.25f, 0.75f}}) {
    const Vec3 clip = platform::TransformCoord(platform::TransformCoord({u, v, 0}, viewMatrix), projection);
    EXPECT_NEAR((clip.x + 1) * 0.5f * 400, 30 + 200 * u, 1e-3f);
    EXPECT_NEAR((1 - clip.y) * 0.5f * 400, 50 + 200 * v, 1e-3f);
    // Depth must stay inside 0..1 so the map is not clipped.
    EXPECT_GE(clip.z, 0.0f);
    EXPECT_LE(clip.z, 1.0f);
  }
}

TEST_F(TextureViewTest, DrawsTheMapTheRangeOutlineAndTheBrushCircle) {
  // The mouse is off the view, yet the brush circle is still drawn.
  g_mousePoint = {-10, -10};
  device_->SetRecording(true);
  view_.DrawOverlay(*device_);
  const auto& draws = device_->Draws();
  // Three draws, in order: the map, the range outline and the brush circle.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].state.textures[0], Texture(3));
  const std::vector<ScreenVertex> outline = StripOf(draws[1]);
  // The outline has five vertices, closing back on its first corner.
  ASSERT_EQ(outline.size(), 5u);
  const float corners[5][2] = {{1, 1}, {399, 1}, {399, 399}, {1, 399}, {1, 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(outline[i].x, corners[i][0]);
    EXPECT_FLOAT_EQ(outline[i].y, corners[i][1]);
    EXPECT_EQ(outline[i].colour, TextureView::kRangeColour);
  }
  const std::vector<ScreenVertex> circle = StripOf(draws[2]);
  ASSERT_EQ(circle.size(), 32u);
  EXPECT_EQ(circle[0].colour, TextureView::kBrushColour);
  // Brush size 8 on a 64-texel map drawn 398 pixels wide, round the view's centre.
  EXPECT_NEAR(circle[0].x - 200, 398.0f * 8 * 0.5f / 64, 1e-3f);
}

TEST_F(TextureViewTest, PaintingTheKelpaMapDrawsNoRangeOutline) {
  TextureView kelpa(viewScene_, kKelpaMapView);
  kelpa.SetFractions(0, 0, 1, 1);
  kelpa.SetMapType(kKelpaMapView);
  box_.SetActiveMapKind(4);
  // Only the view whose map kind is the active one reports that it shows the current map.
  EXPECT_TRUE(kelpa.ShowsCurrentMap());
  EXPECT_FALSE(view_.ShowsCurrentMap());
  device_->SetRecording(true);
  kelpa.DrawOverlay(*device_);
  // Just the map and the circle: no outline in between.
  ASSERT_EQ(device_->Draws().size(), 2u);
  EXPECT_EQ(StripOf(device_->Draws()[1]).size(), 32u);
}

TEST_F(TextureViewTest, TheStrokeDrawnOnAMapIsShownOverTheMapOnlyWhileMapDrawingIsOn) {
  EditCurve& stroke = items_.GetScratchCurve();
  // Prepare2D makes the stroke belong to the map, so it draws as a fourth strip after the map,
  // outline and circle.
  stroke.HandleCommand("Drawing", "Prepare2D");
  for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{0.5f, 0.25f, 7}, Vec3{1, 1, 0}}) stroke.GetCurve().AddPoint(p);
  g_mousePoint = {-10, -10};
  device_->SetRecording(true);
  view_.DrawOverlay(*device_);
  ASSERT_EQ(device_->Draws().size(), 4u);
  const std::vector<ScreenVertex> drawn = StripOf(device_->Draws()[3]);
  ASSERT_EQ(drawn.size(), 3u);
  // The map spans pixels 1 .. 399; z is dropped.
  EXPECT_FLOAT_EQ(drawn[1].x, 1 + 398 * 0.5f);
  EXPECT_FLOAT_EQ(drawn[1].y, 1 + 398 * 0.25f);
  EXPECT_FLOAT_EQ(drawn[2].x, 399);
  EXPECT_EQ(drawn[1].colour, curve_colours::kStroke);

  // A stroke prepared with "Prepare" instead is left off the map.
  stroke.HandleCommand("Drawing", "Prepare");
  stroke.GetCurve().AddPoint({0, 0, 0});
  stroke.GetCurve().AddPoint({1, 0, 0});
  device_->ClearRecord();
  view_.DrawOverlay(*device_);
  EXPECT_EQ(device_->Draws().size(), 3u) << "a stroke drawn in a 3D view stays off the map";
}

TEST_F(TextureViewTest, ASelectedCurveDrawsItselfOnTheMapUnlessExcluded) {
  auto curve = std::make_unique<EditCurve>();
  for (const Vec3& p : {Vec3{0.25f, 0.5f, 0}, Vec3{0.75f, 0.5f, 0}}) curve->GetCurve().AddPoint(p);
  EditCurve* selected = curve.get();
  items_.SetSelected(items_.AddObject(std::move(curve)));
  device_->SetRecording(true);
  view_.DrawOverlay(*device_);
  ASSERT_FALSE(device_->Draws().empty());
  const std::vector<ScreenVertex> drawn = StripOf(device_->Draws().back());
  ASSERT_EQ(drawn.size(), 2u);
  // x = 1 + 398 * 0.25 = 100.5, and y = 200 for v = 0.5.
  EXPECT_FLOAT_EQ(drawn[0].x, 1 + 398 * 0.25f);
  EXPECT_FLOAT_EQ(drawn[1].y, 1 + 398 * 0.5f);

  selected->SetFlag(item_flags::kExcluded, true);
  // The count is taken before ClearRecord, so the redraw must record exactly one draw fewer once
  // the curve is excluded.
  const size_t before = device_->Draws().size();
  device_->ClearRecord();
  view_.DrawOverlay(*device_);
  EXPECT_EQ(device_->Draws().size(), before - 1);
}

TEST_F(TextureViewTest, WithoutAnObjectOnlyTheReasonIsShown) {
  items_.Deselect();
  device_->SetRecording(true);
  // With nothing selected, no draw reaches the recording device.
  view_.DrawOverlay(*device_);
  EXPECT_TRUE(device_->Draws().empty());
}

}  // namespace
