// Writes small valid image files, one folder per decoder fuzz target, from the test fixtures.
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/image/bmp_writer.h"
#include "platform/image/png_writer.h"
#include "tests/platform/image/image_fixture.h"

using namespace platform;
using fixtures::Bytes;

namespace {

// Creates the folder and any missing parents before every file, so the formats can be written in
// any order. Binary mode keeps the bytes exactly as given, with no newline translation.
void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // The tool takes exactly one argument, the root seed folder. Any other count prints the usage
  // and exits with status 2.
  if (argc != 2) {
    std::cerr << "usage: kelpa_image_fuzz_seeds SEED-FOLDER\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // The two 7 by 5 pictures differ only in the last argument. The one named picture feeds the
  // 32-bit BMP, the 32-bit and 16-bit TGA and the RGBA PNG. The opaque one feeds the 24-bit, grey
  // and JPEG outputs.
  const Image picture = fixtures::TestPicture(7, 5, true);
  const Image opaque = fixtures::TestPicture(7, 5, false);

  // Each decoder gets its own folder under the root, named after its fuzz target.
  const auto bmp = root / "image_bmp_fuzz";
  Write(bmp, "24.bmp", EncodeBmp(ViewOf(opaque), BmpDepth::Bits24));
  Write(bmp, "32.bmp", EncodeBmp(ViewOf(picture), BmpDepth::Bits32));
  fixtures::BmpSpec indexed{5, -3, 4};
  indexed.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // The fifteen indices fill the 5 by 3 grid that PackIndexRows is told about. They cycle 0 to 3,
  // so every one of the four palette entries is used.
  indexed.pixelData =
      fixtures::PackIndexRows(std::vector<std::uint8_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, 5, 3, 4, false);
  Write(bmp, "4.bmp", fixtures::MakeBmp(indexed));
  fixtures::BmpSpec rle{6, 3, 8, 1};
  // The run-length seed reuses the same four-entry palette as the indexed one.
  rle.palette = indexed.palette;
  rle.pixelData = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1};
  Write(bmp, "rle8.bmp", fixtures::MakeBmp(rle));
  fixtures::BmpSpec fields{2, 2, 16, 3};
  // These masks split 16 bits five, six and five, high bits first.
  fields.masks = {0xF800, 0x07E0, 0x001F};
  fields.pixelData = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
  Write(bmp, "565.bmp", fixtures::MakeBmp(fields));

  const auto tga = root / "image_tga_fuzz";
  Write(tga, "24.tga", fixtures::MakeTga({}, opaque));
  Write(tga, "32rle.tga", fixtures::MakeTga({10, 32, 8, true}, picture));
  Write(tga, "16.tga", fixtures::MakeTga({2, 16, 1}, picture));
  fixtures::TgaSpec mapped{9, 8};
  mapped.map = {0xFFFF0000, 0xFF00FF00};
  // The pixels of this image are indices into the two-entry colour map, not colours.
  Image indices = MakeImage(4, 2, 0);
  indices.pixels = {0, 1, 1, 1, 0, 0, 0, 1};
  Write(tga, "mapped.tga", fixtures::MakeTga(mapped, indices));
  Write(tga, "grey.tga", fixtures::MakeTga({11, 8}, opaque));

  const auto dds = root / "image_dds_fuzz";
  // The data holds 4 * 4 * 4 = 64 bytes: 16 pixels at 4 bytes each, to match the 32-bit size. The
  // A4R4G4B4 seed below holds 4 * 2 * 2 = 16 bytes: 8 pixels at 2 bytes each.
  fixtures::DdsSpec argb{4, 4, 0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 3};
  argb.data.assign(4 * 4 * 4, 0x5A);
  Write(dds, "argb.dds", fixtures::MakeDds(argb));
  fixtures::DdsSpec a4{4, 2, 0x41, 0, 16, {0xF00, 0xF0, 0xF, 0xF000}};
  a4.data.assign(4 * 2 * 2, 0xC3);
  Write(dds, "a4r4g4b4.dds", fixtures::MakeDds(a4));
  for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
    // The four-character code is packed with its first character in the low byte.
    fixtures::DdsSpec block{8, 4, 0x4,
                            std::uint32_t(code[0]) | std::uint32_t(code[1]) << 8 | std::uint32_t(code[2]) << 16 |
                                std::uint32_t(code[3]) << 24};
    // Only the fourth character decides the size. An 8 by 4 image is two 4 by 4 blocks, at 8 bytes
    // each for DXT1 and 16 bytes each for DXT3 and DXT5.
    const std::size_t bytes = code[3] == '1' ? 16 : 32;
    // The pattern wraps at 8 bits, so the blocks are not uniform. For example, i = 7 gives 270,
    // which is stored as 14.
    for (std::size_t i = 0; i < bytes; ++i) block.data.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    Write(dds, std::string(code) + ".dds", fixtures::MakeDds(block));
  }

  fixtures::DdsSpec extended{2, 2, 0x4, 0x30315844};  // "DX10", then B8G8R8A8 in the extension
  fixtures::ByteWriter extension;
  // The extension is five 32-bit words followed by 16 zero bytes.
  extension.U32(87).U32(3).U32(0).U32(1).U32(0).Zeros(16);
  extended.data = extension.bytes();
  Write(dds, "dx10.dds", fixtures::MakeDds(extended));

  const auto jpeg = root / "image_jpeg_fuzz";
  // The two flags select grey and progressive, matching the file names.
  Write(jpeg, "baseline.jpg", fixtures::MakeJpeg(opaque, false, false));
  Write(jpeg, "progressive.jpg", fixtures::MakeJpeg(opaque, false, true));
  Write(jpeg, "grey.jpg", fixtures::MakeJpeg(opaque, true, false));

  const auto png = root / "image_png_fuzz";
  Write(png, "rgba.png", EncodePng(ViewOf(picture)));
  Write(png, "palette.png",
        fixtures::MakePng({4, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0xFF0000, 0x00FF00}, {0x10}, {0x01, 0x10}}));
  fixtures::PngSpec interlaced{5, 5, PNG_COLOR_TYPE_GRAY, 8, true};
  // 5 * 5 = 25 bytes, one per pixel of the 8-bit grey image.
  interlaced.rows.assign(25, 0x80);
  Write(png, "interlaced.png", fixtures::MakePng(interlaced));
  return 0;
}
