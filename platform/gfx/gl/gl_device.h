// The OpenGL 3.3 core backend: fixed-function states emulated by generated shaders.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gfx/device.h"
#include "platform/status.h"

namespace platform {

struct GlDeviceOptions {
  PresentParameters present;
  // The framebuffer Present copies the back buffer into, asked at each Present (a GtkGLArea
  // binds its own). Empty: Present copies nothing (headless).
  std::function<uint32_t()> windowFramebuffer;
  // Take clip-space depth 0..w directly when the context can; false remaps it in the shaders,
  // as on contexts without that ability.
  bool useClipControl = true;
};

// Creates the device on the GL context current on this thread, which must stay current for
// every later call on the device and its resources. Fails with a reason when no context is
// current or it lacks what the device needs.
Result<RefPtr<Device>> CreateGlDevice(const GlDeviceOptions& options);

}  // namespace platform
