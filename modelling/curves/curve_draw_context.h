// What the scene's curve pass hands every item: the batch its curves go into and the switches that choose
// which curves show.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/geometry/vec3.h"

class EditCurve;
class PrimitiveBatch;
class SceneItems;

// A widget drag on a curve: the point it centres on and the brush record (strength as the reach, size,
// softness) its fall-off is drawn with.
struct SoftEdit {
  int centre = 0;
  Vec3 falloff;
};

struct CurveDrawContext {
  PrimitiveBatch& lines;
  const SceneItems& scene;
  // Every record of every item, in one colour.
  bool showCurves = false;
  // The selected item's other records and its axis.
  bool curveDisplay = true;
  // While a widget drag runs, the selected record shows its fall-off.
  std::optional<SoftEdit> softEdit;
  // The scratch curve while it is drawn on a map: each surface shows it mapped onto itself.
  const EditCurve* mapStroke = nullptr;
};

// The colours of the curve pass.
namespace curve_colours {
inline constexpr uint32_t kStroke = 0xFFFF00FF;         // edit curves and the stroke being drawn
inline constexpr uint32_t kShown = 0xFF0080FF;          // every record while all curves show
inline constexpr uint32_t kSelected = 0xFFFFAA00;       // the selected record
inline constexpr uint32_t kFalloffCentre = 0xFF80FFFF;  // the selected record under a widget drag
inline constexpr uint32_t kFalloffOutside = 0xFF0000FF;
inline constexpr uint32_t kOther = 0xFFFF4400;        // the selection's records, none selected
inline constexpr uint32_t kOtherDimmed = 0xFF802200;  // the selection's other records
inline constexpr uint32_t kAxis = 0xFF4444A0;
inline constexpr uint32_t kWarpCircles = 0xFFFF0088;
}  // namespace curve_colours
