// Orthogonal views: per-side cameras and names.
#include "render/views/view_ortho.h"

#include <array>

#include "platform/math/angles.h"

namespace {
// Indexed by view type minus one, as SetViewType and its callers pass it; the last entry is the
// fallback name.
constexpr std::array<const char*, 8> kViewTypeNames = {"Perspective", "Front", "Back",   "Left",
                                                       "Right",       "Top",   "Bottom", "INVALID"};
}  // namespace

const char* ViewTypeName(int index) {
  // Any index below 0 or past the array returns the last entry, "INVALID", instead of reading
  // outside the array.
  return index >= 0 && index < int(kViewTypeNames.size()) ? kViewTypeNames[size_t(index)] : kViewTypeNames.back();
}

OrthoView::OrthoView(ViewScene& scene, int number) : View3D(scene, number) {
  viewName_ = "Default Orthogonal View";
  viewType_ = view_type::kFront;
}

void OrthoView::SetViewType(int type) {
  viewType_ = type;
  // The type is stored even when it is out of range; only 2 to 7 go on to change the camera and
  // the name.
  if (type < view_type::kFront || type > view_type::kBottom) return;
  // Front, Left and Top; their opposites are the same cameras flipped.
  const int side = view_type::kFront + (type - view_type::kFront) / 2 * 2;
  const float pitch = side == view_type::kTop ? platform::kHalfPi : 0.0f;
  const float yaw = side == view_type::kLeft ? -platform::kHalfPi : 0.0f;
  ViewCamera camera({fractionLeft_, fractionRight_, fractionTop_, fractionBottom_}, kDistance, pitch, yaw, false,
                    CameraType(side));
  // Only Back, Right and Bottom differ from their side, so only they are flipped.
  if (type != side) camera.FlipOpposite();
  ReplaceCamera(camera);
  viewName_ = ViewTypeName(type - 1);
}
