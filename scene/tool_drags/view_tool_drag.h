// Mouse drags and the wheel in a 3D view turned into command lines by the effective tool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry/vec3.h"
#include "render/views/view.h"
#include "render/views/view_scene.h"

class CommandRouter;
class View3D;

// The state of one view's drag: every effect is a command line through the router, so a recorded
// script replays the drag exactly. A drag is one script block named after the action.
class ViewToolDrag {
 public:
  void Start(View3D& view);
  void Move(View3D& view);
  void End(View3D& view);
  // `notches` turns the zoom by 0.75 a notch about the mouse point.
  void Wheel(View3D& view, float notches, platform::Point point);
  // Arrow keys orbit the view: a press opens an "Orbit" block, each idle pass while an arrow is held turns
  // by the frame time, the release closes the block (turning back in the views that restore orientation).
  void KeyDown(View3D& view);
  void KeyIdle(View3D& view);
  void KeyUp(View3D& view);

  int32_t Tool() const { return tool_; }

 private:
  // The plane point under the drag's latest point; false outside the viewport.
  bool PlanePoint(const View3D& view, Vec3& point) const;
  // With a plane point and a selected curve: the block `name` to "?SelectedCurve" with the index of the
  // curve point nearest the ray from the eye through the plane point.
  void SendNearestCurvePoint(View3D& view, const std::string& name) const;
  // With a quad mesh selected, the eye as its ray origin (a one-line block "SetRayOrigin").
  void SendRayOrigin(const View3D& view) const;
  // Each tool group's start, as Start picks it.
  void StartPaint(View3D& view, CommandRouter& router);
  // A warp stroke (a surface item is offered conversion first) or the warp-size drag.
  void StartWarp(View3D& view);
  // A stroke into the scratch curve, drawn on the plane facing the view.
  void StartDrawing(View3D& view, CommandRouter& router);
  void StartPan(View3D& view, CommandRouter& router);
  void StartOrbitOrZoom(View3D& view, CommandRouter& router);
  // Picks a curve of the selected object when there is one, else an object.
  void StartSelect(View3D& view, CommandRouter& router, bool selected);
  // A widget move or turn about the curve point or mesh vertex under the press.
  void StartWidget(View3D& view);
  // A move on the view's plane, or a turn or scale about the plane point under the press.
  void StartTransform(View3D& view, CommandRouter& router);

  void EndKeyOrbit(View3D& view);

  int32_t tool_ = 0;
  Vec3 lastPlanePoint_;
  float savedPitch_ = 0;
  float savedYaw_ = 0;
  bool keyOrbit_ = false;
};

// A standard view with the tool drags: the scene's view factory makes these.
template <typename BaseView>
class ToolDragView : public BaseView {
 public:
  using BaseView::BaseView;

  // Every button: held buttons choose the tool's alternatives, so a right drag can orbit.
  void OnDragStart() override { drag_.Start(*this); }
  void OnDragMove() override { drag_.Move(*this); }
  void OnDragEnd() override { drag_.End(*this); }
  void OnMouseWheel(float notches, platform::Point point) override { drag_.Wheel(*this, notches, point); }
  void OnKeyDown(unsigned) override { drag_.KeyDown(*this); }
  void OnIdle() override { drag_.KeyIdle(*this); }
  void OnKeyUp(unsigned) override { drag_.KeyUp(*this); }

 private:
  ViewToolDrag drag_;
};

// The standard views of the GUI manager, each taking the tool drags.
std::unique_ptr<View> MakeToolDragView(ViewScene& scene, int number);
