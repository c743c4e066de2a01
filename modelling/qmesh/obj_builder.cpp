// Reading OBJ text into quad-mesh tables, line by line, with every index checked where it is read.
#include "modelling/qmesh/obj_builder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modelling/exchange/obj_text.h"
#include "modelling/qmesh/face_corners.h"
#include "modelling/qmesh/qmesh_invariants.h"

namespace {

// The text of part `n` (0 vertex, 1 texture) of a face item, for the reasons.
std::string_view ItemPart(std::string_view item, int n) {
  for (; n > 0; --n) {
    const size_t slash = item.find('/');
    item = slash == std::string_view::npos ? std::string_view{} : item.substr(slash + 1);
  }
  return item.substr(0, item.find('/'));
}

// One item of a face line: its vertex, its corner (-1 without a texture index) and whether that corner
// belongs to another vertex already and must be copied for this one.
struct FaceItem {
  int32_t vertex = 0;
  int32_t corner = -1;
  bool copy = false;
};
int32_t VertexOf(const FaceItem& item) { return item.vertex; }

class ObjReader {
 public:
  Status ReadLine(std::string_view line, int number);
  Result<ImportedTables> Finish();

 private:
  Status ReadFace(std::string_view rest, int number);
  // A face of the first `count` (three or four) items; pieces of a polygon that comes back to a vertex
  // ("1 2 3 1 4") lose the items that repeat and are skipped when they fold onto themselves.
  void AddFace(std::array<FaceItem, 4> piece, size_t count);
  // A corner with the coordinates of `source` owned by `vertex`; one per pair, shared by the faces.
  int32_t CopyCorner(int32_t source, int32_t vertex);

  QMeshTables tables_;
  std::vector<FaceItem> items_;
  // Per face position: the corner must be copied for the face's vertex.
  std::vector<uint8_t> copies_;
  PairIndex copied_;
  int skippedFaces_ = 0;
};

Status ObjReader::ReadLine(std::string_view line, int number) {
  line = ObjText::Content(line);
  const std::string_view keyword = ObjText::PopWord(line);
  if (keyword == "v" || keyword == "vn") {
    // Normals are computed at the rebuild; a file's are read only to be checked.
    const Result<Vec3> read = ObjText::ReadVec3(line, number);
    if (!read) return Status::Error(read.reason());
    if (keyword == "vn") return Status::Ok();
    QMeshVertex v;
    v.position = read.value();
    v.displayPosition = v.position;
    v.normal = {};
    tables_.AddVertex(v);
  } else if (keyword == "vt") {
    const Result<ObjUV> read = ObjText::ReadVec2(line, number);
    if (!read) return Status::Error(read.reason());
    // Owned by the first vertex a face gives it.
    tables_.AddCorner({read.value().u, read.value().v, -1, 0, 0});
  } else if (keyword == "f") {
    return ReadFace(line, number);
  }
  return Status::Ok();
}

Status ObjReader::ReadFace(std::string_view rest, int number) {
  items_.clear();
  rest = ObjText::Content(rest);
  while (!rest.empty()) {
    std::string_view token = ObjText::PopNumberToken(rest);
    const std::string_view text = token;
    const ObjIndexTriple indices = ObjText::ParseIndexTriple(token);
    FaceItem item;
    const std::optional<int32_t> vertex = ObjText::ResolveIndex(indices.position, tables_.VertexCount());
    if (!vertex)
      return Status::Error("line " + std::to_string(number) + ": vertex index \"" + std::string(ItemPart(text, 0)) +
                           "\" names none of the " + std::to_string(tables_.VertexCount()) + " vertices defined");
    item.vertex = *vertex;
    // A zero texture index means the item has none.
    if (indices.texture != 0) {
      const std::optional<int32_t> corner = ObjText::ResolveIndex(indices.texture, tables_.CornerCount());
      if (!corner)
        return Status::Error("line " + std::to_string(number) + ": texture index \"" + std::string(ItemPart(text, 1)) +
                             "\" names none of the " + std::to_string(tables_.CornerCount()) +
                             " texture coordinates defined");
      item.corner = *corner;
    }
    items_.push_back(item);
  }
  // "f 1 1 2 3" means the triangle 1 2 3: a side from a vertex to itself is no side.
  items_.resize(DropRepeatedCorners(std::span<FaceItem>(items_), VertexOf));
  if (items_.size() < 3) {
    ++skippedFaces_;
    return Status::Ok();
  }
  for (FaceItem& item : items_) {
    if (item.corner == -1) continue;
    const int32_t owner = tables_.Corners()[static_cast<size_t>(item.corner)].vertex;
    if (owner == -1)
      tables_.MutableCorners()[static_cast<size_t>(item.corner)].vertex = item.vertex;
    else
      item.copy = owner != item.vertex;
  }
  const int32_t facesBefore = tables_.FaceCount();
  AddFace({items_[0], items_[1], items_[2], items_[std::min<size_t>(3, items_.size() - 1)]},
          std::min<size_t>(items_.size(), 4));
  for (size_t k = 4; k < items_.size(); ++k) AddFace({items_[0], items_[k - 1], items_[k], {}}, 3);
  if (tables_.FaceCount() == facesBefore) ++skippedFaces_;
  return Status::Ok();
}

void ObjReader::AddFace(std::array<FaceItem, 4> piece, size_t count) {
  count = DropRepeatedCorners(std::span<FaceItem>(piece.data(), count), VertexOf);
  if (count < 3) return;
  // A triangle stores its last item twice.
  if (count == 3) piece[3] = piece[2];
  QMeshFace face;
  for (size_t k = 0; k < 4; ++k) {
    face.vertex[k] = piece[k].vertex;
    face.corner[k] = piece[k].corner;
  }
  if (!HasDistinctVertices(face)) return;
  for (const FaceItem& item : piece) copies_.push_back(item.copy ? 1 : 0);
  tables_.AddFace(face);
}

int32_t ObjReader::CopyCorner(int32_t source, int32_t vertex) {
  const int32_t found = copied_.Find(source, vertex);
  if (found != PairIndex::kNone) return found;
  QMeshCorner copy = tables_.Corners()[static_cast<size_t>(source)];
  copy.vertex = vertex;
  copy.chart = 0;
  return copied_.Insert(source, vertex, tables_.AddCorner(copy));
}

Result<ImportedTables> ObjReader::Finish() {
  if (tables_.FaceCount() == 0) return Status::Error("the OBJ text has no face of three or more vertices");
  tables_.EdgesFromFaces();
  const std::span<QMeshFace> faces = tables_.MutableFaces();
  for (size_t f = 0; f < faces.size(); ++f)
    for (int k = 0; k < 4; ++k) {
      int32_t& corner = faces[f].corner[k];
      const int32_t vertex = faces[f].vertex[k];
      if (corner == -1)
        corner = tables_.FindOrAddCorner(vertex, 0, 0);
      else if (copies_[4 * f + static_cast<size_t>(k)])
        corner = CopyCorner(corner, vertex);
    }
  // Texture coordinates no face claimed belong to no vertex.
  tables_.RemoveUnusedCorners();
  tables_.SetSingleChart({MappingType::Kept, "Imported", {}});
  if (const Status checked = CheckIndices(tables_); !checked) return checked;
  return ImportedTables{std::move(tables_), skippedFaces_};
}

}  // namespace

Result<ImportedTables> BuildTablesFromObj(std::string_view text) {
  ObjReader reader;
  int number = 0;
  if (Status read = ReadObjLines(reader, text, number); !read) return read;
  return reader.Finish();
}
