// The generated triangles of a surface: array management, transforms and the refill of device buffers.
#include "modelling/surfaces/geometry_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/geometry/ray_triangle.h"
#include "platform/geometry/vec3_helpers.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "platform/threads/parallel_bands.h"

namespace {

using platform::Status;

// A stored vertex: position, normal and both coordinate pairs, 40 bytes.
constexpr size_t kStoredVertexFloats = 10;

// The w component of the transformed point is dropped without a divide.
Vec3 TransformPoint(const Vec3& p, const platform::Matrix& m) {
  const platform::Vector4 r = platform::Transform(p, m);
  return {r.x, r.y, r.z};
}

// One vertex as the device reads it.
struct SurfaceVertex {
  Vec3 position;
  Vec3 normal;
  uint32_t diffuse = 0;
  uint32_t specular = 0;
  float u1 = 0, v1 = 0;
  float u2 = 0, v2 = 0;
  float u3 = 0, v3 = 0;
};
// The device vertex layout must match the declared stride byte for byte. Upload always leaves u3
// and v3 at zero.
static_assert(sizeof(SurfaceVertex) == kSurfaceVertexStride);

// Locks a whole device buffer and unlocks it on every path out.
template <typename Buffer>
class BufferLock {
 public:
  // The buffer counts as locked only if Lock succeeds and also yields a non-null pointer. Only
  // then does the destructor unlock it.
  explicit BufferLock(Buffer& buffer) : buffer_(buffer) {
    locked_ = buffer_.Lock(0, 0, &data_, 0) == Status::Ok && data_;
  }
  ~BufferLock() {
    if (locked_) buffer_.Unlock();
  }
  // Copying is deleted so the buffer can never be unlocked twice.
  BufferLock(const BufferLock&) = delete;
  BufferLock& operator=(const BufferLock&) = delete;
  bool locked() const { return locked_; }
  uint8_t* data() const { return data_; }

 private:
  Buffer& buffer_;
  uint8_t* data_ = nullptr;
  bool locked_ = false;
};

}  // namespace

// Only the CPU arrays and counts are copied; the device buffers are not shared with the source.
GeometryBuffer::GeometryBuffer(const GeometryBuffer& other)
    : arraysReady_(other.arraysReady_),
      vertices_(other.vertices_),
      vertexCount_(other.vertexCount_),
      triangles_(other.triangles_),
      triangleCount_(other.triangleCount_) {}

GeometryBuffer& GeometryBuffer::operator=(const GeometryBuffer& other) {
  if (this == &other) return *this;
  arraysReady_ = other.arraysReady_;
  vertices_ = other.vertices_;
  vertexCount_ = other.vertexCount_;
  triangles_ = other.triangles_;
  triangleCount_ = other.triangleCount_;
  // The target keeps its own device buffers but has them refilled from the new arrays at the next
  // upload.
  deviceReady_ = false;
  refillPending_ = true;
  return *this;
}

GeometryBuffer& GeometryBuffer::operator=(GeometryBuffer&& other) noexcept {
  if (this == &other) return *this;
  arraysReady_ = other.arraysReady_;
  vertices_ = std::move(other.vertices_);
  vertexCount_ = other.vertexCount_;
  triangles_ = std::move(other.triangles_);
  triangleCount_ = other.triangleCount_;
  // The source is released, so it loses its device buffers and counts as well as its arrays.
  other.Release();
  deviceReady_ = false;
  refillPending_ = true;
  return *this;
}

void GeometryBuffer::Release() {
  vertices_ = {};
  triangles_ = {};
  vertexCount_ = triangleCount_ = 0;
  deviceVertices_.Reset();
  deviceIndices_.Reset();
  deviceVertexCount_ = deviceIndexCount_ = 0;
  arraysReady_ = deviceReady_ = false;
  refillPending_ = true;
}

// Keeps the arrays and their capacity; only the counts and readiness are reset.
void GeometryBuffer::Clear() {
  vertexCount_ = triangleCount_ = 0;
  arraysReady_ = deviceReady_ = false;
  refillPending_ = true;
}

// Negative counts are taken as zero. An array is reassigned only when its size differs. The whole
// triangle array is returned for the caller to fill, with the counts at zero.
std::span<GeometryTriangle> GeometryBuffer::Allocate(int nv, int nt) {
  Clear();
  const size_t vertices = static_cast<size_t>(std::max(nv, 0));
  const size_t triangles = static_cast<size_t>(std::max(nt, 0));
  if (vertices != vertices_.size()) vertices_.assign(vertices, GeometryVertex{});
  // Zeroed rather than left as they were, so no stale edge mask or index reaches an exporter.
  if (triangles != triangles_.size()) triangles_.assign(triangles, GeometryTriangle{});
  arraysReady_ = true;
  return triangles_;
}

