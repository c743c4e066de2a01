// The camera controls of a 3D view's header: orbit, zoom and centre on the selected object. Each sends its
// drag to the view as one named block, so a drag records and replays as one operation.
#pragma once

#include "gui/context/interface_context.h"
#include "gui/widgets/gui_button.h"

class View3D;

// A 24-pixel header button a fixed distance in from the right edge of the view's client rectangle (the
// view inset by one pixel), below the view-choice menus.
class ViewControl : public GUIButton {
 public:
  static constexpr SkinCellSize kSize = skin_cells::kControlSize;
  static constexpr int kTop = 56;

  ViewControl(View3D& view, int inFromRight, SkinCell face);
  platform::Rect GetRect() const override;

 protected:
  // Let go: the view redraws with its header, the control no longer pressed.
  void OnLeftEnd() override;
  // The view becomes the router's listener.
  void AddressView() const;
  void MakeSingleView() const;
  // Only this view redraws in the next frame.
  void RedrawView() const;

  View3D& view_;
  int inFromRight_;
};

class OrbitControl : public ViewControl {
 public:
  explicit OrbitControl(View3D& view);
  std::string GetTypeName() const override { return "Orbit Control"; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;

 private:
  float savedPitch_ = 0, savedYaw_ = 0;
};

class ZoomControl : public ViewControl {
 public:
  explicit ZoomControl(View3D& view);
  std::string GetTypeName() const override { return "Zoom Control"; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;
};

class CenterOnSelectedButton : public ViewControl {
 public:
  CenterOnSelectedButton(InterfaceContext& context, View3D& view);
  std::string GetTypeName() const override { return "Center on Selected Object"; }

 protected:
  // Pans to the middle of the selected object's bounding box, or to the origin.
  void OnLeftStart() override;

 private:
  InterfaceContext& context_;
};
