// Bowyer-Watson insertion with exact predicates: locate by walking, grow the cavity across edges,
// refill it with a fan whose neighbour links are stitched through the cavity's boundary.
#include "modelling/delaunay/delaunay_mesher.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

bool IsFinite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

int Next(int side) { return side == 2 ? 0 : side + 1; }
int Prev(int side) { return side == 0 ? 2 : side - 1; }

// The distance along a Hilbert curve through a 65536 x 65536 grid.
uint32_t HilbertIndex(uint32_t x, uint32_t y) {
  constexpr uint32_t kMask = 0xFFFF;
  uint32_t d = 0;
  for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = kMask - x;
        y = kMask - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

// A coordinate's cell in 0..65535 of the span [low, high].
uint32_t GridCell(float value, double low, double high) {
  if (!(high > low)) return 0;
  const double t = (double{value} - low) / (high - low);
  return static_cast<uint32_t>(std::clamp(t, 0.0, 1.0) * 65535.0);
}

}  // namespace

bool DelaunayMesher::Begin(Point2 a, Point2 b, Point2 c) {
  Clear();
  if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) return false;
  const int turn = Orient2d(a, b, c);
  if (turn == 0) return false;
  vertices_.insert(vertices_.end(), {a, b, c});
  triangles_.push_back(
      {turn > 0 ? std::array<int32_t, 3>{0, 1, 2} : std::array<int32_t, 3>{0, 2, 1}, {kNone, kNone, kNone}});
  visit_.push_back(0);
  fanStartingAt_.assign(3, 0);
  last_ = 0;
  return true;
}

void DelaunayMesher::Clear() {
  vertices_.clear();
  triangles_.clear();
  cavity_.clear();
  visit_.clear();
  stamp_ = 0;
  last_ = 0;
}

void DelaunayMesher::Reserve(int vertices) {
  const size_t n = static_cast<size_t>(std::max(vertices, 0));
  vertices_.reserve(n);
  fanStartingAt_.reserve(n);
  // A triangulation of n vertices inside a triangle has 2n - 5 triangles.
  triangles_.reserve(2 * n);
  visit_.reserve(2 * n);
}

uint32_t DelaunayMesher::NextRandom() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

bool DelaunayMesher::StrictlyInsideEnclosure(Point2 p) const {
  if (triangles_.empty()) return false;
  // Vertices 0, 1, 2 are the enclosing corners, in the order Begin was given them.
  const int turn = Orient2d(vertices_[0], vertices_[1], vertices_[2]);
  return Orient2d(vertices_[0], vertices_[1], p) == turn && Orient2d(vertices_[1], vertices_[2], p) == turn &&
         Orient2d(vertices_[2], vertices_[0], p) == turn;
}

int32_t DelaunayMesher::NearStart(Point2 p) {
  // Jump and walk (E. P. Mucke, I. Saias and B. Zhu, 1996): about the cube root of the vertex count picked
  // at random shortens the expected walk to the same length.
  const auto count = static_cast<uint32_t>(vertices_.size());
  const auto distance = [p](Point2 q) {
    const double dx = double{q.x} - double{p.x}, dy = double{q.y} - double{p.y};
    return dx * dx + dy * dy;
  };
  uint32_t nearest = count - 1;
  double nearestDistance = distance(vertices_[nearest]);
  for (int k = static_cast<int>(std::cbrt(static_cast<double>(count))); k > 0; --k) {
    const uint32_t v = NextRandom() % count;
    if (const double d = distance(vertices_[v]); d < nearestDistance) {
      nearest = v;
      nearestDistance = d;
    }
  }
  return fanStartingAt_[nearest];
}

int32_t DelaunayMesher::Locate(Point2 p, int32_t start) {
  int32_t at = start;
  int32_t came_from = kNone;
  for (;;) {
    const Triangle& t = triangles_[static_cast<size_t>(at)];
    // Trying the sides in a random order keeps the walk from circling.
    const int first = static_cast<int>(NextRandom() % 3);
    int32_t next = kNone;
    for (int k = 0, side = first; k < 3; ++k, side = Next(side)) {
      const int32_t across = t.neighbour[static_cast<size_t>(side)];
      // The enclosing edges hold every point inside, and p is known to lie inside the edge just crossed.
      if (across == kNone || across == came_from) continue;
      const Point2 from = vertices_[static_cast<size_t>(t.vertex[static_cast<size_t>(Next(side))])];
      const Point2 to = vertices_[static_cast<size_t>(t.vertex[static_cast<size_t>(Prev(side))])];
      if (Orient2d(from, to, p) < 0) {
        next = across;
        break;
      }
    }
    if (next == kNone) return at;
    came_from = at;
    at = next;
  }
}

