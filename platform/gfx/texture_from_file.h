// Creates a device texture from an image file (BMP, JPEG, PNG, TGA, DDS) and reports what the file held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/gfx/device.h"
#include "platform/image/image.h"
#include "platform/status.h"

namespace platform {

struct TextureFromFileOptions {
  // 0: the full chain down to 1x1, each level a 2x2 box average of the one above; else at most this many.
  uint32_t mipLevels = 0;
  // Unknown: take it from the file, which always gives A8R8G8B8 (everything that paints into a texture made
  // from a file relies on 4-byte texels). X8R8G8B8 and A4R4G4B4 are converted to as asked.
  Format format = Format::Unknown;
  uint32_t usage = 0;
  Pool pool = Pool::Managed;
};

// A texture made from an image file, with the record of what the file held.
struct LoadedTexture {
  RefPtr<Texture> texture;
  ImageInfo info;
};

// Size from the file; an image larger than the device's largest texture is halved (box filter) until it fits,
// while the record keeps the file's size. A failure says whether the file or the device was the cause.
::Result<LoadedTexture> CreateTextureFromFile(Device& device, const std::filesystem::path& path,
                                              const TextureFromFileOptions& options = {});
::Result<LoadedTexture> CreateTextureFromFileInMemory(Device& device, std::span<const std::uint8_t> bytes,
                                                      const TextureFromFileOptions& options = {});
::Result<LoadedTexture> CreateTextureFromImage(Device& device, const DecodedImage& decoded,
                                               const TextureFromFileOptions& options = {});

}  // namespace platform
