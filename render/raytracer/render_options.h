// The "Render Options" dialog and the values it keeps between renders.
#pragma once

#include "platform/host/dialogs.h"

struct RenderOptions {
  bool focusBlur = false;
  bool rebuildScene = true;
  float lensSize = 0.01f;
  bool adaptiveAntiAliasing = true;
  int maxSamples = 64;
  bool bake = false;
  bool renderFromCamera = false;
};

class RenderOptionsDialog {
 public:
  static constexpr const char* kTitle = "Render Options";
  static constexpr double kMaxLensSize = 1000000;
  static constexpr int kMaxSamples = 100000;

  // Shows the values under the frames "Camera", "Scene", "Anti-Aliasing" and "Bake Lights"; on OK they take
  // what was entered (the dialog refuses numbers out of range before it closes). False on Cancel.
  bool DoModal(platform::DialogHost& dialogs);

  RenderOptions values;
};
