// Reads arbitrary OBJ text into a triangle buffer: refused text leaves the buffer as it was; taken text
// gives triangles that name existing vertices, finite numbers and texture coordinates within 0..1, and
// counts that agree with the buffer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "modelling/exchange/obj_import.h"

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GeometryBuffer buffer;
  buffer.Allocate(1, 0);
  buffer.AddVertex(GeometryVertex{});
  const Result<ObjImportReport> report = ImportObj(buffer, text);
  if (!report) {
    if (buffer.GetVertexCount() != 1 || buffer.GetTriangleCount() != 0 || report.reason().empty()) __builtin_trap();
    return 0;
  }
  if (report.value().corners != buffer.GetVertexCount() || report.value().triangles != buffer.GetTriangleCount())
    __builtin_trap();
  for (const GeometryVertex& v : buffer.Vertices()) {
    if (!Finite(v.position) || !Finite(v.normal)) __builtin_trap();
    if (!(v.u2 >= 0 && v.u2 <= 1 && v.v2 >= 0 && v.v2 <= 1)) __builtin_trap();
  }
  for (const GeometryTriangle& t : buffer.Triangles())
    for (int32_t k : t.index)
      if (k < 0 || k >= buffer.GetVertexCount()) __builtin_trap();
  return 0;
}
