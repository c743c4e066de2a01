// The GL device on the headless context: the shader-cache hit path, and a frame of 100k lit,
// textured triangles at 1024x768 against the same triangles through a minimal hand-written shader.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/gl/egl_offscreen.h"
#include "platform/gfx/gl/gl_device.h"
#include "platform/math/matrix.h"

namespace platform {
namespace {

// The back-buffer size shared by the device benchmark and the hand-written one, so both draw the
// same frame.
constexpr uint32_t kFrameWidth = 1024, kFrameHeight = 768;
constexpr uint32_t kGrid = 224;  // 224 x 224 quads: 100352 triangles

// Offsets are position 0, normal 12, diffuse 24, specular 28 and three texture pairs from 32. The
// hand-written attribute setup uses offsets 12, 24 and 32.
struct MeshVertex {
  float x, y, z, nx, ny, nz;
  Color diffuse, specular;
  float u0, v0, u1, v1, u2, v2;
};
// Guards the stride of 56 that is written out literally in the buffer sizes, the stream source and
// the attribute pointers.
static_assert(sizeof(MeshVertex) == 56);

// A bumpy sheet filling the view, lit from varied normals.
void BuildMesh(std::vector<MeshVertex>& vertices, std::vector<uint32_t>& indices) {
  // This makes (kGrid+1)² = 50625 vertices. x spans -1.2 to 1.2 and y spans -0.9 to 0.9, at z 2
  // between the near and far planes. Normals are (nx, ny, -1) with nx and ny in ±0.4 and are not
  // normalised.
  for (uint32_t j = 0; j <= kGrid; ++j)
    for (uint32_t i = 0; i <= kGrid; ++i) {
      const float s = float(i) / kGrid, t = float(j) / kGrid;
      const float nx = 0.4f * std::sin(s * 40), ny = 0.4f * std::cos(t * 40);
      // The first texture pair repeats the checker four times across the sheet. The second spans
      // it once, and the third is zero.
      vertices.push_back(
          {s * 2.4f - 1.2f, t * 1.8f - 0.9f, 2.0f, nx, ny, -1, 0xFFC08040, 0xFF000000, s * 4, t * 4, s, t, 0, 0});
    }
  for (uint32_t j = 0; j < kGrid; ++j)
    for (uint32_t i = 0; i < kGrid; ++i) {
      // a and b lie on row j, c and d on row j+1. For example, i=0 and j=0 give 0, 1, 225 and 226,
      // drawn as triangles (a, c, b) and (b, c, d).
      const uint32_t a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
}

// Squares of 8 by 8 texels alternate between two values. For example, x=8 and y=0 give (1+0)&1 =
// 1, which selects the first value.
std::vector<uint32_t> Checker(uint32_t size) {
  std::vector<uint32_t> texels(size * size);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) texels[y * size + x] = ((x / 8 + y / 8) & 1) ? 0xFFFFFFFF : 0xFF808080;
  return texels;
}

// A 1 radian field of view, aspect 1024/768, near plane 0.5 and far plane 10.
Matrix Projection() { return MatrixPerspectiveFovLH(1.0f, float(kFrameWidth) / kFrameHeight, 0.5f, 10.0f); }

// context is declared before device, so it is destroyed after the device and the device is
// released while its GL context still exists.
struct Headless {
  std::unique_ptr<EglOffscreenContext> context;
  RefPtr<Device> device;
  std::string error;

