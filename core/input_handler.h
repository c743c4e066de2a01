// Keeps the key and mouse-button state, hands mouse drags to the element under the press, and turns
// keys into command lines: tools, brush presets, panel toggles, symmetry switches, deletion.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/input_listener.h"
#include "core/paint_controls.h"
#include "platform/host/host.h"

// What the input handler asks of the program above it: the GUI manager's panels, cursor, tool tips and
// elements, the scene's selection and undo, and the paint box. The activity implements it.
class InputContext {
 public:
  virtual bool IsPanelHidden(int panel) = 0;
  virtual bool ArePanelsHidden() = 0;
  // Whether a point lies over the panels' area, and the "Expert GUI" drawing option that asks it.
  virtual bool IsOverPanels(platform::Point point) = 0;
  virtual bool ExpertGui() = 0;
  virtual void UpdateCursor(platform::Point point) = 0;
  virtual void ShowToolTip(platform::Point point) = 0;
  virtual void HideToolTip() = 0;
  // The listener of the element under a point: none over empty space or a panel's background.
  virtual InputListener* ListenerAt(platform::Point point) = 0;
  // The selected object's flag bits, none without a selection.
  virtual std::optional<uint32_t> SelectedObjectFlags() = 0;
  virtual PaintControls& Painting() = 0;
  virtual void Undo() = 0;

 protected:
  ~InputContext() = default;
};

class InputHandler {
 public:
  // Brush presets of the keys "0" to "9".
  static constexpr float kBrushPresets[10] = {1.0f, 0.025f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.35f, 0.5f, 0.75f};

  explicit InputHandler(InputContext& context) : context_(context) {}

  InputContext& Context() { return context_; }

  // Returns whether the move was used.
  bool OnMouse(uint32_t flags, platform::Point point);
  // Buttons: 0 left, 1 right, 2 middle.
  void OnMouseDown(int button, platform::Point point);
  void OnMouseUp(int button, platform::Point point);
  void OnWheel(float notches, platform::Point point);
  // The captured listener's idle work.
  void OnIdle();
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
  // The parts of a key press: the line the key sends, and the panel it shows or hides.
  void SendKeyLine(unsigned key);
  void TogglePanelOfKey(unsigned key);
  void RequestRender();
  void UpdatePanelsShown(platform::Point point);
  void UpdateCursor(platform::Point point);
  bool ArrowKeyHeld() const;
  // A release to the captured listener; the capture ends when it answers false.
  void ReleaseTo(platform::Point point);

  InputContext& context_;
  std::array<uint8_t, 256> keyStates_{};
  platform::Point mousePosition_;
  platform::Point pressPoint_;
  platform::Point lastPosition_;
  bool hasMoved_ = false;
  InputListener* capture_ = nullptr;
  // Z went down with Ctrl held.
  bool undoOnRelease_ = false;
};

// The last mouse position in render-area pixels, the accumulated wheel notches, and whether the
// panels show (always without "Expert GUI"; with it, while the mouse is over their area).
extern platform::Point g_mousePoint;
extern float g_wheelNotches;
extern bool g_panelsShown;

// The input handler of the one activity; null while there is none.
extern InputHandler* g_pInputHandler;
