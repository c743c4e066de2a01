// Feeds arbitrary bytes to the PNG reader: each input gives a consistent image or an error text, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/image_fuzz_check.h"
#include "platform/image/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return CheckImageDecode(platform::DecodePng({data, size}));
}
