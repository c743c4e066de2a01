// Mesh points: editing, storage, triangulation, lifting onto the surface and relaxation.
#include "modelling/meshpoints/mesh_points.h"

#include <algorithm>
#include <cmath>

#include "modelling/surfaces/object_render.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/math/run_time_rand.h"
#include "platform/math/vector.h"

namespace {

// Two 4-byte floats and a 4-byte integer make one record. The size both checks the available bytes
// and skips extra records.
constexpr size_t kRecordSize = 12;  // u, v, word

// Into 0..1; anything not finite counts as 0.
float Clamp01(float x) { return x > 0 ? (x < 1 ? x : 1) : 0; }

// A resting point has zero velocity and a zero word. A NaN fails `x > 0` and lands on 0.
MeshPoint RestingPoint(float u, float v) { return {Clamp01(u), Clamp01(v)}; }

}  // namespace

void MeshPoints::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU32(static_cast<uint32_t>(points_.size()));
  // This zero is the count of extra records that Load reads and drops.
  ar.WriteU32(0);
  for (const MeshPoint& p : points_) {
    ar.WriteF32(p.u);
    ar.WriteF32(p.v);
    ar.WriteI32(p.word);
  }
  ar.Close();
}

void MeshPoints::Load(File& file) {
  // The faces are cleared before anything is read, so the mesh is empty even when reading throws.
  ClearFaces();
  Archive ar(file, Archive::Mode::Load);
  const uint32_t count = ar.ReadU32();
  const uint32_t extra = ar.ReadU32();
  // The sum is taken in 64 bits, so 0xFFFFFFFF points plus 1 extra record cannot wrap to 0 and
  // pass the check.
  ar.ExpectAvailable(uint64_t{count} + extra, kRecordSize, "mesh point records");
  std::vector<MeshPoint> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const float u = ar.ReadF32();
    const float v = ar.ReadF32();
    MeshPoint p = RestingPoint(u, v);
    p.word = ar.ReadI32();
    read.push_back(p);
  }
  // Records a later version may add; their meaning is unknown here.
  for (uint32_t i = 0; i < extra; ++i)
    for (size_t k = 0; k < kRecordSize / 4; ++k) ar.ReadU32();
  // points_ is replaced only after every record has been read.
  points_ = std::move(read);
  selected_ = -1;
}

void MeshPoints::AddMeshPoint(float u, float v) {
  points_.push_back(RestingPoint(u, v));
  selected_ = static_cast<int>(points_.size()) - 1;
}

void MeshPoints::SelectMeshPoint(float u, float v) {
  selected_ = -1;
  float best = 1.0e14f;
  for (size_t i = 0; i < points_.size(); ++i) {
    const float du = points_[i].u - u, dv = points_[i].v - v;
    const float d = du * du + dv * dv;
    // The strict `<` keeps the first of equally near points.
    if (d < best) {
      best = d;
      selected_ = static_cast<int>(i);
    }
  }
}

void MeshPoints::MoveMeshPoint(float u, float v) {
  if (selected_ == -1) return;
  points_[static_cast<size_t>(selected_)] = RestingPoint(u, v);
  // A moved point invalidates the incremental path, so the next Triangulate rebuilds everything.
  meshedPoints_ = 0;
}

void MeshPoints::DeleteMeshPoint() {
  if (selected_ == -1) return;
  points_.erase(points_.begin() + selected_);
  selected_ = points_.empty() ? -1 : 0;
  meshedPoints_ = 0;
}

void MeshPoints::ClearFaces() {
  mesher_.Clear();
  pointOfVertex_.clear();
  geometry_.Clear();
  mirrored_.Clear();
  meshedPoints_ = 0;
  faceOfTriangle_.clear();
  triangleOfFace_.clear();
}

GeometryVertex MeshPoints::Lift(const MeshPoint& p, bool mirrorImage) const {
  GeometryVertex v;
  surface_->EvaluateAt(p.u, p.v, v.position, v.normal, mirrorImage);
  v.u1 = v.u2 = p.u;
  v.v1 = v.v2 = p.v;
  return v;
}

