// The settings keys over GLib key files: one group per key path, one entry per value.
#include "platform/settings/settings_key.h"

#include <glib.h>

#include <cstdlib>
#include <memory>
#include <span>

#include "platform/files/replace_file.h"

namespace platform {
namespace {

// Each stored value starts with a type tag: "dword:" followed by the hex digits that WriteDword
// writes, or "sz:" followed by the string as given. A read that finds the other type's tag returns
// empty.
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kStringPrefix = "sz:";

// These deleters give GLib allocations an owner, so every early return frees the key file, the
// strings and the string lists it hands out.
struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct StrvDeleter {
  void operator()(gchar** list) const { g_strfreev(list); }
};
using GTextList = std::unique_ptr<gchar*, StrvDeleter>;

// Only ASCII letters fold. Any byte above 0x7F must match exactly, so "Ä" and "ä" count as
// different names.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
  }
  return true;
}

// "A\\B\C" -> "A\B\C"; empty when the path names no key or holds characters a group cannot.
std::string NormalisePath(std::string_view path) {
  std::string out;
  std::string component;
  // Either slash splits components, and flush drops the empty ones that repeated, leading or
  // trailing separators make. For example, "/A//b/" becomes "A\b", and a path made only of
  // separators becomes empty.
  auto flush = [&] {
    if (component.empty()) return;
    if (!out.empty()) out += '\\';
    out += component;
    component.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      flush();
    } else if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20) {
      // Brackets and control characters cannot sit in a key-file group header, so the whole path
      // is refused rather than cleaned.
      return {};
    } else {
      component += c;
    }
  }
  flush();
  return out;
}

// These bytes are kept as they are. Every other byte is escaped, so a value literally named "@" is
// stored as "%40" and cannot collide with the default value's "@".
bool IsPlainNameChar(char c) { return g_ascii_isalnum(c) || c == '_' || c == '.' || c == '-'; }

// Value names become key-file entry names: "@" for the default value, other bytes %XX-escaped.
std::string EncodeValueName(std::string_view name) {
  if (name.empty()) return "@";
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // A space is kept only between other characters. A leading or trailing one is escaped, so " a
    // b" is stored as "%20a b".
    const bool innerSpace = c == ' ' && i != 0 && i + 1 != name.size();
    if (IsPlainNameChar(c) || innerSpace) {
      out += c;
    } else {
      // Each escaped byte becomes two uppercase hex digits. For example, '=' (0x3D) gives high
      // nibble 3 and low nibble 13, which is "%3D".
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string DecodeValueName(std::string_view entry) {
  if (entry == "@") return {};
  std::string out;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // Only a '%' followed by two hex digits of either case is decoded. A lone or malformed '%'
    // passes through unchanged.
    if (entry[i] == '%' && i + 2 < entry.size() && g_ascii_isxdigit(entry[i + 1]) && g_ascii_isxdigit(entry[i + 2])) {
      out += static_cast<char>(g_ascii_xdigit_value(entry[i + 1]) * 16 + g_ascii_xdigit_value(entry[i + 2]));
      i += 2;
    } else {
      out += entry[i];
    }
  }
  return out;
}

// Each root maps to its own file in SettingsFolder(). A value outside the enum falls back to the
// user file.
const char* RootFileName(SettingsRoot root) {
  switch (root) {
    case SettingsRoot::CurrentUser:
      return "user.ini";
    case SettingsRoot::ClassesRoot:
      return "classes.ini";
    case SettingsRoot::LocalMachine:
      return "machine.ini";
  }
  return "user.ini";
}

// True only for strict descendants: a backslash must follow right after the ancestor's length. So
// "A\BC" is not below "A\B", while "a\b\C" is, because the prefix compares without case.
bool IsBelow(std::string_view group, std::string_view ancestor) {
  return group.size() > ancestor.size() && group[ancestor.size()] == '\\' &&
         EqualNoCase(group.substr(0, ancestor.size()), ancestor);
}

}  // namespace

