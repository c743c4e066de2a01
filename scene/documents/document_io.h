// Reading and writing the scene's object list as a chunked document or in the older flat format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image_serializable.h"
#include "core/thumbnail_capture.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/document_root.h"
#include "platform/chunks/stream_item.h"
#include "platform/status.h"

class File;
class SceneItems;

// The document's root chunk: five header fields, the thumbnail, then one chunk per item in list order.
// Reading appends the items it can make to the list; every other child (the thumbnail) is skipped.
class DocumentRoot : public StreamItem {
 public:
  static constexpr const char* kFormatText = "Kelpa3D1.5";

  // A root to read into; one to write carries the thumbnail it writes.
  explicit DocumentRoot(SceneItems& items, ImageSerializable thumbnail = {})
      : items_(items), thumbnail_(std::move(thumbnail)) {}

  uint32_t GetTypeTag() const override { return platform::kDocumentRootTag; }
  void Save(File& file) const override;
  // The fields are read and ignored; only the magic identifies a document. A body shorter than its
  // fields is read as far as it goes, and the items after it are read all the same.
  void Load(File& file) override;
  void WriteChildren(File& file) const override;
  StreamItem* CreateChild(uint32_t tag, uint32_t tag2) override;
  bool FinishLoad() override;

 private:
  SceneItems& items_;
  ImageSerializable thumbnail_;
};

// What reading a document gave. Damage is not a failure: reading stops at it and keeps what came before.
struct DocumentRead {
  bool chunked = false;  // it began with the document magic
  int itemsRead = 0;     // items appended to the list
  // Where reading stopped early or skipped something, one reason a line; empty for a sound file.
  std::string problems;
  // The maps the document names that were found neither where it says nor beside it, as it names them.
  std::vector<std::string> missingMaps;

  bool Damaged() const { return !problems.empty(); }
  // Nothing was read that may replace a model: the damage came before any item.
  bool NothingBeforeDamage() const { return Damaged() && itemsRead == 0; }
};

// Chunked documents, on any File, the thumbnail taken from the back buffer the source lends. Reading stops at
// damage and keeps every item read before it.
void WriteDocument(const SceneItems& items, File& file, BackBufferSource& thumbnails);
DocumentRead ReadDocument(SceneItems& items, File& file);

// The older flat format: a 32-bit item count, then each item's class tag and body. The count is bounded
// by the bytes in the file; reading stops at an unknown tag or at the end, keeping what was read.
void WriteFlatDocument(const SceneItems& items, File& file);
DocumentRead ReadFlatDocument(SceneItems& items, File& file);

// Files on disk. A document opens as chunked when it starts with the magic, else as the flat format. A map
// it names that is not where it says is looked for beside it (a document moved with its painted maps).
// They fail only when the file cannot be read at all; the reason is the system's, without the path.
Result<DocumentRead> OpenDocumentFile(SceneItems& items, const std::filesystem::path& path);
Result<DocumentRead> ReadOldFormatFile(SceneItems& items, const std::filesystem::path& path);
// Both writers replace the file whole (platform/files/replace_file.h): a failed or interrupted save leaves
// the previous file as it was. A failure says why, without the path (the caller's to name).
Status SaveDocumentFile(const SceneItems& items, const std::filesystem::path& path, BackBufferSource& thumbnails);
Status SaveOldFormatFile(const SceneItems& items, const std::filesystem::path& path);

// Items the flat format writes as a bare tag and cannot read back (groups, meshes).
int CountItemsLostInFlatFormat(const SceneItems& items);
