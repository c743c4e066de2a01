// The Playback Control dialog's state and buttons.
#include "core/playback_control.h"

std::string_view PlaybackControl::ButtonLabel(PlaybackButton button) {
  switch (button) {
    case PlaybackButton::Slow:
      return "Slow";
    case PlaybackButton::Pause:
      return "Pause";
    case PlaybackButton::Fast:
      return "Fast";
    case PlaybackButton::Play:
      return "Play";
  }
  // This is reached only for a value outside the four named buttons, and it gives an empty label.
  return {};
}

void PlaybackControl::Press(PlaybackButton button) {
  switch (button) {
    case PlaybackButton::Slow:
      // Slow and Fast change only the speed, so a paused playback stays paused until Play is
      // pressed.
      speedFactor_ = 0.1f;
      break;
    case PlaybackButton::Pause:
      paused_ = true;
      break;
    case PlaybackButton::Fast:
      speedFactor_ = 50.0f;
      break;
    case PlaybackButton::Play:
      // Play is the only button that clears the pause, and it also puts the speed back to 1.
      paused_ = false;
      speedFactor_ = 1.0f;
      break;
  }
}

void PlaybackControl::SetVisible(bool visible) {
  // Repeated Show or Hide calls return here, so the dialog host hears only of real changes.
  if (visible_ == visible) return;
  visible_ = visible;
  platform::GetDialogHost().ShowPlaybackControl(visible, [this](PlaybackButton button) { Press(button); });
}
