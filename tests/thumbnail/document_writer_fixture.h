// A test-only writer of documents, laid out byte for byte as the program stores them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/chunks/document_root.h"

namespace testdoc {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kRootTag = platform::kDocumentRootTag;
inline constexpr std::uint32_t kThumbnailTag = 0x66660001;  // image record
inline constexpr std::uint32_t kEditItemTag = 0xED170001;   // any item the reader must skip

// One chunk: tags, body and child chunks. Serialise computes both lengths from the bytes.
struct Chunk {
  std::uint32_t tag1 = 0;
  std::uint32_t tag2 = 1;
  Bytes body;
  std::vector<Chunk> children;
};

Bytes Serialise(const Chunk& chunk);

// A thumbnail record's chunk: 16-bit width, 16-bit height, then the pixels as given.
Chunk ThumbnailChunk(std::uint16_t width, std::uint16_t height, const Bytes& pixels);
// A chunk of another kind with some body bytes and optional children.
Chunk OtherChunk(std::uint32_t tag, std::size_t bodySize, std::vector<Chunk> children = {});
// The document root (empty body) around the children.
Chunk Root(std::vector<Chunk> children);

// width * height pixels of 4 bytes whose values vary with position (fourth byte left arbitrary).
Bytes PatternPixels(int width, int height);
// width * height pixels of one colour, with the given fourth byte.
Bytes UniformPixels(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                    std::uint8_t fourth);

// Overwrites the 32-bit little-endian word at `offset`.
void PatchWord(Bytes& bytes, std::size_t offset, std::uint32_t value);

// A fresh folder for one test's files, removed when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testdoc
