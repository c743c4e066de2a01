// Reads Windows bitmap files into A8R8G8B8 pixels.
#include "platform/image/bmp_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/image/byte_reader.h"
#include "platform/image/channel_mask.h"

namespace platform {

namespace {

// The file header holds the signature, the total size and the pixel-data offset read at byte 10;
// the information header starts right after it, at byte 14.
constexpr std::size_t kFileHeaderSize = 14;
enum : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3, kBiAlphaBitFields = 6 };

// Fields gathered from either header form, so later stages need not know which one the file used;
// the 64-bit dimensions keep signed header values intact until CheckImageSize.
struct BmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // positive: bottom row first
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t pixelOffset = 0;
  std::uint32_t paletteOffset = 0;
  // Bytes per colour-table entry: 4 (blue, green, red, one unused byte), unless the 12-byte core
  // header sets it to 3.
  std::uint32_t paletteEntrySize = 4;
  std::uint32_t paletteCount = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

// Reads the file and information headers.
::Status ReadHeader(const ByteReader& in, BmpHeader& h) {
  // Besides the 14-byte file header, this requires the 4-byte size field of the information
  // header, which selects the layout below.
  if (!in.Has(0, kFileHeaderSize + 4) || in.U8(0) != 'B' || in.U8(1) != 'M')
    return ::Status::Error("not a bitmap file");
  h.pixelOffset = in.U32(10);
  const std::uint32_t infoSize = in.U32(14);
  const std::size_t info = kFileHeaderSize;
  // The 12-byte core header has 16-bit dimensions and no compression field, so compression stays
  // kBiRgb.
  if (infoSize == 12) {
    if (!in.Has(info, 12)) return ::Status::Error("truncated header");
    h.width = in.U16(info + 4);
    h.height = in.I16(info + 6);
    if (in.U16(info + 8) != 1) return ::Status::Error("plane count is not 1");
    h.bitCount = in.U16(info + 10);
    h.paletteEntrySize = 3;
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
    // Sizes 40 to 124 share the same first 40 bytes; of the extra fields in the larger forms, only
    // the masks are used.
    if (!in.Has(info, infoSize)) return ::Status::Error("truncated header");
    h.width = in.I32(info + 4);
    h.height = in.I32(info + 8);
    if (in.U16(info + 12) != 1) return ::Status::Error("plane count is not 1");
    h.bitCount = in.U16(info + 14);
    h.compression = in.U32(info + 16);
    h.paletteCount = in.U32(info + 32);
  } else {
    return ::Status::Error("unsupported header size " + std::to_string(infoSize));
  }
  // The colour table follows the information header directly, unless bit-field masks stored after
  // a 40-byte header push it further.
  h.paletteOffset = static_cast<std::uint32_t>(info + infoSize);

  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return ::Status::Error("unsupported bit count " + std::to_string(h.bitCount));
  }
  if (h.compression == kBiBitFields || h.compression == kBiAlphaBitFields) {
    if (h.bitCount != 16 && h.bitCount != 32) return ::Status::Error("bit fields need 16 or 32 bits per pixel");
    // The masks sit inside larger headers and right after the basic 40-byte one.
    const std::size_t count = h.compression == kBiAlphaBitFields ? 4 : 3;
    if (!in.Has(info + 40, count * 4)) return ::Status::Error("truncated bit field masks");
    for (std::size_t i = 0; i < count; ++i) h.masks[i] = in.U32(info + 40 + i * 4);
    // Headers of 56 bytes or more carry an alpha mask even when the compression names only three
    // masks, so the zero left in masks[3] is replaced.
    if (infoSize >= 56) h.masks[3] = in.U32(info + 52);
    // Only the 40-byte header keeps its masks outside itself: three masks move the colour table
    // from byte 54 to byte 66.
    if (infoSize == 40) h.paletteOffset += static_cast<std::uint32_t>(count * 4);
  } else if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    if (h.bitCount != (h.compression == kBiRle8 ? 8u : 4u))
      return ::Status::Error("run-length compression does not match the bit count");
    // A negative height means top-down rows, which this reader rejects for run-length data;
    // ReadRunLength places rows through RowOf as bottom-up.
    if (h.height < 0) return ::Status::Error("run-length compressed bitmaps cannot be stored top-down");
  } else if (h.compression != kBiRgb) {
    return ::Status::Error("unsupported compression " + std::to_string(h.compression));
  } else if (h.bitCount == 16) {
    // Plain 16-bit pixels default to 5-5-5 with the top bit ignored, and plain 32-bit pixels to
    // 8-8-8 with no alpha mask; 32-bit alpha can still be found later through implicitAlpha.
    h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (h.bitCount == 32) {
    h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  }
  return ::Status::Ok();
}

