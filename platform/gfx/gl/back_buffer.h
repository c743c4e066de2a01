// The device's own render target: a framebuffer that keeps its pixels between frames, can be
// read back and written, and is copied to the window on present. Row 0 is the top row.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/gfx/gl/gl_resources.h"
#include "platform/gfx/resources.h"

namespace platform {

class BackBufferTarget {
 public:
  explicit BackBufferTarget(GlContextToken token) : token_(std::move(token)) {}
  ~BackBufferTarget();
  BackBufferTarget(const BackBufferTarget&) = delete;
  BackBufferTarget& operator=(const BackBufferTarget&) = delete;

  // (Re)creates the colour texture and depth-stencil buffer; false when the framebuffer is incomplete.
  bool Resize(uint32_t width, uint32_t height, Format format);
  void Bind() const;
  // Copies to `framebuffer`, flipped so the top row lands at the window's top, and leaves
  // `framebuffer` bound.
  void BlitTo(GLuint framebuffer) const;
  // B, G, R, A bytes, rows top to bottom.
  void Read(std::vector<uint8_t>& pixels) const;
  void Write(const std::vector<uint8_t>& pixels) const;

  // Deletes the GL objects (the device does so when it goes).
  void Release();
  bool alive() const { return *token_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Format format() const { return format_; }

 private:
  GlContextToken token_;
  GLuint framebuffer_ = 0, color_ = 0, depthStencil_ = 0;
  uint32_t width_ = 0, height_ = 0;
  Format format_ = Format::A8R8G8B8;
};

// The back buffer as a lockable surface: a lock reads the pixels back, a writable unlock
// writes them again.
class BackBufferSurface : public Surface {
 public:
  explicit BackBufferSurface(std::shared_ptr<BackBufferTarget> target) : target_(std::move(target)) {}
  Status GetDesc(SurfaceDesc* desc) override;
  Status LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override;
  Status UnlockRect() override;

 private:
  std::shared_ptr<BackBufferTarget> target_;
  std::vector<uint8_t> pixels_;
  bool locked_ = false, writable_ = false;
};

}  // namespace platform
