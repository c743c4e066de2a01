// Reads PNG files into A8R8G8B8 pixels through libpng, with error handlers that jump back instead of exiting.
#include "platform/image/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// libpng's own buffers for text and profile chunks stay small.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

// One object serves as both libpng's error pointer and its read pointer. offset only grows through
// OnRead, and message keeps the last error for ReadPng to return.
struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
  // The message is copied before png_longjmp returns control to the setjmp in ReadHeader or
  // ReadPixels. Text longer than 255 characters is cut off.
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors stop a decode.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Comparing against size - offset cannot wrap, since offset never exceeds the size. png_error
  // goes through OnError and does not return, so the copy below never overruns.
  if (count > source->bytes.size() - source->offset) png_error(png, "premature end of data");
  std::memcpy(out, source->bytes.data() + source->offset, count);
  source->offset += count;
}

struct Header {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  bool transparency = false;
};

// Only trivially destructible locals live between setjmp and the calls that may jump back.
bool ReadHeader(png_structp png, png_infop info, Header& header) {
  // setjmp returns non-zero when OnError jumps back. The libpng structures are then left for
  // Cleanup to free.
  if (setjmp(png_jmpbuf(png))) return false;
  // These limits make png_read_info itself reject over-large sides. The pixel count is still
  // checked by CheckImageSize afterwards.
  png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType, nullptr, nullptr,
               nullptr);
  // Whether a tRNS chunk is present decides between the alpha and no-alpha formats in
  // SourceFormat.
  header.transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  return true;
}

// Every colour type becomes 8-bit B, G, R, A bytes.
bool ReadPixels(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The transforms must all be set before png_read_update_info, so each row comes out as 4 bytes
  // per pixel, matching the Image rows. Palettes, low bit depths and tRNS expand to 8 bits with
  // alpha, 16-bit samples scale down, grey becomes RGB, the order becomes B, G, R, A, and 0xFF
  // fills any missing alpha.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Interlace handling makes png_read_image run every pass, so interlaced files come out whole.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Reports the file's own format, not the decoded one, which is always 8-bit B, G, R, A. For
// example, RGB with a tRNS chunk reports A8R8G8B8.
PixelFormat SourceFormat(const Header& h) {
  switch (h.colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      return PixelFormat::P8;
    case PNG_COLOR_TYPE_GRAY:
      return h.transparency ? PixelFormat::A8L8 : PixelFormat::L8;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return PixelFormat::A8L8;
    case PNG_COLOR_TYPE_RGB:
      return h.transparency ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8;
    default:
      return PixelFormat::A8R8G8B8;
  }
}

Result<DecodedImage> ReadPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return ::Status::Error("not a PNG file");
  PngSource source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
  if (!png) return ::Status::Error("out of memory");
  png_infop info = png_create_info_struct(png);
  // Cleanup holds references, so it frees whatever png and info hold on every return. A null info
  // leaves only png to destroy.
  struct Cleanup {
    png_structp& png;
    png_infop& info;
    ~Cleanup() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  } cleanup{png, info};
  if (!info) return ::Status::Error("out of memory");
  png_set_read_fn(png, &source, OnRead);

  Header header;
  if (!ReadHeader(png, info, header)) return ::Status::Error(source.message);
  // The png_uint_32 sides widen to 64 bits, so any value libpng passes is checked without
  // narrowing.
  if (::Status size = CheckImageSize(header.width, header.height); !size) return size;
  DecodedImage decoded;
  decoded.image = MakeImage(header.width, header.height);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) {
    // Each row pointer aims into the image's own pixels, so libpng writes straight into the result
    // with no copy.
    rows[y] = reinterpret_cast<png_bytep>(&decoded.image.At(0, y));
  }
  if (!ReadPixels(png, info, rows.data())) return ::Status::Error(source.message);

  decoded.info.width = header.width;
  decoded.info.height = header.height;
  decoded.info.format = SourceFormat(header);
  decoded.info.fileFormat = ImageFileFormat::Png;
  return decoded;
}

}  // namespace

// Errors are labelled as PNG before DecodeImage or LoadImageFile adds its own context.
Result<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes) { return ReadPng(bytes).Within("PNG"); }

}  // namespace platform
