// Creates a device texture from an image file: decode, shrink to the device's limit, build the mip chain, convert.
#include "platform/gfx/texture_from_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/memory_resources.h"
#include "platform/image/image_file.h"

namespace platform {

namespace {

// The next mip level: each texel the average of the (up to) 2x2 texels above it, channel by channel.
Image HalveBox(const Image& source) {
  // Halving rounds down but never below 1, so a 5x1 source gives 2x1, and its last odd column
  // never enters an average.
  Image half = MakeImage(std::max(1u, source.width / 2), std::max(1u, source.height / 2));
  // On a source one texel wide or high, the step on that axis is 0, so the block reads the same
  // texel twice instead of reading past the edge. A 1x4 source therefore averages only vertical
  // pairs.
  const std::uint32_t stepX = source.width > 1 ? 1 : 0, stepY = source.height > 1 ? 1 : 0;
  for (std::uint32_t y = 0; y < half.height; ++y) {
    for (std::uint32_t x = 0; x < half.width; ++x) {
      const std::uint32_t sx = x * 2, sy = y * 2;
      const std::uint32_t texels[4] = {source.At(sx, sy), source.At(sx + stepX, sy), source.At(sx, sy + stepY),
                                       source.At(sx + stepX, sy + stepY)};
      std::uint32_t out = 0;
      // Each of the four 8-bit channels is summed on its own. The largest sum, 4*255+2 = 1022, is
      // divided before being shifted back, so one channel never spills into the next.
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 makes the division by 4 round to nearest: texels 10, 11, 11, 11 sum to 45,
        // giving 11 where truncation would give 10.
        std::uint32_t sum = 2;  // rounds to nearest
        for (std::uint32_t t : texels) sum += (t >> shift) & 0xFF;
        out |= (sum / 4) << shift;
      }
      half.At(x, y) = out;
    }
  }
  return half;
}

// Converts one row of 32-bit texels to the target format. Any format other than the two listed is
// copied unchanged at four bytes per texel.
void WriteRow(const std::uint32_t* source, std::uint32_t width, Format format, std::uint8_t* target) {
  switch (format) {
    case Format::A4R4G4B4:
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint32_t packed = 0;
        for (int channel = 0; channel < 4; ++channel) {
          const std::uint32_t value = (source[x] >> (8 * channel)) & 0xFF;
          // Scales each 8-bit channel to 4 bits, rounding to nearest: 255 gives (3825+127)/255 =
          // 15, and 128 gives 2047/255 = 8. Nibble order follows byte order.
          packed |= ((value * 15 + 127) / 255) << (4 * channel);
        }
        // The 16-bit texel is stored low byte first, whatever the host byte order.
        target[2 * x] = static_cast<std::uint8_t>(packed);
        target[2 * x + 1] = static_cast<std::uint8_t>(packed >> 8);
      }
      break;
    case Format::X8R8G8B8:
      for (std::uint32_t x = 0; x < width; ++x) {
        // Only the top byte is forced to 0xFF; the three lower channels pass through untouched.
        const std::uint32_t opaque = source[x] | 0xFF000000u;
        std::memcpy(target + 4 * x, &opaque, 4);
      }
      break;
    default:
      std::memcpy(target, source, std::size_t{width} * 4);
  }
}

Status FillLevel(Texture& texture, std::uint32_t level, const Image& image, Format format) {
  LockedRect locked;
  // The whole level is locked (null rectangle). A failed lock returns before anything is written,
  // so nothing is left locked.
  if (const Status status = texture.LockRect(level, &locked, nullptr, 0); Failed(status)) return status;
  auto* bits = static_cast<std::uint8_t*>(locked.bits);
  // Target rows advance by the locked pitch, which can exceed width times texel size. Source rows
  // are packed tightly at image.width texels.
  for (std::uint32_t y = 0; y < image.height; ++y) {
    WriteRow(&image.pixels[std::size_t{y} * image.width], image.width, format, bits + std::ptrdiff_t{y} * locked.pitch);
  }
  return texture.UnlockRect(level);
}

