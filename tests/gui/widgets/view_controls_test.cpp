// The camera controls of the view headers: each drag is one recorded block addressed to its view.
#include "gui/widgets/view_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/command_text.h"
#include "render/views/view_3d.h"
#include "tests/gui/widget_fixture.h"

namespace {

using platform::Point;

class ViewControlTest : public test_support::WidgetTest {
 protected:
  // Returns the first child of the view that is a Control; a missing one throws, which fails the
  // test.
  template <class Control>
  Control& ControlOf(int view) {
    for (const auto& child : gui.GetView(view)->Children())
      if (auto* control = dynamic_cast<Control*>(child.get())) return *control;
    throw std::logic_error("no such control");
  }
  // Records what a gesture sends, as the script file shows it.
  std::string Recorded(const std::function<void()>& gesture) {
    // The script goes through a file, so the test sees exactly what the recorder writes.
    const std::filesystem::path script = MakeTestFolder() / "record.txt";
    router.StartRecording(script.string());
    gesture();
    router.StopRecording();
    return ReadWholeFile(script);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Searching again from one past each hit counts overlapping occurrences too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // The lines of the one block named `name`; the recorder leaves the block's name off them.
  static std::vector<std::string> BlockLines(const std::string& script, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      // Only the first block of that name is returned; a script without it gives no lines.
      if (line == "END:" + name) break;
      if (inside) lines.push_back(line);
      // Set after the check above, so the START line itself is not kept.
      inside = inside || line == "START:" + name;
    }
    return lines;
  }
  // A left drag from the control's middle, one pixel per move.
  static void Drag(InputListener& control, Point from, Point step, int moves) {
    control.OnMouseDown(0, from);
    Point at = from;
    for (int i = 0; i < moves; ++i) control.OnMouseMove(at = {at.x + step.x, at.y + step.y});
    // The release is at the last point moved to, without a further move.
    control.OnMouseUp(at);
  }
  static Point Middle(const GUIElement& control) {
    const platform::Rect r = control.GetRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(ViewControlTest, SitInTheHeaderBelowTheViewChoiceMenus) {
  const platform::Rect view = gui.GetView(view_type::kPerspective)->GetRect();
  // The zoom control is a 24-pixel square 57 pixels below the view's top and one pixel in from its
  // right edge.
  EXPECT_EQ(ControlOf<ZoomControl>(view_type::kPerspective).GetRect(),
            (platform::Rect{view.right - 25, view.top + 57, view.right - 1, view.top + 81}));
  EXPECT_EQ(ControlOf<CenterOnSelectedButton>(view_type::kPerspective).GetTypeName(), "Center on Selected Object");
}

TEST_F(ViewControlTest, OrbitTurnsThePerspectiveViewAndTheTopViewComesBack) {
  auto& perspective = static_cast<View3D&>(*gui.GetView(view_type::kPerspective));
  OrbitControl& orbit = ControlOf<OrbitControl>(view_type::kPerspective);
  // Fifty one-pixel moves to the right.
  const std::string script = Recorded([&] { Drag(orbit, Middle(orbit), {1, 0}, 50); });
  // Each pixel turns the yaw by 0.02, so 50 pixels reach 1.
  EXPECT_NEAR(perspective.Camera().yaw, 1.0f, 1e-5);
  const std::vector<std::string> lines = BlockLines(script, "Orbit");
  ASSERT_EQ(lines.size(), 50u);
  // Lines carry the total since the press, not the step: the first is 0.02 and the last is 1.
  EXPECT_EQ(lines.front(), "0.,2.e-002");
  EXPECT_EQ(lines.back(), "0.,1.");
  EXPECT_EQ(Count(script, "START:Orbit"), 1u);
  EXPECT_EQ(Count(script, "END:Orbit"), 1u);
  // The block follows a listener line naming the perspective view, and only that view is redrawn.
  EXPECT_NE(script.find("SetListener:?View:Perspective\nSTART:Orbit\n"), std::string::npos) << script;
  EXPECT_EQ(g_redraw.singleView, view_type::kPerspective);

  auto& top = static_cast<View3D&>(*gui.GetView(view_type::kTop));
  const float pitch = top.Camera().pitch, yaw = top.Camera().yaw;
  OrbitControl& topOrbit = ControlOf<OrbitControl>(view_type::kTop);
  const std::string topScript = Recorded([&] { Drag(topOrbit, Middle(topOrbit), {1, 1}, 20); });
  // Twenty moves give twenty lines; the extra line brings the top view's camera back, as checked
  // below.
  EXPECT_EQ(BlockLines(topScript, "Orbit").size(), 21u) << "the drag, then the way back";
  // Sent with six significant digits.
  EXPECT_NEAR(top.Camera().pitch, pitch, 1e-5);
  EXPECT_NEAR(top.Camera().yaw, yaw, 1e-5);
}

TEST_F(ViewControlTest, ZoomScalesStepByStepAboutTheViewsCentre) {
  auto& perspective = static_cast<View3D&>(*gui.GetView(view_type::kPerspective));
  ZoomControl& zoom = ControlOf<ZoomControl>(view_type::kPerspective);
  const float before = perspective.Camera().zoom;
  const std::string script = Recorded([&] { Drag(zoom, Middle(zoom), {0, -1}, 100); });
  // Each line is written with three significant digits and applied to the zoom of its moment.
  float expected = before;
  // Each move multiplies by 0.995, and the result is rounded to three significant digits before
  // the next move, so each step's rounding carries on.
  for (int i = 0; i < 100; ++i) expected = std::stof(FloatToString((1 - 0.005f) * expected, 3));
  EXPECT_NEAR(perspective.Camera().zoom, expected, 1e-6);
  // 0.995 to the hundredth power is about 0.606, well below 0.65.
  EXPECT_LT(perspective.Camera().zoom, before * 0.65f);
  const platform::Rect r = perspective.GetRect();
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Each line ends with the view's centre in pixels, the point the zoom scales about.
  const std::string centre = std::string(",") + std::to_string(cx) + "," + std::to_string(cy);
  const std::vector<std::string> lines = BlockLines(script, "Zoom");
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.front(), "0.995" + centre);
}

TEST_F(ViewControlTest, CentreMovesTheTargetToTheSelectedObjectOrTheOrigin) {
  auto& front = static_cast<View3D&>(*gui.GetView(view_type::kFront));
  CenterOnSelectedButton& centre = ControlOf<CenterOnSelectedButton>(view_type::kFront);
  front.Camera().target = {5, 5, 5};
  Click(centre, Middle(centre));
  // With nothing selected, the target goes to the origin.
  EXPECT_EQ(front.Camera().target, (Vec3{0, 0, 0}));
  EditItem* group = SelectNewGroup();
  group->GrowBounds({1, 2, 3}, {3, 4, 7});
  const std::string script = Recorded([&] { Click(centre, Middle(centre)); });
  // The target becomes the middle of the group's bounds: (1+3)/2, (2+4)/2, (3+7)/2.
  EXPECT_EQ(front.Camera().target, (Vec3{2, 3, 5}));
  // The recorded Pan block holds that one target.
  EXPECT_EQ(BlockLines(script, "Pan"), (std::vector<std::string>{"2.,3.,5."}));
}

}  // namespace
