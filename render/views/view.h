// One viewport of the render window: an element with a camera, a drag-listener face and a command face
// addressed as "?View:<name>".
#pragma once

#include <cstdint>
#include <string>

#include "core/activity_options.h"
#include "core/command_target.h"
#include "core/view_types.h"
#include "draw/view_camera.h"
#include "platform/gfx/device.h"
#include "render/elements/gui_element.h"

class View : public GUIElement, public DragTracker, public CommandTarget {
 public:
  static constexpr platform::Color kBorderColour = 0xFF000000;
  // The views clear with the activity's background colour, which starts as this grey.
  static constexpr platform::Color kBackgroundColour = kStartBackgroundColour;

  // `number` is the view's place among the GUI manager's views, a view_type.
  explicit View(int number);

  // Clears and draws the view inside a stencil bracket, then its header, when the frame asks for it.
  void Render(platform::Device& device) override;
  platform::Rect GetRect() const override { return GetViewportRect(); }
  // Inside the rectangle inset by one pixel.
  bool HitTest(platform::Point point) const override;
  bool GetInputListener(InputListener*& listener) override;
  int GetViewType() const override { return viewType_; }
  int GetCursorKind() const override { return 0; }
  std::string GetTypeName() const override { return viewName_; }

  // Pixels of the view area covered by the viewport fractions, each truncated toward zero.
  platform::Rect GetViewportRect() const;
  DragTracker* GetDragListener() { return this; }
  void SetFractions(float left, float top, float right, float bottom);

  virtual void SetClipPlanes(platform::Device&) {}
  virtual void SetupCamera(platform::Device& device) = 0;
  virtual void DrawContent(platform::Device& device) = 0;
  virtual void DrawOverlay(platform::Device& device) = 0;
  virtual bool AlwaysRedraw() const { return false; }
  virtual bool ShowsCurrentMap() const { return false; }
  virtual bool IsView3D() const { return false; }
  virtual void SetViewType(int type) = 0;

  // "Reset:View" restores the view's camera; "START" and "END" of recorded drags are accepted.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;
  // Views are never registered by name: the router reaches them as "?View:<view name>".
  std::string GetName() override { return {}; }

  const std::string& ViewName() const { return viewName_; }
  int Number() const { return number_; }
  const ViewCamera& Camera() const { return camera_; }
  ViewCamera& Camera() { return camera_; }

 protected:
  // The base's verbs; true when the verb was one of them.
  bool HandleViewCommand(const std::string& verb, const std::string& arguments);
  void ReplaceCamera(const ViewCamera& camera);
  // The viewport rectangle inset by one pixel.
  platform::Rect InsetRect() const;

  std::string viewName_ = "View";
  int viewType_ = 0;
  float fractionLeft_ = 0, fractionTop_ = 0, fractionRight_ = 0, fractionBottom_ = 0;
  ViewCamera camera_;

 private:
  bool TakesPart() const;
  void ClearBorder(platform::Device& device) const;
  void DrawHeader(platform::Device& device);

  int number_ = 0;
};
