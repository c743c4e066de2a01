// Test documents: chunk headers with back-filled lengths, as the program writes them.
#include "tests/thumbnail/document_writer_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testdoc {

namespace {

// Writes little-endian, low byte first: 0x12345678 becomes 78 56 34 12.
void AppendWord(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The header is four words: tag1, tag2, total length and body length. Both lengths are measured
// from this chunk's own start and include the 16-byte header. The two zero words hold the places
// until the children are written, because the total depends on them.
void AppendChunk(Bytes& out, const Chunk& chunk) {
  const std::size_t start = out.size();
  AppendWord(out, chunk.tag1);
  AppendWord(out, chunk.tag2);
  AppendWord(out, 0);
  AppendWord(out, 0);
  out.insert(out.end(), chunk.body.begin(), chunk.body.end());
  const std::size_t bodyEnd = out.size();
  for (const Chunk& child : chunk.children) AppendChunk(out, child);
  // The total spans the header, the body and every descendant. For a root holding a 1 x 1
  // thumbnail, that is 16 + 24 = 40.
  PatchWord(out, start + 8, static_cast<std::uint32_t>(out.size() - start));
  // The body length counts the header and this chunk's own body only, never its children. For the
  // empty-bodied root it is 16.
  PatchWord(out, start + 12, static_cast<std::uint32_t>(bodyEnd - start));
}

}  // namespace

// A fresh buffer makes the chunk's start offset 0.
Bytes Serialise(const Chunk& chunk) {
  Bytes out;
  AppendChunk(out, chunk);
  return out;
}

Chunk ThumbnailChunk(std::uint16_t width, std::uint16_t height, const Bytes& pixels) {
  // The body is a 4-byte size prefix followed by the pixels. A 96 x 96 image of 36864 pixel bytes
  // gives a chunk of 16 + 4 + 36864 = 36884.
  Chunk chunk{kThumbnailTag, 1, Bytes(4 + pixels.size()), {}};
  // Width and height are stored as 16-bit little-endian values, so 96 becomes 0x60 0x00.
  chunk.body[0] = static_cast<std::uint8_t>(width);
  chunk.body[1] = static_cast<std::uint8_t>(width >> 8);
  chunk.body[2] = static_cast<std::uint8_t>(height);
  chunk.body[3] = static_cast<std::uint8_t>(height >> 8);
  std::copy(pixels.begin(), pixels.end(), chunk.body.begin() + 4);
  return chunk;
}

Chunk OtherChunk(std::uint32_t tag, std::size_t bodySize, std::vector<Chunk> children) {
  Chunk chunk{tag, 1, Bytes(bodySize), std::move(children)};
  // The filler is truncated to a byte and varies with position: 3, 10, 17, and so on.
  for (std::size_t i = 0; i < bodySize; ++i) chunk.body[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return chunk;
}

Chunk Root(std::vector<Chunk> children) { return Chunk{kRootTag, 1, {}, std::move(children)}; }

// Each pixel is x*2, y*2, x+y, x*y, each truncated to 8 bits. The fourth value is not masked, so
// tests that expect opaque output must set it themselves.
Bytes PatternPixels(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<std::uint8_t>(x * 2));
      pixels.push_back(static_cast<std::uint8_t>(y * 2));
      pixels.push_back(static_cast<std::uint8_t>(x + y));
      pixels.push_back(static_cast<std::uint8_t>(x * y));
    }
  }
  return pixels;
}

Bytes UniformPixels(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                    std::uint8_t fourth) {
  Bytes pixels;
  // The bytes per pixel are in blue, green, red, fourth order.
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {blue, green, red, fourth});
  return pixels;
}

void PatchWord(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // at() throws std::out_of_range when any of the four bytes lies past the end.
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, which is why it is given the string's writable
  // buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "kelpa-thumb-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const Bytes& bytes) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failure to open the file or to write it throws
  // with the path.
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace testdoc
