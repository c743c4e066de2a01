// A headless OpenGL 3.3 core context on EGL's surfaceless platform, for tests and hosts.
#pragma once

#include <memory>
#include <string>

#include "platform/status.h"

namespace platform {

// Owns an EGL display and a configless, surfaceless 3.3 core context. Rendering goes to
// framebuffer objects (the GL device makes its own).
class EglOffscreenContext {
 public:
  // Creates the context and makes it current on this thread.
  static ::Result<std::unique_ptr<EglOffscreenContext>> Create();

  ~EglOffscreenContext();
  EglOffscreenContext(const EglOffscreenContext&) = delete;
  EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

  bool MakeCurrent();
  // Human-readable renderer name, e.g. for skipping tests on unexpected drivers.
  std::string Renderer() const;

 private:
  EglOffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform
