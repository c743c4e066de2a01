// The curve point list: measures, arc-length sampling, resampling, smoothing, trimming and fall-off.
#include "modelling/curves/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/line_batch.h"
#include "draw/screen_strip.h"
#include "platform/chunks/archive.h"
#include "platform/geometry/brush_falloff.h"
#include "platform/geometry/ray_distance.h"
#include "platform/geometry/vec3_helpers.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace {

using platform::Dot;
using platform::Length;

// Each segment is measured on its difference vector, so fewer than two points sum to 0.
template <typename Measure>
float SumSegments(std::span<const Vec3> points, Measure measure) {
  float sum = 0;
  for (size_t i = 1; i < points.size(); ++i) sum += measure(points[i] - points[i - 1]);
  return sum;
}

// The walk behind every point-at-distance: the first segment that reaches s, interpolated by the measure.
template <typename Measure>
Vec3 PointAtMeasure(std::span<const Vec3> points, float s, Measure measure) {
  if (points.size() < 2) return {};
  float before = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float length = measure(points[i + 1] - points[i]);
    if (s <= before + length) {
      // A zero-length segment at the target gives its first point rather than 0/0.
      if (length <= 0) return points[i];
      // Distances before the start give the first point, not one extrapolated behind it.
      const float t = std::min((before + length - s) / length, 1.0f);
      // t is the weight of the segment's start, measured back from its end. For a segment of
      // length 2 that begins at distance 3, s = 4 gives t = 0.5, the midpoint.
      return points[i] * t + points[i + 1] * (1 - t);
    }
    before += length;
  }
  // A distance beyond the total length, or a NaN distance, falls through to the last point.
  return points.back();
}

constexpr int kFewestToHalve = 8;
constexpr int kSparseResample = 128;

// A single fall-off shared by the whole module. SetFalloffRange writes it and FalloffWeight reads
// it, so the weights belong to whichever caller set it most recently.
struct FalloffState {
  int centre = 0;
  // Reciprocals of the reach on each side of the centre, so the weight falls linearly from 1 to 0
  // across that reach.
  float leftRate = 1;
  float rightRate = 1;
};
FalloffState falloff;

}  // namespace

void Curve::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  WriteArchive(ar);
  ar.Close();
}

void Curve::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  ReadArchive(ar);
}

void Curve::WriteArchive(Archive& ar) const {
  // The count comes first and then the raw points. ReadArchive relies on this order.
  ar.WriteU32(static_cast<uint32_t>(points_.size()));
  ar.WriteVec3s(points_);
}

void Curve::ReadArchive(Archive& ar) {
  const uint32_t count = ar.ReadU32();
  // The bytes are checked before the vector is allocated. Reading into a local vector means a
  // failed read leaves points_ as it was.
  ar.ExpectAvailable(count, 12, "curve points");
  std::vector<Vec3> points(count);
  ar.ReadVec3s(points);
  points_ = std::move(points);
}

void Curve::AddPoint(const Vec3& p) {
  // Only an exact repeat is dropped. A point that differs by rounding is kept.
  if (!points_.empty() && points_.back() == p) return;
  points_.push_back(p);
}

void Curve::AssignReversed(const Curve& other) {
  // The reversed copy is built first so that `other` may be this curve itself.
  std::vector<Vec3> reversed(other.points_.rbegin(), other.points_.rend());
  points_ = std::move(reversed);
}

void Curve::MirrorX() {
  for (Vec3& p : points_) p.x = -p.x;
}

void Curve::MirrorAboutPlane(const Vec3& n, const Vec3& q) {
  // The reflection p - 2((p - q) . n) n puts the point at its mirror image only when n has unit
  // length.
  for (Vec3& p : points_) p = p - n * (2 * Dot(p - q, n));
}

void Curve::Transform(const platform::Matrix& m) {
  for (Vec3& p : points_) {
    const platform::Vector4 r = platform::Transform(p, m);
    // The w component is discarded, so any projective part of m has no effect.
    p = {r.x, r.y, r.z};
  }
}

