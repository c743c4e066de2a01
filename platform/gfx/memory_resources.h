// Textures, buffers and surfaces whose contents live in memory; backends build on them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/resources.h"

namespace platform {

inline constexpr uint32_t kMaxTextureSize = 8192;

// Levels of a full mip chain for a width x height top level.
uint32_t FullChainLevels(uint32_t width, uint32_t height);

// Lock bookkeeping for a byte array: one lock at a time, bounds checked, a generation that
// changes whenever a writable lock is released (so uploads know what is stale).
class LockableBytes {
 public:
  Status Allocate(uint32_t size);
  Status Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
  Status Unlock();
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  uint64_t generation() const { return generation_; }

 private:
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
  bool writable_ = false;
  uint64_t generation_ = 1;
};

class MemoryTexture : public Texture {
 public:
  struct Level {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;  // rows top to bottom, width * bytes per texel each
  };
  // Checks the creation arguments; on success *levelCount is the number of levels to make.
  static Status Validate(uint32_t width, uint32_t height, uint32_t levels, Format format, uint32_t* levelCount);
  // Allocates the levels; OutOfMemory when that fails.
  Status Allocate(uint32_t width, uint32_t height, uint32_t levelCount, uint32_t usage, Format format, Pool pool);

  uint32_t GetLevelCount() override { return uint32_t(levels_.size()); }
  Status GetLevelDesc(uint32_t level, SurfaceDesc* desc) override;
  Status LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) override;
  Status UnlockRect(uint32_t level) override;

  const Level& level(uint32_t i) const { return levels_[i]; }
  uint32_t levelCount() const { return uint32_t(levels_.size()); }
  Format format() const { return format_; }
  uint64_t generation() const { return generation_; }

 private:
  std::vector<Level> levels_;
  std::vector<uint32_t> lockFlags_;  // per level; 0 when unlocked, else flags | 1
  uint32_t usage_ = 0;
  Format format_ = Format::Unknown;
  Pool pool_ = Pool::Managed;
  uint64_t generation_ = 1;
};

class MemoryVertexBuffer : public VertexBuffer {
 public:
  Status Allocate(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool);
  Status GetDesc(VertexBufferDesc* desc) override;
  Status Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override;
  Status Unlock() override;
  const LockableBytes& store() const { return store_; }

 private:
  LockableBytes store_;
  VertexBufferDesc desc_;
};

class MemoryIndexBuffer : public IndexBuffer {
 public:
  // format Index16 or Index32.
  Status Allocate(uint32_t length, uint32_t usage, Format format, Pool pool);
  Status GetDesc(IndexBufferDesc* desc) override;
  Status Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override;
  Status Unlock() override;
  const LockableBytes& store() const { return store_; }

 private:
  LockableBytes store_;
  IndexBufferDesc desc_;
};

// A 32-bit surface in memory: the null device's back buffer.
class MemorySurface : public Surface {
 public:
  Status Allocate(uint32_t width, uint32_t height, Format format);
  Status GetDesc(SurfaceDesc* desc) override;
  Status LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override;
  Status UnlockRect() override;
  // Fills a rectangle (already clipped to the surface) with a packed colour.
  void Fill(const Rect& rect, Color color);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t width_ = 0, height_ = 0;
  Format format_ = Format::A8R8G8B8;
  bool locked_ = false;
};

// Checks a lock rectangle against a width x height image; null means all of it.
bool RectInside(const Rect* rect, uint32_t width, uint32_t height);

}  // namespace platform
