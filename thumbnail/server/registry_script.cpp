// Writing and removing the extractor's keys in the registry-shaped settings store.
#include "thumbnail/server/registry_script.h"

#include "platform/com/extractor_class_id.h"
#include "platform/settings/settings_key.h"

namespace thumbnail {

using platform::SettingsKey;
using platform::SettingsRoot;

namespace {

// This is the default value of both ProgID keys and the class key.
constexpr char kClassName[] = "Extractor Class";
constexpr SettingsRoot kRoot = SettingsRoot::ClassesRoot;

bool Exists(const std::string& path) { return SettingsKey::Open(kRoot, path).has_value(); }

bool WriteKey(const RegistryKeyEntry& entry) {
  // Only Whole entries are deleted first, together with their sub-keys, so that nothing from an
  // earlier registration stays below them.
  if (entry.removal == Removal::Whole && Exists(entry.path) && !SettingsKey::Delete(kRoot, entry.path)) return false;
  std::optional<SettingsKey> key = SettingsKey::Create(kRoot, entry.path);
  if (!key) return false;
  for (const auto& [name, text] : entry.values) {
    // The first failed write stops the entry, and RegisterScript then rolls back the whole script.
    if (!key->WriteString(name, text)) return false;
  }
  return true;
}

// False only when a key that should go is still there afterwards.
bool RemoveKey(const RegistryKeyEntry& entry) {
  // Never keys such as "CLSID" and ".klp" are shared with other classes and file types, so they
  // are always reported as removed.
  if (entry.removal == Removal::Never) return true;
  const std::optional<SettingsKey> key = SettingsKey::Open(kRoot, entry.path);
  // A key that is already absent counts as removed, so rolling back keys that were never written
  // still succeeds.
  if (!key) return true;
  // Because the script runs in reverse, this key's own children are already gone. Any sub-key
  // still here belongs to someone else, so the key stays and this counts as success.
  if (entry.removal == Removal::IfEmpty && !key->SubKeys().empty()) return true;
  // Delete's own result is ignored; the Exists check below decides success.
  SettingsKey::Delete(kRoot, entry.path);
  return !Exists(entry.path);
}

}  // namespace

std::vector<RegistryKeyEntry> ExtractorRegistryScript(const std::string& modulePath) {
  const std::string classId = kKelpaFileExtractorClassIdText;
  const std::string classKey = "CLSID\\" + classId;
  const std::string progId = kProgId;
  const std::string independentProgId = kVersionIndependentProgId;
  // UnregisterScript's reverse walk depends on this order so that each child is removed before its
  // parent's IfEmpty check.
  return {
      {progId, Removal::IfEmpty, {{"", kClassName}}},
      {progId + "\\CLSID", Removal::IfEmpty, {{"", classId}}},
      {independentProgId, Removal::IfEmpty, {{"", kClassName}}},
      {independentProgId + "\\CLSID", Removal::IfEmpty, {{"", classId}}},
      {independentProgId + "\\CurVer", Removal::IfEmpty, {{"", progId}}},
      {"CLSID", Removal::Never, {}},
      {classKey, Removal::Whole, {{"", kClassName}}},
      {classKey + "\\ProgID", Removal::IfEmpty, {{"", progId}}},
      {classKey + "\\VersionIndependentProgID", Removal::IfEmpty, {{"", independentProgId}}},
      {classKey + "\\Programmable", Removal::Whole, {}},
      {classKey + "\\InprocServer32", Removal::IfEmpty, {{"", modulePath}, {"ThreadingModel", "Apartment"}}},
      {classKey + "\\TypeLib", Removal::IfEmpty, {{"", kKelpaThumbWizTypeLibraryIdText}}},
      {".klp", Removal::Never, {}},
      {".klp\\shellex", Removal::IfEmpty, {}},
      {kPreviewHandlerKey, Removal::IfEmpty, {{"", classId}}},
  };
}

platform::HResult RegisterScript(const std::vector<RegistryKeyEntry>& script) {
  for (const RegistryKeyEntry& entry : script) {
    if (!WriteKey(entry)) {
      // Half a registration would point the file browser at a class it cannot load.
      UnregisterScript(script);
      return platform::SELFREG_E_CLASS;
    }
  }
  return platform::S_OK;
}

platform::HResult UnregisterScript(const std::vector<RegistryKeyEntry>& script) {
  bool removed = true;
  // With RemoveKey on the left, every entry is still tried after a failure. Swapping the operands
  // would short-circuit and leave the remaining keys behind.
  for (auto entry = script.rbegin(); entry != script.rend(); ++entry) removed = RemoveKey(*entry) && removed;
  return removed ? platform::S_OK : platform::SELFREG_E_CLASS;
}

}  // namespace thumbnail
