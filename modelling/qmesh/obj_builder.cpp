// Reading OBJ text into quad-mesh tables, line by line, with every index checked where it is read.
#include "modelling/qmesh/obj_builder.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modelling/qmesh/qmesh_invariants.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

// The blank-separated words of one line.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // The next word; empty at the end of the line.
  std::string_view Next() {
    const size_t start = rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return rest_ = {};
    const size_t end = rest_.find_first_of(kBlanks, start);
    const std::string_view word = rest_.substr(start, end == std::string_view::npos ? end : end - start);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end);
    return word;
  }

 private:
  std::string_view rest_;
};

std::string_view WithoutPlus(std::string_view word) {
  return !word.empty() && word.front() == '+' ? word.substr(1) : word;
}

// The number at the start of the word; 0 for a word that starts with none and for a non-finite one.
float ParseNumber(std::string_view word) {
  word = WithoutPlus(word);
  float value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  (void)end;
  return error == std::errc() && std::isfinite(value) ? value : 0.0f;
}

// A 1-based or negative (counting back) index into `count` elements defined so far, as a 0-based index;
// none for an index naming no element.
std::optional<int32_t> ResolveIndex(std::string_view word, int32_t count) {
  word = WithoutPlus(word);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  (void)end;
  if (error != std::errc()) return std::nullopt;
  const int64_t index = value > 0 ? value - 1 : int64_t{count} + value;
  if (value == 0 || index < 0 || index >= count) return std::nullopt;
  return static_cast<int32_t>(index);
}

// One item of a face line: its vertex, its corner (-1 without a texture index) and whether that corner
// belongs to another vertex already and must be copied for this one.
struct FaceItem {
  int32_t vertex = 0;
  int32_t corner = -1;
  bool copy = false;
};

class ObjReader {
 public:
  Status ReadLine(std::string_view line, int number);
  Result<QMeshTables> Finish();

 private:
  Status ReadFace(Words& words, int number);
  void AddFace(const FaceItem& a, const FaceItem& b, const FaceItem& c, const FaceItem& d);
  // A corner with the coordinates of `source` owned by `vertex`; one per pair, shared by the faces.
  int32_t CopyCorner(int32_t source, int32_t vertex);

  QMeshTables tables_;
  std::vector<FaceItem> items_;
  // Per face position: the corner must be copied for the face's vertex.
  std::vector<uint8_t> copies_;
  PairIndex copied_;
};

Status ObjReader::ReadLine(std::string_view line, int number) {
  line = line.substr(0, line.find('#'));
  Words words(line);
  const std::string_view keyword = words.Next();
  if (keyword == "v") {
    QMeshVertex v;
    v.position.x = ParseNumber(words.Next());
    v.position.y = ParseNumber(words.Next());
    v.position.z = ParseNumber(words.Next());
    v.displayPosition = v.position;
    v.normal = {};
    tables_.AddVertex(v);
  } else if (keyword == "vt") {
    const float u = ParseNumber(words.Next());
    const float v = ParseNumber(words.Next());
    // Owned by the first vertex a face gives it.
    tables_.AddCorner({u, v, -1, 0, 0});
  } else if (keyword == "f") {
    return ReadFace(words, number);
  }
  return Status::Ok();
}

Status ObjReader::ReadFace(Words& words, int number) {
  items_.clear();
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    const size_t slash = word.find('/');
    const std::string_view vertexPart = word.substr(0, slash);
    std::string_view texturePart;
    if (slash != std::string_view::npos) {
      texturePart = word.substr(slash + 1);
      texturePart = texturePart.substr(0, texturePart.find('/'));
    }
    FaceItem item;
    const std::optional<int32_t> vertex = ResolveIndex(vertexPart, tables_.VertexCount());
    if (!vertex)
      return Status::Error("line " + std::to_string(number) + ": vertex index \"" + std::string(vertexPart) +
                           "\" names none of the " + std::to_string(tables_.VertexCount()) + " vertices defined");
    item.vertex = *vertex;
    // An empty or zero texture index means the item has none.
    if (!texturePart.empty() && WithoutPlus(texturePart) != "0") {
      const std::optional<int32_t> corner = ResolveIndex(texturePart, tables_.CornerCount());
      if (!corner)
        return Status::Error("line " + std::to_string(number) + ": texture index \"" + std::string(texturePart) +
                             "\" names none of the " + std::to_string(tables_.CornerCount()) +
                             " texture coordinates defined");
      item.corner = *corner;
    }
    items_.push_back(item);
  }
  if (items_.size() < 3) return Status::Ok();
  for (FaceItem& item : items_) {
    if (item.corner == -1) continue;
    const int32_t owner = tables_.Corners()[static_cast<size_t>(item.corner)].vertex;
    if (owner == -1)
      tables_.MutableCorners()[static_cast<size_t>(item.corner)].vertex = item.vertex;
    else
      item.copy = owner != item.vertex;
  }
  if (items_.size() == 3)
    AddFace(items_[0], items_[1], items_[2], items_[2]);
  else
    AddFace(items_[0], items_[1], items_[2], items_[3]);
  for (size_t k = 4; k < items_.size(); ++k) AddFace(items_[0], items_[k - 1], items_[k], items_[k]);
  return Status::Ok();
}

void ObjReader::AddFace(const FaceItem& a, const FaceItem& b, const FaceItem& c, const FaceItem& d) {
  QMeshFace face;
  const FaceItem* items[4] = {&a, &b, &c, &d};
  for (int k = 0; k < 4; ++k) {
    face.vertex[k] = items[k]->vertex;
    face.corner[k] = items[k]->corner;
    copies_.push_back(items[k]->copy ? 1 : 0);
  }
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

Result<QMeshTables> ObjReader::Finish() {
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
  return std::move(tables_);
}

}  // namespace

Result<QMeshTables> BuildTablesFromObj(std::string_view text) {
  ObjReader reader;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ++number;
    if (const Status read = reader.ReadLine(text.substr(0, end), number); !read) return read;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return reader.Finish();
}
