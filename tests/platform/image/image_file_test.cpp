/*
 * Checks the entry points that pick a reader from the bytes alone: DecodeImage on in-memory files
 * of each supported format, and LoadImageFile, which reads a path and puts the file name in front
 * of its errors. The expected content comes from the fixture encoders and the project's own BMP
 * and PNG writers.
 */
#include "platform/image/image_file.h"

#include <fstream>

#include "platform/image/bmp_writer.h"
#include "platform/image/png_writer.h"
#include "tests/platform/image/image_fixture.h"
#include "tests/platform/image/image_test_helpers.h"

namespace platform {
namespace {

using fixtures::Bytes;

TEST(ImageFile, ChoosesTheReaderBySignature) {
  const Image picture = fixtures::TestPicture(6, 4, false);
  // The DDS masks put red at bit 16, green at bit 8 and blue at bit 0, so the loop below stores
  // each ARGB pixel low byte first to match them.
  fixtures::DdsSpec dds{6, 4, 0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}};
  for (std::uint32_t p : picture.pixels) {
    for (int b = 0; b < 4; ++b) dds.data.push_back((p >> (8 * b)) & 0xFF);
  }
  const std::pair<Bytes, ImageFileFormat> cases[] = {
      {EncodeBmp(ViewOf(picture), BmpDepth::Bits24), ImageFileFormat::Bmp},
      {EncodePng(ViewOf(picture)), ImageFileFormat::Png},
      {fixtures::MakeJpeg(picture, false, false), ImageFileFormat::Jpg},
      {fixtures::MakeDds(dds), ImageFileFormat::Dds},
      {fixtures::MakeTga({}, picture), ImageFileFormat::Tga},
  };
  // Each case is 6 pixels wide, so a reader that recognises the signature but misreads the header
  // size still fails the width check.
  for (const auto& [file, format] : cases) {
    const Result<DecodedImage> result = DecodeImage(file);
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(result.value().info.fileFormat, format);
    EXPECT_EQ(result.value().image.width, 6u);
  }
}

TEST(ImageFile, UnknownContentIsReportedAsUnrecognised) {
  // No reader accepts a GIF signature. An empty buffer must also fail.
  const Result<DecodedImage> result = DecodeImage(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0});
  EXPECT_FALSE(result);
  EXPECT_NE(result.reason().find("unrecognised image format"), std::string::npos) << result.reason();
  EXPECT_FALSE(DecodeImage(Bytes{}));
}

TEST(ImageFile, LoadNamesTheFileInErrorsAndDecodesWhatIsThere) {
  const std::filesystem::path folder = std::filesystem::path(KELPA_BINARY_DIR) / "test-output" / "image_file";
  std::filesystem::create_directories(folder);
  const Result<DecodedImage> missing = LoadImageFile(folder / "no-such.png");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.reason().find("no-such.png"), std::string::npos) << missing.reason();

  const std::filesystem::path broken = folder / "broken.bmp";
  // The file begins with the BMP signature but nothing valid follows, so the BMP reader must
  // reject it and the text must start with the file name.
  std::ofstream(broken, std::ios::binary) << "BM not really";
  const Result<DecodedImage> bad = LoadImageFile(broken);
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.reason().find("broken.bmp: BMP: "), std::string::npos) << bad.reason();

  const Image picture = fixtures::TestPicture(5, 5, true);
  ASSERT_TRUE(WritePngFile(folder / "good.png", ViewOf(picture)).ok());
  const Result<DecodedImage> good = LoadImageFile(folder / "good.png");
  ASSERT_TRUE(good) << good.reason();
  ExpectSamePixels(good.value().image, picture);
}

}  // namespace
}  // namespace platform