std::string Hex(Status status) {
  char text[16];
  // "0x" plus eight digits plus the terminator is 11 characters, well within the buffer.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
  return text;
}

::Status DeviceFailure(Status status, const std::string& what) {
  return ::Status::Error(what + " failed with device status " + Hex(status));
}

}  // namespace

::Result<LoadedTexture> CreateTextureFromImage(Device& device, const DecodedImage& decoded,
                                               const TextureFromFileOptions& options) {
  const Format format = options.format == Format::Unknown ? Format::A8R8G8B8 : options.format;
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8 && format != Format::A4R4G4B4) {
    return ::Status::Error("textures from files are made in A8R8G8B8, X8R8G8B8 or A4R4G4B4, not format " +
                           std::to_string(static_cast<std::uint32_t>(format)));
  }
  // Refuses an empty image, or one whose pixel count disagrees with width times height, before any
  // row is read by offset.
  if (decoded.image.pixels.size() != std::size_t{decoded.image.width} * decoded.image.height ||
      decoded.image.pixels.empty()) {
    return ::Status::Error("the image holds no pixels");
  }

  Caps caps;
  if (const Status status = device.GetDeviceCaps(&caps); Failed(status)) {
    return DeviceFailure(status, "reading the device's capabilities");
  }
  Image top = decoded.image;
  // A zero limit means no limit on that axis. Each pass halves both axes, so a 4096x1024 image
  // against a 2048 limit becomes 2048x512 and keeps its aspect ratio.
  while ((caps.maxTextureWidth && top.width > caps.maxTextureWidth) ||
         (caps.maxTextureHeight && top.height > caps.maxTextureHeight)) {
    top = HalveBox(top);
  }

  const std::uint32_t fullChain = FullChainLevels(top.width, top.height);
  // A request for more levels than the full chain is capped at the full chain.
  const std::uint32_t levels = options.mipLevels == 0 ? fullChain : std::min(options.mipLevels, fullChain);
  RefPtr<Texture> texture;
  if (const Status status =
          device.CreateTexture(top.width, top.height, levels, options.usage, format, options.pool, texture.Put());
      Failed(status)) {
    return DeviceFailure(status,
                         "creating a " + std::to_string(top.width) + " x " + std::to_string(top.height) + " texture");
  }
  // The loop runs over the levels the texture reports, not the count requested. Each level after
  // the first is the halving of the one before, so the top image is moved in rather than copied.
  const std::uint32_t made = texture->GetLevelCount();
  Image level = std::move(top);
  for (std::uint32_t i = 0; i < made; ++i) {
    if (i > 0) level = HalveBox(level);
    if (const Status status = FillLevel(*texture, i, level, format); Failed(status)) {
      return DeviceFailure(status, "filling texture level " + std::to_string(i));
    }
  }
  // The record is the decoder's, so it keeps the file's size even when the texture was shrunk.
  return LoadedTexture{std::move(texture), decoded.info};
}

::Result<LoadedTexture> CreateTextureFromFileInMemory(Device& device, std::span<const std::uint8_t> bytes,
                                                      const TextureFromFileOptions& options) {
  const ::Result<DecodedImage> decoded = DecodeImage(bytes);
  if (!decoded) return decoded.status();
  return CreateTextureFromImage(device, decoded.value(), options);
}

::Result<LoadedTexture> CreateTextureFromFile(Device& device, const std::filesystem::path& path,
                                              const TextureFromFileOptions& options) {
  const ::Result<DecodedImage> decoded = LoadImageFile(path);
  if (!decoded) return decoded.status();
  // Only this path-based entry passes failures through Within with the path. A decode failure
  // returns exactly as LoadImageFile reported it.
  return CreateTextureFromImage(device, decoded.value(), options).Within(path.string());
}

}  // namespace platform
