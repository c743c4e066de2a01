// The generated triangles of a surface: CPU arrays as the truth, device buffers as a cache refilled on demand.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/chunks/stream_item.h"
#include "platform/geometry/bounding_box.h"
#include "platform/geometry/ray.h"
#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"

// 64 bytes: position, normal, the tiled texture coordinates, the paint-map coordinates, and a saved
// position and normal that soft edits restore from.
struct GeometryVertex {
  Vec3 position;
  Vec3 normal{0, 1, 0};
  float u1 = 0, v1 = 0;
  float u2 = 0, v2 = 0;
  Vec3 savedPosition;
  Vec3 savedNormal;
};
static_assert(sizeof(GeometryVertex) == 64);

// Loops over a surface's vertices run in bands of at least this many vertices, each band on a thread of
// its own (platform/threads/parallel_bands.h), so a large surface rebuilds on several cores with the same results.
inline constexpr size_t kVerticesPerBand = 8192;

// 16 bytes: three vertex indices and a word whose low half holds the edge mask.
struct GeometryTriangle {
  int32_t index[3] = {0, 0, 0};
  uint16_t edgeMask = 0;
  uint16_t spare = 0;
};
static_assert(sizeof(GeometryTriangle) == 16);

// The device vertex every surface is drawn from: position, normal, diffuse, specular and three
// coordinate sets (the third unused and zero), 56 bytes.
inline constexpr uint32_t kSurfaceVertexFormat = 0x2D2;
inline constexpr uint32_t kSurfaceVertexStride = 56;

// Where a ray meets a surface's triangles.
struct GeometryHit {
  Vec3 point;
  float distance = 0;  // from the ray's origin
  float u = 0, v = 0;  // barycentric coordinates in the triangle
  int triangle = -1;
};

class GeometryBuffer {
 public:
  GeometryBuffer() = default;
  // Deep copy of the arrays; the copy has no device buffers yet and is pending a refill.
  GeometryBuffer(const GeometryBuffer& other);
  GeometryBuffer& operator=(const GeometryBuffer& other);
  // Takes the other buffer's arrays; the device buffers are refilled from them on demand.
  GeometryBuffer& operator=(GeometryBuffer&& other) noexcept;

  // Frees both arrays and releases both device buffers.
  void Release();
  // Counts to 0, pending a refill; the arrays are kept for reuse.
  void Clear();
  // Clears, then makes room for nv vertices (fresh) and nt triangles (zeroed), reusing arrays of the
  // same size. Negative sizes count as 0.
  std::span<GeometryTriangle> Allocate(int nv, int nt);
  // Makes room for at least nv vertices and nt triangles in all, keeping what the arrays hold; the room
  // grows by half at least, so growing one element at a time costs linear time in all.
  void Grow(int nv, int nt);
  // Appends within the capacity given to Allocate or Grow; false (and nothing appended) beyond it.
  bool AddVertex(const GeometryVertex& v);
  // Appends (a, b, c) and (d, c, b), each with edge mask 3; the index of the second, or -1 without room.
  int AddQuad(int a, int b, int c, int d);
  // Appends one triangle within the capacity; false beyond it.
  bool AddTriangle(const GeometryTriangle& t);
  void SaveVertices();
  void RestoreVertices();
  // Positions (and saved positions) as points by m; normals (and saved normals) as directions by n when given.
  void Transform(const platform::Matrix& m, const platform::Matrix* n);

  // Makes device buffers for nv vertices and ni 32-bit indices, reusing ones of the same size.
  void CreateDeviceBuffers(platform::Device& device, int nv, int ni);
  // Refills the device buffers from the arrays with the given packed colours; true when both were filled.
  // The refill stays pending after any failure, so the next draw tries again.
  bool Upload(platform::Device& device, uint32_t diffuse, uint32_t specular);

  // Grows the box by every vertex in use; the vertex count.
  int ExtendBox(BoundingBox& box) const;
  // The nearest hit ahead of the ray's origin (hits behind it are ignored); false when there is none.
  bool IntersectRay(const Ray& ray, GeometryHit& hit) const;

  std::span<GeometryVertex> Vertices() { return std::span(vertices_).first(static_cast<size_t>(vertexCount_)); }
  std::span<const GeometryVertex> Vertices() const {
    return std::span(vertices_).first(static_cast<size_t>(vertexCount_));
  }
  std::span<GeometryTriangle> Triangles() { return std::span(triangles_).first(static_cast<size_t>(triangleCount_)); }
  std::span<const GeometryTriangle> Triangles() const {
    return std::span(triangles_).first(static_cast<size_t>(triangleCount_));
  }
  // Sets the counts directly (loaders that fill the whole arrays); clamped to the capacities.
  void SetCounts(int vertices, int triangles);
  int GetVertexCount() const { return vertexCount_; }
  int GetTriangleCount() const { return triangleCount_; }
  int GetVertexCapacity() const { return static_cast<int>(vertices_.size()); }
  int GetTriangleCapacity() const { return static_cast<int>(triangles_.size()); }

  bool ArraysReady() const { return arraysReady_; }
  bool DeviceReady() const { return deviceReady_; }
  bool RefillPending() const { return refillPending_; }
  void SetRefillPending() { refillPending_ = true; }
  platform::VertexBuffer* GetDeviceVertexBuffer() const { return deviceVertices_.get(); }
  platform::IndexBuffer* GetDeviceIndexBuffer() const { return deviceIndices_.get(); }

 private:
  bool arraysReady_ = false;
  bool deviceReady_ = false;
  std::vector<GeometryVertex> vertices_;
  int vertexCount_ = 0;
  std::vector<GeometryTriangle> triangles_;
  int triangleCount_ = 0;
  bool refillPending_ = true;
  platform::RefPtr<platform::VertexBuffer> deviceVertices_;
  platform::RefPtr<platform::IndexBuffer> deviceIndices_;
  int deviceVertexCount_ = 0;
  int deviceIndexCount_ = 0;
};

// A texture-coordinate matrix mapping 0..1 onto (u0, v0)..(u1, v1); every other element zero.
platform::Matrix MakeRect2D(float u0, float v0, float u1, float v1);

// The stored part that keeps an edit mesh's triangles in the document, so imported and edited meshes
// survive without regeneration. It owns nothing: it reads into and writes from its surface's buffer.
class MeshGeometry : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x3D010004;

  explicit MeshGeometry(GeometryBuffer& geometry) : geometry_(geometry) {}

  uint32_t GetTypeTag() const override { return kClassId; }
  // Vertex and triangle counts, 40-byte vertices (position, normal, both coordinate pairs), 12-byte triangles.
  void Save(File& file) const override;
  // Counts beyond the body, an index outside the vertices or a non-finite number leave the buffer empty
  // and throw ArchiveError.
  void Load(File& file) override;

 private:
  GeometryBuffer& geometry_;
};
