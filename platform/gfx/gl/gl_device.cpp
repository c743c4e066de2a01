// The GL device: frame, clears, resources and draws over generated fixed-function shaders.
#include "platform/gfx/gl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/gl/back_buffer.h"
#include "platform/gfx/gl/gl_caps.h"
#include "platform/gfx/gl/gl_check.h"
#include "platform/gfx/gl/gl_raster_state.h"
#include "platform/gfx/gl/gl_resources.h"
#include "platform/gfx/gl/shader_cache.h"
#include "platform/gfx/gl/shader_source.h"
#include "platform/gfx/reference_pipeline.h"
#include "platform/gfx/state_device.h"
#include "platform/math/matrix.h"

namespace platform {

namespace {

// Any type not listed here draws GL_TRIANGLES.
GLenum PrimitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList:
      return GL_POINTS;
    case PrimitiveType::LineList:
      return GL_LINES;
    case PrimitiveType::LineStrip:
      return GL_LINE_STRIP;
    case PrimitiveType::TriangleStrip:
      return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

void CopyMatrix(float (&out)[16], const Matrix& m) { std::memcpy(out, m.m, sizeof out); }
void CopyColor(float (&out)[4], const ColorValue& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero-length vector comes back unchanged instead of being divided by zero.
Vector3 Normalized(const Vector3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0 ? v / length : v;
}

// Everything the generated shaders read, from the device state.
void FillUniforms(const DeviceState& s, FixedFunctionUniforms& u) {
  const Matrix& world = s.Transform(TransformKind::World);
  const Matrix& view = s.Transform(TransformKind::View);
  // World is multiplied by view, and that result by projection, in that argument order. The
  // world-view product is also used for the normal matrix.
  const Matrix worldView = MatrixMultiply(world, view);
  CopyMatrix(u.world, world);
  CopyMatrix(u.worldView, worldView);
  CopyMatrix(u.worldViewProj, MatrixMultiply(worldView, s.Transform(TransformKind::Projection)));
  // The normal matrix is the transpose of the inverse of world-view. A singular world-view falls
  // back to a default-constructed Matrix.
  CopyMatrix(u.normalMatrix, MatrixTranspose(MatrixInverse(worldView).value_or(Matrix{})));
  for (uint32_t i = 0; i < kCombinerStages; ++i) {
    CopyMatrix(u.textureMatrix[i], s.Transform(TextureTransformOf(i)));
    u.bumpMatrix[i][0] = s.GetFloat(i, TextureStageState::BumpEnvMat00);
    u.bumpMatrix[i][1] = s.GetFloat(i, TextureStageState::BumpEnvMat01);
    u.bumpMatrix[i][2] = s.GetFloat(i, TextureStageState::BumpEnvMat10);
    u.bumpMatrix[i][3] = s.GetFloat(i, TextureStageState::BumpEnvMat11);
  }
  // Global ambient starts from RenderState::Ambient, and every enabled directional light adds its
  // ambient colour. Disabled lights are skipped entirely, so their uniform slots are not written.
  ColorValue ambient = UnpackColor(s.Get(RenderState::Ambient));
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    const Light& light = s.lights[i];
    if (!s.lightEnabled[i]) continue;
    if (light.type == LightType::Directional) {
      ambient.r += light.ambient.r;
      ambient.g += light.ambient.g;
      ambient.b += light.ambient.b;
    }
    // Direction and position are taken into view space. toLight is the negated, normalised axis
    // with w 0. The position's w carries the range, and the attenuation's w carries the falloff.
    const Vector3 axis = Normalized(TransformNormal(light.direction, view));
    const Vector3 position = TransformCoord(light.position, view);
    const float toLight[4] = {-axis.x, -axis.y, -axis.z, 0};
    const float spot[4] = {axis.x, axis.y, axis.z, 0};
    const float where[4] = {position.x, position.y, position.z, light.range};
    const float attenuation[4] = {light.attenuation0, light.attenuation1, light.attenuation2, light.falloff};
    // Cosines of the half angles: a theta of π/2 stores cos(π/4), about 0.707.
    const float cone[4] = {std::cos(light.theta / 2), std::cos(light.phi / 2), 0, 0};
    std::memcpy(u.lightDirection[i], toLight, sizeof toLight);
    std::memcpy(u.lightSpot[i], spot, sizeof spot);
    std::memcpy(u.lightPosition[i], where, sizeof where);
    std::memcpy(u.lightAttenuation[i], attenuation, sizeof attenuation);
    std::memcpy(u.lightCone[i], cone, sizeof cone);
    CopyColor(u.lightDiffuse[i], light.diffuse);
    CopyColor(u.lightSpecular[i], light.specular);
    CopyColor(u.lightAmbient[i], light.ambient);
  }
  CopyColor(u.ambient, ambient);
  CopyColor(u.materialDiffuse, s.material.diffuse);
  CopyColor(u.materialAmbient, s.material.ambient);
  CopyColor(u.materialSpecular, s.material.specular);
  CopyColor(u.materialEmissive, s.material.emissive);
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
    const Plane& p = s.clipPlanes[i];
    u.clipPlanes[i][0] = p.a;
    u.clipPlanes[i][1] = p.b;
    u.clipPlanes[i][2] = p.c;
    u.clipPlanes[i][3] = p.d;
  }
  CopyColor(u.textureFactor, UnpackColor(s.Get(RenderState::TextureFactor)));
  const Viewport& vp = s.viewport;
  u.viewport[0] = float(vp.x);
  u.viewport[1] = float(vp.y);
  // Reciprocal half-sizes: a 640-pixel-wide viewport stores 2/640 = 0.003125.
  u.viewport[2] = 2.0f / float(vp.width);
  u.viewport[3] = 2.0f / float(vp.height);
  u.params[0] = s.material.power;
  // Only the low byte of AlphaRef is used, so 0x1FF becomes 255.
  u.params[1] = float(s.Get(RenderState::AlphaRef) & 0xFF);
  u.params[2] = float(s.Get(RenderState::ZBias)) * kZBiasUnit;
}

class GlDevice final : public StateDevice {
 public:
  // Clip control is used only when GL offers it and the options ask for it. The raster depth
  // convention follows the same three cases. The token is shared with the back buffer, the shader
  // cache and every resource made here.
  GlDevice(const GlDeviceOptions& options, const GlCaps& caps)
      : StateDevice(options.present),
        options_(options),
        caps_(caps),
        token_(std::make_shared<bool>(true)),
        backBuffer_(std::make_shared<BackBufferTarget>(token_)),
        shaders_(token_, caps.hasClipControl && options.useClipControl),
        raster_(!caps.hasClipControl     ? GlRasterState::DepthConvention::Unavailable
                : options.useClipControl ? GlRasterState::DepthConvention::ZeroToOne
                                         : GlRasterState::DepthConvention::MinusOneToOne) {}