// Never shrinks and never resets the counts. When growth is needed it is by at least half again:
// with 100 triangles and 110 wanted, the array becomes 150.
void GeometryBuffer::Grow(int nv, int nt) {
  const auto grow = [](auto& array, int wanted) {
    const size_t size = static_cast<size_t>(std::max(wanted, 0));
    if (size > array.size()) array.resize(std::max(size, array.size() + array.size() / 2));
  };
  grow(vertices_, nv);
  grow(triangles_, nt);
  arraysReady_ = true;
}

// Fails without writing once the count reaches the array size.
bool GeometryBuffer::AddVertex(const GeometryVertex& v) {
  if (static_cast<size_t>(vertexCount_) >= vertices_.size()) return false;
  vertices_[static_cast<size_t>(vertexCount_++)] = v;
  return true;
}

bool GeometryBuffer::AddTriangle(const GeometryTriangle& t) {
  if (static_cast<size_t>(triangleCount_) >= triangles_.size()) return false;
  triangles_[static_cast<size_t>(triangleCount_++)] = t;
  return true;
}

// The quad is split along the shared edge b–c into two triangles. It returns -1 without adding
// either one unless there is room for both, so no half-quad is ever written. On success it returns
// the index of the second triangle.
int GeometryBuffer::AddQuad(int a, int b, int c, int d) {
  if (static_cast<size_t>(triangleCount_) + 2 > triangles_.size()) return -1;
  AddTriangle({{a, b, c}, 3});
  AddTriangle({{d, c, b}, 3});
  return triangleCount_ - 1;
}

// Walks the whole array, not just the first vertexCount_ entries. Each vertex is independent, so
// the bands can run in parallel.
void GeometryBuffer::SaveVertices() {
  ForEachBand(vertices_.size(), BandCount(vertices_.size(), kVerticesPerBand),
              [this](size_t, size_t begin, size_t end) {
                for (GeometryVertex& v : std::span(vertices_).subspan(begin, end - begin)) {
                  v.savedPosition = v.position;
                  v.savedNormal = v.normal;
                }
              });
}

void GeometryBuffer::RestoreVertices() {
  ForEachBand(vertices_.size(), BandCount(vertices_.size(), kVerticesPerBand),
              [this](size_t, size_t begin, size_t end) {
                for (GeometryVertex& v : std::span(vertices_).subspan(begin, end - begin)) {
                  v.position = v.savedPosition;
                  v.normal = v.savedNormal;
                }
              });
}

// The saved positions and normals are transformed too, so a later RestoreVertices gives the moved
// shape. Normals change only when a normal matrix is given.
void GeometryBuffer::Transform(const platform::Matrix& m, const platform::Matrix* n) {
  for (GeometryVertex& v : vertices_) {
    v.position = TransformPoint(v.position, m);
    v.savedPosition = TransformPoint(v.savedPosition, m);
    if (n) {
      v.normal = platform::TransformNormal(v.normal, *n);
      v.savedNormal = platform::TransformNormal(v.savedNormal, *n);
    }
  }
  refillPending_ = true;
}

// Each count is clamped to 0 through the capacity of its array.
void GeometryBuffer::SetCounts(int vertices, int triangles) {
  vertexCount_ = std::clamp(vertices, 0, GetVertexCapacity());
  triangleCount_ = std::clamp(triangles, 0, GetTriangleCapacity());
}

int GeometryBuffer::ExtendBox(BoundingBox& box) const {
  // Component by component here rather than through calls: rebuilds walk every vertex. Minima and
  // maxima do not depend on the order they are taken in, so bands may take them apart.
  const std::span<const GeometryVertex> vertices = Vertices();
  const size_t bands = BandCount(vertices.size(), kVerticesPerBand);
  // Each band starts from the incoming box, so merging the bands gives the same result as a single
  // walk.
  std::vector<BoundingBox> boxes(bands, box);
  ForEachBand(vertices.size(), bands, [&](size_t band, size_t begin, size_t end) {
    Vec3 lo = boxes[band].minimum, hi = boxes[band].maximum;
    for (const GeometryVertex& v : vertices.subspan(begin, end - begin)) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    boxes[band] = {lo, hi};
  });
  for (const BoundingBox& b : boxes) {
    box.minimum = {std::min(box.minimum.x, b.minimum.x), std::min(box.minimum.y, b.minimum.y),
                   std::min(box.minimum.z, b.minimum.z)};
    box.maximum = {std::max(box.maximum.x, b.maximum.x), std::max(box.maximum.y, b.maximum.y),
                   std::max(box.maximum.z, b.maximum.z)};
  }
  // Returns the vertex count, not a measure of the box. UpdateBounds grows the item's bounds only
  // when it is above zero.
  return vertexCount_;
}

