// 3DS export: a chunk file with one triangle object per part, the lengths patched in once each chunk is
// complete. The file's axes: x, z, y scaled by 100 and raised by 150 along its up axis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modelling/exchange/byte_sink.h"
#include "modelling/surfaces/surface_object.h"
#include "platform/status.h"

class SceneItems;

class ThreeDsWriter {
 public:
  // Counts and vertex numbers of the format are 16 bits wide.
  static constexpr size_t kMaxCount = 65535;

  // Opens the main and editor chunks with their versions and the master scale.
  ThreeDsWriter();
  // One object chunk per at most kMaxCount vertices and triangles, named by the name and a counter of the
  // objects in this file, cut to 10 characters. Triangles are written with their winding reversed (the
  // axis swap mirrors them) and flags 0; each is in smoothing group 1. Nothing for arrays without vertices.
  void Export3ds(const MeshArrays& arrays, std::string_view name);
  // Closes the editor and main chunks and hands over the file's bytes.
  std::string Finish();

 private:
  void Open(uint16_t id);
  void Close();
  void WriteObject(const MeshArrays& arrays, std::string_view name);

  ByteSink sink_;
  std::vector<size_t> openChunks_;
  int objectsWritten_ = 0;
};

// Every item of the list with a surface, in order, and the mirror copy after each item that shows one;
// kNothingToExport when none of them has a triangle.
Result<std::string> ExportScene3ds(const SceneItems& items);
