// Compares a drawn picture with a reference picture kept in the source tree, within a small tolerance.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/image.h"
#include "platform/image/image_file.h"
#include "platform/image/png_writer.h"

// Fewer than one pixel in a hundred may differ from `folder`/`name` (relative to the source tree) by more
// than a small step in a channel. KELPA_UPDATE_REFERENCES=1 writes the picture instead; a failure leaves the
// image beside the build as actual_<name> to look at.
inline void ExpectMatchesReference(const platform::Image& image, const std::string& folder, const std::string& name) {
  const auto path = std::filesystem::path(KELPA_SOURCE_DIR) / folder / name;
  if (const char* update = std::getenv("KELPA_UPDATE_REFERENCES"); update && std::string(update) == "1") {
    ASSERT_TRUE(platform::WritePngFile(path, platform::ViewOf(image)).ok());
    return;
  }
  auto reference = platform::LoadImageFile(path);
  ASSERT_TRUE(reference) << reference.reason();
  const platform::Image& want = reference.value().image;
  ASSERT_EQ(want.width, image.width) << name;
  ASSERT_EQ(want.height, image.height) << name;
  size_t differing = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst, std::abs(int(image.pixels[i] >> shift & 0xFF) - int(want.pixels[i] >> shift & 0xFF)));
    differing += worst > 24;
  }
  EXPECT_LE(differing, image.pixels.size() / 100) << name << ": " << differing << " pixels differ";
  if (differing > image.pixels.size() / 100) {
    EXPECT_TRUE(
        platform::WritePngFile(std::filesystem::path(KELPA_BINARY_DIR) / ("actual_" + name), platform::ViewOf(image))
            .ok());
  }
}
