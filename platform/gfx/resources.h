// Device resources: reference counting, textures, surfaces, vertex and index buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/gfx/device_types.h"

namespace platform {

// Intrusive reference count. A new object starts with one reference, owned by its creator;
// Release deletes it when the last reference goes.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  uint32_t AddRef() { return ++refs_; }
  uint32_t Release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> refs_{1};
};

// Owning pointer to a RefCounted object. `Put()` hands out the slot for creation calls.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  // Adopts a reference the caller already owns.
  static RefPtr Adopt(T* p) {
    RefPtr r;
    r.p_ = p;
    return r;
  }
  // Takes a new reference of its own.
  static RefPtr Share(T* p) {
    if (p) p->AddRef();
    return Adopt(p);
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() { Reset(); }

  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T** Put() {
    Reset();
    return &p_;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A two-dimensional array of pixels; the device's back buffer is one.
class Surface : public RefCounted {
 public:
  virtual Status GetDesc(SurfaceDesc* desc) = 0;
  // rect null means the whole surface. Rows run top to bottom.
  virtual Status LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual Status UnlockRect() = 0;
};

// A mip-mapped texture. Pixels are kept in memory; the device uploads changed levels
// lazily before the next draw that samples them.
class Texture : public RefCounted {
 public:
  virtual uint32_t GetLevelCount() = 0;
  virtual Status GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
  // Pitch is width times bytes per texel. rect null means the whole level.
  virtual Status LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual Status UnlockRect(uint32_t level) = 0;
};

class VertexBuffer : public RefCounted {
 public:
  virtual Status GetDesc(VertexBufferDesc* desc) = 0;
  // size 0 means from offset to the end.
  virtual Status Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual Status Unlock() = 0;
};

class IndexBuffer : public RefCounted {
 public:
  virtual Status GetDesc(IndexBufferDesc* desc) = 0;
  virtual Status Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
  virtual Status Unlock() = 0;
};

}  // namespace platform
