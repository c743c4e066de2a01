// In-memory resources: allocation, bounds-checked locks and change generations.
#include "platform/gfx/memory_resources.h"

#include <algorithm>
#include <new>

namespace platform {

// Counts the halvings of the larger side down to 1, plus the top level. For example, 256x64 gives
// 256, 128, 64, 32, 16, 8, 4, 2 and 1, which is 9 levels, and 1x1 gives 1.
uint32_t FullChainLevels(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (uint32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

bool RectInside(const Rect* rect, uint32_t width, uint32_t height) {
  // A null rectangle stands for the whole image.
  if (!rect) return true;
  // Right and bottom are exclusive, and the rectangle must not be empty. The signed checks come
  // first: left >= 0 and left < right make right positive, and the same holds for bottom. So the
  // unsigned casts cannot turn a negative edge into a huge one.
  return rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
         uint32_t(rect->right) <= width && uint32_t(rect->bottom) <= height;
}

namespace {

// Runs an allocating step and turns std::bad_alloc or std::length_error into OutOfMemory. Callers
// get a status instead of an exception; any other exception still propagates.
template <class F>
Status Allocating(F&& f) {
  try {
    f();
    return Status::Ok;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  } catch (const std::length_error&) {
    return Status::OutOfMemory;
  }
}

}  // namespace

Status LockableBytes::Allocate(uint32_t size) {
  // A zero-byte store is refused. Otherwise assign replaces any earlier contents with zeros.
  if (size == 0) return Status::InvalidCall;
  return Allocating([&] { bytes_.assign(size, 0); });
}

Status LockableBytes::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  if (!data || locked_) return Status::InvalidCall;
  // Size 0 means from the offset to the end. For example, offset 16 in a 64-byte store locks 48
  // bytes. An offset at or past the end gives 0, which the next check rejects.
  if (size == 0) size = offset < bytes_.size() ? uint32_t(bytes_.size()) - offset : 0;
  // The sum is widened to 64 bits so that a large offset plus size cannot wrap around and pass the
  // bounds check.
  if (size == 0 || uint64_t(offset) + size > bytes_.size()) return Status::InvalidCall;
  *data = bytes_.data() + offset;
  locked_ = true;
  // Unlock takes no flags, so whether this lock may write is remembered here.
  writable_ = (flags & Lock::ReadOnly) == 0;
  return Status::Ok;
}

Status LockableBytes::Unlock() {
  if (!locked_) return Status::InvalidCall;
  locked_ = false;
  // Only a writable lock advances the generation, which starts at 1. A consumer holding an older
  // value can tell that the bytes may have changed; a read-only lock leaves it alone.
  if (writable_) ++generation_;
  return Status::Ok;
}

Status MemoryTexture::Validate(uint32_t width, uint32_t height, uint32_t levels, Format format, uint32_t* levelCount) {
  // Both sides must lie in 1..kMaxTextureSize.
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) return Status::InvalidCall;
  // A format with no per-texel byte size cannot be laid out in memory.
  if (BytesPerTexel(format) == 0) return Status::WrongTextureFormat;
  const uint32_t full = FullChainLevels(width, height);
  if (levels > full) return Status::InvalidCall;
  *levelCount = levels == 0 ? full : levels;
  return Status::Ok;
}

Status MemoryTexture::Allocate(uint32_t width, uint32_t height, uint32_t levelCount, uint32_t usage, Format format,
                               Pool pool) {
  // The descriptive fields are stored before allocating, so they stay set even when allocation
  // fails.
  usage_ = usage;
  format_ = format;
  pool_ = pool;
  return Allocating([&] {
    levels_.resize(levelCount);
    // Sized together with levels_ so that LockRect and UnlockRect can index both by the same
    // level.
    lockFlags_.assign(levelCount, 0);
    for (Level& level : levels_) {
      level.width = width;
      level.height = height;
      level.bytes.assign(size_t(width) * height * BytesPerTexel(format), 0);
      // Each level halves both sides but never goes below 1. For example, 8x2 gives 8x2, 4x1, 2x1
      // and 1x1.
      width = std::max(1u, width / 2);
      height = std::max(1u, height / 2);
    }
  });
}

Status MemoryTexture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
  if (!desc || level >= levels_.size()) return Status::InvalidCall;
  const Level& l = levels_[level];
  *desc = {format_, ResourceType::Surface, usage_, pool_, uint32_t(l.bytes.size()), l.width, l.height};
  return Status::Ok;
}

