// Beautify: shape fitters from a stroke's characteristic points, and the automatic choice among them.
#include "modelling/curves/beautify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/command_text.h"
#include "modelling/curves/curve.h"
#include "platform/geometry/curve_geometry.h"
#include "platform/math/angles.h"
#include "platform/math/vector.h"

namespace {

using platform::Cross;
using platform::Dot;
using platform::Length;
using platform::Normalize;

using platform::kPi;
using platform::kTwoPi;
// Every fitter indexes its last point as kFitPoints - 1. That index is valid only after
// ResampleForFit has confirmed the count.
constexpr int kFitPoints = 64;
// The Bezier shape is written as this many points, evaluated at t = i / 31 so that both ends land
// exactly at t = 0 and t = 1.
constexpr int kBezierPoints = 32;

// Indexed directly by the kind number. The last entry is the answer for any number outside the
// table.
constexpr std::array<std::string_view, 10> kKindNames = {
    "B_LINE",           "B_LOOP_CIRCLE",    "B_LOOP_ELIPSE", "B_SEMI_CIRCLE",  "B_SEMI_ELIPSE",
    "B_CIRCLE_SEGMENT", "B_ELIPSE_SEGMENT", "B_LOOP",        "B_BEZIER_CURVE", "MAX_B_MODE"};
// Keeps one name for each kind plus the trailing fallback, so that Count is 9 and every kind from
// 0 to 8 has a name.
static_assert(kKindNames.size() == static_cast<size_t>(BeautifyKind::Count) + 1);

struct Label {
  std::string_view text;
  BeautifyKind kind;
};
// Only six kinds can be reached by label. The loop kinds have no entry, so a label lookup never
// yields them.
constexpr std::array<Label, 6> kLabels = {{{"Straight Line", BeautifyKind::Line},
                                           {"Semi-Circle", BeautifyKind::SemiCircle},
                                           {"Semi-Ellipse", BeautifyKind::SemiEllipse},
                                           {"Circle-Arc", BeautifyKind::CircleArc},
                                           {"Ellipse-Arc", BeautifyKind::EllipseArc},
                                           {"Bezier-Curve", BeautifyKind::BezierCurve}}};

// Rewrites every point as Z + cos(t) U + sin(t) V, t running from 0 to span, in double precision so a
// far centre (a flat arc) does not move the points.
void WriteEllipse(Curve& c, const Vec3d& z, const Vec3d& u, const Vec3d& v, double span) {
  const int n = c.GetNumPoints();
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the last point at exactly `span`. For example, with 64 points and
    // span pi, point 32 sits at 32/63 of pi.
    const double t = static_cast<double>(i) / static_cast<double>(n - 1) * span;
    c.GetPoint(i) = (z + u * std::cos(t) + v * std::sin(t)).ToFloat();
  }
}

void WriteEllipse(Curve& c, const Vec3& z, const Vec3& u, const Vec3& v, float span) {
  // Widens the inputs to double and forwards them, so both overloads write the same points.
  WriteEllipse(c, Vec3d(z), Vec3d(u), Vec3d(v), span);
}

// Every fitter but the line, loop and Bezier works on the stroke resampled to 64 points.
bool ResampleForFit(Curve& c) {
  // Resample leaves a curve of fewer than two points as it was, so the count check is how a fitter
  // learns that it has no stroke to fit.
  c.Resample(kFitPoints);
  return c.GetNumPoints() == kFitPoints;
}

// The vector in the plane of U and D perpendicular to U, on D's side, with the given length.
Vec3 SideAxis(const Vec3& u, const Vec3& d, float length) { return Normalize(Cross(Cross(u, d), u)) * length; }

bool FitSemiEllipse(Curve& p, bool circular) {
  // The centre is the midpoint of the ends and U points to the first point, so angle 0 is the
  // first point and angle pi is the last. The side axis leans towards the stroke's half-length
  // point. For ends (0,0,0) and (2,0,0) with a mid point of (1,0.5,0), the semi-ellipse's side is
  // 0.5 and the semi-circle's is 1.
  if (!ResampleForFit(p)) return false;
  const Vec3 f = p.GetPoint(0), e = p.GetPoint(kFitPoints - 1);
  const Vec3 z = (f + e) * 0.5f;
  const Vec3 u = f - z;
  const Vec3 d = p.GetPointAtDistance(p.GetLength() / 2) - z;
  const float side = circular ? Length(u) : Length(d);
  WriteEllipse(p, z, u, SideAxis(u, d, side), kPi);
  return true;
}

