// Vertex normals of a quad mesh as unit sums of its face normals, computed on several threads with
// exactly the sums a single pass over the faces adds up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modelling/qmesh/qmesh_records.h"
#include "platform/geometry/vec3.h"

// Keeps its scratch between calls, so a mesh that rebuilds again allocates nothing.
class VertexNormals {
 public:
  // Every vertex takes the sum of (p1 - p0) x (p2 - p0) over its faces' display positions, in face
  // order, made unit length; a vertex whose sum is too short or not finite keeps its normal.
  void Compute(std::span<const QMeshFace> faces, std::span<QMeshVertex> vertices);

 private:
  // The lowest and highest vertex a chunk of faces names.
  struct Reach {
    int32_t lowest = 0;
    int32_t highest = -1;
  };
  void ComputeFaceNormals(std::span<const QMeshFace> faces, std::span<const QMeshVertex> vertices);
  void SumBand(std::span<const QMeshFace> faces, std::span<QMeshVertex> vertices, size_t begin, size_t end);

  std::vector<Vec3> faceNormals_;
  std::vector<Reach> chunkReach_;
  std::vector<Vec3> sums_;
};
