// Writing the scene's geometry to a file of another program's format, chosen by the file's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "modelling/exchange/x_writer.h"
#include "platform/status.h"

class SceneItems;

enum class ExportFormat { Obj, ThreeDs, X };

// "obj", "3ds" or "x" in any case; none for any other extension.
std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& path);

// The visible objects as one mesh, tidied (MeshOptimiser); kNothingToExport when no triangle is left.
Result<std::string> ExportSceneX(SceneItems& items, XFormat format);

// Writes the file. The reason says why nothing was written: kNothingToExport, or the file could not be made
// or written, and then any earlier file at `path` is kept.
Status ExportScene(SceneItems& items, const std::filesystem::path& path, ExportFormat format);
