// The texture name table as the core and modelling layers see it: names in, texture indices out.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {
class Texture;
}

// Maps are referred to by texture index; documents store their file names. The table itself lives in the
// draw layer; the composition root publishes it through `g_textureNames` before anything is made or read.
class TextureNames {
 public:
  // Texture indices run from 0 to kCapacity - 1.
  static constexpr int kCapacity = 100;

  virtual ~TextureNames() = default;

  // The index of `name`, its file loaded (again, when already known) into its slot; when the file cannot be
  // loaded, why, and the table as it was.
  virtual Result<int> LoadMap(std::string_view name) {
    const int index = AddName(name, "!");
    if (HoldsName(index, name)) return index;
    return Status::Error("the file cannot be loaded");
  }
  // The index of `name`, loading it (again, when already known) into its slot; on failure the index of
  // `fallback`, or 0.
  virtual int AddName(std::string_view name, std::string_view fallback) = 0;
  // As AddName, but a name already in the table is not loaded again.
  virtual int LoadRelative(std::string_view name, std::string_view fallback) = 0;
  // The form a name is kept and stored under: relative to the program folder with backslashes when the
  // file lies below it, tidied.
  virtual std::string NormaliseName(std::string_view name) const = 0;
  // The name the index was loaded under; empty for an unused or out-of-range index.
  virtual std::string GetFileName(int index) const = 0;
  // Whether the index was loaded from the file `name` names (an AddName that fell back was not): names
  // compare in their kept form, without regard to case.
  bool HoldsName(int index, std::string_view name) const {
    const std::string kept = GetFileName(index), wanted = NormaliseName(name);
    return std::ranges::equal(kept, wanted,
                              [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
  }
  // Whether the index holds a texture.
  virtual bool IsLoaded(int index) const = 0;
  // The texture of the index, or null; the table keeps the reference.
  virtual platform::Texture* GetTexture(int index) const = 0;
  // The du/dv bump texture derived from the index's texture, built on first use; null when there is none.
  virtual platform::Texture* GetBumpTexture(int /*index*/) { return nullptr; }
  // Painting: a new index holding a paintable one-level copy of the source's file (0 when none can be made),
  // the name an index is known and saved under from now on, and the bump texture made again on next use.
  virtual int Clone(int source) = 0;
  virtual void Rename(int index, std::string_view name) = 0;
  virtual void ReleaseBumpTexture(int index) = 0;
  // The file a painted copy was made from or last saved to, while its pixels are still exactly that file's
  // (every stroke since was undone); none otherwise.
  virtual std::optional<std::string> UnchangedFile(int /*index*/) { return std::nullopt; }

  // A map a document names, as LoadMap. While a document is read (DocumentMapsScope), a name with no file
  // where it says is looked for by its file name beside the document, so a document moved with its painted
  // maps finds them; a map found nowhere is noted.
  Result<int> LoadDocumentMap(std::string_view name);

 protected:
  // Whether a file lies where the name says; a painted copy's name says nowhere.
  virtual bool FileExists(std::string_view /*name*/) const { return false; }

 private:
  friend class DocumentMapsScope;
  struct DocumentMaps {
    std::filesystem::path folder;
    std::vector<std::string> missing;  // each once, in the order met
  };
  std::optional<DocumentMaps> document_;
};

// While it lives, the table knows the folder of the document being read (see LoadDocumentMap). Reads do
// not nest.
class DocumentMapsScope {
 public:
  DocumentMapsScope(TextureNames& table, std::filesystem::path folder);
  ~DocumentMapsScope();
  DocumentMapsScope(const DocumentMapsScope&) = delete;
  DocumentMapsScope& operator=(const DocumentMapsScope&) = delete;
  // The names, as the document stores them, of the maps it names that were found nowhere.
  std::vector<std::string> Missing() const;

 private:
  TextureNames& table_;
};

// The one table the model's items read maps through, set once at start-up by the composition root.
inline TextureNames* g_textureNames = nullptr;
