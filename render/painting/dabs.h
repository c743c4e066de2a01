// Brush dabs on locked pixels: paint towards a colour, smooth towards the neighbourhood, and flood fill.
#pragma once

#include "modelling/painting/falloff_curve.h"
#include "render/painting/paint_pixels.h"

// Where a dab may act: the pixels, the texels it may touch and the box stroke points are mapped through.
struct DabTarget {
  PaintPixels pixels;
  PaintRegion region;
  RegionBox box;
};

// A brush ready to lay dabs: its record, and its falloff tabulated once for all its dabs.
struct DabBrush {
  explicit DabBrush(const BrushRecord& settings) : record(settings), falloff(settings.strength, settings.softness) {}
  bool Matches(const BrushRecord& settings) const { return settings == record; }

  BrushRecord record;
  FalloffCurve falloff;
};

// Moves the red, green and blue bytes of every texel inside the brush circle towards `colour`, by the
// falloff weight, with a random threshold so that weights below one step still move a byte now and then.
// Alpha stays.
void PaintDab(const DabTarget& target, const DabBrush& brush, PaintBytes colour, TexturePoint point);

// Moves the blue, green and red bytes of every texel inside the brush circle towards the mean of four
// texels at random offsets along its row and column, never past that mean. Alpha stays.
void SmoothDab(const DabTarget& target, const DabBrush& brush, TexturePoint point);

// Whether a dab of this size at the point would act on a texel of the target's region. Only the size of
// the target's pixels is read: they need not be locked.
bool DabReaches(const DabTarget& target, float size, TexturePoint point);

// Every texel of the region takes the colour's red, green and blue bytes; alpha stays.
void FloodFill(const PaintPixels& pixels, const PaintRegion& region, PaintBytes colour);
