// A button that opens a grid of choices while held: dragging over the grid highlights a choice, releasing
// picks it.
#pragma once

#include "draw/gui_skin.h"
#include "gui/context/interface_layout.h"
#include "gui/widgets/gui_button.h"

class MultiButton : public GUIButtonBase {
 public:
  struct Grid {
    int columns = 1, rows = 1;
  };
  static constexpr int kNone = -1;

  // The open grid is the layout's pop-up while the button is held.
  MultiButton(InterfaceLayout& layout, GUIElement* parent, platform::Rect rect, Grid grid, SkinCellSize choiceSize,
              int count, std::string name = {});

  void Render(platform::Device& device) override;
  // The open grid, drawn last by the GUI manager while the button is its active pop-up.
  void DrawPopup(platform::Device& device) override;
  platform::Rect PopupRect() const override;
  std::string GetTypeName() const override { return "Multi Button"; }

  // On release: the choice under the pointer, else the button's own action when over it.
  void ChooseAtPointer();
  virtual SkinCellSize GetChoiceSize() const { return choiceSize_; }
  virtual platform::Point GetListOffset() const { return {8, 8}; }
  virtual Grid GetGrid() const { return grid_; }
  virtual int GetCount() const { return count_; }
  virtual bool OpensOnPress() const { return false; }
  // The grid's top-left on screen, kept inside the client area (at 0 when the grid is larger).
  virtual platform::Point GetListPos() const;
  virtual void DrawChoice(platform::Device& device, int choice, platform::Point at) = 0;
  // The choice the face shows.
  virtual int GetCurrent() const = 0;
  virtual void DrawFace(platform::Device& device, int current) = 0;
  virtual void Choose(int choice) = 0;
  virtual void ChooseOnButton() { Choose(0); }

  // The choice under a point, or kNone: left and top edges of the grid belong to no choice.
  int ChoiceAt(platform::Point point) const;
  bool IsOpen() const { return open_; }
  int Hovered() const { return hovered_; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;

  InterfaceLayout& layout_;
  Grid grid_;
  int count_ = 0;
  bool open_ = false;
  SkinCellSize choiceSize_;
  int hovered_ = kNone;
};

// A multi button whose face is a skin cell as large as the button, with an overlay cell over it.
class MultiGUIButton : public MultiButton {
 public:
  MultiGUIButton(InterfaceLayout& layout, GUIElement* parent, platform::Rect rect, Grid grid, SkinCellSize choiceSize,
                 int count, SkinCell overlay, std::string name = {});
  std::string GetTypeName() const override { return "Multi GUIButton"; }

 protected:
  SkinCellSize FaceSize() const;
  SkinCell overlay_;
};
