// PNG output through libpng's simplified writer, replacing the file whole.
#include "thumbnail/png/png_output.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/replace_file.h"

namespace thumbnail {

namespace {

// Each pixel's fourth byte is dropped and blue is swapped with red, since the RGB format takes red
// first. The loop bound ignores a trailing partial pixel.
std::vector<std::uint8_t> ToRgb(std::span<const std::uint8_t> bgrx) {
  std::vector<std::uint8_t> rgb(bgrx.size() / 4 * 3);
  for (std::size_t i = 0, o = 0; i + 3 < bgrx.size(); i += 4, o += 3) {
    rgb[o] = bgrx[i + 2];
    rgb[o + 1] = bgrx[i + 1];
    rgb[o + 2] = bgrx[i];
  }
  return rgb;
}

class PngContents : public platform::StreamContents {
 public:
  // This holds only a reference to the RGB buffer, so it must not outlive it. WritePngFile keeps
  // the buffer alive until ReplaceFile returns.
  PngContents(const std::vector<std::uint8_t>& rgb, PictureSize size) : rgb_(rgb), size_(size) {}

  Status WriteTo(std::FILE* stream) const override {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size_.width);
    image.height = static_cast<png_uint_32>(size_.height);
    image.format = PNG_FORMAT_RGB;
    // Zero for convert_to_8bit and for the row stride means 8-bit samples and rows packed at width
    // * 3 bytes. No colour map is passed.
    const int written = png_image_write_to_stdio(&image, stream, 0, rgb_.data(), 0, nullptr);
    // The message is copied into a string before png_image_free releases the image.
    const std::string message = image.message;
    png_image_free(&image);
    if (!written) return Status::Error("cannot encode the PNG: " + message);
    return Status::Ok();
  }

 private:
  const std::vector<std::uint8_t>& rgb_;
  PictureSize size_;
};

}  // namespace

Status WritePngFile(const std::filesystem::path& path, std::span<const std::uint8_t> pixels, PictureSize size) {
  if (size.width <= 0 || size.height <= 0 ||
      pixels.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4) {
    return Status::Error("the picture's size does not match its pixels");
  }
  const std::vector<std::uint8_t> rgb = ToRgb(pixels);
  return platform::ReplaceFile(path, PngContents(rgb, size));
}

}  // namespace thumbnail
