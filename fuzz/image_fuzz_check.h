// The check every image decoder fuzz target makes: a consistent image or an error text, never anything else.
#pragma once

#include "platform/image/image.h"

inline int CheckImageDecode(const Result<platform::DecodedImage>& result) {
  if (result) {
    const platform::Image& image = result.value().image;
    if (image.pixels.size() != std::size_t{image.width} * image.height || result.value().info.width != image.width) {
      __builtin_trap();
    }
  } else if (result.reason().empty()) {
    __builtin_trap();
  }
  return 0;
}
