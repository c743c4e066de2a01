// The drag gesture: hooks in order per button, step and total, refusal of a second press.
#include "render/elements/drag_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each hook's name in call order, so a test can compare the whole sequence.
class LoggingTracker : public DragTracker {
 public:
  std::vector<std::string> log;
  void OnDragStart() override { log.push_back("start"); }
  void OnDragMove() override { log.push_back("move"); }
  void OnDragEnd() override { log.push_back("end"); }
  void OnLeftStart() override { log.push_back("leftStart"); }
  void OnLeftDrag() override { log.push_back("leftDrag"); }
  void OnLeftEnd() override { log.push_back("leftEnd"); }
  void OnRightStart() override { log.push_back("rightStart"); }
  void OnRightDrag() override { log.push_back("rightDrag"); }
  void OnRightEnd() override { log.push_back("rightEnd"); }
};

TEST(DragTrackerTest, EachButtonRunsItsOwnHooks) {
  struct Case {
    int button;
    std::vector<std::string> expected;
  };
  // Button 0 runs the left hooks and 1 the right hooks, each after the matching generic hook; any
  // other button, here 2, runs only the generic ones.
  const Case cases[] = {
      {0, {"start", "leftStart", "move", "leftDrag", "end", "leftEnd"}},
      {1, {"start", "rightStart", "move", "rightDrag", "end", "rightEnd"}},
      {2, {"start", "move", "end"}},
  };
  for (const Case& c : cases) {
    LoggingTracker t;
    EXPECT_TRUE(t.OnMouseDown(c.button, {10, 10}));
    EXPECT_TRUE(t.OnMouseMove({12, 15}));
    // Press and move return true while the gesture holds; the release returns false.
    EXPECT_FALSE(t.OnMouseUp({12, 15})) << "the release lets the input handler drop the listener";
    EXPECT_EQ(t.log, c.expected) << "button " << c.button;
    EXPECT_FALSE(t.IsDragging());
  }
}

TEST(DragTrackerTest, StepAndTotalFollowThePointer) {
  LoggingTracker t;
  t.OnMouseDown(0, {10, 20});
  // Right after the press no movement has happened, so the step is zero.
  EXPECT_EQ(t.Step(), (platform::Point{0, 0}));
  t.OnMouseMove({13, 18});
  t.OnMouseMove({20, 25});
  // Step is the last move: (20 - 13, 25 - 18) = (7, 7); Total is from the press: (20 - 10, 25 -
  // 20) = (10, 5).
  EXPECT_EQ(t.Step(), (platform::Point{7, 7}));
  EXPECT_EQ(t.Total(), (platform::Point{10, 5}));
  EXPECT_EQ(t.Last(), (platform::Point{20, 25}));
  t.OnMouseUp({30, 30});
  EXPECT_EQ(t.Step(), (platform::Point{7, 7})) << "the release keeps the last step";
  // The release updates the total to (30 - 10, 30 - 20) = (20, 10) but not the step.
  EXPECT_EQ(t.Total(), (platform::Point{20, 10}));
  EXPECT_EQ(t.Press(), (platform::Point{10, 20}));
}

TEST(DragTrackerTest, SecondPressIsRefusedAndKeepsTheGesture) {
  LoggingTracker t;
  t.OnMouseDown(0, {1, 1});
  t.OnMouseMove({4, 4});
  // A press during a gesture returns false and logs no hook; button, press point and log stay as
  // they were.
  EXPECT_FALSE(t.OnMouseDown(1, {9, 9}));
  EXPECT_EQ(t.Button(), 0);
  EXPECT_EQ(t.Press(), (platform::Point{1, 1}));
  EXPECT_EQ(t.log, (std::vector<std::string>{"start", "leftStart", "move", "leftDrag"}));
}

TEST(DragTrackerTest, MovesAndReleasesWithoutAPressDoNothing) {
  LoggingTracker t;
  // Without a press a move still returns true and a release false, but neither runs a hook.
  EXPECT_TRUE(t.OnMouseMove({5, 5}));
  EXPECT_FALSE(t.OnMouseUp({5, 5}));
  EXPECT_TRUE(t.log.empty());
}

}  // namespace
