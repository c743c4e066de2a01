// Building and caching the generated programs.
#include "platform/gfx/gl/shader_cache.h"

#include <cstdio>
#include <string>

#include "platform/gfx/gl/gl_check.h"
#include "platform/gfx/gl/shader_source.h"
#include "platform/status.h"

namespace platform {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  GL_CALL(glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length));
  // At least one byte, so the buffer handed to GL is never empty when the log length is 0.
  std::string log(size_t(length > 0 ? length : 1), '\0');
  GL_CALL(glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data()));
  return log;
}

// The compiled shader, or its log followed by the source.
::Result<GLuint> Compile(GLenum kind, const std::string& source) {
  GLuint shader = 0;
  GL_CALL(shader = glCreateShader(kind));
  const char* text = source.c_str();
  GL_CALL(glShaderSource(shader, 1, &text, nullptr));
  GL_CALL(glCompileShader(shader));
  GLint ok = 0;
  GL_CALL(glGetShaderiv(shader, GL_COMPILE_STATUS, &ok));
  if (ok) return shader;
  // The log comes first, then the full source it refers to.
  std::string reason = ShaderLog(shader) + "\n" + source;
  GL_CALL(glDeleteShader(shader));
  return ::Status::Error(std::move(reason));
}

// The linked program (`geometry` 0: none), or the link log.
::Result<GLuint> Link(GLuint vertex, GLuint geometry, GLuint fragment) {
  GLuint program = 0;
  GL_CALL(program = glCreateProgram());
  GL_CALL(glAttachShader(program, vertex));
  if (geometry) GL_CALL(glAttachShader(program, geometry));
  GL_CALL(glAttachShader(program, fragment));
  GL_CALL(glLinkProgram(program));
  GLint ok = 0;
  GL_CALL(glGetProgramiv(program, GL_LINK_STATUS, &ok));
  if (ok) return program;
  GLint length = 0;
  GL_CALL(glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length));
  std::string log(size_t(length > 0 ? length : 1), '\0');
  GL_CALL(glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data()));
  GL_CALL(glDeleteProgram(program));
  return ::Status::Error(std::move(log));
}

// The program of the sources' stages; a missing geometry stage is shader 0, as in GL.
::Result<GLuint> CompileAndLink(const ShaderSources& sources) {
  const ::Result<GLuint> vertex = Compile(GL_VERTEX_SHADER, sources.vertex);
  const ::Result<GLuint> geometry =
      sources.geometry.empty() ? ::Result<GLuint>(GLuint{0}) : Compile(GL_GEOMETRY_SHADER, sources.geometry);
  const ::Result<GLuint> fragment = Compile(GL_FRAGMENT_SHADER, sources.fragment);
  // Every stage is compiled, so the reason is the last stage that failed.
  ::Result<GLuint> program = !fragment   ? fragment
                             : !geometry ? geometry
                             : !vertex   ? vertex
                                         : Link(vertex.value(), geometry.value(), fragment.value());
  // The shaders are deleted whether linking ran or not; a linked program keeps working without
  // them, and the geometry slot's 0 is skipped.
  for (const ::Result<GLuint>* shader : {&vertex, &geometry, &fragment})
    if (*shader && shader->value()) GL_CALL(glDeleteShader(shader->value()));
  return program;
}

}  // namespace

ShaderCache::~ShaderCache() {
  // Programs are deleted only while the device's token is still true.
  if (*token_) Clear();
}

void ShaderCache::Clear() {
  for (auto& [key, program] : programs_)
    if (program) GL_CALL(glDeleteProgram(program));
  programs_.clear();
  lastProgram_ = 0;
}

GLuint ShaderCache::Get(const ShaderKey& key) {
  // A one-entry memo of the last hit. A failed key holds 0 here, so it always falls through to the
  // map, which holds that 0, and the key is never rebuilt.
  if (lastProgram_ && key == lastKey_) return lastProgram_;
  auto it = programs_.find(key);
  // Failures are stored as 0 too, which is why the stderr message appears once per key.
  const GLuint program = it != programs_.end() ? it->second : programs_[key] = Build(key);
  lastKey_ = key;
  lastProgram_ = program;
  return program;
}

// Builds the program, then wires its FixedFunction block to binding point 0 and each sampler i to
// texture unit i; the program is left current.
GLuint ShaderCache::Build(const ShaderKey& key) {
  const ::Result<GLuint> built = CompileAndLink(GenerateShaders(key, clipControl_));
  if (!built) {
    std::fprintf(stderr, "fixed-function shader failed to build: %s\n", built.reason().c_str());
    return 0;
  }
  const GLuint program = built.value();
  GLuint block = GL_INVALID_INDEX;
  GL_CALL(block = glGetUniformBlockIndex(program, "FixedFunction"));
  // When the linked program doesn't use the block, its index is invalid and there is nothing to
  // bind.
  if (block != GL_INVALID_INDEX) GL_CALL(glUniformBlockBinding(program, block, 0));
  GL_CALL(glUseProgram(program));
  for (uint32_t i = 0; i < kCombinerStages; ++i) {
    GLint location = -1;
    GL_CALL(location = glGetUniformLocation(program, ("sampler" + std::to_string(i)).c_str()));
    // Samplers a stage doesn't declare have no location and are skipped.
    if (location >= 0) GL_CALL(glUniform1i(location, GLint(i)));
  }
  return program;
}

}  // namespace platform