float Curve::GetLength() const {
  return SumSegments(points_, [](const Vec3& e) { return Length(e); });
}

float Curve::GetLengthTo(int k) const {
  // k is clamped to the valid point indexes. The length runs up to point k, so k = 3 sums segments
  // 0 to 2, and an empty curve gives 0.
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
  // The other curve is resampled to this count, so the comparison follows both curves' point order
  // and not nearness.
  if (other.GetNumPoints() != GetNumPoints()) {
    resampled = other;
    resampled.Resample(GetNumPoints());
    match = &resampled;
  }
  // An empty curve, or one that cannot be resampled to this count, has no distance to speak of.
  if (points_.empty() || match->GetNumPoints() != GetNumPoints()) return std::numeric_limits<float>::infinity();
  // Summed in double so that many small squared distances are not lost.
  double sum = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    const Vec3 d = points_[i] - match->points_[i];
    sum += Dot(d, d);
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(points_.size())));
}

void Curve::Resample(int count) {
  if (points_.size() < 2 || count < 2) return;
  const size_t n = static_cast<size_t>(count);
  const float total = GetLength();
  // Prefilled with the last point so rounding that stops the walk early leaves no entry unwritten.
  std::vector<Vec3> out(n, points_.back());
  out[0] = points_.front();
  // A curve of almost no length collapses onto its first point, which also keeps the step below
  // away from zero.
  if (total < 0.001f) {
    std::fill(out.begin(), out.end(), points_.front());
    points_.swap(out);
    return;
  }
  // A total of 10 resampled to 5 points gives a step of 2.5, with samples at 2.5, 5 and 7.5
  // between the kept ends.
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
      // carried is how far the sample lies back from the segment's end, so the sample falls inside
      // this segment.
      out[c++] = points_[i + 1] - e * (carried / w);
    }
  }
  out[n - 1] = points_.back();
  points_.swap(out);
}

void Curve::SmoothPass() {
  if (points_.size() <= 1) return;
  // A curve of fewer than 128 points changes its count here, so callers of SmoothPass cannot rely
  // on the count staying the same.
  if (points_.size() < 128) Resample(128);
  // Each new point mixes unsmoothed neighbours with weights 1/4, 1/2 and 1/4. The ends are never
  // moved.
  const std::vector<Vec3> before = points_;
  for (size_t i = 1; i + 1 < points_.size(); ++i)
    points_[i] = before[i - 1] * 0.25f + before[i] * 0.5f + before[i + 1] * 0.25f;
}

void Curve::Smooth() {
  // Halving the sampling filters the jitter out of a hand-drawn stroke. A stroke too sparse to halve has
  // every point placed on purpose (a typed profile); halved it would lose its corners, down to a straight
  // chord for five points, so it is first spread evenly along its own polyline.
  if (GetNumPoints() < kFewestToHalve) Resample(kSparseResample);
  const int n = GetNumPoints();
  // A curve of 200 points goes to 100, then to 128 inside SmoothPass, then back to 200.
  Resample(n / 2);
  SmoothPass();
  Resample(n);
  SmoothPass();
}

void Curve::SmoothRange(int start, int length) {
  const int64_t n = GetNumPoints();
  if (n < 2) return;
  // The range is clipped to the interior points 1 to n - 2. The 64-bit sum keeps start + length
  // from overflowing.
  const int64_t end = std::min<int64_t>(int64_t{start} + length, n - 1);
  for (int64_t i = std::max(start, 1); i < end; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Smoothed in place, so each point uses its already smoothed left neighbour, unlike
    // SmoothPass.
    points_[k] = points_[k - 1] * 0.25f + points_[k] * 0.5f + points_[k + 1] * 0.25f;
  }
}