// Incremental insertion needs at least 3 points already meshed, no more meshed than exist, the
// same surface object, and the same fold and flip it was lifted with.
bool MeshPoints::CanInsertNewPoints(const SurfaceObject& surface) const {
  return meshedPoints_ >= 3 && meshedPoints_ <= points_.size() && surface_ == &surface &&
         surface.IsFolded() == liftedFolded_ && surface.IsFlipped() == liftedFlipped_;
}

bool MeshPoints::InsertPoint(size_t i) {
  if (mesher_.Insert({points_[i].u, points_[i].v}) != DelaunayMesher::Insertion::Inserted) return false;
  // A point that landed on another one makes no vertex, so vertex numbers need not follow point numbers.
  pointOfVertex_.push_back(static_cast<int32_t>(i));
  return true;
}

void MeshPoints::Triangulate(const SurfaceObject& surface) {
  geometry_.SetRefillPending();
  if (CanInsertNewPoints(surface)) {
    // LiftNewestPoint runs while meshedPoints_ is still the new point's index. The counter steps
    // only afterwards.
    for (; meshedPoints_ < points_.size(); ++meshedPoints_) LiftNewestPoint(InsertPoint(meshedPoints_));
    return;
  }
  surface_ = &surface;
  // Too few points for a face: the old faces would name points that may be gone.
  if (points_.size() < 3) return ClearFaces();
  mesher_.Begin(kEnclosure[0], kEnclosure[1], kEnclosure[2]);
  mesher_.Reserve(static_cast<int>(points_.size()) + 3);
  // Mesher vertices 0 to 2 are the enclosing corners, hence the three -1 entries ahead of the
  // points.
  pointOfVertex_.assign(3, -1);
  // In their order, as points added one at a time go in: where points tie on a circle, the triangles
  // depend on the order.
  for (size_t i = 0; i < points_.size(); ++i) InsertPoint(i);
  meshedPoints_ = points_.size();
  BuildFaces(surface);
}

std::optional<GeometryTriangle> MeshPoints::FaceOf(const DelaunayMesher::Triangle& t) const {
  GeometryTriangle face;
  for (size_t k = 0; k < 3; ++k) {
    const auto vertex = static_cast<size_t>(t.vertex[k]);
    const int32_t point = vertex < pointOfVertex_.size() ? pointOfVertex_[vertex] : -1;
    if (point < 0 || static_cast<size_t>(point) >= points_.size()) return std::nullopt;
    face.index[k] = point;
  }
  // Corners are swapped unless the surface is flipped, which gives the face its winding.
  if (!liftedFlipped_) std::swap(face.index[0], face.index[1]);
  return face;
}

void MeshPoints::AddFace(int32_t triangle, const GeometryTriangle& face) {
  // The new face takes the number equal to the face count before it is added.
  faceOfTriangle_[static_cast<size_t>(triangle)] = GetFaceCount();
  triangleOfFace_.push_back(triangle);
  ForEachHalf([&face](GeometryBuffer& half, bool mirrorImage) {
    // The mirrored half gets corners 0 and 1 swapped, so it winds the other way.
    half.AddTriangle(mirrorImage ? GeometryTriangle{{face.index[1], face.index[0], face.index[2]}} : face);
  });
}

void MeshPoints::RemoveFace(int32_t face) {
  // The last face takes its place, in both halves alike.
  const int32_t last = GetFaceCount() - 1;
  // The removed triangle's entry is cleared first. When face equals last, nothing else is
  // remapped.
  faceOfTriangle_[static_cast<size_t>(triangleOfFace_[static_cast<size_t>(face)])] = -1;
  if (face != last) {
    triangleOfFace_[static_cast<size_t>(face)] = triangleOfFace_[static_cast<size_t>(last)];
    faceOfTriangle_[static_cast<size_t>(triangleOfFace_[static_cast<size_t>(face)])] = face;
  }
  triangleOfFace_.pop_back();
  ForEachHalf([face, last](GeometryBuffer& half, bool) {
    half.Triangles()[static_cast<size_t>(face)] = half.Triangles()[static_cast<size_t>(last)];
    half.SetCounts(half.GetVertexCount(), last);
  });
}

