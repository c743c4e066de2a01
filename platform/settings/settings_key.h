// Registry-shaped settings: keys with sub-keys holding string and 32-bit values, kept in INI files.
#pragma once

#include <cstdint>
#include <filesystem>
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

// An open key "A\B\C" of one root. Every read loads the file and every write stores it at once
// (atomically), so keys held by different parts of the program never see stale values.
// Key paths and value names compare without regard to ASCII case, as in the registry.
class SettingsKey {
 public:
  // Opens an existing key; empty when it does not exist.
  static std::optional<SettingsKey> Open(SettingsRoot root, std::string_view path);
  // Opens the key, creating it and its missing ancestors; `created` tells which happened.
  // Empty when the file cannot be written or the path is empty.
  static std::optional<SettingsKey> Create(SettingsRoot root, std::string_view path, bool* created = nullptr);
  // Deletes the key with all its sub-keys and values; false when it did not exist or the file
  // could not be written.
  static bool Delete(SettingsRoot root, std::string_view path);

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
  SettingsKey(SettingsRoot root, std::string path) : root_(root), path_(std::move(path)) {}

  SettingsRoot root_;
  std::string path_;  // normalised: components joined by single backslashes, as first created
};

}  // namespace platform
