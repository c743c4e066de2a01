// The library's document side: reads a document and makes the picture handed to the caller.
#pragma once

#include <filesystem>

#include "platform/com/extract_image.h"

class ExtractImageApp {
 public:
  // A new 96 x 96 bitmap that the caller releases: the document's stored thumbnail, or the
  // default picture when the file cannot be read, is not a chunk document, is damaged or stores
  // none. The requested size does not change the picture; the caller scales it. Each call reads
  // into its own buffers, so extractors on different threads never share pixels.
  platform::BitmapHandle ExtractBitmap(int width, int height, const std::filesystem::path& path) const;
};
