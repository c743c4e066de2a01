// Reads JPEG files into A8R8G8B8 pixels through libjpeg, with an error manager that jumps back instead of exiting.
#include "platform/image/jpeg_reader.h"

#include <jerror.h>
#include <jpeglib.h>  // after <cstdio>: it needs FILE

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/channel_mask.h"

namespace platform {

namespace {

// Progressive files can hold thousands of tiny scans that each cost a pass over the image.
constexpr int kMaxScans = 500;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool truncated = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not printed; a premature end of data makes the whole decode fail.
void OnMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void OnProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
    std::longjmp(errors->jump, 1);
  }
}

// Only trivially destructible locals live between setjmp and the calls that may jump back.
bool ReadHeader(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> bytes) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  return true;
}

bool ReadPixels(jpeg_decompress_struct& info, ErrorManager& errors, std::uint8_t* rows, std::size_t stride) {
  if (setjmp(errors.jump)) return false;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rows + std::size_t{info.output_scanline} * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Files with an Adobe marker store CMYK inverted (as 255 - ink); each colour is what C, M or Y and K let through.
void CmykToArgb(const std::uint8_t* cmyk, bool inverted, std::size_t count, std::uint32_t* out) {
  for (std::size_t i = 0; i < count; ++i, cmyk += 4) {
    // The light each ink lets through: 255 - ink, which inverted files store directly.
    auto through = [&](int channel) -> std::uint32_t { return inverted ? cmyk[channel] : 255u - cmyk[channel]; };
    const std::uint32_t k = through(3);
    out[i] = PackArgb(255, (through(0) * k + 127) / 255, (through(1) * k + 127) / 255, (through(2) * k + 127) / 255);
  }
}

Result<DecodedImage> ReadJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return ::Status::Error("not a JPEG file");
  jpeg_decompress_struct info{};
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;

  struct Cleanup {
    jpeg_decompress_struct& info;
    ~Cleanup() { jpeg_destroy_decompress(&info); }
  } cleanup{info};

  if (!ReadHeader(info, errors, bytes)) return ::Status::Error(errors.message);
  if (::Status size = CheckImageSize(info.image_width, info.image_height); !size) return size;
  info.progress = &progress;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;

  DecodedImage decoded;
  decoded.image = MakeImage(info.image_width, info.image_height);
  std::vector<std::uint8_t> cmykRows;
  if (cmyk) cmykRows.resize(decoded.image.pixels.size() * 4);
  std::uint8_t* rows = cmyk ? cmykRows.data() : reinterpret_cast<std::uint8_t*>(decoded.image.pixels.data());
  if (!ReadPixels(info, errors, rows, std::size_t{info.image_width} * 4)) {
    return ::Status::Error(errors.message);
  }
  if (errors.truncated) return ::Status::Error("premature end of data");
  if (cmyk)
    CmykToArgb(cmykRows.data(), info.saw_Adobe_marker, decoded.image.pixels.size(), decoded.image.pixels.data());

  decoded.info.width = decoded.image.width;
  decoded.info.height = decoded.image.height;
  decoded.info.format = grey ? PixelFormat::L8 : PixelFormat::X8R8G8B8;
  decoded.info.fileFormat = ImageFileFormat::Jpg;
  return decoded;
}

}  // namespace

Result<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes) { return ReadJpeg(bytes).Within("JPEG"); }

}  // namespace platform
