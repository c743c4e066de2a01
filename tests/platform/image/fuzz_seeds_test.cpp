#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image/image_file.h"

namespace platform {
namespace {

// The fuzzers start from these files, so each must be a valid image of its target's format.
TEST(ImageFuzzSeeds, EverySeedDecodes) {
  const std::filesystem::path seeds = std::filesystem::path(KELPA_SOURCE_DIR) / "fuzz" / "seeds";
  int count = 0;
  for (const char* target :
       {"image_bmp_fuzz", "image_tga_fuzz", "image_dds_fuzz", "image_jpeg_fuzz", "image_png_fuzz"}) {
    ASSERT_TRUE(std::filesystem::is_directory(seeds / target)) << target;
    for (const auto& entry : std::filesystem::directory_iterator(seeds / target)) {
      const Result<DecodedImage> result = LoadImageFile(entry.path());
      EXPECT_TRUE(result) << result.reason();
      ++count;
    }
  }
  EXPECT_GE(count, 15);
}

}  // namespace
}  // namespace platform
