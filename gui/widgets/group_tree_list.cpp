// The group tree list: row walk, fading rows, selection, re-parenting by drag and scrolling.
#include "gui/widgets/group_tree_list.h"

#include <algorithm>
#include <cmath>

#include "core/redraw.h"
#include "draw/gui_skin.h"
#include "draw/text_painter.h"
#include "gui/widgets/widget_support.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"

namespace {

// Row colours carry no alpha byte, because `Render` ORs in each row's fade alpha; the dragged
// caption and the background are fully opaque.
constexpr platform::Color kSelectedRow = 0xC08000;
constexpr platform::Color kDropTargetRow = 0xFFFFFF;
constexpr platform::Color kInSelectedGroupRow = 0x804000;
constexpr platform::Color kHiddenRow = 0x606060;
constexpr platform::Color kPlainRow = 0x6090A0;
constexpr platform::Color kDraggedCaption = 0xFFC08000;
constexpr platform::Color kBlack = 0xFF000000;
constexpr int kBottomMargin = 4;
// The bottom band, in pixels, where rows fade out; `MostScroll` also leaves it out of the rows
// that count as shown.
constexpr int kFadeBand = 12;
// Rows fade in over this many pixels above the top edge, and fade out over the same distance below
// the start of the bottom band.
constexpr int kFadeLength = 16;
// Pixels scrolled per drag event while the pointer is above the list or near its bottom.
constexpr int kEdgeScroll = 2;
// Rows one wheel event may scroll; the list is bounded anyway, this keeps the arithmetic in range.
constexpr int kFarthestWheel = 1 << 16;

// Null gives -1, which is what a drop on empty space sends as the new parent.
int ItemNumber(const EditItem* item) { return item ? item->GetItemNumber() : -1; }

}  // namespace

GroupTreeList::GroupTreeList(InterfaceContext& context, GUIElement* parent, platform::Rect rect)
    : GUIWidget("GroupDisplay", parent, rect), context_(context) {}

platform::Rect GroupTreeList::GetRect() const {
  const platform::Rect panel = Parent()->GetRect();
  const platform::Rect own = LocalRect();
  // Left, top and right are offsets into the panel; the bottom follows the panel's bottom, so the
  // list stretches with it.
  return {panel.left + own.left, panel.top + own.top, panel.left + own.right, panel.bottom - kBottomMargin};
}

// Rows are rebuilt from the tree on every call, so they always match the current grouping.
std::vector<GroupTreeList::Row> GroupTreeList::Rows() const {
  const GroupTree& tree = context_.Items().GetGroupTree();
  std::vector<Row> rows;
  // Node and depth, children pushed last-first so they come out in order.
  std::vector<std::pair<int, int>> pending;
  const auto pushChildren = [&](int node, int depth) {
    const auto& children = tree.Node(node).children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, depth);
  };
  // An iterative pre-order walk. For root children [A, B], B is pushed first, so A pops first and
  // its children come before B.
  pushChildren(GroupTree::kRoot, 0);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    const GroupNode& n = tree.Node(node);
    // A node without an item is skipped together with its whole subtree, since its children are
    // never pushed.
    if (!n.item) continue;
    rows.push_back({n.item, depth, !n.children.empty()});
    // A closed group still shows, with its children flag set, but its children are not walked.
    if (!n.item->HasFlag80()) pushChildren(node, depth + 1);
  }
  return rows;
}

std::optional<size_t> GroupTreeList::RowAt(platform::Point point) const {
  if (!HitTest(point)) return std::nullopt;
  const platform::Rect r = GetRect();
  // The offset is measured from the scrolled top. With top 100, scroll 28 and y 150, the offset is
  // 78, which is row 5.
  const int offset = point.y - (r.top - scroll_);
  // Needed because the scroll can be -2: integer division would map offsets -13 .. -1 to row 0.
  if (offset < 0) return std::nullopt;
  const auto row = size_t(offset / kRowHeight);
  if (row >= Rows().size()) return std::nullopt;
  return row;
}

EditItem* GroupTreeList::ItemAt(platform::Point point) const {
  const std::optional<size_t> row = RowAt(point);
  return row ? Rows()[*row].item : nullptr;
}

platform::Color GroupTreeList::RowColour(const EditItem* item) const {
  const SceneItems& items = context_.Items();
  // Precedence runs from selected, to drop target during a drag, to member of the selected group,
  // to hidden layer or excluded, to plain.
  if (item == items.GetSelected()) return kSelectedRow;
  if (moved_ && item == dropTarget_) return kDropTargetRow;
  if (items.IsInSelectedGroup(item)) return kInSelectedGroupRow;
  if (!items.IsLayerVisible(*item) || item->TestFlag(item_flags::kExcluded)) return kHiddenRow;
  return kPlainRow;
}

