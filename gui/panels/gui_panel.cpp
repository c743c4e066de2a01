// Panel docking, layout and the panel verbs.
#include "gui/panels/gui_panel.h"

#include <algorithm>

#include "core/command_router.h"
#include "core/command_text.h"
#include "core/redraw.h"
#include "draw/text_painter.h"
#include "gui/widgets/panel_buttons.h"
#include "gui/widgets/panel_fields.h"
#include "gui/widgets/widget_support.h"

namespace {
// 1 << 20 is 1048576 pixels. Clamping the Move and SetPos arguments to it keeps their sums with
// the rectangle's edges far from int overflow.
constexpr int kFarthestStep = 1 << 20;
}  // namespace

// The drag, hide and pin buttons are added before any derived panel's widgets, so they are always
// its first children. The hide button is given the stored width to find the row's end. pin_ only
// borrows the pin button, which the children own.
GUIPanel::GUIPanel(InterfaceLayout& layout, std::string name, platform::Rect stored)
    : GUIElement(std::move(name), nullptr, stored), layout_(layout) {
  AddChild(std::make_unique<DragPanelButton>(this));
  AddChild(std::make_unique<HidePanelButton>(this, stored.right - stored.left));
  pin_ = static_cast<PinPanelButton*>(AddChild(std::make_unique<PinPanelButton>(this)));
}

GUIPanel::~GUIPanel() = default;

// The raw pointer is taken before ownership moves into the children. Callers keep it only to
// change the caption later.
GUILabel* GUIPanel::AddCaption(platform::Rect rect, std::string caption) {
  auto label = std::make_unique<GUILabel>(this, rect, std::move(caption));
  GUILabel* added = label.get();
  AddChild(std::move(label));
  return added;
}

// The built text left is kept so FitTexts can let the title return right when its text gets
// shorter. A second call replaces the title.
GUILabel* GUIPanel::AddTitle(platform::Rect rect, std::string caption) {
  title_ = AddCaption(rect, std::move(caption));
  titleBuiltLeft_ = title_->TextLeft();
  return title_;
}

// Each call starts a new column. Each control's left edge at call time becomes the floor FitTexts
// never moves it past, so call this after the control is built at its final rectangle.
void GUIPanel::AddCaptionColumn(std::initializer_list<CaptionedRow> rows) {
  std::vector<FittedRow>& column = columns_.emplace_back();
  for (const CaptionedRow& row : rows) column.push_back({row, row.control->LocalRect().left});
}

// For the 158-pixel panels: 158 - 16 - 2 = 140.
int GUIPanel::TitleTextRight() const {
  const platform::Rect r = LocalRect();
  return r.right - r.left - kTitleButtonRight - kTextGap;
}

// The title may move left only as far as TitleTextLeft (34). Built at 37 with a 120-pixel text and
// a right limit of 140, min(37, 20) is 20, which max raises to 34; the text can still run past
// 140.
void GUIPanel::FitTexts() {
  if (title_) {
    const int width = g_textPainter.TextWidth(title_->Caption());
    title_->MoveTextTo(std::max(TitleTextLeft(), std::min(titleBuiltLeft_, TitleTextRight() - width)));
  }
  for (const std::vector<FittedRow>& column : columns_) {
    int edge = 0;
    // Empty captions, such as the widget brushes' opacity, do not push the edge. With every
    // caption empty, the edge stays 0 and each control returns to its built left. Only the left
    // edge moves, so a control narrows instead of growing past the panel.
    for (const FittedRow& fitted : column)
      if (!fitted.row.caption->Caption().empty()) edge = std::max(edge, fitted.row.caption->TextRight() + kTextGap);
    for (const FittedRow& fitted : column) {
      const platform::Rect r = fitted.row.control->LocalRect();
      fitted.row.control->SetLocalRect({std::max(fitted.builtLeft, edge), r.top, r.right, r.bottom});
    }
  }
}

// pin_ is set in the constructor, so it is never null here.
bool GUIPanel::IsPinned() const { return pin_->IsPinned(); }

bool GUIPanel::IsHidden() const {
  if (GUIElement::IsHidden()) return true;
  return !IsPinned() && layout_.PanelsHidden();
}

// Top-level panels report the rectangle that Layout and PlaceFloating computed. Parented ones use
// the element's own.
platform::Rect GUIPanel::GetRect() const { return Parent() ? GUIElement::GetRect() : laidOut_; }

// Floating panels draw every frame. BeforeDraw comes before FitTexts so the captions it sets are
// the ones measured.
void GUIPanel::Render(platform::Device& device) {
  if (!(g_redraw.frame & redraw::kPanels) && IsDocked()) return;
  if (IsHidden()) return;
  BeforeDraw();
  FitTexts();
  DrawFrame(device);
  DrawChildren(device);
}

// Clearing all four open-edge bits first drops any top or bottom dock. Left is tested first, so a
// panel sticking out on both sides docks left.
void GUIPanel::UpdateDocking(int clientWidth) {
  const platform::Rect r = LocalRect();
  uint32_t dock = 0;
  if (r.left < 0)
    dock = kDockLeft;
  else if (r.right > clientWidth)
    dock = kDockRight;
  SetFlags((Flags() & ~kOpenEdges) | dock);
}

// The std::max(0, ...) keeps clamp's bounds ordered in a window shorter than the title row. With a
// client height of 300, top stays within 0..284.
void GUIPanel::KeepTitleInside(platform::Size client) {
  const platform::Rect r = LocalRect();
  const int top = std::clamp(r.top, 0, std::max(0, client.height - kTitleHeight));
  // A floating panel stays across the window, as the docking rule leaves it; a docked one keeps its side.
  const int left = IsDocked() ? r.left : std::clamp(r.left, 0, std::max(0, client.width - (r.right - r.left)));
  SetLocalRect({left, top, left + r.right - r.left, top + r.bottom - r.top});
}

// laidOut_ starts from the panel's own rectangle, so a floating panel keeps it until
// PlaceFloating. A hidden panel leaves laidOut_ as it was. Any panel that is not hidden returns
// its height, floating ones included.
int GUIPanel::Layout(PanelPlacement& placement) {
  if (IsHidden()) return 0;
  laidOut_ = LocalRect();
  const int w = laidOut_.right - laidOut_.left, h = laidOut_.bottom - laidOut_.top;
  platform::Rect& area = placement.area;
  switch (Flags() & kOpenEdges) {
    case kDockLeft:
      laidOut_ = {0, placement.leftTop, w, placement.leftTop + h};
      placement.leftTop += h;
      area.left = std::max(area.left, w);
      placement.lastLeft = this;
      break;
    case kDockRight: {
      // Each right-docked panel sits no further right than the left edge of those before it. In a
      // 1000-pixel client the first 158-wide panel goes to 842, and area.right becomes 842; a
      // narrower panel after it also starts at 842.
      const int x = std::min(placement.client.width - w, area.right);
      area.right = x;
      laidOut_ = {x, placement.rightTop, x + w, placement.rightTop + h};
      placement.rightTop += h;
      placement.lastRight = this;
      break;
    }
    case kDockTop:
      laidOut_ = {area.left, area.top, area.right, area.top + h};
      area.top += h;
      break;
    case kDockBottom:
      laidOut_ = {area.left, area.bottom - h, area.right, area.bottom};
      area.bottom -= h;
      break;
    default:
      break;
  }
  return h;
}

// Only laidOut_ changes here; LocalRect, the panel's own place, is left as it was.
void GUIPanel::PlaceFloating(const platform::Rect& viewArea, platform::Size client) {
  if (IsHidden() || IsDocked()) return;
  const platform::Rect r = LocalRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Along each axis: within the views' area when the panel fits there, so it covers no docked panel; else
  // within the window, or from its top left corner when it is larger, which keeps the title row inside.
  const auto place = [](int start, int size, int areaLow, int areaHigh, int clientHigh) {
    // Fitting guarantees areaLow <= areaHigh - size, as std::clamp needs. Example: in a view area
    // of 158..842, a 158-wide panel stored at 900 goes to 684.
    if (size <= areaHigh - areaLow) return std::clamp(start, areaLow, areaHigh - size);
    return std::clamp(start, 0, std::max(0, clientHigh - size));
  };
  const int left = place(r.left, w, viewArea.left, viewArea.right, client.width);
  const int top = place(r.top, h, viewArea.top, viewArea.bottom, client.height);
  laidOut_ = {left, top, left + w, top + h};
}

// "START" and any verb not listed change nothing.
void GUIPanel::HandleCommand(const std::string& verb, const std::string& arguments) {
  const platform::Size client = widgets::ClientSize();
  if (verb == "Move") {
    const auto [x, y] = ParseIntPair(arguments);
    // Far steps are cut short: the panel docks or keeps its title inside either way.
    const int dx = std::clamp(x, -kFarthestStep, kFarthestStep), dy = std::clamp(y, -kFarthestStep, kFarthestStep);
    const platform::Rect r = LocalRect();
    SetLocalRect({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    // Docking must be settled first, because KeepTitleInside uses IsDocked to decide whether to
    // pull the left edge in. A panel dragged past the left edge thus docks and keeps its negative
    // left.
    UpdateDocking(client.width);
    KeepTitleInside(client);
    widgets::Redraw(redraw::kScene | redraw::kPanels, "PanelMove");
  } else if (verb == "SetPos") {
    const auto [px, py] = ParseIntPair(arguments);
    const int x = std::clamp(px, -kFarthestStep, kFarthestStep), y = std::clamp(py, -kFarthestStep, kFarthestStep);
    const platform::Rect r = LocalRect();
    // SetPos keeps the size and the current dock bits; unlike Move, it does not re-dock.
    SetLocalRect({x, y, x + r.right - r.left, y + r.bottom - r.top});
    KeepTitleInside(client);
    widgets::Redraw(redraw::kPanels, "PanelSetPos");
  } else if (verb == "Pin") {
    pin_->SetPinned(ParseBool(arguments));
    widgets::Redraw(redraw::kPanels, "PanelPin");
  } else if (verb == "Hide") {
    SetHidden(ParseBool(arguments));
    widgets::Redraw(redraw::kScene | redraw::kPanels, "PanelHide");
  } else if (verb == "END") {
    widgets::Redraw(redraw::kScene | redraw::kPanels, "PanelEnd");
  }
}
