// The curve point list: measures, arc-length sampling, resampling, smoothing, trimming and fall-off.
#include "modelling/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/archive.h"
#include "core/archive_error.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

using platform::Dot;
using platform::Length;

// For a unit u, the length of v with its part along u removed: v (3,4,0) and u (1,0,0) give 4.
float PerpendicularLength(const Vec3& v, const Vec3& u) { return Length(v - u * Dot(v, u)); }
// The size of v's part along a unit d, either sign: (3,4,0) against (1,0,0) gives 3.
float AbsDot(const Vec3& a, const Vec3& b) { return std::fabs(Dot(a, b)); }

// Fewer than two points give 0.
template <typename Measure>
float SumSegments(std::span<const Vec3> points, Measure measure) {
  float sum = 0;
  for (size_t i = 1; i < points.size(); ++i) sum += measure(points[i] - points[i - 1]);
  return sum;
}

// The walk behind every point-at-distance: the first segment that reaches s, interpolated by the measure.
template <typename Measure>
Vec3 PointAtMeasure(std::span<const Vec3> points, float s, Measure measure) {
  // Fewer than two points give a value-initialised Vec3.
  if (points.size() < 2) return {};
  float before = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float length = measure(points[i + 1] - points[i]);
    if (s <= before + length) {
      // A zero-length segment at the target gives its first point rather than 0/0.
      if (length <= 0) return points[i];
      // Distances before the start give the first point, not one extrapolated behind it.
      const float t = std::min((before + length - s) / length, 1.0f);
      // t weights the segment's first point: before 0, length 10 and s 3 give t 0.7, the point 3
      // units along. An s past the total falls through to the last point.
      return points[i] * t + points[i + 1] * (1 - t);
    }
    before += length;
  }
  return points.back();
}

// One file-wide state: SetFalloffRange writes it and FalloffWeight reads it, so the range must be
// set before weights are asked for; until then the centre is 0 and both rates are 1.
struct FalloffState {
  int centre = 0;
  float leftRate = 1;
  float rightRate = 1;
};
FalloffState falloff;

}  // namespace

// Save closes the archive explicitly; Load does not.
void Curve::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteArchive(ar);
  ar.Close();
}

void Curve::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  ReadArchive(ar);
}

// A u32 count, then three f32 per point: the 12 bytes per point that ReadArchive expects.
void Curve::WriteArchive(Archive& ar) const {
  ar.WriteU32(static_cast<uint32_t>(points_.size()));
  for (const Vec3& p : points_) {
    ar.WriteF32(p.x);
    ar.WriteF32(p.y);
    ar.WriteF32(p.z);
  }
}

// Points are read into a local vector and assigned only once all are finite, so a throw leaves the
// curve unchanged.
void Curve::ReadArchive(Archive& ar) {
  const uint32_t count = ar.ReadU32();
  ar.ExpectAvailable(count, 12, "curve points");
  std::vector<Vec3> points(count);
  for (Vec3& p : points) {
    p.x = ar.ReadF32();
    p.y = ar.ReadF32();
    p.z = ar.ReadF32();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      throw ArchiveError(ArchiveError::Kind::BadFormat, "curve point " + std::to_string(&p - points.data()) +
                                                            " is not a finite number");
  }
  points_ = std::move(points);
}

void Curve::AddPoint(const Vec3& p) {
  // Only a repeat of the last point is skipped; repeats further apart are kept.
  if (!points_.empty() && points_.back() == p) return;
  points_.push_back(p);
}

void Curve::AssignReversed(const Curve& other) {
  // Built in a temporary, so other may be this curve.
  std::vector<Vec3> reversed(other.points_.rbegin(), other.points_.rend());
  points_ = std::move(reversed);
}

void Curve::MirrorX() {
  for (Vec3& p : points_) p.x = -p.x;
}

void Curve::MirrorAboutPlane(const Vec3& n, const Vec3& q) {
  // Reflects in the plane through q with unit normal n: n (0,0,1) and q at the origin send z 2 to
  // -2.
  for (Vec3& p : points_) p = p - n * (2 * Dot(p - q, n));
}

void Curve::Transform(const platform::Matrix& m) {
  for (Vec3& p : points_) {
    const platform::Vector4 r = platform::Transform(p, m);
    // Only x, y and z of the result are kept; w is dropped without dividing.
    p = {r.x, r.y, r.z};
  }
}