  // On any failure, error holds the reason and device stays null; callers test device before use.
  explicit Headless(uint32_t width, uint32_t height) {
    Result<std::unique_ptr<EglOffscreenContext>> made = EglOffscreenContext::Create();
    if (!made) {
      error = made.reason();
      return;
    }
    context = std::move(made.value());
    PresentParameters p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    Result<RefPtr<Device>> d = CreateGlDevice({p, {}});
    if (d) {
      device = d.value();
    } else {
      error = d.reason();
    }
  }
};

// Each iteration flips blending, the colour operation and the depth bias together. Only two state
// combinations ever occur, so beyond the first two draws the device sees combinations it has
// already seen.
void BM_ShaderCacheHit(benchmark::State& state) {
  Headless h(64, 64);
  if (!h.device) return state.SkipWithError(h.error.c_str());
  Device& d = *h.device;
  struct V {
    float x, y, z, rhw;
    Color c;
  } tri[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF}, {8, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 8, 0.5f, 1, 0xFFFFFFFF}};
  d.SetVertexShader(Fvf::XyzRhw | Fvf::Diffuse);
  uint32_t flip = 0;
  for (auto _ : state) {
    flip ^= 1;
    d.SetRenderState(RenderState::AlphaBlendEnable, flip);
    d.SetTextureStageState(0, TextureStageState::ColorOp, flip ? TextureOp::SelectArg1 : TextureOp::Modulate);
    d.SetRenderState(RenderState::ZBias, flip * 2);
    benchmark::DoNotOptimize(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, tri, sizeof(V)));
  }
  // Runs after the loop ends, so the wait for the GPU falls outside the measured time.
  glFinish();
}
BENCHMARK(BM_ShaderCacheHit);

void BM_HundredThousandLitTexturedTriangles_Device(benchmark::State& state) {
  Headless h(kFrameWidth, kFrameHeight);
  if (!h.device) return state.SkipWithError(h.error.c_str());
  Device& d = *h.device;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  BuildMesh(vertices, indices);
  RefPtr<VertexBuffer> vb;
  RefPtr<IndexBuffer> ib;
  RefPtr<Texture> texture;
  // The same format code is passed to SetVertexShader below so that the draw reads this buffer
  // with the same layout. The buffer is 50625 × 56 bytes.
  d.CreateVertexBuffer(uint32_t(vertices.size() * 56), 0, 0x2D2, Pool::Managed, vb.Put());
  // 301056 indices of 4 bytes each.
  d.CreateIndexBuffer(uint32_t(indices.size() * 4), 0, Format::Index32, Pool::Managed, ib.Put());
  d.CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.Put());
  uint8_t* bytes = nullptr;
  vb->Lock(0, 0, &bytes, 0);
  std::memcpy(bytes, vertices.data(), vertices.size() * 56);
  vb->Unlock();
  ib->Lock(0, 0, &bytes, 0);
  std::memcpy(bytes, indices.data(), indices.size() * 4);
  ib->Unlock();
  LockedRect lr;
  texture->LockRect(0, &lr, nullptr, 0);
  const std::vector<uint32_t> texels = Checker(64);
  std::memcpy(lr.bits, texels.data(), texels.size() * 4);
  texture->UnlockRect(0);

  d.SetTransform(TransformKind::Projection, Projection());
  // Two directional lights, the second at 0.6 of full strength; the hand-written shader weights
  // its second light by 0.6 to match.
  Light light;
  light.direction = {0.3f, -0.4f, 1};
  light.diffuse = {1, 1, 1, 1};
  d.SetLight(0, light);
  light.direction = {0, -1, 0};
  light.diffuse = {0.6f, 0.6f, 0.6f, 1};
  d.SetLight(1, light);
  d.LightEnable(0, true);
  d.LightEnable(1, true);
  d.SetTexture(0, texture.get());
  d.SetVertexShader(0x2D2);
  d.SetStreamSource(0, vb.get(), 56);
  d.SetIndices(ib.get(), 0);
  // Each iteration clears, draws every triangle, presents and waits with glFinish, so the GPU's
  // work is inside the timed part.
  for (auto _ : state) {
    d.BeginScene();
    d.Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
    // Index range starting at 0 over all 50625 vertices, first index 0, and 100352 triangles.
    d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, uint32_t(vertices.size()), 0, uint32_t(indices.size() / 3));
    d.EndScene();
    d.Present();
    glFinish();
  }
  // kIsRate divides the triangles drawn over all iterations by the elapsed time.
  state.counters["triangles/s"] =
      benchmark::Counter(double(indices.size() / 3) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredThousandLitTexturedTriangles_Device)->Unit(benchmark::kMillisecond);

