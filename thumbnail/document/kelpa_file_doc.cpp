// Finding the stored thumbnail among the root chunk's children, every length checked on the way.
#include "thumbnail/document/kelpa_file_doc.h"

#include <array>

#include "platform/chunks/document_root.h"

using thumbnail::Chunk;
using thumbnail::ChunkReader;

KelpaFileDoc::State KelpaFileDoc::ReadFile(const std::filesystem::path& path) {
  // Clearing first means a failed read never leaves the previous document's thumbnail or error
  // behind.
  DeleteContents();
  const Result<std::unique_ptr<thumbnail::FileSource>> source = thumbnail::FileSource::Open(path);
  if (!source) return Finish(State::Unreadable, "cannot be read: " + source.reason());
  return Read(*source.value());
}

KelpaFileDoc::State KelpaFileDoc::ReadBytes(std::span<const std::uint8_t> bytes) {
  DeleteContents();
  return Read(thumbnail::MemorySource(bytes));
}

void KelpaFileDoc::DeleteContents() {
  state_ = State::Empty;
  error_.clear();
  thumbnail_ = {};
}

KelpaFileDoc::State KelpaFileDoc::Read(const thumbnail::ByteSource& source) {
  std::array<std::uint8_t, 4> magic{};
  // The root tag is compared before any length is trusted. A file shorter than four bytes fails
  // ReadAt and lands here too.
  if (!source.ReadAt(0, magic) || thumbnail::LoadLittleEndian32(magic) != platform::kDocumentRootTag) {
    return Finish(State::NotChunkDocument, "the file does not begin with a Kelpa document's root chunk");
  }
  const ChunkReader reader(source);
  Chunk root;
  if (Status status = reader.ReadRoot(source.Size(), root); !status) {
    return Finish(State::Damaged, status.reason());
  }
  // The root's own body holds nothing the thumbnail needs; only its children are examined.
  Status recordStatus = Status::Ok();
  bool found = false;
  // Only the first child tagged as an image record is read. The walk stops there, so later records
  // are never looked at.
  const Status walk = reader.ForEachChild(root, [&](const Chunk& child) {
    if (child.tag1 != thumbnail::kImageRecordTag) return ChunkReader::Walk::Continue;
    found = true;
    recordStatus = thumbnail::ReadImageRecord(reader, child, thumbnail_);
    return ChunkReader::Walk::Stop;
  });
  // The outcomes are ranked. A damaged record comes first, then a usable thumbnail, then a damaged
  // child reported by the walk.
  if (!recordStatus) return Finish(State::Damaged, recordStatus.reason());
  if (found && !thumbnail_.Empty()) return Finish(State::Thumbnail, {});
  if (!walk) return Finish(State::Damaged, walk.reason());
  // A root cut short with no record found counts as damage, since the record may lie in the
  // missing bytes. A cut-short root whose record was read still yields its thumbnail.
  if (!found && root.cutShort) return Finish(State::Damaged, "the document is cut short before its thumbnail");
  return Finish(State::NoThumbnail, found ? "the stored thumbnail has no pixels" : "the document stores no thumbnail");
}

KelpaFileDoc::State KelpaFileDoc::Finish(State state, std::string error) {
  state_ = state;
  error_ = std::move(error);
  // Any state but Thumbnail drops the record, so an empty record read without error, such as 0 x
  // 96, is never handed out.
  if (state != State::Thumbnail) thumbnail_ = {};
  return state;
}
