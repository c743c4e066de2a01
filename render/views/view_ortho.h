// The six orthogonal views: a far orbit camera with a narrow field of view, turned to one side.
#pragma once

#include "render/views/view_3d.h"

class OrthoView : public View3D {
 public:
  static constexpr float kDistance = 1000.0f;

  OrthoView(ViewScene& scene, int number);
  // 2 Front, 3 Back, 4 Left, 5 Right, 6 Top, 7 Bottom: the camera and the name follow; other types
  // leave both as they are.
  void SetViewType(int type) override;
};

// The view-type names: "Perspective", "Front", "Back", "Left", "Right", "Top", "Bottom", then "INVALID".
const char* ViewTypeName(int index);
