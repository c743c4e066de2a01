// View-header menus: listeners before an entry runs, context visibility, anchoring and view swaps.
#include "gui/widgets/view_header_menus.h"

#include <algorithm>

#include "core/command_router.h"
#include "draw/gui_skin.h"
#include "draw/text_painter.h"
#include "gui/tools/tool_manager.h"
#include "gui/widgets/widget_support.h"
#include "render/views/texture_view.h"
#include "render/views/view.h"

namespace {

constexpr int kHeaderText = 2;
constexpr int kHeaderOutline = 3;
// Each view-choice menu is 80 by 18 pixels, stacked at a 16-pixel pitch, so neighbouring rows
// overlap by two pixels.
constexpr platform::Size kChoiceMenuSize{80, 18};
// The view-choice menus' column, from the view's top-right corner, and its row height.
constexpr platform::Point kChoiceColumn{-52, 3};
constexpr int kChoiceRow = 16;
// Relative to the view's bottom-right corner: 16 pixels tall, ending 20 pixels in from the right;
// GetRect replaces its left edge.
constexpr platform::Rect kContextMenuRect{-92, -16, -20, 0};
// Pixels between a header label's end and the view's right edge: the border, a gap and the text's outline.
constexpr int kHeaderRightMargin = 4;

}  // namespace

ViewHeaderMenu::ViewHeaderMenu(InterfaceContext& context, View& view, platform::Rect rect,
                               std::span<const MenuEntry> entries, std::string label)
    : ActivityMenu(context, &view, rect, entries, std::move(label)), view_(view) {}

ViewHeaderMenu::ViewHeaderMenu(InterfaceContext& context, View& view, platform::Rect rect, int count, std::string label)
    : ActivityMenu(context, &view, rect, count, std::move(label)), view_(view) {}

bool ViewHeaderMenu::IsEntryEnabled(int entry) const {
  const MenuEntry* e = Entry(entry);
  // The base menu's own test must pass as well, and kOnly3D entries are enabled only while the
  // view is 3D.
  return ActivityMenu::IsEntryEnabled(entry) && (!(e->flags & menu_flags::kOnly3D) || view_.IsView3D());
}

// Listeners are set before RunEntry so the entry's command reaches them; with both flags the view
// listener wins, as it is set second.
void ViewHeaderMenu::CarryOut(int entry) {
  const MenuEntry* e = Entry(entry);
  if (!e) return;
  if (e->flags & menu_flags::kPaintListener) {
    g_pCommandRouter->SetListener("PaintBox");
    // A view whose type maps to a texture map also tells the paint box to make that map the active
    // texture.
    if (const std::optional<int> kind = TextureMapKindOf(view_.GetViewType()))
      g_pCommandRouter->SendToListener("SetActiveTexture:" + widgets::Number(*kind));
  }
  if (e->flags & menu_flags::kViewListener) g_pCommandRouter->SetListener("?View:" + view_.ViewName());
  RunEntry(entry);
}

platform::Color ViewHeaderMenu::HeaderTextColour() const { return g_guiSkin.Palette(kHeaderText); }
platform::Color ViewHeaderMenu::HeaderOutlineColour() const { return g_guiSkin.Palette(kHeaderOutline); }

// A 72 by 16 rectangle at (19, 3) in the view.
ViewMenu::ViewMenu(InterfaceContext& context, View& view)
    : ViewHeaderMenu(context, view, {19, 3, 19 + 72, 3 + 16}, ViewMenuTable(), "View") {}

// The header shows the view's name in place of "View".
std::string ViewMenu::GetLabel() const { return view_.ViewName(); }

ContextMenu::ContextMenu(InterfaceContext& context, View& view, MenuContext kind)
    : ViewHeaderMenu(context, view, kContextMenuRect, ContextMenuTable(kind), {}), kind_(kind) {}

std::string ContextMenu::GetLabel() const { return g_pToolManager->GetContextLabel(int(kind_)); }

