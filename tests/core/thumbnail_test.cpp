// The thumbnail capture and the image record that stores it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/device_back_buffer.h"
#include "core/image_serializable.h"
#include "core/thumbnail_capture.h"
#include "platform/chunks/archive.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "platform/gfx/null/recording_device.h"
#include "tests/platform/chunks/chunk_bytes.h"

namespace {

using chunk_bytes::WrittenChunk;

// A back buffer whose every pixel holds its own column and row, so sampled positions can be read back.
struct CoordinateBuffer {
  uint32_t width, height, pitch;
  std::vector<std::byte> bits;

  // The pitch is w * 4 plus any padding. Each pixel holds its column in bytes 0 and 1 and its row
  // in bytes 2 and 3, low byte first, so any sampled pixel shows where it came from.
  CoordinateBuffer(uint32_t w, uint32_t h, uint32_t row_padding = 0)
      : width(w), height(h), pitch(w * 4 + row_padding), bits(size_t{pitch} * h) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        std::byte* p = bits.data() + size_t{y} * pitch + size_t{x} * 4;
        p[0] = std::byte(x & 0xFF);
        p[1] = std::byte(x >> 8);
        p[2] = std::byte(y & 0xFF);
        p[3] = std::byte(y >> 8);
      }
  }
  BackBufferPixels View() const { return {bits, width, height, pitch}; }
};

// The thumbnail is kThumbnailSize pixels wide, so pixel i of row r starts at (r * kThumbnailSize +
// i) * 4; this reads the column from its first two bytes.
uint32_t ColumnAt(const std::vector<std::byte>& thumb, int r, int i) {
  const std::byte* p = thumb.data() + (size_t(r) * kThumbnailSize + i) * 4;
  return std::to_integer<uint32_t>(p[0]) | std::to_integer<uint32_t>(p[1]) << 8;
}

uint32_t RowAt(const std::vector<std::byte>& thumb, int r, int i) {
  const std::byte* p = thumb.data() + (size_t(r) * kThumbnailSize + i) * 4;
  return std::to_integer<uint32_t>(p[2]) | std::to_integer<uint32_t>(p[3]) << 8;
}

// The 12 padding bytes per row check that the pitch is used. Columns start at 800 / 8 = 100 and
// step by 600 / 96: column 95 comes from 100 + 95 * 600 / 96 = 100 + 593 = 693, inside the central
// span of 100 to 700.
TEST(ThumbnailCapture, SamplesCentralThreeQuartersOfAnOrdinaryWindow) {
  const CoordinateBuffer buffer(800, 600, 12);
  const std::vector<std::byte> thumb = CaptureThumbnail(buffer.View());
  ASSERT_EQ(thumb.size(), 96u * 96u * 4u);
  EXPECT_EQ(ColumnAt(thumb, 0, 0), 100u);
  EXPECT_EQ(ColumnAt(thumb, 0, 95), 693u);
  // Rows step by six or seven through the full height: row r comes from r * 600 / 96.
  for (int r = 0; r < 96; ++r) EXPECT_EQ(RowAt(thumb, r, 10), uint32_t(r * 600 / 96)) << r;
  for (int i = 1; i < 96; ++i) EXPECT_GE(ColumnAt(thumb, 5, i), ColumnAt(thumb, 5, i - 1));
}

// In a one-pixel buffer every sample must land on pixel (0, 0); stepping by 19 checks a grid of
// positions.
TEST(ThumbnailCapture, TinyBufferRepeatsItsPixelsWithinBounds) {
  const CoordinateBuffer buffer(1, 1);
  const std::vector<std::byte> thumb = CaptureThumbnail(buffer.View());
  for (int r = 0; r < 96; r += 19)
    for (int i = 0; i < 96; i += 19) {
      EXPECT_EQ(ColumnAt(thumb, r, i), 0u);
      EXPECT_EQ(RowAt(thumb, r, i), 0u);
    }
}

// Each view fails its size check: no pixels, a pitch of 192 bytes below the 256 a row needs, or
// one byte short of 48 rows. Each must give 96 * 96 * 4 zero bytes.
TEST(ThumbnailCapture, PixelsThatDoNotFitTheirSizeGiveZeros) {
  const CoordinateBuffer buffer(64, 48);
  struct Case {
    const char* name;
    BackBufferPixels view;
  } cases[] = {
      {"empty", {}},
      {"pitch below a row", {buffer.bits, 64, 48, 64 * 3}},
      {"too few bytes", {std::span(buffer.bits).first(buffer.bits.size() - 1), 64, 48, 64 * 4}},
  };
  for (const Case& c : cases) {
    const std::vector<std::byte> thumb = CaptureThumbnail(c.view);
    EXPECT_EQ(thumb, std::vector<std::byte>(96 * 96 * 4)) << c.name;
  }
}

class FakeBackBuffer : public BackBufferSource {
 public:
  explicit FakeBackBuffer(const CoordinateBuffer* buffer) : buffer_(buffer) {}
  // A null buffer makes the read fail without calling use, standing for a device that cannot lend
  // its back buffer.
  bool ReadBackBuffer(const std::function<void(const BackBufferPixels&)>& use) override {
    if (!buffer_) return false;
    use(buffer_->View());
    return true;
  }

