// Uploading in-memory textures and buffers to GL.
#include "platform/gfx/gl/gl_resources.h"

#include "platform/gfx/gl/gl_check.h"

namespace platform {

namespace {

struct GlTexelFormat {
  GLint internal;
  GLenum format, type;
};

// A4R4G4B4 uploads as 16-bit reversed 4-4-4-4 BGRA texels and V8U8 as two signed bytes; every
// other format, X8R8G8B8 included, uploads as four BGRA bytes.
GlTexelFormat TexelFormatOf(Format f) {
  switch (f) {
    case Format::A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case Format::V8U8:
      return {GL_RG8_SNORM, GL_RG, GL_BYTE};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
  }
}

}  // namespace

GLuint GlTexture::Sync() {
  // Nothing is uploaded while the texture's generation matches the last uploaded one.
  if (uploaded_ == generation()) return name_;
  const GlTexelFormat f = TexelFormatOf(format());
  const bool create = name_ == 0;
  if (create) GL_CALL(glGenTextures(1, &name_));
  GL_CALL(glBindTexture(GL_TEXTURE_2D, name_));
  // With no unpack buffer, byte alignment and zero row length, GL reads each level's bytes from
  // client memory as tightly packed rows.
  GL_CALL(glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0));
  GL_CALL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  GL_CALL(glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  if (create) {
    GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0));
    // Limits sampling to the uploaded levels, e.g. three levels allow levels 0 to 2.
    GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levelCount()) - 1));
    // The X8 byte is ignored, so alpha always reads as one.
    if (format() == Format::X8R8G8B8) GL_CALL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE));
  }
  for (uint32_t i = 0; i < levelCount(); ++i) {
    const Level& l = level(i);
    // The first upload allocates each level; later ones overwrite it in place, so level sizes and
    // format must not change after creation.
    if (create)
      GL_CALL(glTexImage2D(GL_TEXTURE_2D, GLint(i), f.internal, GLsizei(l.width), GLsizei(l.height), 0, f.format,
                           f.type, l.bytes.data()));
    else
      GL_CALL(glTexSubImage2D(GL_TEXTURE_2D, GLint(i), 0, 0, GLsizei(l.width), GLsizei(l.height), f.format, f.type,
                              l.bytes.data()));
  }
  uploaded_ = generation();
  return name_;
}

GlTexture::~GlTexture() {
  // Skips the GL call once the device's token is false.
  if (name_ && *token_) GL_CALL(glDeleteTextures(1, &name_));
}

GlBufferMirror::~GlBufferMirror() {
  if (name_ && *token_) GL_CALL(glDeleteBuffers(1, &name_));
}

GLuint GlBufferMirror::Sync(const LockableBytes& store) {
  if (uploaded_ == store.generation()) return name_;
  const bool create = name_ == 0;
  if (create) GL_CALL(glGenBuffers(1, &name_));
  // Uploaded through the copy-read target so no vertex array's element binding changes.
  GL_CALL(glBindBuffer(GL_COPY_READ_BUFFER, name_));
  if (create)
    GL_CALL(glBufferData(GL_COPY_READ_BUFFER, GLsizeiptr(store.bytes().size()), store.bytes().data(), GL_STATIC_DRAW));
  else
    GL_CALL(glBufferSubData(GL_COPY_READ_BUFFER, 0, GLsizeiptr(store.bytes().size()), store.bytes().data()));
  uploaded_ = store.generation();
  return name_;
}

}  // namespace platform
