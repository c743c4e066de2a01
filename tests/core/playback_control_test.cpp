// The Playback Control dialog's model: its four buttons and its visibility.
#include "core/playback_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/command_test_doubles.h"

namespace {

struct ButtonCase {
  std::vector<PlaybackButton> presses;
  bool paused;
  float speedFactor;
};

TEST(PlaybackControl, ButtonsSetPauseAndSpeed) {
  using B = PlaybackButton;
  // The rows show that Pause keeps whatever speed was chosen, that Slow or Fast still change the
  // speed while paused, and that Play both unpauses and puts the factor back to 1; a control with
  // no presses is unpaused at 1.
  const ButtonCase cases[] = {
      {{}, false, 1.0f},
      {{B::Slow}, false, 0.1f},
      {{B::Fast}, false, 50.0f},
      {{B::Pause}, true, 1.0f},
      {{B::Fast, B::Pause}, true, 50.0f},
      {{B::Pause, B::Slow}, true, 0.1f},
      {{B::Slow, B::Pause, B::Play}, false, 1.0f},
      {{B::Pause, B::Pause, B::Play}, false, 1.0f},
  };
  for (const ButtonCase& c : cases) {
    // Each row starts from a new control, so no pause or speed state carries over from the row
    // before.
    PlaybackControl control;
    for (PlaybackButton button : c.presses) control.Press(button);
    EXPECT_EQ(control.IsPaused(), c.paused);
    // Exact float equality is checked, so the factor must come back as exactly 0.1f, 50.0f or
    // 1.0f.
    EXPECT_EQ(control.SpeedFactor(), c.speedFactor);
  }
}

TEST(PlaybackControl, ButtonLabels) {
  std::vector<std::string_view> labels;
  for (PlaybackButton button : PlaybackControl::kButtons) labels.push_back(PlaybackControl::ButtonLabel(button));
  EXPECT_EQ(labels, (std::vector<std::string_view>{"Slow", "Pause", "Fast", "Play"}));
  EXPECT_EQ(PlaybackControl::kCaption, "Playback Control");
}

// The Hide before any Show and the second Show are not forwarded, because only changes of
// visibility reach the host; that leaves true then false. After Show, the host holds a button
// callback that presses this control.
TEST(PlaybackControl, DialogHostShowsOnlyChangesAndItsButtonsPress) {
  ScriptedDialogHost dialogs;
  DialogHostScope scope(&dialogs);
  PlaybackControl control;
  control.Hide();
  control.Show();
  control.Show();
  ASSERT_TRUE(dialogs.playbackButtons);
  dialogs.playbackButtons(platform::PlaybackButton::Pause);
  EXPECT_TRUE(control.IsPaused());
  control.Hide();
  EXPECT_EQ(dialogs.playbackShown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(control.IsVisible());
}

}  // namespace
