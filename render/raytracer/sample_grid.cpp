// The fixed grid and the adaptive sample counts of the render pass.
#include "render/raytracer/sample_grid.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Difference { None, Near, Middle, Far };

Difference Compare(uint8_t p, uint8_t q) {
  if (p == q) return Difference::None;
  if ((p >> 2) == (q >> 2)) return Difference::Near;
  if ((p >> 4) == (q >> 4)) return Difference::Middle;
  return Difference::Far;
}

// How much a difference adds: nothing, near, middle, far.
int Step(Difference difference, int near, int middle, int far) {
  switch (difference) {
    case Difference::None:
      return 0;
    case Difference::Near:
      return near;
    case Difference::Middle:
      return middle;
    case Difference::Far:
      return far;
  }
  return 0;
}

}  // namespace

SampleGrid MakeSampleGrid(int maxSamples) {
  if (maxSamples <= 0) return {};
  const int columns = std::max(1, static_cast<int>(std::floor(std::sqrt(static_cast<double>(maxSamples)))));
  return {columns, std::max(1, maxSamples / columns)};
}

SampleGrid AdaptiveSamples(uint8_t c, uint8_t d, uint8_t b, uint8_t a) {
  SampleGrid n{0, 0};
  // Across the row: more columns; then the two diagonals; then down the column: more rows.
  const Difference right = Compare(c, d), diagonal = Compare(c, b), antidiagonal = Compare(d, a), down = Compare(c, a);
  if (right != Difference::None) {
    n.rows += 1;
    n.columns += Step(right, 1, 2, 4);
  }
  n.columns += Step(diagonal, 1, 2, 3) + Step(antidiagonal, 1, 2, 3);
  n.rows += Step(diagonal, 1, 2, 3) + Step(antidiagonal, 1, 2, 3);
  if (down != Difference::None) {
    n.columns += 1;
    n.rows += Step(down, 1, 2, 4);
  }
  return n;
}

SampleGrid AntiAliasing::SamplesFor(uint8_t c, uint8_t d, uint8_t b, uint8_t a) const {
  if (!adaptive) return grid;
  const SampleGrid n = AdaptiveSamples(c, d, b, a);
  return n.Count() > maxSamples ? grid : n;
}
