// The paint maps' hashed uniform grid: build, and the walk from the segment's far end back to its origin.
#include "modelling/raycast/grid_machine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modelling/objects/edit_item.h"
#include "modelling/raycast/mesh_feeders.h"
#include "modelling/raycast/ray_counters.h"
#include "modelling/surfaces/surface_object.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float Axis(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Faces that FaceCorners rejects never become grid triangles, but ExtendBox still grows the grid
// box over the mesh. Each kept triangle is stored as its first corner plus two edges, the form
// IntersectTwoSided takes.
void GridMachine::AppendMesh(const GeometryBuffer& mesh) {
  BoundingBox object;
  for (const GeometryTriangle& face : mesh.Triangles()) {
    const auto corners = FaceCorners(mesh.Vertices(), face);
    if (!corners) continue;
    const auto& [a, b, c] = *corners;
    // Mailbox 0 can never match a query, because queryNumber_ starts at 0 and is incremented
    // before its first use.
    triangles_.push_back({0, a->position, b->position - a->position, c->position - a->position});
    object.AddPoint(a->position);
    object.AddPoint(b->position);
    object.AddPoint(c->position);
  }
  // There is one box per mesh, so RayQuery can turn away a segment that crosses only the empty
  // space between objects.
  objectBoxes_.push_back(object);
  mesh.ExtendBox(box_);
}

void GridMachine::Build() {
  size_t faces = 0;
  for (EditItem* item : objects_)
    if (item->HasSurface() && item->GetMesh())
      faces += static_cast<size_t>(item->GetMesh()->Geometry().GetTriangleCount());
  // The count is taken over whole meshes before any face is dropped, so triangles_ grows at most
  // once.
  triangles_.reserve(triangles_.size() + faces);
  for (EditItem* item : objects_)
    if (item->HasSurface() && item->GetMesh()) AppendMesh(item->GetMesh()->Geometry());
  // After this, a second Build adds no triangles; it only hashes again the triangles already held.
  objects_.clear();

  // Cubic cells from the largest extent; a grid of one point (or of nothing) keeps cells of size 1.
  const Vec3 size = box_.maximum - box_.minimum;
  // Example: extents 70, 10 and 35 give cell 70 / 35 = 2 and counts 35, 5 and 18 (ceil of 17.5). A
  // zero, negative or NaN extent gives a count of 1.
  const float cell = std::max({size.x, size.y, size.z}) / kDivisions;
  cellSize_ = std::isfinite(cell) && cell > 0 ? cell : 1;
  const auto along = [this](float extent) {
    const float count = std::ceil(extent / cellSize_);
    return count >= kDivisions ? kDivisions : count >= 1 ? static_cast<int>(count) : 1;
  };
  cells_ = {along(size.x), along(size.y), along(size.z)};
  // 35 cubed is 42875, which is below kMaxBuckets. For in-range cells, k + 35 (j + 35 i) runs from
  // 0 to 42874, so each cell gets its own bucket.
  const int64_t cells = int64_t{kDivisions} * kDivisions * kDivisions;
  bucketStarts_.assign(static_cast<size_t>(std::min<int64_t>(cells, kMaxBuckets)) + 1, 0);

  // Counted first, then filled: every bucket's entries lie together.
  const auto forEachCell = [this](const GridTriangle& tri, auto visit) {
    BoundingBox box;
    box.AddPoint(tri.v0);
    box.AddPoint(tri.v0 + tri.edge1);
    box.AddPoint(tri.v0 + tri.edge2);
    const Cell lo = CellOf(box.minimum), hi = CellOf(box.maximum);
    for (int i = lo.i; i <= hi.i; ++i)
      for (int j = lo.j; j <= hi.j; ++j)
        for (int k = lo.k; k <= hi.k; ++k) visit(BucketOf({i, j, k}));
  };
  // Each count is stored one slot up, so the prefix sum turns slot b into the start of bucket b.
  // Example: counts 2, 0 and 3 become starts 0, 2, 2 and 5.
  for (const GridTriangle& tri : triangles_) forEachCell(tri, [this](uint32_t b) { ++bucketStarts_[b + 1]; });
  for (size_t b = 1; b < bucketStarts_.size(); ++b) bucketStarts_[b] += bucketStarts_[b - 1];
  bucketEntries_.assign(bucketStarts_.back(), 0);
  // These are per-bucket write cursors, so inside a bucket the triangle indices stay in ascending
  // order.
  std::vector<uint32_t> fill(bucketStarts_.begin(), bucketStarts_.end() - 1);
  for (uint32_t t = 0; t < triangles_.size(); ++t)
    forEachCell(triangles_[t], [&](uint32_t b) { bucketEntries_[fill[b]++] = t; });
}

GridMachine::Cell GridMachine::CellOf(const Vec3& p) const {
  const auto index = [this](float coordinate, float minimum, int count) {
    const float f = std::floor((coordinate - minimum) / cellSize_);
    if (!(f >= 0)) return 0;  // below the grid, or not a number
    // The comparison is done in float before the cast, so a huge quotient clamps instead of
    // overflowing the int conversion. Example: minimum 0, cell 2, coordinate 70 gives 35, which
    // clamps to 34.
    return f >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(f);
  };
  return {index(p.x, box_.minimum.x, cells_.i), index(p.y, box_.minimum.y, cells_.j),
          index(p.z, box_.minimum.z, cells_.k)};
}