bool GeometryBuffer::IntersectRay(const Ray& ray, GeometryHit& hit) const {
  const auto vertices = Vertices();
  bool found = false;
  float best = 1.0e14f;
  for (size_t i = 0; i < static_cast<size_t>(triangleCount_); ++i) {
    const auto [a, b, c] = triangles_[i].index;
    // Triangles with any index outside the vertices are skipped rather than read.
    if (std::min({a, b, c}) < 0 || static_cast<size_t>(std::max({a, b, c})) >= vertices.size()) continue;
    const Vec3& v0 = vertices[static_cast<size_t>(a)].position;
    const Vec3& v1 = vertices[static_cast<size_t>(b)].position;
    const Vec3& v2 = vertices[static_cast<size_t>(c)].position;
    float u = 0, v = 0, t = 0;
    // Geometry behind the eye never wins a pick.
    if (!IntersectRayTriangle(ray, v0, v1, v2, u, v, t) || t < 0) continue;
    // The hit point is rebuilt from the barycentric u and v, and the distance is measured from the
    // ray's origin.
    const Vec3 point = v0 + (v1 - v0) * u + (v2 - v0) * v;
    const float distance = Vec3Distance(point, ray.origin);
    if (distance < best) {
      best = distance;
      // hit is written only for a closer hit, so after a false return it holds whatever it held
      // before.
      hit = {point, distance, u, v, static_cast<int>(i)};
      found = true;
    }
  }
  return found;
}

void GeometryBuffer::CreateDeviceBuffers(platform::Device& device, int nv, int ni) {
  deviceReady_ = false;
  // A buffer is recreated only when its size changes or it is missing. On any creation failure the
  // method returns with deviceReady_ false.
  if (nv != deviceVertexCount_ || !deviceVertices_) {
    deviceVertices_.Reset();
    deviceVertexCount_ = 0;
    // The vertex buffer takes nv × kSurfaceVertexStride bytes, and the index buffer 4 bytes per
    // 32-bit index.
    const uint32_t length = static_cast<uint32_t>(std::max(nv, 0)) * kSurfaceVertexStride;
    if (device.CreateVertexBuffer(length, 0, kSurfaceVertexFormat, platform::Pool::Managed, deviceVertices_.Put()) !=
        Status::Ok) {
      deviceVertices_.Reset();
      return;
    }
    deviceVertexCount_ = nv;
  }
  if (ni != deviceIndexCount_ || !deviceIndices_) {
    deviceIndices_.Reset();
    deviceIndexCount_ = 0;
    if (ni > 0) {
      const uint32_t length = static_cast<uint32_t>(ni) * 4;
      if (device.CreateIndexBuffer(length, 0, platform::Format::Index32, platform::Pool::Managed,
                                   deviceIndices_.Put()) != Status::Ok) {
        deviceIndices_.Reset();
        return;
      }
      deviceIndexCount_ = ni;
    }
  }
  // With no indices no index buffer exists, so the buffers are not ready.
  deviceReady_ = deviceVertices_ && deviceIndices_;
}

bool GeometryBuffer::Upload(platform::Device& device, uint32_t diffuse, uint32_t specular) {
  if (triangleCount_ <= 0 || vertexCount_ <= 0) return false;
  // Three indices are needed per triangle.
  CreateDeviceBuffers(device, vertexCount_, triangleCount_ * 3);
  if (!deviceReady_) return false;
  {
    const BufferLock lock(*deviceVertices_);
    if (!lock.locked()) return false;
    uint8_t* out = lock.data();
    // The diffuse and specular values passed in are written into every vertex.
    for (const GeometryVertex& v : Vertices()) {
      const SurfaceVertex s{v.position, v.normal, diffuse, specular, v.u1, v.v1, v.u2, v.v2};
      std::memcpy(out, &s, sizeof s);
      out += sizeof s;
    }
  }
  {
    const BufferLock lock(*deviceIndices_);
    if (!lock.locked()) return false;
    uint8_t* out = lock.data();
    for (const GeometryTriangle& t : Triangles()) {
      // The three 32-bit corner indices of each triangle are copied in order.
      std::memcpy(out, t.index, sizeof t.index);
      out += sizeof t.index;
    }
  }
  // Only now is the cache whole; any failure above leaves the refill pending for the next draw.
  refillPending_ = false;
  return true;
}