float Curve::GetLength() const {
  return SumSegments(points_, [](const Vec3& e) { return Length(e); });
}

float Curve::GetLengthTo(int k) const {
  // k is clamped to 0 .. n-1 and the first k+1 points are summed, so k 0 gives 0.
  const size_t last = static_cast<size_t>(std::clamp(k, 0, std::max(GetNumPoints() - 1, 0)));
  const size_t count = std::min(last + 1, points_.size());
  return SumSegments(std::span(points_).first(count), [](const Vec3& e) { return Length(e); });
}

float Curve::GetProjectedLength(const Vec3& d) const {
  return SumSegments(points_, [&](const Vec3& e) { return PerpendicularLength(e, d); });
}

float Curve::GetDepthLength(const Vec3& d) const {
  return SumSegments(points_, [&](const Vec3& e) { return AbsDot(e, d); });
}

Vec3 Curve::GetPointAtDistance(float s) const {
  return PointAtMeasure(points_, s, [](const Vec3& e) { return Length(e); });
}

Vec3 Curve::GetPointAtProjectedDistance(float s, const Vec3& d) const {
  return PointAtMeasure(points_, s, [&](const Vec3& e) { return PerpendicularLength(e, d); });
}

Vec3 Curve::GetPointAtDepthDistance(float s, const Vec3& d) const {
  return PointAtMeasure(points_, s, [&](const Vec3& e) { return AbsDot(e, d); });
}

float Curve::RmsDistance(const Curve& other) const {
  const Curve* match = &other;
  Curve resampled;
  // A copy of other is resampled to this curve's count when the counts differ.
  if (other.GetNumPoints() != GetNumPoints()) {
    resampled = other;
    resampled.Resample(GetNumPoints());
    match = &resampled;
  }
  // An empty curve, or one that cannot be resampled to this count, has no distance to speak of.
  if (points_.empty() || match->GetNumPoints() != GetNumPoints()) return std::numeric_limits<float>::infinity();
  // Summed in double before the mean and square root.
  double sum = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    const Vec3 d = points_[i] - match->points_[i];
    sum += Dot(d, d);
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(points_.size())));
}

// Spaces count points evenly by arc length. Points (0,0,0), (10,0,0), (10,10,0) with count 5:
// total 20 and step 5 give (5,0,0), (10,0,0), (10,5,0) between the kept ends.
void Curve::Resample(int count) {
  if (points_.size() < 2 || count < 2) return;
  const size_t n = static_cast<size_t>(count);
  const float total = GetLength();
  // Prefilled with the last point so rounding that stops the walk early leaves no entry unwritten.
  std::vector<Vec3> out(n, points_.back());
  out[0] = points_.front();
  // A curve under 0.001 long becomes count copies of its first point.
  if (total < 0.001f) {
    std::fill(out.begin(), out.end(), points_.front());
    points_.swap(out);
    return;
  }
  const float step = total / static_cast<float>(count - 1);
  size_t c = 1;
  float carried = 0;
  for (size_t i = 0; i + 1 < points_.size() && c < n - 1; ++i) {
    const Vec3 e = points_[i + 1] - points_[i];
    const float w = Length(e);
    carried += w;
    // carried stays below step between segments, so w > 0 whenever this loop runs.
    while (carried >= step && c < n - 1) {
      carried -= step;
      // carried is the overshoot past the new point, so the point sits that far back from the
      // segment's end.
      out[c++] = points_[i + 1] - e * (carried / w);
    }
  }
  out[n - 1] = points_.back();
  points_.swap(out);
}

// Curves of fewer than 128 points are first resampled to 128; the ends stay fixed, and each point
// mixes unsmoothed neighbours from the copy.
void Curve::SmoothPass() {
  if (points_.size() <= 1) return;
  if (points_.size() < 128) Resample(128);
  const std::vector<Vec3> before = points_;
  for (size_t i = 1; i + 1 < points_.size(); ++i)
    points_[i] = before[i - 1] * 0.25f + before[i] * 0.5f + before[i + 1] * 0.25f;
}

void Curve::Smooth() {
  const int n = GetNumPoints();
  // A curve of 2 to 127 points ends with 128, as SmoothPass resamples after the count is restored.
  Resample(n / 2);
  SmoothPass();
  Resample(n);
  SmoothPass();
}

