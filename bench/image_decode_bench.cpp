// Decoding and texture-building speed for a 1024 x 1024 map, the size painted maps usually have.
#include <benchmark/benchmark.h>

#include "platform/gfx/null/recording_device.h"
#include "platform/gfx/texture_from_file.h"
#include "platform/image/bmp_reader.h"
#include "platform/image/bmp_writer.h"
#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"
#include "platform/image/tga_reader.h"

namespace {

using namespace platform;

// Side of the square map in pixels, so each benchmark reports kSize * kSize = 1,048,576 items per
// iteration and the items rate reads as pixels per second.
constexpr std::uint32_t kSize = 1024;

// Every pixel is opaque (alpha 0xFF), with red from the low byte of x, green from the low byte of
// y and blue from their XOR, so the pattern repeats every 256 pixels without being flat; pixel
// (300, 5) gives 0xFF2C0529.
Image Map() {
  Image image = MakeImage(kSize, kSize);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x)
      image.At(x, y) = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
  }
  return image;
}

// An uncompressed 32-bit top-down TGA of the map.
std::vector<std::uint8_t> Tga(const Image& image) {
  // The 18-byte header: image type 2 (uncompressed true colour), no ID or colour map, origin 0,
  // width and height as little-endian 16-bit values (1024 is 0x00, 0x04), 32 bits per pixel, and
  // descriptor 0x28 (8 alpha bits, top-left origin).
  std::vector<std::uint8_t> file = {
      0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSize & 0xFF, kSize >> 8, kSize & 0xFF, kSize >> 8, 32, 0x28};
  // Pixels are copied as the in-memory bytes of each 32-bit value, 4 per pixel; on a little-endian
  // machine that is B, G, R, A, the order TGA stores.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixels.data());
  file.insert(file.end(), bytes, bytes + image.pixels.size() * 4);
  return file;
}

// The decoder is a template argument, so each instantiation calls one decoder directly; the file
// is encoded by the caller before the loop, so only decoding is timed.
template <Result<DecodedImage> (*Decode)(std::span<const std::uint8_t>)>
void Decoding(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  for (auto _ : state) {
    Result<DecodedImage> result = Decode(file);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// Each encoded file is made in setup, outside the timed loop.
void DecodeBmp24(benchmark::State& state) { Decoding<DecodeBmp>(state, EncodeBmp(ViewOf(Map()), BmpDepth::Bits24)); }
void DecodeBmp32(benchmark::State& state) { Decoding<DecodeBmp>(state, EncodeBmp(ViewOf(Map()), BmpDepth::Bits32)); }
void DecodeTga32(benchmark::State& state) { Decoding<DecodeTga>(state, Tga(Map())); }
void DecodePngRgba(benchmark::State& state) { Decoding<DecodePng>(state, EncodePng(ViewOf(Map()))); }

void EncodeBmp24(benchmark::State& state) {
  const Image map = Map();
  // The map is built once before timing; only encoding is timed, and each result is dropped at the
  // end of its iteration.
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBmp(ViewOf(map), BmpDepth::KeepAlpha));
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void TextureWithMipChain(benchmark::State& state) {
  PresentParameters params;
  params.backBufferWidth = params.backBufferHeight = 16;
  const auto device = CreateRecordingDevice(params);
  DecodedImage decoded;
  // The decoded image is filled once, so making the map is not timed, only the texture creation on
  // the recording device.
  decoded.image = Map();
  for (auto _ : state) benchmark::DoNotOptimize(CreateTextureFromImage(*device, decoded));
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(DecodeBmp24);
BENCHMARK(DecodeBmp32);
BENCHMARK(DecodeTga32);
BENCHMARK(DecodePngRgba);
BENCHMARK(EncodeBmp24);
BENCHMARK(TextureWithMipChain);

}  // namespace
