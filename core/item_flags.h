// The flag bits of an edit item's flags word: what the keys, the menus and the object list read of an item.
#pragma once

#include <cstdint>

// Bits 16-23 hold the layer.
namespace item_flags {
inline constexpr uint32_t kSymmetrical = 0x1;
inline constexpr uint32_t kLocalMirror = 0x2;
inline constexpr uint32_t kFlatTextures = 0x4;
inline constexpr uint32_t kFlatProperties = 0x8;
inline constexpr uint32_t kFlatName = 0x10;
inline constexpr uint32_t kFlipped = 0x20;
inline constexpr uint32_t kExcluded = 0x40;
inline constexpr uint32_t kClosedGroup = 0x80;
inline constexpr uint32_t kLayerMask = 0x00FF0000;
inline constexpr uint32_t kMarkOld = 0x1000000;       // merge/paste: an item that was there before
inline constexpr uint32_t kMarkRemapped = 0x2000000;  // merge/paste: parent number already remapped
inline constexpr uint32_t kMarkDelete = 0x4000000;
inline constexpr uint32_t kSceneMarks = kMarkOld | kMarkRemapped | kMarkDelete;
}  // namespace item_flags
