// What the keys and the interface managers ask of the paint box: its brush, its tool and its map kind.
#pragma once

#include <optional>
#include <string>

// The paint box implements it; the activity hands it out, or none while there is nothing to paint with.
class PaintControls {
 public:
  // The current paint mode's brush: its name and its second and third values.
  struct Brush {
    std::string name;
    float second = 0;
    float third = 0;
  };

  virtual std::optional<Brush> CurrentBrush() = 0;
  // The paint tool becomes current at once, before its line is sent.
  virtual void SelectPaintTool() = 0;
  // The name of the map kind painting works on, and its change when a map view comes forward.
  virtual std::string ActiveMapKindName() = 0;
  virtual void SetActiveMapKind(int mapKind) = 0;

 protected:
  ~PaintControls() = default;
};