// One root's file, loaded for one operation or one batch.
class SettingsFile {
 public:
  // The result of loading is ignored, so a missing or unreadable file leaves an empty key file.
  // Comments are kept so that Save writes them back. stored_ takes the text as loaded, so an
  // unchanged file is never rewritten.
  explicit SettingsFile(SettingsRoot root) : path_(SettingsFolder() / RootFileName(root)), file_(g_key_file_new()) {
    g_key_file_load_from_file(file_.get(), path_.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    stored_ = Text();
  }

  std::vector<std::string> Groups() const {
    std::vector<std::string> out;
    GTextList groups(g_key_file_get_groups(file_.get(), nullptr));
    for (gchar** g = groups.get(); *g; ++g) out.emplace_back(*g);
    return out;
  }

  // The stored group name matching `path` without regard to case.
  std::optional<std::string> FindGroup(std::string_view path) const {
    // Each lookup scans every group. The stored spelling is returned, so "a\b" finds "A\B" and
    // callers go on using "A\B".
    for (const std::string& group : Groups()) {
      if (EqualNoCase(group, path)) return group;
    }
    return std::nullopt;
  }

  std::vector<std::string> Entries(const std::string& group) const {
    std::vector<std::string> out;
    GTextList keys(g_key_file_get_keys(file_.get(), group.c_str(), nullptr, nullptr));
    // A group that does not exist gives a null list and so an empty result.
    if (!keys) return out;
    for (gchar** k = keys.get(); *k; ++k) out.emplace_back(*k);
    return out;
  }

  std::optional<std::string> FindEntry(const std::string& group, std::string_view name) const {
    for (const std::string& entry : Entries(group)) {
      // Entries are compared after decoding, so "Foo" finds a stored "foo". Callers then write to
      // that entry instead of adding a second spelling of the same name.
      if (EqualNoCase(DecodeValueName(entry), name)) return entry;
    }
    return std::nullopt;
  }

  std::optional<std::string> Get(const std::string& group, const std::string& entry) const {
    GText text(g_key_file_get_string(file_.get(), group.c_str(), entry.c_str(), nullptr));
    if (!text) return std::nullopt;
    return std::string(text.get());
  }

  void Set(const std::string& group, const std::string& entry, const std::string& text) {
    g_key_file_set_string(file_.get(), group.c_str(), entry.c_str(), text.c_str());
  }

  void RemoveEntry(const std::string& group, const std::string& entry) {
    g_key_file_remove_key(file_.get(), group.c_str(), entry.c_str(), nullptr);
  }

  // A key file has no call to add an empty group; a set and remove leaves the group behind.
  void AddGroup(const std::string& group) {
    // Callers use this only for groups that are not there yet. On an existing group, the remove
    // would also delete its default value "@".
    g_key_file_set_string(file_.get(), group.c_str(), "@", "");
    g_key_file_remove_key(file_.get(), group.c_str(), "@", nullptr);
  }

  void RemoveGroup(const std::string& group) { g_key_file_remove_group(file_.get(), group.c_str(), nullptr); }

  // Writes the file when its text changed since it was loaded or last saved.
  bool Save() {
    // The full serialised text is compared. A write of an equal value, or a change that is later
    // undone, therefore leaves the file on disk untouched.
    const std::string text = Text();
    if (text == stored_) return true;
    std::error_code error;
    // The settings folder may not exist before the first save, so it is created here. On failure
    // stored_ keeps its old text, so the next Save tries again.
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error || !ReplaceFile(path_, std::as_bytes(std::span(text.data(), text.size())))) return false;
    stored_ = text;
    return true;
  }

 private:
  std::string Text() const {
    gsize length = 0;
    const GText text(g_key_file_to_data(file_.get(), &length, nullptr));
    return text ? std::string(text.get(), length) : std::string();
  }

  std::filesystem::path path_;
  KeyFilePtr file_;
  std::string stored_;  // the text on disk as far as this copy knows
};

