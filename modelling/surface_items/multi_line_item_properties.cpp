// A surface item's settings: displacement, smoothing, resolution and the maps of its linked object.
#include "modelling/surface_items/multi_line_item.h"

void MultiLineItem::SetDisplacement(float value) {
  CurrentSurface().SetProperty(0, value);
  Rebuild();
}

void MultiLineItem::SetSmoothing(float value) {
  CurrentSurface().SetSmoothIntensity(value);
  Rebuild();
}

void MultiLineItem::EnableDisplacementMap() {
  SurfaceObject& surface = CurrentSurface();
  if (surface.GetPassCount() == 0) surface.SetPassCount(1);
  if (surface.GetResolution() == 32) surface.SetResolution(96);
  ChangedAndRebuilt();
}

void MultiLineItem::RestoreDefaultTextures() {
  CurrentSurface().ReloadMissingTextures();
  Rebuild();
}

bool MultiLineItem::GetLinkedTextureSlots(TextureSlots& out) const {
  out = LinkedObject().GetTextureSlots();
  return true;
}

void MultiLineItem::SetLinkedTextureSlots(const TextureSlots& slots, bool rebuild) {
  LinkedObject().CopyTextureSlots(slots, true);
  if (!rebuild) return;
  ChangedAndRebuilt();
  // The owner is shaped by its own Kelpa Map, which may just have changed.
  if (EditItem* owner = CurrentScene().FindLinkedItem(CurrentSurface())) owner->Refresh();
}

void MultiLineItem::SetResolutionSlider(float value) {
  CurrentSurface().SetResolutionFromSlider(value);
  ChangedAndRebuilt();
}
