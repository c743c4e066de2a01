// Free points in the (u, v) square of a surface, triangulated in 2D and lifted onto the surface as a mesh
// of their own. Relaxing moves them like particles on springs along the mesh's edges (now and then
// splitting a stretched edge with a new point) until they spread evenly over the surface. A stored part
// of the multi-curve item that owns them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modelling/delaunay/delaunay_mesher.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/chunks/stream_item.h"
#include "platform/gfx/device.h"

struct ObjectPass;

struct MeshPoint {
  float u = 0, v = 0;    // kept in 0..1
  float du = 0, dv = 0;  // relaxation velocity
  int32_t word = 0;      // kept with the point in documents; nothing else reads it
};

class MeshPoints : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x3D010003;
  // The triangulation's enclosing triangle, wide around the unit square.
  static constexpr std::array<Point2, 3> kEnclosure{{{-6, -6}, {10, -1}, {-1, 10}}};

  MeshPoints() = default;
  // The given points, with no surface and no mesh yet.
  explicit MeshPoints(std::span<const MeshPoint> points) : points_(points.begin(), points.end()) {}
  MeshPoints(const MeshPoints&) = delete;
  MeshPoints& operator=(const MeshPoints&) = delete;

  uint32_t GetTypeTag() const override { return kClassId; }
  // The point count, a zero count of extra records, then u, v and the word of each point.
  void Save(File& file) const override;
  // Extra records are read and dropped. Counts the body cannot hold throw ArchiveError and change nothing.
  // Either way the mesh is emptied until the next triangulation.
  void Load(File& file) override;

  // Clamps to 0..1 (anything not finite counts as 0), appends a resting point and selects it.
  void AddMeshPoint(float u, float v);
  // Selects the point nearest (u, v); none without points.
  void SelectMeshPoint(float u, float v);
  // The selected point to (u, v), clamped, at rest; nothing without a selection.
  void MoveMeshPoint(float u, float v);
  // Removes the selected point; the first point becomes selected (none when none is left).
  void DeleteMeshPoint();
  void Deselect() { selected_ = -1; }

  // Links the surface and triangulates the points, inserted in their order, and lifts them onto it; fewer
  // than 3 leave no faces. When the only change since the last triangulation on this surface is points
  // added at the end, just those are inserted into it and lifted, at about the cost of the triangles they
  // make: the triangles are the same as triangulating all the points again would give.
  void Triangulate(const SurfaceObject& surface);
  // Links the surface and lifts the triangulation onto it: vertex i is point i on the surface, and on a
  // folded surface vertex i of the mirrored half is its mirror image.
  void BuildFaces(const SurfaceObject& surface);
  // The linked surface took a shape the points were not lifted onto: the next triangulation lifts them all.
  void SurfaceReshaped() { meshedPoints_ = 0; }
  // One relaxation step, then the points triangulated again; nothing without a linked surface.
  void Relax();

  // Positions as points by m, normals as directions by n when given; the device copy is refilled.
  void TransformVertices(const platform::Matrix& m, const platform::Matrix* n) {
    geometry_.Transform(m, n);
    mirrored_.Transform(m, n);
  }
  // Refills the device buffers with the slots' colours when needed, then draws the faces in the pass
  // of the linked surface's blend mode with the mesh-point look; with `overlay` also their wires and points.
  void Draw(platform::Device& device, const ObjectPass& pass, bool overlay);

  std::span<const MeshPoint> Points() const { return points_; }
  int GetSelected() const { return selected_; }
  // Faces of the first (unmirrored) set.
  int GetFaceCount() const { return geometry_.GetTriangleCount(); }
  // The first set: vertex i is point i on the surface.
  const GeometryBuffer& Geometry() const { return geometry_; }
  // On a folded surface the first set's mirror image, vertex for vertex and face for face, each face wound
  // the other way; empty otherwise. Kept apart so that adding a point appends to both and moves nothing.
  const GeometryBuffer& MirroredGeometry() const { return mirrored_; }
  // Both halves, as they are drawn and exported.
  int GetVertexCount() const { return geometry_.GetVertexCount() + mirrored_.GetVertexCount(); }
  int GetTriangleCount() const { return geometry_.GetTriangleCount() + mirrored_.GetTriangleCount(); }
  // Every triangle and vertex, the mirrored half's after the first set's, reflected about the linked
  // surface's mirror plane when asked.
  MeshArrays GetMeshArrays(int index_base, bool mirrored) const;

 private:
  // Point i's position on the linked surface.
  Vec3 Evaluate(size_t i) const;
  // The point on the linked surface as a vertex, or its mirror image.
  GeometryVertex Lift(const MeshPoint& p, bool mirrorImage) const;
  // Whether the points not yet meshed can be inserted into the triangulation as it stands.
  bool CanInsertNewPoints(const SurfaceObject& surface) const;
  // Inserts point i into the mesher; true when it made a vertex (a point on an earlier one makes none).
  bool InsertPoint(size_t i);
  // Lifts the newest meshed point and replaces the faces of the triangles its insertion replaced.
  void LiftNewestPoint(bool inserted);
  // The face a mesher triangle gives, wound as the linked surface wants; none for a triangle that touches
  // the enclosing corners or names a point since removed.
  std::optional<GeometryTriangle> FaceOf(const DelaunayMesher::Triangle& t) const;
  // The halves in use, each with whether it is the mirror image: the first set, and on a folded surface the
  // mirrored half.
  template <typename F>
  void ForEachHalf(F&& f) {
    f(geometry_, false);
    if (liftedFolded_) f(mirrored_, true);
  }
  // Faces of the first set (and their mirror images), kept beside the mesher triangle each comes from.
  void AddFace(int32_t triangle, const GeometryTriangle& face);
  void RemoveFace(int32_t face);
  // Applies one edge's spring to both ends; may split it with a new point.
  void PullEdge(size_t from, size_t to, const Vec3& fromPosition, const Vec3& toPosition, bool& inserted);
  void ClearFaces();

  // Drawing (mesh_points_render.cpp).
  bool Upload(platform::Device& device, const TextureSlots& slots);
  void SetFaceState(platform::Device& device);
  // Draws every face of both halves, each from its own device buffers.
  void DrawFaces(platform::Device& device) const;
  // The maps and colours drawn with, and the object whose light orientations turn them.
  struct MeshPointLook {
    const TextureSlots& slots;
    const SceneObject& object;
  };
  void DrawPasses(platform::Device& device, const ObjectPass& pass, const MeshPointLook& look, bool mirroredCopy);
  void DrawWireOverlay(platform::Device& device, const ObjectPass& pass, bool mirroredCopy);
  void DrawPoints(platform::Device& device);

  GeometryBuffer geometry_;
  GeometryBuffer mirrored_;
  const SurfaceObject* surface_ = nullptr;  // not owned: the owning item's surface
  // One (u, v, 0) record per vertex of the first set, for drawing the points.
  platform::RefPtr<platform::VertexBuffer> positions_;
  int positionCount_ = 0;
  std::vector<MeshPoint> points_;
  int selected_ = -1;
  DelaunayMesher mesher_;
  // The point each mesher vertex stands for (-1 for the enclosing corners).
  std::vector<int32_t> pointOfVertex_;
  // How many leading points the mesher holds where they stand, and how the surface was when the points were
  // lifted onto it.
  size_t meshedPoints_ = 0;
  bool liftedFolded_ = false;
  bool liftedFlipped_ = false;
  // Per mesher triangle, its face in each half (-1 for none); per face, its mesher triangle.
  std::vector<int32_t> faceOfTriangle_;
  std::vector<int32_t> triangleOfFace_;
};
