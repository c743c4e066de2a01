// Reads Truevision TGA files into A8R8G8B8 pixels.
#include "platform/image/tga_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image/byte_reader.h"
#include "platform/image/channel_mask.h"

namespace platform {

namespace {

// Fixed header size; the ID field, the colour map and then the pixels follow it in that order.
constexpr std::size_t kHeaderSize = 18;
// The low three bits of the image type give the kind and bit 3 marks run-length data, so 10 is
// run-length true colour.
enum : std::uint8_t { kColourMapped = 1, kTrueColour = 2, kGrey = 3, kRunLength = 8 };

struct TgaHeader {
  std::uint8_t idLength = 0;
  std::uint8_t colourMapType = 0;
  std::uint8_t imageType = 0;
  std::uint16_t mapFirst = 0;
  std::uint16_t mapLength = 0;
  std::uint8_t mapDepth = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t pixelDepth = 0;
  std::uint8_t descriptor = 0;

  // Kind strips the run-length bit: types 1 and 9 both give kColourMapped.
  std::uint8_t Kind() const { return imageType & 7; }
  bool RunLength() const { return (imageType & kRunLength) != 0; }
  // Descriptor bits 4 and 5 give the pixel order and bits 0 to 3 the count of alpha bits.
  bool RightToLeft() const { return (descriptor & 0x10) != 0; }
  bool TopDown() const { return (descriptor & 0x20) != 0; }
  std::uint32_t AlphaBits() const { return descriptor & 0x0F; }
};

// One stored value of `bytes` bytes (1 to 4) as A8R8G8B8; grey and 16-bit values widen here.
std::uint32_t ToArgb(const std::uint8_t* p, std::uint32_t depth, bool grey, bool keepAlpha) {
  // `depth` is in bits; the cases cover 8, 15, 16 and 24, and every other depth reads four bytes
  // as B, G, R, A.
  switch (depth) {
    case 8:
      return PackArgb(255, p[0], p[0], p[0]);
    case 15:
    case 16: {
      // A 16-bit grey value holds the grey in the first byte and the alpha in the second.
      if (grey) return PackArgb(p[1], p[0], p[0], p[0]);
      const std::uint32_t v = p[0] | p[1] << 8;
      constexpr ChannelMask r(0x7C00), g(0x03E0), b(0x001F);
      // Only a 16-bit value uses its top bit as alpha, and only when alpha is kept; 15-bit values
      // are always opaque.
      const std::uint32_t a = keepAlpha && depth == 16 ? ((v & 0x8000) ? 255 : 0) : 255;
      return PackArgb(a, r.Expand(v, 0), g.Expand(v, 0), b.Expand(v, 0));
    }
    case 24:
      return PackArgb(255, p[2], p[1], p[0]);
    default:
      return PackArgb(p[3], p[2], p[1], p[0]);
  }
}

::Status ReadHeader(const ByteReader& in, TgaHeader& h) {
  // Every later read of the header is inside these 18 bytes, so none of them needs its own check.
  if (!in.Has(0, kHeaderSize)) return ::Status::Error("file shorter than the 18-byte header");
  h.idLength = in.U8(0);
  h.colourMapType = in.U8(1);
  h.imageType = in.U8(2);
  h.mapFirst = in.U16(3);
  h.mapLength = in.U16(5);
  h.mapDepth = in.U8(7);
  // The origin fields at offsets 8 to 11 are skipped; only the descriptor bits place the pixels.
  h.width = in.U16(12);
  h.height = in.U16(14);
  h.pixelDepth = in.U8(16);
  h.descriptor = in.U8(17);
  if (h.colourMapType > 1) return ::Status::Error("invalid colour map type " + std::to_string(h.colourMapType));
  // The mask allows only bits 0, 1 and 3, and a kind of 0 is refused, which leaves types 1, 2, 3,
  // 9, 10 and 11; type 4 and type 8 both fail here.
  if ((h.imageType & ~0x0Bu) != 0 || h.Kind() == 0)
    return ::Status::Error("unsupported image type " + std::to_string(h.imageType));
  // A colour map may come with any image type (true-colour images just skip it), but it must be readable.
  if (h.colourMapType == 1 && h.mapDepth != 15 && h.mapDepth != 16 && h.mapDepth != 24 && h.mapDepth != 32) {
    return ::Status::Error("unsupported colour map depth " + std::to_string(h.mapDepth));
  }
  switch (h.Kind()) {
    case kColourMapped:
      if (h.colourMapType != 1) return ::Status::Error("colour-mapped image without a colour map");
      if (h.pixelDepth != 8 && h.pixelDepth != 16)
        return ::Status::Error("unsupported index depth " + std::to_string(h.pixelDepth));
      break;
    case kTrueColour:
      if (h.pixelDepth != 15 && h.pixelDepth != 16 && h.pixelDepth != 24 && h.pixelDepth != 32) {
        return ::Status::Error("unsupported pixel depth " + std::to_string(h.pixelDepth));
      }
      break;
    // Only the grey kind reaches this branch, because the checks above leave just kinds 1 to 3.
    default:
      if (h.pixelDepth != 8 && h.pixelDepth != 16)
        return ::Status::Error("unsupported grey depth " + std::to_string(h.pixelDepth));
  }
  return ::Status::Ok();
}

// Grey and colour-mapped formats ignore `usesAlpha`; 15-bit and 24-bit files never report alpha.
PixelFormat SourceFormat(const TgaHeader& h, bool usesAlpha) {
  if (h.Kind() == kColourMapped) return PixelFormat::P8;
  if (h.Kind() == kGrey) return h.pixelDepth == 8 ? PixelFormat::L8 : PixelFormat::A8L8;
  switch (h.pixelDepth) {
    case 15:
      return PixelFormat::X1R5G5B5;
    case 16:
      return usesAlpha ? PixelFormat::A1R5G5B5 : PixelFormat::X1R5G5B5;
    case 24:
      return PixelFormat::R8G8B8;
    default:
      return usesAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
  }
}

Result<DecodedImage> ReadTga(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  TgaHeader h;
  if (::Status read = ReadHeader(in, h); !read) return read;
  if (::Status size = CheckImageSize(h.width, h.height); !size) return size;
  const bool grey = h.Kind() == kGrey;
  // Alpha is honoured when the descriptor announces it; 32-bit files that leave all of it 0 read as opaque.
  const bool keepAlpha = h.AlphaBits() > 0 || h.pixelDepth == 32 || (h.Kind() == kColourMapped && h.mapDepth == 32);

  // The ID field is skipped unread; `at` then walks the file front to back.
  std::size_t at = kHeaderSize + h.idLength;
  std::vector<std::uint32_t> map;
  if (h.colourMapType == 1) {
    // Entry size in whole bytes, rounded up: a 15-bit entry takes 2 bytes.
    const std::size_t entryBytes = (h.mapDepth + 7) / 8;
    if (!in.Has(at, std::size_t{h.mapLength} * entryBytes)) return ::Status::Error("truncated colour map");
    for (std::uint32_t i = 0; i < h.mapLength; ++i) {
      // Map entries are converted to A8R8G8B8 once here, so each index lookup below is a plain
      // copy.
      map.push_back(ToArgb(in.Bytes(at + i * entryBytes, entryBytes).data(), h.mapDepth, false, keepAlpha));
    }
    at += std::size_t{h.mapLength} * entryBytes;
  }

  const std::size_t pixelBytes = (h.pixelDepth + 7) / 8;
  // 64-bit so that width times height cannot overflow.
  const std::uint64_t pixelCount = std::uint64_t{h.width} * h.height;
  // A run-length packet covers at most 128 pixels and takes at least 1 + pixelBytes bytes, so even a
  // compressed image has a least size: checked before the pixels are allocated.
  const std::uint64_t leastBytes =
      h.RunLength() ? (pixelCount + 127) / 128 * (1 + pixelBytes) : pixelCount * pixelBytes;
  if (!in.Has(at, leastBytes)) {
    return ::Status::Error(std::string(h.RunLength() ? "truncated run-length data" : "truncated pixel data") +
                           " (at least " + std::to_string(leastBytes) + " bytes needed at offset " +
                           std::to_string(at) + ", file has " + std::to_string(in.Size()) + ")");
  }

  DecodedImage decoded;
  decoded.image = MakeImage(h.width, h.height);
  std::uint32_t minAlpha = 255, maxAlpha = 0;
  auto convert = [&](const std::uint8_t* p) -> std::uint32_t {
    if (h.Kind() != kColourMapped) return ToArgb(p, h.pixelDepth, grey, keepAlpha);
    // Indices below mapFirst wrap round to large unsigned values, so they, like indices past the
    // map, give opaque black.
    const std::uint32_t index = (h.pixelDepth == 8 ? p[0] : p[0] | p[1] << 8) - std::uint32_t{h.mapFirst};
    return index < map.size() ? map[index] : 0xFF000000u;
  };
  // Pixels arrive in file order: rows from the bottom unless top-down, columns from the left unless right-to-left.
  std::uint32_t column = 0, row = 0;
  auto store = [&](std::uint32_t argb) {
    // `column` and `row` count in file order; this maps them to image coordinates, flipping
    // bottom-up rows by default.
    const std::uint32_t x = h.RightToLeft() ? h.width - 1 - column : column;
    const std::uint32_t y = h.TopDown() ? row : h.height - 1 - row;
    decoded.image.At(x, y) = argb;
    minAlpha = std::min(minAlpha, argb >> 24);
    maxAlpha = std::max(maxAlpha, argb >> 24);
    if (++column == h.width) {
      column = 0;
      ++row;
    }
  };

  if (!h.RunLength()) {
    // The least-size check above has already covered every byte this loop reads.
    for (std::uint64_t n = 0; n < pixelCount; ++n, at += pixelBytes) store(convert(in.Bytes(at, pixelBytes).data()));
  } else {
    for (std::uint64_t n = 0; n < pixelCount;) {
      if (!in.Has(at, 1)) return ::Status::Error("truncated run-length data at pixel " + std::to_string(n));
      const std::uint8_t packet = in.U8(at++);
      // The packet's low seven bits hold the count minus one, so 0x85 is a repeated run of 6
      // pixels; a packet that runs past the last pixel is cut to the pixels left.
      const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7F) + 1u, pixelCount - n);
      const bool repeated = (packet & 0x80) != 0;
      // A repeated packet stores one value, while a raw packet stores `count` values.
      if (!in.Has(at, repeated ? pixelBytes : count * pixelBytes)) {
        return ::Status::Error("truncated run-length data at pixel " + std::to_string(n));
      }
      // The first value is converted for both packet kinds: a repeated packet reuses it for every
      // pixel.
      const std::uint32_t argb = convert(in.Bytes(at, pixelBytes).data());
      for (std::uint64_t i = 0; i < count; ++i, ++n) {
        store(repeated ? argb : convert(in.Bytes(at + i * pixelBytes, pixelBytes).data()));
      }
      at += repeated ? pixelBytes : count * pixelBytes;
    }
  }
  // Writers that announce no alpha bits sometimes leave the fourth byte 0: such an image is opaque.
  if (keepAlpha && h.AlphaBits() == 0 && maxAlpha == 0) {
    for (std::uint32_t& p : decoded.image.pixels) p |= 0xFF000000u;
    minAlpha = 255;
  }
  // Alpha counts as used when the descriptor announces it or any pixel came out below 255.
  const bool usesAlpha = keepAlpha && (h.AlphaBits() > 0 || minAlpha < 255);
  decoded.info.width = h.width;
  decoded.info.height = h.height;
  decoded.info.format = SourceFormat(h, usesAlpha);
  decoded.info.fileFormat = ImageFileFormat::Tga;
  return decoded;
}

}  // namespace

Result<DecodedImage> DecodeTga(std::span<const std::uint8_t> bytes) { return ReadTga(bytes).Within("TGA"); }

}  // namespace platform
