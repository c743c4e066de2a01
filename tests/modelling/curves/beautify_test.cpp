// Shape fitting of strokes: each fitter, the automatic choice, labels and degenerate strokes.
#include "modelling/curves/beautify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/math/angles.h"
#include "platform/math/vector.h"

namespace {

using platform::Length;
using PointList = std::vector<Vec3>;

// Builds a curve through SetPoints so that the helpers below can take plain point lists.
Curve ToCurve(const PointList& p) {
  Curve c;
  c.SetPoints(p);
  return c;
}

// The fitters and the choice applied to a plain point list, so cases read as point lists.
bool FitPoints(PointList& p, int kind) {
  // Round-trips through a Curve and copies the points back, so the caller sees whatever the fitter
  // left: a fitted shape, a resampled stroke or the stroke unchanged. It returns the fitter's own
  // result.
  Curve c = ToCurve(p);
  const bool made = Beautify(c, kind);
  p.assign(c.Points().begin(), c.Points().end());
  return made;
}

// ChooseBeautify may rewrite the curve. Copying its points back lets a test compare p with the
// input to learn whether the stroke was left alone.
BeautifyChoice ChoosePoints(PointList& p) {
  Curve c = ToCurve(p);
  const BeautifyChoice choice = ChooseBeautify(c);
  p.assign(c.Points().begin(), c.Points().end());
  return choice;
}

float FitError(const PointList& reference, const PointList& fitted) {
  // The :: qualification names the global FitError taking curves, not this point-list wrapper.
  return ::FitError(ToCurve(reference), ToCurve(fitted));
}

// Evaluates the Bezier whose control points are the given list, at parameter t from 0 to 1.
Vec3 EvaluateBezier(const PointList& control, float t) { return Curve::EvaluateBezier(ToCurve(control), t); }

using platform::kPi;

// n points of a dense polyline evenly spaced by arc length, as a stroke drawn at a steady pace.
PointList EvenlySpaced(const PointList& dense, int n) {
  // at[i] is the running arc length from dense[0] to dense[i], so at.back() is the total length.
  std::vector<float> at(dense.size(), 0.0f);
  for (size_t i = 1; i < dense.size(); ++i) at[i] = at[i - 1] + Length(dense[i] - dense[i - 1]);
  PointList p;
  size_t seg = 0;
  for (int i = 0; i < n; ++i) {
    // Output point i targets i/(n-1) of the total, so point 0 targets 0 and point n-1 targets the
    // whole length. The helper needs n of at least 2.
    const float s = at.back() * static_cast<float>(i) / static_cast<float>(n - 1);
    while (seg + 2 < dense.size() && at[seg + 1] < s) ++seg;
    // seg only moves forward because s grows with i. The seg + 2 bound keeps seg + 1 a valid index
    // even when rounding leaves s past every at.
    const float len = at[seg + 1] - at[seg];
    // A zero-length segment gives t = 0 instead of dividing by zero. The clamp catches s falling
    // slightly outside the chosen segment.
    const float t = len > 0 ? std::clamp((s - at[seg]) / len, 0.0f, 1.0f) : 0.0f;
    p.push_back(dense[seg] + (dense[seg + 1] - dense[seg]) * t);
  }
  // The ends are pinned exactly because the summed lengths can leave the last interpolated point a
  // hair off dense.back().
  p.front() = dense.front();
  p.back() = dense.back();
  return p;
}

// n points of Z + a cos(t) x + b sin(t) y for t from t0 to t1, in the x-y plane.
PointList EllipseArc(float a, float b, float t0, float t1, int n, Vec3 z = {}) {
  PointList dense;
  // Samples 4001 points evenly in t, then resamples them by arc length. For an ellipse, equal
  // steps in t are unequal steps along the curve.
  for (int i = 0; i <= 4000; ++i) {
    const float t = t0 + (t1 - t0) * static_cast<float>(i) / 4000.0f;
    dense.push_back(z + Vec3{a * std::cos(t), b * std::sin(t), 0});
  }
  return EvenlySpaced(dense, n);
}

PointList Segment(Vec3 from, Vec3 to, int n) {
  PointList p;
  // Point i sits at i/(n-1) of the way. For example, Segment({0,0,0}, {3,1,0}, 50) puts point 49
  // exactly at (3,1,0).
  for (int i = 0; i < n; ++i) p.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n - 1)));
  return p;
}

