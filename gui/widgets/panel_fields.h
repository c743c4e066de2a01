// The simple fields of the panels: captions, the object-name field, the colour-type swatches and the colour
// well.
#pragma once

#include <string>

#include "gui/context/interface_context.h"
#include "gui/widgets/gui_button.h"

// An outlined caption; its tool tip is its text.
class GUILabel : public GUIElement {
 public:
  // `rect` is x, y, width, height relative to the parent.
  GUILabel(GUIElement* parent, platform::Rect rect, std::string caption);
  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return caption_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  // Where the text starts and ends, relative to the parent; and the caption moved so it starts at `left`.
  int TextLeft() const;
  int TextRight() const;
  void MoveTextTo(int left);

 private:
  std::string caption_;
};

// A clickable field without a skin cell of its own.
class PanelField : public GUIButton {
 public:
  PanelField(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName);
  std::string GetTypeName() const override { return typeName_; }

 protected:
  InterfaceContext& context_;
  std::string typeName_;
};

// The selected object's name on a label; a click asks for a new one.
class ObjectNameField : public PanelField {
 public:
  // The title of the box that renames the object.
  static constexpr const char* kNameCaption = "Name";
  ObjectNameField(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  void Render(platform::Device& device) override;
  // Only with a selected object: the text-entry dialog, then "!?SelectedObject:SetName:".
  void OnClick() override;
};

// The colour of one colour type; a click makes the type active.
class ColourTypeSwatch : public PanelField {
 public:
  ColourTypeSwatch(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int colourType,
                   std::string typeName);
  void Render(platform::Device& device) override;
  void OnClick() override;

 private:
  int colourType_;
};

// The active colour in a border frame; a click picks a new one in the colour dialog.
class ColourWell : public PanelField {
 public:
  ColourWell(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  // The name of the active colour type.
  std::string GetTypeName() const override;
  void Render(platform::Device& device) override;
  void OnClick() override;

  // What a dialog answer (red in the low byte) sends: the active colour unchanged when the answer equals its
  // packed value, else the dialog's red, green and blue; alpha is always 0xFF.
  static uint32_t ChosenColour(uint32_t dialogValue, std::optional<uint32_t> active);
};
