// Tube and loft samplers.
#include "modelling/surfaces/sweep_samplers.h"

#include <algorithm>
#include <cmath>

#include "platform/math/angles.h"
#include "platform/math/vector.h"

namespace {

using platform::Cross;
using platform::LengthSquared;
using platform::Normalize;

using platform::kTwoPi;

// The row count is clamped to 1, so zero rows cannot divide by zero. Row 3 of 12 gives 0.25, and
// the last row gives 1.
float RowFraction(int row, int rows) { return static_cast<float>(row) / static_cast<float>(std::max(rows, 1)); }

}  // namespace

TubeSampler::TubeSampler(const Curve& spine, float r0, float r1)
    : spine_(spine), r0_(r0), r1_(r1), length_(spine.GetLength()) {
  if (spine.GetNumPoints() == 0) return;
  first_ = spine.GetPoint(0);
  const Vec3 direction = Normalize(spine.GetPoint(spine.GetNumPoints() - 1) - first_);
  // Crossing with (1,1,1) gives a reference perpendicular to the spine's end-to-end direction.
  reference_ = Normalize(Cross(Vec3{1, 1, 1}, direction));
  // A spine parallel to (1, 1, 1), or closed on itself, needs another reference.
  if (LengthSquared(reference_) == 0)
    reference_ = PerpendicularTo(LengthSquared(direction) > 0 ? direction : Vec3{1, 1, 1});
  // Starting the chord at the first point makes row 0's chord zero.
  previous_ = first_;
}

void TubeSampler::SetGrid(int columns, int rows) {
  GridSampler::SetGrid(columns, rows);
  // Resetting here stops a new pass from inheriting the previous pass's chord start and frame.
  previous_ = first_;
  frameA_ = frameB_ = {};
}

Vec3 TubeSampler::BeginRow() {
  const int row = CurrentRow();
  const float f = RowFraction(row, Rows());
  const float s = f * length_;
  float rho = (1 - f) * r0_ + f * r1_;
  // Within rho of the start, the radius follows a circle of radius rho centred rho along the
  // spine. For rho 2 and s 1 that is sqrt(4 - 1) ≈ 1.73. Row 0 is forced to 0, so the start closes
  // to a point.
  if (s < rho) rho = row == 0 ? 0.0f : std::sqrt(std::max(rho * rho - (rho - s) * (rho - s), 0.0f));
  const float g = rho;
  if (s > length_ - g) {
    const float d = s - (length_ - g);
    // The end cap mirrors the start cap. For length 10, g 2 and s 9.5: d = 1.5 and the radius is
    // sqrt(4 - 2.25) ≈ 1.32. The last row is 0.
    rho = row == Rows() ? 0.0f : std::sqrt(std::max(g * g - d * d, 0.0f));
  }
  radius_ = rho;
  centre_ = spine_.GetPointAtDistance(s);
  const Vec3 chord = centre_ - previous_;
  previous_ = centre_;
  const Vec3 a = Normalize(Cross(chord, reference_));
  // Row 0 has no chord and a chord parallel to the reference gives no frame: keep the last one.
  if (LengthSquared(a) > 0) {
    frameA_ = a;
    frameB_ = Normalize(Cross(a, chord));
  } else if (LengthSquared(frameA_) == 0) {
    frameA_ = reference_;
    frameB_ = Normalize(Cross(reference_, PerpendicularTo(reference_)));
  }
  return centre_;
}

GridSample TubeSampler::Sample() {
  const float columns = static_cast<float>(std::max(Columns(), 1));
  // The columns divide a full turn with no repeated column at 2π, because the tube is closed in u.
  const float angle = static_cast<float>(Column()) * kTwoPi / columns;
  return {centre_ + frameA_ * (radius_ * std::cos(angle)) + frameB_ * (radius_ * std::sin(angle)),
          static_cast<float>(Column()) / columns, RowFraction(CurrentRow(), Rows())};
}

// Only references to the curves are kept, so the curves must outlive the sampler.
LoftSampler::LoftSampler(const Curve& path, const Curve& section_a, const Curve& section_b)
    : path_(path),
      a_(section_a),
      b_(section_b),
      length_(path.GetLength()),
      lengthA_(section_a.GetLength()),
      lengthB_(section_b.GetLength()) {
  if (path.GetNumPoints() == 0) return;
  start_ = path.GetPoint(0);
  end_ = path.GetPoint(path.GetNumPoints() - 1);
}

Vec3 LoftSampler::BeginRow() {
  blend_ = RowFraction(CurrentRow(), Rows());
  const Vec3 p = path_.GetPointAtDistance(blend_ * length_);
  // The offset is the path point minus the straight chord point at the same fraction. It bends
  // every section point by the same amount.
  offset_ = p - (start_ * (1 - blend_) + end_ * blend_);
  return p;
}

GridSample LoftSampler::Sample() {
  // Dividing by columns - 1 lets the last column reach the end of each section. With 5 columns,
  // column 4 gives g = 1, while its u is 0.8.
  const float g = static_cast<float>(Column()) / static_cast<float>(std::max(Columns() - 1, 1));
  const Vec3 point =
      a_.GetPointAtDistance(g * lengthA_) * (1 - blend_) + b_.GetPointAtDistance(g * lengthB_) * blend_ + offset_;
  return {point, static_cast<float>(Column()) / static_cast<float>(std::max(Columns(), 1)), blend_};
}
