// The texture name table: loading by name once, fallbacks, reloads, paintable clones and bump textures.
#include "draw/texture_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/d3d_util.h"
#include "platform/files/document_path.h"
#include "platform/gfx/texture_from_file.h"

namespace {

char LowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The reason a file could not be read, without the file's path in front: callers name the file themselves.
std::string WithoutPath(const std::string& reason, const std::filesystem::path& path) {
  const std::string prefix = path.string() + ": ";
  return reason.starts_with(prefix) ? reason.substr(prefix.size()) : reason;
}

// Whether two textures' first levels hold the same texels.
bool SameLevelZero(platform::Texture& a, platform::Texture& b) {
  platform::SurfaceDesc da{}, db{};
  if (platform::Failed(a.GetLevelDesc(0, &da)) || platform::Failed(b.GetLevelDesc(0, &db)) || da.width != db.width ||
      da.height != db.height || da.format != db.format || da.format != platform::Format::A8R8G8B8)
    return false;
  platform::LockedRect la{}, lb{};
  if (platform::Failed(a.LockRect(0, &la, nullptr, platform::Lock::ReadOnly))) return false;
  bool same = false;
  if (platform::Succeeded(b.LockRect(0, &lb, nullptr, platform::Lock::ReadOnly))) {
    same = true;
    const size_t row = size_t{da.width} * 4;
    for (uint32_t y = 0; same && y < da.height; ++y)
      same = std::memcmp(static_cast<const std::byte*>(la.bits) + ptrdiff_t{la.pitch} * y,
                         static_cast<const std::byte*>(lb.bits) + ptrdiff_t{lb.pitch} * y, row) == 0;
    b.UnlockRect(0);
  }
  a.UnlockRect(0);
  return same;
}

}  // namespace

TextureFileLoader DeviceTextureLoader() {
  return [](platform::Device& device, const std::filesystem::path& path,
            uint32_t levels) -> Result<platform::LoadedTexture> {
    platform::TextureFromFileOptions options;
    options.mipLevels = levels;
    // Painting, raytracing and the bump builder all read 4-byte texels.
    options.format = platform::Format::A8R8G8B8;
    Result<platform::LoadedTexture> result = platform::CreateTextureFromFile(device, path, options);
    if (!result) return Status::Error(WithoutPath(result.reason(), path));
    return result;
  };
}

TextureNameTable::TextureNameTable(std::filesystem::path programFolder, TextureFileLoader loader)
    : programFolder_(std::move(programFolder)), loader_(std::move(loader)) {}

std::string TextureNameTable::NormaliseName(std::string_view name) const {
  // Clone names and names never entered are no paths.
  if (name.starts_with('?') || name.starts_with('!')) return std::string(name);
  return platform::TidyStoredName(name, programFolder_);
}

std::string TextureNameTable::Key(std::string_view normalised) {
  std::string key(normalised);
  for (char& c : key) c = IsSeparator(c) ? '\\' : LowerChar(c);
  return key;
}