void DelaunayMesher::CollectCavity(int32_t start, Point2 p) {
  if (stamp_ >= std::numeric_limits<uint32_t>::max() - 2) {
    std::fill(visit_.begin(), visit_.end(), 0u);
    stamp_ = 0;
  }
  stamp_ += 2;
  const uint32_t inside = stamp_, outside = stamp_ + 1;
  cavity_.clear();
  boundary_.clear();
  // The triangle holding p holds it strictly inside its circumcircle, even when p lies on one of its edges.
  cavity_.push_back(start);
  visit_[static_cast<size_t>(start)] = inside;
  for (size_t k = 0; k < cavity_.size(); ++k) {
    const int32_t at = cavity_[k];
    for (int side = 0; side < 3; ++side) {
      const Triangle& t = triangles_[static_cast<size_t>(at)];
      const int32_t across = t.neighbour[static_cast<size_t>(side)];
      if (across != kNone) {
        uint32_t& mark = visit_[static_cast<size_t>(across)];
        if (mark == inside) continue;
        if (mark != outside) {
          const Triangle& o = triangles_[static_cast<size_t>(across)];
          if (InCircle(vertices_[static_cast<size_t>(o.vertex[0])], vertices_[static_cast<size_t>(o.vertex[1])],
                       vertices_[static_cast<size_t>(o.vertex[2])], p) > 0) {
            mark = inside;
            cavity_.push_back(across);
            continue;
          }
          mark = outside;
        }
      }
      int outsideSide = 0;
      if (across != kNone) {
        const auto& links = triangles_[static_cast<size_t>(across)].neighbour;
        outsideSide = static_cast<int>(std::find(links.begin(), links.end(), at) - links.begin());
      }
      boundary_.push_back(
          {t.vertex[static_cast<size_t>(Next(side))], t.vertex[static_cast<size_t>(Prev(side))], across, outsideSide});
    }
  }
}

void DelaunayMesher::FillCavity(int32_t vertex) {
  // A cavity is a disc whose corners all lie on its boundary: B boundary edges enclose B - 2 triangles,
  // and the fan that replaces them has B.
  assert(boundary_.size() == cavity_.size() + 2);
  if (fanStartingAt_.size() < vertices_.size()) fanStartingAt_.resize(vertices_.size());
  std::vector<int32_t>& slots = cavity_;
  while (slots.size() < boundary_.size()) {
    slots.push_back(static_cast<int32_t>(triangles_.size()));
    triangles_.push_back({});
    visit_.push_back(0);
  }
  for (size_t i = 0; i < boundary_.size(); ++i) {
    const BoundaryEdge& e = boundary_[i];
    const int32_t at = slots[i];
    triangles_[static_cast<size_t>(at)] = {{e.from, e.to, vertex}, {kNone, kNone, e.outside}};
    if (e.outside != kNone)
      triangles_[static_cast<size_t>(e.outside)].neighbour[static_cast<size_t>(e.outsideSide)] = at;
    fanStartingAt_[static_cast<size_t>(e.from)] = at;
  }
  fanStartingAt_[static_cast<size_t>(vertex)] = slots.back();
  // Fan triangle (from, to, v) meets, across (to, v), the one starting at `to`, whose side (v, to) faces back.
  for (size_t i = 0; i < boundary_.size(); ++i) {
    const int32_t at = slots[i];
    const int32_t after = fanStartingAt_[static_cast<size_t>(boundary_[i].to)];
    triangles_[static_cast<size_t>(at)].neighbour[0] = after;
    triangles_[static_cast<size_t>(after)].neighbour[1] = at;
  }
  last_ = slots.back();
}

DelaunayMesher::Insertion DelaunayMesher::Insert(Point2 p) { return Insert(p, WalkFrom::NearVertex); }

DelaunayMesher::Insertion DelaunayMesher::Insert(Point2 p, WalkFrom from) {
  if (!IsFinite(p)) return Insertion::NotFinite;
  if (!StrictlyInsideEnclosure(p)) return Insertion::Outside;
  const int32_t at = Locate(p, from == WalkFrom::NearVertex ? NearStart(p) : last_);
  for (int32_t v : triangles_[static_cast<size_t>(at)].vertex) {
    const Point2 q = vertices_[static_cast<size_t>(v)];
    if (q.x == p.x && q.y == p.y) return Insertion::Duplicate;
  }
  CollectCavity(at, p);
  const auto vertex = static_cast<int32_t>(vertices_.size());
  vertices_.push_back(p);
  FillCavity(vertex);
  return Insertion::Inserted;
}

std::vector<int32_t> DelaunayMesher::InsertAll(std::span<const Point2> points) {
  std::vector<int32_t> made(points.size(), kNone);
  double lowX = 0, highX = 0, lowY = 0, highY = 0;
  bool any = false;
  for (const Point2& p : points) {
    if (!IsFinite(p)) continue;
    lowX = any ? std::min(lowX, double{p.x}) : p.x;
    highX = any ? std::max(highX, double{p.x}) : p.x;
    lowY = any ? std::min(lowY, double{p.y}) : p.y;
    highY = any ? std::max(highY, double{p.y}) : p.y;
    any = true;
  }
  // The curve position in the high half, the point's place in the low half: equal positions keep their order.
  std::vector<uint64_t> order;
  order.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (!IsFinite(points[i])) continue;
    const uint64_t along = HilbertIndex(GridCell(points[i].x, lowX, highX), GridCell(points[i].y, lowY, highY));
    order.push_back(along << 32 | i);
  }
  std::sort(order.begin(), order.end());
  Reserve(VertexCount() + static_cast<int>(order.size()));
  for (uint64_t key : order) {
    const size_t i = key & 0xFFFFFFFFu;
    if (Insert(points[i], WalkFrom::LastTriangle) == Insertion::Inserted) made[i] = VertexCount() - 1;
  }
  return made;
}
