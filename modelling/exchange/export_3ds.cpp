// 3DS export.
#include "modelling/exchange/export_3ds.h"

#include <algorithm>

#include "modelling/exchange/export_parts.h"

namespace {

namespace chunk {
constexpr uint16_t kMain = 0x4D4D;
constexpr uint16_t kVersion = 0x0002;
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kMeshVersion = 0x3D3E;
constexpr uint16_t kMasterScale = 0x0100;
constexpr uint16_t kObject = 0x4000;
constexpr uint16_t kTriangleObject = 0x4100;
constexpr uint16_t kVertices = 0x4110;
constexpr uint16_t kTextureCoordinates = 0x4140;
constexpr uint16_t kFaces = 0x4120;
constexpr uint16_t kSmoothingGroups = 0x4150;
}  // namespace chunk

// Each object's name, with its running number already appended, is cut to this many bytes before
// its terminating zero byte is written.
constexpr size_t kMaxNameLength = 10;

// Consecutive runs of triangles whose vertices and triangles each fit the format's counts, every run with
// its own vertices renumbered from 0 in order of first use.
std::vector<MeshArrays> SplitToFit(const MeshArrays& arrays) {
  const size_t limit = ThreeDsWriter::kMaxCount;
  if (arrays.vertices.size() <= limit && arrays.faces.size() <= limit) return {arrays};
  std::vector<MeshArrays> pieces(1);
  // Maps an original vertex number to its number in the current piece, or -1 while that vertex is
  // not in it.
  std::vector<int32_t> renumbered(arrays.vertices.size(), -1);
  std::vector<int32_t> taken;  // the original numbers of the current piece's vertices
  for (const std::array<int32_t, 3>& f : arrays.faces) {
    const size_t added = static_cast<size_t>(
        std::ranges::count_if(f, [&](int32_t k) { return renumbered[static_cast<size_t>(k)] == -1; }));
    MeshArrays* piece = &pieces.back();
    // A new piece starts when this face's new corners would push the vertex count past the limit,
    // or the faces are already at the limit. Only the entries in `taken` are reset, so the map
    // clears without a sweep over every vertex. A vertex shared across pieces is copied into each.
    // For example, with a limit of L, a piece holding L - 1 vertices and a face bringing 2 new
    // corners gives L + 1 > L, so that face opens a new piece.
    if (piece->vertices.size() + added > limit || piece->faces.size() == limit) {
      for (int32_t k : taken) renumbered[static_cast<size_t>(k)] = -1;
      taken.clear();
      piece = &pieces.emplace_back();
    }
    std::array<int32_t, 3> g{};
    for (size_t i = 0; i < 3; ++i) {
      int32_t& number = renumbered[static_cast<size_t>(f[i])];
      if (number == -1) {
        number = static_cast<int32_t>(piece->vertices.size());
        piece->vertices.push_back(arrays.vertices[static_cast<size_t>(f[i])]);
        taken.push_back(f[i]);
      }
      g[i] = number;
    }
    piece->faces.push_back(g);
  }
  return pieces;
}

}  // namespace

// Main and editor are left open, so every object written afterwards nests inside the editor chunk
// until Finish closes both.
ThreeDsWriter::ThreeDsWriter() {
  Open(chunk::kMain);
  Open(chunk::kVersion);
  sink_.U32(3);
  Close();
  Open(chunk::kEditor);
  Open(chunk::kMeshVersion);
  sink_.U32(3);
  Close();
  Open(chunk::kMasterScale);
  sink_.F32(1.0f);
  Close();
}

// A chunk header is a 2-byte id and a 4-byte length. Chunks must be closed in the reverse order
// they were opened.
void ThreeDsWriter::Open(uint16_t id) {
  openChunks_.push_back(sink_.Size());
  sink_.U16(id);
  sink_.U32(0);  // the length, patched by Close
}

void ThreeDsWriter::Close() {
  const size_t start = openChunks_.back();
  openChunks_.pop_back();
  // The length runs from the chunk's first header byte to the current end, so it covers the header
  // and every nested chunk.
  sink_.PatchU32(start + 2, static_cast<uint32_t>(sink_.Size() - start));
}

void ThreeDsWriter::Export3ds(const MeshArrays& arrays, std::string_view name) {
  if (arrays.vertices.empty()) return;
  for (const MeshArrays& piece : SplitToFit(arrays)) WriteObject(piece, name);
}

void ThreeDsWriter::WriteObject(const MeshArrays& arrays, std::string_view name) {
  Open(chunk::kObject);
  // The counter runs across the whole writer, so split pieces and separate parts get different
  // suffixes.
  const std::string numbered = std::string(name) + std::to_string(objectsWritten_++);
  sink_.Text(std::string_view(numbered).substr(0, kMaxNameLength));
  sink_.Text(std::string_view("\0", 1));
  Open(chunk::kTriangleObject);

  Open(chunk::kVertices);
  sink_.U16(static_cast<uint16_t>(arrays.vertices.size()));
  for (const MeshVertex& v : arrays.vertices) {
    // Positions are scaled by 100 and y and z are swapped, with 150 added to the written third
    // coordinate.
    sink_.F32(100 * v.position.x);
    sink_.F32(100 * v.position.z);
    sink_.F32(100 * v.position.y + 150);
  }
  Close();

  Open(chunk::kTextureCoordinates);
  sink_.U16(static_cast<uint16_t>(arrays.vertices.size()));
  for (const MeshVertex& v : arrays.vertices) {
    sink_.F32(v.u);
    // The texture v coordinate is written flipped.
    sink_.F32(1 - v.v);
  }
  Close();

  Open(chunk::kFaces);
  sink_.U16(static_cast<uint16_t>(arrays.faces.size()));
  for (const std::array<int32_t, 3>& f : arrays.faces) {
    // Corners go out in reverse order, which flips each face's winding, followed by a zero flags
    // word.
    for (int i = 2; i >= 0; --i) sink_.U16(static_cast<uint16_t>(f[static_cast<size_t>(i)]));
    sink_.U16(0);
  }
  // The smoothing chunk opens before the faces chunk closes, so it nests inside it. Every face
  // gets the same group mask of 1.
  Open(chunk::kSmoothingGroups);
  for (size_t i = 0; i < arrays.faces.size(); ++i) sink_.U32(1);
  Close();
  Close();

  Close();
  Close();
}

// Take moves the bytes out, so the writer holds nothing afterwards.
std::string ThreeDsWriter::Finish() {
  while (!openChunks_.empty()) Close();
  return sink_.Take();
}

Result<std::string> ExportScene3ds(const SceneItems& items) {
  ThreeDsWriter writer;
  size_t triangles = 0;
  for (const ExportPart& part : AllParts(items)) {
    const MeshArrays arrays = part.Arrays();
    triangles += arrays.faces.size();
    writer.Export3ds(arrays, part.Name());
  }
  // The error is returned only when all parts together have no faces.
  if (triangles == 0) return Status::Error(kNothingToExport);
  return writer.Finish();
}
