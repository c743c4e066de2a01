// Registry-shaped settings: keys with sub-keys holding string and 32-bit values, kept in INI files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separate trees of keys; each lives in its own file in the settings folder.
enum class SettingsRoot { CurrentUser, ClassesRoot, LocalMachine };

// The folder holding the settings files: $KELPA_CONFIG_DIR when set (tests), else the XDG
// config folder's "kelpa".
std::filesystem::path SettingsFolder();

class SettingsFile;

// A batch of changes to one root: keys opened on it read and change one copy of the file in memory, and
// Commit() writes the file once, when the batch is complete. Changes of a batch that is not committed are
// dropped. Keys opened on a batch must not outlive it.
class SettingsBatch {
 public:
  explicit SettingsBatch(SettingsRoot root);
  ~SettingsBatch();
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

  SettingsRoot Root() const { return root_; }
  SettingsFile& File() { return *file_; }
  // Writes the file when the batch changed it; false when it could not be written.
  bool Commit();

 private:
  SettingsRoot root_;
  std::unique_ptr<SettingsFile> file_;
};

// An open key "A\B\C" of one root. Alone, every read loads the file and every change stores it at once
// (through the replacing write of platform/files), so keys held by different parts of the program never see
// stale values; a file is only written when a change alters it. Opened on a batch, the key reads and
// changes the batch's copy instead. Key paths and value names compare without regard to ASCII case, as in
// the registry.
class SettingsKey {
 public:
  // Opens an existing key; empty when it does not exist.
  static std::optional<SettingsKey> Open(SettingsRoot root, std::string_view path);
  static std::optional<SettingsKey> Open(SettingsBatch& batch, std::string_view path);
  // Opens the key, creating it and its missing ancestors; `created` tells which happened.
  // Empty when the file cannot be written or the path is empty.
  static std::optional<SettingsKey> Create(SettingsRoot root, std::string_view path, bool* created = nullptr);
  static std::optional<SettingsKey> Create(SettingsBatch& batch, std::string_view path, bool* created = nullptr);
  // Deletes the key with all its sub-keys and values; false when it did not exist or the file
  // could not be written.
  static bool Delete(SettingsRoot root, std::string_view path);
  static bool Delete(SettingsBatch& batch, std::string_view path);

  const std::string& Path() const { return path_; }

  std::optional<std::uint32_t> ReadDword(std::string_view name) const;
  std::optional<std::string> ReadString(std::string_view name) const;
  // An empty name is the key's default value. False when the file cannot be written or the key
  // was deleted meanwhile.
  bool WriteDword(std::string_view name, std::uint32_t value);
  bool WriteString(std::string_view name, std::string_view text);
  bool DeleteValue(std::string_view name);

  // Immediate sub-key names and value names, in stored order.
  std::vector<std::string> SubKeys() const;
  std::vector<std::string> ValueNames() const;

 private:
  SettingsKey(SettingsRoot root, std::string path, SettingsBatch* batch)
      : root_(root), path_(std::move(path)), batch_(batch) {}
  static std::optional<SettingsKey> OpenIn(SettingsRoot root, SettingsBatch* batch, std::string_view path);
  static std::optional<SettingsKey> CreateIn(SettingsRoot root, SettingsBatch* batch, std::string_view path,
                                             bool* created);
  static bool DeleteIn(SettingsRoot root, SettingsBatch* batch, std::string_view path);
  bool WriteValue(std::string_view name, const std::string& stored);

  SettingsRoot root_;
  std::string path_;                // normalised: components joined by single backslashes, as first created
  SettingsBatch* batch_ = nullptr;  // null: each operation loads and stores the file itself
};

}  // namespace platform
