// Writes images as 8-bit RGBA PNG files through libpng, with errors that jump back instead of exiting.
#include "platform/image/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <span>

#include "platform/files/replace_file.h"

namespace platform {

namespace {

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void OnFlush(png_structp) {}

// Only trivially destructible locals live between setjmp and the calls that may jump back.
bool WriteRows(png_structp png, png_infop info, const PixelView& view, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, view.width, view.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // our pixels are B, G, R, A in memory
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PixelView& view) {
  if (!view.Valid()) return {};
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  struct Cleanup {
    png_structp& png;
    png_infop& info;
    ~Cleanup() { png_destroy_write_struct(&png, info ? &info : nullptr); }
  } cleanup{png, info};
  if (!info) return {};
  png_set_write_fn(png, &out, OnWrite, OnFlush);
  std::vector<png_bytep> rows(view.height);
  for (std::uint32_t y = 0; y < view.height; ++y) {
    // libpng only reads the rows it is given.
    rows[y] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(view.pixels.data() + y * view.pitch));
  }
  if (!WriteRows(png, info, view, rows.data())) return {};
  return out;
}

::Status WritePngFile(const std::filesystem::path& path, const PixelView& view) {
  const std::vector<std::uint8_t> bytes = EncodePng(view);
  if (bytes.empty()) return ::Status::Error("there is no image to write");
  return ReplaceFile(path, std::as_bytes(std::span(bytes)));
}

}  // namespace platform
