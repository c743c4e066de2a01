// Key and mouse translation into key states and command lines.
#include "core/input_handler.h"

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/kelpa_app.h"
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

void StartKeyRepeat(int slot) {
  if (g_pRenderView) g_pRenderView->StartKeyRepeat(slot);
}

void KillKeyRepeat(int slot) {
  if (g_pRenderView) g_pRenderView->KillKeyRepeat(slot);
}

}  // namespace

void InputHandler::Send(const std::string& line) {
  if (g_pCommandRouter) g_pCommandRouter->SendCommand(line);
}

void InputHandler::RequestRender() {
  if (g_pKelpaApp) g_pKelpaApp->RequestRender("Input");
}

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

void InputHandler::UpdateCursor(platform::Point point) {
  if (seams_.updateCursor) seams_.updateCursor(point);
}

void InputHandler::UpdatePanelsShown(platform::Point point) {
  if (!seams_.expertGui || !seams_.expertGui()) {
    g_panelsShown = true;
    return;
  }
  if (capture_) return;
  // Shown while the mouse is over the panels' area, hidden once it leaves.
  const bool over = seams_.isOverPanels && seams_.isOverPanels(point);
  if (over == g_panelsShown) return;
  g_panelsShown = over;
  if (seams_.addRedrawFlags) seams_.addRedrawFlags(4);
  RequestRender();
}

void InputHandler::OnMouseDown(int button, platform::Point point) {
  if (button < 0 || button > 2) return;
  keyStates_[kMouseButtonKey[button]] = 1;
  UpdateCursor(point);
  KillKeyRepeat(0);
  StartKeyRepeat(1);
  pressPoint_ = point;
  if (!capture_ && seams_.listenerAt) capture_ = seams_.listenerAt(point);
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
  if (!capture_ && seams_.listenerAt) {
    if (InputListener* listener = seams_.listenerAt(point)) listener->OnMouseWheel(notches, point);
  }
  RequestRender();
}

void InputHandler::OnKeyDown(unsigned key) {
  if (key < 1 || key > 255) return;
  const bool isNew = keyStates_[key] == 0;
  keyStates_[key] = 1;

  std::string line;
  if (key >= '0' && key <= '9') {
    if (seams_.currentBrush) {
      if (const std::optional<InputHandlerSeams::Brush> brush = seams_.currentBrush()) {
        line = "!PaintBox:Set" + brush->name +
               "Brush:" + Vec3ToString(Vec3(kBrushPresets[key - '0'], brush->second, brush->third), 3);
      }
    }
  } else if (const char* tool = ToolForKey(key)) {
    if (key == 'B' && seams_.selectPaintTool) seams_.selectPaintTool();
    line = std::string("!ToolManager:SetTool:") + tool;
  } else if (key == 'L' || key == 'M' || key == 'S') {
    const std::optional<uint32_t> flags = seams_.selectedObjectFlags ? seams_.selectedObjectFlags() : std::nullopt;
    if (flags) {
      if (key == 'L')
        line = "!?SelectedObject:Symmetrical:" + BoolToString((*flags & 0x1) == 0);
      else if (key == 'M')
        line = "!?SelectedObject:LocalMirror:" + BoolToString((*flags & 0x2) == 0);
      else
        line = "!?SelectedObject:Smooth:Curve";
      Send("!UndoManager:SaveSelection:" + line);
    }
  }
  if (!line.empty()) {
    Send(line);
    RequestRender();
  }

  if (key >= vk::kF1 && key <= vk::kF1 + 7 && seams_.isPanelHidden) {
    const int panel = static_cast<int>(key - vk::kF1);
    Send("!GUIManager:HidePanel:" + std::to_string(panel) + (seams_.isPanelHidden(panel) ? ",0" : ",1"));
  } else if (key == vk::kF1 + 8 && seams_.isPanelHidden) {
    const char* state = seams_.isPanelHidden(6) ? ",0" : ",1";
    Send(std::string("!GUIManager:HidePanel:5") + state);
    Send(std::string("!GUIManager:HidePanel:6") + state);
  }
  if (isNew) {
    UpdateCursor(mousePosition_);
    RequestRender();
  }
  if (IsArrowKey(key) && !capture_ && seams_.listenerAt) {
    capture_ = seams_.listenerAt(mousePosition_);
    if (capture_) capture_->OnKeyDown(key);
  }
}

void InputHandler::OnHotkey(unsigned key) {
  OnKeyDown(key);
  OnKeyUp(key);
}

bool InputHandler::UpdateKeyItem(unsigned key) const {
  if (key == vk::kTab) return seams_.arePanelsHidden && seams_.arePanelsHidden();
  if (key >= vk::kF1 && key <= vk::kF1 + 6) {
    return seams_.isPanelHidden && !seams_.isPanelHidden(static_cast<int>(key - vk::kF1));
  }
  return false;
}

void InputHandler::OnKeyUp(unsigned key) {
  if (key < 1 || key > 255) return;
  keyStates_[key] = 0;
  if (key == vk::kTab && seams_.arePanelsHidden) {
    Send(seams_.arePanelsHidden() ? "!GUIManager:HidePanels:0" : "!GUIManager:HidePanels:1");
  } else if (key == vk::kDelete) {
    Send("!Scene:Delete:Selected");
  } else if (key == 'Z' && keyStates_[vk::kControl] && seams_.undo) {
    seams_.undo();
  }
  UpdateCursor(mousePosition_);
  RequestRender();
  if (IsArrowKey(key) && capture_) {
    capture_->OnKeyUp(key);
    capture_ = nullptr;
  }
}
