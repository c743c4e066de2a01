// The set of nine texture references and two colours that a surface object stores as a chunk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings_slots.h"
#include "platform/chunks/stream_item.h"
#include "platform/geometry/colour.h"

// Map kinds: the texture slots of an object, as documents, scripts and menus number them.
enum class MapKind : int {
  Detail = 0,
  BaseLight = 1,
  Highlight = 2,
  BaseColour = 3,
  KelpaMap = 4,
  BumpMap = 5,
  HighlightColour = 6,
  ShadowMap = 7,
  WarpMap = 8,
  Count = 9,
};

// One texture-table index per map kind (0 "Detail Map" .. 8 "Warp Map") and colours 0 and 1. A name read
// from a document is remembered with its slot and written back as it was, so a map that is missing
// when a document is opened is not replaced by its fallback when the document is saved again.
class TextureSlots : public StreamItem {
 public:
  static constexpr uint32_t kClassId = 0x45010001;
  static constexpr int kSlotCount = static_cast<int>(MapKind::Count);
  static constexpr int kColourCount = 2;

  uint32_t GetTypeTag() const override { return kClassId; }
  void Save(File& file) const override;
  void Load(File& file) override;

  int32_t GetTexture(int kind) const { return slots_[Checked(kind)].index; }
  // Points the slot at a texture index; from now on the slot is saved under that index's table name.
  void SetTexture(int kind, int32_t index);
  // Takes the other set's slot of this kind whole: index and remembered name, so a missing map stays named.
  void CopySlot(int kind, const TextureSlots& other) { slots_[Checked(kind)] = other.slots_[Checked(kind)]; }
  // Enters a stored file name into the texture name table (LoadDocumentMap) and remembers it to be saved
  // under; when it cannot be loaded, the slot shows the kind's fallback. A painted copy's name, and one
  // whose map was found elsewhere, are not remembered: the slot saves under the table's name for it.
  void LoadStoredName(int kind, std::string name);
  // The name the slot is saved under: the remembered stored name, else the table's name for its index.
  std::string FileName(int kind) const;

  const Colour& GetColour(int which) const { return colours_[CheckedColour(which)]; }
  void SetColour(int which, const Colour& colour) { colours_[CheckedColour(which)] = colour; }

  // Same indices, remembered names and colours.
  bool operator==(const TextureSlots& other) const { return slots_ == other.slots_ && colours_ == other.colours_; }

 private:
  // The slot's name as kept, when that is its file name: read from a document, or there is no table.
  const std::string* KeptName(int kind) const;
  struct Slot {
    int32_t index = 0;
    std::string stored_name;  // as read from a document; empty once the slot is set by index
    bool operator==(const Slot&) const = default;
  };
  static int Checked(int kind);
  static int CheckedColour(int which);

  std::array<Slot, kSlotCount> slots_{};
  std::array<Colour, kColourCount> colours_{};
};

// "Detail Map" .. "Warp Map" for kinds 0 .. 8, "Null" for any other.
std::string_view MapKindName(int kind);
// The settings-table entry whose default file stands in for a missing map of this kind.
SettingsSlot TextureSettingsSlot(int kind);
// That entry's default file name ("maps\default.jpg" for the Detail Map).
std::string_view TextureFallbackName(int kind);
// Whether a table name is one of the default maps shipped beside the program (the kinds' fallback files),
// compared without regard to case or separator. Where a document lies, and what its maps are called, never
// makes one of its maps a default.
bool IsShippedDefaultMap(std::string_view tableName);
