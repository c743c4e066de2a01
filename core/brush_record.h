// The paint box's brush records as modelling reads them: the warp brushes and the widget's soft moves
// share the brush panel with painting.
#pragma once

#include <cstdint>

#include "core/paint_controls.h"

// Strength, size in texels and softness.
struct BrushRecord {
  float strength = 1.0f;
  float size = 8.0f;
  float softness = 0.5f;

  bool operator==(const BrushRecord&) const = default;
};

// The record a family has when the program starts.
constexpr BrushRecord StartingBrush(BrushFamily family) {
  switch (family) {
    case BrushFamily::WidgitRotate:
      return {0.2f, 8.0f, 0.5f};
    case BrushFamily::Warp:
      return {0.15f, 8.0f, 0.5f};
    default:
      return {};
  }
}

// The paint box's records of the families, as modelling reads them; the paint box implements it.
class BrushRecords {
 public:
  virtual BrushRecord FamilyRecord(BrushFamily family) const = 0;

 protected:
  ~BrushRecords() = default;
};