PointList SCurve(int n) {
  const PointList control = {{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}};
  PointList dense;
  // The control points make a cubic that swings up, then down, then back to y = 0. It is sampled
  // densely and then spaced evenly.
  for (int i = 0; i <= 4000; ++i) dense.push_back(EvaluateBezier(control, static_cast<float>(i) / 4000.0f));
  return EvenlySpaced(dense, n);
}

// Deterministic jitter of every inner point by up to `amount` in x and y (the ends stay put so a
// closed stroke stays closed).
PointList Jitter(PointList p, float amount) {
  // A fixed seed gives the same noise on every run, so the thresholds in the noisy tests stay
  // reproducible.
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    // Takes 15 bits of the state and maps 0..32767 linearly onto -1..1.
    return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f * 2 - 1;
  };
  // Starts at 1 and stops before the last index, so the first and last points keep their exact
  // positions.
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    p[i].x += amount * next();
    p[i].y += amount * next();
  }
  return p;
}

float DistanceToPolyline(const Vec3& q, const PointList& line) {
  // Lines with fewer than two points have no segment, so the result stays infinite.
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec3 d = line[i + 1] - line[i];
    const float dd = platform::Dot(d, d);
    // Projects q onto the segment and clamps the projection to its ends. A zero-length segment
    // measures to its start point.
    const float t = dd > 0 ? std::clamp(platform::Dot(q - line[i], d) / dd, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, Length(line[i] + d * t - q));
  }
  return best;
}

struct ShapeCase {
  const char* name;
  std::function<PointList()> stroke;
  BeautifyKind expected;
};

// Clean strokes with the kind the automatic choice must pick for each. Every stroke is drawn at an
// even pace through EvenlySpaced.
const ShapeCase kShapes[] = {
    {"line",
     [] {
       return Segment({0, 0, 0}, {3, 1, 0}, 50);
     },
     BeautifyKind::Line},
    {"semi-circle", [] { return EllipseArc(2, 2, 0, kPi, 80); }, BeautifyKind::SemiCircle},
    {"semi-ellipse", [] { return EllipseArc(2, 0.8f, 0, kPi, 80); }, BeautifyKind::SemiEllipse},
    {"arc 270", [] { return EllipseArc(1.5f, 1.5f, 0, 1.5f * kPi, 90); }, BeautifyKind::CircleArc},
    {"closed circle",
     [] {
       PointList p = EllipseArc(1, 1, 0, 2 * kPi, 100);
       // Making the last point exactly equal to the first makes the stroke closed despite sin and
       // cos rounding at 2π.
       p.back() = p.front();
       return p;
     },
     BeautifyKind::LoopCircle},
    {"closed ellipse",
     [] {
       // Made exactly closed, as with the circle above.
       PointList p = EllipseArc(2, 1, 0, 2 * kPi, 100);
       p.back() = p.front();
       return p;
     },
     BeautifyKind::LoopEllipse},
    // Point-symmetric: the loop circle's characteristic points are collinear, so that fitter declines
    // and must not win with the merely resampled stroke.
    {"s-curve", [] { return SCurve(70); }, BeautifyKind::BezierCurve},
};

// Each clean stroke must be fitted, as its expected kind, with an error under 0.02.
TEST(BeautifyChoice, PicksEachShapeForCleanStrokes) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    PointList p = c.stroke();
    const BeautifyChoice choice = ChoosePoints(p);
    EXPECT_TRUE(choice.applied);
    EXPECT_EQ(choice.kind, static_cast<int>(c.expected));
    EXPECT_LT(choice.error, 0.02f);
  }
}