namespace {

// The root's file for one operation: a batch's copy, or one loaded now and stored by Store().
class FileAccess {
 public:
  // With a batch, loaded_ stays null and file_ refers to the batch's copy. Otherwise loaded_ owns
  // a fresh load. loaded_ is declared before file_, so it is built first, which *loaded_ requires.
  FileAccess(SettingsRoot root, SettingsBatch* batch)
      : loaded_(batch ? nullptr : std::make_unique<SettingsFile>(root)), file_(batch ? batch->File() : *loaded_) {}
  SettingsFile* operator->() { return &file_; }
  // A batch stores its changes when it is committed.
  bool Store() { return !loaded_ || loaded_->Save(); }

 private:
  std::unique_ptr<SettingsFile> loaded_;
  SettingsFile& file_;
};

}  // namespace

std::filesystem::path SettingsFolder() {
  // An empty KELPA_CONFIG_DIR counts as unset.
  if (const char* dir = std::getenv("KELPA_CONFIG_DIR"); dir && *dir) return dir;
  return std::filesystem::path(g_get_user_config_dir()) / "kelpa";
}

// A batch loads its file once, here. Keys opened on it see the batch's own uncommitted changes,
// but not changes written to the file by others afterwards.
SettingsBatch::SettingsBatch(SettingsRoot root) : root_(root), file_(std::make_unique<SettingsFile>(root)) {}

SettingsBatch::~SettingsBatch() = default;

bool SettingsBatch::Commit() { return file_->Save(); }

std::optional<SettingsKey> SettingsKey::Open(SettingsRoot root, std::string_view path) {
  return OpenIn(root, nullptr, path);
}

std::optional<SettingsKey> SettingsKey::Open(SettingsBatch& batch, std::string_view path) {
  return OpenIn(batch.Root(), &batch, path);
}

std::optional<SettingsKey> SettingsKey::OpenIn(SettingsRoot root, SettingsBatch* batch, std::string_view path) {
  // Opening changes nothing, so the loaded file is dropped without storing. The key keeps the
  // group's stored spelling, not the caller's.
  const std::string wanted = NormalisePath(path);
  if (wanted.empty()) return std::nullopt;
  const std::optional<std::string> group = FileAccess(root, batch)->FindGroup(wanted);
  if (!group) return std::nullopt;
  return SettingsKey(root, *group, batch);
}

std::optional<SettingsKey> SettingsKey::Create(SettingsRoot root, std::string_view path, bool* created) {
  return CreateIn(root, nullptr, path, created);
}

std::optional<SettingsKey> SettingsKey::Create(SettingsBatch& batch, std::string_view path, bool* created) {
  return CreateIn(batch.Root(), &batch, path, created);
}

std::optional<SettingsKey> SettingsKey::CreateIn(SettingsRoot root, SettingsBatch* batch, std::string_view path,
                                                 bool* created) {
  const std::string wanted = NormalisePath(path);
  if (wanted.empty()) return std::nullopt;
  FileAccess file(root, batch);
  // An existing key writes nothing and reports created as false.
  if (const std::optional<std::string> group = file->FindGroup(wanted)) {
    if (created) *created = false;
    return SettingsKey(root, *group, batch);
  }
  // Ancestors keep the spelling they already have; new components take the caller's.
  std::string resolved;
  std::size_t start = 0;
  // Walks each prefix that ends at a component boundary. Setting start past the last component
  // ends the loop. For example, for "A\b\C" with only "a" stored, "A" resolves to "a", then "a\b"
  // and "a\b\C" are added. An existing deeper group replaces resolved wholesale.
  while (start <= wanted.size()) {
    std::size_t end = wanted.find('\\', start);
    if (end == std::string::npos) end = wanted.size();
    const std::string prefix = wanted.substr(0, end);
    const std::optional<std::string> existing = file->FindGroup(prefix);
    const std::string component = wanted.substr(start, end - start);
    resolved = existing ? *existing : (resolved.empty() ? component : resolved + '\\' + component);
    if (!existing) file->AddGroup(resolved);
    start = end + 1;
  }
  // When the write fails, the new groups exist only in the dropped copy, so the result is empty.
  // With a batch, Store always succeeds.
  if (!file.Store()) return std::nullopt;
  if (created) *created = true;
  return SettingsKey(root, resolved, batch);
}

bool SettingsKey::Delete(SettingsRoot root, std::string_view path) { return DeleteIn(root, nullptr, path); }

