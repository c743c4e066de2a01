// Wavefront OBJ export.
#include "modelling/exchange/obj_export.h"

#include "core/command_text.h"
#include "modelling/exchange/export_parts.h"

namespace {

// Enough for any float to read back as the same float.
constexpr int kObjDigits = 9;

// Writes the keyword, then a space and each value, then LF.
void AppendNumbers(std::string& out, std::string_view keyword, std::initializer_list<float> values) {
  out += keyword;
  for (float value : values) {
    out += ' ';
    out += FloatToString(value, kObjDigits);
  }
  out += '\n';
}

}  // namespace

void ExportObj(const MeshArrays& arrays, std::string_view name, ObjBases& bases, std::string& out) {
  // With no vertices nothing is written and the bases stay as they were.
  if (arrays.vertices.empty()) return;
  out.append("o ").append(name).push_back('\n');
  for (const MeshVertex& v : arrays.vertices) AppendNumbers(out, "v", {v.position.x, v.position.y, v.position.z});
  for (const MeshVertex& v : arrays.vertices) AppendNumbers(out, "vt", {v.u, v.v});
  for (const std::array<int32_t, 3>& f : arrays.faces) {
    out += 'f';
    // The arrays' indices are 0-based, so the 1-based base is added; after 8 earlier vertices
    // bases.vertex is 9, and index 0 is written as 9. The position and texture numbers share the
    // index because each vertex wrote one "v" and one "vt".
    for (int32_t index : f)
      out.append(" ")
          .append(std::to_string(index + bases.vertex))
          .append("/")
          .append(std::to_string(index + bases.texture));
    out += '\n';
  }
  // Both bases grow by the vertex count, since each vertex added exactly one "v" and one "vt"
  // line.
  bases.vertex += static_cast<int64_t>(arrays.vertices.size());
  bases.texture += static_cast<int64_t>(arrays.vertices.size());
}

std::string ObjObjectName(const ExportPart& part) {
  return part.mirrored ? part.Name() + std::string(kMirrorCopySuffix) : part.Name();
}

Result<std::string> ExportSceneObj(const SceneItems& items) {
  std::string out;
  ObjBases bases;
  size_t triangles = 0;
  // Triangles are counted across all parts, and the text built is dropped below when the count is
  // 0, even if vertices were written.
  for (const ExportPart& part : AllParts(items)) {
    const MeshArrays arrays = part.Arrays();
    triangles += arrays.faces.size();
    ExportObj(arrays, ObjObjectName(part), bases, out);
  }
  if (triangles == 0) return Status::Error(kNothingToExport);
  return out;
}
