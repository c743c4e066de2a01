// Points of a curve at many arc-length distances without walking the curve from its start each time.
#pragma once

#include <vector>

#include "modelling/curves/curve.h"

// The running length at the end of every segment of a curve, measured once; answers exactly what
// Curve::GetPointAtDistance answers. The curve must outlive the table and stay unchanged.
class ArcLengthTable {
 public:
  explicit ArcLengthTable(const Curve& curve);
  Vec3 PointAtDistance(float s) const;

 private:
  const Curve& curve_;
  std::vector<float> ends_;  // ends_[i]: length from the first point to the end of segment i
  bool searchable_ = true;   // false when a segment has no length to order by (NaN)
};
