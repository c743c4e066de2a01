// Feeds arbitrary bytes to the PNG reader: each input gives a consistent image or an error text, never a crash.
#include <cstddef>
#include <cstdint>

#include "platform/image/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ImageDecodeResult result = platform::DecodePng({data, size});
  if (result) {
    const platform::Image& image = result.decoded->image;
    if (image.pixels.size() != std::size_t{image.width} * image.height || result.decoded->info.width != image.width) {
      __builtin_trap();
    }
  } else if (result.error.empty()) {
    __builtin_trap();
  }
  return 0;
}
