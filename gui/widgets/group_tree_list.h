// The scene's group tree as an indented, scrolling, fading list of 14-pixel rows. A click selects, a right
// click opens or closes a group, a drag re-parents the selected item, the wheel or a Shift-drag scrolls.
#pragma once

#include <optional>
#include <vector>

#include "gui/context/interface_context.h"
#include "render/elements/gui_element.h"

class EditItem;

class GroupTreeList : public GUIWidget {
 public:
  static constexpr int kRowHeight = 14;
  static constexpr int kLowestScroll = -2;

  struct Row {
    EditItem* item = nullptr;
    int depth = 0;
    bool hasChildren = false;
  };

  // The rectangle is relative to the panel; its bottom follows the panel's bottom, 4 pixels up.
  GroupTreeList(InterfaceContext& context, GUIElement* parent, platform::Rect rect);

  platform::Rect GetRect() const override;
  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return "GroupDisplay"; }
  void OnMouseWheel(float delta, platform::Point point) override;

  // The items in a pre-order walk of the group tree, children of closed groups left out.
  std::vector<Row> Rows() const;
  // The row under a point inside the list.
  std::optional<size_t> RowAt(platform::Point point) const;
  int Scroll() const { return scroll_; }
  // The scroll offset rounded to whole rows.
  static int Snapped(int scroll) { return (scroll + kRowHeight / 2) / kRowHeight * kRowHeight; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;
  void OnRightStart() override;

 private:
  EditItem* ItemAt(platform::Point point) const;
  platform::Color RowColour(const EditItem* item) const;
  // The scroll offset that brings the last row to the bottom of the list; 0 while every row shows.
  int MostScroll() const;
  // Whole rows, from the first row at the top to the last at the bottom.
  void Snap();

  InterfaceContext& context_;
  EditItem* dropTarget_ = nullptr;
  bool moved_ = false;
  int scroll_ = 0;
};