std::optional<int> TextureNameTable::Find(std::string_view normalised) const {
  const auto it = names_.find(Key(normalised));
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

int TextureNameTable::Fallback(std::string_view name, std::string_view fallback) {
  // A name equal to its fallback ends here, so a missing fallback cannot recurse.
  if (EqualNoCase(name, fallback)) return 0;
  return AddName(fallback, fallback);
}

Result<platform::LoadedTexture> TextureNameTable::LoadFile(std::string_view name, uint32_t levels) {
  // Clone names and names that are never entered name no file.
  if (name.starts_with('?')) return Status::Error("it is a painted map that was never saved");
  if (!device_ || !loader_ || name.empty() || name.front() == '!')
    return Status::Error("there is no image file to load");
  return loader_(*device_, platform::ResolveDocumentPath(name, programFolder_), levels);
}

Result<int> TextureNameTable::LoadMap(std::string_view name) {
  const std::string normalised = NormaliseName(name);
  const std::optional<int> found = Find(normalised);
  // A painted copy is found by its name; its pixels are in no file.
  if (found && normalised.starts_with('?')) return *found;
  // Looked up before the full-table test: a name already loaded is found even in a full table.
  if (!found && count_ == kCapacity)
    return Status::Error("no more than " + std::to_string(kCapacity) + " maps can be loaded at once");
  // Loaded before any slot changes, so a file that cannot be read leaves the table as it was.
  Result<platform::LoadedTexture> loaded = LoadFile(normalised, 0);
  if (!loaded) return Status::Error(loaded.reason());
  const int slot = found ? *found : count_++;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.texture = std::move(loaded.value().texture);
  s.info = loaded.value().info;
  s.bump.Reset();
  s.origin = normalised;
  // A slot found again keeps the name it was first loaded under: items that point at it by index are saved
  // under that name, which another spelling of the same file must not change.
  if (!found) {
    s.name = normalised;
    names_[Key(normalised)] = slot;
  }
  return slot;
}

int TextureNameTable::AddName(std::string_view name, std::string_view fallback) {
  if (NormaliseName(name).starts_with('!')) return 0;
  const Result<int> loaded = LoadMap(name);
  return loaded ? loaded.value() : Fallback(name, fallback);
}

int TextureNameTable::LoadRelative(std::string_view name, std::string_view fallback) {
  if (const std::optional<int> slot = Find(NormaliseName(name))) return *slot;
  return AddName(name, fallback);
}

int TextureNameTable::Reload(std::string_view name, std::string_view fallback) {
  return Find(NormaliseName(name)) ? AddName(name, fallback) : Fallback(name, fallback);
}

int TextureNameTable::Clone(int source) {
  // The table has exactly 100 places; a clone never writes past them.
  if (count_ == kCapacity || source < 0 || source >= count_) return 0;
  const int slot = count_++;
  const std::string sourceName = slots_[static_cast<size_t>(source)].name;
  std::string name = "?";
  name += std::to_string(cloneCounter_++);
  name += ",Clone?";
  name += sourceName;
  name += ".BMP";
  names_[Key(name)] = slot;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.texture.Reset();
  Result<platform::LoadedTexture> loaded = LoadFile(sourceName, 1);
  if (!loaded) return 0;
  s.texture = std::move(loaded.value().texture);
  s.name = name;
  s.origin = sourceName;
  // The record describes the copy itself, so views sizing a quad by it never see a zero height.
  s.info = loaded.value().info;
  platform::SurfaceDesc desc;
  if (s.texture->GetLevelDesc(0, &desc) == platform::Status::Ok) {
    s.info.width = desc.width;
    s.info.height = desc.height;
  }
  s.info.mipLevels = s.texture->GetLevelCount();
  return slot;
}

void TextureNameTable::Rename(int index, std::string_view name) {
  if (index < 0 || index >= count_) return;
  Slot& s = slots_[static_cast<size_t>(index)];
  // A file's name leaves the map, so asking for it loads its file afresh instead of over the painting. A
  // painted copy's name names no file: undo steps and clipboard copies taken before a save still refer to
  // the copy by it.
  if (const auto it = names_.find(Key(s.name)); it != names_.end() && it->second == index && !s.name.starts_with('?'))
    names_.erase(it);
  const std::string renamed = NormaliseName(name);
  // The pixels are those of the file last named: the one they were loaded from or saved to.
  if (!renamed.starts_with('?'))
    s.origin = renamed;
  else if (!s.name.starts_with('?'))
    s.origin = s.name;
  s.name = renamed;
  names_[Key(s.name)] = index;
}

std::optional<std::string> TextureNameTable::UnchangedFile(int index) {
  if (index < 0 || index >= count_) return std::nullopt;
  const Slot& s = slots_[static_cast<size_t>(index)];
  if (!s.texture || s.origin.empty()) return std::nullopt;
  const Result<platform::LoadedTexture> file = LoadFile(s.origin, 1);
  if (!file || !SameLevelZero(*s.texture, *file.value().texture)) return std::nullopt;
  return s.origin;
}

bool TextureNameTable::FileExists(std::string_view name) const {
  const std::string normalised = NormaliseName(name);
  if (normalised.empty() || normalised.starts_with('?') || normalised.starts_with('!')) return false;
  std::error_code ignored;
  return std::filesystem::is_regular_file(platform::ResolveDocumentPath(normalised, programFolder_), ignored);
}

std::string TextureNameTable::GetFileName(int index) const {
  return IsSlot(index) ? slots_[static_cast<size_t>(index)].name : std::string();
}

bool TextureNameTable::IsLoaded(int index) const { return GetTexture(index) != nullptr; }

platform::Texture* TextureNameTable::GetTexture(int index) const {
  return IsSlot(index) ? slots_[static_cast<size_t>(index)].texture.get() : nullptr;
}

platform::ImageInfo TextureNameTable::GetImageInfo(int index) const {
  return IsSlot(index) ? slots_[static_cast<size_t>(index)].info : platform::ImageInfo{};
}

platform::Texture* TextureNameTable::GetBumpTexture(int index) {
  if (!IsSlot(index)) return nullptr;
  Slot& s = slots_[static_cast<size_t>(index)];
  if (!s.bump && s.texture && device_) s.bump = D3DUtil_CreateBumpTexture(*device_, *s.texture);
  return s.bump.get();
}

void TextureNameTable::ReleaseBumpTexture(int index) {
  if (IsSlot(index)) slots_[static_cast<size_t>(index)].bump.Reset();
}
