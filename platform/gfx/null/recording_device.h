// The null backend: no GPU, resources in memory, every call and each draw's state recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"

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
  std::vector<uint8_t> vertices;  // from the first vertex the draw can reach, `stride` bytes each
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
class RecordingDevice : public Device {
 public:
  // Every call in order, as "Name(arg,arg,...)" with numbers in decimal.
  virtual const std::vector<std::string>& Calls() const = 0;
  virtual size_t CallCount(std::string_view name) const = 0;
  virtual const std::vector<RecordedDraw>& Draws() const = 0;
  // The effective state at draw k.
  virtual const DeviceState& StateAt(size_t k) const = 0;
  virtual const std::vector<RecordedClear>& Clears() const = 0;
  // The device's state right now.
  virtual const DeviceState& CurrentState() const = 0;
  virtual void ClearRecord() = 0;
};

RefPtr<RecordingDevice> CreateRecordingDevice(const PresentParameters& params);
// The same device behind the plain interface; fails only for an unusable size or format.
DeviceResult CreateNullDevice(const PresentParameters& params);

}  // namespace platform
