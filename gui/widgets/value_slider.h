// One-dimensional value widgets: a bar with a handle. A slider reads its value from the paint box or the
// selected object each time it draws and changes it only by sending a command line.
#pragma once

#include <string>
#include <string_view>

#include "gui/context/interface_context.h"
#include "render/elements/gui_element.h"

class ValueSlider : public GUIWidget {
 public:
  ValueSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName, float minimum,
              float maximum);

  // Body, then the handle at the value.
  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return typeName_; }

  virtual float GetValue() const = 0;
  // Sends the command that sets the value.
  virtual void SetValue(float value) = 0;
  virtual float GetMin() const { return minimum_; }
  virtual float GetMax() const { return maximum_; }
  // The border frame inset by 4 pixels, and the number box when there is one.
  virtual void DrawBody(platform::Device& device);
  virtual void DrawHandle(platform::Device& device, float value);
  // The number shown for a value, and the value of a typed number.
  virtual float ToDisplay(float value) const { return value; }
  virtual float FromDisplay(float shown) const { return shown; }
  // The text of the box at the right end of the bar, and the width the box keeps for it; a bar without a
  // box has neither.
  virtual std::string NumberText() const { return {}; }
  virtual int NumberBoxWidth() const { return 0; }

  // The part of the bar the handle runs along: all of it, or what the number box leaves.
  platform::Rect Track() const;
  // The value under a pointer x, from min at the track's left edge to max at its right.
  float ValueAt(int x) const;
  // The title of the box a right release opens: what the slider sets.
  virtual std::string EntryCaption() const { return typeName_; }
  // A number typed into that box becomes the value (one past a float's range counts as the largest).
  void EnterValue(double shown);

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnRightEnd() override;
  // Before a drag: the colour sliders keep the active colour as the scratch colour.
  virtual void OnPress() {}
  // The shown number in its box at the right end of the bar.
  void DrawNumberBox(platform::Device& device) const;
  // A box `least` pixels wide, or wider when `widest` (or the text it shows now) needs it.
  int BoxWidthFor(int least, std::string_view widest) const;
  // Sends the active colour, opaque, as the paint box's scratch colour.
  void KeepActiveColour(bool opaque) const;

  InterfaceContext& context_;
  std::string typeName_;
  float minimum_, maximum_;
};

// The strength ("Paint Opacity") or size ("Brush Size") of the current brush family.
class BrushSlider : public ValueSlider {
 public:
  enum class Part { Strength, Size };
  BrushSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, Part part);
  float GetValue() const override;
  // "!PaintBox:Set<brush name>Brush:" with the record, this part replaced.
  void SetValue(float value) override;
  float ToDisplay(float value) const override;
  float FromDisplay(float shown) const override;
  // "46%", or the size with two decimals.
  std::string NumberText() const override;
  int NumberBoxWidth() const override;

 private:
  Part part_;
};

// One channel (0 red, 1 green, 2 blue, 3 alpha) of the active colour.
class ColourSlider : public ValueSlider {
 public:
  ColourSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int channel);
  float GetValue() const override;
  // The scratch colour with this channel replaced, as the active colour.
  void SetValue(float value) override;
  void DrawBody(platform::Device& device) override;
  float ToDisplay(float value) const override;
  float FromDisplay(float shown) const override { return shown / 255; }
  // "Red", "Green", "Blue" or "Alpha".
  std::string EntryCaption() const override;

 protected:
  void OnPress() override { KeepActiveColour(false); }

 private:
  int channel_;
};

// The selected object's base alpha.
class ObjectAlphaSlider : public ValueSlider {
 public:
  ObjectAlphaSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  float GetValue() const override;
  void SetValue(float value) override;
  void DrawBody(platform::Device& device) override;
};

// The selected object's resolution slider; its number is the object's face count.
class ResolutionSlider : public ValueSlider {
 public:
  ResolutionSlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  float GetValue() const override;
  void SetValue(float value) override;
  float ToDisplay(float value) const override;
  // The slider value whose resolution gives about the typed face count.
  float FromDisplay(float shown) const override;
  std::string NumberText() const override;
  int NumberBoxWidth() const override;
};

// The resolution whose face count is nearest `faces`, for an object that has `faceCount` faces at
// `resolution` (no faces: counted as 2r^2).
int ResolutionOfFaceCount(float faces, int resolution, int faceCount);

// Surface property n of the selected object, with the property's range and name.
class PropertySlider : public ValueSlider {
 public:
  PropertySlider(InterfaceContext& context, GUIElement* parent, platform::Rect rect, int property);
  float GetValue() const override;
  void SetValue(float value) override;

 private:
  int property_;
};
