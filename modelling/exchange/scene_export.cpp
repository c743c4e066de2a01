// Writing the scene's geometry to a file of another program's format.
#include "modelling/exchange/scene_export.h"

#include <algorithm>
#include <cctype>

#include "modelling/exchange/export_3ds.h"
#include "modelling/exchange/export_file.h"
#include "modelling/exchange/export_parts.h"
#include "modelling/exchange/mesh_optimiser.h"
#include "modelling/exchange/obj_export.h"

// Only the last extension counts, with its dot, in any case: "Model.OBJ" gives ".obj" and so Obj,
// while "scene.tar.3ds" gives ThreeDs. A path with no extension, or with ".fbx", gives no format.
std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Each byte passes through unsigned char, so std::tolower gets a value it accepts even for bytes
  // above 127.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".obj") return ExportFormat::Obj;
  if (extension == ".3ds") return ExportFormat::ThreeDs;
  if (extension == ".x") return ExportFormat::X;
  return std::nullopt;
}

Result<std::string> ExportSceneX(SceneItems& items, XFormat format) {
  MeshOptimiser optimiser;
  optimiser.Gather(items);
  optimiser.Optimise();
  // The emptiness test runs on the mesh as Optimise leaves it, not on the gathered items.
  if (optimiser.Mesh().faces.empty()) return Status::Error(kNothingToExport);
  return WriteXFile(optimiser.Mesh(), format);
}

namespace {

Result<std::string> ExportBytes(SceneItems& items, ExportFormat format) {
  switch (format) {
    case ExportFormat::Obj:
      return ExportSceneObj(items);
    case ExportFormat::ThreeDs:
      return ExportScene3ds(items);
    case ExportFormat::X:
      // X exports made through ExportScene are always binary.
      return ExportSceneX(items, XFormat::Binary);
  }
  // Reached only for a value outside the three named formats.
  return Status::Error("unknown export format");
}

}  // namespace

// The bytes are built in full before WriteExportFile is called, so a failed export never reaches
// the file at `path`.
Status ExportScene(SceneItems& items, const std::filesystem::path& path, ExportFormat format) {
  const Result<std::string> bytes = ExportBytes(items, format);
  // The reason passes through unchanged, for example kNothingToExport.
  if (!bytes) return Status::Error(bytes.reason());
  if (Status written = WriteExportFile(path, bytes.value()); !written)
    return Status::Error("Nothing was exported to " + path.string() + ": " + written.reason() + ".");
  return Status::Ok();
}
