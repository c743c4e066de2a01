// Revolve and rib samplers of lathe surfaces.
#include "modelling/surfaces/lathe_samplers.h"

#include <algorithm>
#include <cmath>

#include "modelling/surfaces/geometry_buffer.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"
#include "platform/threads/parallel_bands.h"

namespace {

using platform::Cross;
using platform::Dot;
using platform::LengthSquared;
using platform::Normalize;

using platform::kHalfPi;
using platform::kTwoPi;

}  // namespace

// The chord from the profile's first point to its last is the axis of revolution. The SetGrid call
// here builds the angle tables for the default 32 x 32 grid. An empty profile leaves first_ and
// axis_ as initialised.
RevolveSampler::RevolveSampler(const Curve& profile) : profile_(profile), length_(profile.GetLength()) {
  SetGrid(Columns(), Rows());
  if (profile.GetNumPoints() == 0) return;
  first_ = profile.GetPoint(0);
  axis_ = Normalize(profile.GetPoint(profile.GetNumPoints() - 1) - first_);
}

// One table entry per column, so each sample costs a few multiply-adds. Column c sits at angle c *
// 2pi / columns with u = c / columns, so u never reaches 1: four columns give u values of 0, 0.25,
// 0.5 and 0.75.
void RevolveSampler::SetGrid(int columns, int rows) {
  GridSampler::SetGrid(columns, rows);
  const size_t n = static_cast<size_t>(std::max(columns, 0));
  cos_.resize(n);
  sin_.resize(n);
  u_.resize(n);
  for (size_t c = 0; c < n; ++c) {
    const float angle = static_cast<float>(c) * kTwoPi / static_cast<float>(columns);
    cos_[c] = std::cos(angle);
    sin_[c] = std::sin(angle);
    u_[c] = static_cast<float>(c) / static_cast<float>(columns);
  }
}

// Row r sits at distance r * length / rows along the profile, with the last row at its end.
// Projecting that point onto the unit axis gives the centre. radial is perpendicular to the axis,
// so binormal has the same length and the two span the row's circle.
Vec3 RevolveSampler::BeginRow() {
  const float rows = static_cast<float>(std::max(Rows(), 1));
  const Vec3 p = profile_.PointAtDistance(static_cast<float>(CurrentRow()) * length_ / rows);
  centre_ = first_ + axis_ * Dot(p - first_, axis_);
  radial_ = p - centre_;
  binormal_ = Cross(radial_, axis_);
  return centre_;
}

GridSample RevolveSampler::Sample() {
  const size_t c = static_cast<size_t>(Column());
  return {centre_ + radial_ * cos_[c] + binormal_ * sin_[c], u_[c],
          static_cast<float>(CurrentRow()) / static_cast<float>(std::max(Rows(), 1))};
}

// Snapshots the row's circle so FillRow can rebuild the row later from constant state.
RevolveSampler::RowCircle RevolveSampler::CurrentCircle() const {
  return {centre_, radial_, binormal_, static_cast<float>(CurrentRow()) / static_cast<float>(std::max(Rows(), 1))};
}

void RevolveSampler::FillCircle(const RowCircle& circle, size_t first, std::span<GridSample> out) const {
  for (size_t k = 0; k < out.size(); ++k) {
    const size_t c = first + k;
    out[k] = {circle.centre + circle.radial * cos_[c] + circle.binormal * sin_[c], u_[c], circle.v};
  }
}

// The count is clipped to the columns left in the row. SkipColumns then moves Column() on, so
// NextSample or a later call continues where this one stopped.
size_t RevolveSampler::SampleRow(std::span<GridSample> out) {
  const size_t first = static_cast<size_t>(Column());
  const size_t count = std::min(out.size(), u_.size() - std::min(first, u_.size()));
  FillCircle(CurrentCircle(), first, out.first(count));
  SkipColumns(static_cast<int>(count));
  return count;
}

