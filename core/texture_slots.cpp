// The set of nine texture references and two colours that a surface object stores as a chunk.
#include "core/texture_slots.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/texture_names.h"
#include "platform/chunks/archive.h"

namespace {

// Per map kind: its name and settings entry, whose start value is the kind's default file. The Warp Map shares
// the displacement maps' entry.
struct MapFallback {
  std::string_view name;
  SettingsSlot slot;
};
constexpr MapFallback kFallbacks[] = {
    {"Detail Map", SettingsSlot::DetailMap},
    {"Base Light", SettingsSlot::BaseLightMap},
    {"Highlight", SettingsSlot::HighlightMap},
    {"Base Colour", SettingsSlot::BaseColourMap},
    {"Kelpa Map", SettingsSlot::KelpaMap},
    {"Bump Map", SettingsSlot::KelpaMap},
    {"Highlight Colour", SettingsSlot::BaseColourMap},
    {"Shadow Map", SettingsSlot::BaseColourMap},
    {"Warp Map", SettingsSlot::KelpaMap},
};

static_assert(std::size(kFallbacks) == TextureSlots::kSlotCount);

constexpr uint32_t kEntryNumberBytes = 4;
constexpr uint32_t kColourEntryBytes = 4 + 16;

}  // namespace

SettingsSlot TextureSettingsSlot(int kind) {
  if (kind < 0 || kind >= TextureSlots::kSlotCount) throw std::out_of_range("map kind out of range");
  return kFallbacks[kind].slot;
}

std::string_view MapKindName(int kind) {
  return kind >= 0 && kind < TextureSlots::kSlotCount ? kFallbacks[kind].name : "Null";
}

std::string_view TextureFallbackName(int kind) {
  if (kind < 0 || kind >= TextureSlots::kSlotCount) throw std::out_of_range("map kind out of range");
  return SettingsStart(kFallbacks[kind].slot);
}

bool IsShippedDefaultMap(std::string_view tableName) {
  const auto same = [](char a, char b) {
    const auto fold = [](char c) {
      return c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    return fold(a) == fold(b);
  };
  return std::ranges::any_of(kFallbacks, [&](const MapFallback& fallback) {
    return std::ranges::equal(tableName, SettingsStart(fallback.slot), same);
  });
}

int TextureSlots::Checked(int kind) {
  if (kind < 0 || kind >= kSlotCount) throw std::out_of_range("texture slot out of range");
  return kind;
}

int TextureSlots::CheckedColour(int which) {
  if (which < 0 || which >= kColourCount) throw std::out_of_range("colour number out of range");
  return which;
}

void TextureSlots::SetTexture(int kind, int32_t index) {
  Slot& slot = slots_[Checked(kind)];
  slot.index = index;
  slot.stored_name.clear();
}

void TextureSlots::LoadStoredName(int kind, std::string name) {
  Slot& slot = slots_[Checked(kind)];
  const std::string_view fallback = TextureFallbackName(kind);
  TextureNames& textures = *g_textureNames;
  const Result<int> loaded = textures.LoadDocumentMap(name);
  slot.index = loaded ? loaded.value() : textures.AddName(fallback, fallback);
  // The slot is saved under its own name when the map was found under another (beside a moved document),
  // and for a painted copy, whose name follows the file a document save writes it to. Otherwise the name is
  // kept as stored: its spelling, and a missing map's name rather than its fallback's.
  const bool followsSlot = loaded && (name.starts_with('?') || !textures.HoldsName(loaded.value(), name));
  slot.stored_name = followsSlot ? std::string() : std::move(name);
}

const std::string* TextureSlots::KeptName(int kind) const {
  const Slot& slot = slots_[Checked(kind)];
  return !slot.stored_name.empty() ? &slot.stored_name : nullptr;
}

std::string TextureSlots::FileName(int kind) const {
  if (const std::string* kept = KeptName(kind)) return *kept;
  return g_textureNames->GetFileName(slots_[kind].index);
}

void TextureSlots::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU16(kSlotCount);
  for (int kind = 0; kind < kSlotCount; ++kind) {
    ar.WriteI32(kind);
    // A name read from a document is written where it is kept; only a slot set by index builds one.
    if (const std::string* kept = KeptName(kind))
      ar.WriteString(*kept);
    else
      ar.WriteString(g_textureNames->GetFileName(slots_[kind].index));
  }
  ar.WriteU16(kColourCount);
  for (int which = 0; which < kColourCount; ++which) {
    ar.WriteI32(which);
    const Colour& c = colours_[which];
    for (float component : {c.c0, c.c1, c.c2, c.c3}) ar.WriteF32(component);
  }
  ar.Close();
}

void TextureSlots::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  const uint16_t entries = ar.ReadU16();
  // Each entry is at least its number and an empty string's length byte.
  ar.ExpectAvailable(entries, kEntryNumberBytes + 1, "texture entries");
  for (int entry = 0; entry < entries; ++entry) {
    ar.ReadI32();  // the position decides the map kind, not the stored number
    std::string name = ar.ReadString();
    if (entry < kSlotCount) LoadStoredName(entry, std::move(name));
  }
  const uint16_t colour_entries = ar.ReadU16();
  ar.ExpectAvailable(colour_entries, kColourEntryBytes, "colour entries");
  for (int entry = 0; entry < colour_entries; ++entry) {
    const uint32_t which = ar.ReadU32();
    Colour colour;
    colour.c0 = ar.ReadF32();
    colour.c1 = ar.ReadF32();
    colour.c2 = ar.ReadF32();
    colour.c3 = ar.ReadF32();
    if (which < kColourCount) colours_[which] = colour;
  }
}
