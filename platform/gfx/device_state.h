// The complete fixed-function state of a device, with the creation defaults.
#pragma once

#include <cstdint>

#include "platform/gfx/device_types.h"

namespace platform {

class Texture;
class VertexBuffer;
class IndexBuffer;

inline constexpr uint32_t kMaxLights = 8;
inline constexpr uint32_t kMaxClipPlanes = 6;
inline constexpr uint32_t kTransformSlots = 11;  // world, view, projection, texture 0..7

// Slot of a transform in DeviceState::transforms; -1 for a kind the device does not keep.
constexpr int TransformSlot(TransformKind kind) {
  switch (kind) {
    case TransformKind::World:
      return 0;
    case TransformKind::View:
      return 1;
    case TransformKind::Projection:
      return 2;
    default: {
      const uint32_t k = uint32_t(kind);
      return k >= 16 && k < 24 ? int(k - 16 + 3) : -1;
    }
  }
}

// Everything a draw depends on. Resource pointers are not owned here (the device keeps the
// references); in a recorded snapshot they only identify what was bound.
struct DeviceState {
  uint32_t renderStates[kRenderStateCount] = {};
  uint32_t stageStates[kMaxTextureStages][kTextureStageStateCount] = {};
  Matrix transforms[kTransformSlots];
  Light lights[kMaxLights];
  bool lightEnabled[kMaxLights] = {};
  Material material;
  Plane clipPlanes[kMaxClipPlanes];
  Viewport viewport;
  uint32_t fvf = 0;
  Texture* textures[kMaxTextureStages] = {};
  VertexBuffer* streamSource = nullptr;
  uint32_t streamStride = 0;
  IndexBuffer* indices = nullptr;
  uint32_t baseVertexIndex = 0;

  uint32_t Get(RenderState s) const { return renderStates[uint32_t(s)]; }
  uint32_t Get(uint32_t stage, TextureStageState s) const { return stageStates[stage][uint32_t(s)]; }
  float GetFloat(RenderState s) const { return BitsFloat(Get(s)); }
  float GetFloat(uint32_t stage, TextureStageState s) const { return BitsFloat(Get(stage, s)); }
  const Matrix& Transform(TransformKind kind) const { return transforms[TransformSlot(kind)]; }
  bool On(RenderState s) const { return Get(s) != 0; }

  // The state of a freshly created device whose back buffer is width x height.
  static DeviceState Defaults(uint32_t width, uint32_t height, bool hasDepthBuffer);
};

}  // namespace platform
