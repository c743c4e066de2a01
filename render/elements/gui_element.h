// The base of every in-viewport element: a named rectangle in a tree, drawn with the skin, answering hit
// tests, tool tips and cursor queries; and the widget, an element with a drag-listener face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/host/host.h"
#include "render/elements/drag_tracker.h"

class GUIElement {
 public:
  // Flag bits: frame edges drawn open (an element with any is docked), and hidden.
  static constexpr uint32_t kOpenEdges = 0xF;
  static constexpr uint32_t kHidden = 0x10;

  GUIElement(std::string name, GUIElement* parent);
  // The rectangle is relative to the parent's absolute top-left corner (absolute without a parent).
  GUIElement(std::string name, GUIElement* parent, platform::Rect rect);
  virtual ~GUIElement();
  GUIElement(const GUIElement&) = delete;
  GUIElement& operator=(const GUIElement&) = delete;

  // Frame then children; docked elements only in frames whose redraw word has the panel bit.
  virtual void Render(platform::Device& device);
  virtual void DrawChildren(platform::Device& device);
  virtual void DrawPopup(platform::Device&) {}
  // Where DrawPopup draws: the open list; empty while nothing is open.
  virtual platform::Rect PopupRect() const { return {}; }
  // The absolute rectangle: only the parent's top-left corner moves it, children are not clipped.
  virtual platform::Rect GetRect() const;
  bool IsDocked() const { return (flags_ & kOpenEdges) != 0; }
  virtual bool HitTestVisible(platform::Point point) const;
  // Left and top edges inside, right and bottom outside.
  virtual bool HitTest(platform::Point point) const;
  virtual bool IsVisible() const { return !IsHidden(); }
  // False here; a widget gives its listener face.
  virtual bool GetInputListener(InputListener*& listener);
  virtual bool GetToolTip(platform::Point point, std::string& text) const;
  virtual bool IsPointerOver(platform::Point point) const;
  virtual int GetViewType() const { return 0; }
  virtual int GetCursorKind() const { return 0; }
  virtual void DrawFrame(platform::Device& device);
  // A short text naming the element; also its tool tip.
  virtual std::string GetTypeName() const = 0;
  // The hidden bit; panels and context menus add conditions of their own.
  virtual bool IsHidden() const { return (flags_ & kHidden) != 0; }

  // The listener of the first element under the point, children before their parent, depth first.
  bool DispatchMouse(platform::Point point, InputListener*& listener);

  GUIElement* AddChild(std::unique_ptr<GUIElement> child);
  const std::vector<std::unique_ptr<GUIElement>>& Children() const { return children_; }
  const std::string& Name() const { return name_; }
  GUIElement* Parent() const { return parent_; }
  uint32_t Flags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  void SetHidden(bool hidden) { flags_ = hidden ? (flags_ | kHidden) : (flags_ & ~kHidden); }
  // The own rectangle (relative to the parent).
  platform::Rect LocalRect() const { return {left_, top_, right_, bottom_}; }
  void SetLocalRect(platform::Rect rect);

 private:
  std::string name_;
  std::vector<std::unique_ptr<GUIElement>> children_;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  GUIElement* parent_ = nullptr;
  uint32_t flags_ = 0;
};

// An element that reacts to the mouse: its listener face is its drag tracker.
class GUIWidget : public GUIElement, public DragTracker {
 public:
  using GUIElement::GUIElement;
  bool GetInputListener(InputListener*& listener) override;
};
