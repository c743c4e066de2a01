// Panel title-bar buttons: "Hide", "Pin", and the recorded "SetPos" and "Move" blocks of a panel drag.
#include "gui/widgets/panel_buttons.h"

#include "core/command_router.h"
#include "core/redraw.h"
#include "gui/widgets/widget_support.h"

namespace {

using namespace skin_cells;
constexpr SkinCellSize kTitleButton = kTitleButtonSize;
// The press lands inside the drag button; the panel's corner is taken to be this far up and left of it.
constexpr int kGrabOffset = 6;

}  // namespace

HidePanelButton::HidePanelButton(GUIElement* panel, int panelWidth)
    : GUIButton(panel, {panelWidth - kTitleButton.width, 0}, kHidePanel, kTitleButton) {}

void HidePanelButton::OnClick() { widgets::Send("!" + Parent()->Name() + ":Hide:1"); }

PinPanelButton::PinPanelButton(GUIElement* panel) : GUIButton(panel, {16, 0}, kPin, kTitleButton) {}

void PinPanelButton::Render(platform::Device& device) {
  if (IsHidden()) return;
  face_ = pinned_ ? kPinned : kPin;
  DrawFace(device);
}

void PinPanelButton::OnClick() {
  pinned_ = !pinned_;
  widgets::Send("!" + Parent()->Name() + (pinned_ ? ":Pin:1" : ":Pin:0"));
}

DragPanelButton::DragPanelButton(GUIElement* panel) : GUIButton(panel, {0, 0}, kDragPanel, kTitleButton, "Drag") {}

void DragPanelButton::OnLeftStart() {
  GUIButton::OnLeftStart();
  g_pCommandRouter->SetListener(Parent()->Name());
  g_pCommandRouter->StartScript("SetPos");
  g_pCommandRouter->RecordIntPair(Press().x - kGrabOffset, Press().y - kGrabOffset);
  g_pCommandRouter->EndScript();
  g_pCommandRouter->StartScript("Move");
}

void DragPanelButton::OnLeftDrag() {
  g_pCommandRouter->RecordIntPair(Step().x, Step().y);
  widgets::Redraw(redraw::kPanels, "ButtonDragUpdate");
}

void DragPanelButton::OnLeftEnd() {
  pressed_ = false;
  g_pCommandRouter->EndScript();
  widgets::Redraw(redraw::kPanels, "ButtonDragFinish");
}
