// The grid sampler walk and the grid-size choice shared by every surface.
#include "modelling/surfaces/grid_sampler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "platform/math/vector.h"

// Every part of the walk restarts at zero, so the next NextRow begins row 0. The lathe samplers
// call this after adjusting their own tables.
void GridSampler::SetGrid(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  column_ = 0;
  nextRow_ = 0;
  row_ = 0;
}

// Row numbers run from 0 through rows_ inclusive, because rows_ counts intervals: a 32-row grid
// yields 33 row centres before this answers false.
bool GridSampler::NextRow(Vec3& centre) {
  if (nextRow_ > rows_) return false;
  row_ = nextRow_;
  column_ = 0;
  centre = BeginRow();
  ++nextRow_;
  return true;
}

bool GridSampler::NextSample(GridSample& sample) {
  if (column_ >= columns_) return false;
  sample = Sample();
  ++column_;
  return true;
}

size_t GridSampler::SampleRow(std::span<GridSample> out) {
  size_t count = 0;
  while (count < out.size() && NextSample(out[count])) ++count;
  return count;
}

// The room clamp keeps a row from writing past out. rowStarts ends one entry longer than centres,
// so row r spans rowStarts[r] to rowStarts[r + 1].
bool GridSampler::WalkRows(std::span<GridSample> out, std::vector<Vec3>& centres, std::vector<size_t>& rowStarts) {
  size_t written = 0;
  Vec3 centre;
  while (NextRow(centre)) {
    centres.push_back(centre);
    rowStarts.push_back(written);
    const size_t room = std::min(static_cast<size_t>(std::max(Columns(), 0)), out.size() - written);
    written += SampleRow(out.subspan(written, room));
  }
  rowStarts.push_back(written);
  return false;
}

void GridSampler::FillRow(size_t, std::span<GridSample>) const {
  assert(false && "only a sampler whose WalkRows leaves the rows to it fills them");
}

// Probes with a 32 x 32 walk and averages each row's summed chord lengths over the rows visited.
// The walk is left finished, so a caller must call SetGrid again before sampling.
GridSize GridSampler::ChooseGridSize(int resolution) {
  constexpr GridSize kMinimum{4, 3};
  const double length = Length();
  SetGrid(32, 32);
  double total = 0;
  int visited = 0;
  std::vector<GridSample> row(static_cast<size_t>(std::max(Columns(), 0)));
  Vec3 centre;
  while (NextRow(centre)) {
    ++visited;
    const size_t count = SampleRow(row);
    for (size_t k = 1; k < count; ++k) total += SampleDistance(row[k].point, row[k - 1].point);
  }
  const double average = total / std::max(visited, 1);
  // A degenerate object (a point, or a curve on the axis) would divide by zero below.
  if (!(length > 1e-6) || !(average > 1e-6) || !std::isfinite(length) || !std::isfinite(average)) return kMinimum;

  // Columns follow row length and rows follow object length, so quads come out near square. For
  // example, resolution 16 with length 10 and average 5 gives c 256, e 11 and f 22 (under the cap
  // of 60), so the grid is 11 columns by 22 rows.
  const long a = std::clamp(resolution, 4, 256);
  const long c = a * a;
  // Clamped while still in double so the conversion to an integer cannot overflow.
  long e = static_cast<long>(std::min(std::sqrt(average * static_cast<double>(c) / length), 1.0e6));
  long f = static_cast<long>(std::min(std::sqrt(static_cast<double>(c) * length / average), 1.0e6));
  if (e <= 3) e = 4;
  f = std::max(std::min(f, a * (a - 1) / 4), 3L);
  return {static_cast<int>(std::min(c / f, e)), static_cast<int>(f)};
}

// Crosses with the coordinate axis of the smallest absolute component, with ties going to x, then
// y. A result without positive squared length, as from a zero axis, falls back to x.
Vec3 PerpendicularTo(const Vec3& axis) {
  const float ax = std::fabs(axis.x), ay = std::fabs(axis.y), az = std::fabs(axis.z);
  Vec3 other{0, 0, 1};
  if (ax <= ay && ax <= az)
    other = {1, 0, 0};
  else if (ay <= az)
    other = {0, 1, 0};
  const Vec3 p = platform::Normalize(platform::Cross(axis, other));
  return platform::LengthSquared(p) > 0 ? p : Vec3{1, 0, 0};
}