// The result scales by the rectangle's width and height, and row 2 adds (u0, v0) to a (u, v, 1)
// row vector. For (0.25, 0.5, 0.75, 1), the corner (1, 1) maps to (0.75, 1.0) and (0, 0) maps to
// (0.25, 0.5).
platform::Matrix MakeRect2D(float u0, float v0, float u1, float v1) {
  platform::Matrix m;
  for (auto& row : m.m) std::ranges::fill(row, 0.0f);
  m.m[0][0] = u1 - u0;
  m.m[1][1] = v1 - v0;
  m.m[2][0] = u0;
  m.m[2][1] = v0;
  return m;
}

// Stored layout: the vertex count, then the triangle count, then 10 floats per vertex, then 3
// signed indices per triangle.
void MeshGeometry::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU32(static_cast<uint32_t>(geometry_.GetVertexCount()));
  ar.WriteU32(static_cast<uint32_t>(geometry_.GetTriangleCount()));
  // Gathered into the stored layout first, so the archive takes each table in one run.
  std::vector<float> vertices;
  vertices.reserve(geometry_.Vertices().size() * kStoredVertexFloats);
  for (const GeometryVertex& v : geometry_.Vertices())
    vertices.insert(vertices.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u1,
                                     v.v1, v.u2, v.v2});
  ar.WriteF32s(vertices);
  std::vector<int32_t> indices;
  indices.reserve(geometry_.Triangles().size() * 3);
  for (const GeometryTriangle& t : geometry_.Triangles())
    indices.insert(indices.end(), std::begin(t.index), std::end(t.index));
  ar.WriteI32s(indices);
  ar.Close();
}

void MeshGeometry::Load(File& file) {
  // Cleared before reading, so if loading throws the mesh is left with no geometry rather than
  // part of the file.
  geometry_.Clear();
  Archive ar(file, Archive::Mode::Load);
  const uint32_t nv = ar.ReadU32();
  const uint32_t nt = ar.ReadU32();
  // Both counts must fit the body together, and each must fit the int the buffer counts in.
  if (nv > static_cast<uint32_t>(INT32_MAX) || nt > static_cast<uint32_t>(INT32_MAX))
    throw ArchiveError(ArchiveError::Kind::BadFormat, "mesh counts out of range");
  // Computed in 64 bits so it cannot overflow. 1000 vertices and 500 triangles need 40000 + 6000 =
  // 46000 bytes.
  ar.ExpectAvailable(uint64_t{nv} * kStoredVertexFloats * 4 + uint64_t{nt} * 12, 1, "mesh vertex and triangle bytes");
  GeometryBuffer read;
  read.Allocate(static_cast<int>(nv), static_cast<int>(nt));
  // In runs of records larger than the archive's buffer, which go straight from the file into the run.
  constexpr uint32_t kRun = 128;
  std::array<float, kRun * kStoredVertexFloats> stored;
  for (uint32_t first = 0; first < nv; first += kRun) {
    const uint32_t count = std::min(kRun, nv - first);
    ar.ReadF32s(std::span(stored).first(size_t{count} * kStoredVertexFloats));
    for (uint32_t i = 0; i < count; ++i) {
      const float* f = stored.data() + size_t{i} * kStoredVertexFloats;
      GeometryVertex v;
      v.position = {f[0], f[1], f[2]};
      v.normal = {f[3], f[4], f[5]};
      v.u1 = f[6];
      v.v1 = f[7];
      v.u2 = f[8];
      v.v2 = f[9];
      read.AddVertex(v);
    }
  }
  // 1536 indices per run, which is 512 triangles.
  std::array<int32_t, kRun * 3 * 4> corners;
  const uint32_t trianglesPerRun = static_cast<uint32_t>(corners.size() / 3);
  for (uint32_t first = 0; first < nt; first += trianglesPerRun) {
    const uint32_t count = std::min(trianglesPerRun, nt - first);
    ar.ReadI32s(std::span(corners).first(size_t{count} * 3));
    for (uint32_t i = 0; i < count; ++i) {
      GeometryTriangle t;
      for (int corner = 0; corner < 3; ++corner) {
        const int32_t index = corners[size_t{i} * 3 + static_cast<size_t>(corner)];
        // Every index is checked against the vertex count before use. The error names the triangle
        // and the vertex index it gave.
        if (index < 0 || static_cast<uint32_t>(index) >= nv)
          throw ArchiveError(ArchiveError::Kind::BadFormat, "mesh triangle " + std::to_string(first + i) +
                                                                " names vertex " + std::to_string(index) + " of " +
                                                                std::to_string(nv));
        t.index[corner] = index;
      }
      read.AddTriangle(t);
    }
  }
  // The buffer is swapped in only once everything has been read and checked.
  geometry_ = std::move(read);
}