Status MemoryTexture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
  // Levels lock independently. A nonzero entry means that level is already locked.
  if (!locked || level >= levels_.size() || lockFlags_[level] != 0) return Status::InvalidCall;
  Level& l = levels_[level];
  if (!RectInside(rect, l.width, l.height)) return Status::InvalidCall;
  const uint32_t bpp = BytesPerTexel(format_);
  // The pitch is always a full row of the level, even for a sub-rectangle, so callers step rows by
  // it from bits.
  locked->pitch = int32_t(l.width * bpp);
  // Points at the rectangle's top-left texel. For example, left 2 and top 3 in a 16-wide, 4-byte
  // level is 3*64 + 2*4 = 200 bytes in.
  locked->bits = l.bytes.data() + (rect ? size_t(rect->top) * l.width * bpp + size_t(rect->left) * bpp : 0);
  // OR-ing in 1 keeps the entry nonzero even when flags is 0. The stored flags later decide
  // whether unlocking advances the generation.
  lockFlags_[level] = flags | 1;
  return Status::Ok;
}

Status MemoryTexture::UnlockRect(uint32_t level) {
  if (level >= levels_.size() || lockFlags_[level] == 0) return Status::InvalidCall;
  // One generation covers the whole texture, so a write to any level marks every level as changed.
  if ((lockFlags_[level] & Lock::ReadOnly) == 0) ++generation_;
  lockFlags_[level] = 0;
  return Status::Ok;
}

Status MemoryVertexBuffer::Allocate(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool) {
  // The description is recorded before the store is allocated, and Lock and Unlock go straight to
  // the store.
  desc_ = {Format::Unknown, ResourceType::VertexBuffer, usage, pool, length, fvf};
  return store_.Allocate(length);
}

Status MemoryVertexBuffer::GetDesc(VertexBufferDesc* desc) {
  if (!desc) return Status::InvalidCall;
  *desc = desc_;
  return Status::Ok;
}

Status MemoryVertexBuffer::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  return store_.Lock(offset, size, data, flags);
}

Status MemoryVertexBuffer::Unlock() { return store_.Unlock(); }

Status MemoryIndexBuffer::Allocate(uint32_t length, uint32_t usage, Format format, Pool pool) {
  if (format != Format::Index16 && format != Format::Index32) return Status::InvalidCall;
  desc_ = {format, ResourceType::IndexBuffer, usage, pool, length};
  return store_.Allocate(length);
}

Status MemoryIndexBuffer::GetDesc(IndexBufferDesc* desc) {
  if (!desc) return Status::InvalidCall;
  *desc = desc_;
  return Status::Ok;
}

Status MemoryIndexBuffer::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) {
  return store_.Lock(offset, size, data, flags);
}

Status MemoryIndexBuffer::Unlock() { return store_.Unlock(); }

Status MemorySurface::Allocate(uint32_t width, uint32_t height, Format format) {
  if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) return Status::InvalidCall;
  // Only the two 4-byte formats are accepted, since LockRect and Fill assume 4 bytes a texel.
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) return Status::InvalidCall;
  width_ = width;
  height_ = height;
  format_ = format;
  return Allocating([&] { bytes_.assign(size_t(width) * height * 4, 0); });
}

Status MemorySurface::GetDesc(SurfaceDesc* desc) {
  if (!desc) return Status::InvalidCall;
  *desc = {format_, ResourceType::Surface, Usage::RenderTarget, Pool::Default, uint32_t(bytes_.size()), width_,
           height_};
  return Status::Ok;
}

Status MemorySurface::LockRect(LockedRect* locked, const Rect* rect, uint32_t) {
  // The surface has a single lock and ignores the lock flags. Unlike LockableBytes, it keeps no
  // generation.
  if (!locked || locked_ || !RectInside(rect, width_, height_)) return Status::InvalidCall;
  locked->pitch = int32_t(width_ * 4);
  locked->bits = bytes_.data() + (rect ? (size_t(rect->top) * width_ + rect->left) * 4 : 0);
  locked_ = true;
  return Status::Ok;
}

Status MemorySurface::UnlockRect() {
  if (!locked_) return Status::InvalidCall;
  locked_ = false;
  return Status::Ok;
}

void MemorySurface::Fill(const Rect& rect, Color color) {
  // The packed colour is written low byte first, so 0xAARRGGBB is stored as B, G, R, A. This is
  // the byte order ReadTexel expects for A8R8G8B8.
  const uint8_t texel[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x)
      std::copy(texel, texel + 4, bytes_.begin() + (size_t(y) * width_ + x) * 4);
}

}  // namespace platform