bool FitLoopCircle(Curve& p) {
  if (!ResampleForFit(p)) return false;
  const float len = p.GetLength();
  const Vec3 m = (p.GetPoint(0) + p.GetPoint(kFitPoints - 1)) * 0.5f;
  // The circle passes through the midpoint of the ends and the points at one and two thirds of the
  // length. The third output is not used.
  const Vec3 q1 = p.GetPointAtDistance(len * 0.33333334f);
  const Vec3 q2 = p.GetPointAtDistance(len * 0.6666667f);
  Vec3 z;
  float r = 0, r2 = 0;
  if (!CircleThrough3Points(m, q1, q2, z, r, r2)) return false;  // collinear: stays as resampled
  const Vec3 u = m - z;
  // Angle 0 lies at the ends' midpoint. The side axis points towards q1, so the circle runs in the
  // same direction as the stroke.
  WriteEllipse(p, z, Normalize(u) * r, SideAxis(u, q1 - z, r), kTwoPi);
  // The first point is copied onto the last because cos and sin of 2 pi in rounding need not
  // return the start exactly.
  p.GetPoint(kFitPoints - 1) = p.GetPoint(0);
  return true;
}

bool FitLoopEllipse(Curve& p) {
  if (!ResampleForFit(p)) return false;
  const float len = p.GetLength();
  const Vec3 m = (p.GetPoint(0) + p.GetPoint(kFitPoints - 1)) * 0.5f;
  const Vec3 q1 = p.GetPointAtDistance(len / 4), q2 = p.GetPointAtDistance(len / 2);
  const Vec3 q3 = p.GetPointAtDistance(len * 3 / 4);
  // The centre is the average of four points spread a quarter of the length apart. U, from the
  // centre to the ends' midpoint, is one semi-axis.
  const Vec3 z = (m + q1 + q2 + q3) * 0.25f;
  const Vec3 u = m - z;
  // Half the difference between the quarter and three-quarter points gives the other semi-axis its
  // length. SideAxis makes that semi-axis perpendicular to U.
  const Vec3 w = (q1 - q3) * 0.5f;
  WriteEllipse(p, z, u, SideAxis(u, w, Length(w)), kTwoPi);
  p.GetPoint(kFitPoints - 1) = p.GetPoint(0);
  return true;
}

// Circular arc from the first point through the middle to the last; the ellipse arc is the same.
bool FitCircleArc(Curve& p) {
  if (!ResampleForFit(p)) return false;
  const Vec3 f = p.GetPoint(0), e = p.GetPoint(kFitPoints - 1);
  const Vec3 mid = p.GetPointAtDistance(p.GetLength() / 2);
  const std::optional<PreciseCircle> circle = CircleThrough(f, mid, e);
  if (!circle) return false;  // collinear: stays as resampled
  const Vec3d z = circle->centre;
  const Vec3d fz = Vec3d(f) - z, mz = Vec3d(mid) - z, ez = Vec3d(e) - z;
  // U and V form a basis of length equal to the radius in the arc's plane. V is the part of mz
  // perpendicular to fz, so the middle point always has a positive V component and an angle
  // between 0 and pi.
  const Vec3d u = Normalize(fz) * circle->radius;
  const Vec3d v = Normalize(Cross(Cross(fz, mz), fz)) * circle->radius;
  auto angle = [&](const Vec3d& x) { return std::atan2(Dot(x, v), Dot(x, u)); };
  // The first point lies at angle 0, so the span starts as the end's angle within atan2's range of
  // -pi to pi.
  double span = angle(ez) - angle(fz);
  const double midAngle = angle(mz);
  // When the end has a negative angle, the arc has to go the long way round through the middle. An
  // end at -pi/2 gives a span of 3 pi/2.
  if (midAngle * (span / 2) < 0) span += kTwoPi;
  // When the end lies between the start and the middle, the arc must run the other way round.
  if (!(midAngle > 0 && midAngle < span) && span > 0) span -= kTwoPi;
  WriteEllipse(p, z, u, v, span);
  return true;
}

