// The picture handed out: the stored 96 x 96 pixels made opaque, otherwise the default picture.
#include "thumbnail/document/thumbnail_bitmap.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/thumbnail/document_writer_fixture.h"

namespace {

using thumbnail::ImageRecord;

// Byte i % 4 == 3 of each pixel must become 0xFF. Every other byte is copied unchanged from the
// record.
TEST(ThumbnailPixels, CopiesA96By96RecordWithItsFourthByteMadeOpaque) {
  ImageRecord record{96, 96, testdoc::PatternPixels(96, 96)};
  const auto pixels = thumbnail::ThumbnailPixels(&record);
  ASSERT_EQ(pixels.size(), record.pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(pixels[i], i % 4 == 3 ? 0xFF : record.pixels[i]) << "byte " << i;
  }
}

// Anything but exactly 96x96 with matching pixels gives the default picture. The "lying" record
// claims 96x96 but holds only 10 × 10 × 4 = 400 bytes. A null record also gives the default
// picture.
TEST(ThumbnailPixels, OtherSizesGiveTheDefaultPicture) {
  const auto defaultPicture = thumbnail::DefaultThumbnailPixels();
  ImageRecord smaller{64, 64, testdoc::PatternPixels(64, 64)};
  ImageRecord taller{96, 97, testdoc::PatternPixels(96, 97)};
  ImageRecord lying{96, 96, testdoc::PatternPixels(10, 10)};
  for (const ImageRecord* record : std::vector<const ImageRecord*>{&smaller, &taller, &lying, nullptr}) {
    EXPECT_EQ(thumbnail::ThumbnailPixels(record), defaultPicture);
  }
}

// Each pixel's fourth byte must be 0xFF. The first three bytes are packed into one number so that
// distinct colours can be counted.
TEST(DefaultThumbnail, IsAnOpaqueDrawnPicture) {
  const auto pixels = thumbnail::DefaultThumbnailPixels();
  ASSERT_EQ(pixels.size(), 96u * 96 * 4);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(pixels[i + 3], 0xFF);
    colours.insert(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16);
  }
  EXPECT_GE(colours.size(), 4u) << "background, sheet, outline and shape";
}

}  // namespace
