// Mouse routing: which panel or view a point belongs to, and the cursor it shows.
#include <algorithm>

#include "core/input_handler.h"
#include "gui/gui_manager.h"
#include "gui/tools/tool_manager.h"

bool GUIManager::DispatchMouse(platform::Point point, InputListener*& listener) {
  listener = nullptr;
  for (GUIElement* panel : PanelsFrontToBack()) {
    if (panel->DispatchMouse(point, listener)) return true;
    if (!panel->IsDocked() && panel->IsVisible() && panel->HitTest(point)) {
      listener = nullptr;
      return true;
    }
  }
  for (View* view : VisibleViews())
    if (view->DispatchMouse(point, listener)) return true;
  return false;
}

int GUIManager::HitTest(platform::Point point, bool& overView) const {
  overView = false;
  for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
    if ((*it)->IsPointerOver(point)) return kOverWidget;
  int result = 0;
  for (const View* view : VisibleViews()) {
    // Only the header widgets count as widgets; the rest of the view answers with its cursor kind.
    const auto& headers = view->Children();
    if (std::ranges::any_of(headers, [point](const auto& header) { return header->IsPointerOver(point); })) {
      overView = true;
      return kOverWidget;
    }
    if (view->HitTestVisible(point)) {
      result = view->GetCursorKind();
      overView = true;
    }
  }
  return result;
}

bool GUIManager::UpdateCursor(platform::Point point) {
  if (g_pInputHandler->Capture()) return false;
  bool overView = false;
  const int result = HitTest(point, overView);
  if (result == kOverWidget) {
    g_pToolManager->SetArrowCursor();
  } else if (result != 0) {
    g_pToolManager->UpdateCursor();
  }
  return result == 0;
}
