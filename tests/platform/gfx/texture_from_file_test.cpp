/*
 * Checks that textures built from image files, or from encoded bytes in memory, hold the expected
 * texels, formats and level counts. The fixture makes a 64 by 64 recording device and a fresh
 * folder per test. It writes test images there as PNG or BMP according to the file name, and reads
 * each level back by locking it. Each result pairs the texture with a record that describes the
 * source file rather than the texture. Failing loads are checked for the start of their reason and
 * for making no CreateTexture call.
 */
#include "platform/gfx/texture_from_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/gfx/null/recording_device.h"
#include "platform/image/bmp_writer.h"
#include "platform/image/png_writer.h"
#include "tests/support/test_folder.h"

namespace platform {
namespace {

// SetUp asserts that the device exists, so a failed device creation stops the test before any
// texture call; TearDown removes the whole folder.
class TextureFromFileTest : public testing::Test {
 protected:
  void SetUp() override {
    PresentParameters params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    device_ = CreateRecordingDevice(params);
    ASSERT_TRUE(device_);
    folder_ = test_support::FreshTestFolder("texture_from_file");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A 4 x 2 image of 2x2 blocks: left block red and blue alternating, right block translucent grey.
  static Image Checker() {
    // Texels are row-major 0xAARRGGBB words, so 0xFFFF0000 is the opaque red named above.
    Image image = MakeImage(4, 2);
    image.pixels = {0xFFFF0000, 0xFF0000FF, 0x80404040, 0x80404040,  //
                    0xFF0000FF, 0xFFFF0000, 0x80404040, 0x80C0C0C0};
    return image;
  }

  std::filesystem::path Write(const std::string& name, const Image& image) {
    const std::filesystem::path path = folder_ / name;
    // The extension picks the encoder: any name not ending in .png becomes a BMP that keeps alpha.
    // A failed write is only flagged, and the path is still returned.
    const ::Status written = name.ends_with(".png") ? WritePngFile(path, ViewOf(image))
                                                    : WriteBmpFile(path, ViewOf(image), BmpDepth::KeepAlpha);
    EXPECT_TRUE(written.ok()) << written.reason();
    return path;
  }

  // Level `level` of the texture as 32-bit texels (or 16-bit ones widened), row by row.
  static std::vector<std::uint32_t> Texels(Texture& texture, std::uint32_t level) {
    SurfaceDesc desc;
    EXPECT_EQ(texture.GetLevelDesc(level, &desc), Status::Ok);
    LockedRect locked;
    EXPECT_EQ(texture.LockRect(level, &locked, nullptr, Lock::ReadOnly), Status::Ok);
    // Rows are stepped by the pitch, since they may be padded past width × bytes. Copying only
    // `bytes` bytes into a zeroed value widens 2-byte texels to their 16-bit value on a
    // little-endian host.
    const std::uint32_t bytes = BytesPerTexel(desc.format);
    std::vector<std::uint32_t> texels;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      for (std::uint32_t x = 0; x < desc.width; ++x) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch + x * bytes, bytes);
        texels.push_back(value);
      }
    }
    EXPECT_EQ(texture.UnlockRect(level), Status::Ok);
    return texels;
  }

  RefPtr<RecordingDevice> device_;
  std::filesystem::path folder_;
};

// Halves round up. Level 1's red, from two 0xFF and two 0x00, is 127.5 and is stored as 0x80.
// Level 2's alpha is (0xFF + 0x80)/2 = 191.5 and is stored as 0xC0.
TEST_F(TextureFromFileTest, FullChainHoldsBoxAveragedLevelsAndTheRecordDescribesTheFile) {
  const ::Result<LoadedTexture> result = CreateTextureFromFile(*device_, Write("checker.png", Checker()));
  ASSERT_TRUE(result) << result.reason();
  ASSERT_EQ(result.value().texture->GetLevelCount(), 3u);  // 4x2, 2x1, 1x1
  EXPECT_EQ(Texels(*result.value().texture, 0), Checker().pixels);
  // Each 2x2 block averages per channel: red and blue mix to 0x80 each; the grey block to 0x60 with alpha 0x80.
  EXPECT_EQ(Texels(*result.value().texture, 1), (std::vector<std::uint32_t>{0xFF800080, 0x80606060}));
  // 1x1 from 2x1: the two texels averaged (each counted twice).
  EXPECT_EQ(Texels(*result.value().texture, 2), (std::vector<std::uint32_t>{0xC0703070}));

  SurfaceDesc desc;
  ASSERT_EQ(result.value().texture->GetLevelDesc(0, &desc), Status::Ok);
  EXPECT_EQ(desc.format, Format::A8R8G8B8);
  EXPECT_EQ(desc.pool, Pool::Managed);
  // The record describes the file: it says 4 by 2 with one level, although the texture has three
  // levels.
  const ImageInfo& info = result.value().info;
  EXPECT_EQ(info.width, 4u);
  EXPECT_EQ(info.height, 2u);
  EXPECT_EQ(info.depth, 1u);
  EXPECT_EQ(info.mipLevels, 1u);
  EXPECT_EQ(info.format, PixelFormat::A8R8G8B8);
  EXPECT_EQ(info.resourceType, ImageResourceType::Texture);
  EXPECT_EQ(info.fileFormat, ImageFileFormat::Png);
}

