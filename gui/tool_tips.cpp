// Tool tips: the text of what is under the pointer, where it is drawn, and when it goes.
#include <optional>

#include "draw/gui_skin.h"
#include "draw/text_painter.h"
#include "draw/view_camera.h"
#include "gui/gui_manager.h"

// Finds, shows and places the tool tip. ToolTipAt asks unhidden panels front to back, then the
// visible views, and the first one that answers wins. ShowToolTip keeps the text and the point
// where it was found. DropStaleToolTip and HideToolTip clear it. ToolTipRect and DrawToolTip both
// place it through ToolTipDrawPosition, so the drawn text and its rectangle agree.
std::optional<std::string> GUIManager::ToolTipAt(platform::Point point) const {
  std::string text;
  for (GUIElement* panel : PanelsFrontToBack())
    if (!panel->IsHidden() && panel->GetToolTip(point, text)) return text;
  for (View* view : VisibleViews())
    if (view->GetToolTip(point, text)) return text;
  return std::nullopt;
}

void GUIManager::ShowToolTip(platform::Point point) {
  const std::string old = std::move(toolTip_);
  const std::optional<std::string> found = ToolTipAt(point);
  toolTip_ = found.value_or("");
  if (found) toolTipPoint_ = point;
  // A frame is asked for only when a new, different text appears; the same text found again asks
  // for none.
  if (!toolTip_.empty() && toolTip_ != old) {
    SetRedrawFlags(redraw::kPanels);
    RequestFrame("s_tool_tip");
  }
}

void GUIManager::DropStaleToolTip() {
  if (toolTip_.empty() || ToolTipAt(toolTipPoint_) == toolTip_) return;
  toolTip_.clear();
  g_redraw.frame |= redraw::kPanels;
}

void GUIManager::HideToolTip() {
  if (toolTip_.empty()) return;
  toolTip_.clear();
  SetRedrawFlags(redraw::kPanels);
  RequestFrame("h_tool_tip");
}

platform::Point GUIManager::ToolTipDrawPosition() const {
  constexpr int kRise = 18, kRightMargin = 32;
  platform::Point at{toolTipPoint_.x, toolTipPoint_.y - kRise};
  // Near the top the text drops below the pointer: at y 10, 10 - 18 = -8 is under 18, so it moves
  // to 28.
  if (at.y < kRise) at.y += 2 * kRise;
  const int width = g_textPainter.TextWidth(toolTip_);
  if (at.x + width + kRightMargin > int(g_screenLayout.backBufferWidth)) at.x -= width;
  return at;
}

platform::Rect GUIManager::ToolTipRect() const {
  if (toolTip_.empty()) return {};
  // The text starts one pixel right of and above the draw position; its outline reaches a pixel further.
  const platform::Point at = ToolTipDrawPosition();
  return {at.x - 1, at.y - 3, at.x + g_textPainter.TextWidth(toolTip_) + 3, at.y + g_textPainter.LineHeight() + 1};
}

void GUIManager::DrawToolTip() const {
  if (toolTip_.empty()) return;
  const platform::Point at = ToolTipDrawPosition();
  g_guiSkin.DrawToolTipText(toolTip_, float(at.x), float(at.y));
}
