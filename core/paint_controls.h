// What the keys and the interface ask of the paint box: its brushes, its colours, its tool and its map kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The colours the colour widgets edit, by colour type (the paint box's brush target names).
inline constexpr std::array<std::string_view, 4> kColourTypeNames = {"Base", "Highlight", "Background", "Paint"};
// Upper bounds of a brush's strength, size and softness.
inline constexpr float kBrushStrengthLimit = 1.0f;
inline constexpr float kBrushSizeLimit = 32.0f;
inline constexpr float kBrushSoftnessLimit = 1.0f;

// The paint box's brush families, each with a record of its own; 4 and 5 belong to no tool.
enum class BrushFamily : int32_t { Paint = 0, Smooth = 1, WidgitMove = 2, WidgitRotate = 3, Warp = 6, Count = 7 };

// The paint box implements it; the activity hands it out.
class PaintControls {
 public:
  // Colour types: the colours the colour widgets edit, what "SetActiveColour" changes.
  enum ColourType : int { kObjectColour0 = 0, kObjectColour1 = 1, kGlobalColour = 2, kPaintColour = 3 };

  // The current paint mode's brush: its name and its second and third values.
  struct Brush {
    std::string name;
    float second = 0;
    float third = 0;
  };
  // One brush family's record.
  struct BrushRecord {
    float strength = 0;
    float size = 0;
    float softness = 0;
  };

  virtual std::optional<Brush> CurrentBrush() = 0;
  // The paint tool becomes current at once, before its line is sent.
  virtual void SelectPaintTool() = 0;
  // The name of the map kind painting works on, and its change when a map view comes forward.
  virtual std::string ActiveMapKindName() = 0;
  virtual void SetActiveMapKind(int mapKind) = 0;
  virtual int ActiveMapKind() = 0;

  // The family of the current tool, the name its verbs carry ("Paint", "Smooth", "WidgitMove", "WidgitRotate",
  // "Warp") and its record.
  virtual BrushFamily CurrentMode() = 0;
  virtual std::string BrushName() = 0;
  virtual BrushRecord CurrentBrushRecord() = 0;

  // Colours packed as 0xAARRGGBB: the colour of a colour type (opaque black outside 0 .. 3), the type
  // the colour widgets edit, and the colour kept while one of them is dragged.
  virtual int ActiveColourType() = 0;
  virtual uint32_t TypedColour(int colourType) = 0;
  virtual uint32_t ScratchColour() = 0;
  // The selected object's base alpha, 0 .. 1.
  virtual float SelectedObjectValue() = 0;
  // The file name a load dialog starts from.
  virtual std::string ImageActionName() = 0;

 protected:
  ~PaintControls() = default;
};

// One name for each colour type.
static_assert(kColourTypeNames.size() == PaintControls::kPaintColour + 1);
