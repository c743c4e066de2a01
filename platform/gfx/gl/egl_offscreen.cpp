// Headless GL context: EGL surfaceless display, configless 3.3 core context.
#include "platform/gfx/gl/egl_offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace platform {

namespace {

// Matches `name` only as a whole space-separated token. A hit counts when it starts the list or
// follows a space, and ends at a space or the terminator. A name that is only the prefix of a
// longer extension is therefore passed over, and the search resumes past it. A null list, from a
// failed query, gives false.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay OpenSurfacelessDisplay() {
  // Client extensions are queried with no display. The surfaceless Mesa platform is used only when
  // it and the platform-base entry point are both advertised.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
      HasExtension(clientExtensions, "EGL_EXT_platform_base"))
    return eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  // Otherwise falls back to the default display. That display can lack the surfaceless extensions,
  // which Create checks after initialising it.
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

Result<std::unique_ptr<EglOffscreenContext>> EglOffscreenContext::Create() {
  EGLDisplay display = OpenSurfacelessDisplay();
  if (display == EGL_NO_DISPLAY) return ::Status::Error("no EGL display (surfaceless platform unavailable)");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return ::Status::Error("eglInitialize failed");
  // From here `made` holds the display, so every later early return runs the destructor. The
  // destructor unbinds the thread and destroys the context once one is stored.
  std::unique_ptr<EglOffscreenContext> made(new EglOffscreenContext);
  made->display_ = display;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // These are display extensions, so they can only be checked after eglInitialize on this display.
  if (!HasExtension(extensions, "EGL_KHR_no_config_context") ||
      !HasExtension(extensions, "EGL_KHR_surfaceless_context"))
    return ::Status::Error("the EGL display offers no configless, surfaceless contexts");
  if (!eglBindAPI(EGL_OPENGL_API)) return ::Status::Error("EGL cannot bind the OpenGL API");
  // Requests a 3.3 core-profile context; EGL_NONE ends the attribute list.
  const EGLint attributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // EGL_NO_CONFIG_KHR is allowed because of the no-config extension checked above; the context
  // shares nothing.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return ::Status::Error("no OpenGL 3.3 core context");
  made->context_ = context;
  // The context is made current with no draw or read surface, which the surfaceless extension
  // permits.
  if (!made->MakeCurrent()) return ::Status::Error("eglMakeCurrent failed");
  return made;
}

EglOffscreenContext::~EglOffscreenContext() {
  if (!display_) return;
  // Unbinds the context from this thread before destroying it.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  // The display is shared by every context on this platform, so it stays initialised.
  eglReleaseThread();
}

bool EglOffscreenContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string EglOffscreenContext::Renderer() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  // glGetString gives null when no context is current; that becomes an empty string.
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace platform
