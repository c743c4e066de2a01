// An item's paint images and the textures its passes draw while it sketches on one.
#include "modelling/painting/item_paint_images.h"

#include "core/d3d_app_framework.h"
#include "core/d3d_util.h"
#include "modelling/surfaces/scene_object.h"

// Each image paints the map kind its name says.
static_assert(ItemPaintImages::kMapKinds[ItemPaintImages::kColourImage] == MapKind::BaseColour &&
              ItemPaintImages::kMapKinds[ItemPaintImages::kDisplacementImage] == MapKind::KelpaMap &&
              ItemPaintImages::kMapKinds[ItemPaintImages::kBumpImage] == MapKind::BumpMap);

void ItemPaintImages::Begin(int index, const SceneObject& surface) {
  // An index outside 0..kCount-1 is ignored, so painting state and the active image stay as they
  // were.
  if (index < 0 || index >= kCount) return;
  painting_ = true;
  active_ = index;
  std::unique_ptr<PaintImage>& image = images_[size_t(index)];
  // An image already made is kept, so returning to it resumes its earlier strokes; a new one
  // starts from the surface's texture index for that image's map kind, e.g. index 1 reads the
  // KelpaMap kind.
  if (!image) image = std::make_unique<PaintImage>(surface.GetTextureIndex(int(kMapKinds[size_t(index)])));
}

void ItemPaintImages::EndActive() {
  if (!painting_) return;
  // Dropping the image means the next Begin on this index starts again from the surface's map.
  images_[size_t(active_)].reset();
  // The bump texture is made from the bump image, so it goes with it.
  if (active_ == kBumpImage) bump_.Reset();
  painting_ = false;
}

void ItemPaintImages::Clear() {
  for (std::unique_ptr<PaintImage>& image : images_) image.reset();
  bump_.Reset();
  painting_ = false;
}

platform::Texture* ItemPaintImages::ReplacementTexture() const {
  const PaintImage* image = ActiveImage();
  return image && active_ == kColourImage ? image->Texture() : nullptr;
}

platform::Texture* ItemPaintImages::BumpTexture() const {
  // This tests painting_ rather than the image because bump_ is only made by RemakeBumpTexture, so
  // this stays null until that runs.
  return painting_ && active_ == kBumpImage ? bump_.get() : nullptr;
}

platform::Texture* ItemPaintImages::DisplacementTexture() const {
  const PaintImage* image = ActiveImage();
  return image && active_ == kDisplacementImage ? image->Texture() : nullptr;
}

void ItemPaintImages::RemakeBumpTexture() {
  // Reset first, so a remake skipped for want of an image, texture or device leaves no texture
  // from an earlier image.
  bump_.Reset();
  const PaintImage* image = images_[kBumpImage].get();
  // No device before the first paint or after it was lost.
  if (image && image->Texture() && g_pDevice) bump_ = D3DUtil_CreateBumpTexture(*g_pDevice, *image->Texture());
}
