// The scene's geometry exchange: "Import OBJ..." reads a file into a new quad mesh; "Export..." writes the
// scene in the format the chosen file's extension names.
#include <fstream>
#include <iterator>
#include <optional>

#include "core/app_commands.h"
#include "core/kelpa_app.h"
#include "core/redraw.h"
#include "core/undo_manager.h"
#include "modelling/exchange/scene_export.h"
#include "modelling/qmesh/qmesh.h"
#include "platform/files/document_path.h"
#include "platform/host/dialogs.h"
#include "scene/scene.h"

namespace {

constexpr const char* kImportFilter = "OBJ (*.obj) |*.OBJ|All Files (*.*) |*.*||";
constexpr const char* kExportFilter = "OBJ (*.obj) |*.obj|3DS (*.3ds) |*.3ds|DirectX (*.x) |*.x|All Files (*.*) |*.*||";
// The settings entry that remembers the last imported file.
constexpr int kImportSetting = 8;

void ReportError(const std::string& text) {
  if (platform::DialogHost* dialogs = platform::GetDialogHost())
    dialogs->ShowMessage(text, kProductName, platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) {
  platform::DialogHost* dialogs = platform::GetDialogHost();
  if (!dialogs) return std::nullopt;
  return dialogs->ChooseFile(request);
}

// The scene's import step: a new quad mesh at the end of the object list, the selection as it was, with
// the undo step that takes it away again. A file that cannot be read or is refused adds nothing and is
// reported.
bool ImportObjFile(SceneItems& items, UndoManager& undo, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReportError("Cannot open " + path.string() + ".");
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  auto mesh = std::make_unique<QMesh>();
  if (const Status read = mesh->ImportObj(text); !read) {
    ReportError("Nothing was imported from " + path.string() + ": " + read.reason());
    return false;
  }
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
  request.filter = kImportFilter;
  request.defaultExtension = "obj";
  request.initialPath = platform::ResolveDocumentPath(g_settings[kImportSetting], ProgramFolder()).string();
  const std::optional<std::string> chosen = ChooseFile(request);
  if (!chosen) return;
  const std::filesystem::path path = platform::ResolveDocumentPath(*chosen, ProgramFolder());
  g_settings[kImportSetting] = platform::ToStoredPath(path, ProgramFolder());
  ImportObjFile(Items(), GetUndoManager(), path);
  MarkAllViewsDirty();
}

void Scene::Export() {
  platform::FileDialogRequest request;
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
  if (const Status written = ExportScene(Items(), path, *format); !written)
    ReportError("The export was not written: " + written.reason());
}
