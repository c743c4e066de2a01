// Embree 3 scenes for the benchmarks that compare ray casting with it: the same meshes, one thread.
#pragma once

#include <embree3/rtcore.h>

#include <cmath>
#include <initializer_list>

#include "modelling/surfaces/geometry_buffer.h"

// One device on one thread, like the octree; scenes are released with it at exit.
inline RTCDevice EmbreeDevice() {
  static RTCDevice device = rtcNewDevice("threads=1");
  return device;
}

// Every mesh as one triangle geometry of the scene.
inline RTCScene BuildEmbree(std::initializer_list<const GeometryBuffer*> meshes) {
  RTCScene scene = rtcNewScene(EmbreeDevice());
  for (const GeometryBuffer* mesh : meshes) {
    RTCGeometry geometry = rtcNewGeometry(EmbreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices =
        static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                    3 * sizeof(float), static_cast<size_t>(mesh->GetVertexCount())));
    for (const GeometryVertex& v : mesh->Vertices()) {
      *vertices++ = v.position.x;
      *vertices++ = v.position.y;
      *vertices++ = v.position.z;
    }
    auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                   3 * sizeof(uint32_t),
                                                                   static_cast<size_t>(mesh->GetTriangleCount())));
    for (const GeometryTriangle& t : mesh->Triangles())
      for (int k = 0; k < 3; ++k) *indices++ = static_cast<uint32_t>(t.index[k]);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
  }
  rtcCommitScene(scene);
  return scene;
}

inline RTCRay EmbreeRay(const Vec3& origin, const Vec3& direction) {
  RTCRay ray{};
  ray.org_x = origin.x;
  ray.org_y = origin.y;
  ray.org_z = origin.z;
  ray.dir_x = direction.x;
  ray.dir_y = direction.y;
  ray.dir_z = direction.z;
  ray.tnear = 0;
  ray.tfar = INFINITY;
  ray.mask = 0xFFFFFFFF;
  return ray;
}
