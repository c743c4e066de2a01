// Feeds arbitrary bytes to the thumbnail library's document reader and its picture conversion.
#include <cstddef>
#include <cstdint>

#include "thumbnail/document/image_scaling.h"
#include "thumbnail/document/kelpa_file_doc.h"
#include "thumbnail/document/thumbnail_bitmap.h"

// Reads arbitrary bytes as a document and traps unless the converted thumbnail has kThumbnailSide
// by kThumbnailSide pixels at four bytes each, whether or not a thumbnail was found. A found
// record's pixel bytes must also equal width times height times four. Found records no larger than
// 256 on either side are then scaled to fit within 64.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KelpaFileDoc document;
  const bool found = document.ReadBytes({data, size}) == KelpaFileDoc::State::Thumbnail;
  const thumbnail::ImageRecord& record = document.Thumbnail();
  const auto pixels = thumbnail::ThumbnailPixels(found ? &record : nullptr);
  if (pixels.size() != std::size_t{thumbnail::kThumbnailSide} * thumbnail::kThumbnailSide * 4) __builtin_trap();
  if (found && record.pixels.size() != std::size_t{record.width} * record.height * 4) __builtin_trap();
  if (found && record.width <= 256 && record.height <= 256) {
    const thumbnail::PictureSize stored{record.width, record.height};
    thumbnail::ScaleImage(record.pixels, stored, thumbnail::FitWithin(stored, 64));
  }
  return 0;
}
