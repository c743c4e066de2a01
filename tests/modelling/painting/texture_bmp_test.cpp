// Painted maps as BMP files: the names they are saved under, both depths, row padding and safe replacement.
#include "modelling/painting/texture_bmp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gfx/null/recording_device.h"
#include "platform/image/image_file.h"
#include "tests/support/test_folder.h"

namespace {

// Each test gets a 16x16 null device and an empty folder, and the folder is removed afterwards.
class TextureBmpTest : public ::testing::Test {
 protected:
  TextureBmpTest() {
    platform::PresentParameters params;
    params.backBufferWidth = params.backBufferHeight = 16;
    device_ = platform::CreateNullDevice(params).value();
    std::filesystem::create_directories(folder_);
  }
  ~TextureBmpTest() override { std::filesystem::remove_all(folder_); }

  // A one-level A8R8G8B8 texture where each texel is alpha<<24 | (x*7 & 0xFF)<<16 | (y*5 &
  // 0xFF)<<8 | ((x+y) & 0xFF); at x = 5, y = 2 this gives red 35, green 10 and blue 7.
  platform::RefPtr<platform::Texture> Make(uint32_t width, uint32_t height, uint32_t alpha) {
    platform::RefPtr<platform::Texture> texture;
    device_->CreateTexture(width, height, 1, 0, platform::Format::A8R8G8B8, platform::Pool::Managed, texture.Put());
    platform::LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t texel = alpha << 24 | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x + y) & 0xFF);
        // Texels are written through the lock's pitch, not the width, because rows may be padded.
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &texel, 4);
      }
    texture->UnlockRect(0);
    return texture;
  }

  static std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path folder_ = test_support::TestFolderPath("bmp");
  platform::RefPtr<platform::Device> device_;
};

// A dot in a folder name never starts the extension, and a name without one simply gains .BMP.
TEST(BmpFileName, TheLastDotOfTheFilePartStartsTheExtension) {
  EXPECT_EQ(BmpFileName("maps\\white.jpg"), "maps\\white.BMP");
  EXPECT_EQ(BmpFileName("a.b/c.tga"), "a.b/c.BMP");
  EXPECT_EQ(BmpFileName("old.dir/noextension"), "old.dir/noextension.BMP");
  EXPECT_EQ(BmpFileName("plain"), "plain.BMP");
}

TEST_F(TextureBmpTest, OpaqueMapsAre24BitAndRowsArePaddedToFourBytes) {
  struct Case {
    uint32_t width, height;
    size_t fileSize;
  };
  // With a 54-byte header: 256 * 3 = 768 bytes a row is already a multiple of 4, giving 196608
  // pixel bytes; a width of 6 gives 18 bytes, padded to 20, over 3 rows.
  const Case cases[] = {{256, 256, 54 + 196608}, {6, 3, 54 + 20 * 3}};
  for (const Case& c : cases) {
    const std::filesystem::path path = folder_ / "map.bmp";
    ASSERT_TRUE(WriteTextureBmp(*Make(c.width, c.height, 255), path).ok());
    const std::vector<char> bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), c.fileSize) << c.width;
    // Offset 28 of a BMP header holds the bits per pixel.
    EXPECT_EQ(bytes[28], 24);
    Result<platform::DecodedImage> read = platform::LoadImageFile(path);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(read.value().image.width, c.width);
    // Alpha is masked off because a 24-bit file stores none; the bottom-right pixel must keep its
    // Make pattern.
    EXPECT_EQ(read.value().image.At(c.width - 1, c.height - 1) & 0xFFFFFF,
              ((c.width - 1) * 7 & 0xFF) << 16 | ((c.height - 1) * 5 & 0xFF) << 8 | ((c.width + c.height - 2) & 0xFF));
  }
}

TEST_F(TextureBmpTest, MapsWithAlphaKeepItIn32Bits) {
  const std::filesystem::path path = folder_ / "alpha.bmp";
  // Alpha 0x40 is not opaque, so the file is 32-bit, and 5 * 4 = 20 bytes a row needs no padding.
  ASSERT_TRUE(WriteTextureBmp(*Make(5, 4, 0x40), path).ok());
  const std::vector<char> bytes = Bytes(path);
  EXPECT_EQ(bytes.size(), 54u + 5 * 4 * 4);
  EXPECT_EQ(bytes[28], 32);
  Result<platform::DecodedImage> read = platform::LoadImageFile(path);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(read.value().image.At(2, 3) >> 24, 0x40u);
}

TEST_F(TextureBmpTest, AFailedWriteLeavesThePreviousFile) {
  const std::filesystem::path path = folder_ / "kept.bmp";
  std::ofstream(path) << "previous";
  // A folder that is not there: nothing can be written beside the target either.
  EXPECT_FALSE(WriteTextureBmp(*Make(4, 4, 255), folder_ / "gone" / "kept.bmp").ok());
  // The texture is left locked while it is written, so the write must fail and give a reason.
  const Status locked = [&] {
    platform::RefPtr<platform::Texture> texture = Make(4, 4, 255);
    platform::LockedRect rect;
    texture->LockRect(0, &rect, nullptr, 0);
    return WriteTextureBmp(*texture, path);
  }();
  EXPECT_FALSE(locked.ok());
  EXPECT_FALSE(locked.reason().empty());
  const std::vector<char> bytes = Bytes(path);
  // Neither failed write has touched the earlier file.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "previous");
}

}  // namespace
