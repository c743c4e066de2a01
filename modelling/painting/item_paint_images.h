// The paint images of a surface item: 0 the colour map, 1 the displacement ("Kelpa") map, 2 the bump map,
// which one is painted, and the bump texture made from the bump image.
#pragma once

#include <array>
#include <memory>

#include "core/texture_slots.h"
#include "modelling/painting/paint_image.h"
#include "platform/gfx/device.h"

class SceneObject;

class ItemPaintImages {
 public:
  static constexpr int kCount = 3;
  // The map kind each image paints.
  static constexpr std::array<MapKind, kCount> kMapKinds = {MapKind::BaseColour, MapKind::KelpaMap, MapKind::BumpMap};
  static constexpr int kColourImage = 0;
  static constexpr int kDisplacementImage = 1;
  static constexpr int kBumpImage = 2;
  // The image that paints a map kind; -1 for a kind no image paints.
  static constexpr int ImageOf(MapKind kind) {
    for (int image = 0; image < kCount; ++image)
      if (kMapKinds[size_t(image)] == kind) return image;
    return -1;
  }

  bool Painting() const { return painting_; }
  int Active() const { return active_; }
  // The active image while painting; none otherwise.
  PaintImage* ActiveImage() const { return painting_ ? images_[size_t(active_)].get() : nullptr; }

  // Painting starts on image `index`, made from the surface's map of its kind when there is none yet.
  void Begin(int index, const SceneObject& surface);
  // The active image is dropped and painting ends.
  void EndActive();
  // Every image is dropped and painting ends.
  void Clear();

  // What the render passes draw instead: the colour image's texture while painting it, the bump texture
  // made from the bump image while painting that.
  platform::Texture* ReplacementTexture() const;
  platform::Texture* BumpTexture() const;
  // The displacement image's texture while painting it.
  platform::Texture* DisplacementTexture() const;
  // Makes the bump texture again from the bump image.
  void RemakeBumpTexture();

 private:
  std::array<std::unique_ptr<PaintImage>, kCount> images_;
  int active_ = 0;
  bool painting_ = false;
  platform::RefPtr<platform::Texture> bump_;
};