void GroupTreeList::Render(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  const float w = float(r.right - r.left), h = float(r.bottom - r.top);
  g_guiSkin.DrawBorderFrame(device, float(r.left), float(r.top), w, h, skin_cells::kBorderFrame,
                            skin_cells::kBorderSize, 4);
  g_guiSkin.FillRectBlended(device, float(r.left), float(r.top), w, h, kBlack, kBlack);

  const int fadeTop = r.top, fadeBottom = r.bottom - kFadeBand;
  const EditItem* selected = context_.Items().GetSelected();
  int top = r.top - scroll_;
  for (const Row& row : Rows()) {
    // Rows go downwards in order, so once one starts past the fade, all later ones do too.
    if (top >= fadeBottom + kFadeLength) break;
    const bool dragged = moved_ && row.item == selected;
    // Rows more than 16 pixels above the top are not drawn. While dragging, the selected row is
    // left out here and drawn at the pointer instead.
    if (top > fadeTop - kFadeLength && !dragged) {
      // Fade in: at the top edge minus 8, a = 8 × 255 / 16 = 127; at the top edge or lower, it is
      // 255.
      const int a = std::clamp((top - (fadeTop - kFadeLength)) * 255 / kFadeLength, 0, 255);
      const int c = (top - fadeBottom) * 255 / kFadeLength;
      // Fade out: 8 pixels into the bottom fade gives c = 127, so alpha = min(128, a); above the
      // band, c is negative and only `a` applies.
      const int alpha = c >= 256 ? 0 : c < 0 ? a : std::min(255 - c, a);
      // "+" marks a closed group and "-" an open one; leaves get no mark. Each depth level indents
      // two spaces.
      const std::string mark = row.hasChildren ? (row.item->HasFlag80() ? "+" : "-") : "";
      const std::string text = std::string(size_t(2 * row.depth), ' ') + mark + row.item->GetCaption();
      // Deep or long rows end at the list's edge.
      g_guiSkin.DrawLabel(g_textPainter.FittingPrefix(text, r.right - r.left),
                          uint32_t(alpha) << 24 | RowColour(row.item), r.left, top);
    }
    top += kRowHeight;
  }
  if (moved_ && selected) g_guiSkin.DrawLabel(selected->GetCaption(), kDraggedCaption, Last().x, Last().y);
}

// A Shift press starts a scroll drag, so the selection is left alone.
void GroupTreeList::OnLeftStart() {
  if (widgets::ShiftHeld()) return;
  dropTarget_ = nullptr;
  // Selecting the pressed row makes it the item a following drag re-parents; a press on empty
  // space clears the selection.
  if (const EditItem* item = ItemAt(Last()))
    widgets::Send("!Scene:SelectItem:" + widgets::Number(ItemNumber(item)));
  else
    widgets::Send("!Scene:Select:None");
}

void GroupTreeList::OnLeftDrag() {
  if (widgets::ShiftHeld()) {
    // Subtracting the step means a downward drag lowers the scroll, moving the rows down with the
    // pointer. It only redraws if the pointer moved.
    scroll_ -= Step().y;
    if (Step().y != 0) widgets::Redraw(redraw::kPanels, "Group_l_drag");
  } else {
    moved_ = true;
    dropTarget_ = ItemAt(Last());
    const platform::Rect r = GetRect();
    // Edge scrolling: 2 pixels per drag event above the top, or within 4 pixels of the bottom.
    if (Last().y < r.top)
      scroll_ -= kEdgeScroll;
    else if (Last().y > r.bottom - 4)
      scroll_ += kEdgeScroll;
    widgets::Redraw(redraw::kPanels, "Group_l_update");
  }
  // Only the lower bound applies during a drag; the upper bound and whole-row rounding wait for
  // `Snap` on release.
  scroll_ = std::max(scroll_, kLowestScroll);
}

void GroupTreeList::OnLeftEnd() {
  if (widgets::ShiftHeld()) {
    widgets::Redraw(redraw::kPanels, "Group_l_end");
  } else if (moved_) {
    moved_ = false;
    const SceneItems& items = context_.Items();
    if (const EditItem* selected = items.GetSelected()) {
      const int target = ItemNumber(dropTarget_);
      // A group dropped onto something inside it would become its own ancestor.
      const bool intoItself = dropTarget_ && items.IsAncestorInGroupTree(selected, dropTarget_);
      // Dropping an item onto itself sends nothing.
      if (target != selected->GetItemNumber() && !intoItself)
        widgets::Send("!Scene:SetParent:" + widgets::Number(target));
    }
    widgets::Redraw(redraw::kPanels, "Group_l_end");
  }
  // Both release paths clear the drop target and snap the scroll to whole rows.
  dropTarget_ = nullptr;
  Snap();
}

void GroupTreeList::OnRightStart() {
  const EditItem* item = ItemAt(Last());
  if (!item) return;
  // The state is read before selecting. A closed group sends "0" and an open one sends "1".
  const bool closed = item->HasFlag80();
  widgets::Send("!Scene:SelectItem:" + widgets::Number(ItemNumber(item)));
  widgets::Send(std::string("!?SelectedObject:ClosedGroup:") + (closed ? "0" : "1"));
}

void GroupTreeList::OnMouseWheel(float delta, platform::Point) {
  // A non-finite delta scrolls nothing. Clamping to ±65536 notches keeps notches × 14 within int
  // range; a delta of 1 scrolls 14 pixels up.
  const float notches = std::isfinite(delta) ? std::clamp(delta, -float(kFarthestWheel), float(kFarthestWheel)) : 0;
  scroll_ += int(notches * -float(kRowHeight));
  widgets::Redraw(redraw::kPanels, "Group_wheel");
  Snap();
}

int GroupTreeList::MostScroll() const {
  const platform::Rect r = GetRect();
  // The rows that show whole above the fade at the bottom; scrolling ends with the last row among them.
  const int shown = std::max(1, (r.bottom - r.top - kFadeBand) / kRowHeight);
  // With 20 rows and 13 shown, the result is 7 × 14 = 98; with 13 rows or fewer, it is 0.
  return std::max(0, int(Rows().size()) - shown) * kRowHeight;
}

// Rounds to the nearest row, with halves going up, then clamps. A scroll of 20 gives 27 / 14 × 14
// = 14, and -2 gives 0.
void GroupTreeList::Snap() { scroll_ = std::clamp(Snapped(scroll_), 0, MostScroll()); }
