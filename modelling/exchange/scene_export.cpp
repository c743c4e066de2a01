// Writing the scene's geometry to a file of another program's format.
#include "modelling/exchange/scene_export.h"

#include <algorithm>
#include <cctype>

#include "modelling/exchange/export_3ds.h"
#include "modelling/exchange/export_file.h"
#include "modelling/exchange/mesh_optimiser.h"
#include "modelling/exchange/obj_export.h"

std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".obj") return ExportFormat::Obj;
  if (extension == ".3ds") return ExportFormat::ThreeDs;
  if (extension == ".x") return ExportFormat::X;
  return std::nullopt;
}

std::string ExportSceneX(SceneItems& items, XFormat format) {
  MeshOptimiser optimiser;
  optimiser.Gather(items);
  optimiser.Optimise();
  return WriteXFile(optimiser.Mesh(), format);
}

Status ExportScene(SceneItems& items, const std::filesystem::path& path, ExportFormat format) {
  switch (format) {
    case ExportFormat::Obj:
      return WriteExportFile(path, ExportSceneObj(items));
    case ExportFormat::ThreeDs:
      return WriteExportFile(path, ExportScene3ds(items));
    case ExportFormat::X:
      return WriteExportFile(path, ExportSceneX(items, XFormat::Binary));
  }
  return Status::Error("unknown export format");
}
