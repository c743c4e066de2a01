// The fixed-function raster states (depth, stencil, blend, culling, fill, clip planes,
// viewport) applied to GL, skipping calls when nothing changed.
#pragma once

#include <cstdint>

#include "platform/gfx/device_state.h"

namespace platform {

class GlRasterState {
 public:
  // How the context takes clip-space depth; Unavailable leaves the context's setting alone.
  enum class DepthConvention { Unavailable, ZeroToOne, MinusOneToOne };
  explicit GlRasterState(DepthConvention depth) : depth_(depth) {}

  void Apply(const DeviceState& state, bool pretransformed);
  // Makes the next Apply set everything (someone else touched GL state).
  void Forget() { valid_ = false; }

  // The GL-side values; compared as a whole.
  struct Values {
    uint32_t depthTest = 0, depthWrite = 0, depthFunc = 0;
    uint32_t stencilTest = 0, stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilWriteMask = 0;
    uint32_t stencilFail = 0, stencilDepthFail = 0, stencilPass = 0;
    uint32_t blend = 0, srcBlend = 0, destBlend = 0, blendEquation = 0;
    uint32_t cull = 0, cullFace = 0, polygonMode = 0;
    uint32_t clipMask = 0, colorMask = 0;
    uint32_t viewport[4] = {};
    float depthRange[2] = {};
    bool operator==(const Values&) const = default;
  };
  static Values Translate(const DeviceState& state, bool pretransformed);

 private:
  DepthConvention depth_;
  Values applied_;
  bool valid_ = false;
};

}  // namespace platform
