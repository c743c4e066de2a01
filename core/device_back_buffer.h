// Lends the device's back buffer to the thumbnail capture.
#pragma once

#include "core/thumbnail_capture.h"
#include "platform/gfx/device.h"

// The BackBufferSource of a running program: back buffer 0, locked whole for one call. Only 4-byte
// formats are lent; anything else counts as no back buffer.
class DeviceBackBuffer : public BackBufferSource {
 public:
  explicit DeviceBackBuffer(platform::Device& device) : device_(device) {}

  bool ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) override;

 private:
  platform::Device& device_;
};
