// Reads arbitrary bytes as a chunk tree holding every stored part, then writes what was read back out:
// no crash, no hang, no unbounded allocation, and whatever was read can be saved again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image_serializable.h"
#include "core/texture_names.h"
#include "core/texture_slots.h"
#include "modelling/curves/curve.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "modelling/surfaces/scene_object.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/document_root.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/memory_file.h"
#include "tests/support/program_fixture.h"

namespace {

// A name table without textures: each distinct name gets the next slot, as the real one does.
class NameOnlyTable : public TextureNames {
 public:
  int AddName(std::string_view name, std::string_view) override {
    auto [it, added] = slots_.try_emplace(std::string(name), static_cast<int>(names_.size()));
    if (added) names_.push_back(it->first);
    return it->second;
  }
  int LoadRelative(std::string_view name, std::string_view fallback) override { return AddName(name, fallback); }
  std::string NormaliseName(std::string_view name) const override { return std::string(name); }
  std::string GetFileName(int index) const override {
    return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)] : "";
  }
  bool IsLoaded(int) const override { return false; }
  platform::Texture* GetTexture(int) const override { return nullptr; }
  int Clone(int) override { return 0; }
  void Rename(int, std::string_view) override {}
  void ReleaseBumpTexture(int) override {}

 private:
  std::map<std::string, int> slots_;
  std::vector<std::string> names_;
};

constexpr uint32_t kFuzzRoot = platform::kDocumentRootTag;

// A parent that adopts every stored part by its class id, and nests copies of itself.
class FuzzRoot : public StreamItem {
 public:
  uint32_t GetTypeTag() const override { return kFuzzRoot; }
  void Save(File&) const override {}
  void Load(File&) override {}
  void WriteChildren(File& file) const override {
    for (const auto& child : children_) WriteChunk(*child, file);
  }
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    switch (tag) {
      case kFuzzRoot:
        return Adopt(std::make_unique<FuzzRoot>());
      case ImageSerializable::kClassId:
        return Adopt(std::make_unique<ImageSerializable>());
      case TextureSlots::kClassId:
        return Adopt(std::make_unique<TextureSlots>());
      case Curve::kClassId:
        return Adopt(std::make_unique<Curve>());
      case SceneObject::kClassId:
        return Adopt(std::make_unique<SceneObject>());
      case MeshGeometry::kClassId:
        geometries_.push_back(std::make_unique<GeometryBuffer>());
        return Adopt(std::make_unique<MeshGeometry>(*geometries_.back()));
      default:
        return nullptr;
    }
  }

 private:
  StreamItem* Adopt(std::unique_ptr<StreamItem> child) {
    children_.push_back(std::move(child));
    return children_.back().get();
  }

  std::vector<std::unique_ptr<GeometryBuffer>> geometries_;
  std::vector<std::unique_ptr<StreamItem>> children_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Items read or rebuilt here ask the program-wide objects, as in the program.
  test_support::ModelWiring wiring;
  NameOnlyTable table;
  const Published<TextureNames> publishedTable(g_textureNames, table);
  std::vector<std::byte> bytes(size);
  if (size) std::memcpy(bytes.data(), data, size);
  MemoryFile file(std::move(bytes));
  PeekChunkHeader(file);
  FuzzRoot root;
  ChunkReadLog log;
  StreamItem::ReadChunk(root, file, log);
  if (file.Tell() > file.Length()) __builtin_trap();
  MemoryFile out;
  StreamItem::WriteChunk(root, out);
  return 0;
}
