// The fixed anti-aliasing grid, and how many samples a texel of the render pass takes.
#pragma once

#include <cstdint>

// Columns and rows of samples over one texel.
struct SampleGrid {
  int columns = 1;
  int rows = 1;
  bool operator==(const SampleGrid&) const = default;
  int Count() const { return columns * rows; }
};

// The most samples a texel may take, as a grid: none or fewer gives 1 by 1; otherwise as many columns as the
// square root allows (at least 1) and as many rows as fit the rest.
SampleGrid MakeSampleGrid(int maxSamples);

// The adaptive rule, from the green bytes of a texel c = (x, y) and of its neighbours d = (x + 1, y),
// b = (x + 1, y + 1) and a = (x, y + 1) in the smoothed image: the more they differ, the more samples. Two
// values are near when equal without their 2 low bits, middle when equal without 4, else far. 0 by 0 when
// all four are equal.
SampleGrid AdaptiveSamples(uint8_t c, uint8_t d, uint8_t b, uint8_t a);

// What the render pass takes: the adaptive count, or the fixed grid when adaptive anti-aliasing is off or the
// adaptive count asks for more than the fixed grid allows.
struct AntiAliasing {
  bool adaptive = true;
  int maxSamples = 64;
  SampleGrid grid = MakeSampleGrid(64);

  SampleGrid SamplesFor(uint8_t c, uint8_t d, uint8_t b, uint8_t a) const;
};
