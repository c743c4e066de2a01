// A device for tests that forwards to the null device but can be told to report a lost device
// or to fail its reset.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/null/recording_device.h"

namespace test_support {

using namespace platform;
using platform::Status;  // the device's result codes, not the failure type

// Wraps a null device and forwards every call to it. TestCooperativeLevel, Reset and Present are
// where a test can inject a lost device or a failed reset, and where calls are counted.
class FaultyDevice : public Device {
 public:
  static RefPtr<FaultyDevice> Create(const PresentParameters& params) {
    Result<RefPtr<Device>> inner = CreateNullDevice(params);
    // The constructor is private, so Create is the only way to make one. It assumes the null
    // device was created and calls value() without checking.
    return RefPtr<FaultyDevice>::Adopt(new FaultyDevice(std::move(inner.value())));
  }

  // Returned as-is by TestCooperativeLevel, so a test can set a non-Ok status to report a lost
  // device. A Reset that is not told to fail sets it back to Ok.
  Status cooperativeLevel = Status::Ok;
  // When set, Reset returns InvalidCall without touching the inner device or cooperativeLevel, so
  // a lost device stays lost.
  bool failReset = false;
  // Counts every Reset call, including ones made to fail.
  int resets = 0;
  // Counts every Present call, whatever the inner device returns.
  int presents = 0;
  // Parameters of the most recent Reset call, recorded before the failure check.
  PresentParameters lastReset;

  Status TestCooperativeLevel() override { return cooperativeLevel; }
  Status Reset(const PresentParameters& params) override {
    ++resets;
    lastReset = params;
    if (failReset) return Status::InvalidCall;
    // The level becomes Ok before the inner reset runs, whatever that reset returns.
    cooperativeLevel = Status::Ok;
    return inner_->Reset(params);
  }
  Status Present() override {
    ++presents;
    // Only the call is counted; the result is the inner device's own.
    return inner_->Present();
  }
  // The remaining methods forward unchanged, so all render state, resources and surfaces live in
  // the inner null device.
  Status BeginScene() override { return inner_->BeginScene(); }
  Status EndScene() override { return inner_->EndScene(); }
  Status Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil) override {
    return inner_->Clear(count, rects, flags, color, z, stencil);
  }
  Status GetBackBuffer(uint32_t index, BackBufferType type, Surface** surface) override {
    return inner_->GetBackBuffer(index, type, surface);
  }
  Status GetDeviceCaps(Caps* caps) override { return inner_->GetDeviceCaps(caps); }
  Status GetPresentParameters(PresentParameters* params) override { return inner_->GetPresentParameters(params); }
  Status SetRenderState(RenderState state, uint32_t value) override { return inner_->SetRenderState(state, value); }
  Status GetRenderState(RenderState state, uint32_t* value) override { return inner_->GetRenderState(state, value); }
  Status SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override {
    return inner_->SetTextureStageState(stage, state, value);
  }
  Status GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) override {
    return inner_->GetTextureStageState(stage, state, value);
  }
  Status SetTransform(TransformKind kind, const Matrix& matrix) override { return inner_->SetTransform(kind, matrix); }
  Status GetTransform(TransformKind kind, Matrix* matrix) override { return inner_->GetTransform(kind, matrix); }
  Status SetViewport(const Viewport& viewport) override { return inner_->SetViewport(viewport); }
  Status GetViewport(Viewport* viewport) override { return inner_->GetViewport(viewport); }
  Status SetLight(uint32_t index, const Light& light) override { return inner_->SetLight(index, light); }
  Status GetLight(uint32_t index, Light* light) override { return inner_->GetLight(index, light); }
  Status LightEnable(uint32_t index, bool enable) override { return inner_->LightEnable(index, enable); }
  Status GetLightEnable(uint32_t index, bool* enable) override { return inner_->GetLightEnable(index, enable); }
  Status SetMaterial(const Material& material) override { return inner_->SetMaterial(material); }
  Status GetMaterial(Material* material) override { return inner_->GetMaterial(material); }
  Status SetClipPlane(uint32_t index, const Plane& plane) override { return inner_->SetClipPlane(index, plane); }
  Status GetClipPlane(uint32_t index, Plane* plane) override { return inner_->GetClipPlane(index, plane); }
  Status SetTexture(uint32_t stage, Texture* texture) override { return inner_->SetTexture(stage, texture); }
  Status GetTexture(uint32_t stage, Texture** texture) override { return inner_->GetTexture(stage, texture); }
  Status SetVertexShader(uint32_t fvf) override { return inner_->SetVertexShader(fvf); }
  Status GetVertexShader(uint32_t* fvf) override { return inner_->GetVertexShader(fvf); }
  Status SetPixelShader(uint32_t handle) override { return inner_->SetPixelShader(handle); }
  Status SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) override {
    return inner_->SetStreamSource(stream, buffer, stride);
  }
  Status SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) override {
    return inner_->SetIndices(buffer, baseVertexIndex);
  }
  Status BeginStateBlock() override { return inner_->BeginStateBlock(); }
  Status EndStateBlock(uint32_t* token) override { return inner_->EndStateBlock(token); }
  Status CreateStateBlock(StateBlockType type, uint32_t* token) override {
    return inner_->CreateStateBlock(type, token);
  }
  Status ApplyStateBlock(uint32_t token) override { return inner_->ApplyStateBlock(token); }
  Status CaptureStateBlock(uint32_t token) override { return inner_->CaptureStateBlock(token); }
  Status DeleteStateBlock(uint32_t token) override { return inner_->DeleteStateBlock(token); }
  Status CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override {
    return inner_->CreateTexture(width, height, levels, usage, format, pool, out);
  }
  Status CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) override {
    return inner_->CreateVertexBuffer(length, usage, fvf, pool, out);
  }
  Status CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) override {
    return inner_->CreateIndexBuffer(length, usage, format, pool, out);
  }
  Status DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override {
    return inner_->DrawPrimitive(type, startVertex, primitiveCount);
  }
  Status DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,
                              uint32_t primitiveCount) override {
    return inner_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
  }
  Status DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override {
    return inner_->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
  }
  Status DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                                const void* indices, Format indexFormat, const void* vertices,
                                uint32_t stride) override {
    return inner_->DrawIndexedPrimitiveUP(type, minIndex, numVertices, primitiveCount, indices, indexFormat, vertices,
                                          stride);
  }

 private:
  // inner_ holds the wrapped device for the wrapper's whole lifetime; every forwarding method
  // calls through it.
  explicit FaultyDevice(RefPtr<Device> inner) : inner_(std::move(inner)) {}
  RefPtr<Device> inner_;
};

}  // namespace test_support
