// The extractor's registration: the keys it writes under the classes root, and their removal.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/com/result_codes.h"

namespace thumbnail {

inline constexpr char kProgId[] = "ThumbKelpa.Extractor.1";
inline constexpr char kVersionIndependentProgId[] = "ThumbKelpa.Extractor";
// The key a file browser looks under for a file type's preview handler.
inline constexpr char kPreviewHandlerKey[] = ".klp\\shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";

// What unregistration does with a key.
enum class Removal {
  Never,    // shared with others: left alone
  IfEmpty,  // removed with its values once none of its sub-keys is left
  Whole,    // replaced whole on registration and removed whole with everything below it
};

struct RegistryKeyEntry {
  std::string path;  // under the classes root, parts separated by backslashes
  Removal removal = Removal::IfEmpty;
  std::vector<std::pair<std::string, std::string>> values;  // name ("" for the default) and text
};

// The keys in order, parents before children, with the class id, type-library id and module path
// filled in.
std::vector<RegistryKeyEntry> ExtractorRegistryScript(const std::string& modulePath);

// Writes every key and value; SELFREG_E_CLASS when the store cannot be written.
platform::HResult RegisterScript(const std::vector<RegistryKeyEntry>& script);
// Removes what RegisterScript wrote, children first, keeping keys shared with others.
platform::HResult UnregisterScript(const std::vector<RegistryKeyEntry>& script);

}  // namespace thumbnail
