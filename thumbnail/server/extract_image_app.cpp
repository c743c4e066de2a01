// Making the caller's bitmap from a document's thumbnail.
#include "thumbnail/server/extract_image_app.h"

#include "thumbnail/document/kelpa_file_doc.h"
#include "thumbnail/document/thumbnail_bitmap.h"

// The requested width and height are ignored. Any state but Thumbnail, including a damaged or
// foreign file, passes null and so gets the default picture. A failed allocation throws out of
// here.
platform::BitmapHandle ExtractImageApp::ExtractBitmap(int, int, const std::filesystem::path& path) const {
  KelpaFileDoc document;
  const bool hasThumbnail = document.ReadFile(path) == KelpaFileDoc::State::Thumbnail;
  std::vector<std::uint8_t> pixels = thumbnail::ThumbnailPixels(hasThumbnail ? &document.Thumbnail() : nullptr);
  return new thumbnail::PixelBitmap(thumbnail::kThumbnailSide, thumbnail::kThumbnailSide, std::move(pixels));
}
