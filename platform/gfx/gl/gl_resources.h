// GL textures and buffers: in-memory contents uploaded lazily when a draw needs them.
#pragma once

#include <epoxy/gl.h>

#include <memory>

#include "platform/gfx/memory_resources.h"

namespace platform {

// Shared by a device and its resources: false once the device (and maybe its context) is gone,
// so late releases leave GL alone.
using GlContextToken = std::shared_ptr<bool>;

class GlTexture : public MemoryTexture {
 public:
  explicit GlTexture(GlContextToken token) : token_(std::move(token)) {}
  // Uploads the levels when they changed since the last upload; returns the GL name.
  GLuint Sync();

 private:
  ~GlTexture() override;
  GlContextToken token_;
  GLuint name_ = 0;
  uint64_t uploaded_ = 0;
};

// A GL buffer object mirroring a LockableBytes store.
class GlBufferMirror {
 public:
  explicit GlBufferMirror(GlContextToken token) : token_(std::move(token)) {}
  ~GlBufferMirror();
  // Uploads when the store changed; returns the GL name.
  GLuint Sync(const LockableBytes& store);

 private:
  GlContextToken token_;
  GLuint name_ = 0;
  uint64_t uploaded_ = 0;
};

class GlVertexBuffer : public MemoryVertexBuffer {
 public:
  explicit GlVertexBuffer(GlContextToken token) : mirror_(std::move(token)) {}
  GLuint Sync() { return mirror_.Sync(store()); }

 private:
  GlBufferMirror mirror_;
};

class GlIndexBuffer : public MemoryIndexBuffer {
 public:
  explicit GlIndexBuffer(GlContextToken token) : mirror_(std::move(token)) {}
  GLuint Sync() { return mirror_.Sync(store()); }

 private:
  GlBufferMirror mirror_;
};

}  // namespace platform
