// Arc-length lookup of curve points by a binary search over the segments' running lengths.
#include "modelling/curves/arc_length_table.h"

#include <algorithm>
#include <cmath>

#include "platform/math/vector.h"

ArcLengthTable::ArcLengthTable(const Curve& curve) : curve_(curve) {
  const auto points = curve.Points();
  if (points.size() < 2) return;
  ends_.reserve(points.size() - 1);
  float before = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    // Summed in the curve's own order, so every end is the float the curve's walk reaches.
    before += platform::Length(points[i + 1] - points[i]);
    searchable_ = searchable_ && !std::isnan(before);
    ends_.push_back(before);
  }
}

Vec3 ArcLengthTable::PointAtDistance(float s) const {
  const auto points = curve_.Points();
  if (points.size() < 2) return {};
  if (!searchable_) return curve_.GetPointAtDistance(s);
  // The first segment whose end reaches s; none (or a NaN distance) gives the last point.
  if (!(s <= ends_.back())) return points.back();
  const size_t i = static_cast<size_t>(std::lower_bound(ends_.begin(), ends_.end(), s) - ends_.begin());
  const float end = ends_[i];
  const float length = platform::Length(points[i + 1] - points[i]);
  if (length <= 0) return points[i];
  const float t = std::min((end - s) / length, 1.0f);
  return points[i] * t + points[i + 1] * (1 - t);
}
