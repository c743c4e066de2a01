// kelpa-thumbnailer run as a file manager runs it: a PNG of the requested size, or an error and no file.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/thumbnail/document_writer_fixture.h"

namespace {

using namespace testdoc;

// Decoded PNG as 8-bit RGB, three bytes per pixel. It is zero-sized when the file could not be
// read.
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// libpng's simplified API converts any stored format to PNG_FORMAT_RGB. A failure at either step
// returns an empty picture, and the size assertions then catch it.
PngPicture ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  PngPicture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                     std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
  return picture;
}

// The command runs through the shell with stderr discarded. The result is the exit code, or -1
// when the process did not exit normally.
int RunThumbnailer(const std::string& arguments) {
  const std::string command = std::string(KELPA_THUMBNAILER) + " " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Thumbnailer : public ::testing::Test {
 protected:
  // Single quotes make the shell pass each path as one argument, even with spaces in it.
  std::string Quoted(const std::filesystem::path& path) const {
    std::string quoted(1, '\'');
    quoted.append(path.string()).push_back('\'');
    return quoted;
  }
  TempFolder folder_;
};

// The pixels are built from 200, 120, 40 and come out as red 40, green 120, blue 200, so the
// stored order is reversed into RGB. A flat input must stay exact at every side from 1 to 256.
TEST_F(Thumbnailer, WritesAPngOfEachRequestedSize) {
  const auto input = folder_.Write(
      "teal.klp",
      Serialise(Root({OtherChunk(kEditItemTag, 20), ThumbnailChunk(96, 96, UniformPixels(96, 96, 200, 120, 40, 0))})));
  for (int side : {1, 32, 96, 128, 256}) {
    const auto output = folder_.path() / ("out" + std::to_string(side) + ".png");
    ASSERT_EQ(RunThumbnailer("-s " + std::to_string(side) + " " + Quoted(input) + " " + Quoted(output)), 0) << side;
    const PngPicture picture = ReadPng(output);
    ASSERT_EQ(picture.width, side);
    ASSERT_EQ(picture.height, side);
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
      ASSERT_EQ(picture.rgb[i], 40) << "red at byte " << i;
      ASSERT_EQ(picture.rgb[i + 1], 120);
      ASSERT_EQ(picture.rgb[i + 2], 200);
    }
  }
}

TEST_F(Thumbnailer, KeepsTheStoredPictureWhenScaling) {
  // Left half black, right half white: the scaled picture keeps the two halves apart.
  Bytes pixels = UniformPixels(96, 96, 0, 0, 0, 0);
  for (int y = 0; y < 96; ++y) {
    // Only the first three bytes of each right-half pixel are set to 255. The fourth byte stays 0.
    for (int x = 48; x < 96; ++x) std::fill_n(pixels.begin() + (y * 96 + x) * 4, 3, 255);
  }
  const auto input = folder_.Write("halves.klp", Serialise(Root({ThumbnailChunk(96, 96, pixels)})));
  const auto output = folder_.path() / "halves.png";
  ASSERT_EQ(RunThumbnailer("-s 256 " + Quoted(input) + " " + Quoted(output)), 0);
  const PngPicture picture = ReadPng(output);
  ASSERT_EQ(picture.width, 256);
  // Reads the red byte of pixel (x, y), with a row stride of 256 × 3 bytes.
  const auto grey = [&](int x, int y) { return picture.rgb[(static_cast<std::size_t>(y) * 256 + x) * 3]; };
  for (int y : {0, 100, 255}) {
    EXPECT_LE(grey(10, y), 2);
    EXPECT_GE(grey(245, y), 253);
    // From left to right the value may fall by at most 12 between neighbours. This allows slight
    // resampling overshoot but no real dip at the edge between the halves.
    for (int x = 1; x < 256; ++x) ASSERT_GE(grey(x, y) + 12, grey(x - 1, y)) << "dips at " << x;
  }
}

// A 64x32 picture in 128 becomes 128x64: the longer side takes the size and the ratio is kept.
TEST_F(Thumbnailer, FitsANonSquareThumbnailWithinTheSize) {
  const auto input = folder_.Write("wide.klp", Serialise(Root({ThumbnailChunk(64, 32, PatternPixels(64, 32))})));
  const auto output = folder_.path() / "wide.png";
  ASSERT_EQ(RunThumbnailer("-s 128 " + Quoted(input) + " " + Quoted(output)), 0);
  const PngPicture picture = ReadPng(output);
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(picture.height, 64);
}