TEST(BeautifyChoice, PicksEachShapeForNoisyStrokesWithinOnePercent) {
  // Jitter of 1 % of the shape's size; the fitted shape must stay within 1.5 % (of its length) of the
  // clean one and be the same kind.
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    const PointList clean = c.stroke();
    PointList noisy = Jitter(clean, 0.02f);
    const BeautifyChoice choice = ChoosePoints(noisy);
    ASSERT_TRUE(choice.applied);
    EXPECT_EQ(choice.kind, static_cast<int>(c.expected));
    // The reference is the clean stroke fitted with the expected kind. The noisy fit is scored
    // against that reference, not against the raw clean points.
    PointList reference = clean;
    FitPoints(reference, static_cast<int>(c.expected));
    EXPECT_LT(FitError(reference, noisy), 0.015f);
  }
}

TEST(BeautifyChoice, ClosedStrokeIsOnlyFittedAsLoop) {
  // A closed square: not a circle nor an ellipse within the looser threshold, and never a line.
  PointList square = Segment({0, 0, 0}, {1, 0, 0}, 20);
  for (const Vec3& corner : {Vec3{1, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 0}}) {
    const PointList side = Segment(square.back(), corner, 20);
    square.insert(square.end(), side.begin() + 1, side.end());
  }
  PointList p = square;
  const BeautifyChoice choice = ChoosePoints(p);
  // Kinds 1 and 2 are B_LOOP_CIRCLE and B_LOOP_ELIPSE in the name table below. Whether or not a
  // fit is applied, the reported kind must be a loop.
  EXPECT_TRUE(choice.kind == 1 || choice.kind == 2);
  if (!choice.applied) {
    // A rejected fit must leave the square untouched and report an error at or above 0.08.
    EXPECT_EQ(p, square);
    EXPECT_GE(choice.error, 0.08f);
  }
}

TEST(BeautifyChoice, UnfittableStrokeIsLeftUnchangedAndSaysSo) {
  // A spiral is none of the shapes.
  PointList dense;
  for (int i = 0; i <= 4000; ++i) {
    // t runs from 0 to 5π, and the radius grows with t, giving two and a half turns of a spiral.
    const float t = static_cast<float>(i) / 4000.0f * 5 * kPi;
    dense.push_back({t * std::cos(t), t * std::sin(t), 0});
  }
  const PointList zig = EvenlySpaced(dense, 120);
  PointList p = zig;
  const BeautifyChoice choice = ChoosePoints(p);
  EXPECT_FALSE(choice.applied);
  EXPECT_EQ(p, zig);
  const std::string text = BeautifyStatusText(choice);
  // rfind with position 0 only matches at the start, so this checks a prefix.
  EXPECT_EQ(text.rfind(" Beautify Error: ", 0), 0u);
  EXPECT_NE(text.find(" - No adequate conversion at 4%"), std::string::npos);
}

TEST(BeautifyChoice, StatusTextHasFiveSignificantDigits) {
  BeautifyChoice c;
  c.kind = 3;
  c.error = 0.0123456f;
  c.applied = true;
  // 0.0123456 is 1.23456 %, rounded to five significant digits as 1.2346. Kind 3 is named
  // B_SEMI_CIRCLE.
  EXPECT_EQ(BeautifyStatusText(c), " Beautify Error: 1.2346% B_SEMI_CIRCLE");
  c.error = 0.005f;
  // 0.5 % prints without trailing zeros.
  EXPECT_EQ(BeautifyStatusText(c), " Beautify Error: 0.5% B_SEMI_CIRCLE");
}

TEST(BeautifyChoice, EmptyAndOnePointStrokesAreLeftAlone) {
  for (PointList p : {PointList{}, PointList{{1, 2, 3}}}) {
    const PointList before = p;
    const BeautifyChoice choice = ChoosePoints(p);
    EXPECT_FALSE(choice.applied);
    EXPECT_EQ(p, before);
  }
}

