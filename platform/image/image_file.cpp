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
  // Inputs shorter than the signature never match, and memcmp never reads past the span.
  return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

Result<DecodedImage> ReadAndDecode(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload reports failure instead of throwing. Checking the size before
  // allocating refuses an oversized file without reading any of it.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return ::Status::Error(error.message());
  if (size > kMaxImageFileBytes) {
    return ::Status::Error("file of " + std::to_string(size) + " bytes is too large for an image");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return ::Status::Error("cannot be opened");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // If the file has shrunk since its size was taken, the read comes up short and the whole load
  // fails.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return ::Status::Error("cannot be read");
  }
  return DecodeImage(bytes);
}

}  // namespace

Result<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes) {
  // The signature checks come before TGA, because TGA has no signature and would otherwise accept
  // data of other formats.
  if (StartsWith(bytes, "BM", 2)) return DecodeBmp(bytes);
  if (StartsWith(bytes, "DDS ", 4)) return DecodeDds(bytes);
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return DecodeJpeg(bytes);
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(bytes);
  Result<DecodedImage> tga = DecodeTga(bytes);
  // On failure the TGA reason is kept inside the message, since TGA is only a guess.
  if (!tga) return ::Status::Error("unrecognised image format (as TGA: " + tga.reason() + ")");
  return tga;
}

Result<DecodedImage> LoadImageFile(const std::filesystem::path& path) {
  // Within is given the path, so errors from reading and from every decoder carry the file name.
  return ReadAndDecode(path).Within(path.string());
}

}  // namespace platform
