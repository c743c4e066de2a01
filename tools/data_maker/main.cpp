// Writes the skin bitmaps and the default maps into a data folder: kelpa_make_data <folder>.
#include <cstddef>
#include <cstdio>
// jpeglib needs size_t and FILE declared first.
#include <jpeglib.h>

#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/image/bmp_writer.h"
#include "tools/data_maker/skin_art.h"

namespace {

namespace fs = std::filesystem;

bool WriteBmp(const fs::path& path, const platform::Image& image) {
  // A 24-bit BMP keeps no alpha, which is why the skin's coverage is written separately by
  // AlphaAsGrey.
  const Status result = platform::WriteBmpFile(path, platform::ViewOf(image), platform::BmpDepth::Bits24);
  if (!result) std::cerr << path.string() << ": " << result.reason() << "\n";
  return result.ok();
}

bool WriteJpeg(const fs::path& path, const platform::Image& image, int quality) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::cerr << path << ": cannot create\n";
    return false;
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // Library errors go to the standard error manager rather than being returned, so no call below
  // is checked.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = image.width;
  info.image_height = image.height;
  // Three RGB components are written per pixel, and each texel's alpha byte is dropped.
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults derives its settings from in_color_space, so that field has to be set first.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One row buffer of width times 3 bytes is reused for every scanline.
  std::vector<JSAMPLE> row(size_t{image.width} * 3);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      uint32_t p = image.At(x, y);
      // Each cast keeps only the low byte. For example, 0xFFC0C0C0 gives 0xC0, 0xC0, 0xC0.
      row[x * 3] = JSAMPLE(p >> 16), row[x * 3 + 1] = JSAMPLE(p >> 8), row[x * 3 + 2] = JSAMPLE(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffered output is flushed at fclose, so a full disk shows up only here.
  bool ok = std::fclose(file) == 0;
  if (!ok) std::cerr << path << ": write failed\n";
  return ok;
}

// The alpha image: each texel's coverage as a grey level (the loader reads its first byte).
platform::Image AlphaAsGrey(const platform::Image& skin) {
  platform::Image grey = skin;
  for (uint32_t& p : grey.pixels) {
    uint32_t a = p >> 24;
    // The alpha byte is copied into all three colour channels and the texel is made opaque, so
    // 0x80FFFFFF becomes 0xFF808080.
    p = 0xFF000000u | a << 16 | a << 8 | a;
  }
  return grey;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelpa_make_data <data folder>\n";
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  // The error code is not checked, so a missing folder shows up later as a failed write for that
  // file.
  for (const char* sub : {"baselights", "highlights", "maps"}) fs::create_directories(out / sub, ec);

  using namespace data_maker;
  const platform::Image skin = DrawSkin();
  // `&=` lets every later file still be written after one fails, and the exit code is 1 if any of
  // them failed.
  bool ok = WriteBmp(out / "GUI.BMP", skin);
  ok &= WriteBmp(out / "GUI_Alpha.BMP", AlphaAsGrey(skin));
  ok &= WriteJpeg(out / "baselights" / "default.jpg", DrawBaseLight(256), 95);
  ok &= WriteJpeg(out / "highlights" / "default.jpg", DrawHighlight(256), 95);
  ok &= WriteJpeg(out / "maps" / "white.jpg", DrawFlat(64, 0xFFFFFFFF), 95);
  ok &= WriteJpeg(out / "maps" / "default.jpg", DrawFlat(64, 0xFFC0C0C0), 95);
  ok &= WriteJpeg(out / "maps" / "defaultkelpa.jpg", DrawFlat(64, 0xFF808080), 95);
  ok &= WriteBmp(out / "maps" / "sketch.bmp", DrawSketch(128));
  return ok ? 0 : 1;
}