TEST(BeautifyFitters, SemiCircleBulgesToTheStrokesSideAndKeepsItsEnds) {
  for (float side : {1.0f, -1.0f}) {
    PointList stroke;
    // A bump of height 0.3 over x from -1 to 1, on the side given by the sign. Both ends are (±1,
    // 0, 0).
    for (int i = 0; i <= 30; ++i) {
      const float x = static_cast<float>(i) / 30 * 2 - 1;
      stroke.push_back({x, side * 0.3f * (1 - x * x), 0});
    }
    PointList p = stroke;
    FitPoints(p, static_cast<int>(BeautifyKind::SemiCircle));
    ASSERT_EQ(p.size(), 64u);
    EXPECT_NEAR(Length(p.front() - stroke.front()), 0, 1e-5);
    EXPECT_NEAR(Length(p.back() - stroke.back()), 0, 1e-5);
    // Index 32 of the 64 points is the middle of the half circle through (±1, 0, 0). Its top is at
    // y = ±1.
    EXPECT_NEAR(p[32].y * side, 1.0f, 0.01f);  // a half circle of radius 1 on the bulge's side
    for (const Vec3& q : p) EXPECT_NEAR(Length(q), 1.0f, 1e-4);
  }
}

TEST(BeautifyFitters, LoopFitsEndExactlyOnTheirFirstPoint) {
  for (BeautifyKind kind : {BeautifyKind::LoopCircle, BeautifyKind::LoopEllipse}) {
    // An open arc from 0.2 to 1.8π, so closing it is the fitter's job.
    PointList p = EllipseArc(1, 0.6f, 0.2f, 1.8f * kPi, 50);
    FitPoints(p, static_cast<int>(kind));
    ASSERT_EQ(p.size(), 64u);
    EXPECT_EQ(p.back(), p.front());
  }
}

TEST(BeautifyFitters, CircleArcMoreThanHalfRoundSpansAbovePi) {
  PointList p = EllipseArc(1, 1, 0, 1.5f * kPi, 40);
  FitPoints(p, static_cast<int>(BeautifyKind::CircleArc));
  ASSERT_EQ(p.size(), 64u);
  // Three quarters of the circle: the point half way along sits at 135 degrees.
  EXPECT_NEAR(p[0].x, 1, 1e-4);
  // The last point sits at 1.5π, which is (0, -1).
  EXPECT_NEAR(p[63].y, -1, 1e-4);
  // With 64 points, the middle lies between indices 31 and 32.
  const Vec3 half = (p[31] + p[32]) * 0.5f;
  EXPECT_NEAR(std::atan2(half.y, half.x), 0.75f * kPi, 0.02f);
}

TEST(BeautifyFitters, ArcPassesThroughTheMiddleWhenTheEndLiesBetweenStartAndMiddle) {
  // Out along the unit circle from 0 to 150 degrees, then back to 60: by arc length the middle is at
  // 120 degrees and the end (60) lies between the start and the middle.
  PointList p = EllipseArc(1, 1, 0, 150 * kPi / 180, 60);
  const PointList back = EllipseArc(1, 1, 150 * kPi / 180, 60 * kPi / 180, 40);
  // Skips the first point of the way back, because it repeats the last point of the way out.
  p.insert(p.end(), back.begin() + 1, back.end());
  const Vec3 middle{std::cos(120 * kPi / 180), std::sin(120 * kPi / 180), 0};
  FitPoints(p, static_cast<int>(BeautifyKind::CircleArc));
  EXPECT_LT(DistanceToPolyline(middle, p), 0.01f);
  // The end lies at 60 degrees, where cos is 0.5.
  EXPECT_NEAR(p.back().x, 0.5f, 1e-3);
}

