// Building and caching the generated programs.
#include "platform/gfx/gl/shader_cache.h"

#include <cstdio>

#include "platform/gfx/gl/gl_check.h"
#include "platform/gfx/gl/shader_source.h"

namespace platform {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  GL_CALL(glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length));
  std::string log(size_t(length > 0 ? length : 1), '\0');
  GL_CALL(glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data()));
  return log;
}

GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
  GLuint shader = 0;
  GL_CALL(shader = glCreateShader(kind));
  const char* text = source.c_str();
  GL_CALL(glShaderSource(shader, 1, &text, nullptr));
  GL_CALL(glCompileShader(shader));
  GLint ok = 0;
  GL_CALL(glGetShaderiv(shader, GL_COMPILE_STATUS, &ok));
  if (!ok) {
    *error = ShaderLog(shader) + "\n" + source;
    GL_CALL(glDeleteShader(shader));
    return 0;
  }
  return shader;
}

}  // namespace

ShaderCache::~ShaderCache() {
  if (*token_) Clear();
}

void ShaderCache::Clear() {
  for (auto& [key, program] : programs_)
    if (program) GL_CALL(glDeleteProgram(program));
  programs_.clear();
  lastProgram_ = 0;
}

GLuint ShaderCache::Get(const ShaderKey& key) {
  if (lastProgram_ && key == lastKey_) return lastProgram_;
  auto it = programs_.find(key);
  const GLuint program = it != programs_.end() ? it->second : programs_[key] = Build(key);
  lastKey_ = key;
  lastProgram_ = program;
  return program;
}

GLuint ShaderCache::Build(const ShaderKey& key) {
  const ShaderSources sources = GenerateShaders(key, clipControl_);
  const GLuint vs = Compile(GL_VERTEX_SHADER, sources.vertex, &lastError_);
  const GLuint gs = sources.geometry.empty() ? 0 : Compile(GL_GEOMETRY_SHADER, sources.geometry, &lastError_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, sources.fragment, &lastError_);
  GLuint program = 0;
  if (vs && fs && (sources.geometry.empty() || gs)) {
    GL_CALL(program = glCreateProgram());
    GL_CALL(glAttachShader(program, vs));
    if (gs) GL_CALL(glAttachShader(program, gs));
    GL_CALL(glAttachShader(program, fs));
    GL_CALL(glLinkProgram(program));
    GLint ok = 0;
    GL_CALL(glGetProgramiv(program, GL_LINK_STATUS, &ok));
    if (!ok) {
      GLint length = 0;
      GL_CALL(glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length));
      lastError_.assign(size_t(length > 0 ? length : 1), '\0');
      GL_CALL(glGetProgramInfoLog(program, GLsizei(lastError_.size()), nullptr, lastError_.data()));
      GL_CALL(glDeleteProgram(program));
      program = 0;
    }
  }
  for (GLuint shader : {vs, gs, fs})
    if (shader) GL_CALL(glDeleteShader(shader));
  if (!program) {
    std::fprintf(stderr, "fixed-function shader failed to build: %s\n", lastError_.c_str());
    return 0;
  }
  GLuint block = GL_INVALID_INDEX;
  GL_CALL(block = glGetUniformBlockIndex(program, "FixedFunction"));
  if (block != GL_INVALID_INDEX) GL_CALL(glUniformBlockBinding(program, block, 0));
  GL_CALL(glUseProgram(program));
  for (uint32_t i = 0; i < kCombinerStages; ++i) {
    GLint location = -1;
    GL_CALL(location = glGetUniformLocation(program, ("sampler" + std::to_string(i)).c_str()));
    if (location >= 0) GL_CALL(glUniform1i(location, GLint(i)));
  }
  return program;
}

}  // namespace platform
