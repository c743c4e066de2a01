// The recording device the render tests draw on.
#pragma once

#include <cstdint>

#include "platform/gfx/null/recording_device.h"

// A recording device with a back buffer of width x height; null when it cannot be made.
inline platform::RefPtr<platform::RecordingDevice> MakeRecordingDevice(uint32_t width, uint32_t height) {
  platform::PresentParameters params;
  params.backBufferWidth = width;
  params.backBufferHeight = height;
  return platform::CreateRecordingDevice(params);
}