bool SettingsKey::Delete(SettingsBatch& batch, std::string_view path) { return DeleteIn(batch.Root(), &batch, path); }

bool SettingsKey::DeleteIn(SettingsRoot root, SettingsBatch* batch, std::string_view path) {
  const std::string wanted = NormalisePath(path);
  if (wanted.empty()) return false;
  FileAccess file(root, batch);
  const std::optional<std::string> group = file->FindGroup(wanted);
  if (!group) return false;
  // Descendants go first, matched against the stored spelling without case, so sub-keys with a
  // different case are removed as well.
  for (const std::string& other : file->Groups()) {
    if (IsBelow(other, *group)) file->RemoveGroup(other);
  }
  file->RemoveGroup(*group);
  return file.Store();
}

std::optional<std::uint32_t> SettingsKey::ReadDword(std::string_view name) const {
  FileAccess file(root_, batch_);
  const std::optional<std::string> entry = file->FindEntry(path_, name);
  if (!entry) return std::nullopt;
  const std::optional<std::string> text = file->Get(path_, *entry);
  if (!text || !text->starts_with(kDwordPrefix)) return std::nullopt;
  const std::string digits = text->substr(kDwordPrefix.size());
  // One to eight hex digits, so strtoul cannot exceed 32 bits. For example, "dword:ff" reads as
  // 255, while "dword:" or nine digits read as empty.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  for (char c : digits) {
    if (!g_ascii_isxdigit(c)) return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
}

std::optional<std::string> SettingsKey::ReadString(std::string_view name) const {
  FileAccess file(root_, batch_);
  const std::optional<std::string> entry = file->FindEntry(path_, name);
  if (!entry) return std::nullopt;
  std::optional<std::string> text = file->Get(path_, *entry);
  // A value written by WriteDword reads as empty here, not as its hex text.
  if (!text || !text->starts_with(kStringPrefix)) return std::nullopt;
  return text->substr(kStringPrefix.size());
}

bool SettingsKey::WriteValue(std::string_view name, const std::string& stored) {
  FileAccess file(root_, batch_);
  // Setting a string would silently recreate a group. This check makes a write to a key deleted
  // meanwhile fail instead.
  if (!file->FindGroup(path_)) return false;
  // An existing entry keeps its stored spelling. Only a new value gets an encoded name.
  const std::string entry = file->FindEntry(path_, name).value_or(EncodeValueName(name));
  file->Set(path_, entry, stored);
  return file.Store();
}

bool SettingsKey::WriteDword(std::string_view name, std::uint32_t value) {
  char digits[9];
  // Always eight lowercase digits plus the terminator. For example, 255 is stored as
  // "dword:000000ff".
  g_snprintf(digits, sizeof digits, "%08x", value);
  return WriteValue(name, std::string(kDwordPrefix) + digits);
}

bool SettingsKey::WriteString(std::string_view name, std::string_view text) {
  return WriteValue(name, std::string(kStringPrefix) + std::string(text));
}

bool SettingsKey::DeleteValue(std::string_view name) {
  FileAccess file(root_, batch_);
  const std::optional<std::string> entry = file->FindEntry(path_, name);
  if (!entry) return false;
  file->RemoveEntry(path_, *entry);
  return file.Store();
}

std::vector<std::string> SettingsKey::SubKeys() const {
  std::vector<std::string> out;
  for (const std::string& group : FileAccess(root_, batch_)->Groups()) {
    // Only direct children count. For example, for "A" with groups "A\B", "A\B\C" and "a\D", this
    // yields "B" and "D" in group order. A grandchild whose parent group is missing is not listed.
    if (!IsBelow(group, path_)) continue;
    const std::string rest = group.substr(path_.size() + 1);
    if (rest.find('\\') == std::string::npos) out.push_back(rest);
  }
  return out;
}

std::vector<std::string> SettingsKey::ValueNames() const {
  std::vector<std::string> out;
  // Names are decoded, so the default value is listed as an empty string.
  for (const std::string& entry : FileAccess(root_, batch_)->Entries(path_)) out.push_back(DecodeValueName(entry));
  return out;
}

}  // namespace platform
