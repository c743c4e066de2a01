// The scene's geometry exchange: "Import OBJ..." reads a file into a new quad mesh; "Export..." writes the
// scene in the format the chosen file's extension names.
#include <optional>
#include <string_view>
#include <vector>

#include "core/disk_file.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/small_dialogs.h"
#include "core/undo_manager.h"
#include "modelling/exchange/scene_export.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/files/document_path.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

namespace {

constexpr const char* kImportFilter = "OBJ (*.obj) |*.OBJ|All Files (*.*) |*.*||";
constexpr const char* kExportFilter = "OBJ (*.obj) |*.obj|3DS (*.3ds) |*.3ds|DirectX (*.x) |*.x|All Files (*.*) |*.*||";

std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) {
  platform::DialogHost* dialogs = platform::GetDialogHost();
  if (!dialogs) return std::nullopt;
  return dialogs->ChooseFile(request);
}

// The scene's import step: a new quad mesh at the end of the object list, the selection as it was, with
// the undo step that takes it away again. A file that cannot be read or is refused adds nothing and is
// reported.
bool ImportObjFile(SceneItems& items, UndoManager& undo, const std::filesystem::path& path) {
  const auto refuse = [&path](const std::string& reason) {
    ReportError("Nothing was imported from " + path.string() + ": " + reason + ".");
    return false;
  };
  std::string error;
  const std::optional<std::vector<std::byte>> bytes = DiskFile::ReadWhole(path, &error);
  if (!bytes) return refuse(error);
  auto mesh = std::make_unique<QMesh>();
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (const Status read = mesh->ImportObj(text); !read) return refuse(read.reason());
  mesh->SetItemNumber(items.NextItemNumber());
  undo.SaveCreated(mesh->GetItemNumber());
  items.AddObject(std::move(mesh));
  items.RebuildGroupTree();
  AddRedrawFlags(redraw::kAll);
  return true;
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
  ::ImportObjFile(Items(), GetUndoManager(),
                  platform::ResolveDocumentPath(platform::ExistingFileName(path, ProgramFolder()), ProgramFolder()));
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