TEST_F(Thumbnailer, DamagedOrHostileDocumentsGiveAnErrorAndNoFile) {
  Bytes stalling = Serialise(Root({OtherChunk(kEditItemTag, 8), ThumbnailChunk(96, 96, PatternPixels(96, 96))}));
  PatchWord(stalling, 24, 0);
  Bytes huge = Serialise(Root({ThumbnailChunk(96, 96, PatternPixels(96, 96))}));
  PatchWord(huge, 32, 0xFFFFFFFF);
  Bytes truncated = Serialise(Root({ThumbnailChunk(96, 96, PatternPixels(96, 96))}));
  truncated.resize(truncated.size() / 2);
  const std::vector<std::pair<const char*, Bytes>> documents = {
      {"stalling.klp", stalling},
      {"huge.klp", huge},
      {"truncated.klp", truncated},
      {"flat.klp", {1, 0, 0, 0, 'E', 'D', 'T', 'C', 'U', 'R', 'V', 'E'}},
      {"none.klp", Serialise(Root({OtherChunk(kEditItemTag, 8)}))},
      {"empty.klp", {}},
  };
  // Each bad document must give exit code 1 and leave no output PNG.
  for (const auto& [name, bytes] : documents) {
    const auto output = folder_.path() / (std::string(name) + ".png");
    EXPECT_EQ(RunThumbnailer("-s 128 " + Quoted(folder_.Write(name, bytes)) + " " + Quoted(output)), 1) << name;
    EXPECT_FALSE(std::filesystem::exists(output)) << name;
  }
  // Only the input documents may remain in the folder, so no output or intermediate file survives
  // a failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), std::ssize(documents))
      << "a temporary file was left behind";
}

// Cutting 100 bytes damages only the 400-byte item after the thumbnail. The root is allowed to be
// cut short, so the picture must still be written, and its first pixel reads back as 170, 90, 10.
TEST_F(Thumbnailer, DocumentDamagedAfterItsThumbnailStillGivesItsPicture) {
  Bytes cut =
      Serialise(Root({ThumbnailChunk(96, 96, UniformPixels(96, 96, 10, 90, 170, 0)), OtherChunk(kEditItemTag, 400)}));
  cut.resize(cut.size() - 100);
  const auto output = folder_.path() / "cut.png";
  ASSERT_EQ(RunThumbnailer("-s 64 " + Quoted(folder_.Write("cut.klp", cut)) + " " + Quoted(output)), 0);
  const PngPicture picture = ReadPng(output);
  ASSERT_EQ(picture.width, 64);
  EXPECT_EQ(picture.rgb[0], 170);
  EXPECT_EQ(picture.rgb[1], 90);
  EXPECT_EQ(picture.rgb[2], 10);
}

// Exit code 2 marks bad usage: no arguments, a missing output path, a side of 0, a side with
// trailing text, a side too large, or an unknown option. No output file may appear.
TEST_F(Thumbnailer, RejectsBadCommandLines) {
  const auto input = folder_.Write("ok.klp", Serialise(Root({ThumbnailChunk(96, 96, PatternPixels(96, 96))})));
  const auto output = folder_.path() / "ok.png";
  for (const std::string& arguments :
       {std::string(""), "-s 128 " + Quoted(input), "-s 0 " + Quoted(input) + " " + Quoted(output),
        "-s 12x " + Quoted(input) + " " + Quoted(output), "-s 99999 " + Quoted(input) + " " + Quoted(output),
        "-x 128 " + Quoted(input) + " " + Quoted(output)}) {
    EXPECT_EQ(RunThumbnailer(arguments), 2) << arguments;
    EXPECT_FALSE(std::filesystem::exists(output)) << arguments;
  }
}

TEST_F(Thumbnailer, UnwritableOutputIsAnError) {
  const auto input = folder_.Write("ok.klp", Serialise(Root({ThumbnailChunk(96, 96, PatternPixels(96, 96))})));
  // The output's parent folder does not exist, so writing fails with exit code 1.
  EXPECT_EQ(RunThumbnailer("-s 64 " + Quoted(input) + " " + Quoted(folder_.path() / "no" / "such.png")), 1);
}

}  // namespace
