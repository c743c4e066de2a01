// The scene's geometry exchange: "Import OBJ..." reads a file into a new quad mesh; "Export..." writes the
// scene in the format the chosen file's extension names.
#include <optional>
#include <string_view>
#include <vector>

#include "core/app_commands.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/small_dialogs.h"
#include "core/undo_manager.h"
#include "modelling/exchange/scene_export.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/files/disk_file.h"
#include "platform/files/document_path.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

namespace {

constexpr const char* kImportFilter = "OBJ (*.obj) |*.OBJ|All Files (*.*) |*.*||";
constexpr const char* kExportFilter = "OBJ (*.obj) |*.obj|3DS (*.3ds) |*.3ds|DirectX (*.x) |*.x|All Files (*.*) |*.*||";

void Report(const std::string& text, platform::MessageIcon icon) {
  platform::GetDialogHost().ShowMessage(text, kProductName, platform::MessageButtons::Ok, icon);
}

// Faces without area were left out of an import that went ahead.
void ReportSkippedFaces(const std::filesystem::path& path, int count) {
  const bool one = count == 1;
  Report(std::to_string(count) + (one ? " face of " : " faces of ") + path.string() +
             (one ? " was skipped: it has" : " were skipped: they have") +
             " no area (fewer than three different corners, or a corner named twice).",
         platform::MessageIcon::Warning);
}

std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) {
  return platform::GetDialogHost().ChooseFile(request);
}

// The scene's import step: a new quad mesh at the end of the object list, the selection as it was, with
// the undo step that takes it away again. A file that cannot be read or is refused adds nothing; faces left
// out of a file that is imported are reported.
Status ImportObjFile(SceneItems& items, UndoManager& undo, const std::filesystem::path& path) {
  Result<std::vector<std::byte>> bytes = DiskFile::ReadWhole(path);
  if (!bytes) return Status::Error(bytes.reason());
  auto mesh = std::make_unique<QMesh>();
  const std::string_view text(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size());
  const Result<int> skipped = mesh->BuildFromImported(text);
  if (!skipped) return Status::Error(skipped.reason());
  mesh->SetItemNumber(items.NextItemNumber());
  undo.SaveCreated(mesh->GetItemNumber());
  items.AddObject(std::move(mesh));
  items.RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
  if (skipped.value() > 0) ReportSkippedFaces(path, skipped.value());
  return Status::Ok();
}

}  // namespace

void Scene::ImportObj() {
  RequestRedraw();
  platform::FileDialogRequest request;
  request.title = "Import OBJ";
  request.filter = kImportFilter;
  request.defaultExtension = "obj";
  request.initialPath = platform::ResolveDocumentPath(Setting(SettingsSlot::Import), ProgramFolder()).string();
  const std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return;
  const std::filesystem::path path = platform::ResolveDocumentPath(*chosen, ProgramFolder());
  Setting(SettingsSlot::Import) = platform::ToStoredPath(path, ProgramFolder());
  // The file travels in the line, so scripts record the import.
  Router().SendCommand("!Scene:ImportObj:" + path.string());
}

void Scene::ImportObjVerb(const std::string& path) {
  // A played line has lost the blanks of the path it names.
  const std::filesystem::path file =
      platform::ResolveDocumentPath(platform::ExistingFileName(path, ProgramFolder()), ProgramFolder());
  if (const Status imported = ::ImportObjFile(Items(), GetUndoManager(), file); !imported)
    ReportError("Nothing was imported from " + file.string() + ": " + imported.reason() + ".");
  MarkAllViewsDirty();
}

void Scene::Export() {
  platform::FileDialogRequest request;
  request.title = "Export";
  request.save = true;
  request.filter = kExportFilter;
  request.defaultExtension = "OBJ";
  request.initialPath = "kelpa_default.obj";
  const std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return;
  const std::filesystem::path path = platform::ResolveDocumentPath(*chosen, ProgramFolder());
  const std::optional<ExportFormat> format = ExportFormatOf(path);
  if (!format) {
    ReportError("Nothing was exported: " + path.string() + " is not an .obj, .3ds or .x file.");
    return;
  }
  if (const Status written = ExportScene(Items(), path, *format); !written) ReportError(written.reason());
}
