// Reads arbitrary bytes as edit items, chunked or in the older flat format, then rebuilds their surfaces,
// groups, copies and pastes them and writes them back: no crash, no hang, no non-finite vertex.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/multi_line_item.h"
#include "platform/chunks/archive.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/document_root.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/archive_error.h"
#include "platform/files/memory_file.h"
#include "tests/support/program_fixture.h"

namespace {

// A document root that makes every child it knows through the item factory.
class ItemRoot : public StreamItem {
 public:
  std::vector<std::unique_ptr<EditItem>> items;

  uint32_t GetTypeTag() const override { return platform::kDocumentRootTag; }
  void Save(File&) const override {}
  void Load(File&) override {}
  void WriteChildren(File& file) const override {
    for (const auto& item : items) WriteChunk(*item, file);
  }
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    auto item = EditItem::CreateByType(tag);
    if (!item || items.size() >= 64) return nullptr;
    items.push_back(std::move(item));
    return items.back().get();
  }
};

void CheckFinite(const EditItem& item) {
  const auto* surface_item = dynamic_cast<const MultiLineItem*>(&item);
  if (!surface_item) return;
  for (const GeometryVertex& v : surface_item->Surface().Geometry().Vertices())
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  test_support::ModelWiring wiring;
  std::vector<std::byte> bytes(size - 1);
  if (size > 1) std::memcpy(bytes.data(), data + 1, size - 1);
  MemoryFile file(std::move(bytes));
  std::vector<std::unique_ptr<EditItem>> items;
  if (data[0] & 1) {
    try {
      Archive ar(file, Archive::Mode::Load);
      for (int i = 0; i < 16; ++i) {
        EditItem::FlatResult read = EditItem::ReadFromArchive(ar);
        if (read.status == EditItem::FlatRead::Unknown) break;
        if (read.item) items.push_back(std::move(read.item));
      }
    } catch (const ArchiveError&) {
      // A damaged flat document keeps the items read before the damage.
    }
  } else {
    ItemRoot root;
    ChunkReadLog log;
    StreamItem::ReadChunk(root, file, log);
    items = std::move(root.items);
  }

  SceneItems& scene = wiring.items;
  for (auto& item : items) {
    CheckFinite(*item);
    scene.AddObject(std::move(item));
  }
  scene.RebuildGroupTree();
  if (scene.GetObjectCount() > 0) {
    scene.SetSelected(scene.GetObject(0));
    scene.Copy();
    scene.Paste((data[0] & 2) != 0);
  }
  MemoryFile out;
  for (int i = 0; i < scene.GetObjectCount(); ++i) {
    CheckFinite(*scene.GetObject(i));
    StreamItem::WriteChunk(*scene.GetObject(i), out);
    Archive flat(out, Archive::Mode::Store);
    scene.GetObject(i)->Write(flat);
    flat.Close();
  }
  return 0;
}
