// The scene's start-up registration of the document type and the thumbnail extractor.
#include <string>

#include "core/registry_key.h"
#include "platform/com/extractor_class_id.h"
#include "scene/scene.h"

namespace {

constexpr const char* kProgId = "ThumbKelpa.Extractor.1";
constexpr const char* kIndependentProgId = "ThumbKelpa.Extractor";
constexpr const char* kExtractorName = "Extractor Class";
constexpr const char* kDocumentType = "Quillmar.Kelpa.3DModel";
constexpr const char* kDocumentTypeName = "Quillmar Kelpa 3D Model";
constexpr const char* kExtractorShellKey = ".klp\\Shellex\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
constexpr const char* kThumbnailModule = "libKelpaThumbWiz.so";
constexpr const char* kProgramName = "kelpa";

void Write(const std::string& key, const char* name, const std::string& text) {
  RegistryKey(platform::SettingsRoot::ClassesRoot, key, true).WriteString(name, text.c_str());
}

}  // namespace

void Scene::RegisterDocumentType() {
  const std::string folder = programFolder_.string();
  const std::string classId = kKelpaFileExtractorClassIdText;
  const std::string classKey = "CLSID\\" + classId;
  Write(kProgId, "", kExtractorName);
  Write(kProgId, "CLSID", classId);
  Write(kIndependentProgId, "", kExtractorName);
  Write(kIndependentProgId, "CLSID", classId);
  Write(kIndependentProgId, "CurVer", kProgId);
  Write(classKey, "", kExtractorName);
  Write(classKey + "\\ProgID", "", kProgId);
  Write(classKey + "\\VersionIndependentProgID", "", kIndependentProgId);
  Write(classKey + "\\Programmable", "", "");
  Write(classKey + "\\InprocServer32", "", (programFolder_ / kThumbnailModule).string());
  Write(classKey + "\\InprocServer32", "ThreadingModel", "Apartment");
  Write(classKey + "\\TypeLib", "", kKelpaThumbWizTypeLibraryIdText);
  Write(kExtractorShellKey, "", classId);
  Write(".klp", "", kDocumentType);
  Write(kDocumentType, "", kDocumentTypeName);

  RegistryKey documentType(platform::SettingsRoot::ClassesRoot, kDocumentType, true);
  const std::string basePath = documentType.ReadString("BasePath", nullptr);
  if (basePath.size() > 1) {
    programFolder_ = basePath;
    return;
  }
  documentType.WriteString("BasePath", folder.c_str());
  const std::string program = (programFolder_ / kProgramName).string();
  Write(std::string(kDocumentType) + "\\DefaultIcon", "", program);
  Write(std::string(kDocumentType) + "\\shell\\open\\command", "", program + " %1");
}
