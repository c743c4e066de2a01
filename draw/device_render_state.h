// The one gate for render states that touch depth writes, so the GUI manager can hold them off.
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"

// While the override is set, every depth-write state passed through SetDeviceRenderState takes the
// override value instead (the GUI manager sets it around overlays).
inline bool g_zWriteOverride = false;
inline uint32_t g_zWriteOverrideValue = 0;

inline platform::Status SetDeviceRenderState(platform::Device& device, platform::RenderState state, uint32_t value) {
  if (state == platform::RenderState::ZWriteEnable && g_zWriteOverride) value = g_zWriteOverrideValue;
  return device.SetRenderState(state, value);
}