// A grid that fits one band is sampled in place, and the walk answers false. Otherwise each row
// only records its circle and skips its columns, and FillRow computes the points row by row across
// threads. circles_ is cleared first so its indices match row numbers.
bool RevolveSampler::WalkRows(std::span<GridSample> out, std::vector<Vec3>& centres, std::vector<size_t>& rowStarts) {
  circles_.clear();
  if (BandCount(out.size(), kVerticesPerBand) == 1) return GridSampler::WalkRows(out, centres, rowStarts);
  size_t written = 0;
  Vec3 centre;
  while (NextRow(centre)) {
    centres.push_back(centre);
    rowStarts.push_back(written);
    circles_.push_back(CurrentCircle());
    const size_t count = std::min(u_.size(), out.size() - written);
    SkipColumns(static_cast<int>(count));
    written += count;
  }
  rowStarts.push_back(written);
  return true;
}

void RevolveSampler::FillRow(size_t row, std::span<GridSample> out) const { FillCircle(circles_[row], 0, out); }

RibSampler::RibSampler(std::span<const Curve> ribs, bool quarter_ellipses)
    : ribs_(ribs), walks_(ribs.begin(), ribs.end()), quarterEllipses_(quarter_ellipses) {
  const size_t n = ribs.size();
  lengths_.resize(n);
  angles_.assign(n, 0.0f);
  spanColumns_.assign(n, 1);
  rowPoints_.resize(n);
  if (n == 0) return;
  Vec3 axis_sum;
  for (size_t i = 0; i < n; ++i) {
    const Curve& c = ribs[i];
    lengths_[i] = c.GetLength();
    maxLength_ = std::max(maxLength_, lengths_[i]);
    if (c.GetNumPoints() > 0) axis_sum += Normalize(c.GetPoint(c.GetNumPoints() - 1) - c.GetPoint(0));
  }
  axis_ = Normalize(axis_sum);
  // Ribs drawn in opposite directions cancel out: take the first rib's direction, or any.
  if (LengthSquared(axis_) == 0 && ribs[0].GetNumPoints() > 0)
    axis_ = Normalize(ribs[0].GetPoint(ribs[0].GetNumPoints() - 1) - ribs[0].GetPoint(0));
  if (LengthSquared(axis_) == 0) axis_ = {0, 1, 0};

  // Angles are measured around the axis from the first rib's middle and folded into (0, 2pi], so a
  // rib at -pi/2 gets 3pi/2. The first rib keeps 0, so the stable sort always puts it first in
  // order_.
  std::vector<Vec3> middles(n);
  Vec3 centre;
  for (size_t i = 0; i < n; ++i) {
    middles[i] = walks_[i].PointAtDistance(lengths_[i] / 2);
    centre += middles[i];
  }
  centre = centre / static_cast<float>(n);
  const Vec3 m0 = middles[0] - centre;
  Vec3 x = Normalize(m0 - axis_ * Dot(m0, axis_));
  // A first rib whose middle lies on the axis gives no reference direction.
  if (LengthSquared(x) == 0) x = PerpendicularTo(axis_);
  const Vec3 y = Cross(x, axis_);
  for (size_t i = 1; i < n; ++i) {
    const Vec3 m = middles[i] - centre;
    float angle = std::atan2(Dot(m, y), Dot(m, x));
    if (angle <= 0) angle += kTwoPi;
    angles_[i] = angle;
  }
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [this](int a, int b) { return angles_[static_cast<size_t>(a)] < angles_[static_cast<size_t>(b)]; });
}

// Each span between ribs adjacent in angle gets floor(span * columns / 2pi) columns, at least one,
// and the last span wraps through 2pi. Ribs at 0 and pi/3 with 32 columns give 5 and 26, so
// Columns() becomes 31.
void RibSampler::SetGrid(int columns, int rows) {
  const size_t n = order_.size();
  int total = 0;
  for (size_t k = 0; k < n; ++k) {
    const int from = order_[k];
    const float span = k + 1 < n
                           ? angles_[static_cast<size_t>(order_[k + 1])] - angles_[static_cast<size_t>(from)]
                           : angles_[static_cast<size_t>(order_[0])] + kTwoPi - angles_[static_cast<size_t>(from)];
    // Ribs far out in the float range give no angle: such a span gets the one column every span has.
    const float share = span * static_cast<float>(columns) / kTwoPi;
    const int count =
        std::isfinite(share) ? std::clamp(static_cast<int>(std::trunc(std::min(share, 1.0e6f))), 1, 1 << 20) : 1;
    spanColumns_[static_cast<size_t>(from)] = count;
    total += count;
  }
  GridSampler::SetGrid(n > 0 ? total : columns, rows);
}

