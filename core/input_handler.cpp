// Key and mouse translation into key states and command lines.
#include "core/input_handler.h"

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/item_flags.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/render_view.h"
#include "platform/host/virtual_keys.h"

platform::Point g_mousePoint;
float g_wheelNotches = 0;
bool g_panelsShown = true;

namespace {

namespace vk = platform::vk;
namespace mk = platform::mk;

constexpr unsigned kMouseButtonKey[3] = {vk::kLeftButton, vk::kRightButton, vk::kMiddleButton};

const char* ToolForKey(unsigned key) {
  switch (key) {
    case 'E':
      return "tSelect";
    case 'C':
      return "tCLathe";
    case 'D':
      return "tCAdd";
    case 'T':
      return "tMove";
    case 'W':
      return "tWidgit";
    case 'V':
      return "tOrbit";
    case 'B':
      return "tPaint";
    default:
      return nullptr;
  }
}

bool IsArrowKey(unsigned key) { return key == vk::kLeft || key == vk::kUp || key == vk::kRight || key == vk::kDown; }

void StartKeyRepeat(int slot) { g_pRenderView->StartKeyRepeat(slot); }

void KillKeyRepeat(int slot) { g_pRenderView->KillKeyRepeat(slot); }

}  // namespace

void InputHandler::Send(const std::string& line) { g_pCommandRouter->SendCommand(line); }

void InputHandler::RequestRender() { g_pKelpaApp->RequestRender("Input"); }

bool InputHandler::OnMouse(uint32_t flags, platform::Point point) {
  mousePosition_ = point;
  g_mousePoint = point;
  keyStates_[vk::kLeftButton] = (flags & mk::kLeftButton) ? 1 : 0;
  keyStates_[vk::kMiddleButton] = (flags & mk::kMiddleButton) ? 1 : 0;
  keyStates_[vk::kRightButton] = (flags & mk::kRightButton) ? 1 : 0;
  keyStates_[vk::kShift] = (flags & mk::kShift) ? 1 : 0;
  keyStates_[vk::kControl] = (flags & mk::kControl) ? 1 : 0;
  if (!hasMoved_ || point != lastPosition_) {
    hasMoved_ = true;
    lastPosition_ = point;
    UpdateCursor(point);
    UpdatePanelsShown(point);
  }
  if (!capture_) {
    // An unpressed rest starts the tool-tip delay.
    if (flags == 0) StartKeyRepeat(0);
    return true;
  }
  KillKeyRepeat(0);
  bool used = false;
  if (flags & (mk::kLeftButton | mk::kRightButton | mk::kMiddleButton)) {
    pressPoint_ = point;
    used = capture_->OnMouseMove(point);
  } else if (!ArrowKeyHeld()) {
    // The release happened outside the window: a buttonless move ends the drag.
    pressPoint_ = point;
    ReleaseTo(point);
    UpdateCursor(point);
  }
  RequestRender();
  return used;
}

bool InputHandler::ArrowKeyHeld() const {
  return keyStates_[vk::kLeft] || keyStates_[vk::kUp] || keyStates_[vk::kRight] || keyStates_[vk::kDown];
}

void InputHandler::ReleaseTo(platform::Point point) {
  if (capture_ && !capture_->OnMouseUp(point)) capture_ = nullptr;
}

void InputHandler::UpdateCursor(platform::Point point) { context_.UpdateCursor(point); }

void InputHandler::UpdatePanelsShown(platform::Point point) {
  if (!context_.ExpertGui()) {
    g_panelsShown = true;
    return;
  }
  if (capture_) return;
  // Shown while the mouse is over the panels' area, hidden once it leaves.
  const bool over = context_.IsOverPanels(point);
  if (over == g_panelsShown) return;
  g_panelsShown = over;
  // The view headers are drawn with their views, so the views redraw too.
  AddRedrawFlags(redraw::kViews | redraw::kPanels);
  RequestRender();
}

void InputHandler::OnMouseDown(int button, platform::Point point) {
  if (button < 0 || button > 2) return;
  keyStates_[kMouseButtonKey[button]] = 1;
  UpdateCursor(point);
  KillKeyRepeat(0);
  StartKeyRepeat(1);
  pressPoint_ = point;
  if (!capture_) capture_ = context_.ListenerAt(point);
  if (capture_) capture_->OnMouseDown(button, point);
  UpdateCursor(point);
  RequestRender();
}

void InputHandler::OnMouseUp(int button, platform::Point point) {
  if (button < 0 || button > 2) return;
  KillKeyRepeat(1);
  keyStates_[kMouseButtonKey[button]] = 0;
  pressPoint_ = point;
  ReleaseTo(point);
  UpdateCursor(point);
  RequestRender();
}

