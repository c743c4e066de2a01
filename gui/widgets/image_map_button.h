// A map button of the object and material panels: the selected object's map of one kind as its face, and
// a grid of every loaded texture to choose from.
#pragma once

#include "gui/context/interface_context.h"
#include "gui/widgets/multi_button.h"

class MultiImageMapButton : public MultiButton {
 public:
  static constexpr const char* kLoadFilter =
      "All Files (*.*) |*.*|JPEG (*.jpg) |*.jpg|BMP (*.bmp) |*.bmp|TGA (*.tga) |*.tga|DDS (*.dds) |*.dds||";

  MultiImageMapButton(InterfaceContext& context, GUIElement* parent, platform::Rect rect, SkinCellSize choiceSize,
                      int mapKind);

  std::string GetTypeName() const override { return "Multi Image Map Button"; }
  platform::Point GetListOffset() const override { return {8, 32}; }
  // g by g with g the integer square root of max(texture count, 8), plus 1.
  Grid GetGrid() const override;
  int GetCount() const override { return TextureCount(); }
  void DrawChoice(platform::Device& device, int choice, platform::Point at) override;
  // The texture the selected object uses for this kind; none without one.
  int GetCurrent() const override;
  void DrawFace(platform::Device& device, int current) override;
  // Only from the open grid, with a selected object.
  void Choose(int choice) override;
  // The paint box works on this kind.
  void ChooseOnButton() override;

  // Slots in use in the texture name table.
  int TextureCount() const;
  int MapKind() const { return mapKind_; }

 protected:
  // Released on the button: as a click, then a file to load into this kind.
  void OnRightEnd() override;

 private:
  void MakeKindActive();

  InterfaceContext& context_;
  int mapKind_;
};