void MeshPoints::LiftNewestPoint(bool inserted) {
  const auto n = static_cast<int>(meshedPoints_);  // the newest point; as many are lifted already
  const MeshPoint& point = points_[meshedPoints_];
  const std::span<const int32_t> fan = inserted ? mesher_.Fan() : std::span<const int32_t>{};
  // This is an upper bound for the reserve: the current faces plus one new face per fan triangle.
  const int faceRoom = GetFaceCount() + static_cast<int>(fan.size());
  ForEachHalf([&](GeometryBuffer& half, bool mirrorImage) {
    half.Grow(n + 1, faceRoom);
    half.SetCounts(n + 1, half.GetTriangleCount());
    half.Vertices()[static_cast<size_t>(n)] = Lift(point, mirrorImage);
  });
  // New mesher triangle numbers start with no face.
  faceOfTriangle_.resize(static_cast<size_t>(mesher_.TriangleCount()), -1);
  // Every old face in the fan is removed before any is added. A fan triangle whose number is
  // reused would otherwise have its entry overwritten by AddFace while its old face stays.
  for (int32_t triangle : fan)
    if (const int32_t face = faceOfTriangle_[static_cast<size_t>(triangle)]; face >= 0) RemoveFace(face);
  for (int32_t triangle : fan)
    if (const std::optional<GeometryTriangle> face = FaceOf(mesher_.Triangles()[static_cast<size_t>(triangle)]))
      AddFace(triangle, *face);
}

void MeshPoints::BuildFaces(const SurfaceObject& surface) {
  surface_ = &surface;
  geometry_.SetRefillPending();
  liftedFolded_ = surface.IsFolded();
  liftedFlipped_ = surface.IsFlipped();
  const int n = static_cast<int>(points_.size());
  const int triangles = mesher_.TriangleCount();
  mirrored_.Clear();
  ForEachHalf([&](GeometryBuffer& half, bool mirrorImage) {
    // At least one triangle of room is reserved, even when the mesher has none.
    half.Allocate(n, std::max(triangles, 1));
    for (const MeshPoint& p : points_) half.AddVertex(Lift(p, mirrorImage));
  });
  faceOfTriangle_.assign(static_cast<size_t>(triangles), -1);
  triangleOfFace_.clear();
  for (int32_t t = 0; t < triangles; ++t)
    if (const std::optional<GeometryTriangle> face = FaceOf(mesher_.Triangles()[static_cast<size_t>(t)]))
      AddFace(t, *face);
  // Points lifted that the mesher does not hold yet: the next triangulation starts afresh.
  if (meshedPoints_ != points_.size()) meshedPoints_ = 0;
}

Vec3 MeshPoints::Evaluate(size_t i) const {
  Vec3 position, normal;
  surface_->EvaluateAt(points_[i].u, points_[i].v, position, normal, false);
  return position;
}

void MeshPoints::PullEdge(size_t from, size_t to, const Vec3& fromPosition, const Vec3& toPosition, bool& inserted) {
  const float du = points_[to].u - points_[from].u, dv = points_[to].v - points_[from].v;
  // The 0.001 keeps the division finite when both ends share (u, v).
  const float flat = std::sqrt(du * du + dv * dv) + 0.001f;
  const float nu = du / flat, nv = dv / flat;
  // stretch is a tenth of the edge's length in (u, v) plus its length on the surface.
  const float stretch = 0.1f * (flat + platform::Length(toPosition - fromPosition));
  // A long edge is split now and then, at most once a step.
  if (stretch > 0.1f && !inserted && 10 * stretch >= static_cast<float>(platform::Rand() % 100)) {
    points_.push_back(RestingPoint(points_[from].u + du / 2, points_[from].v + dv / 2));
    inserted = true;
  }
  // Contracts when positive, expands when negative.
  const float f = (std::min(4 * stretch * stretch, 0.5f) - 0.01f) * 0.25f;
  points_[from].du += f * nu;
  points_[from].dv += f * nv;
  points_[to].du -= f * nu;
  points_[to].dv -= f * nv;
}

