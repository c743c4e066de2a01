// The curve point list: strokes, profiles and paths, with arc-length sampling, smoothing and picking.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/chunks/stream_item.h"
#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"

class Archive;
class PrimitiveBatch;
struct Ray;

// An ordered list of 3D points; segment i joins point i and point i + 1. Copies are deep. Stored as a
// point count and the points, 12 bytes each.
class Curve : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x23010001;

  uint32_t GetTypeTag() const override { return kClassId; }
  void Save(File& file) const override;
  // A body whose count does not fit the bytes throws ArchiveError and leaves the curve as it was.
  void Load(File& file) override;
  // The same body on an archive the caller already has open.
  void WriteArchive(Archive& ar) const;
  void ReadArchive(Archive& ar);

  void Clear() { points_.clear(); }
  int GetNumPoints() const { return static_cast<int>(points_.size()); }
  const Vec3& GetPoint(int i) const { return points_[static_cast<size_t>(i)]; }
  Vec3& GetPoint(int i) { return points_[static_cast<size_t>(i)]; }
  std::span<const Vec3> Points() const { return points_; }
  void SetPoints(std::span<const Vec3> points) { points_.assign(points.begin(), points.end()); }

  // Appends unless the point repeats the last one exactly.
  void AddPoint(const Vec3& p);
  void AssignReversed(const Curve& other);
  void MirrorX();
  // Reflects every point about the plane through q with unit normal n.
  void MirrorAboutPlane(const Vec3& n, const Vec3& q);
  // Every point as the row vector (x, y, z, 1) times m, without a divide by w.
  void Transform(const platform::Matrix& m);

  // Measures; 0 (or the zero vector) below two points.
  float GetLength() const;
  float GetLengthTo(int k) const;
  float GetProjectedLength(const Vec3& d) const;
  float GetDepthLength(const Vec3& d) const;
  Vec3 GetPointAtDistance(float s) const;
  Vec3 GetPointAtProjectedDistance(float s, const Vec3& d) const;
  Vec3 GetPointAtDepthDistance(float s, const Vec3& d) const;
  // Root mean square distance between corresponding points; +infinity when the curves cannot be matched.
  float RmsDistance(const Curve& other) const;

  // N points evenly spaced by arc length, keeping both ends exactly.
  void Resample(int count);
  void SmoothPass();
  // Resample to half the count, a pass, back to the count, a pass; a curve of fewer than 8 points is first
  // spread over 128, so smoothing keeps its shape.
  void Smooth();
  void SmoothRange(int start, int length);
  void CloseLoop();
  void RemoveBetween(int a, int b);
  void Trim(int k);

  // Moves every point towards its transform by m, weighted by the brush profile over the shared fall-off
  // around point `centre`: x of `falloff` is the reach as a fraction of the count, z the brush's softness.
  void SoftTransform(const platform::Matrix& m, int centre, const Vec3& falloff);

  // Splices a newly drawn stroke into the old curve: where the stroke starts or ends near the old curve (as
  // seen along the view direction) the old part beyond it is kept. The result replaces this curve's points.
  void Redraw(const Curve& old, const Curve& stroke, const Vec3& viewDirection, bool smooth, bool force);

  // Picking. The index of the curve point nearest the ray (0 when there is no segment).
  int PickSegment(const Ray& ray) const;
  // The point of the polyline closest to the ray; false, and the point untouched, without a segment.
  bool NearestPointToRay(const Ray& ray, Vec3& point) const;
  // The smallest ray-to-segment distance and the ray parameter there; both 1.0e14 without a segment.
  void NearestRayParameter(const Ray& ray, float& distance, float& t) const;
  // The segment nearest p and its parameter; 0 when none is nearer than 1.0e14.
  int NearestSegmentToPoint(const Vec3& p, float& t) const;

  // Drawing into a line batch, one line a segment; nothing below two points.
  void Draw(PrimitiveBatch& lines, platform::Color colour) const;
  // Each point drawn at offset + scale * point.
  void DrawTransformed(PrimitiveBatch& lines, const Vec3& offset, float scale, platform::Color colour) const;
  // Coloured by the fall-off weight at each point: `centreColour` at the centre fading to `outsideColour`
  // beyond the reach.
  void DrawFalloff(PrimitiveBatch& lines, platform::Color centreColour, platform::Color outsideColour, int centre,
                   const Vec3& falloff) const;
  // Drawn flat over a map view: point (x, y) at pixel origin + scale (x, y), z ignored; the first 3000
  // points at most.
  void DrawScreenStrip(platform::Device& device, float originX, float originY, float scale,
                       platform::Color colour) const;

  // The Bezier curve of the control polygon at parameter t (Bernstein form).
  static Vec3 EvaluateBezier(const Curve& control, float t);

 private:
  std::vector<Vec3> points_;
};

// The shared fall-off of a soft edit: one is active at a time.
void SetFalloffRange(int count, int centre, const Vec3& falloff);
float FalloffWeight(int i);

// n! / (k! (n - k)!); 0 outside 0 <= k <= n.
double Binomial(int n, int k);
