/*
 * Checks EncodeBmp's byte layout and WriteBmpFile's file handling, using DecodeBmp to read results
 * back. Byte-level tests read header fields with Le32 at fixed offsets. Round-trip tests compare
 * decoded pixels with the source, forcing alpha to opaque where the file holds 24 bits.
 * BmpFileTest gives each test a fresh folder and removes it afterwards, so directory checks see
 * only what the write left.
 */
#include "platform/image/bmp_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/image/bmp_reader.h"
#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"
#include "tests/support/test_folder.h"

namespace platform {
namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The last byte is widened to uint32_t before the shift by 24, since a byte of 0x80 or more
  // promoted to int would overflow.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

TEST(BmpWriter, HeaderFieldsOfATwentyFourBitFile) {
  const std::vector<std::uint8_t> file = EncodeBmp(ViewOf(MakeImage(256, 256)), BmpDepth::Bits24);
  // 54 header bytes (14 file plus 40 info) and 256 rows of 768 bytes; 768 is already a multiple of
  // four, so there is no padding.
  ASSERT_EQ(file.size(), 54u + 196608u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // Offsets follow the standard BMP header: 2 is the file size, 10 the pixel offset, 14 the info
  // header size, 18 and 22 the width and positive height, and 34 the image size.
  const std::pair<std::size_t, std::uint32_t> fields[] = {{2, 54 + 196608}, {6, 0},     {10, 54}, {14, 40},
                                                          {18, 256},        {22, 256},  {30, 0},  {34, 196608},
                                                          {38, 3780},       {42, 3780}, {46, 0},  {50, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(Le32(file, offset), value) << "offset " << offset;
  EXPECT_EQ(file[26] | file[27] << 8, 1);
  EXPECT_EQ(file[28] | file[29] << 8, 24);
}

TEST(BmpWriter, RowsArePaddedAndStoredBottomUpAsBlueGreenRed) {
  Image image = MakeImage(6, 2, 0);
  // The 0x80 alpha is dropped at 24 bits, so only 33 22 11 appear in the file.
  image.At(0, 1) = 0x80112233;  // bottom-left: first pixel in the file
  image.At(5, 0) = 0xFF445566;  // top-right: last pixel of the second row
  const std::vector<std::uint8_t> file = EncodeBmp(ViewOf(image), BmpDepth::Bits24);
  ASSERT_EQ(file.size(), 54u + 2 * 20);  // 18 bytes of pixels padded to 20
  EXPECT_EQ((std::vector<std::uint8_t>(file.begin() + 54, file.begin() + 57)),
            (std::vector<std::uint8_t>{0x33, 0x22, 0x11}));
  // The second file row starts at 54 + 20 = 74, and x = 5 starts at byte 15, followed by the two
  // padding zeros.
  EXPECT_EQ((std::vector<std::uint8_t>(file.begin() + 74 + 15, file.begin() + 74 + 20)),
            (std::vector<std::uint8_t>{0x66, 0x55, 0x44, 0, 0}));
}

struct DepthCase {
  BmpDepth depth;
  bool translucent;
  int expectedBits;
};

TEST(BmpWriter, KeepAlphaWritesThirtyTwoBitsOnlyWhenNeededAndRoundTrips) {
  const DepthCase cases[] = {{BmpDepth::KeepAlpha, false, 24},
                             {BmpDepth::KeepAlpha, true, 32},
                             {BmpDepth::Bits32, false, 32},
                             {BmpDepth::Bits24, true, 24}};
  for (const auto& c : cases) {
    const Image image = fixtures::TestPicture(7, 5, c.translucent);
    const std::vector<std::uint8_t> file = EncodeBmp(ViewOf(image), c.depth);
    ASSERT_FALSE(file.empty());
    // file[28] is the low byte of the bit count field.
    EXPECT_EQ(file[28], c.expectedBits);
    const Result<DecodedImage> back = DecodeBmp(file);
    ASSERT_TRUE(back) << back.reason();
    Image expected = image;
    // 24-bit files carry no alpha, so decoded pixels come back opaque.
    if (c.expectedBits == 24) {
      for (std::uint32_t& p : expected.pixels) p |= 0xFF000000u;
    }
    ExpectSamePixels(back.value().image, expected);
  }
}

TEST(BmpWriter, HonoursPitchOfALockedSurface) {
  const Image wide = fixtures::TestPicture(8, 3, false);
  // A width-5 view over rows with a pitch of 8 pixels; only the first five pixels of each row may
  // reach the file.
  const PixelView left{5, 3, 8, wide.pixels};
  const Result<DecodedImage> back = DecodeBmp(EncodeBmp(left, BmpDepth::Bits24));
  ASSERT_TRUE(back);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(back.value().image.At(x, y), wide.At(x, y));
  }
}

TEST(BmpWriter, RejectsInconsistentViews) {
  const std::vector<std::uint32_t> pixels(10, 0);
  // Four views each give an empty vector: zero width; a 4 × 3 view needing 12 of 10 pixels; pitch
  // 3 below width 4; and width 20000 over a 10-pixel buffer.
  const PixelView views[] = {{0, 1, 1, pixels}, {4, 3, 4, pixels}, {4, 2, 3, pixels}, {20000, 1, 20000, pixels}};
  for (const PixelView& view : views) EXPECT_TRUE(EncodeBmp(view, BmpDepth::Bits24).empty());
}

class BmpFileTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = test_support::FreshTestFolder("bmp_writer"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(BmpFileTest, WriteReplacesExistingFileCompletely) {
  const std::filesystem::path path = folder_ / "map.bmp";
  // A long existing file exposes any write that only overwrites its start, because leftover bytes
  // would follow the image.
  std::ofstream(path) << std::string(100000, 'x');
  const Image image = fixtures::TestPicture(3, 3, false);
  const Status result = WriteBmpFile(path, ViewOf(image), BmpDepth::KeepAlpha);
  ASSERT_TRUE(result.ok()) << result.reason();
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, EncodeBmp(ViewOf(image), BmpDepth::KeepAlpha));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // no temporary left behind
}

TEST_F(BmpFileTest, FailedWriteReportsAndLeavesNothing) {
  const std::filesystem::path path = folder_ / "missing-folder" / "map.bmp";
  const Status result = WriteBmpFile(path, ViewOf(fixtures::TestPicture(3, 3, false)), BmpDepth::Bits24);
  EXPECT_FALSE(result.ok());
  // The reason is exactly strerror(ENOENT).
  EXPECT_EQ(result.reason(), std::strerror(ENOENT)) << "the system's reason; the caller names the file";
  EXPECT_FALSE(std::filesystem::exists(path));

  // An empty view fails, and no file exists afterwards.
  const Status empty = WriteBmpFile(folder_ / "empty.bmp", PixelView{}, BmpDepth::Bits24);
  EXPECT_FALSE(empty.ok());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "empty.bmp"));
}

}  // namespace
}  // namespace platform
