// A GL device on a headless context for the render pixel tests, skipped with the reason when there is none.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/egl_offscreen.h"

class HeadlessGlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Makes the device with a back buffer of width x height; skips the test without a context.
  void MakeDevice(uint32_t width, uint32_t height);
  void TearDown() override;
  // Back-buffer pixels as ARGB, top row first.
  std::vector<uint32_t> ReadBack();

  static std::unique_ptr<platform::EglOffscreenContext> context_;
  static std::string skipReason_;
  platform::RefPtr<platform::Device> device;
  uint32_t width = 0, height = 0;
};

// The largest difference of one 8-bit channel between two ARGB pixels.
int ChannelDifference(uint32_t a, uint32_t b);
