// The Playback Control dialog's state and buttons: pause and the speed factor of script playback.
#pragma once

#include <array>
#include <string_view>

#include "platform/host/dialogs.h"

// The dialog's buttons, as the dialog host reports them.
using PlaybackButton = platform::PlaybackButton;

// The model behind the modeless "Playback Control" dialog; a window shows it and forwards its four
// buttons to Press. Playback reads the paused flag and the speed factor.
class PlaybackControl {
 public:
  static constexpr int kTemplateId = 183;
  static constexpr std::string_view kCaption = "Playback Control";
  static constexpr std::array<PlaybackButton, 4> kButtons = {PlaybackButton::Slow, PlaybackButton::Pause,
                                                             PlaybackButton::Fast, PlaybackButton::Play};
  static std::string_view ButtonLabel(PlaybackButton button);

  void Press(PlaybackButton button);

  bool IsPaused() const { return paused_; }
  float SpeedFactor() const { return speedFactor_; }
  bool IsVisible() const { return visible_; }

  // Playback shows the dialog when a script starts and hides it at the end; the dialog host presents
  // it and forwards its buttons here.
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

 private:
  void SetVisible(bool visible);

  bool paused_ = false;
  float speedFactor_ = 1.0f;
  bool visible_ = false;
};
