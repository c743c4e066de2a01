// The chunked document and the older flat format, on any File and on disk with safe replacement.
#include "scene/documents/document_io.h"

#include <array>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/image_serializable.h"
#include "core/texture_names.h"
#include "modelling/objects/edit_item.h"
#include "modelling/objects/scene_items.h"
#include "platform/chunks/archive.h"
#include "platform/files/archive_error.h"
#include "platform/files/disk_file.h"
#include "platform/files/memory_file.h"

namespace {

constexpr const char* kWriterName = "Kelpa";
// The flat format's per-item class tag: no item takes fewer bytes.
constexpr uint64_t kFlatTagSize = 8;

void AddProblem(std::string& problems, const std::string& text) { problems += text + "\n"; }

// The writing of one document format, for a replacing write.
template <typename Writer>
class WrittenBy : public FileContents {
 public:
  explicit WrittenBy(Writer write) : write_(std::move(write)) {}
  void WriteTo(File& file) const override { write_(file); }

 private:
  Writer write_;
};

// Replaces the file at `path` with what `write` writes, whole or not at all.
template <typename Writer>
Status WriteReplacing(const std::filesystem::path& path, Writer write) {
  return ReplaceFileWith(path, WrittenBy<Writer>(std::move(write)));
}

// The whole file in memory: a document is read in many small chunk bodies, each followed by a seek to
// its recorded end, which costs a system call apiece on disk and nothing in memory.
Result<MemoryFile> ReadWholeFile(const std::filesystem::path& path) {
  Result<std::vector<std::byte>> bytes = DiskFile::ReadWhole(path);
  if (!bytes) return Status::Error(bytes.reason());
  return MemoryFile(std::move(bytes.value()));
}

// Reads the file whole with `read`, looking for the maps it names beside it too.
template <typename Reader>
Result<DocumentRead> ReadDocumentFile(SceneItems& items, const std::filesystem::path& path, Reader read) {
  Result<MemoryFile> file = ReadWholeFile(path);
  if (!file) return Status::Error(file.reason());
  const DocumentMapsScope maps(*g_textureNames, path.parent_path());
  DocumentRead result = read(items, file.value());
  result.missingMaps = maps.Missing();
  return result;
}

}  // namespace

void DocumentRoot::Save(File& file) const {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteString(kFormatText);
  ar.WriteString(kWriterName);
  ar.WriteBytes(std::array<std::byte, 8>{});
  ar.WriteString("");
  ar.WriteU32(0);
  ar.Close();
}

void DocumentRoot::Load(File& file) {
  Archive ar(file, Archive::Mode::Load);
  try {
    ar.ReadString();
    ar.ReadString();
    std::array<std::byte, 8> opaque{};
    ar.ReadBytes(opaque);
    ar.ReadString();
    ar.ReadU32();
  } catch (const ArchiveError&) {
    // Nothing in these fields is used, so a short body loses nothing.
  }
}

void DocumentRoot::WriteChildren(File& file) const {
  WriteChunk(thumbnail_, file);
  for (int i = 0; i < items_.GetObjectCount(); ++i) WriteChunk(*items_.GetObject(i), file);
}

StreamItem* DocumentRoot::CreateChild(uint32_t tag, uint32_t) {
  std::unique_ptr<EditItem> item = EditItem::CreateByType(tag);
  if (!item) return nullptr;
  // Its number is read with it; FinishLoad numbers those that have none.
  return items_.AppendUnnumbered(std::move(item));
}

bool DocumentRoot::FinishLoad() {
  items_.NumberUnnumberedItems();
  items_.RebuildGroupTree();
  return true;
}

void WriteDocument(const SceneItems& items, File& file, BackBufferSource& thumbnails) {
  // The root only reads through the list it is given, so the const list may serve it.
  const DocumentRoot root(const_cast<SceneItems&>(items), ImageSerializable(thumbnails));
  StreamItem::WriteChunk(root, file);
}

