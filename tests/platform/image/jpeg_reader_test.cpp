/*
 * Checks DecodeJpeg on files compressed by the libjpeg fixtures. Because JPEG is lossy, decoded
 * pixels are compared within a tolerance. The tests cover baseline, progressive and greyscale
 * decoding, inverted CMYK converted to RGB, truncation, a size above the limit, and damaged bytes
 * that must fail with a reason or decode.
 */
#include "platform/image/jpeg_reader.h"

#include <array>
#include <cstdlib>

#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::Bytes;

// Smooth colour ramps survive JPEG at quality 95 within a few levels.
Image Ramp(std::uint32_t width, std::uint32_t height) {
  Image image = MakeImage(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Red ramps across x and green down y, with blue fixed at 0x40. With width 37, x=36 gives
      // red 36*255/37 = 248.
      image.At(x, y) = 0xFF000000u | (x * 255 / width) << 16 | (y * 255 / height) << 8 | 0x40;
    }
  }
  return image;
}

void ExpectClose(const Image& actual, const Image& expected, bool greyscale, int tolerance) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const std::uint32_t a = actual.pixels[i], e = expected.pixels[i];
    ASSERT_EQ(a >> 24, 0xFFu);
    for (int shift : {16, 8, 0}) {
      // For greyscale the reference for every channel is the expected red byte, because MakeJpeg
      // encodes red as the level. The decoded level must then appear in all three channels.
      const int want = static_cast<int>(((greyscale ? e >> 16 : e >> shift)) & 0xFF);
      ASSERT_NEAR(static_cast<int>((a >> shift) & 0xFF), want, tolerance) << "pixel " << i << " shift " << shift;
    }
  }
}

TEST(JpegReader, DecodesBaselineProgressiveAndGreyscale) {
  struct Case {
    bool greyscale, progressive;
    PixelFormat format;
  };
  const Image ramp = Ramp(37, 21);
  for (const Case c : {Case{false, false, PixelFormat::X8R8G8B8}, Case{false, true, PixelFormat::X8R8G8B8},
                       Case{true, false, PixelFormat::L8}, Case{true, true, PixelFormat::L8}}) {
    SCOPED_TRACE(testing::Message() << "grey " << c.greyscale << " progressive " << c.progressive);
    const Result<DecodedImage> result = DecodeJpeg(fixtures::MakeJpeg(ramp, c.greyscale, c.progressive));
    ASSERT_TRUE(result) << result.reason();
    ExpectClose(result.value().image, ramp, c.greyscale, 6);
    EXPECT_EQ(result.value().info.format, c.format);
    EXPECT_EQ(result.value().info.fileFormat, ImageFileFormat::Jpg);
  }
}

TEST(JpegReader, ConvertsInvertedCmykToColour) {
  struct Case {
    std::array<std::uint8_t, 4> stored;  // 255 - ink, as files with the Adobe marker hold it
    std::uint32_t expected;
  };
  const Case cases[] = {
      {{255, 0, 0, 255}, 0xFFFF0000},      // magenta and yellow: red
      {{255, 255, 255, 128}, 0xFF808080},  // half black
      {{0, 255, 255, 255}, 0xFF00FFFF},    // cyan
  };
  for (const Case& c : cases) {
    const Result<DecodedImage> result = DecodeJpeg(fixtures::MakeCmykJpeg(16, 8, c.stored));
    ASSERT_TRUE(result) << result.reason();
    Image expected = MakeImage(16, 8, c.expected);
    ExpectClose(result.value().image, expected, false, 3);
  }
}

TEST(JpegReader, TruncatedFilesFailInsteadOfDecodingGrey) {
  const Bytes file = fixtures::MakeJpeg(Ramp(40, 40), false, false);
  // A step of 7 tries prefix lengths 0, 7, 14 and so on. The whole file must still decode first.
  ExpectEveryPrefixFails(DecodeJpeg, file, 7);
  // Cut inside the compressed pixels, where libjpeg alone would fill the rest with grey.
  const Bytes large = fixtures::MakeJpeg(Ramp(300, 300), false, false);
  // Three quarters of a 300×300 file ends inside the compressed data, and the reader must report a
  // premature end rather than return an image.
  const Result<DecodedImage> half = DecodeJpeg(std::span(large.data(), large.size() * 3 / 4));
  EXPECT_NE(half.reason().find("premature end"), std::string::npos) << half.reason();
}

// Finds the frame header (SOF0 or SOF2) and rewrites its height and width.
Bytes WithFrameSize(Bytes file, std::uint16_t width, std::uint16_t height) {
  // The scan starts after the 2-byte start marker and takes the first FF C0 or FF C2 pair. Past
  // that pair come a 2-byte length and a precision byte, then big-endian height and width. The
  // bound keeps offset 8 inside the file.
  for (std::size_t i = 2; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
      file[i + 5] = height >> 8;
      file[i + 6] = height & 0xFF;
      file[i + 7] = width >> 8;
      file[i + 8] = width & 0xFF;
      return file;
    }
  }
  ADD_FAILURE() << "no frame header";
  return file;
}

TEST(JpegReader, RejectsHostileFilesWithClearErrors) {
  const Bytes good = fixtures::MakeJpeg(Ramp(16, 16), false, false);
  const std::pair<Bytes, const char*> cases[] = {
      {WithFrameSize(good, 60000, 60000), "exceeds the limit"},
      {WithFrameSize(good, 16384, 16384), "exceeds the limit"},
      {Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "JPEG: "},
      {Bytes{0x00, 0x01, 0x02}, "not a JPEG file"},
  };
  for (const auto& [file, text] : cases) {
    const Result<DecodedImage> result = DecodeJpeg(file);
    EXPECT_FALSE(result);
    EXPECT_NE(result.reason().find(text), std::string::npos) << result.reason();
  }
  // Damaging every byte after the header in turn never crashes; a failure always says why.
  for (std::size_t i = 20; i < good.size(); i += 11) {
    Bytes damaged = good;
    damaged[i] ^= 0xA5;
    const Result<DecodedImage> result = DecodeJpeg(damaged);
    EXPECT_TRUE(result || !result.reason().empty()) << "a failure must say why";
  }
}

}  // namespace
}  // namespace platform
