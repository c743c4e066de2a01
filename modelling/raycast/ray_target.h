// What ray queries exchange: the ray with its mask and number, the hit record, and the base of
// everything a ray can be cast at.
#pragma once

#include <cstdint>

#include "platform/geometry/vec3.h"

// Ray masks: which kind of ray is cast, matched against each target's mask.
namespace ray_mask {
inline constexpr uint32_t kCamera = 2;
inline constexpr uint32_t kShadow = 8;
inline constexpr uint8_t kAll = 255;
}  // namespace ray_mask

struct QueryRay {
  Vec3 origin;
  Vec3 direction;  // not normalised; hits are reported as parameters along it
  uint32_t mask = ray_mask::kCamera;
  // Unique per ray, counted from 1 (0 marks a triangle no ray has tested); 64 bits, so the mailboxes of a
  // kept scene never see a number come round again.
  uint64_t number = 1;
};

class RayTarget;

// A hit made ready for shading.
struct SurfacePoint {
  Vec3 point;
  Vec3 normal;         // the face's, towards the ray's origin
  Vec3 shadingNormal;  // towards the ray's origin, unit length
  Vec3 direction;      // the ray's, unit length
};

struct RayHit {
  const RayTarget* target = nullptr;
  float t = 0;
  Vec3 normal;         // of the face, towards the side the ray came from on a back hit
  Vec3 shadingNormal;  // interpolated from the vertex normals, not normalised
  float u = 0, v = 0;  // paint-map coordinates, wrapped into [0, 1)
  int triangle = -1;   // the record's index in its target

  // The point origin + t direction; each normal turned to face the ray's origin where it points away.
  SurfacePoint Resolve(const QueryRay& ray) const;
};

class RayTarget {
 public:
  explicit RayTarget(uint8_t mask) : mask_(mask) {}
  virtual ~RayTarget() = default;

  // Without a record: whether anything is hit ahead of the origin. With one: the nearest hit, written there.
  virtual bool RayQuery(const QueryRay& ray, RayHit* hit) = 0;

  uint8_t GetMask() const { return mask_; }
  void SetMask(uint8_t mask) { mask_ = mask; }
  // A ray whose mask shares no bit with the target's passes through it.
  bool Accepts(const QueryRay& ray) const { return (ray.mask & mask_) != 0; }

 protected:
  RayTarget(const RayTarget&) = default;
  RayTarget& operator=(const RayTarget&) = default;

 private:
  uint8_t mask_;
};