uint32_t GridMachine::BucketOf(const Cell& cell) const {
  // This needs the bucketStarts_ that Build assigns.
  const int64_t buckets = static_cast<int64_t>(bucketStarts_.size() - 1);
  const int64_t h = cell.k + int64_t{kDivisions} * (cell.j + int64_t{kDivisions} * cell.i);
  // The second modulo lifts a negative remainder. Example: h = -3 and B = 10 give -3, then 7, then
  // 7.
  return static_cast<uint32_t>(((h % buckets) + buckets) % buckets);
}

bool GridMachine::AnyObjectOverlaps(const BoundingBox& segment) const {
  return std::ranges::any_of(objectBoxes_, [&](const BoundingBox& object) { return object.Overlaps(segment); });
}

void GridMachine::SearchCell(const Cell& cell, const QueryRay& ray, uint64_t query, float& best, bool& found) {
  const uint32_t b = BucketOf(cell);
  for (uint32_t e = bucketStarts_[b]; e < bucketStarts_[b + 1]; ++e) {
    GridTriangle& tri = triangles_[bucketEntries_[e]];
    // A triangle hashed into several cells along the walk is tested once per query. It is marked
    // even when it misses.
    if (tri.mailbox == query) {
      ++g_rayCounters.mailboxSkips;
      continue;
    }
    tri.mailbox = query;
    ++g_rayCounters.intersectionTests;
    float t = 0;
    if (!IntersectTwoSided(tri.v0, tri.edge1, tri.edge2, ray.origin, ray.direction, t)) continue;
    // Only t in (0, rayLength_] counts, and an equal t keeps the earlier triangle.
    if (!(t > 0 && t <= rayLength_) || (found && t <= best)) continue;
    best = t;
    found = true;
  }
}

bool GridMachine::RayQuery(const QueryRay& ray, RayHit* hit) {
  if (bucketEntries_.empty() || !(rayLength_ > 0) || !std::isfinite(rayLength_)) return false;
  if (!Finite(ray.origin) || !Finite(ray.direction)) return false;
  BoundingBox segment;
  segment.AddPoint(ray.origin);
  segment.AddPoint(ray.origin + ray.direction * rayLength_);
  if (!segment.Overlaps(box_) || !AnyObjectOverlaps(segment)) return false;
  const uint64_t query = ++queryNumber_;

  // The part of the segment inside the grid box, as parameters along the direction.
  float near = 0, far = rayLength_;
  // This clips the segment to the box slab by slab. Example: origin x = -5, direction x = 1, box x
  // from 0 to 70 and length 100 give a = 5 and b = 75, so near is 5 and far is 75.
  for (int k = 0; k < 3; ++k) {
    const float o = Axis(ray.origin, k), d = Axis(ray.direction, k);
    const float lo = Axis(box_.minimum, k), hi = Axis(box_.maximum, k);
    if (d == 0) {
      if (o < lo || o > hi) return false;
      continue;
    }
    const float a = (lo - o) / d, b = (hi - o) / d;
    near = std::max(near, std::min(a, b));
    far = std::min(far, std::max(a, b));
  }
  // A NaN bound also fails this test.
  if (!(near <= far)) return false;

  // The walk starts at the far end of the clipped segment, because the farthest hit is wanted.
  Cell cell = CellOf(ray.origin + ray.direction * far);
  float best = 0;
  bool found = false;
  for (;;) {
    ++g_rayCounters.cells;
    SearchCell(cell, ray, query, best, found);
    // Where the walk leaves this cell towards the origin: the latest of the three boundary crossings.
    float exit = -kInfinity;
    int axis = 0, step = 0;
    const int index[3] = {cell.i, cell.j, cell.k};
    for (int k = 0; k < 3; ++k) {
      const float d = Axis(ray.direction, k);
      if (d == 0) continue;
      // Walking back against a positive direction leaves a cell through its lower face, whose
      // index is the cell's own; against a negative direction it leaves through the upper face, at
      // index + 1.
      const int boundary = d > 0 ? index[k] : index[k] + 1;
      const float t = (Axis(box_.minimum, k) + static_cast<float>(boundary) * cellSize_ - Axis(ray.origin, k)) / d;
      if (t > exit) {
        exit = t;
        axis = k;
        step = d > 0 ? -1 : 1;
      }
    }
    // A hit at or beyond this boundary is the farthest: every nearer cell holds only nearer hits.
    if ((found && best >= exit) || exit < near || step == 0) break;
    int& moved = axis == 0 ? cell.i : axis == 1 ? cell.j : cell.k;
    moved += step;
    // Leaving the grid ends the walk.
    if (moved < 0 || moved >= (axis == 0 ? cells_.i : axis == 1 ? cells_.j : cells_.k)) break;
  }
  // hit may be null, and it is written only on a hit.
  if (found && hit) hit->t = best;
  if (found) ++g_rayCounters.foundIntersections;
  return found;
}

// This reads only triangles_, so it works after AppendMesh even without Build. It ignores
// rayLength_ and the mailboxes, and an equal t keeps the earlier triangle.
bool GridMachine::LinearQuery(const QueryRay& ray, RayHit* hit) {
  bool found = false;
  float best = kInfinity, t = 0;
  for (const GridTriangle& tri : triangles_) {
    if (!IntersectTwoSided(tri.v0, tri.edge1, tri.edge2, ray.origin, ray.direction, t) || !(t > 0) || t >= best)
      continue;
    best = t;
    found = true;
  }
  if (found && hit) hit->t = best;
  return found;
}
