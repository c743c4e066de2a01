// Shared checks for the image decoder tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "platform/image/image.h"

namespace platform {

using Decoder = std::function<Result<DecodedImage>(std::span<const std::uint8_t>)>;

// Every proper prefix of a valid file must fail cleanly with an error text (run under the sanitizers too).
inline void ExpectEveryPrefixFails(const Decoder& decode, const std::vector<std::uint8_t>& file, std::size_t step = 1) {
  ASSERT_TRUE(decode(file)) << decode(file).reason();
  for (std::size_t length = 0; length < file.size(); length += step) {
    const Result<DecodedImage> result = decode(std::span(file.data(), length));
    EXPECT_FALSE(result) << "prefix of " << length << " bytes decoded";
    EXPECT_FALSE(result.reason().empty()) << "prefix of " << length << " bytes";
  }
}

inline void ExpectSamePixels(const Image& actual, const Image& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (std::uint32_t y = 0; y < expected.height; ++y) {
    for (std::uint32_t x = 0; x < expected.width; ++x) {
      ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << std::hex << "pixel " << std::dec << x << "," << y;
    }
  }
}

}  // namespace platform
