// Maps named by a document being read: looked for beside the document when missing where it says.
#include "core/texture_names.h"

namespace {

// The last part of a stored name, whichever separator it uses.
std::string FileNameOf(std::string_view name) {
  const size_t separator = name.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? name : name.substr(separator + 1));
}

}  // namespace

Result<int> TextureNames::LoadDocumentMap(std::string_view name) {
  Result<int> loaded = LoadMap(name);
  if (loaded || !document_) return loaded;
  if (!name.starts_with('?') && !FileExists(name)) {
    const std::filesystem::path beside = document_->folder / FileNameOf(name);
    if (FileExists(beside.string())) loaded = LoadMap(beside.string());
  }
  if (!loaded && std::ranges::find(document_->missing, name) == document_->missing.end())
    document_->missing.emplace_back(name);
  return loaded;
}

DocumentMapsScope::DocumentMapsScope(TextureNames& table, std::filesystem::path folder) : table_(table) {
  table_.document_ = TextureNames::DocumentMaps{std::move(folder), {}};
}

DocumentMapsScope::~DocumentMapsScope() { table_.document_.reset(); }

std::vector<std::string> DocumentMapsScope::Missing() const { return table_.document_->missing; }