// The colour table, padded to 256 entries with opaque black so any index is safe.
::Status ReadPalette(const ByteReader& in, const BmpHeader& h, std::array<std::uint32_t, 256>& palette) {
  // Because of the opaque black fill, an index past the stated table, such as 200 in a 16-entry
  // table, decodes to black.
  palette.fill(0xFF000000u);
  if (h.bitCount > 8) return ::Status::Ok();
  // Without a stated count the table fills the gap before the pixels, up to 2^bits entries.
  const std::uint32_t gap = h.pixelOffset > h.paletteOffset ? h.pixelOffset - h.paletteOffset : 0;
  // Example: an 8-bit file with no count, its table at 54 and its pixels at 1078, has a 1024-byte
  // gap, so min(256, 1024 / 4) = 256 entries.
  const std::uint32_t count =
      h.paletteCount != 0 ? h.paletteCount : std::min(1u << h.bitCount, gap / h.paletteEntrySize);
  if (count > 256) return ::Status::Error("colour table of " + std::to_string(count) + " entries is too large");
  if (!in.Has(h.paletteOffset, std::size_t{count} * h.paletteEntrySize))
    return ::Status::Error("truncated colour table");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = h.paletteOffset + std::size_t{i} * h.paletteEntrySize;
    // Entries are stored blue, green, red; the fourth byte of 4-byte entries is ignored, so every
    // palette colour is opaque.
    palette[i] = PackArgb(255, in.U8(at + 2), in.U8(at + 1), in.U8(at));
  }
  return ::Status::Ok();
}

// Maps a row's position in the file to its image row; bottom-up files (positive height) store the
// last image row first, so with height 10, file row 0 is image row 9.
std::uint32_t RowOf(const BmpHeader& h, std::uint32_t fileRow, std::uint32_t height) {
  return h.height > 0 ? height - 1 - fileRow : fileRow;
}

::Status ReadUncompressed(const ByteReader& in, const BmpHeader& h, const std::array<std::uint32_t, 256>& palette,
                          Image& image, bool& usesAlpha) {
  // Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, rounded up to 96, which
  // gives 12 bytes per row.
  const std::size_t stride = ((std::size_t{image.width} * h.bitCount + 31) / 32) * 4;
  const std::uint64_t needed = std::uint64_t{stride} * image.height;
  if (!in.Has(h.pixelOffset, needed)) {
    return ::Status::Error("truncated pixel data (" + std::to_string(needed) + " bytes needed at offset " +
                           std::to_string(h.pixelOffset) + ", file has " + std::to_string(in.Size()) + ")");
  }
  const ChannelMask red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  // 32-bit files without an alpha mask may still carry alpha in the fourth byte (our own writer does).
  const bool implicitAlpha = h.bitCount == 32 && h.compression == kBiRgb;
  // Every copied pixel is ORed in here, so the top byte shows whether any pixel had a non-zero
  // fourth byte.
  std::uint32_t alphaSeen = 0;
  for (std::uint32_t fileRow = 0; fileRow < image.height; ++fileRow) {
    const std::uint8_t* src = in.Bytes(h.pixelOffset + fileRow * stride, stride).data();
    std::uint32_t* dst = &image.pixels[std::size_t{RowOf(h, fileRow, image.height)} * image.width];
    if (implicitAlpha) {  // already B, G, R, A bytes: the in-memory layout of our pixels
      std::memcpy(dst, src, std::size_t{image.width} * 4);
      for (std::uint32_t x = 0; x < image.width; ++x) alphaSeen |= dst[x];
      continue;
    }
    for (std::uint32_t x = 0; x < image.width; ++x) {
      switch (h.bitCount) {
        case 1:
          // Bits are packed from the most significant end: pixel 0 is bit 7 of byte 0, and pixel 9
          // is bit 6 of byte 1.
          dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 24:
          dst[x] = PackArgb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
          break;
        default: {
          const std::uint32_t value =
              h.bitCount == 16 ? std::uint32_t{src[x * 2]} | std::uint32_t{src[x * 2 + 1]} << 8
                               : std::uint32_t{src[x * 4]} | std::uint32_t{src[x * 4 + 1]} << 8 |
                                     std::uint32_t{src[x * 4 + 2]} << 16 | std::uint32_t{src[x * 4 + 3]} << 24;
          // Without an alpha mask this yields 255, so masked pixels that have no alpha come out
          // opaque.
          const std::uint32_t a = alpha.Expand(value, 255);
          dst[x] = PackArgb(a, red.Expand(value, 0), green.Expand(value, 0), blue.Expand(value, 0));
        }
      }
    }
  }
  // If every fourth byte was zero, the file carries no alpha, and the copied pixels would all be
  // transparent; setting the top byte to 0xFF makes them opaque.
  if (implicitAlpha && (alphaSeen >> 24) == 0) {
    for (std::uint32_t& p : image.pixels) p |= 0xFF000000u;
  }
  usesAlpha = alpha.Present() || (implicitAlpha && (alphaSeen >> 24) != 0);
  return ::Status::Ok();
}