DocumentRead ReadDocument(SceneItems& items, File& file) {
  DocumentRead result;
  const std::optional<ChunkPeek> peek = PeekChunkHeader(file);
  if (!peek || peek->tag != platform::kDocumentRootTag) return result;
  result.chunked = true;
  const int before = items.GetObjectCount();
  DocumentRoot root(items);
  ChunkReadLog log;
  try {
    StreamItem::ReadChunk(root, file, log);
  } catch (const ArchiveError& failure) {
    log.Add(platform::kDocumentRootTag, 0, failure.what());
    root.FinishLoad();
  }
  // An item the damage cut off before any of its curves would vanish at the next frame: it is not kept.
  if (log.Damaged())
    for (int i = items.GetObjectCount() - 1; i >= before; --i)
      if (items.GetObject(i)->IsEmpty()) items.RemoveObject(items.GetObject(i));
  result.itemsRead = items.GetObjectCount() - before;
  result.problems = log.Summary();
  return result;
}

void WriteFlatDocument(const SceneItems& items, File& file) {
  Archive ar(file, Archive::Mode::Store);
  ar.WriteU32(static_cast<uint32_t>(items.GetObjectCount()));
  for (int i = 0; i < items.GetObjectCount(); ++i) items.GetObject(i)->Write(ar);
  ar.Close();
}

DocumentRead ReadFlatDocument(SceneItems& items, File& file) {
  DocumentRead result;
  uint32_t count = 0;
  uint32_t index = 0;
  try {
    Archive ar(file, Archive::Mode::Load);
    count = ar.ReadU32();
    const uint64_t room = ar.Remaining() / kFlatTagSize;
    if (count > room) {
      AddProblem(result.problems, "the item count " + std::to_string(count) + " is more than the file holds");
      count = static_cast<uint32_t>(room);
    }
    for (; index < count; ++index) {
      if (ar.Remaining() == 0) {
        AddProblem(result.problems, "the file ends after " + std::to_string(index) + " items");
        break;
      }
      EditItem::FlatResult read = EditItem::ReadFromArchive(ar);
      if (read.status == EditItem::FlatRead::Unknown) {
        AddProblem(result.problems, "item " + std::to_string(index + 1) + " has an unknown class tag");
        break;
      }
      if (read.status == EditItem::FlatRead::Item) {
        items.AppendUnnumbered(std::move(read.item));
        ++result.itemsRead;
      }
    }
  } catch (const ArchiveError& failure) {
    AddProblem(result.problems, "item " + std::to_string(index + 1) + ": " + failure.what());
  }
  if (result.itemsRead == 0 && count > 0 && result.problems.empty())
    AddProblem(result.problems, "no item could be read");
  items.NumberUnnumberedItems();
  items.RebuildGroupTree();
  return result;
}

Result<DocumentRead> OpenDocumentFile(SceneItems& items, const std::filesystem::path& path) {
  return ReadDocumentFile(items, path, [](SceneItems& into, File& file) {
    DocumentRead read = ReadDocument(into, file);
    if (read.chunked) return read;
    file.Seek(0);
    return ReadFlatDocument(into, file);
  });
}

Result<DocumentRead> ReadOldFormatFile(SceneItems& items, const std::filesystem::path& path) {
  return ReadDocumentFile(items, path, ReadFlatDocument);
}

Status SaveDocumentFile(const SceneItems& items, const std::filesystem::path& path, BackBufferSource& thumbnails) {
  return WriteReplacing(path, [&](File& file) { WriteDocument(items, file, thumbnails); });
}

Status SaveOldFormatFile(const SceneItems& items, const std::filesystem::path& path) {
  return WriteReplacing(path, [&items](File& file) { WriteFlatDocument(items, file); });
}

int CountItemsLostInFlatFormat(const SceneItems& items) {
  int lost = 0;
  for (int i = 0; i < items.GetObjectCount(); ++i) {
    const std::string_view tag = items.GetObject(i)->GetClassTag();
    if (tag != "EDTCURVE" && tag != "EDTLATHE" && tag != "EDITLINE" && tag != "EDITLOFT") ++lost;
  }
  return lost;
}