  // Each name is still 0 if Initialise never ran, and GL ignores zero names on delete. The cached
  // shaders and the back buffer are released before the token is cleared.
  ~GlDevice() override {
    GL_CALL(glDeleteVertexArrays(1, &vertexArray_));
    GL_CALL(glDeleteBuffers(1, &uniformBuffer_));
    GL_CALL(glDeleteBuffers(1, &streamVertices_));
    GL_CALL(glDeleteBuffers(1, &streamIndices_));
    GL_CALL(glDeleteSamplers(GLsizei(kCombinerStages), samplers_));
    shaders_.Clear();
    backBuffer_->Release();
    // Resources that outlive the device must not touch GL any more.
    *token_ = false;
  }

  ::Status Initialise() {
    GL_CALL(glGenVertexArrays(1, &vertexArray_));
    GL_CALL(glGenBuffers(1, &uniformBuffer_));
    GL_CALL(glGenBuffers(1, &streamVertices_));
    GL_CALL(glGenBuffers(1, &streamIndices_));
    GL_CALL(glGenSamplers(GLsizei(kCombinerStages), samplers_));
    // The uniform buffer gets storage sized for one FixedFunctionUniforms before any draw.
    GL_CALL(glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_));
    GL_CALL(glBufferData(GL_UNIFORM_BUFFER, sizeof(FixedFunctionUniforms), nullptr, GL_DYNAMIC_DRAW));
    if (!backBuffer_->Resize(params().backBufferWidth, params().backBufferHeight, params().backBufferFormat))
      return ::Status::Error("the back buffer framebuffer is incomplete");
    return ::Status::Ok();
  }

  Status Reset(const PresentParameters& p) override {
    Note("Reset", {p.backBufferWidth, p.backBufferHeight, uint32_t(p.backBufferFormat)});
    // Invalid parameters fail before anything changes. A failed resize returns OutOfVideoMemory
    // without resetting the device state.
    if (!ValidBackBuffer(p)) return Status::InvalidCall;
    if (!backBuffer_->Resize(p.backBufferWidth, p.backBufferHeight, p.backBufferFormat))
      return Status::OutOfVideoMemory;
    ResetState(p);
    // Cached GL state is dropped, so the next draw re-applies raster state, attributes, uniforms
    // and samplers.
    ForgetGlState();
    return Status::Ok;
  }

