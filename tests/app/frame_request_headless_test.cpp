// End-to-end: changes that only mark what to redraw are shown at once, without waiting for other input.
#include <string>
#include <vector>

#include "tests/app/kelpa_frames.h"

namespace {

class FrameRequestHeadlessTest : public FramesFixture {};

struct Change {
  const char* what;
  const char* events;
};

TEST_F(FrameRequestHeadlessTest, ChangesThatOnlyAskForARedrawAreShownAtOnce) {
  // Each change is followed by a saved frame; the frame must differ from the one before it. ("Fog" takes the
  // same road as "Glow" but leaves an opaque object looking the same.)
  const std::vector<Change> changes = {
      {"Hide", "menu 32911\n"},
      {"Hide again", "menu 32911\n"},
      {"Glow", "menu 32956\n"},
      {"Double Sided", "menu 32958\n"},
      {"a zoomed perspective view", "wheel 3 240 60\n"},
      {"Reset All Views", "menu 32929\n"},
      {"HideLayer", "command !Scene:HideLayer:0\n"},
      {"ShowLayer", "command !Scene:ShowLayer:0\n"},
      {"WarpStart and WarpSize", "command !Scene:WarpStart:0,0,0\ncommand !Scene:WarpSize:0,1.5,0\n"},
  };
  std::string events = std::string(kTypedLathe) + "frame {dir}/0.bmp\n";
  for (size_t i = 0; i < changes.size(); ++i)
    events += changes[i].events + std::string("frame {dir}/") + std::to_string(i + 1) + ".bmp\n";
  const Result run = RunEvents(events);
  ASSERT_EQ(run.status, 0) << run.errors;
  platform::Image before = ReadFrame("0.bmp");
  for (size_t i = 0; i < changes.size(); ++i) {
    const platform::Image after = ReadFrame(std::to_string(i + 1) + ".bmp");
    EXPECT_GT(CountDiffering(before, after, {0, 0, 320, 240}), 20u) << changes[i].what;
    before = after;
  }
}

TEST_F(FrameRequestHeadlessTest, UndoingTheDeletionOfALastCurveShowsTheObjectAgainAtOnce) {
  const std::vector<Change> undos = {
      {"Ctrl+Z", "key down 17\nkey down 90\nkey up 90\nkey up 17\n"},
      {"Edit > Undo", "menu 57643\n"},
  };
  for (const Change& undo : undos) {
    SCOPED_TRACE(undo.what);
    const Result run =
        RunEvents(kTypedLathe + "frame {dir}/before.bmp\n" + kPickProfile +
                  "key down 46\nkey up 46\nframe {dir}/deleted.bmp\n" + undo.events + "frame {dir}/undone.bmp\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const platform::Image before = ReadFrame("before.bmp");
    const platform::Image deleted = ReadFrame("deleted.bmp");
    const platform::Image undone = ReadFrame("undone.bmp");
    ASSERT_GT(CountNotBackground(before, kPerspectiveView), 1000u) << "the lathe is drawn";
    EXPECT_LT(CountNotBackground(deleted, kPerspectiveView), 20u) << "the deletion is drawn";
    // The object comes back selected, as it was before its curve was picked.
    EXPECT_EQ(CountDiffering(before, undone, {0, 0, 320, 240}), 0u);
  }
}

}  // namespace
