// What the current GL context offers, probed once.
#pragma once

#include <string>

namespace platform {

struct GlCaps {
  bool hasCoreProfile33 = false;
  bool hasClipControl = false;
  bool hasMirrorClampToEdge = false;
  bool hasTextureSwizzle = false;
  int maxTextureSize = 0;
  int maxClipDistances = 0;
  int maxTextureUnits = 0;
  std::string renderer;
};

// Reads the current context; `hasCoreProfile33` is false when no context is current.
GlCaps ProbeGlCaps();

}  // namespace platform