TEST(BeautifyFitters, CollinearArcStaysResampled) {
  for (BeautifyKind kind : {BeautifyKind::CircleArc, BeautifyKind::LoopCircle}) {
    PointList p = Segment({0, 0, 0}, {4, 0, 0}, 10);
    // Collinear points admit no circle, so the fitter returns false. It still leaves the stroke
    // resampled to 64 points.
    EXPECT_FALSE(FitPoints(p, static_cast<int>(kind)));
    ASSERT_EQ(p.size(), 64u);
    EXPECT_NE(p.back(), p.front());  // no loop closing on the early return
    // Point i lies at 4 i / 63 along x.
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i].x, 4.0f * static_cast<float>(i) / 63, 1e-4);
  }
}

TEST(BeautifyFitters, SlantedStraightStrokesKeepTheirEndsUnderArcFits) {
  // Rounding puts the middle of a slanted straight stroke a hair off its chord; the arc fitters must
  // still take it as straight rather than as a vast circle that moves the ends.
  const struct {
    Vec3 from, to;
    int points;
  } strokes[] = {
      {{0.1f, 0.2f, 0.3f}, {3.7f, 2.9f, -1.3f}, 40},
      {{-5.3f, 1.1f, 0}, {7.9f, 9.7f, 0}, 17},
      {{100.3f, -20.1f, 7.7f}, {103.9f, -17.2f, 5.1f}, 64},
      {{0, 0, 0}, {0.013f, 0.007f, -0.011f}, 25},
  };
  for (BeautifyKind kind : {BeautifyKind::CircleArc, BeautifyKind::EllipseArc}) {
    for (const auto& s : strokes) {
      PointList p = Segment(s.from, s.to, s.points);
      FitPoints(p, static_cast<int>(kind));
      // The tolerance scales with the stroke's length. For the first stroke, the length is about
      // 4.78, giving about 4.8e-4.
      const float tolerance = 1e-4f * Length(s.to - s.from);
      ASSERT_FALSE(p.empty());
      EXPECT_LT(Length(p.front() - s.from), tolerance) << s.points;
      EXPECT_LT(Length(p.back() - s.to), tolerance) << s.points;
    }
  }
}

TEST(BeautifyFitters, EllipseArcAndCircleArcAgree) {
  // The two fitters must give bit-identical points for this stroke.
  PointList a = Jitter(EllipseArc(1.2f, 1, 0.3f, 2.5f, 45), 0.01f);
  PointList b = a;
  FitPoints(a, static_cast<int>(BeautifyKind::CircleArc));
  FitPoints(b, static_cast<int>(BeautifyKind::EllipseArc));
  EXPECT_EQ(a, b);
}

TEST(BeautifyFitters, BezierOfThreeOrMorePointsRunsThroughBothEnds) {
  for (int n : {3, 4, 17, 200}) {
    SCOPED_TRACE(n);
    PointList stroke = SCurve(n);
    PointList p = stroke;
    FitPoints(p, static_cast<int>(BeautifyKind::BezierCurve));
    // The Bezier fitter outputs 32 points, whatever the input count from 3 up.
    ASSERT_EQ(p.size(), 32u);
    EXPECT_NEAR(Length(p.front() - stroke.front()), 0, 1e-5);
    EXPECT_NEAR(Length(p.back() - stroke.back()), 0, 1e-5);
  }
}

TEST(BeautifyFitters, BezierOfDegenerateStrokesStaysFinite) {
  const PointList cases[] = {
      Segment({0, 0, 0}, {3, 0, 0}, 3),            // straight: singular system
      PointList{{0, 0, 0}, {1, 1, 0}},             // two points: the straight cubic
      PointList{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},  // no length at all
  };
  for (const PointList& stroke : cases) {
    PointList p = stroke;
    FitPoints(p, static_cast<int>(BeautifyKind::BezierCurve));
    ASSERT_EQ(p.size(), 32u);
    for (const Vec3& q : p) {
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
      // If all points coincide, the stroke is measured as a two-point polyline at that point. A
      // one-point line would measure as infinitely far.
      EXPECT_LT(DistanceToPolyline(
                    q, stroke.size() > 1 && stroke.front() != stroke.back() ? stroke : PointList{stroke[0], stroke[0]}),
                1e-4);
    }
  }
  PointList one{{5, 5, 5}};
  FitPoints(one, static_cast<int>(BeautifyKind::BezierCurve));
  // A single point is left unchanged.
  EXPECT_EQ(one, (PointList{{5, 5, 5}}));
}

