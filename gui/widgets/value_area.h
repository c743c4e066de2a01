// Two-dimensional value widgets: the brush-shape control (softness, drawn as the falloff curve) and the
// colour areas (hue by saturation, luminance by saturation).
#pragma once

#include <string>

#include "gui/context/interface_context.h"
#include "render/elements/gui_element.h"

class ValueArea : public GUIWidget {
 public:
  struct Value {
    float x = 0, y = 0;
  };

  ValueArea(InterfaceContext& context, GUIElement* parent, platform::Rect rect, std::string typeName);

  void Render(platform::Device& device) override;
  std::string GetTypeName() const override { return typeName_; }

  virtual Value GetValue() const = 0;
  virtual void SetValue(Value value) = 0;
  // The last point of a drag; nothing by default.
  virtual void Commit(Value) {}
  virtual Value GetMin() const { return {0, 0}; }
  virtual Value GetMax() const { return {1, 1}; }
  // The border frame inset by 4 pixels.
  virtual void DrawBody(platform::Device& device);
  virtual void DrawHandle(platform::Device& device, Value value);

  // The value under a point, the inner rectangle (inset by 4) spanning min to max.
  Value ValueAt(platform::Point point) const;
  bool IsDragging() const { return dragging_; }

 protected:
  void OnLeftStart() override;
  void OnLeftDrag() override;
  void OnLeftEnd() override;
  virtual void OnPress() {}
  platform::Rect Inner() const;

  InterfaceContext& context_;
  std::string typeName_;
  bool dragging_ = false;
};

// The softness of the current brush family, drawn as the brush's falloff profile.
class BrushShapeControl : public ValueArea {
 public:
  BrushShapeControl(InterfaceContext& context, GUIElement* parent, platform::Rect rect);
  Value GetValue() const override;
  void SetValue(Value value) override;
  void DrawBody(platform::Device& device) override;
};

// What the two colour areas remember between drags: the hue a grey colour has lost, and the vertical place.
struct ColourAreaMemory {
  float hue = 0;
  float y = 0;
};

class ColourArea : public ValueArea {
 public:
  enum class Kind { LuminanceSaturation = 7, HueSaturation = 8 };

  ColourArea(InterfaceContext& context, GUIElement* parent, platform::Rect rect, Kind kind, ColourAreaMemory& memory);
  // The active colour in HLS; the remembered values where the colour has none to give.
  Value GetValue() const override;
  // The scratch colour with this area's two HLS parts replaced, opaque, as the active colour.
  void SetValue(Value value) override;
  void DrawBody(platform::Device& device) override;

 protected:
  void OnPress() override;
  void OnLeftDrag() override;

 private:
  Kind kind_;
  ColourAreaMemory& memory_;
  Value dragged_;
};
