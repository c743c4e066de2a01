// Debug-build checking of GL calls: each call's error is reported with the call's text.
#pragma once

namespace platform {

// Reports (to standard error) and counts any pending GL errors, naming the call.
void CheckGlError(const char* call, const char* file, int line);
// GL errors seen by CheckGlError so far (tests assert it stays 0).
unsigned GlErrorCount();

}  // namespace platform

#ifdef NDEBUG
#define GL_CALL(call) call
#else
#define GL_CALL(call)                                    \
  do {                                                   \
    call;                                                \
    ::platform::CheckGlError(#call, __FILE__, __LINE__); \
  } while (0)
#endif
