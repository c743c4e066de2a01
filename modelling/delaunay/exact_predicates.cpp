// Filtered exact orientation and in-circle tests: error-bounded double arithmetic first, then the exact
// value as an expansion (a sum of non-overlapping doubles, smallest first), whose largest component
// carries the sign (J. R. Shewchuk, 1997).
#include "modelling/delaunay/exact_predicates.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kEpsilon = 0x1p-53;  // half an ulp of 1
constexpr double kSplitter = 0x1p27 + 1;
// Bounds on the rounding error of the filters below, relative to the sum of the magnitudes involved.
constexpr double kOrientBound = (3 + 16 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10 + 96 * kEpsilon) * kEpsilon;

using Expansion = std::vector<double>;

int SignOf(double x) { return (x > 0) - (x < 0); }

// x + y == a + b exactly, x the rounded sum.
void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

// As TwoSum, for |a| >= |b|.
void FastTwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  y = b - (x - a);
}

// hi + lo == a, each half with at most 26 significant bits.
void Split(double a, double& hi, double& lo) {
  const double c = kSplitter * a;
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

// x + y == a * b exactly, x the rounded product; b already split.
void TwoProduct(double a, double b, double bhi, double blo, double& x, double& y) {
  x = a * b;
  double ahi, alo;
  Split(a, ahi, alo);
  const double err1 = x - ahi * bhi;
  const double err2 = err1 - alo * bhi;
  const double err3 = err2 - ahi * blo;
  y = alo * blo - err3;
}

Expansion Difference(double a, double b) {
  const double x = a - b;
  const double bv = a - x;
  const double av = x + bv;
  const double y = (a - av) + (bv - b);
  return y != 0 ? Expansion{y, x} : Expansion{x};
}

// e + b, zero components dropped.
Expansion Grow(const Expansion& e, double b) {
  Expansion h;
  h.reserve(e.size() + 1);
  double q = b;
  for (double component : e) {
    double sum, tail;
    TwoSum(q, component, sum, tail);
    q = sum;
    if (tail != 0) h.push_back(tail);
  }
  if (q != 0) h.push_back(q);
  return h;
}

Expansion Add(const Expansion& e, const Expansion& f) {
  Expansion h = e;
  for (double component : f) h = Grow(h, component);
  return h;
}

Expansion Negated(Expansion e) {
  for (double& component : e) component = -component;
  return e;
}

// e * b, zero components dropped.
Expansion Scale(const Expansion& e, double b) {
  Expansion h;
  if (e.empty() || b == 0) return h;
  h.reserve(2 * e.size());
  double bhi, blo;
  Split(b, bhi, blo);
  double q, tail;
  TwoProduct(e[0], b, bhi, blo, q, tail);
  if (tail != 0) h.push_back(tail);
  for (size_t i = 1; i < e.size(); ++i) {
    double high, low, sum;
    TwoProduct(e[i], b, bhi, blo, high, low);
    TwoSum(q, low, sum, tail);
    if (tail != 0) h.push_back(tail);
    FastTwoSum(high, sum, q, tail);
    if (tail != 0) h.push_back(tail);
  }
  if (q != 0) h.push_back(q);
  return h;
}

Expansion Multiply(const Expansion& e, const Expansion& f) {
  Expansion h;
  for (double component : f) h = Add(h, Scale(e, component));
  return h;
}

int Sign(const Expansion& e) { return e.empty() ? 0 : SignOf(e.back()); }

// p * s - q * r exactly.
Expansion CrossTerm(const Expansion& p, const Expansion& s, const Expansion& q, const Expansion& r) {
  return Add(Multiply(p, s), Negated(Multiply(q, r)));
}

int ExactOrient(Point2 a, Point2 b, Point2 c) {
  return Sign(CrossTerm(Difference(a.x, c.x), Difference(b.y, c.y), Difference(a.y, c.y), Difference(b.x, c.x)));
}

int ExactInCircle(Point2 a, Point2 b, Point2 c, Point2 d) {
  const Expansion adx = Difference(a.x, d.x), ady = Difference(a.y, d.y);
  const Expansion bdx = Difference(b.x, d.x), bdy = Difference(b.y, d.y);
  const Expansion cdx = Difference(c.x, d.x), cdy = Difference(c.y, d.y);
  const Expansion alift = Add(Multiply(adx, adx), Multiply(ady, ady));
  const Expansion blift = Add(Multiply(bdx, bdx), Multiply(bdy, bdy));
  const Expansion clift = Add(Multiply(cdx, cdx), Multiply(cdy, cdy));
  const Expansion det =
      Add(Add(Multiply(alift, CrossTerm(bdx, cdy, cdx, bdy)), Multiply(blift, CrossTerm(cdx, ady, adx, cdy))),
          Multiply(clift, CrossTerm(adx, bdy, bdx, ady)));
  return Sign(det);
}

}  // namespace

int Orient2d(Point2 a, Point2 b, Point2 c) {
  const double left = (double{a.x} - c.x) * (double{b.y} - c.y);
  const double right = (double{a.y} - c.y) * (double{b.x} - c.x);
  const double det = left - right;
  // Products of opposite signs (or a zero one) cannot make the difference change sign.
  if ((left > 0 && right <= 0) || (left < 0 && right >= 0) || left == 0) return SignOf(det);
  const double bound = kOrientBound * std::fabs(left + right);
  if (det > bound || -det > bound) return SignOf(det);
  return ExactOrient(a, b, c);
}

int InCircle(Point2 a, Point2 b, Point2 c, Point2 d) {
  const double adx = double{a.x} - d.x, ady = double{a.y} - d.y;
  const double bdx = double{b.x} - d.x, bdy = double{b.y} - d.y;
  const double cdx = double{c.x} - d.x, cdy = double{c.y} - d.y;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy, blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kInCircleBound * permanent;
  if (det > bound || -det > bound) return SignOf(det);
  return ExactInCircle(a, b, c, d);
}