void Curve::CloseLoop() {
  if (points_.size() < 2) return;
  const Vec3 gap = points_.back() - points_.front();
  const float last = static_cast<float>(points_.size() - 1);
  // Each point moves by gap times (0.5 - j / last). For ends (0,0,0) and (2,0,0), both move to
  // (1,0,0), and the middle point stays where it is.
  for (size_t j = 0; j < points_.size(); ++j) points_[j] += gap * (0.5f - static_cast<float>(j) / last);
}

void Curve::RemoveBetween(int a, int b) {
  const int n = GetNumPoints();
  if (n <= 1 || a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  if (a > b) std::swap(a, b);
  // Only the points strictly between a and b are removed. With a = 2 and b = 5, points 3 and 4 go.
  points_.erase(points_.begin() + a + 1, points_.begin() + b);
}

void Curve::Trim(int k) {
  const int n = GetNumPoints();
  if (n < 3) return;
  k = std::clamp(k, 0, n - 1);
  const float total = GetLength();
  const float before = GetLengthTo(k);
  // The shorter side about point k is dropped. With 10 points and most of the length before k = 7,
  // points 0 to 7 remain. Otherwise the first k - 1 points go, and at least one is always removed.
  if (before > total - before)
    points_.resize(static_cast<size_t>(std::min(k + 1, n - 1)));
  else
    points_.erase(points_.begin(), points_.begin() + std::max(k - 1, 1));
}

void Curve::SoftTransform(const platform::Matrix& m, int centre, const Vec3& falloff) {
  SetFalloffRange(GetNumPoints(), centre, falloff);
  for (size_t i = 0; i < points_.size(); ++i) {
    const platform::Vector4 moved = platform::Transform(points_[i], m);
    // c blends each point between its place (c = 0) and its transform (c = 1). The fall-off weight
    // is 1 at the centre and 0 beyond the reach.
    const float c = BrushFalloff(1.0f, falloff.z, 1 - FalloffWeight(static_cast<int>(i)));
    points_[i] = points_[i] * (1 - c) + Vec3{moved.x, moved.y, moved.z} * c;
  }
}

namespace {

// The starting best distance. No distance at or above it can win.
constexpr float kNoHit = 1.0e14f;

// Each channel of the packed colours mixed: `w` of a and 1 - w of b, truncated.
platform::Color MixColours(platform::Color a, platform::Color b, float w) {
  platform::Color mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Each 8-bit channel of the packed value is mixed separately. With w = 0.25, channels of 200
    // and 100 give 125.
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    mixed |= static_cast<platform::Color>(std::clamp(w * ca + (1 - w) * cb, 0.0f, 255.0f)) << shift;
  }
  return mixed;
}

// The curve Redraw builds: old head, stroke, old tail, as the stroke's ends fall near the old curve.
Curve Spliced(const Curve& old, const Curve& stroke, const Vec3& viewDirection, bool smooth, bool force) {
  Curve result;
  const Vec3 view = platform::Normalize(viewDirection);
  // The result is empty here, so Redraw then leaves the curve with no points.
  if (stroke.GetNumPoints() < 2 || old.GetNumPoints() <= 1) return result;
  const int n = stroke.GetNumPoints();
  std::vector<float> distance(static_cast<size_t>(n));
  std::vector<int> segment(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Vec3& s = stroke.GetPoint(i);
    Vec3 nearest = s;
    // For each stroke point, the old curve's point nearest the view ray through it, measured
    // across the view, plus the old segment nearest that point.
    old.NearestPointToRay({s, view}, nearest);
    distance[static_cast<size_t>(i)] = PerpendicularLength(nearest - s, view);
    float t = 0;
    segment[static_cast<size_t>(i)] = old.NearestSegmentToPoint(nearest, t);
  }
  // The ends count as near within 5% of the old curve's length. For an old curve of length 40 that
  // is 2.
  const float nearby = 0.05f * old.GetLength();
  const bool startNear = distance.front() < nearby, endNear = distance.back() < nearby;
  // A stroke drawn against the old curve's direction is reversed once. Passing force as true stops
  // a second reversal.
  if (segment.back() < segment.front() && !force) {
    Curve reversed;
    reversed.AssignReversed(stroke);
    return Spliced(old, reversed, view, smooth, true);
  }
  const auto oldPoints = old.Points();
  const auto strokePoints = stroke.Points();
  // The head ends before the segment the stroke starts on; the tail starts after the one it ends on, so the
  // curve never folds back over the stroke's end.
  const auto head = oldPoints.first(static_cast<size_t>(segment.front()));
  // For a stroke that starts on segment 3 and ends on segment 7 of a 12-point old curve, the head
  // is points 0 to 2 and the tail is points 8 to 11.
  const auto tail = oldPoints.subspan(std::min(static_cast<size_t>(segment.back()) + 1, oldPoints.size()));
  std::vector<Vec3> points;
  if (startNear) points.insert(points.end(), head.begin(), head.end());
  points.insert(points.end(), strokePoints.begin(), strokePoints.end());
  if (endNear) points.insert(points.end(), tail.begin(), tail.end());
  result.SetPoints(points);
  if (!smooth || (!startNear && !endNear)) return result;
  if (startNear && endNear) {
    // d is the index of the stroke's first point and e is the index just past its last, which is
    // where the tail begins. Several overlapping passes soften each join.
    const int d = static_cast<int>(head.size()), e = d + n;
    for (auto [start, length] : {std::pair{d - 2, 6}, {e - 4, 6}, {d - 3, 6}, {e - 3, 6}, {d - 2, 4}, {e - 2, 4}})
      result.SmoothRange(start, length);
  } else {
    // The single join is at the stroke's start when the head was kept, and otherwise at index n,
    // where the tail begins.
    const int j = startNear ? static_cast<int>(head.size()) : n;
    for (auto [start, length] : {std::pair{j - 3, 6}, {j - 3, 6}, {j - 2, 4}}) result.SmoothRange(start, length);
  }
  return result;
}

}  // namespace

