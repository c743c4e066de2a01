// The scene's start-up registration of the document type and the thumbnail extractor.
#include <optional>
#include <string>

#include "platform/com/extractor_class_id.h"
#include "platform/settings/settings_key.h"
#include "scene/scene.h"

namespace {

constexpr const char* kProgId = "ThumbKelpa.Extractor.1";
constexpr const char* kIndependentProgId = "ThumbKelpa.Extractor";
constexpr const char* kExtractorName = "Extractor Class";
constexpr const char* kDocumentType = "Quillmar.Kelpa.3DModel";
constexpr const char* kDocumentTypeName = "Quillmar Kelpa 3D Model";
// This subkey under the extension holds the extractor's class id, which is written further down.
constexpr const char* kExtractorShellKey = ".klp\\Shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
constexpr const char* kThumbnailModule = "libKelpaThumbWiz.so";
constexpr const char* kProgramName = "kelpa";

// A key that cannot be created is skipped without a report, so one failed key does not stop the
// other writes. Calls below pass "" as the name for a key's unnamed value.
void Write(platform::SettingsBatch& batch, const std::string& key, const char* name, const std::string& text) {
  if (std::optional<platform::SettingsKey> opened = platform::SettingsKey::Create(batch, key))
    opened->WriteString(name, text);
}

}  // namespace

// The keys are written as one batch: one write of the file, none when they already hold these values.
void Scene::RegisterDocumentType() {
  platform::SettingsBatch batch(platform::SettingsRoot::ClassesRoot);
  const std::string folder = programFolder_.string();
  const std::string classId = kKelpaFileExtractorClassIdText;
  const std::string classKey = "CLSID\\" + classId;
  Write(batch, kProgId, "", kExtractorName);
  Write(batch, kProgId, "CLSID", classId);
  Write(batch, kIndependentProgId, "", kExtractorName);
  Write(batch, kIndependentProgId, "CLSID", classId);
  // CurVer points the version-independent id at the numbered one.
  Write(batch, kIndependentProgId, "CurVer", kProgId);
  Write(batch, classKey, "", kExtractorName);
  Write(batch, classKey + "\\ProgID", "", kProgId);
  Write(batch, classKey + "\\VersionIndependentProgID", "", kIndependentProgId);
  Write(batch, classKey + "\\Programmable", "", "");
  // The module path uses programFolder_ as it stands here, before a stored BasePath may replace it
  // further down.
  Write(batch, classKey + "\\InprocServer32", "", (programFolder_ / kThumbnailModule).string());
  Write(batch, classKey + "\\InprocServer32", "ThreadingModel", "Apartment");
  Write(batch, classKey + "\\TypeLib", "", kKelpaThumbWizTypeLibraryIdText);
  Write(batch, kExtractorShellKey, "", classId);
  Write(batch, ".klp", "", kDocumentType);
  Write(batch, kDocumentType, "", kDocumentTypeName);

  // A missing key or a missing value reads as an empty text.
  const std::optional<platform::SettingsKey> documentType = platform::SettingsKey::Open(batch, kDocumentType);
  const std::string basePath = documentType ? documentType->ReadString("BasePath").value_or("") : "";
  // A stored BasePath of two or more characters wins: it becomes the program folder, and the icon
  // and open command are left as they are. Otherwise the current folder is stored as BasePath, and
  // the icon and the open command ("program %1") point into that folder.
  if (basePath.size() > 1) {
    programFolder_ = basePath;
  } else {
    Write(batch, kDocumentType, "BasePath", folder);
    const std::string program = (programFolder_ / kProgramName).string();
    Write(batch, std::string(kDocumentType) + "\\DefaultIcon", "", program);
    Write(batch, std::string(kDocumentType) + "\\shell\\open\\command", "", program + " %1");
  }
  batch.Commit();
}