// Every rib is sampled at the same fraction of its own length, so ribs of different lengths still
// meet in one row. Resetting span_ and inSpan_ makes the first Sample start a span.
Vec3 RibSampler::BeginRow() {
  const float rows = static_cast<float>(std::max(Rows(), 1));
  centre_ = {};
  for (size_t i = 0; i < ribs_.size(); ++i) {
    rowPoints_[i] = walks_[i].PointAtDistance(static_cast<float>(CurrentRow()) * lengths_[i] / rows);
    centre_ += rowPoints_[i];
  }
  if (!ribs_.empty()) centre_ = centre_ / static_cast<float>(ribs_.size());
  span_ = 0;
  inSpan_ = 0;
  return centre_;
}

void RibSampler::StartSpan() {
  const size_t n = order_.size();
  const size_t i = static_cast<size_t>(order_[static_cast<size_t>(span_) % n]);
  const size_t j = static_cast<size_t>(order_[static_cast<size_t>(span_ + 1) % n]);
  offsetA_ = rowPoints_[i] - centre_;
  offsetB_ = rowPoints_[j] - centre_;
  angleFrom_ = angles_[i];
  // The last span ends at the first rib's angle plus 2pi, so angleTo_ never lies before
  // angleFrom_.
  angleTo_ = angles_[j] + (static_cast<size_t>(span_) + 1 == n ? kTwoPi : 0.0f);
  radiusFrom_ = platform::Length(offsetA_);
  radiusTo_ = platform::Length(offsetB_);
  dirFrom_ = Normalize(offsetA_);
  dirTo_ = Normalize(offsetB_);
  tangentFrom_ = Cross(dirFrom_, axis_);
  tangentTo_ = Cross(dirTo_, axis_);
}

GridSample RibSampler::Sample() {
  GridSample s;
  s.u = static_cast<float>(Column()) / static_cast<float>(std::max(Columns(), 1));
  s.v = static_cast<float>(CurrentRow()) / static_cast<float>(std::max(Rows(), 1));
  if (order_.empty()) return s;
  if (inSpan_ == 0) StartSpan();
  const int count = spanColumns_[static_cast<size_t>(order_[static_cast<size_t>(span_) % order_.size()])];
  // f runs from 0 to (count - 1) / count, so a span's end rib is drawn as the first sample of the
  // next span.
  const float f = static_cast<float>(inSpan_) / static_cast<float>(count);
  // Quarter ellipses treat the two offsets as conjugate semi-axes: f = 0 gives offsetA.
  if (quarterEllipses_) {
    const float angle = f * kHalfPi;
    s.point = centre_ + offsetA_ * std::cos(angle) + offsetB_ * std::sin(angle);
  } else {
    // Otherwise the radius moves linearly, and two rotations through the span angle, one from each
    // rib's direction, are blended by f. At f = 0 the whole weight falls on dirFrom_ at
    // radiusFrom_, which is offsetA.
    const float g = 1 - f;
    const float radius = g * radiusFrom_ + f * radiusTo_;
    const float turn = angleFrom_ - angleTo_;
    const Vec3 towards_from = centre_ + (dirTo_ * std::cos(g * turn) + tangentTo_ * std::sin(g * turn)) * radius;
    const Vec3 towards_to = centre_ + (dirFrom_ * std::cos(-f * turn) + tangentFrom_ * std::sin(-f * turn)) * radius;
    s.point = towards_from * f + towards_to * g;
  }
  // After count samples the next span begins; inSpan_ back at 0 makes the next call run StartSpan.
  if (++inSpan_ >= count) {
    inSpan_ = 0;
    ++span_;
  }
  return s;
}