void Curve::Redraw(const Curve& old, const Curve& stroke, const Vec3& viewDirection, bool smooth, bool force) {
  // Built apart first: this curve may be the old curve or the stroke itself.
  Curve result = Spliced(old, stroke, viewDirection, smooth, force);
  points_ = std::move(result.points_);
}

int Curve::PickSegment(const Ray& ray) const {
  float best = kNoHit;
  int result = 0;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    float distance = 0;
    // The returned flag picks which end of the nearest segment is reported as the point index.
    const bool firstHalf = RaySegmentDistance(ray, points_[i], points_[i + 1], distance);
    if (distance < best) {
      best = distance;
      result = static_cast<int>(firstHalf ? i : i + 1);
    }
  }
  return result;
}

bool Curve::NearestPointToRay(const Ray& ray, Vec3& point) const {
  float best = kNoHit;
  bool found = false;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vec3 candidate;
    float distance = 0;
    RayPointDistance(ray, points_[i], points_[i + 1], candidate, distance);
    // The first segment is always accepted, so the point comes from a real segment even when every
    // distance is at or above kNoHit.
    if (!found || distance < best) {
      best = distance;
      point = candidate;
      found = true;
    }
  }
  return found;
}

void Curve::NearestRayParameter(const Ray& ray, float& distance, float& t) const {
  distance = kNoHit;
  t = kNoHit;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    float d = 0, param = 0;
    RaySegmentDistanceParam(ray, points_[i], points_[i + 1], d, param);
    // The comparison is strict, so on a tie the earlier segment's parameter is kept.
    if (d < distance) {
      distance = d;
      t = param;
    }
  }
}

int Curve::NearestSegmentToPoint(const Vec3& p, float& t) const {
  float best = kNoHit;
  int result = 0;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    float param = 0;
    const float distance = PointLineDistance(points_[i], points_[i + 1], p, param);
    // t is written only when a segment wins. With no segments, both t and the result of 0 are left
    // from the start.
    if (distance < best) {
      best = distance;
      result = static_cast<int>(i);
      t = param;
    }
  }
  return result;
}

