// Reads DirectDraw surface files into A8R8G8B8 pixels.
#include "platform/image/dds_reader.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/image/byte_reader.h"
#include "platform/image/channel_mask.h"
#include "platform/image/dxt_blocks.h"

namespace platform {

namespace {

constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
// Header fields are addressed as kHeader + n, because the header starts after the 4-byte magic.
constexpr std::size_t kHeader = 4;            // the 124-byte header follows the magic
constexpr std::size_t kPixelFormat = kHeader + 72;
// 4 + 124 = 128: where pixel data begins, or where the 20-byte extension begins when the FourCC
// calls for it.
constexpr std::size_t kDataOffset = kHeader + 124;
constexpr std::uint32_t kDx10 = 0x30315844;  // "DX10"

enum : std::uint32_t {
  kFlagMipCount = 0x20000,
  kFlagDepth = 0x800000,
  kPfAlphaPixels = 0x1,
  kPfAlpha = 0x2,
  kPfFourCc = 0x4,
  kPfRgb = 0x40,
  kPfLuminance = 0x20000,
  kPfBumpDuDv = 0x80000,
  kCaps2Cubemap = 0x200,
  kCaps2Volume = 0x200000,
};

struct MaskedFormat {
  PixelFormat format;
  std::uint32_t bits, r, g, b, a;
};

// Uncompressed layouts named by their masks.
constexpr MaskedFormat kMaskedFormats[] = {
    {PixelFormat::A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {PixelFormat::X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {PixelFormat::A8B8G8R8, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {PixelFormat::X8B8G8R8, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0},
    {PixelFormat::R8G8B8, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {PixelFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {PixelFormat::A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {PixelFormat::X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {PixelFormat::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {PixelFormat::X4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0},
    {PixelFormat::A8R3G3B2, 16, 0xE0, 0x1C, 0x03, 0xFF00},
    {PixelFormat::R3G3B2, 8, 0xE0, 0x1C, 0x03, 0},
};

// Turns a FourCC into text for error messages, low byte first as stored; bytes outside printable
// ASCII show as '?'.
std::string FourCcText(std::uint32_t code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

struct Layout {
  std::size_t dataOffset = kDataOffset;
  bool cube = false;
  bool volume = false;
  PixelFormat format = PixelFormat::Unknown;
  bool compressed = false;
  std::uint32_t blockBytes = 0;  // compressed: bytes per 4x4 block
  std::uint32_t pixelBytes = 0;  // uncompressed: bytes per pixel
  bool luminance = false;        // red mask is a grey level
  std::uint32_t masks[4] = {};   // red (or luminance), green, blue, alpha
};

struct DxgiFormat {
  std::uint32_t code;
  PixelFormat format;
  std::uint32_t blockBytes;  // 0: uncompressed
  std::uint32_t bits;
  std::uint32_t masks[4];
};

// The formats of the extended header that have a layout above; the second code of a pair is the sRGB twin.
constexpr DxgiFormat kDxgiFormats[] = {
    {71, PixelFormat::Dxt1, 8, 0, {}},
    {72, PixelFormat::Dxt1, 8, 0, {}},
    {74, PixelFormat::Dxt3, 16, 0, {}},
    {75, PixelFormat::Dxt3, 16, 0, {}},
    {77, PixelFormat::Dxt5, 16, 0, {}},
    {78, PixelFormat::Dxt5, 16, 0, {}},
    {28, PixelFormat::A8B8G8R8, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {29, PixelFormat::A8B8G8R8, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {87, PixelFormat::A8R8G8B8, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {91, PixelFormat::A8R8G8B8, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {88, PixelFormat::X8R8G8B8, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}},
    {93, PixelFormat::X8R8G8B8, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}},
    {85, PixelFormat::R5G6B5, 0, 16, {0xF800, 0x07E0, 0x001F, 0}},
    {86, PixelFormat::A1R5G5B5, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
    {115, PixelFormat::A4R4G4B4, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
    {65, PixelFormat::A8, 0, 8, {0, 0, 0, 0xFF}},
};

// The 20-byte extension after the header: format code, dimension (4 = volume), flags (4 = cube), array size.
::Status ReadExtendedLayout(const ByteReader& in, Layout& layout) {
  // The format code, dimension, flags, array size and one more 32-bit field make 20 bytes, so
  // pixels start at 148.
  constexpr std::size_t kExtensionBytes = 20;
  if (!in.Has(kDataOffset, kExtensionBytes)) return ::Status::Error("truncated extended (DX10) header");
  const std::uint32_t code = in.U32(kDataOffset);
  const DxgiFormat* known = nullptr;
  for (const DxgiFormat& entry : kDxgiFormats) {
    // There is no break; every code in the table is distinct, so at most one entry matches.
    if (entry.code == code) known = &entry;
  }
  if (!known) return ::Status::Error("unsupported extended format " + std::to_string(code));
  layout.dataOffset = kDataOffset + kExtensionBytes;
  // Only the dimension and the cube bit are taken from the extension; the array size is not read,
  // and one image is decoded.
  layout.volume = in.U32(kDataOffset + 4) == 4;
  layout.cube = (in.U32(kDataOffset + 8) & 0x4) != 0;
  layout.format = known->format;
  layout.compressed = known->blockBytes != 0;
  layout.blockBytes = known->blockBytes;
  layout.pixelBytes = known->bits / 8;
  std::copy_n(known->masks, 4, layout.masks);
  return ::Status::Ok();
}

::Status ReadLayout(const ByteReader& in, Layout& layout) {
  const std::uint32_t flags = in.U32(kPixelFormat + 4);
  const std::uint32_t fourCc = in.U32(kPixelFormat + 8);
  if (flags & kPfFourCc) {
    switch (fourCc) {
      // The compressed PixelFormat values equal their FourCC codes, so the file's code is cast
      // straight to the format after this switch.
      case static_cast<std::uint32_t>(PixelFormat::Dxt1):
        layout.blockBytes = 8;
        break;
      // Dxt2 and Dxt4 share the block sizes of Dxt3 and Dxt5, and DecodeCompressed decodes them
      // with those same decoders.
      case static_cast<std::uint32_t>(PixelFormat::Dxt2):
      case static_cast<std::uint32_t>(PixelFormat::Dxt3):
      case static_cast<std::uint32_t>(PixelFormat::Dxt4):
      case static_cast<std::uint32_t>(PixelFormat::Dxt5):
        layout.blockBytes = 16;
        break;
      case kDx10:
        return ReadExtendedLayout(in, layout);
      default:
        return ::Status::Error("unsupported compressed format \"" + FourCcText(fourCc) + "\"");
    }
    layout.format = static_cast<PixelFormat>(fourCc);
    layout.compressed = true;
    return ::Status::Ok();
  }
  if (flags & kPfBumpDuDv) return ::Status::Error("bump-map (du/dv) pixel formats are not supported");
  if (!(flags & (kPfRgb | kPfLuminance | kPfAlpha)))
    return ::Status::Error("pixel format has no colour, luminance or alpha");
  const std::uint32_t bits = in.U32(kPixelFormat + 12);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return ::Status::Error("unsupported bit count " + std::to_string(bits));
  layout.pixelBytes = bits / 8;
  for (int i = 0; i < 4; ++i) layout.masks[i] = in.U32(kPixelFormat + 16 + 4 * i);
  // A mask whose flag is unset is cleared, so ChannelMask treats that channel as absent: alpha
  // then expands to 255 and colour to 0.
  if (!(flags & (kPfAlphaPixels | kPfAlpha))) layout.masks[3] = 0;
  if (!(flags & (kPfRgb | kPfLuminance))) layout.masks[0] = layout.masks[1] = layout.masks[2] = 0;
  if (bits < 32) {
    // Trimming to the pixel width lets the exact table match below succeed even when a mask has
    // bits above the pixel; at 16 bits, fits is 0xFFFF.
    const std::uint32_t fits = (1u << bits) - 1;
    for (std::uint32_t& mask : layout.masks) mask &= fits;
  }
  layout.luminance = (flags & kPfLuminance) != 0;
  if (layout.luminance) {
    // Luminance formats are named by the alpha mask and the bit count: 8 bits with alpha is A4L4,
    // wider with alpha is A8L8, and without alpha is L8.
    layout.format = layout.masks[3] ? (bits == 8 ? PixelFormat::A4L4 : PixelFormat::A8L8) : PixelFormat::L8;
  } else if (!(flags & kPfRgb)) {
    // With the alpha flag and no colour, the format is reported as A8, and DecodeMasked gives
    // black pixels carrying that alpha.
    layout.format = PixelFormat::A8;
  } else {
    // An RGB layout that matches no row keeps PixelFormat::Unknown but still decodes through its
    // masks.
    for (const MaskedFormat& known : kMaskedFormats) {
      if (known.bits == bits && known.r == layout.masks[0] && known.g == layout.masks[1] &&
          known.b == layout.masks[2] && known.a == layout.masks[3]) {
        layout.format = known.format;
      }
    }
  }
  return ::Status::Ok();
}

// The size of the top level only; blocks round each side up to 4, so a 10x6 Dxt1 image is 3x2
// blocks of 8 bytes, or 48 bytes.
std::uint64_t LevelBytes(const Layout& layout, std::uint32_t width, std::uint32_t height) {
  if (layout.compressed) return std::uint64_t{(width + 3) / 4} * ((height + 3) / 4) * layout.blockBytes;
  return std::uint64_t{width} * height * layout.pixelBytes;
}

// Blocks are stored row by row, left to right, and the block pointer moves one block per 4x4 tile,
// matching the count in LevelBytes.
void DecodeCompressed(std::span<const std::uint8_t> data, const Layout& layout, Image& image) {
  std::uint32_t texels[16];
  const std::uint8_t* block = data.data();
  for (std::uint32_t by = 0; by < image.height; by += 4) {
    for (std::uint32_t bx = 0; bx < image.width; bx += 4, block += layout.blockBytes) {
      if (layout.format == PixelFormat::Dxt1) {
        DecodeDxt1Block(block, texels);
      } else if (layout.format == PixelFormat::Dxt2 || layout.format == PixelFormat::Dxt3) {
        DecodeDxt3Block(block, texels);
      } else {
        DecodeDxt5Block(block, texels);
      }
      // Edge tiles of sides that are not multiples of 4 copy only the texels inside the image:
      // with width 10, the last tile gives 2 columns.
      const std::uint32_t rows = std::min(4u, image.height - by), columns = std::min(4u, image.width - bx);
      for (std::uint32_t y = 0; y < rows; ++y) {
        std::copy_n(&texels[y * 4], columns, &image.At(bx, by + y));
      }
    }
  }
}

// Pixels are packed with no row padding; each is pixelBytes little-endian bytes, and LevelBytes
// sized the data as width x height x pixelBytes.
void DecodeMasked(std::span<const std::uint8_t> data, const Layout& layout, Image& image) {
  const ChannelMask red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]), alpha(layout.masks[3]);
  const std::uint8_t* src = data.data();
  for (std::uint32_t& pixel : image.pixels) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < layout.pixelBytes; ++i) value |= std::uint32_t{src[i]} << (8 * i);
    src += layout.pixelBytes;
    const std::uint32_t a = alpha.Expand(value, 255);
    // For luminance the first mask is the grey level, copied to all three colour channels.
    if (layout.luminance) {
      const std::uint32_t l = red.Expand(value, 0);
      pixel = PackArgb(a, l, l, l);
    } else {
      pixel = PackArgb(a, red.Expand(value, 0), green.Expand(value, 0), blue.Expand(value, 0));
    }
  }
}

Result<DecodedImage> ReadDds(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.Has(0, 4) || in.U32(0) != kMagic) return ::Status::Error("not a DDS file");
  // The whole 128-byte header is checked up front, so the later U32 reads inside it never fall
  // back to 0.
  if (!in.Has(0, kDataOffset)) return ::Status::Error("file shorter than the 128-byte header");
  if (in.U32(kHeader) != 124 || in.U32(kPixelFormat) != 32) return ::Status::Error("invalid header sizes");
  const std::uint32_t flags = in.U32(kHeader + 4);
  const std::uint32_t height = in.U32(kHeader + 8), width = in.U32(kHeader + 12);
  if (::Status size = CheckImageSize(width, height); !size) return size;
  Layout layout;
  if (::Status read = ReadLayout(in, layout); !read) return read;

  // Only the top mip level is bounds-checked and decoded; further levels and faces are described
  // in the info but never read.
  const std::uint64_t levelBytes = LevelBytes(layout, width, height);
  if (!in.Has(layout.dataOffset, levelBytes)) {
    return ::Status::Error("truncated pixel data (" + std::to_string(levelBytes) + " bytes needed, file has " +
                           std::to_string(in.Size() - std::min(in.Size(), layout.dataOffset)) + " after the header)");
  }
  DecodedImage decoded;
  decoded.image = MakeImage(width, height);
  const auto data = in.Bytes(layout.dataOffset, levelBytes);
  if (layout.compressed) {
    DecodeCompressed(data, layout, decoded.image);
  } else {
    DecodeMasked(data, layout, decoded.image);
  }

  const std::uint32_t caps2 = in.U32(kHeader + 108);
  // The number of levels in a full chain down to 1x1: bit_width(256) is 9, for sizes 256 down to
  // 1.
  const std::uint32_t fullChain = static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
  const std::uint32_t mipCount = (flags & kFlagMipCount) ? in.U32(kHeader + 24) : 1;
  decoded.info.width = width;
  decoded.info.height = height;
  // A missing or zero count becomes 1, and a count past the full chain is capped, so 20 on a
  // 256x256 image gives 9.
  decoded.info.mipLevels = std::clamp(mipCount, 1u, fullChain);
  decoded.info.format = layout.format;
  decoded.info.fileFormat = ImageFileFormat::Dds;
  // Cube wins over volume; either the caps bits or the extension can mark it.
  if ((caps2 & kCaps2Cubemap) || layout.cube) {
    decoded.info.resourceType = ImageResourceType::CubeTexture;
  } else if (((caps2 & kCaps2Volume) || layout.volume) && (flags & kFlagDepth)) {
    // A volume also needs the depth flag, or it stays a plain texture; a stated depth of 0 is
    // raised to 1.
    decoded.info.resourceType = ImageResourceType::VolumeTexture;
    decoded.info.depth = std::max(1u, in.U32(kHeader + 20));
  }
  return decoded;
}

}  // namespace

// The public entry point; any error from ReadDds passes through Within with the format name.
Result<DecodedImage> DecodeDds(std::span<const std::uint8_t> bytes) { return ReadDds(bytes).Within("DDS"); }

}  // namespace platform
