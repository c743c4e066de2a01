// The state half of a device, shared by the backends: setters, getters, bindings, state
// blocks and draw validation. Backends add resources, clears, presentation and drawing.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"

namespace platform {

// A validated draw, handed to the backend.
struct DrawCall {
  const char* name = "";
  PrimitiveType type = PrimitiveType::TriangleList;
  uint32_t primitiveCount = 0;
  uint32_t vertexCount = 0;  // vertices (or indices, when indexed) the primitives read
  // Vertex source: user memory (UP draws) or the bound stream.
  const uint8_t* userVertices = nullptr;
  uint32_t stride = 0;
  uint32_t startVertex = 0;
  // Index source, when indexed: user memory or the bound index buffer.
  bool indexed = false;
  const void* userIndices = nullptr;
  Format indexFormat = Format::Index16;
  uint32_t startIndex = 0;
  uint32_t baseVertex = 0;
  uint32_t minIndex = 0, numVertices = 0;
};

// The capabilities both backends offer (the GL backend may lower the texture size).
Caps FixedFunctionCaps();

class StateDevice : public Device {
 public:
  using Device::SetRenderState;
  using Device::SetTextureStageState;

  Status TestCooperativeLevel() override { return Status::Ok; }
  Status GetPresentParameters(PresentParameters* params) override;
  Status BeginScene() override;
  Status EndScene() override;

  Status SetRenderState(RenderState state, uint32_t value) override;
  Status GetRenderState(RenderState state, uint32_t* value) override;
  Status SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
  Status GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) override;
  Status SetTransform(TransformKind kind, const Matrix& matrix) override;
  Status GetTransform(TransformKind kind, Matrix* matrix) override;
  Status SetViewport(const Viewport& viewport) override;
  Status GetViewport(Viewport* viewport) override;
  Status SetLight(uint32_t index, const Light& light) override;
  Status GetLight(uint32_t index, Light* light) override;
  Status LightEnable(uint32_t index, bool enable) override;
  Status GetLightEnable(uint32_t index, bool* enable) override;
  Status SetMaterial(const Material& material) override;
  Status GetMaterial(Material* material) override;
  Status SetClipPlane(uint32_t index, const Plane& plane) override;
  Status GetClipPlane(uint32_t index, Plane* plane) override;
  Status SetTexture(uint32_t stage, Texture* texture) override;
  Status GetTexture(uint32_t stage, Texture** texture) override;
  Status SetVertexShader(uint32_t fvf) override;
  Status GetVertexShader(uint32_t* fvf) override;
  Status SetPixelShader(uint32_t handle) override;
  Status SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) override;
  Status SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) override;

  Status BeginStateBlock() override;
  Status EndStateBlock(uint32_t* token) override;
  Status CreateStateBlock(StateBlockType type, uint32_t* token) override;
  Status ApplyStateBlock(uint32_t token) override;
  Status CaptureStateBlock(uint32_t token) override;
  Status DeleteStateBlock(uint32_t token) override;

  Status DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
  Status DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                              uint32_t primitiveCount) override;
  Status DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
  Status DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                const void* indices, Format indexFormat, const void* vertices,
                                uint32_t stride) override;

 protected:
  explicit StateDevice(const PresentParameters& params);
  ~StateDevice() override;

  // Called for every public call with its name and numeric arguments (floats as bits).
  virtual void Note(const char* name, std::initializer_list<uint32_t> args) {
    (void)name;
    (void)args;
  }
  virtual Status ExecuteDraw(const DrawCall& draw) = 0;
  // Whether a resource is one this device can use (made by a device of the same backend).
  virtual bool Owns(Texture& texture) const = 0;
  virtual bool Owns(VertexBuffer& buffer) const = 0;
  virtual bool Owns(IndexBuffer& buffer) const = 0;

  // Back to creation defaults for new present parameters (used by Reset).
  void ResetState(const PresentParameters& params);
  // The rectangles a Clear touches, clipped to the viewport; the viewport when none are given.
  std::vector<Rect> ClearRects(uint32_t count, const Rect* rects) const;

  const DeviceState& state() const { return state_; }
  const PresentParameters& params() const { return params_; }

 private:
  struct StateBlock;
  StateBlock* RecordingBlock() const { return recordingBlock_.get(); }
  void CaptureInto(StateBlock& block) const;
  Status Draw(const DrawCall& draw);

  PresentParameters params_;
  DeviceState state_;
  RefPtr<Texture> textures_[kMaxTextureStages];
  RefPtr<VertexBuffer> stream_;
  RefPtr<IndexBuffer> indices_;
  std::unique_ptr<StateBlock> recordingBlock_;
  std::map<uint32_t, std::unique_ptr<StateBlock>> blocks_;
  uint32_t nextToken_ = 1;
  bool inScene_ = false;
};

}  // namespace platform
