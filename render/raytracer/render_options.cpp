// The render options as a form.
#include "render/raytracer/render_options.h"

#include <array>
#include <cmath>

namespace {

using Kind = platform::FormField::Kind;

// The form's fields, in the order the form lists them.
enum class Field : size_t { FocusBlur, RebuildScene, LensSize, Adaptive, MaxSamples, Bake, FromCamera, Count };

platform::FormField Check(const char* group, const char* label, bool value) {
  // A checkbox stores 1 or 0 in a number field limited to 0..1.
  return {group, label, Kind::Check, value ? 1.0 : 0.0, 0, 1};
}

}  // namespace

bool RenderOptionsDialog::DoModal(platform::DialogHost& dialogs) {
  // The order here must follow the Field enum, since values are read back by its index; the
  // static_assert checks only the count, not the order.
  const auto fields = std::to_array<platform::FormField>(
      {Check("Camera", "Focus Blur - focused at FOCUS", values.focusBlur),
       Check("Scene", "Rebuild Scene from Scratch", values.rebuildScene),
       {"Camera", "Lens Size (Larger => More Blur)", Kind::Number, values.lensSize, 0, kMaxLensSize},
       Check("Anti-Aliasing", "Adaptive AA", values.adaptiveAntiAliasing),
       {"Anti-Aliasing", "Max # Samples", Kind::Integer, static_cast<double>(values.maxSamples), 0, kMaxSamples},
       Check("Bake Lights", "Bake Lights to Texture", values.bake),
       Check("Camera", "Render from CAMERA to LOOKAT", values.renderFromCamera)});
  static_assert(fields.size() == static_cast<size_t>(Field::Count));
  platform::FormRequest form{kTitle, {fields.begin(), fields.end()}};
  // On Cancel the values stay exactly as they were.
  if (!dialogs.EditForm(form)) return false;
  const auto value = [&form](Field field) { return form.fields[static_cast<size_t>(field)].value; };
  // Read back in a different order than listed, which is harmless because each read goes by its
  // Field index.
  values.focusBlur = value(Field::FocusBlur) != 0;
  values.lensSize = static_cast<float>(value(Field::LensSize));
  values.rebuildScene = value(Field::RebuildScene) != 0;
  values.adaptiveAntiAliasing = value(Field::Adaptive) != 0;
  // Rounded, not truncated: an entered 63.6 becomes 64 samples.
  values.maxSamples = static_cast<int>(std::lround(value(Field::MaxSamples)));
  values.bake = value(Field::Bake) != 0;
  values.renderFromCamera = value(Field::FromCamera) != 0;
  return true;
}