// In a non-3D view only the Paint kind shows; in a 3D view only the kind matching the tool
// manager's context, so at most one of the four is visible at a time.
bool ContextMenu::IsHidden() const {
  if (ActivityMenu::IsHidden()) return true;
  if (!view_.IsView3D()) return kind_ != MenuContext::Paint;
  return g_pToolManager->GetMenuContext() != kind_;
}

platform::Rect ContextMenu::GetRect() const {
  const platform::Rect view = view_.GetRect();
  const platform::Rect own = LocalRect();
  // The right edge sits 20 pixels in from the view's right, and the left edge moves left by the
  // caption indent plus the label's width, so a longer label grows the menu leftwards.
  return {view.right + own.right - GUISkin::kCaptionIndent - g_textPainter.TextWidth(GetLabel()), view.bottom + own.top,
          view.right + own.right, view.bottom + own.bottom};
}

// The list opens 12 pixels above the header; it is clamped to the top if that goes above 0, and
// placed 8 pixels above the client bottom when the header lies below the client area. Its x keeps
// the list inside the client width. Example: top 500 with a list 80 tall gives y 408.
platform::Point ContextMenu::GetListPos() const {
  const platform::Rect r = GetRect();
  const platform::Size client = widgets::ClientSize();
  const int listHeight = kEntrySize.height * GetCount();
  int y = r.top - listHeight - 12;
  if (y < 0)
    y = 0;
  else if (client.height < r.top - 4)
    y = client.height - listHeight - 8;
  return {std::max(0, std::min(r.left, client.width - kEntrySize.width - 6)), std::max(0, y)};
}

// Choice n sits on row n: choice 1 spans y 19 to 37. The entry count is last - first + 1, so
// "Texture" offers the five views 10 to 14.
ViewportTypeMenu::ViewportTypeMenu(InterfaceContext& context, View& view, int choice)
    : ViewHeaderMenu(context, view,
                     {kChoiceColumn.x, kChoiceColumn.y + kChoiceRow * choice, kChoiceColumn.x + kChoiceMenuSize.width,
                      kChoiceColumn.y + kChoiceRow * choice + kChoiceMenuSize.height},
                     kViewportTypeChoices[size_t(choice)].last - kViewportTypeChoices[size_t(choice)].first + 1,
                     kViewportTypeChoices[size_t(choice)].label),
      first_(kViewportTypeChoices[size_t(choice)].first) {
  SetTypeName("Viewport Type");
}

std::string ViewportTypeMenu::GetEntryLabel(int entry) const {
  // Entry indices are offset by first_; a view that is not built has an empty label.
  const View* view = layout_.GetView(first_ + entry);
  return view ? view->ViewName() : std::string();
}

bool ViewportTypeMenu::IsEntryEnabled(int entry) const { return layout_.GetView(first_ + entry) != nullptr; }

void ViewportTypeMenu::CarryOut(int entry) {
  // The swap goes through the router as a command carrying this view's number and the chosen
  // view's number.
  widgets::Send("!GUIManager:SwitchViews:" + widgets::Number(view_.Number()) + "," + widgets::Number(first_ + entry));
}

// Negative or past the last entry when this view lies outside the menu's range: view 3 in the
// "Light" menu gives -5.
int ViewportTypeMenu::GetCurrent() const { return view_.Number() - first_; }

platform::Rect ViewportTypeMenu::GetRect() const {
  const platform::Rect view = view_.GetRect();
  const platform::Rect own = LocalRect();
  // The labels end inside the view's border, however wide the font draws them.
  int widest = 0;
  // The widest label over all three choices, so every view-choice menu has the same width.
  for (const ViewportTypeChoice& choice : kViewportTypeChoices)
    widest = std::max(widest, g_textPainter.TextWidth(choice.label));
  const int right = view.right - kHeaderRightMargin;
  // The further left of the fixed column and room for the widest label: with the view's right at
  // 800 the right edge is 796, and own.left -52 gives 748 unless the label needs more.
  const int left = std::min(view.right + own.left, right - GUISkin::kCaptionIndent - widest);
  return {left, view.top + own.top, right, view.top + own.bottom};
}
