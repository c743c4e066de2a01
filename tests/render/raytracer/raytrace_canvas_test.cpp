// Tests of the texture canvas and of the hand-over of finished rows.
#include "render/raytracer/raytrace_canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/raytracer/image_exchange.h"
#include "tests/render/raytracer/raytrace_scenes.h"

namespace {

// The texture is 3 texels wide and 4 rows high, so a full read needs 12 texels and the 6-texel
// `rows` are exactly two rows.
TEST(TextureCanvasTest, ReadsAndWritesRowsOfThirtyTwoBitTexturesOnly) {
  const auto texture = FilledTexture(3, 4, 0x11223344);
  TextureCanvas canvas(*texture);
  ASSERT_TRUE(canvas.IsReady());
  std::vector<uint32_t> texels(12);
  ASSERT_TRUE(canvas.Read(texels));
  EXPECT_EQ(texels, std::vector<uint32_t>(12, 0x11223344));
  const std::vector<uint32_t> rows{1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(canvas.WriteRows(2, rows));
  // Two rows from row 3 would reach row 4, one past the last row, so the write is refused and the
  // reason names the range.
  EXPECT_EQ(canvas.WriteRows(3, rows).reason(), "rows 3 to 4 lie outside the map's 4 rows");
  EXPECT_EQ(canvas.WriteRows(-1, rows).reason(), "rows -1 to 0 lie outside the map's 4 rows");
  // Four texels are not a multiple of the width 3, so they cannot be written as whole rows.
  EXPECT_EQ(canvas.WriteRows(0, std::span(rows).first(4)).reason(), "4 texels are no whole rows of 3");
  ASSERT_TRUE(canvas.Read(texels));
  EXPECT_EQ(texels, (std::vector<uint32_t>{0x11223344, 0x11223344, 0x11223344, 0x11223344, 0x11223344, 0x11223344, 1, 2,
                                           3, 4, 5, 6}));
  // A span of 11 is one texel short of the map, so the read fails.
  EXPECT_FALSE(canvas.Read(std::span(texels).first(11)));

  // A 16-bit format leaves the canvas not ready, and writes are refused with that reason.
  const auto narrow = FilledTexture(3, 4, 0, platform::Format::R5G6B5);
  TextureCanvas narrowCanvas(*narrow);
  EXPECT_FALSE(narrowCanvas.IsReady());
  EXPECT_EQ(narrowCanvas.WriteRows(0, rows).reason(), "the map is no 32-bit map");
}

TEST(ImageExchangeTest, HandsOverTheRowsChangedSinceTheLastTake) {
  RenderImage image(2, 5);
  const auto texture = FilledTexture(2, 5, 0);
  TextureCanvas canvas(*texture);
  ImageExchange exchange(image);
  // Nothing has been published yet, so the first take copies no rows.
  EXPECT_EQ(exchange.CopyChangedRows(canvas).value(), 0);
  for (uint32_t& texel : image.texels) texel = 7;
  // The expected texels show each range ends before its second number: this publishes row 3, the
  // next row 1, and the clamped one row 4.
  exchange.Publish(image, 3, 4);
  exchange.Publish(image, 1, 2);
  exchange.Publish(image, 4, 99);  // clamped to the image
  const Result<int> copied = exchange.CopyChangedRows(canvas);
  ASSERT_TRUE(copied) << copied.reason();
  EXPECT_EQ(copied.value(), 4);
  // A take clears what it copied, so an immediate second take finds nothing.
  EXPECT_EQ(exchange.CopyChangedRows(canvas).value(), 0);
  std::vector<uint32_t> texels(10);
  ASSERT_TRUE(canvas.Read(texels));
  // Rows 1 to 4 were handed over; row 2 between them with what the exchange held, the start image.
  EXPECT_EQ(texels, (std::vector<uint32_t>{0, 0, 7, 7, 0, 0, 7, 7, 7, 7}));
}

TEST(ImageExchangeTest, RowsACanvasRefusesStayChangedAndTheReasonIsGiven) {
  RenderImage image(2, 5);
  const auto texture = FilledTexture(2, 5, 0);
  TextureCanvas canvas(*texture);
  const auto narrow = FilledTexture(2, 5, 0, platform::Format::R5G6B5);
  TextureCanvas refusing(*narrow);
  ImageExchange exchange(image);
  exchange.Publish(image, 1, 3);
  // A refused copy must not clear the changed rows: the later copy to a 32-bit canvas still gets
  // rows 1 and 2.
  const Result<int> refused = exchange.CopyChangedRows(refusing);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "the map is no 32-bit map");
  const Result<int> copied = exchange.CopyChangedRows(canvas);
  ASSERT_TRUE(copied) << copied.reason();
  EXPECT_EQ(copied.value(), 2);
}

}  // namespace