TEST(BeautifyFitters, LineAndLoopKinds) {
  PointList p = Jitter(Segment({0, 0, 0}, {2, 2, 0}, 30), 0.05f);
  const Vec3 first = p.front(), last = p.back();
  FitPoints(p, static_cast<int>(BeautifyKind::Line));
  // A line fit keeps only the two end points.
  EXPECT_EQ(p, (PointList{first, last}));

  PointList loop = EllipseArc(1, 1, 0, 1.5f * kPi, 21);
  // The loop fit moves both ends onto their midpoint.
  const Vec3 meet = (loop.front() + loop.back()) * 0.5f;
  FitPoints(loop, static_cast<int>(BeautifyKind::Loop));
  EXPECT_NEAR(Length(loop.front() - meet), 0, 1e-5);
  EXPECT_NEAR(Length(loop.back() - meet), 0, 1e-5);
}

TEST(BeautifyFitters, UnknownKindsLeaveTheStrokeUnchanged) {
  // Kinds outside the name table's 0..8 leave the stroke alone, and all of them are named
  // MAX_B_MODE.
  for (int kind : {-1, 9, 10, 1000}) {
    PointList p = SCurve(12);
    const PointList before = p;
    FitPoints(p, kind);
    EXPECT_EQ(p, before);
    EXPECT_EQ(BeautifyKindName(kind), "MAX_B_MODE");
  }
}

TEST(BeautifyFitError, IsInfiniteForShapesWithoutLength) {
  const PointList stroke = Segment({0, 0, 0}, {1, 0, 0}, 5);
  // The error is infinite when either side has no points or no length. Identical strokes score 0.
  EXPECT_TRUE(std::isinf(FitError(stroke, PointList{{1, 1, 1}, {1, 1, 1}})));
  EXPECT_TRUE(std::isinf(FitError(stroke, PointList{})));
  EXPECT_TRUE(std::isinf(FitError(PointList{}, stroke)));
  EXPECT_FLOAT_EQ(FitError(stroke, stroke), 0.0f);
}

TEST(BeautifyLabels, MatchWithAndWithoutBlanks) {
  struct Case {
    const char* label;
    std::optional<BeautifyKind> kind;
  };
  // Blanks and tabs anywhere in a label are ignored, but case is not. A plural, an empty label and
  // "Loop" give no kind.
  const Case cases[] = {
      {"Straight Line", BeautifyKind::Line},
      {"StraightLine", BeautifyKind::Line},
      {" Straight\tLine ", BeautifyKind::Line},
      {"Semi-Circle", BeautifyKind::SemiCircle},
      {"Semi-Ellipse", BeautifyKind::SemiEllipse},
      {"Circle-Arc", BeautifyKind::CircleArc},
      {"Ellipse-Arc", BeautifyKind::EllipseArc},
      {"Bezier-Curve", BeautifyKind::BezierCurve},
      {"straight line", std::nullopt},
      {"Loop", std::nullopt},
      {"", std::nullopt},
      {"Straight Lines", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BeautifyKindFromLabel(c.label), c.kind) << c.label;
}

TEST(BeautifyLabels, KindNamesFollowTheTable) {
  // The index of each name is the kind's integer value, ending with the out-of-range name.
  const char* names[] = {"B_LINE",           "B_LOOP_CIRCLE",    "B_LOOP_ELIPSE", "B_SEMI_CIRCLE",  "B_SEMI_ELIPSE",
                         "B_CIRCLE_SEGMENT", "B_ELIPSE_SEGMENT", "B_LOOP",        "B_BEZIER_CURVE", "MAX_B_MODE"};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(BeautifyKindName(k), names[k]);
}

}  // namespace
