// Sketching on a map: a surface item's paint images made, saved, dropped and projected into.
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/texture_names.h"
#include "core/texture_slots.h"
#include "modelling/surface_items/multi_line_item.h"

void MultiLineItem::CreatePaintImage(int index) {
  if (index < 0 || index >= ItemPaintImages::kCount) return;
  // The maps painted are those the item is drawn with: its linked object's.
  paint_.Begin(index, LinkedObject());
  if (index == ItemPaintImages::kDisplacementImage) EnableDisplacementMap();
  if (index == ItemPaintImages::kBumpImage) paint_.RemakeBumpTexture();
  selected_ = -1;
  ChangedAndRebuilt();
  MarkAllViewsDirty();
}

bool MultiLineItem::SavePaintImage() {
  PaintImage* image = paint_.ActiveImage();
  if (!image) return false;
  const std::optional<std::string> path = image->SaveBMPWithDialog();
  if (!path) return false;
  const int kind = int(ItemPaintImages::kMapKinds[size_t(paint_.Active())]);
  TextureSlots slots;
  GetLinkedTextureSlots(slots);
  slots.SetTexture(kind, g_textureNames->AddName(*path, Setting(TextureSettingsSlot(kind))));
  SetLinkedTextureSlots(slots, true);
  return true;
}

void MultiLineItem::ReleasePaintImage() {
  if (!paint_.Painting()) return;
  paint_.EndActive();
  ChangedAndRebuilt();
  MarkAllViewsDirty();
}

PaintImage* MultiLineItem::GetActivePaintImage(int* index) {
  PaintImage* image = paint_.ActiveImage();
  if (image && index) *index = paint_.Active();
  return image;
}

void MultiLineItem::ChoosePaintColour() {
  if (PaintImage* image = paint_.ActiveImage()) image->PickColourWithDialog();
}

void MultiLineItem::SetPaintPixels(std::span<const std::byte> pixels) {
  PaintImage* image = paint_.ActiveImage();
  // After an undo or with an empty slot there may be no image to take them.
  if (!image || !image->SetPixels(pixels)) return;
  if (paint_.Active() == ItemPaintImages::kDisplacementImage) Rebuild();
  if (paint_.Active() == ItemPaintImages::kBumpImage) {
    paint_.RemakeBumpTexture();
    MarkAllViewsDirty();
  }
}

void MultiLineItem::BakeLighting(EditItem& other) {
  if (PaintImage* image = paint_.ActiveImage()) image->ProjectObject(CurrentSurface(), other);
}