void MeshPoints::Relax() {
  if (!surface_) return;
  const size_t n = points_.size();
  for (MeshPoint& p : points_) {
    // Every velocity is damped by 10% each step.
    p.du *= 0.9f;
    p.dv *= 0.9f;
  }
  bool inserted = false;
  for (int i = 0; i < GetFaceCount(); ++i) {
    const GeometryTriangle face = geometry_.Triangles()[static_cast<size_t>(i)];
    // Faces naming an index outside the n points held at the start are skipped. Points split off
    // in this step are not moved until the next step.
    if (std::ranges::any_of(face.index, [n](int32_t k) { return k < 0 || static_cast<size_t>(k) >= n; })) continue;
    std::array<Vec3, 3> position;
    // The three positions are evaluated once per face, before its edges are pulled. An edge shared
    // by two faces is pulled once from each.
    for (size_t k = 0; k < 3; ++k) position[k] = Evaluate(static_cast<size_t>(face.index[k]));
    for (size_t k = 0; k < 3; ++k) {
      const size_t next = (k + 1) % 3;
      PullEdge(static_cast<size_t>(face.index[k]), static_cast<size_t>(face.index[next]), position[k], position[next],
               inserted);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    MeshPoint& p = points_[i];
    const float speed = std::sqrt(p.du * p.du + p.dv * p.dv);
    // The speed is capped at 0.1 while keeping the direction. For example, a velocity of (0.3,
    // 0.4) becomes (0.06, 0.08).
    if (speed > 0.1f) {
      p.du *= 0.1f / speed;
      p.dv *= 0.1f / speed;
    }
    // A point at or past u 0 or 1 has its du zeroed in either direction, and v is handled
    // likewise.
    if (p.u <= 0 || p.u >= 1) p.du = 0;
    if (p.v <= 0 || p.v >= 1) p.dv = 0;
    p.u = Clamp01(p.u + 0.01f * p.du);
    p.v = Clamp01(p.v + 0.01f * p.dv);
  }
  // With more than four points, the first four are pinned to the square's corners every step.
  if (n > 4) {
    constexpr std::array<std::array<float, 2>, 4> kCorners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    for (size_t i = 0; i < 4; ++i) {
      points_[i].u = kCorners[i][0];
      points_[i].v = kCorners[i][1];
    }
  }
  // Every step, not only after a split: moved points can fold the old triangles over one another.
  meshedPoints_ = 0;
  // With meshedPoints_ at 0 the incremental path is refused, so every point is inserted again.
  Triangulate(*surface_);
}

MeshArrays MeshPoints::GetMeshArrays(int index_base, bool mirrored) const {
  MeshArrays out;
  MirrorPlane plane;
  if (surface_) plane = {surface_->GetMirrorPoint(), surface_->GetMirrorNormal()};
  int base = index_base;
  for (const GeometryBuffer* half : {&geometry_, &mirrored_}) {
    for (const GeometryTriangle& t : half->Triangles()) {
      std::array<int32_t, 3> f{t.index[0] + base, t.index[1] + base, t.index[2] + base};
      // When mirrored, corners 0 and 1 are swapped, so the reflected faces keep their facing.
      if (mirrored) std::swap(f[0], f[1]);
      out.faces.push_back(f);
    }
    // The mirrored half's indices are offset by the first set's vertex count, on top of
    // index_base.
    base += half->GetVertexCount();
  }
  for (const GeometryBuffer* half : {&geometry_, &mirrored_})
    AppendMeshVertices(*half, mirrored ? &plane : nullptr, out.vertices);
  return out;
}
