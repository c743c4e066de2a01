// Signed du/dv bump textures derived from the height in a texture's first byte.
#include "render/bump_texture.h"

#include <cstddef>
#include <cstdint>

namespace {

using platform::Status;

// Holds a level locked and unlocks it on every path out.
class LevelLock {
 public:
  // Locks the whole of level 0. The lock counts only if it succeeded and gave bits, so the
  // destructor unlocks only what was locked.
  LevelLock(platform::Texture& texture, uint32_t flags) : texture_(texture) {
    locked_ = texture_.LockRect(0, &rect_, nullptr, flags) == Status::Ok && rect_.bits;
  }
  ~LevelLock() {
    if (locked_) texture_.UnlockRect(0);
  }
  LevelLock(const LevelLock&) = delete;
  LevelLock& operator=(const LevelLock&) = delete;

  bool locked() const { return locked_; }
  // Rows are addressed by pitch, which can exceed the row's bytes. The pointer-sized multiply
  // keeps pitch times y from overflowing 32 bits.
  uint8_t* Row(uint32_t y) const { return static_cast<uint8_t*>(rect_.bits) + std::ptrdiff_t{rect_.pitch} * y; }

 private:
  platform::Texture& texture_;
  platform::LockedRect rect_;
  bool locked_ = false;
};

}  // namespace

platform::RefPtr<platform::Texture> CreateBumpTexture(platform::Device& device, platform::Texture& source) {
  platform::SurfaceDesc desc;
  if (source.GetLevelDesc(0, &desc) != Status::Ok || platform::BytesPerTexel(desc.format) != 4) return nullptr;
  const uint32_t w = desc.width, h = desc.height;
  if (w == 0 || h == 0) return nullptr;
  platform::RefPtr<platform::Texture> bump;
  if (device.CreateTexture(w, h, 1, 0, platform::Format::V8U8, platform::Pool::Managed, bump.Put()) != Status::Ok)
    return nullptr;
  // Both locks are declared after bump, so they are released before bump is. After a failed lock,
  // whichever lock did succeed is still released.
  const LevelLock from(source, platform::Lock::ReadOnly);
  const LevelLock to(*bump, 0);
  if (!from.locked() || !to.locked()) return nullptr;
  auto height = [&](uint32_t x, uint32_t y) { return int{from.Row(y)[std::size_t{x} * 4]}; };
  for (uint32_t y = 0; y < h; ++y) {
    // Neighbours wrap round the edges. With a height of 1, above and below are both row 0, which
    // gives dv 0.
    const uint32_t above = y == 0 ? h - 1 : y - 1, below = y + 1 == h ? 0 : y + 1;
    int8_t* out = reinterpret_cast<int8_t*>(to.Row(y));
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t left = x == 0 ? w - 1 : x - 1, right = x + 1 == w ? 0 : x + 1;
      // Differences of -255 to 255, halved with truncation, fit in -127 to 127. For example, left
      // 200 and right 10 give 95.
      out[2 * x] = static_cast<int8_t>((height(left, y) - height(right, y)) / 2);
      out[2 * x + 1] = static_cast<int8_t>((height(x, above) - height(x, below)) / 2);
    }
  }
  return bump;
}