void InputHandler::OnWheel(float notches, platform::Point point) {
  // The wheel comes with the pointer's own position, which is the kept mouse position.
  if (!capture_) {
    if (InputListener* listener = context_.ListenerAt(point)) listener->OnMouseWheel(notches, point);
  }
  RequestRender();
}

void InputHandler::OnIdle() {
  if (capture_) capture_->OnIdle();
}

void InputHandler::OnKeyDown(unsigned key) {
  if (key < 1 || key > 255) return;
  const bool isNew = keyStates_[key] == 0;
  keyStates_[key] = 1;
  // Ctrl+Z undoes on Z's release; a chord typed in one burst may let go of Ctrl first.
  if (key == 'Z') undoOnRelease_ = keyStates_[vk::kControl] != 0;

  SendKeyLine(key);
  TogglePanelOfKey(key);
  if (isNew) {
    UpdateCursor(mousePosition_);
    RequestRender();
  }
  if (IsArrowKey(key) && !capture_) {
    capture_ = context_.ListenerAt(mousePosition_);
    if (capture_) capture_->OnKeyDown(key);
  }
}

// A digit sets the current brush's strength preset, a tool key chooses its tool and L, M and S change the
// selected object, as a line.
void InputHandler::SendKeyLine(unsigned key) {
  std::string line;
  PaintControls& painting = context_.Painting();
  if (key >= '0' && key <= '9') {
    if (const std::optional<PaintControls::Brush> brush = painting.CurrentBrush()) {
      line = "!PaintBox:Set" + brush->name +
             "Brush:" + Vec3ToString(Vec3(kBrushPresets[key - '0'], brush->second, brush->third), 3);
    }
  } else if (const char* tool = ToolForKey(key)) {
    if (key == 'B') painting.SelectPaintTool();
    line = std::string("!ToolManager:SetTool:") + tool;
  } else if (key == 'L' || key == 'M' || key == 'S') {
    if (const std::optional<uint32_t> flags = context_.SelectedObjectFlags()) {
      if (key == 'L')
        line = "!?SelectedObject:Symmetrical:" + BoolToString((*flags & item_flags::kSymmetrical) == 0);
      else if (key == 'M')
        line = "!?SelectedObject:LocalMirror:" + BoolToString((*flags & item_flags::kLocalMirror) == 0);
      else
        line = "!?SelectedObject:Smooth:Curve";
      Send("!UndoManager:SaveSelection:" + line);
    }
  }
  if (!line.empty()) {
    Send(line);
    RequestRender();
  }
}

void InputHandler::TogglePanelOfKey(unsigned key) {
  // The window's shortcuts take F1 to F5, F7 and F8 first, held or not: these panel keys come from the Panels
  // menu's items, and F6 from the keyboard.
  if (key >= vk::kF1 && key <= vk::kF1 + 7) {
    const int panel = static_cast<int>(key - vk::kF1);
    Send("!GUIManager:HidePanel:" + std::to_string(panel) + (context_.IsPanelHidden(panel) ? ",0" : ",1"));
  } else if (key == vk::kF1 + 8) {
    const char* state = context_.IsPanelHidden(6) ? ",0" : ",1";
    Send(std::string("!GUIManager:HidePanel:5") + state);
    Send(std::string("!GUIManager:HidePanel:6") + state);
  }
}

void InputHandler::OnHotkey(unsigned key) {
  OnKeyDown(key);
  OnKeyUp(key);
}

bool InputHandler::UpdateKeyItem(unsigned key) const {
  if (key == vk::kTab) return context_.ArePanelsHidden();
  if (key >= vk::kF1 && key <= vk::kF1 + 6) return !context_.IsPanelHidden(static_cast<int>(key - vk::kF1));
  return false;
}

void InputHandler::OnKeyUp(unsigned key) {
  if (key < 1 || key > 255) return;
  keyStates_[key] = 0;
  if (key == vk::kTab) {
    Send(context_.ArePanelsHidden() ? "!GUIManager:HidePanels:0" : "!GUIManager:HidePanels:1");
  } else if (key == vk::kDelete) {
    Send("!Scene:Delete:Selected");
  } else if (key == 'Z' && (keyStates_[vk::kControl] || undoOnRelease_)) {
    context_.Undo();
  }
  if (key == 'Z') undoOnRelease_ = false;
  UpdateCursor(mousePosition_);
  RequestRender();
  if (IsArrowKey(key) && capture_) {
    capture_->OnKeyUp(key);
    capture_ = nullptr;
  }
}
