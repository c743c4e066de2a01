// The fixed-function 3D device every renderer draws through, and its backends' factories.
// Backends: CreateNullDevice and CreateRecordingDevice (platform/gfx/null/recording_device.h,
// library kelpa_platform_gfx) and CreateGlDevice (platform/gfx/gl/gl_device.h, library
// kelpa_platform_gfx_gl, with EglOffscreenContext in platform/gfx/gl/egl_offscreen.h for
// running without a window).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/gfx/device_types.h"
#include "platform/gfx/resources.h"

namespace platform {

// A fixed-function device: render and texture-stage states, transforms, lights, lockable
// resources and a persistent, lockable back buffer. Single-threaded: call it from the thread
// that owns it (for the GL backend, the thread whose GL context is current).
class Device : public RefCounted {
 public:
  // Frame and presentation.
  virtual Status TestCooperativeLevel() = 0;
  // Resizes the back buffer and depth-stencil. Textures and buffers in the default pool must
  // be released before; states return to their creation defaults.
  virtual Status Reset(const PresentParameters& params) = 0;
  virtual Status BeginScene() = 0;
  virtual Status EndScene() = 0;
  // Shows the back buffer (the GL backend copies it to the window's framebuffer); the back
  // buffer keeps its pixels.
  virtual Status Present() = 0;
  // Clears the viewport, or only the given rectangles (count 0 or rects null: the whole
  // viewport). flags: ClearFlag bits.
  virtual Status Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil) = 0;
  // The lockable back buffer; the caller owns one reference.
  virtual Status GetBackBuffer(uint32_t index, BackBufferType type, Surface** surface) = 0;
  virtual Status GetDeviceCaps(Caps* caps) = 0;
  virtual Status GetPresentParameters(PresentParameters* params) = 0;

  // States.
  virtual Status SetRenderState(RenderState state, uint32_t value) = 0;
  virtual Status GetRenderState(RenderState state, uint32_t* value) = 0;
  virtual Status SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
  virtual Status GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) = 0;
  virtual Status SetTransform(TransformKind kind, const Matrix& matrix) = 0;
  virtual Status GetTransform(TransformKind kind, Matrix* matrix) = 0;
  virtual Status SetViewport(const Viewport& viewport) = 0;
  virtual Status GetViewport(Viewport* viewport) = 0;
  virtual Status SetLight(uint32_t index, const Light& light) = 0;
  virtual Status GetLight(uint32_t index, Light* light) = 0;
  virtual Status LightEnable(uint32_t index, bool enable) = 0;
  virtual Status GetLightEnable(uint32_t index, bool* enable) = 0;
  virtual Status SetMaterial(const Material& material) = 0;
  virtual Status GetMaterial(Material* material) = 0;
  // Planes are in world space: a point p is kept where a*x + b*y + c*z + d >= 0.
  virtual Status SetClipPlane(uint32_t index, const Plane& plane) = 0;
  virtual Status GetClipPlane(uint32_t index, Plane* plane) = 0;
  // The device keeps its own reference to a bound texture or buffer.
  virtual Status SetTexture(uint32_t stage, Texture* texture) = 0;
  virtual Status GetTexture(uint32_t stage, Texture** texture) = 0;
  // A vertex format (Fvf bits); programmable shaders are not offered.
  virtual Status SetVertexShader(uint32_t fvf) = 0;
  virtual Status GetVertexShader(uint32_t* fvf) = 0;
  // Only 0 (fixed function) is accepted.
  virtual Status SetPixelShader(uint32_t handle) = 0;
  virtual Status SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) = 0;
  virtual Status SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) = 0;

  // State blocks: recorded between Begin and End, or captured whole by CreateStateBlock.
  // Tokens are never 0.
  virtual Status BeginStateBlock() = 0;
  virtual Status EndStateBlock(uint32_t* token) = 0;
  virtual Status CreateStateBlock(StateBlockType type, uint32_t* token) = 0;
  virtual Status ApplyStateBlock(uint32_t token) = 0;
  // Refreshes the states the block holds from the device's current ones.
  virtual Status CaptureStateBlock(uint32_t token) = 0;
  virtual Status DeleteStateBlock(uint32_t token) = 0;

  // Resources; on success the caller owns one reference to *out.
  // levels 0 means the full chain down to 1x1.
  virtual Status CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, Texture** out) = 0;
  virtual Status CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) = 0;
  // format: Index16 or Index32.
  virtual Status CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) = 0;

  // Draws. A primitive count of 0 is refused with InvalidCall and draws nothing.
  virtual Status DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  // Indices are relative to the base vertex index given to SetIndices.
  virtual Status DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                                      uint32_t primitiveCount) = 0;
  virtual Status DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;
  virtual Status DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t primitiveCount, const void* indices, Format indexFormat,
                                        const void* vertices, uint32_t stride) = 0;

  // Convenience overloads for enumerated values.
  template <class E>
  requires std::is_enum_v<E> Status SetRenderState(RenderState state, E value) {
    return SetRenderState(state, uint32_t(value));
  }
  template <class E>
  requires std::is_enum_v<E> Status SetTextureStageState(uint32_t stage, TextureStageState state, E value) {
    return SetTextureStageState(stage, state, uint32_t(value));
  }
};

// Vertices a draw of `count` primitives of `type` reads; 0 for none or more than the device draws.
uint32_t VertexCountOf(PrimitiveType type, uint32_t primitiveCount);

}  // namespace platform
