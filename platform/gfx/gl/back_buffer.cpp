// The persistent, lockable back buffer.
#include "platform/gfx/gl/back_buffer.h"

#include "platform/gfx/gl/gl_check.h"
#include "platform/gfx/memory_resources.h"

namespace platform {

// GL objects are deleted only while the value token_ points to is nonzero.
BackBufferTarget::~BackBufferTarget() {
  if (*token_) Release();
}

// All three handles are zeroed, so a repeated Release deletes nothing twice.
void BackBufferTarget::Release() {
  if (framebuffer_) GL_CALL(glDeleteFramebuffers(1, &framebuffer_));
  if (color_) GL_CALL(glDeleteTextures(1, &color_));
  if (depthStencil_) GL_CALL(glDeleteRenderbuffers(1, &depthStencil_));
  framebuffer_ = color_ = depthStencil_ = 0;
}

// The format is only recorded for Read and GetDesc; storage is always RGBA8 colour plus D24S8
// depth-stencil. On an incomplete framebuffer it returns false, still holding the objects, and
// does not clear them.
bool BackBufferTarget::Resize(uint32_t width, uint32_t height, Format format) {
  Release();
  width_ = width;
  height_ = height;
  format_ = format;
  GL_CALL(glGenTextures(1, &color_));
  GL_CALL(glBindTexture(GL_TEXTURE_2D, color_));
  GL_CALL(
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr));
  GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
  GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
  GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
  GL_CALL(glGenRenderbuffers(1, &depthStencil_));
  GL_CALL(glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_));
  GL_CALL(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height)));
  GL_CALL(glGenFramebuffers(1, &framebuffer_));
  GL_CALL(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  GL_CALL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0));
  GL_CALL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_));
  GLenum status = 0;
  GL_CALL(status = glCheckFramebufferStatus(GL_FRAMEBUFFER));
  if (status != GL_FRAMEBUFFER_COMPLETE) return false;
  // A new target starts black, with depth 1 and stencil 0.
  GL_CALL(glDisable(GL_SCISSOR_TEST));
  GL_CALL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
  GL_CALL(glDepthMask(GL_TRUE));
  GL_CALL(glStencilMask(0xFF));
  GL_CALL(glClearColor(0, 0, 0, 0));
  GL_CALL(glClearDepth(1));
  GL_CALL(glClearStencil(0));
  GL_CALL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
  return true;
}

void BackBufferTarget::Bind() const { GL_CALL(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_)); }

void BackBufferTarget::BlitTo(GLuint framebuffer) const {
  GL_CALL(glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_));
  GL_CALL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer));
  GL_CALL(glDisable(GL_SCISSOR_TEST));
  // The destination y runs from height down to 0, which flips the rows. GL row 0 of the texture
  // holds the image's top row (the order Read hands to lockers), while the window's row 0 is its
  // bottom.
  GL_CALL(glBlitFramebuffer(0, 0, GLint(width_), GLint(height_), 0, GLint(height_), GLint(width_), 0,
                            GL_COLOR_BUFFER_BIT, GL_NEAREST));
  // Leave the window's framebuffer bound for the toolkit; draws bind the back buffer again.
  GL_CALL(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
}

void BackBufferTarget::Read(std::vector<uint8_t>& pixels) const {
  // Pack buffer 0 makes ReadPixels write to client memory, and alignment 4 with row length 0 packs
  // rows at width * 4 bytes, the pitch LockRect reports: 640x480 gives 1,228,800 bytes.
  pixels.resize(size_t(width_) * height_ * 4);
  Bind();
  GL_CALL(glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
  GL_CALL(glPixelStorei(GL_PACK_ALIGNMENT, 4));
  GL_CALL(glPixelStorei(GL_PACK_ROW_LENGTH, 0));
  GL_CALL(glReadBuffer(GL_COLOR_ATTACHMENT0));
  GL_CALL(glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data()));
  // X8R8G8B8 has no stored alpha, so each pixel's fourth byte is forced to 0xFF.
  if (format_ == Format::X8R8G8B8)
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
}

// The whole image is uploaded with the same packing Read uses.
void BackBufferTarget::Write(const std::vector<uint8_t>& pixels) const {
  GL_CALL(glBindTexture(GL_TEXTURE_2D, color_));
  GL_CALL(glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0));
  GL_CALL(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
  GL_CALL(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  GL_CALL(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_BYTE,
                          pixels.data()));
}

Status BackBufferSurface::GetDesc(SurfaceDesc* desc) {
  if (!desc) return Status::InvalidCall;
  *desc = {target_->format(),
           ResourceType::Surface,
           Usage::RenderTarget,
           Pool::Default,
           target_->width() * target_->height() * 4,
           target_->width(),
           target_->height()};
  return Status::Ok;
}

// Each lock reads back the whole buffer, whatever the rect, and points bits into that copy at the
// rect's top-left with a full-row pitch. For example, left 10, top 20 on width 640 gives 20 * 2560
// + 40 = 51240.
Status BackBufferSurface::LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) {
  if (!locked || locked_ || !target_->alive() || !RectInside(rect, target_->width(), target_->height()))
    return Status::InvalidCall;
  target_->Read(pixels_);
  const size_t pitch = size_t(target_->width()) * 4;
  locked->pitch = int32_t(pitch);
  locked->bits = pixels_.data() + (rect ? size_t(rect->top) * pitch + size_t(rect->left) * 4 : 0);
  locked_ = true;
  // Only a lock without ReadOnly is written back by UnlockRect.
  writable_ = (flags & Lock::ReadOnly) == 0;
  return Status::Ok;
}

// Changes reach the target only here, and the whole image is uploaded even when the lock named a
// rect.
Status BackBufferSurface::UnlockRect() {
  if (!locked_) return Status::InvalidCall;
  locked_ = false;
  // A reset while locked changed the size: the old pixels no longer fit.
  if (writable_ && target_->alive() && pixels_.size() == size_t(target_->width()) * target_->height() * 4)
    target_->Write(pixels_);
  return Status::Ok;
}

}  // namespace platform
