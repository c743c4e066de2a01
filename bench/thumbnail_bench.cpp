// Speed of the thumbnail path: finding the thumbnail behind large items, and scaling it for a file manager.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/chunks/document_root.h"
#include "thumbnail/document/image_scaling.h"
#include "thumbnail/document/kelpa_file_doc.h"

namespace {

void AppendChunk(std::vector<std::uint8_t>& out, std::uint32_t tag, std::size_t bodySize) {
  // The header is four 32-bit words in native byte order: the tag, 1, and the chunk length (16 +
  // bodySize) twice. The body is filled with 0x5A bytes.
  const std::uint32_t header[4] = {tag, 1, static_cast<std::uint32_t>(16 + bodySize),
                                   static_cast<std::uint32_t>(16 + bodySize)};
  const std::size_t start = out.size();
  out.resize(start + 16 + bodySize, 0x5A);
  std::memcpy(out.data() + start, header, sizeof header);
}

// A root with `items` item chunks of 64 KiB each, then a 96 x 96 thumbnail.
std::vector<std::uint8_t> Document(int items) {
  std::vector<std::uint8_t> bytes;
  AppendChunk(bytes, platform::kDocumentRootTag, 0);
  for (int i = 0; i < items; ++i) AppendChunk(bytes, 0xED170001, 64 * 1024);
  AppendChunk(bytes, 0x66660001, 4 + 96 * 96 * 4);
  const std::uint16_t side[2] = {96, 96};
  // size() - 96 * 96 * 4 - 4 is the first body byte of the thumbnail chunk. Its two 16-bit sides
  // go there, ahead of the pixels.
  std::memcpy(bytes.data() + bytes.size() - 96 * 96 * 4 - 4, side, sizeof side);
  const auto total = static_cast<std::uint32_t>(bytes.size());
  // Offset 8 is the root's first length word. It now holds the whole document length.
  std::memcpy(bytes.data() + 8, &total, 4);
  return bytes;
}

void FindThumbnailBehindItems(benchmark::State& state) {
  const auto bytes = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh document each iteration, so no state carries over between reads.
    KelpaFileDoc document;
    benchmark::DoNotOptimize(document.ReadBytes(bytes));
  }
}
BENCHMARK(FindThumbnailBehindItems)->Arg(0)->Arg(100)->Arg(1000);

void ScaleThumbnail(benchmark::State& state) {
  // A uniform grey 96 x 96 image with four bytes per pixel. Only the target side varies.
  const std::vector<std::uint8_t> pixels(96 * 96 * 4, 128);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(thumbnail::ScaleImage(pixels, {96, 96}, {side, side}));
  }
}
BENCHMARK(ScaleThumbnail)->Arg(64)->Arg(128)->Arg(256);

}  // namespace