// Zero offset and scale 1 draw the points where they are.
void Curve::Draw(PrimitiveBatch& lines, platform::Color colour) const { DrawTransformed(lines, {}, 1.0f, colour); }

void Curve::DrawTransformed(PrimitiveBatch& lines, const Vec3& offset, float scale, platform::Color colour) const {
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    lines.AddLine(offset + points_[i] * scale, offset + points_[i + 1] * scale, colour);
}

void Curve::DrawFalloff(PrimitiveBatch& lines, platform::Color centreColour, platform::Color outsideColour, int centre,
                        const Vec3& falloff) const {
  if (points_.size() < 2) return;
  // Drawing also overwrites the shared fall-off, so a later FalloffWeight call sees these
  // settings.
  SetFalloffRange(GetNumPoints(), centre, falloff);
  auto colourAt = [&](size_t i) { return MixColours(centreColour, outsideColour, FalloffWeight(static_cast<int>(i))); };
  for (size_t i = 0; i + 1 < points_.size(); ++i)
    lines.AddLine2(points_[i], points_[i + 1], colourAt(i), colourAt(i + 1));
}

void Curve::DrawScreenStrip(platform::Device& device, float originX, float originY, float scale,
                            platform::Color colour) const {
  constexpr size_t kMaxScreenPoints = 3000;
  // Points beyond the first 3000 are left out of the strip.
  std::vector<ScreenVertex> strip(std::min(points_.size(), kMaxScreenPoints));
  for (size_t i = 0; i < strip.size(); ++i)
    strip[i] = {originX + scale * points_[i].x, originY + scale * points_[i].y, 0.5f, 0.5f, colour};
  ::DrawScreenStrip(device, strip);
}

Vec3 Curve::EvaluateBezier(const Curve& control, float t) {
  const int degree = control.GetNumPoints() - 1;
  Vec3 sum;
  for (int i = 0; i <= degree; ++i) {
    // For four control points at t = 0.5, the weights are 1/8, 3/8, 3/8 and 1/8.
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
  // For example, Binomial(3, 1) = 6 / (1 * 2) = 3.
  return factorial(n) / (factorial(k) * factorial(n - k));
}

void SetFalloffRange(int count, int centre, const Vec3& f) {
  // The reach is bounded by the count, so an outside fraction cannot overflow it.
  const double fraction = std::isfinite(f.x) ? std::clamp(double{f.x}, 0.0, 1.0) : 0.0;
  // For a count of 100 and x = 0.1, the reach is 11. At centre 5 that gives a left reach of 5 and
  // a right reach of 11. A fraction that is not finite gives a reach of 1.
  const int reach = static_cast<int>(std::trunc(count * fraction)) + 1;
  // Each side is limited by the points that exist on that side, so a centre at 0 has a left reach
  // of 0 and a left rate of 1.
  const int left = std::min(centre, reach);
  const int right = std::min(count - centre - 1, reach);
  falloff.centre = centre;
  falloff.leftRate = left > 0 ? 1.0f / static_cast<float>(left) : 1.0f;
  falloff.rightRate = right > 0 ? 1.0f / static_cast<float>(right) : 1.0f;
}

float FalloffWeight(int i) {
  // Computed in 64 bits so the subtraction cannot overflow.
  const int64_t d = int64_t{i} - falloff.centre;
  if (d == 0) return 1;
  // With the setup above, i = 3 gives x = 0.4 and a weight of 0.6, while i = 20 gives x = 15/11,
  // which caps at 1 for a weight of 0.
  const float x = d < 0 ? static_cast<float>(-d) * falloff.leftRate : static_cast<float>(d) * falloff.rightRate;
  return 1 - std::min(x, 1.0f);
}
