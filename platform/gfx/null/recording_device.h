// The null backend: no GPU, resources in memory, every call and each draw's state recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/memory_resources.h"
#include "platform/gfx/state_device.h"
#include "platform/status.h"

namespace platform {

// One draw as the device saw it: the call, its arguments, the effective state, and copies
// of the vertices and indices it read.
struct RecordedDraw {
  std::string call;  // "DrawPrimitive", "DrawIndexedPrimitive", "DrawPrimitiveUP", "DrawIndexedPrimitiveUP"
  PrimitiveType type = PrimitiveType::TriangleList;
  uint32_t primitiveCount = 0;
  uint32_t startVertex = 0, minIndex = 0, numVertices = 0, startIndex = 0;
  DeviceState state;
  uint32_t stride = 0;
  // `stride` bytes a vertex: from startVertex for plain draws; for indexed draws from the
  // base vertex up to minIndex + numVertices, so an index picks its vertex directly.
  std::vector<uint8_t> vertices;
  std::vector<uint32_t> indices;  // as given (before the base vertex index is added)
};

struct RecordedClear {
  std::vector<Rect> rects;
  uint32_t flags = 0;
  Color color = 0;
  float z = 0;
  uint32_t stencil = 0;
};

// The recording device (null backend). Accepts every call a GL device accepts and answers it
// the same way; Clear fills the in-memory back buffer, draws touch no pixels.
class RecordingDevice : public StateDevice {
 public:
  // Every call in order, as "Name(arg,arg,...)" with numbers in decimal (floats as bits).
  const std::vector<std::string>& Calls() const { return calls_; }
  size_t CallCount(std::string_view name) const;
  const std::vector<RecordedDraw>& Draws() const { return draws_; }
  // The effective state at draw k.
  const DeviceState& StateAt(size_t k) const { return draws_.at(k).state; }
  const std::vector<RecordedClear>& Clears() const { return clears_; }
  // The device's state right now.
  const DeviceState& CurrentState() const { return state(); }
  void ClearRecord();
  // Recording starts on for CreateRecordingDevice and off for CreateNullDevice (a long run
  // would otherwise keep every draw).
  void SetRecording(bool on) { recording_ = on; }
  bool Recording() const { return recording_; }

  Status Reset(const PresentParameters& params) override;
  Status Present() override;
  Status Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil) override;
  Status GetBackBuffer(uint32_t index, BackBufferType type, Surface** surface) override;
  Status GetDeviceCaps(Caps* caps) override;
  Status CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override;
  Status CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) override;
  Status CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out) override;

 private:
  friend RefPtr<RecordingDevice> CreateRecordingDevice(const PresentParameters& params);
  explicit RecordingDevice(const PresentParameters& params) : StateDevice(params) {}
  ~RecordingDevice() override;
  void Note(const char* name, std::initializer_list<uint32_t> args) override;
  Status ExecuteDraw(const DrawCall& draw) override;
  bool Owns(Texture& texture) const override;
  bool Owns(VertexBuffer& buffer) const override;
  bool Owns(IndexBuffer& buffer) const override;
  Status MakeBackBuffer();

  std::vector<std::string> calls_;
  std::vector<RecordedDraw> draws_;
  std::vector<RecordedClear> clears_;
  RefPtr<MemorySurface> backBuffer_;
  bool recording_ = true;
};

// Null when the size or format is unusable.
RefPtr<RecordingDevice> CreateRecordingDevice(const PresentParameters& params);
// The same device, not recording, behind the plain interface; fails only for an unusable size
// or format.
Result<RefPtr<Device>> CreateNullDevice(const PresentParameters& params);

}  // namespace platform
