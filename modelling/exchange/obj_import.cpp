// The OBJ reader of edit meshes: corners are shared through a per-position chain, so de-duplication
// finds every equal corner however far apart the faces that use it are.
#include "modelling/exchange/obj_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modelling/exchange/obj_text.h"

namespace {

// A corner as 0-based element numbers; -1 for an absent texture or normal.
struct Corner {
  int32_t position = 0;
  int32_t texture = -1;
  int32_t normal = -1;
  // The defaulted equality compares all three numbers, so corners that differ only in texture or
  // normal stay separate vertices.
  bool operator==(const Corner&) const = default;
};

// Keeps all elements read so far across lines, so a face index resolves against only what precedes
// it in the text.
class ObjReader {
 public:
  Status ReadLine(std::string_view line, int number);
  // Fills the buffer from what was read.
  void Fill(GeometryBuffer& buffer) const;
  const std::string& Ignored() const { return ignored_; }
  int CornerCount() const { return static_cast<int>(corners_.size()); }
  int TriangleCount() const { return static_cast<int>(triangles_.size()); }

 private:
  Status ReadFace(std::string_view rest, int number);
  std::optional<Corner> Resolve(const ObjIndexTriple& item, int number, Status& failure) const;
  // The number of the corner equal to `c`, appended when there is none yet.
  int32_t CornerNumber(const Corner& c);
  void ComputeMissingNormals(std::span<GeometryVertex> vertices) const;

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<ObjUV> uvs_;
  std::vector<Corner> corners_;
  // The newest corner of each position, and for each corner the one before it with the same position.
  std::vector<int32_t> newestCorner_;
  std::vector<int32_t> previousCorner_;
  std::vector<std::array<int32_t, 3>> triangles_;
  // Scratch for the face being read, cleared at the start of each face.
  std::vector<ObjIndexTriple> items_;
  std::vector<int32_t> faceCorners_;
  std::string ignored_;
};

Status ObjReader::ReadLine(std::string_view line, int number) {
  line = ObjText::Content(line);
  // PopWord gives a keyword only when a blank follows it, so a lone "v" or "f" falls through to
  // the last branch.
  const std::string_view word = ObjText::PopWord(line);
  if (word == "v" || word == "vn") {
    const Result<Vec3> read = ObjText::ReadVec3(line, number);
    // A malformed number refuses the whole import at this line.
    if (!read) return Status::Error(read.reason());
    (word == "v" ? positions_ : normals_).push_back(read.value());
  } else if (word == "vt") {
    const Result<ObjUV> read = ObjText::ReadVec2(line, number);
    if (!read) return Status::Error(read.reason());
    uvs_.push_back(read.value());
  } else if (word == "f") {
    return ReadFace(line, number);
  } else if (line.size() > 1) {
    ignored_.append(line).push_back('\n');
  }
  return Status::Ok();
}

// Reports a failure through `failure` and returns none; texture and normal number 0 means absent
// and leaves -1, while a position is always required, since ResolveIndex refuses 0.
std::optional<Corner> ObjReader::Resolve(const ObjIndexTriple& item, int number, Status& failure) const {
  const auto reject = [&](const char* what, int32_t index, size_t count) {
    failure = Status::Error("line " + std::to_string(number) + ": " + what + " index " + std::to_string(index) +
                            " names none of the " + std::to_string(count) + " defined so far");
    return std::nullopt;
  };
  Corner c;
  const std::optional<int32_t> position = ObjText::ResolveIndex(item.position, static_cast<int32_t>(positions_.size()));
  if (!position) return reject("position", item.position, positions_.size());
  c.position = *position;
  if (item.texture != 0) {
    const std::optional<int32_t> texture = ObjText::ResolveIndex(item.texture, static_cast<int32_t>(uvs_.size()));
    if (!texture) return reject("texture", item.texture, uvs_.size());
    c.texture = *texture;
  }
  if (item.normal != 0) {
    const std::optional<int32_t> normal = ObjText::ResolveIndex(item.normal, static_cast<int32_t>(normals_.size()));
    if (!normal) return reject("normal", item.normal, normals_.size());
    c.normal = *normal;
  }
  return c;
}

Status ObjReader::ReadFace(std::string_view rest, int number) {
  items_.clear();
  rest = ObjText::Content(rest);
  while (!rest.empty()) items_.push_back(ObjText::ParseIndexTriple(rest));
  // A point or a line is skipped with success, not refused.
  if (items_.size() < 3) return Status::Ok();  // no area: a point or a line
  faceCorners_.clear();
  for (const ObjIndexTriple& item : items_) {
    Status failure = Status::Ok();
    const std::optional<Corner> c = Resolve(item, number, failure);
    if (!c) return failure;
    faceCorners_.push_back(CornerNumber(*c));
  }
  // A polygon a b c d becomes the fan (a, b, c), (a, c, d).
  for (size_t k = 2; k < faceCorners_.size(); ++k)
    triangles_.push_back({faceCorners_[0], faceCorners_[k - 1], faceCorners_[k]});
  return Status::Ok();
}

int32_t ObjReader::CornerNumber(const Corner& c) {
  // Positions can be added after earlier faces, so the chain heads grow on demand, new ones
  // starting at -1.
  if (newestCorner_.size() < positions_.size()) newestCorner_.resize(positions_.size(), -1);
  int32_t& newest = newestCorner_[static_cast<size_t>(c.position)];
  // Only corners with the same position are searched, newest first.
  for (int32_t k = newest; k != -1; k = previousCorner_[static_cast<size_t>(k)])
    if (corners_[static_cast<size_t>(k)] == c) return k;
  corners_.push_back(c);
  // The new corner links to the old head and becomes the new one.
  previousCorner_.push_back(newest);
  newest = static_cast<int32_t>(corners_.size()) - 1;
  return newest;
}

void ObjReader::Fill(GeometryBuffer& buffer) const {
  // Vertex k of the buffer is written for corner k, so corner numbers double as vertex numbers.
  buffer.Allocate(CornerCount(), TriangleCount());
  for (const Corner& c : corners_) {
    GeometryVertex v;
    v.position = positions_[static_cast<size_t>(c.position)];
    if (c.texture != -1) {
      const ObjUV& uv = uvs_[static_cast<size_t>(c.texture)];
      // The v coordinate is flipped; vt 0.25 0.75 gives the paint-map pair (0.25, 0.25) and the
      // tiled pair (0.5, 0.5).
      v.u2 = std::clamp(uv.u, 0.0f, 1.0f);
      v.v2 = std::clamp(1.0f - uv.v, 0.0f, 1.0f);
      v.u1 = 2 * v.u2;
      v.v1 = 2 * v.v2;
    }
    // A zero normal holds the place of a missing one until ComputeMissingNormals fills it.
    v.normal = c.normal != -1 ? normals_[static_cast<size_t>(c.normal)] : Vec3{};
    buffer.AddVertex(v);
  }
  for (const std::array<int32_t, 3>& t : triangles_) buffer.AddTriangle({{t[0], t[1], t[2]}, 0, 0});
  ComputeMissingNormals(buffer.Vertices());
}

// Each corner without a file normal gets the normalised sum of its triangles' unnormalised cross
// products; summed in double so no finite input overflows.
void ObjReader::ComputeMissingNormals(std::span<GeometryVertex> vertices) const {
  // One sum per corner; nothing is computed when the file gives every corner a normal.
  std::vector<std::array<double, 3>> sums(vertices.size(), {0, 0, 0});
  bool anyMissing = false;
  for (const Corner& c : corners_) anyMissing |= c.normal == -1;
  if (!anyMissing) return;
  for (const std::array<int32_t, 3>& t : triangles_) {
    const Vec3& p0 = vertices[static_cast<size_t>(t[0])].position;
    const Vec3& p1 = vertices[static_cast<size_t>(t[1])].position;
    const Vec3& p2 = vertices[static_cast<size_t>(t[2])].position;
    const double ax = double{p1.x} - p0.x, ay = double{p1.y} - p0.y, az = double{p1.z} - p0.z;
    const double bx = double{p2.x} - p0.x, by = double{p2.y} - p0.y, bz = double{p2.z} - p0.z;
    // The cross product (p1 - p0) × (p2 - p0) is left unnormalised, so larger triangles weigh more
    // in each sum.
    const std::array<double, 3> n = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    for (int32_t k : t)
      for (int i = 0; i < 3; ++i) sums[static_cast<size_t>(k)][static_cast<size_t>(i)] += n[static_cast<size_t>(i)];
  }
  for (size_t k = 0; k < vertices.size(); ++k) {
    if (corners_[k].normal != -1) continue;
    const std::array<double, 3>& s = sums[k];
    const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // A zero sum, such as one from degenerate triangles only, leaves the zero normal.
    if (length > 0 && std::isfinite(length))
      vertices[k].normal = {static_cast<float>(s[0] / length), static_cast<float>(s[1] / length),
                            static_cast<float>(s[2] / length)};
  }
}

}  // namespace

Result<ObjImportReport> ImportObj(GeometryBuffer& buffer, std::string_view text) {
  ObjReader reader;
  int number = 0;
  // The buffer is filled only after every line was accepted, so a refused text leaves it
  // unchanged; `number` ends as the count of lines handed over.
  if (Status read = ReadObjLines(reader, text, number); !read) return read;
  reader.Fill(buffer);
  return ObjImportReport{number, reader.CornerCount(), reader.TriangleCount(), reader.Ignored()};
}

// Ignored lines come first, then the three counts, each ending with LF.
std::string ImportDiagnostics(const ObjImportReport& report) {
  return report.ignored + "Num Lines: " + std::to_string(report.lines) +
         "\nNum Verts: " + std::to_string(report.corners) + "\nNum Tris: " + std::to_string(report.triangles) + "\n";
}
