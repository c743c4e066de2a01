// The registry-key wrapper over the settings store.
#include "core/registry_key.h"

// The disposition stays None when opening or creating fails.
RegistryKey::RegistryKey(platform::SettingsRoot root, const std::string& subKey, bool create) {
  if (create) {
    bool created = false;
    key_ = platform::SettingsKey::Create(root, subKey, &created);
    if (key_) disposition_ = created ? Disposition::CreatedNew : Disposition::OpenedExisting;
  } else {
    key_ = platform::SettingsKey::Open(root, subKey);
    if (key_) disposition_ = Disposition::OpenedExisting;
  }
}

uint32_t RegistryKey::ReadDword(const char* name, uint32_t defaultValue) {
  // A null name becomes the empty name.
  const std::string valueName = name ? name : "";
  if (key_) {
    // The stored value is also kept in value_ for Value().
    if (const std::optional<uint32_t> stored = key_->ReadDword(valueName)) return value_ = *stored;
    // On a first read of a missing value, the default is written back so that later reads find it.
    // Only kUnwrittenDefault is returned without being stored. Any failure of that write is
    // ignored.
    if (defaultValue != kUnwrittenDefault) key_->WriteDword(valueName, defaultValue);
  }
  // This is also reached when the key is not open: the default is returned and remembered.
  return value_ = defaultValue;
}

bool RegistryKey::WriteDword(const char* name, uint32_t value) {
  return key_ && key_->WriteDword(name ? name : "", value);
}

bool RegistryKey::WriteString(const char* name, const char* text) {
  // Unlike the DWORD calls, this refuses a null name instead of using the empty name.
  if (!key_ || !name || !text) return false;
  return key_->WriteString(name, text);
}

std::string RegistryKey::ReadString(const char* name, const char* defaultText) {
  const std::string valueName = name ? name : "";
  if (key_) {
    if (std::optional<std::string> stored = key_->ReadString(valueName)) return text_ = std::move(*stored);
  }
  // With a null default, "" is returned and nothing is written.
  if (!defaultText) return text_ = std::string();
  if (key_) key_->WriteString(valueName, defaultText);
  return text_ = defaultText;
}
