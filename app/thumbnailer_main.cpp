// kelpa-thumbnailer: writes a Kelpa document's stored thumbnail as a PNG of the requested size.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "thumbnail/document/image_scaling.h"
#include "thumbnail/document/kelpa_file_doc.h"
#include "thumbnail/document/thumbnail_bitmap.h"
#include "thumbnail/png/png_output.h"

namespace {

// Thumbnail sizes beyond this are refused rather than allocated.
constexpr int kLargestSide = 4096;

// Exits with 2, the same code as a bad SIZE, which keeps argument errors apart from the 1 returned
// for read and write failures.
int Usage() {
  std::fprintf(stderr, "usage: kelpa-thumbnailer -s SIZE INPUT.klp OUTPUT.png\n");
  return 2;
}

// Uses %.*s because a string_view need not end in a null character.
int Fail(std::string_view input, std::string_view reason) {
  std::fprintf(stderr, "kelpa-thumbnailer: %.*s: %.*s\n", static_cast<int>(input.size()), input.data(),
               static_cast<int>(reason.size()), reason.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments must be exactly "-s SIZE INPUT OUTPUT" in that order.
  if (argc != 5 || std::string_view(argv[1]) != "-s") return Usage();
  const std::string_view sizeText = argv[2];
  int side = 0;
  const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), side);
  // from_chars must consume the whole text. "64px" fails the end check, "+64" and " 64" fail to
  // parse, "0" is below 1 and "5000" is above kLargestSide.
  if (error != std::errc() || end != sizeText.data() + sizeText.size() || side < 1 || side > kLargestSide) {
    std::fprintf(stderr, "kelpa-thumbnailer: SIZE must be a whole number from 1 to %d\n", kLargestSide);
    return 2;
  }
  const char* input = argv[3];
  const char* output = argv[4];

  try {
    KelpaFileDoc document;
    // Only the Thumbnail state counts as success; any other state is reported with the document's
    // own error text.
    if (document.ReadFile(input) != KelpaFileDoc::State::Thumbnail) return Fail(input, document.Error());
    const thumbnail::ImageRecord& record = document.Thumbnail();
    // Copied because the record is const and MakeOpaque works in place.
    std::vector<std::uint8_t> pixels = record.pixels;
    thumbnail::MakeOpaque(pixels);
    const thumbnail::PictureSize stored{record.width, record.height};
    const thumbnail::PictureSize size = thumbnail::FitWithin(stored, side);
    const std::vector<std::uint8_t> scaled = thumbnail::ScaleImage(pixels, stored, size);
    if (const Status status = thumbnail::WritePngFile(output, scaled, size); !status) {
      return Fail(output, status.reason());
    }
    return 0;
  } catch (const std::exception& exception) {
    return Fail(input, exception.what());
  }
}
