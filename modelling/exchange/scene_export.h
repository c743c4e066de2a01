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

// The visible objects as one mesh, tidied (MeshOptimiser).
std::string ExportSceneX(SceneItems& items, XFormat format);

// Writes the file; a file that cannot be made or written is reported by the reason and any earlier file
// at `path` is kept.
Status ExportScene(SceneItems& items, const std::filesystem::path& path, ExportFormat format);