TEST_F(TextureFromFileTest, ConvertsToTheAskedFormatWithTheAskedLevels) {
  struct Case {
    Format format;
    std::uint32_t levels;
    std::vector<std::uint32_t> level0;
  };
  // Unknown keeps the file's format and texels, and X8R8G8B8 forces alpha to 0xFF. A4R4G4B4 scales
  // each channel by 15/255 and rounds, so 0xC0 becomes 0xB rather than its top nibble 0xC, and
  // 0x40 becomes 4.
  const Case cases[] = {
      {Format::Unknown, 1, Checker().pixels},
      {Format::X8R8G8B8,
       2,
       {0xFFFF0000, 0xFF0000FF, 0xFF404040, 0xFF404040, 0xFF0000FF, 0xFFFF0000, 0xFF404040, 0xFFC0C0C0}},
      {Format::A4R4G4B4, 0, {0xFF00, 0xF00F, 0x8444, 0x8444, 0xF00F, 0xFF00, 0x8444, 0x8BBB}},
  };
  const std::filesystem::path path = Write("checker.png", Checker());
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.format));
    TextureFromFileOptions options;
    options.format = c.format;
    options.mipLevels = c.levels;
    const ::Result<LoadedTexture> result = CreateTextureFromFile(*device_, path, options);
    ASSERT_TRUE(result) << result.reason();
    // Asking for zero levels yields the full chain of three.
    EXPECT_EQ(result.value().texture->GetLevelCount(), c.levels == 0 ? 3u : c.levels);
    EXPECT_EQ(Texels(*result.value().texture, 0), c.level0);
  }
  TextureFromFileOptions tooMany;
  // A count past the end of the chain is clamped to the three levels a 4 by 2 image has.
  tooMany.mipLevels = 40;
  const ::Result<LoadedTexture> clamped = CreateTextureFromFile(*device_, path, tooMany);
  ASSERT_TRUE(clamped) << clamped.reason();
  EXPECT_EQ(clamped.value().texture->GetLevelCount(), 3u);
}

// A width of twice the limit minus 2 needs one halving: (2w − 2)/2 = w − 1 fits, and the height of
// 2 halves to 1 with it. The image is one uniform colour, so halving leaves the texel unchanged.
TEST_F(TextureFromFileTest, ImagesLargerThanTheDeviceAllowsAreHalvedUntilTheyFit) {
  Caps caps;
  ASSERT_EQ(device_->GetDeviceCaps(&caps), Status::Ok);
  const Image wide = MakeImage(caps.maxTextureWidth * 2 - 2, 2, 0xFF336699);
  TextureFromFileOptions one;
  one.mipLevels = 1;
  const ::Result<LoadedTexture> result = CreateTextureFromFile(*device_, Write("wide.bmp", wide), one);
  ASSERT_TRUE(result) << result.reason();
  SurfaceDesc desc;
  ASSERT_EQ(result.value().texture->GetLevelDesc(0, &desc), Status::Ok);
  EXPECT_EQ(desc.width, caps.maxTextureWidth - 1);
  EXPECT_EQ(desc.height, 1u);
  EXPECT_EQ(result.value().info.width, caps.maxTextureWidth * 2 - 2);  // the record keeps the file's size
  EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Bmp);
  EXPECT_EQ(result.value().info.format, PixelFormat::R8G8B8);
  EXPECT_EQ(Texels(*result.value().texture, 0).front(), 0xFF336699u);
}

TEST_F(TextureFromFileTest, BadFilesAndFormatsFailWithReasonsAndMakeNoTexture) {
  const std::filesystem::path broken = folder_ / "broken.bmp";
  // The file starts with a BMP signature followed by junk, so the failure comes from the BMP
  // decoder rather than from opening the file.
  std::ofstream(broken, std::ios::binary) << "BMxxxxxxxxxxxxxxxx";
  const std::filesystem::path fine = Write("fine.bmp", Checker());
  struct Case {
    std::filesystem::path path;
    Format format;
    std::string reason;
  };
  // Only the start of each reason is compared, so wording after the given prefix may vary. The
  // format case spells out its whole sentence naming the three allowed formats.
  const Case cases[] = {
      {folder_ / "missing.png", Format::Unknown, (folder_ / "missing.png").string() + ": "},
      {broken, Format::Unknown, broken.string() + ": BMP: "},
      {fine, Format::L8,
       fine.string() + ": textures from files are made in A8R8G8B8, X8R8G8B8 or A4R4G4B4, not format 50"},
  };
  for (const Case& c : cases) {
    TextureFromFileOptions options;
    options.format = c.format;
    const ::Result<LoadedTexture> result = CreateTextureFromFile(*device_, c.path, options);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.reason().starts_with(c.reason)) << result.reason();
  }
  // None of the failures reaches the device: every check fails before a texture is made.
  EXPECT_EQ(device_->CallCount("CreateTexture"), 0u);
}

TEST_F(TextureFromFileTest, DecodesFromMemoryAsFromAFile) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(ViewOf(Checker()), BmpDepth::Bits32);
  const ::Result<LoadedTexture> result = CreateTextureFromFileInMemory(*device_, bytes);
  ASSERT_TRUE(result) << result.reason();
  EXPECT_EQ(Texels(*result.value().texture, 0), Checker().pixels);
  EXPECT_EQ(result.value().info.format, PixelFormat::A8R8G8B8);
  // The first 20 bytes of the same encoding are not enough to decode, so that load fails.
  EXPECT_FALSE(CreateTextureFromFileInMemory(*device_, std::span(bytes.data(), 20)));
}

}  // namespace
}  // namespace platform
