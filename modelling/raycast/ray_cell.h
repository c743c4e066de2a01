// The base of the ray-cast scenes ("ray machines"): objects are offered, the machine copies their render
// meshes when it builds, and rays are cast at the copies.
#pragma once

#include <vector>

#include "modelling/raycast/ray_target.h"

class EditItem;

class RayCell {
 public:
  RayCell() = default;
  RayCell(const RayCell&) = delete;
  RayCell& operator=(const RayCell&) = delete;
  virtual ~RayCell() = default;

  // The objects belong to the scene: the machine reads them only while it builds, then forgets them.
  void AddObject(EditItem& item) { objects_.push_back(&item); }

  virtual bool RayQuery(const QueryRay& ray, RayHit* hit) = 0;
  // Every triangle tested in order, without the acceleration structure.
  virtual bool LinearQuery(const QueryRay& ray, RayHit* hit) = 0;

 protected:
  std::vector<EditItem*> objects_;
};
