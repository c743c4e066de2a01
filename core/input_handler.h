// Keeps the key and mouse-button state, hands mouse drags to the element under the press, and turns
// keys into command lines: tools, brush presets, panel toggles, symmetry switches, deletion.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/input_listener.h"
#include "platform/host/host.h"

// Calls the input handler makes into the GUI manager, the scene, the paint box and the tool
// manager. Each owner installs its own when it is built; an empty seam means its owner does not
// exist yet (no panels, no selection, no brushes), and the step is skipped.
struct InputHandlerSeams {
  std::function<bool(int panel)> isPanelHidden;
  std::function<bool()> arePanelsHidden;
  // The selected object's flag bits, none without a selection.
  std::function<std::optional<uint32_t>()> selectedObjectFlags;
  // The current paint mode's brush: its name and its second and third values.
  struct Brush {
    std::string name;
    float second = 0;
    float third = 0;
  };
  std::function<std::optional<Brush>()> currentBrush;
  // The paint tool becomes current at once, before its line is sent.
  std::function<void()> selectPaintTool;
  std::function<void()> undo;
  std::function<void(platform::Point)> updateCursor;
  // The "Expert GUI" draw option, and whether a point lies over the panels' area.
  std::function<bool()> expertGui;
  std::function<bool(platform::Point)> isOverPanels;
  std::function<void(uint32_t)> addRedrawFlags;
  std::function<void(platform::Point)> showToolTip;
  std::function<void()> hideToolTip;
  // The listener of the element under a point: none over empty space or a panel's background.
  std::function<InputListener*(platform::Point)> listenerAt;
};

class InputHandler {
 public:
  // Brush presets of the keys "0" to "9".
  static constexpr float kBrushPresets[10] = {1.0f, 0.025f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.35f, 0.5f, 0.75f};

  InputHandlerSeams& Seams() { return seams_; }

  // Returns whether the move was used.
  bool OnMouse(uint32_t flags, platform::Point point);
  // Buttons: 0 left, 1 right, 2 middle.
  void OnMouseDown(int button, platform::Point point);
  void OnMouseUp(int button, platform::Point point);
  void OnWheel(float notches, platform::Point point);
  void OnIdle() {}
  void OnKeyDown(unsigned key);
  void OnKeyUp(unsigned key);
  // A menu item that stands for a key: the key is pressed and released (Tab acts on the release).
  void OnHotkey(unsigned key);
  // The check state of such an item: Tab while the panels are hidden, F1 to F7 while panel 0 to 6
  // shows; other keys unchecked.
  bool UpdateKeyItem(unsigned key) const;

  bool KeyState(unsigned key) const { return key < 256 && keyStates_[key] != 0; }
  const std::array<uint8_t, 256>& KeyStates() const { return keyStates_; }
  platform::Point MousePosition() const { return mousePosition_; }
  platform::Point PressPoint() const { return pressPoint_; }
  // The listener that receives the current drag, until it answers false to a release.
  InputListener* Capture() const { return capture_; }
  // For the owner of the elements when they go away.
  void ReleaseCapture() { capture_ = nullptr; }

 private:
  void Send(const std::string& line);
  void RequestRender();
  void UpdatePanelsShown(platform::Point point);
  void UpdateCursor(platform::Point point);
  bool ArrowKeyHeld() const;
  // A release to the captured listener; the capture ends when it answers false.
  void ReleaseTo(platform::Point point);

  InputHandlerSeams seams_;
  std::array<uint8_t, 256> keyStates_{};
  platform::Point mousePosition_;
  platform::Point pressPoint_;
  platform::Point lastPosition_;
  bool hasMoved_ = false;
  InputListener* capture_ = nullptr;
};

// The last mouse position in render-area pixels, the accumulated wheel notches, and whether the
// panels show (always without "Expert GUI"; with it, while the mouse is over their area).
extern platform::Point g_mousePoint;
extern float g_wheelNotches;
extern bool g_panelsShown;