bool FitBezierCurve(Curve& p) {
  if (p.GetNumPoints() < 2) return false;
  // Four control points, so EvaluateBezier below works with degree 3.
  const Curve control = FitBezier(p.Points());
  std::vector<Vec3> shape(static_cast<size_t>(kBezierPoints));
  for (size_t i = 0; i < shape.size(); ++i)
    shape[i] = Curve::EvaluateBezier(control, static_cast<float>(i) / static_cast<float>(kBezierPoints - 1));
  p.SetPoints(shape);
  return true;
}

}  // namespace

std::string_view BeautifyKindName(int kind) {
  // A number outside 0 to 8 falls back to "MAX_B_MODE".
  if (kind < 0 || kind >= static_cast<int>(BeautifyKind::Count)) return kKindNames.back();
  return kKindNames[static_cast<size_t>(kind)];
}

std::optional<BeautifyKind> BeautifyKindFromLabel(std::string_view label) {
  // A linear scan in table order, so the first matching label wins.
  for (const Label& l : kLabels)
    if (SameIgnoringBlanks(l.text, label)) return l.kind;
  return std::nullopt;
}

bool Beautify(Curve& points, int kind) {
  // Every number outside the enumerated kinds reaches the default case and leaves the curve
  // untouched.
  switch (static_cast<BeautifyKind>(kind)) {
    case BeautifyKind::Line:
      // A resample to two points keeps both ends exactly, so the line is the chord from the first
      // point to the last.
      points.Resample(2);
      return points.GetNumPoints() == 2;
    case BeautifyKind::LoopCircle:
      return FitLoopCircle(points);
    case BeautifyKind::LoopEllipse:
      return FitLoopEllipse(points);
    case BeautifyKind::SemiCircle:
      return FitSemiEllipse(points, true);
    case BeautifyKind::SemiEllipse:
      return FitSemiEllipse(points, false);
    case BeautifyKind::CircleArc:
    // Both arc kinds share the circular fitter, so an ellipse arc comes out circular.
    case BeautifyKind::EllipseArc:
      return FitCircleArc(points);
    case BeautifyKind::Loop:
      // The closed loop keeps its point count. Only a curve of fewer than two points makes it
      // fail.
      points.CloseLoop();
      return points.GetNumPoints() >= 2;
    case BeautifyKind::BezierCurve:
      return FitBezierCurve(points);
    default:
      return false;
  }
}

float FitError(const Curve& reference, const Curve& fitted) {
  const float length = fitted.GetLength();
  // The negated test also turns a NaN length into infinity.
  if (!(length > 0)) return std::numeric_limits<float>::infinity();
  // Dividing by the length makes the error independent of scale. An RMS of 0.4 over a shape of
  // length 10 gives 0.04, which just misses the open-stroke threshold because that comparison is
  // strict.
  const float e = reference.RmsDistance(fitted) / length;
  return std::isfinite(e) ? e : std::numeric_limits<float>::infinity();
}

