// Drop-down menus: list placement, drawing, and carrying out an entry.
#include "gui/widgets/activity_menu.h"

#include <algorithm>

#include "draw/gui_skin.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/scene_items.h"

namespace {

// Skin palette entries of the lists.
constexpr int kListBackground = 17;
constexpr int kHoveredEntry = 18;
constexpr int kEntryText = 19;
constexpr int kDisabledEntry = 20;
constexpr int kPanelHeaderText = 21;
constexpr int kListBorder = 22;
constexpr int kPanelHeaderOutline = 5;
// The list's border frame: from 6 pixels left of and 8 above the first entry, 168 pixels wide.
constexpr int kListBorderLeft = 6, kListBorderTop = 8, kListWidth = 168;

}  // namespace

// Delegates to the count constructor with the table's size, then keeps a view of the caller's
// table without copying it, so the table must outlive the menu.
ActivityMenu::ActivityMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect,
                           std::span<const MenuEntry> entries, std::string label)
    : ActivityMenu(context, parent, rect, int(entries.size()), std::move(label)) {
  entries_ = entries;
}

// The base gets a grid of one column and `count` rows with `count` choices. `entries_` stays empty
// here, so unless a variant overrides the virtual queries, every entry reads as missing: an empty
// label and disabled.
ActivityMenu::ActivityMenu(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int count,
                           std::string label)
    : MultiButton(context.Arrangement(), parent, rect, {1, count}, kEntrySize, count),
      context_(context),
      label_(std::move(label)) {}

const MenuEntry* ActivityMenu::Entry(int entry) const {
  // The sign test comes before the `size_t` conversion, so -1 cannot wrap to a huge index. On a
  // 5-entry table, entries -1 and 5 both give null.
  return entry >= 0 && size_t(entry) < entries_.size() ? &entries_[size_t(entry)] : nullptr;
}

std::string ActivityMenu::GetEntryLabel(int entry) const {
  const MenuEntry* e = Entry(entry);
  // A missing entry reads as an empty label, which is neither a separator nor drawn with text.
  return e ? std::string(e->label) : std::string();
}

// Goes through the virtual `GetEntryLabel`, so labels supplied by a variant can also mark
// separators; an out-of-range entry is never one.
bool ActivityMenu::IsSeparator(int entry) const { return GetEntryLabel(entry).starts_with('-'); }

bool ActivityMenu::IsEntryEnabled(int entry) const {
  const MenuEntry* e = Entry(entry);
  // Enabled means the entry exists and has a non-empty command; `Choose` rejects separators
  // separately, so a separator with a command still cannot run.
  return e && !e->command.empty();
}

platform::Color ActivityMenu::HeaderTextColour() const { return g_guiSkin.Palette(kPanelHeaderText); }
platform::Color ActivityMenu::HeaderOutlineColour() const { return g_guiSkin.Palette(kPanelHeaderOutline); }

platform::Point ActivityMenu::GetListOffset() const {
  const platform::Rect r = LocalRect();
  // The list opens 10 pixels right of the header and 8 pixels below its bottom; a header 20 pixels
  // tall gives {10, 28}.
  return {10, r.bottom - r.top + 8};
}

platform::Point ActivityMenu::GetListPos() const {
  const platform::Rect r = GetRect();
  const platform::Point offset = GetListOffset();
  const platform::Size client = widgets::ClientSize();
  // Entries plus 8 pixels. With 10 entries that is 18 × 10 + 8 = 188; on a 600-pixel client with
  // the header's list start at y 528, y becomes min(528, 412) = 412.
  const int listHeight = kEntrySize.height * GetCount() + 8;
  // A list larger than the client area starts at its edge rather than before it.
  return {std::max(0, std::min(r.left + offset.x, client.width - kEntrySize.width - 6)),
          std::max(0, std::min(r.top + offset.y, client.height - listHeight))};
}

// Draws only the outlined label at the header's top-left; the device and current choice are not
// used.
void ActivityMenu::DrawFace(platform::Device&, int) {
  const platform::Rect r = GetRect();
  g_guiSkin.DrawOutlinedText(GetLabel(), HeaderTextColour(), HeaderOutlineColour(), float(r.left), float(r.top));
}

platform::Rect ActivityMenu::PopupRect() const {
  // A closed menu has an empty popup rectangle.
  if (!open_) return {};
  const platform::Point at = GetListPos();
  // Adds 8 pixels above and below the entries. At (100, 50) with 5 entries this gives {94, 42,
  // 262, 148}.
  return {at.x - kListBorderLeft, at.y - kListBorderTop, at.x - kListBorderLeft + kListWidth,
          at.y - kListBorderTop + kEntrySize.height * GetCount() + 2 * kListBorderTop};
}

void ActivityMenu::DrawPopup(platform::Device& device) {
  if (!open_) return;
  const platform::Rect list = PopupRect();
  const float width = float(list.right - list.left), height = float(list.bottom - list.top);
  const platform::Color border = g_guiSkin.Palette(kListBorder), background = g_guiSkin.Palette(kListBackground);
  // The border colour fills the whole frame, and then the background fills it inset by 2 pixels on
  // each side, leaving a 2-pixel border.
  g_guiSkin.FillRectBlended(device, float(list.left), float(list.top), width, height, border, border);
  g_guiSkin.FillRectBlended(device, float(list.left + 2), float(list.top + 2), width - 4, height - 4, background,
                            background);
  // The entries are drawn by the base after the background, so they sit on top of it.
  MultiButton::DrawPopup(device);
}

void ActivityMenu::DrawChoice(platform::Device& device, int choice, platform::Point at) {
  if (IsSeparator(choice)) {
    const platform::Color border = g_guiSkin.Palette(kListBorder);
    // A separator is a 2-pixel bar across the full frame width, 5 pixels below the entry's top,
    // with no text.
    g_guiSkin.FillRectBlended(device, float(at.x - kListBorderLeft), float(at.y + 5), kListWidth, 2, border, border);
    return;
  }
  // A disabled entry keeps the disabled colour even while hovered; only enabled entries take the
  // hover colour.
  const int colour = !IsEntryEnabled(choice) ? kDisabledEntry : choice == hovered_ ? kHoveredEntry : kEntryText;
  g_guiSkin.DrawLabel(GetEntryLabel(choice), g_guiSkin.Palette(colour), at.x, at.y);
}

void ActivityMenu::Choose(int choice) {
  if (!open_ || IsSeparator(choice) || !IsEntryEnabled(choice)) return;
  // `CarryOut` is virtual, so variants can prepare before the entry runs.
  CarryOut(choice);
}

void ActivityMenu::RunEntry(int entry) {
  const MenuEntry* e = Entry(entry);
  if (!e) return;
  // An entry with this flag does nothing without a selection. Otherwise an undo snapshot named
  // after the entry's label is requested before the command, so it records the state before the
  // change.
  if (e->flags & menu_flags::kNeedsObject) {
    if (!context_.Items().HasSelection()) return;
    widgets::Send("!UndoManager:SaveSelection:" + GetEntryLabel(entry));
  }
  widgets::Send(std::string(e->command));
}