 private:
  const CoordinateBuffer* buffer_;
};

// 36884 is 20 bytes of header, width and height plus 96 * 96 * 4 = 36864 pixel bytes. Both 32-bit
// fields at offsets 8 and 12 hold 0x9014, which is 36884, the whole chunk's length. Width and
// height of 96 follow as u16 values.
TEST(ImageSerializable, ChunkHasFixedBodyLengthAndNoChildren) {
  const CoordinateBuffer buffer(320, 240);
  FakeBackBuffer source(&buffer);
  const std::vector<uint8_t> bytes = WrittenChunk(ImageSerializable(source));
  ASSERT_EQ(bytes.size(), 36884u);
  EXPECT_EQ(
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20),
      (std::vector<uint8_t>{0x01, 0x00, 0x66, 0x66, 1, 0, 0, 0, 0x14, 0x90, 0, 0, 0x14, 0x90, 0, 0, 96, 0, 96, 0}));
}

// When the back buffer cannot be read, all 36864 pixel bytes after the 20 leading bytes are zero.
TEST(ImageSerializable, WithoutBackBufferStoresBlackThumbnail) {
  const std::vector<uint8_t> black(36864, 0);
  FakeBackBuffer refusing(nullptr);
  const std::vector<uint8_t> bytes = WrittenChunk(ImageSerializable(refusing));
  ASSERT_EQ(bytes.size(), 36884u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.end()), black) << "source without back buffer";
}

TEST(ImageSerializable, RoundTripsCapturedPixels) {
  const CoordinateBuffer buffer(800, 600);
  FakeBackBuffer source(&buffer);
  MemoryFile file;
  StreamItem::WriteChunk(ImageSerializable(source), file);
  file.Seek(0);
  ImageSerializable read;
  ChunkReadLog log;
  StreamItem::ReadChunk(read, file, log);
  EXPECT_FALSE(log.Damaged()) << log.Summary();
  EXPECT_EQ(read.width(), 96);
  EXPECT_EQ(read.height(), 96);
  EXPECT_EQ(read.pixels(), CaptureThumbnail(buffer.View()));
  // Writing the read image again must give the same bytes as writing straight from the source.
  EXPECT_EQ(WrittenChunk(read), WrittenChunk(ImageSerializable(source)));
}

// A body of the given stated size followed by `pixel_bytes` bytes of value 7.
MemoryFile ImageBody(uint16_t width, uint16_t height, size_t pixel_bytes) {
  MemoryFile file;
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU16(width);
  ar.WriteU16(height);
  ar.WriteBytes(std::vector<std::byte>(pixel_bytes, std::byte{7}));
  ar.Close();
  file.Seek(0);
  return file;
}

// A 2 by 3 image needs 2 * 3 * 4 = 24 pixel bytes. Extra bytes (30) are accepted, while 23, a
// 65535 by 65535 claim and 96 by 96 one byte short are refused. The 1 by 1 image loaded first
// shows that a refused body leaves the earlier image in place.
TEST(ImageSerializable, AcceptsOnlySizesThatFitTheBody) {
  struct Case {
    uint16_t width, height;
    size_t pixel_bytes;
    bool accepted;
  } cases[] = {
      {2, 3, 24, true}, {2, 3, 30, true},          {2, 3, 23, false},
      {0, 0, 0, true},  {65535, 65535, 64, false}, {96, 96, 36863, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with " << c.pixel_bytes);
    ImageSerializable image;
    MemoryFile previous = ImageBody(1, 1, 4);
    image.Load(previous);
    MemoryFile body = ImageBody(c.width, c.height, c.pixel_bytes);
    if (c.accepted) {
      image.Load(body);
      EXPECT_EQ(image.width(), c.width);
      EXPECT_EQ(image.pixels().size(), size_t{c.width} * c.height * 4);
    } else {
      EXPECT_THROW(image.Load(body), ArchiveError);
      EXPECT_EQ(image.width(), 1);  // the earlier image is kept
      EXPECT_EQ(image.pixels().size(), 4u);
    }
  }
}

TEST(DeviceBackBuffer, LendsTheClearedBackBufferToTheCapture) {
  platform::PresentParameters params;
  params.backBufferWidth = 160;
  params.backBufferHeight = 120;
  Result<platform::RefPtr<platform::Device>> created = platform::CreateNullDevice(params);
  ASSERT_TRUE(created) << created.reason();
  ASSERT_TRUE(platform::Succeeded(created.value()->Clear(0, nullptr, platform::ClearFlag::Target, 0x11223344, 1, 0)));
  DeviceBackBuffer back_buffer(*created.value());
  const std::vector<uint8_t> bytes = WrittenChunk(ImageSerializable(back_buffer));
  ASSERT_EQ(bytes.size(), 36884u);
  // Every pixel is the cleared colour in the device's byte order: blue, green, red, alpha.
  for (size_t at = 20; at < bytes.size(); at += 4 * 97) {
    EXPECT_EQ(bytes[at], 0x44);
    EXPECT_EQ(bytes[at + 1], 0x33);
    EXPECT_EQ(bytes[at + 2], 0x22);
    EXPECT_EQ(bytes[at + 3], 0x11);
  }
}

}  // namespace