Curve FitBezier(std::span<const Vec3> points) {
  const size_t m = points.size();
  if (m < 2) return {};
  // Chord-length parameters; a stroke without length is parameterised by index.
  std::vector<double> u(m, 0.0);
  // The parameters are running chord lengths. Points 1 and 3 apart give 0, 1/3 and 1 after the
  // division below.
  for (size_t j = 1; j < m; ++j) u[j] = u[j - 1] + Length(points[j] - points[j - 1]);
  const double total = u.back();
  for (size_t j = 0; j < m; ++j) u[j] = total > 0 ? u[j] / total : static_cast<double>(j) / static_cast<double>(m - 1);
  // Forced to exactly 1, because the running sum divided by the total can round below it.
  u.back() = 1.0;

  const Vec3 p0 = points.front(), p3 = points.back();
  // Keeps the tangent sample indexes in range for short strokes.
  const auto clampIndex = [m](long i) { return static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(m) - 1)); };
  const long last = static_cast<long>(m) - 1;
  // The tangents are taken towards the point about an eighth of the way in from each end. With 65
  // points the indexes are 9 and 55. With 2 points they clamp to 1 and 0, so both tangents run
  // along the chord.
  const Vec3 t1 = Normalize(points[clampIndex(last / 8 + 1)] - p0);
  const Vec3 t2 = Normalize(points[clampIndex(7 * last / 8 - 1)] - p3);

  // The least-squares normal equations in the two unknown tangent lengths. h is the Bezier with
  // both lengths at zero, and a1 and a2 are the columns that each length scales.
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (size_t j = 0; j < m; ++j) {
    const double s = u[j], r = 1 - s;
    const Vec3 a1 = t1 * static_cast<float>(3 * s * r * r);
    const Vec3 a2 = t2 * static_cast<float>(3 * s * s * r);
    const Vec3 h =
        p0 * static_cast<float>(r * r * r + 3 * s * r * r) + p3 * static_cast<float>(3 * s * s * r + s * s * s);
    const Vec3 d = points[j] - h;
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    x1 += Dot(a1, d);
    x2 += Dot(a2, d);
  }
  const double det = c11 * c22 - c12 * c12;
  // Cramer's rule applied to the 2 by 2 system.
  double alpha1 = (c22 * x1 - c12 * x2) / det;
  double alpha2 = (c11 * x2 - c12 * x1) / det;
  // The determinant is judged relative to c11 * c22, so the test does not depend on the stroke's
  // scale.
  if (!(det > 1e-12 * c11 * c22) || !std::isfinite(alpha1) || !std::isfinite(alpha2)) {
    // Straight or degenerate strokes: inner control points a third of the chord along each tangent.
    alpha1 = alpha2 = Length(p3 - p0) / 3.0;
  }
  const Vec3 control[] = {p0, p0 + t1 * static_cast<float>(alpha1), p3 + t2 * static_cast<float>(alpha2), p3};
  Curve result;
  result.SetPoints(control);
  return result;
}

// The stroke itself is changed only once, at the end, and only when the best error beats the
// threshold.
BeautifyChoice ChooseBeautify(Curve& points) {
  BeautifyChoice best;
  if (points.GetNumPoints() == 0) return best;
  // A closed stroke's ends practically coincide. It tries only kinds 1 and 2, named B_LOOP_CIRCLE
  // and B_LOOP_ELIPSE in the name table, and uses the looser threshold of 0.08.
  const bool closed = Length(points.GetPoint(0) - points.GetPoint(points.GetNumPoints() - 1)) < 1.0e-9f;
  const int firstKind = closed ? 1 : 0;
  const int lastKind = closed ? 2 : 8;
  const float threshold = closed ? 0.08f : 0.04f;
  for (int kind = firstKind; kind <= lastKind; ++kind) {
    // Each kind is fitted on fresh copies, so one candidate never sees another's output.
    Curve reference = points;
    Curve shape = points;
    // A fitter that declined (collinear characteristic points) made no shape: it is no candidate.
    if (!Beautify(shape, kind)) continue;
    // The curve with fewer points is resampled up to the other's count, so FitError compares index
    // by index.
    if (reference.GetNumPoints() < shape.GetNumPoints())
      reference.Resample(shape.GetNumPoints());
    else
      shape.Resample(reference.GetNumPoints());
    const float e = FitError(reference, shape);
    // The comparison is strict, so on a tie the lower kind number stays the winner.
    if (e < best.error) {
      best.error = e;
      best.kind = kind;
    }
    if (e < 0.02f) break;  // an excellent fit ends the search
  }
  if (best.error < threshold) {
    // Running the chosen fitter again on the original stroke reproduces the shape that won on the
    // copy.
    Beautify(points, best.kind);
    best.applied = true;
  }
  return best;
}

std::string BeautifyStatusText(const BeautifyChoice& choice) {
  char percent[32];
  // The error is shown as a percentage with up to five significant digits. An error of 0.0312
  // prints as 3.12.
  std::snprintf(percent, sizeof percent, "%.5g", static_cast<double>(choice.error) * 100.0);
  std::string text = " Beautify Error: ";
  text += percent;
  text += "% ";
  text += BeautifyKindName(choice.kind);
  // When nothing was applied, the kind may be the winner that missed the threshold or, with no
  // candidate at all, Count, whose name is "MAX_B_MODE".
  if (!choice.applied) text += " - No adequate conversion at 4%";
  return text;
}