constexpr const char* kMinimalVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 diffuse;
layout(location = 4) in vec2 uv;
uniform mat4 projection;
uniform vec3 light0, light1;
out vec4 colour;
out vec2 texCoord;
void main() {
  vec4 c = projection * vec4(position, 1.0);
  gl_Position = vec4(c.x, -c.y, 2.0 * c.z - c.w, c.w);
  float l = max(dot(normal, light0), 0.0) + 0.6 * max(dot(normal, light1), 0.0);
  colour = clamp(vec4(diffuse.rgb * l, diffuse.a), 0.0, 1.0);
  texCoord = uv;
}
)";
// Multiplies the checker texel by the lit vertex colour.
constexpr const char* kMinimalFragment = R"(#version 330 core
in vec4 colour;
in vec2 texCoord;
uniform sampler2D image;
out vec4 fragColor;
void main() { fragColor = texture(image, texCoord) * colour; }
)";

// The shaders can be deleted after linking because GL keeps them until the program that holds them
// is deleted.
GLuint CompileProgram() {
  auto stage = [](GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint vs = stage(GL_VERTEX_SHADER, kMinimalVertex), fs = stage(GL_FRAGMENT_SHADER, kMinimalFragment);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

void BM_HundredThousandLitTexturedTriangles_HandWritten(benchmark::State& state) {
  // r owns the context and stays in scope until the function returns, after the GL objects below
  // are deleted.
  auto r = EglOffscreenContext::Create();
  if (!r) return state.SkipWithError(r.reason().c_str());
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  BuildMesh(vertices, indices);
  // Draws into its own framebuffer with a colour texture and a depth-stencil buffer of the frame
  // size, not into a window.
  GLuint framebuffer, colour, depth, vao, buffers[2], texture;
  glGenFramebuffers(1, &framebuffer);
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  // Allocates storage only; the null data leaves the contents undefined until the first clear.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFrameWidth, kFrameHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kFrameWidth, kFrameHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 56), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 56, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 56, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  // A size of GL_BGRA reads the four packed colour bytes with red and blue swapped, the ordering
  // that GL_BGRA texture uploads use. It must be normalised.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 56, reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(4);
  // Location 4 takes the first texture pair, the one repeated four times, as the device draw does.
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 56, reinterpret_cast<void*>(32));
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const std::vector<uint32_t> texels = Checker(64);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  // Without mipmaps, GL's default minification filter would leave the texture incomplete, so
  // nearest filtering is set for both.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const GLuint program = CompileProgram();
  glUseProgram(program);
  const Matrix projection = Projection();
  glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, &projection.m[0][0]);
  // Both light vectors are the negated device light directions, so a dot product is positive where
  // a normal faces its light.
  glUniform3f(glGetUniformLocation(program, "light0"), -0.3f / 1.1662f, 0.4f / 1.1662f, -1 / 1.1662f);
  glUniform3f(glGetUniformLocation(program, "light1"), 0, 1, 0);
  glViewport(0, 0, kFrameWidth, kFrameHeight);
  // With GL_LEQUAL, a fragment at equal depth still passes after the clear to 1. Culling uses GL's
  // default of back faces.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // The same per-frame work as the device version apart from Present.
  for (auto _ : state) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glFinish();
  }
  state.counters["triangles/s"] =
      benchmark::Counter(double(indices.size() / 3) * double(state.iterations()), benchmark::Counter::kIsRate);
  glDeleteProgram(program);
  glDeleteTextures(1, &texture);
  glDeleteTextures(1, &colour);
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &vao);
  glDeleteRenderbuffers(1, &depth);
  glDeleteFramebuffers(1, &framebuffer);
}
BENCHMARK(BM_HundredThousandLitTexturedTriangles_HandWritten)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