// Run-length data: pairs (count, index) or escapes 0 = end of line, 1 = end of bitmap, 2 = move, n >= 3 = literal run.
::Status ReadRunLength(const ByteReader& in, const BmpHeader& h, const std::array<std::uint32_t, 256>& palette,
                       Image& image) {
  const bool four = h.compression == kBiRle4;
  std::size_t at = h.pixelOffset;
  std::uint32_t x = 0, fileRow = 0;
  auto put = [&](std::uint32_t index) {
    // Indices that land outside the image still advance x but are not stored, so runs and moves
    // past the edges write nothing.
    if (x < image.width && fileRow < image.height) image.At(x, RowOf(h, fileRow, image.height)) = palette[index];
    ++x;
  };
  for (;;) {
    if (!in.Has(at, 2)) return ::Status::Error("truncated run-length data at offset " + std::to_string(at));
    const std::uint32_t count = in.U8(at), value = in.U8(at + 1);
    at += 2;
    if (count > 0) {
      // In RLE4 a run alternates the two nibbles of its value byte, high first: count 5 with value
      // 0x12 gives indices 1, 2, 1, 2, 1.
      for (std::uint32_t i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++fileRow;
    } else if (value == 1) {
      return ::Status::Ok();
    } else if (value == 2) {
      if (!in.Has(at, 2)) return ::Status::Error("truncated run-length move at offset " + std::to_string(at));
      x += in.U8(at);
      fileRow += in.U8(at + 1);
      at += 2;
    } else {
      // A literal of n indices takes n bytes in RLE8, or n/2 rounded up in RLE4, so 5 four-bit
      // indices take 3 bytes.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (!in.Has(at, bytes)) return ::Status::Error("truncated run-length literal at offset " + std::to_string(at));
      for (std::uint32_t i = 0; i < value; ++i) {
        const std::uint8_t byte = in.U8(at + (four ? i / 2 : i));
        put(four ? (i & 1 ? byte & 15 : byte >> 4) : byte);
      }
      at += (bytes + 1) & ~std::size_t{1};  // literal runs are padded to 16 bits
    }
    // One row past the last is allowed, because an end-of-line code may close the final row before
    // the end-of-bitmap code; anything further is rejected.
    if (fileRow > image.height) return ::Status::Error("run-length data runs past the last row");
  }
}

PixelFormat SourceFormat(const BmpHeader& h, bool usesAlpha) {
  if (h.bitCount <= 8) return PixelFormat::P8;
  if (h.bitCount == 24) return PixelFormat::R8G8B8;
  if (h.bitCount == 32) return usesAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
  // 16-bit layouts are told apart only by the green mask: 0x07E0 is 5-6-5, 0x00F0 is 4-4-4-4, and
  // anything else is reported as 5-5-5.
  if (h.masks[1] == 0x07E0) return PixelFormat::R5G6B5;
  if (h.masks[1] == 0x00F0) return usesAlpha ? PixelFormat::A4R4G4B4 : PixelFormat::X4R4G4B4;
  return usesAlpha ? PixelFormat::A1R5G5B5 : PixelFormat::X1R5G5B5;
}

Result<DecodedImage> ReadBmp(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  BmpHeader header;
  if (::Status read = ReadHeader(in, header); !read) return read;
  // A negative height only marks top-down order; its magnitude is the row count.
  const std::int64_t height = header.height < 0 ? -header.height : header.height;
  if (::Status size = CheckImageSize(header.width, height); !size) return size;
  std::array<std::uint32_t, 256> palette;
  if (::Status read = ReadPalette(in, header, palette); !read) return read;

  DecodedImage decoded;
  // The pixels are allocated before decoding, so pixels that run-length moves and early line ends
  // skip keep whatever MakeImage put there.
  decoded.image = MakeImage(static_cast<std::uint32_t>(header.width), static_cast<std::uint32_t>(height));
  bool usesAlpha = false;
  ::Status pixels = header.compression == kBiRle8 || header.compression == kBiRle4
                        ? ReadRunLength(in, header, palette, decoded.image)
                        : ReadUncompressed(in, header, palette, decoded.image, usesAlpha);
  if (!pixels) return pixels;
  decoded.info.width = decoded.image.width;
  decoded.info.height = decoded.image.height;
  decoded.info.format = SourceFormat(header, usesAlpha);
  decoded.info.fileFormat = ImageFileFormat::Bmp;
  return decoded;
}

}  // namespace

Result<DecodedImage> DecodeBmp(std::span<const std::uint8_t> bytes) { return ReadBmp(bytes).Within("BMP"); }

}  // namespace platform
