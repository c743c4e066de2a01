// Probing the current GL context.
#include "platform/gfx/gl/gl_caps.h"

#include <epoxy/gl.h>

#include "platform/gfx/gl/gl_check.h"

namespace platform {

GlCaps ProbeGlCaps() {
  GlCaps caps;
  const GLubyte* renderer = glGetString(GL_RENDERER);
  // With no current context the defaults are returned: an empty renderer and every flag false,
  // which CreateGlDevice reports as an error.
  if (!renderer) return caps;
  caps.renderer = reinterpret_cast<const char*>(renderer);
  // epoxy_gl_version is major*10+minor, so 3.3 gives 33 and 4.5 gives 45. Each feature counts when
  // it is core in that version or offered as an ARB extension.
  caps.hasCoreProfile33 = epoxy_gl_version() >= 33;
  caps.hasClipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  caps.hasMirrorClampToEdge = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
  caps.hasTextureSwizzle = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_texture_swizzle");
  GL_CALL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize));
  GL_CALL(glGetIntegerv(GL_MAX_CLIP_DISTANCES, &caps.maxClipDistances));
  GL_CALL(glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &caps.maxTextureUnits));
  return caps;
}

}  // namespace platform
