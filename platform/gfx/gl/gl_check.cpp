// GL error reporting for debug builds.
#include "platform/gfx/gl/gl_check.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
// Atomic, so calls from several threads count correctly.
std::atomic<unsigned> errorCount{0};
}

void CheckGlError(const char* call, const char* file, int line) {
  // glGetError returns one flag per call, so this loop drains and counts every pending flag.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    ++errorCount;
    std::fprintf(stderr, "GL error 0x%04X in %s (%s:%d)\n", e, call, file, line);
  }
}

unsigned GlErrorCount() { return errorCount; }

}  // namespace platform
