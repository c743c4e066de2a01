// Element tree behaviour: drawing order, rectangles, hit tests, tool tips and mouse dispatch.
#include "render/elements/gui_element.h"

#include "draw/gui_skin.h"
#include "render/elements/gui_frame.h"

// The shared per-frame state that elements and views read while they draw.
GuiFrame g_guiFrame;

GUIElement::GUIElement(std::string name, GUIElement* parent) : name_(std::move(name)), parent_(parent) {}

GUIElement::GUIElement(std::string name, GUIElement* parent, platform::Rect rect)
    : name_(std::move(name)),
      left_(rect.left),
      top_(rect.top),
      right_(rect.right),
      bottom_(rect.bottom),
      parent_(parent) {}

GUIElement::~GUIElement() = default;

void GUIElement::SetLocalRect(platform::Rect rect) {
  left_ = rect.left, top_ = rect.top, right_ = rect.right, bottom_ = rect.bottom;
}

GUIElement* GUIElement::AddChild(std::unique_ptr<GUIElement> child) {
  children_.push_back(std::move(child));
  return children_.back().get();
}

void GUIElement::Render(platform::Device& device) {
  // A docked element is skipped unless this frame's redraw word has the panel bit. An element with
  // no open edges draws every frame.
  if (!(g_redraw.frame & redraw::kPanels) && IsDocked()) return;
  if (IsHidden()) return;
  DrawFrame(device);
  DrawChildren(device);
}

void GUIElement::DrawChildren(platform::Device& device) {
  for (auto& child : children_)
    if (!child->IsHidden()) child->Render(device);
}

platform::Rect GUIElement::GetRect() const {
  if (!parent_) return LocalRect();
  const platform::Rect origin = parent_->GetRect();
  // The offsets are recursive: a parent whose absolute corner is (10,20), holding a child with
  // local rectangle (5,5,15,15), gives the child (15,25,25,35).
  return {origin.left + left_, origin.top + top_, origin.left + right_, origin.top + bottom_};
}

bool GUIElement::HitTestVisible(platform::Point point) const { return IsVisible() && HitTest(point); }

bool GUIElement::HitTest(platform::Point point) const {
  if (IsHidden()) return false;
  const platform::Rect r = GetRect();
  // With r = (0,0,10,10), the point (10,5) misses, so neighbouring elements that share an edge
  // never both claim a point.
  return r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom;
}

bool GUIElement::GetInputListener(InputListener*&) { return false; }

bool GUIElement::GetToolTip(platform::Point point, std::string& text) const {
  if (IsHidden()) return false;
  // Children are asked first, so the tip is the type name of the deepest element under the point.
  for (const auto& child : children_)
    if (child->GetToolTip(point, text)) return true;
  if (!HitTest(point)) return false;
  text = GetTypeName();
  return true;
}

bool GUIElement::IsPointerOver(platform::Point point) const {
  if (IsHidden()) return false;
  for (const auto& child : children_)
    if (child->IsPointerOver(point)) return true;
  return HitTest(point);
}

void GUIElement::DrawFrame(platform::Device& device) {
  if (IsHidden()) return;
  const platform::Rect r = GetRect();
  g_guiSkin.DrawFrame(device, float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top),
                      skin_cells::kElementFrame, skin_cells::kFrameSize, flags_ & kOpenEdges);
}

bool GUIElement::DispatchMouse(platform::Point point, InputListener*& listener) {
  if (!IsVisible()) return false;
  // A child that is under the point but has no listener returns false, so later siblings and then
  // this element still get their turn.
  for (auto& child : children_)
    if (child->DispatchMouse(point, listener)) return true;
  // A plain element under the point gives no listener, which leaves the point to its parent.
  return HitTestVisible(point) && GetInputListener(listener);
}

bool GUIWidget::GetInputListener(InputListener*& listener) {
  // The widget's DragTracker base is its InputListener, so presses on it start and end drag
  // gestures.
  listener = this;
  return true;
}
