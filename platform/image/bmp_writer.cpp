// Writes images as uncompressed Windows bitmaps.
#include "platform/image/bmp_writer.h"

#include <algorithm>
#include <span>

#include "platform/files/replace_file.h"

namespace platform {

namespace {

// A 14-byte file header plus a 40-byte information header; pixel data starts right after them,
// with no colour table.
constexpr std::uint32_t kHeaderBytes = 54;
// 3780 per metre is about 96 per inch, written for both axes.
constexpr std::uint32_t kPixelsPerMetre = 3780;

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// Only the first width pixels of each row are checked, so the pixels between width and pitch never
// affect the result.
bool AllOpaque(const PixelView& view) {
  for (std::uint32_t y = 0; y < view.height; ++y) {
    const auto row = view.pixels.subspan(y * view.pitch, view.width);
    if (!std::all_of(row.begin(), row.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; })) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const PixelView& view, BmpDepth depth) {
  if (!view.Valid()) return {};
  // KeepAlpha scans the whole image to decide; Bits24 drops alpha without looking.
  const bool wide = depth == BmpDepth::Bits32 || (depth == BmpDepth::KeepAlpha && !AllOpaque(view));
  const std::uint32_t bytesPerPixel = wide ? 4 : 3;
  // Each row is rounded up to a multiple of 4 bytes: width 5 at 3 bytes per pixel is 15 bytes,
  // padded to 16.
  const std::uint32_t rowBytes = (view.width * bytesPerPixel + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * view.height;

  std::vector<std::uint8_t> out(kHeaderBytes + std::size_t{imageBytes}, 0);
  out[0] = 'B';
  out[1] = 'M';
  // The compression field at 30 and the palette counts stay zero from the vector's fill, which
  // marks the file as uncompressed with no colour table.
  Put32(out, 2, kHeaderBytes + imageBytes);
  Put32(out, 10, kHeaderBytes);
  Put32(out, 14, 40);
  Put32(out, 18, view.width);
  Put32(out, 22, view.height);
  Put16(out, 26, 1);
  Put16(out, 28, bytesPerPixel * 8);
  Put32(out, 34, imageBytes);
  Put32(out, 38, kPixelsPerMetre);
  Put32(out, 42, kPixelsPerMetre);

  std::uint8_t* dst = out.data() + kHeaderBytes;
  // Image rows are written from last to first, so that, with the positive height above, the file's
  // first row is the image's bottom row; padding bytes stay zero.
  for (std::uint32_t y = view.height; y-- > 0; dst += rowBytes) {
    const std::uint32_t* src = view.pixels.data() + y * view.pitch;
    std::uint8_t* p = dst;
    for (std::uint32_t x = 0; x < view.width; ++x, p += bytesPerPixel) {
      p[0] = static_cast<std::uint8_t>(src[x]);
      p[1] = static_cast<std::uint8_t>(src[x] >> 8);
      p[2] = static_cast<std::uint8_t>(src[x] >> 16);
      if (wide) p[3] = static_cast<std::uint8_t>(src[x] >> 24);
    }
  }
  return out;
}

::Status WriteBmpFile(const std::filesystem::path& path, const PixelView& view, BmpDepth depth) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(view, depth);
  // Empty only for an invalid view, since any valid one produces at least the 54 header bytes.
  if (bytes.empty()) return ::Status::Error("there is no image to write");
  return ReplaceFile(path, std::as_bytes(std::span(bytes)));
}

}  // namespace platform
