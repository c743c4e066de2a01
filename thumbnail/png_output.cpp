// PNG output through libpng's simplified writer, into a temporary file renamed into place.
#include "thumbnail/png_output.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace thumbnail {

namespace {

std::vector<std::uint8_t> ToRgb(std::span<const std::uint8_t> bgrx) {
  std::vector<std::uint8_t> rgb(bgrx.size() / 4 * 3);
  for (std::size_t i = 0, o = 0; i + 3 < bgrx.size(); i += 4, o += 3) {
    rgb[o] = bgrx[i + 2];
    rgb[o + 1] = bgrx[i + 1];
    rgb[o + 2] = bgrx[i];
  }
  return rgb;
}

Status WriteToStream(std::FILE* stream, const std::vector<std::uint8_t>& rgb, PictureSize size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB;
  // Zero for convert_to_8bit and for the row stride means 8-bit samples and rows packed at width *
  // 3 bytes. The message is copied before png_image_free.
  const int written = png_image_write_to_stdio(&image, stream, 0, rgb.data(), 0, nullptr);
  const std::string message = image.message;
  png_image_free(&image);
  if (!written) return Status::Error("cannot encode the PNG: " + message);
  return Status::Ok();
}

}  // namespace

Status WritePngFile(const std::filesystem::path& path, std::span<const std::uint8_t> pixels, PictureSize size) {
  if (size.width <= 0 || size.height <= 0 ||
      pixels.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4) {
    return Status::Error("the picture's size does not match its pixels");
  }
  const std::vector<std::uint8_t> rgb = ToRgb(pixels);
  // The reasons name no file: the caller names the one it asked for.
  const auto failed = [](const char* what) { return Status::Error(std::string(what) + ": " + std::strerror(errno)); };
  // The temporary sits in the target's directory, so the final rename stays on one file system and
  // replaces the target in one step. mkstemp fills in the six X's in place and creates the file
  // readable and writable by its owner only, and the PNG keeps those modes after the rename.
  std::string temporary = path.string() + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return failed("cannot be written");
  std::FILE* stream = fdopen(descriptor, "wb");
  if (!stream) {
    // The reason is built before close and remove, either of which could change errno.
    const Status refused = failed("cannot be written");
    close(descriptor);
    std::remove(temporary.c_str());
    return refused;
  }
  Status status = WriteToStream(stream, rgb, size);
  // fclose flushes buffered data, so a full disk may first show here. It only replaces a success,
  // so the encoder's own message is kept.
  if (std::fclose(stream) != 0 && status) status = failed("cannot be written");
  // Only a fully written file is renamed over the target; until then any old file at `path` stays
  // untouched.
  if (status && std::rename(temporary.c_str(), path.c_str()) != 0) status = failed("cannot be replaced");
  // The temporary is removed on any failure. After a successful rename its name no longer exists.
  if (!status) std::remove(temporary.c_str());
  return status;
}

}  // namespace thumbnail
