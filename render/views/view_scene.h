// What the views ask of the scene while they draw: its objects by pass, named markers, the selection, the maps.
#pragma once

#include <optional>
#include <string_view>

#include "core/texture_names.h"
#include "platform/geometry/vec3.h"
#include "platform/gfx/device.h"

class GeometryBuffer;

// The scene implements this and hands itself to each view it makes.
class ViewScene {
 public:
  virtual ~ViewScene() = default;
  // Runs the render pass (0, 1, 2) of every visible object except the selected one, or of the selected
  // one alone.
  virtual void DrawObjects(platform::Device& device, int pass, bool selectedOnly) = 0;
  // The scene's background-overlay option: the view's background image is drawn again in front.
  virtual bool BackgroundOverlay() const = 0;
  // The centre of the bounding box of the last object of that name in the list, if there is one.
  virtual std::optional<Vec3> NamedObjectCentre(std::string_view name) const = 0;
  // The selected object's surface geometry; null without a selected object that has a surface.
  virtual const GeometryBuffer* SelectedSurface() const = 0;
  // The table the maps and backgrounds the views show are loaded into.
  virtual TextureNames& Textures() = 0;
};