  Status BeginScene() override {
    // Another user of the context (a toolkit) may have changed GL state since the last frame.
    ForgetGlState();
    return StateDevice::BeginScene();
  }

  Status Present() override {
    Note("Present", {});
    // Headless devices have no window framebuffer, and the back buffer simply keeps its pixels.
    // BlitTo leaves the window framebuffer bound; Clear and ExecuteDraw rebind the back buffer
    // first.
    if (options_.windowFramebuffer) backBuffer_->BlitTo(options_.windowFramebuffer());
    return Status::Ok;
  }

  Status Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil) override {
    Note("Clear", {count, flags, color, FloatBits(z), stencil});
    // At least one of Target, ZBuffer and Stencil is required, and a nonzero count needs a rect
    // array.
    if ((flags & (ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil)) == 0 || (count > 0 && !rects))
      return Status::InvalidCall;
    backBuffer_->Bind();
    // glClear obeys the write masks, so all of them are opened here. raster_.Forget afterwards
    // makes the next draw restore the masks from device state.
    GL_CALL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GL_CALL(glDepthMask(GL_TRUE));
    GL_CALL(glStencilMask(0xFF));
    const ColorValue c = UnpackColor(color);
    GL_CALL(glClearColor(c.r, c.g, c.b, c.a));
    // Depth is clamped to [0,1] and only 8 stencil bits are kept, so a stencil of 0x1FF clears to
    // 0xFF.
    GL_CALL(glClearDepth(std::clamp(z, 0.0f, 1.0f)));
    GL_CALL(glClearStencil(GLint(stencil & 0xFF)));
    const GLbitfield mask = ((flags & ClearFlag::Target) ? GL_COLOR_BUFFER_BIT : 0) |
                            ((flags & ClearFlag::ZBuffer) ? GL_DEPTH_BUFFER_BIT : 0) |
                            ((flags & ClearFlag::Stencil) ? GL_STENCIL_BUFFER_BIT : 0);
    GL_CALL(glEnable(GL_SCISSOR_TEST));
    for (const Rect& r : ClearRects(count, rects)) {
      // Each rect becomes a scissor box of width right-left and height bottom-top. For example,
      // {10,20,110,70} gives (10,20,100,50).
      GL_CALL(glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top));
      GL_CALL(glClear(mask));
    }
    GL_CALL(glDisable(GL_SCISSOR_TEST));
    // The scissor enable changed behind the raster cache, so the cache is dropped.
    raster_.Forget();
    return Status::Ok;
  }

  Status GetBackBuffer(uint32_t index, BackBufferType type, Surface** surface) override {
    Note("GetBackBuffer", {index, uint32_t(type)});
    // Only back buffer 0 of the mono type exists. Each call makes a new surface that shares the
    // one target.
    if (!surface || index != 0 || type != BackBufferType::Mono) return Status::InvalidCall;
    *surface = new BackBufferSurface(backBuffer_);
    return Status::Ok;
  }

  Status GetDeviceCaps(Caps* caps) override {
    if (!caps) return Status::InvalidCall;
    *caps = FixedFunctionCaps();
    // The smaller of the device's own limit and what GL reports is used.
    caps->maxTextureWidth = caps->maxTextureHeight =
        std::min<uint32_t>(kMaxTextureSize, uint32_t(caps_.maxTextureSize));
    caps->maxUserClipPlanes = std::min<uint32_t>(kMaxClipPlanes, uint32_t(caps_.maxClipDistances));
    return Status::Ok;
  }

  Status CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override {
    Note("CreateTexture", {width, height, levels, usage, uint32_t(format), uint32_t(pool)});
    uint32_t levelCount = 0;
    if (!out) return Status::InvalidCall;
    // The GL size limit is checked before format validation. Validate also works out the level
    // count that is actually allocated.
    if (width > uint32_t(caps_.maxTextureSize) || height > uint32_t(caps_.maxTextureSize)) return Status::InvalidCall;
    if (const Status s = MemoryTexture::Validate(width, height, levels, format, &levelCount); Failed(s)) return s;
    auto* texture = new GlTexture(token_);
    // Finish releases the new texture if Allocate fails and leaves *out untouched.
    return Finish<Texture>(texture, texture->Allocate(width, height, levelCount, usage, format, pool), out);
  }

  Status CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) override {
    Note("CreateVertexBuffer", {length, usage, fvf, uint32_t(pool)});
    if (!out) return Status::InvalidCall;
    auto* buffer = new GlVertexBuffer(token_);
    return Finish<VertexBuffer>(buffer, buffer->Allocate(length, usage, fvf, pool), out);
  }

  Status CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) override {
    Note("CreateIndexBuffer", {length, usage, uint32_t(format), uint32_t(pool)});
    if (!out) return Status::InvalidCall;
    auto* buffer = new GlIndexBuffer(token_);
    return Finish<IndexBuffer>(buffer, buffer->Allocate(length, usage, format, pool), out);
  }

  // Only the two 32-bit formats are accepted, with nonzero sizes up to kMaxTextureSize.
  static bool ValidBackBuffer(const PresentParameters& p) {
    return p.backBufferWidth > 0 && p.backBufferHeight > 0 && p.backBufferWidth <= kMaxTextureSize &&
           p.backBufferHeight <= kMaxTextureSize &&
           (p.backBufferFormat == Format::A8R8G8B8 || p.backBufferFormat == Format::X8R8G8B8);
  }

 protected:
  // The shader key comes from the current state. When no program can be made, the call returns
  // NotAvailable before any GL binding is changed.
  Status ExecuteDraw(const DrawCall& d) override {
    const DeviceState& s = state();
    const ShaderKey key = MakeShaderKey(s, d.type);
    const GLuint program = shaders_.Get(key);
    if (!program) return Status::NotAvailable;
    backBuffer_->Bind();
    GL_CALL(glBindVertexArray(vertexArray_));
    GL_CALL(glUseProgram(program));
    UploadUniforms(s);
    BindTextures(s, key);
    // Pretransformed layouts are passed to the raster state separately, because their positions
    // bypass the transforms.
    raster_.Apply(s, LayoutOfFvf(s.fvf).pretransformed);

    const GLenum mode = PrimitiveMode(d.type);
    if (d.userVertices) {
      // Indexed user draws upload minIndex+numVertices vertices, so every index up to
      // minIndex+numVertices-1 has data. For example, minIndex 10 and numVertices 5 upload
      // 15*stride bytes.
      const uint32_t vertices = d.indexed ? d.minIndex + d.numVertices : d.vertexCount;
      GL_CALL(glBindBuffer(GL_ARRAY_BUFFER, streamVertices_));
      GL_CALL(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices) * d.stride, d.userVertices, GL_STREAM_DRAW));
      // The bumped generation makes BindAttributes re-specify the pointers after each user upload,
      // even though the buffer name stays the same.
      BindAttributes(streamVertices_, s.fvf, d.stride, ++streamGeneration_);
    } else {
      // Vertex buffers use generation 0, so their attributes are bound again only when the buffer,
      // FVF or stride changes.
      BindAttributes(static_cast<GlVertexBuffer*>(s.streamSource)->Sync(), s.fvf, d.stride, 0);
    }
    if (!d.indexed) {
      GL_CALL(glDrawArrays(mode, GLint(d.startVertex), GLsizei(d.vertexCount)));
      return Status::Ok;
    }
    const bool wide = d.indexFormat == Format::Index32;
    const GLenum type = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    if (d.userIndices) {
      GL_CALL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices_));
      // Here vertexCount is the index count, at 2 or 4 bytes each: 36 16-bit indices upload 72
      // bytes. These indices are drawn from offset 0 with no base vertex.
      GL_CALL(glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.vertexCount) * (wide ? 4 : 2), d.userIndices,
                           GL_STREAM_DRAW));
      GL_CALL(glDrawElements(mode, GLsizei(d.vertexCount), type, nullptr));
    } else {
      GL_CALL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GlIndexBuffer*>(s.indices)->Sync()));
      // The byte offset is startIndex times the index size, so startIndex 6 with 16-bit indices
      // gives 12. baseVertex is added to each fetched index.
      const auto offset = reinterpret_cast<const void*>(uintptr_t(d.startIndex) * (wide ? 4 : 2));
      GL_CALL(glDrawElementsBaseVertex(mode, GLsizei(d.vertexCount), type, offset, GLint(d.baseVertex)));
    }
    return Status::Ok;
  }

 private:
  // A resource belongs to this device only when it is one of the GL resource types.
  bool Owns(Texture& t) const override { return dynamic_cast<GlTexture*>(&t) != nullptr; }
  bool Owns(VertexBuffer& b) const override { return dynamic_cast<GlVertexBuffer*>(&b) != nullptr; }
  bool Owns(IndexBuffer& b) const override { return dynamic_cast<GlIndexBuffer*>(&b) != nullptr; }

  template <class T, class Made>
  static Status Finish(Made* made, Status status, T** out) {
    if (Failed(status)) {
      made->Release();
      return status;
    }
    *out = made;
    return Status::Ok;
  }

  void ForgetGlState() {
    raster_.Forget();
    // Generated buffer names are never 0, so the next BindAttributes cannot match this and always
    // rebinds.
    attributesBuffer_ = 0;
    uniformsValid_ = false;
    // Sampler state goes back to its default value, so a differing stage setting is written again
    // on the next draw.
    for (auto& sampler : samplerState_) sampler = {};
  }

  void UploadUniforms(const DeviceState& s) {
    FixedFunctionUniforms u;
    FillUniforms(s, u);
    // The binding point is set on every draw because other code may rebind it. The upload is
    // skipped when the bytes equal the last upload.
    GL_CALL(glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniformBuffer_));
    if (uniformsValid_ && std::memcmp(&u, &uploaded_, sizeof u) == 0) return;
    // Fresh storage each time (bound by glBindBufferBase above), so queued draws never wait.
    GL_CALL(glBufferData(GL_UNIFORM_BUFFER, sizeof u, &u, GL_STREAM_DRAW));
    uploaded_ = u;
    uniformsValid_ = true;
  }

  // Raw stage values that define one GL sampler object; comparing them avoids rewriting unchanged
  // parameters.
  struct SamplerState {
    uint32_t addressU = 0, addressV = 0, minFilter = 0, magFilter = 0, mipFilter = 0, lodBias = 0, maxMipLevel = 0,
             border = 0;
    bool operator==(const SamplerState&) const = default;
  };

  GLint AddressMode(uint32_t mode) const {
    switch (TextureAddress(mode)) {
      case TextureAddress::Mirror:
        return GL_MIRRORED_REPEAT;
      case TextureAddress::Clamp:
        return GL_CLAMP_TO_EDGE;
      case TextureAddress::Border:
        return GL_CLAMP_TO_BORDER;
      case TextureAddress::MirrorOnce:
        // Without the mirror-clamp feature, MirrorOnce degrades to clamp to edge; unlisted modes
        // repeat.
        return caps_.hasMirrorClampToEdge ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
      default:
        return GL_REPEAT;
    }
  }

  void BindTextures(const DeviceState& s, const ShaderKey& key) {
    // Stage i uses texture unit i and sampler i. Stages without a texture are left unbound.
    for (uint32_t i = 0; i < key.stageCount; ++i) {
      if (!key.stages[i].hasTexture) continue;
      GL_CALL(glActiveTexture(GL_TEXTURE0 + i));
      GL_CALL(glBindTexture(GL_TEXTURE_2D, static_cast<GlTexture*>(s.textures[i])->Sync()));
      const SamplerState want{s.Get(i, TextureStageState::AddressU),    s.Get(i, TextureStageState::AddressV),
                              s.Get(i, TextureStageState::MinFilter),   s.Get(i, TextureStageState::MagFilter),
                              s.Get(i, TextureStageState::MipFilter),   s.Get(i, TextureStageState::MipMapLodBias),
                              s.Get(i, TextureStageState::MaxMipLevel), s.Get(i, TextureStageState::BorderColor)};
      if (!(want == samplerState_[i])) {
        ApplySampler(samplers_[i], want);
        samplerState_[i] = want;
      }
      GL_CALL(glBindSampler(i, samplers_[i]));
    }
  }

  void ApplySampler(GLuint sampler, const SamplerState& st) {
    // The mip filter selects the min-filter family: with mip Point and a linear min filter you get
    // GL_LINEAR_MIPMAP_NEAREST. A mip filter below Point keeps plain GL_LINEAR or GL_NEAREST.
    const bool linearMin = TextureFilter(st.minFilter) >= TextureFilter::Linear;
    GLint min = linearMin ? GL_LINEAR : GL_NEAREST;
    if (TextureFilter(st.mipFilter) == TextureFilter::Point)
      min = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (TextureFilter(st.mipFilter) >= TextureFilter::Linear)
      min = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    GL_CALL(glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min));
    GL_CALL(glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                                TextureFilter(st.magFilter) >= TextureFilter::Linear ? GL_LINEAR : GL_NEAREST));
    GL_CALL(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(st.addressU)));
    GL_CALL(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(st.addressV)));
    // The bias is held as float bits in a uint32. maxMipLevel becomes GL's minimum LOD: a value of
    // 2 samples from level 2 or coarser.
    GL_CALL(glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsFloat(st.lodBias)));
    GL_CALL(glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(st.maxMipLevel)));
    const ColorValue border = UnpackColor(st.border);
    const float borderColor[4] = {border.r, border.g, border.b, border.a};
    GL_CALL(glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColor));
  }

  // Points the vertex array's attributes at `buffer` laid out by `fvf`; skipped when unchanged.
  void BindAttributes(GLuint buffer, uint32_t fvf, uint32_t stride, uint64_t generation) {
    // All four values must match the last binding for the work to be skipped.
    if (buffer == attributesBuffer_ && fvf == attributesFvf_ && stride == attributesStride_ &&
        generation == attributesGeneration_)
      return;
    attributesBuffer_ = buffer;
    attributesFvf_ = fvf;
    attributesStride_ = stride;
    attributesGeneration_ = generation;
    const VertexLayout l = LayoutOfFvf(fvf);
    GL_CALL(glBindBuffer(GL_ARRAY_BUFFER, buffer));
    auto attribute = [&](GLuint location, int32_t offset, GLint size, GLenum type, GLboolean normalized) {
      // A negative offset marks an attribute the FVF lacks. Disabling it lets the shader read GL's
      // constant attribute value.
      if (offset < 0) {
        GL_CALL(glDisableVertexAttribArray(location));
        return;
      }
      GL_CALL(glEnableVertexAttribArray(location));
      GL_CALL(glVertexAttribPointer(location, size, type, normalized, GLsizei(stride),
                                    reinterpret_cast<const void*>(uintptr_t(offset))));
    };
    // Locations are fixed: 0 is position, with 4 components when pretransformed, then 1 normal, 2
    // diffuse and 3 specular. Colours use GL_BGRA as the size, so their bytes reach the shader as
    // normalised RGBA.
    attribute(0, l.position, l.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE);
    attribute(1, l.normal, 3, GL_FLOAT, GL_FALSE);
    attribute(2, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attribute(3, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    // Locations 4 to 11 hold the eight texture coordinate sets; sets at or past texCoordCount are
    // disabled.
    for (uint32_t set = 0; set < 8; ++set)
      attribute(4 + set, set < l.texCoordCount ? l.texCoord[set] : -1, GLint(l.texCoordSize[set]), GL_FLOAT, GL_FALSE);
  }

  GlDeviceOptions options_;
  GlCaps caps_;
  GlContextToken token_;
  std::shared_ptr<BackBufferTarget> backBuffer_;
  ShaderCache shaders_;
  GlRasterState raster_;
  GLuint vertexArray_ = 0, uniformBuffer_ = 0, streamVertices_ = 0, streamIndices_ = 0;
  GLuint samplers_[kCombinerStages] = {};
  // Mirrors the parameters last written to each samplers_ entry.
  SamplerState samplerState_[kCombinerStages];
  FixedFunctionUniforms uploaded_;
  bool uniformsValid_ = false;
  GLuint attributesBuffer_ = 0;
  uint32_t attributesFvf_ = 0, attributesStride_ = 0;
  // Generation 0 is reserved for vertex buffers. streamGeneration_ is pre-incremented, so user
  // uploads get 1, 2 and so on.
  uint64_t attributesGeneration_ = 0, streamGeneration_ = 0;
};

}  // namespace

Result<RefPtr<Device>> CreateGlDevice(const GlDeviceOptions& options) {
  const GlCaps caps = ProbeGlCaps();
  // An empty renderer means ProbeGlCaps found no current context.
  if (caps.renderer.empty()) return ::Status::Error("no OpenGL context is current");
  if (!caps.hasCoreProfile33) {
    return ::Status::Error("OpenGL 3.3 is needed; the context offers less (" + caps.renderer + ")");
  }
  if (!GlDevice::ValidBackBuffer(options.present)) {
    return ::Status::Error("the back buffer size or format is not usable");
  }
  auto device = RefPtr<GlDevice>::Adopt(new GlDevice(options, caps));
  // A failed Initialise returns its status, and the device goes away with its RefPtr.
  if (::Status ready = device->Initialise(); !ready) return ready;
  return RefPtr<Device>::Share(device.get());
}

}  // namespace platform