// The range is clipped to 1 .. n-2 so the ends stay fixed. Smoothing is in place, so each point
// mixes its already smoothed predecessor.
void Curve::SmoothRange(int start, int length) {
  const int64_t n = GetNumPoints();
  if (n < 2) return;
  const int64_t end = std::min<int64_t>(int64_t{start} + length, n - 1);
  for (int64_t i = std::max(start, 1); i < end; ++i) {
    const size_t k = static_cast<size_t>(i);
    points_[k] = points_[k - 1] * 0.25f + points_[k] * 0.5f + points_[k + 1] * 0.25f;
  }
}

void Curve::CloseLoop() {
  if (points_.size() < 2) return;
  const Vec3 gap = points_.back() - points_.front();
  const float last = static_cast<float>(points_.size() - 1);
  // The first point moves by half the gap and the last back by half: ends at 0 and 4 both meet at
  // 2.
  for (size_t j = 0; j < points_.size(); ++j) points_[j] += gap * (0.5f - static_cast<float>(j) / last);
}

void Curve::RemoveBetween(int a, int b) {
  const int n = GetNumPoints();
  if (n <= 1 || a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  if (a > b) std::swap(a, b);
  // Only points strictly between a and b go; neighbouring indices remove nothing.
  points_.erase(points_.begin() + a + 1, points_.begin() + b);
}

void Curve::Trim(int k) {
  const int n = GetNumPoints();
  if (n < 3) return;
  k = std::clamp(k, 0, n - 1);
  const float total = GetLength();
  const float before = GetLengthTo(k);
  // The longer side of k is kept. With ten evenly spaced points and k 7, the first eight stay;
  // with k 2, only the first point goes. The resize drops at least the last point, and the erase
  // at least the first.
  if (before > total - before)
    points_.resize(static_cast<size_t>(std::min(k + 1, n - 1)));
  else
    points_.erase(points_.begin(), points_.begin() + std::max(k - 1, 1));
}

Vec3 Curve::EvaluateBezier(const Curve& control, float t) {
  const int degree = control.GetNumPoints() - 1;
  Vec3 sum;
  for (int i = 0; i <= degree; ++i) {
    // Bernstein weights; std::pow gives 1 for 0 to the power 0, so t 0 returns the first control
    // point. An empty control curve gives the value-initialised sum.
    const double weight = Binomial(degree, i) * std::pow(1.0 - t, degree - i) * std::pow(double{t}, i);
    sum += control.GetPoint(i) * static_cast<float>(weight);
  }
  return sum;
}

double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  // Factorials in double: exact as far as 32-bit ones were, and no overflow beyond.
  auto factorial = [](int m) {
    double f = 1;
    for (int i = 2; i <= m; ++i) f *= i;
    return f;
  };
  // Binomial(4, 2) is 24 / (2 * 2) = 6.
  return factorial(n) / (factorial(k) * factorial(n - k));
}

void SetFalloffRange(int count, int centre, const Vec3& f) {
  // The reach is bounded by the count, so an outside fraction cannot overflow it.
  const double fraction = std::isfinite(f.x) ? std::clamp(double{f.x}, 0.0, 1.0) : 0.0;
  // Only f.x is used. Count 11, centre 5 and f.x 0.2 give reach 3; each side is limited to the
  // points it has, so both rates are 1/3.
  const int reach = static_cast<int>(std::trunc(count * fraction)) + 1;
  const int left = std::min(centre, reach);
  const int right = std::min(count - centre - 1, reach);
  falloff.centre = centre;
  falloff.leftRate = left > 0 ? 1.0f / static_cast<float>(left) : 1.0f;
  falloff.rightRate = right > 0 ? 1.0f / static_cast<float>(right) : 1.0f;
}

float FalloffWeight(int i) {
  // 64-bit so the difference cannot overflow.
  const int64_t d = int64_t{i} - falloff.centre;
  if (d == 0) return 1;
  const float x = d < 0 ? static_cast<float>(-d) * falloff.leftRate : static_cast<float>(d) * falloff.rightRate;
  // Falls linearly from 1 at the centre to 0 at the reach: with rate 1/3, i 6 gives 2/3 and i 9
  // gives 0.
  return 1 - std::min(x, 1.0f);
}
