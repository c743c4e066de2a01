// Vertex normals from face normals: the faces in chunks on the band threads, then every band of
// vertices adds up, in face order, the normals of the chunks that reach it.
#include "modelling/qmesh/vertex_normals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modelling/surfaces/geometry_buffer.h"
#include "platform/threads/parallel_bands.h"

namespace {

constexpr float kTiny = 1e-9f;
// Small enough that a band of vertices skips most chunks of a mesh whose faces follow its vertices.
constexpr size_t kFacesPerChunk = 1024;

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sum made a unit normal when its squared length exceeds the threshold; false, the normal untouched,
// for a sum too short or not finite. Sums of faces far out in the float range are scaled first, so their
// squares do not overflow.
bool NormalFromSum(const Vec3& sum, Vec3& normal) {
  const float squared = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
  if (squared > kTiny && squared <= std::numeric_limits<float>::max()) {
    normal = sum * (1.0f / std::sqrt(squared));
    return true;
  }
  if (!IsFinite(sum) || !(squared > kTiny)) return false;
  const float largest = std::max({std::fabs(sum.x), std::fabs(sum.y), std::fabs(sum.z)});
  const Vec3 scaled = sum * (1.0f / largest);
  normal = scaled * (1.0f / std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z));
  return true;
}

}  // namespace

void VertexNormals::Compute(std::span<const QMeshFace> faces, std::span<QMeshVertex> vertices) {
  ComputeFaceNormals(faces, vertices);
  sums_.resize(vertices.size());
  ForEachBand(vertices.size(), BandCount(vertices.size(), kVerticesPerBand),
              [&](size_t, size_t begin, size_t end) { SumBand(faces, vertices, begin, end); });
}

void VertexNormals::ComputeFaceNormals(std::span<const QMeshFace> faces, std::span<const QMeshVertex> vertices) {
  const size_t chunks = (faces.size() + kFacesPerChunk - 1) / kFacesPerChunk;
  faceNormals_.resize(faces.size());
  chunkReach_.resize(chunks);
  ForEachBand(chunks, BandCount(faces.size(), kVerticesPerBand), [&](size_t, size_t begin, size_t end) {
    for (size_t chunk = begin; chunk < end; ++chunk) {
      Reach reach{std::numeric_limits<int32_t>::max(), -1};
      const size_t last = std::min(faces.size(), (chunk + 1) * kFacesPerChunk);
      for (size_t i = chunk * kFacesPerChunk; i < last; ++i) {
        const QMeshFace& f = faces[i];
        const Vec3& p0 = vertices[static_cast<size_t>(f.vertex[0])].displayPosition;
        const Vec3& p1 = vertices[static_cast<size_t>(f.vertex[1])].displayPosition;
        const Vec3& p2 = vertices[static_cast<size_t>(f.vertex[2])].displayPosition;
        faceNormals_[i] = Cross(p1 - p0, p2 - p0);
        for (int k = 0; k < f.CornerCount(); ++k) {
          reach.lowest = std::min(reach.lowest, f.vertex[k]);
          reach.highest = std::max(reach.highest, f.vertex[k]);
        }
      }
      chunkReach_[chunk] = reach;
    }
  });
}

void VertexNormals::SumBand(std::span<const QMeshFace> faces, std::span<QMeshVertex> vertices, size_t begin,
                            size_t end) {
  std::fill(sums_.begin() + static_cast<ptrdiff_t>(begin), sums_.begin() + static_cast<ptrdiff_t>(end), Vec3{});
  const auto lowest = static_cast<int32_t>(begin), highest = static_cast<int32_t>(end) - 1;
  for (size_t chunk = 0; chunk < chunkReach_.size(); ++chunk) {
    if (chunkReach_[chunk].highest < lowest || chunkReach_[chunk].lowest > highest) continue;
    const size_t last = std::min(faces.size(), (chunk + 1) * kFacesPerChunk);
    for (size_t i = chunk * kFacesPerChunk; i < last; ++i) {
      const QMeshFace& f = faces[i];
      for (int k = 0; k < f.CornerCount(); ++k)
        if (f.vertex[k] >= lowest && f.vertex[k] <= highest) sums_[static_cast<size_t>(f.vertex[k])] += faceNormals_[i];
    }
  }
  for (size_t i = begin; i < end; ++i) NormalFromSum(sums_[i], vertices[i].normal);
}
