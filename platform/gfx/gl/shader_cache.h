// Compiled fixed-function programs, one per shader key, built on first use.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/gfx/gl/gl_resources.h"
#include "platform/gfx/gl/shader_key.h"

namespace platform {

class ShaderCache {
 public:
  ShaderCache(GlContextToken token, bool clipControl) : token_(std::move(token)), clipControl_(clipControl) {}
  ~ShaderCache();
  ShaderCache(const ShaderCache&) = delete;
  ShaderCache& operator=(const ShaderCache&) = delete;

  // The program for `key`, or 0 when it failed to build (the reason goes to stderr, once).
  GLuint Get(const ShaderKey& key);
  // Deletes every program.
  void Clear();
  size_t size() const { return programs_.size(); }

 private:
  GLuint Build(const ShaderKey& key);

  GlContextToken token_;
  bool clipControl_;
  std::unordered_map<ShaderKey, GLuint, ShaderKeyHash> programs_;
  ShaderKey lastKey_{};
  GLuint lastProgram_ = 0;
};

}  // namespace platform
