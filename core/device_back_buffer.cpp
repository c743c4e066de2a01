// Lends the device's back buffer to the thumbnail capture.
#include "core/device_back_buffer.h"

namespace {

// Unlocks the surface however the borrower's call ends.
class SurfaceLock {
 public:
  // Locks the whole surface with no flags and records whether that worked, so the destructor
  // unlocks only a surface it actually locked.
  explicit SurfaceLock(platform::Surface& surface) : surface_(surface) {
    locked_ = platform::Succeeded(surface_.LockRect(&rect_, nullptr, 0));
  }
  ~SurfaceLock() {
    if (locked_) surface_.UnlockRect();
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  // A lock that succeeds but gives null bits counts as unusable, yet it is still unlocked on
  // destruction.
  bool locked() const { return locked_ && rect_.bits != nullptr; }
  const platform::LockedRect& rect() const { return rect_; }

 private:
  platform::Surface& surface_;
  platform::LockedRect rect_;
  bool locked_ = false;
};

}  // namespace

bool DeviceBackBuffer::ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) {
  platform::RefPtr<platform::Surface> surface;
  if (platform::Failed(device_.GetBackBuffer(0, platform::BackBufferType::Mono, surface.Put())) || !surface)
    return false;
  platform::SurfaceDesc desc;
  if (platform::Failed(surface->GetDesc(&desc))) return false;
  if (desc.format != platform::Format::A8R8G8B8 && desc.format != platform::Format::X8R8G8B8) return false;
  if (desc.width == 0 || desc.height == 0) return false;
  SurfaceLock lock(*surface);
  if (!lock.locked()) return false;
  const int64_t pitch = lock.rect().pitch;
  if (pitch < int64_t{desc.width} * 4) return false;
  // The span ends at the last row's pixels, not at a full pitch. For example, width 10, height 3
  // and pitch 48 give 48 * 2 + 40 = 136 bytes.
  const size_t size = static_cast<size_t>(pitch) * (desc.height - 1) + size_t{desc.width} * 4;
  // The pixels are valid only during `use`; the lock is released when this function returns.
  use({std::span(static_cast<const std::byte*>(lock.rect().bits), size), desc.width, desc.height,
       static_cast<uint32_t>(pitch)});
  return true;
}
