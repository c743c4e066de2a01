// Recognises an image file by its content and decodes it with the matching reader.
#include "platform/image/image_file.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/image/dds_reader.h"
#include "platform/image/jpeg_reader.h"
#include "platform/image/png_reader.h"
#include "platform/image/tga_reader.h"

namespace platform {

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, const char* signature, std::size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

}  // namespace

ImageDecodeResult DecodeImage(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, "BM", 2)) return DecodeBmp(bytes);
  if (StartsWith(bytes, "DDS ", 4)) return DecodeDds(bytes);
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return DecodeJpeg(bytes);
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(bytes);
  ImageDecodeResult tga = DecodeTga(bytes);
  if (!tga) tga.error = "unrecognised image format (as TGA: " + tga.error + ")";
  return tga;
}

ImageDecodeResult LoadImageFile(const std::filesystem::path& path) {
  auto fail = [&](const std::string& why) { return ImageDecodeResult::Failure(path.string() + ": " + why); };
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return fail(error.message());
  if (size > kMaxImageFileBytes) return fail("file of " + std::to_string(size) + " bytes is too large for an image");
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return fail("cannot be read");
  }
  ImageDecodeResult result = DecodeImage(bytes);
  if (!result) result.error = path.string() + ": " + result.error;
  return result;
}

}  // namespace platform
