// Writing and reading a document-sized chunk tree (about 50 MB of curve and mesh bodies) through the
// chunk layer, against writing and reading the same bytes with plain buffered file I/O in the same run.
// The counters report both speeds and their ratio; the target is a ratio within 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "modelling/curves/curve.h"
#include "modelling/surfaces/geometry_buffer.h"
#include "platform/chunks/chunk_reader.h"
#include "platform/chunks/document_root.h"
#include "platform/chunks/stream_item.h"
#include "platform/files/disk_file.h"

namespace {

// Each of the 120 items holds a 10000-point curve and a 70 by 70 mesh, written as two child
// chunks.
constexpr int kItems = 120;
constexpr int kCurvePoints = 10000;
constexpr int kMeshSide = 70;  // 4900 vertices, 9522 triangles

// One modelled item: a stroke curve and the mesh generated from it, stored as two children.
class BenchItem : public StreamItem {
 public:
  // The tag that BenchDocument::CreateChild matches to make a fresh item when reading.
  static constexpr uint32_t kClassId = 0xED170007;

  uint32_t GetTypeTag() const override { return kClassId; }
  // Save and Load are empty: the item has no body of its own, and all its data lives in its two
  // child chunks.
  void Save(File&) const override {}
  void Load(File&) override {}
  // When reading, CreateChild maps each child's tag back to the same member, so the curve loads
  // into curve_ and the mesh into the MeshGeometry built over geometry_.
  void WriteChildren(File& file) const override {
    WriteChunk(curve_, file);
    WriteChunk(*mesh_part_, file);
  }
  // The returned children are members owned by this item. Any other tag gets null.
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    if (tag == Curve::kClassId) return &curve_;
    if (tag == MeshGeometry::kClassId) return mesh_part_.get();
    return nullptr;
  }

  // The seed shifts the curve's sine phase and the mesh's z so that items differ. Point i is
  // (sin(0.01i+seed), cos(0.01i), 0.001i); for example, i=100 with seed 0 gives (sin 1, cos 1,
  // 0.1).
  void Fill(int seed) {
    std::vector<Vec3> points(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) points[i] = {std::sin(i * 0.01f + seed), std::cos(i * 0.01f), i * 0.001f};
    curve_.SetPoints(points);
    // Reserves room for 4900 vertices and 9522 triangles before they are added.
    geometry_.Allocate(kMeshSide * kMeshSide, 2 * (kMeshSide - 1) * (kMeshSide - 1));
    for (int y = 0; y < kMeshSide; ++y)
      for (int x = 0; x < kMeshSide; ++x) {
        GeometryVertex v;
        v.position = {float(x), float(y), float(seed)};
        // x/70 gives texture coordinates from 0 to 69/70, so they never reach 1.
        v.u1 = v.u2 = x / float(kMeshSide);
        v.v1 = v.v2 = y / float(kMeshSide);
        geometry_.AddVertex(v);
      }
    for (int y = 0; y + 1 < kMeshSide; ++y)
      for (int x = 0; x + 1 < kMeshSide; ++x) {
        // a is the quad's corner in the row-major grid, a+1 is its right neighbour and a+kMeshSide
        // is the one below. For example, x=0 and y=1 give 70, 71, 140, 141.
        const int a = y * kMeshSide + x;
        geometry_.AddQuad(a, a + 1, a + kMeshSide, a + kMeshSide + 1);
      }
  }

 private:
  Curve curve_;
  GeometryBuffer geometry_;
  // Declared after geometry_, so geometry_ is already constructed when it is passed here. Moving
  // this member above geometry_ would hand over an unconstructed buffer.
  std::unique_ptr<MeshGeometry> mesh_part_ = std::make_unique<MeshGeometry>(geometry_);
};

class BenchDocument : public StreamItem {
 public:
  uint32_t GetTypeTag() const override { return platform::kDocumentRootTag; }
  void Save(File&) const override {}
  void Load(File&) override {}
  void WriteChildren(File& file) const override {
    for (const auto& item : items_) WriteChunk(*item, file);
  }
  // Every item tag appends a new item, so reading into a document that already has items adds to
  // them. This is why the read benchmark makes a new document each iteration.
  StreamItem* CreateChild(uint32_t tag, uint32_t) override {
    if (tag != BenchItem::kClassId) return nullptr;
    items_.push_back(std::make_unique<BenchItem>());
    return items_.back().get();
  }
  // Appends items seeded 0 to 119; calling it twice doubles the document.
  void Fill() {
    for (int i = 0; i < kItems; ++i) {
      items_.push_back(std::make_unique<BenchItem>());
      items_.back()->Fill(i);
    }
  }

 private:
  std::vector<std::unique_ptr<BenchItem>> items_;
};

// The names are fixed, with no process-specific part.
std::filesystem::path BenchPath(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("kelpa_chunk_io_") + name);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The serialised document, written once, for the plain I/O side.
const std::vector<std::byte>& DocumentBytes(const BenchDocument& document) {
  // A function-local static, so it is built on the first call only. Later calls return the same
  // bytes whatever document they pass; this matches here because both benchmarks fill identical
  // documents. It writes through the chunk layer, reads the file back and deletes it.
  static const std::vector<std::byte> bytes = [&] {
    const auto path = BenchPath("reference");
    Result<std::unique_ptr<DiskFile>> file = DiskFile::Open(path, DiskFile::Mode::CreateWrite);
    // The exception leaves the benchmark that made the first call.
    if (!file) throw std::runtime_error(file.reason());
    StreamItem::WriteChunk(document, *file.value());
    file.value()->Close();
    std::vector<std::byte> out(std::filesystem::file_size(path));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(out.data(), 1, out.size(), in);
    std::fclose(in);
    // Trims the buffer if fread returned fewer bytes than file_size reported.
    out.resize(got);
    std::filesystem::remove(path);
    return out;
  }();
  return bytes;
}

// Plain buffered output of the same bytes, in pieces the size of the archive's blocks.
double PlainWrite(const std::vector<std::byte>& bytes, const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  // A 64 KiB stdio buffer fed in 4096-byte pieces. For example, 10000 bytes go out as 4096, 4096
  // and 1808.
  std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
  for (size_t at = 0; at < bytes.size(); at += 4096)
    std::fwrite(bytes.data() + at, 1, std::min<size_t>(4096, bytes.size() - at), out);
  std::fclose(out);
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Into fresh memory, as reading a document builds its objects in fresh memory.
double PlainRead(size_t size, const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  // The allocation is inside the timed span, to match the chunk reader building its objects.
  std::vector<std::byte> into(size);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::setvbuf(in, nullptr, _IOFBF, 1 << 16);
  size_t at = 0;
  while (size_t got = std::fread(into.data() + at, 1, std::min<size_t>(4096, into.size() - at), in)) at += got;
  std::fclose(in);
  // Keeps the read buffer from being optimised away.
  benchmark::DoNotOptimize(into.data());
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Totals over every iteration of the run.
void ReportRatio(benchmark::State& state, double chunk_seconds, double plain_seconds, size_t bytes) {
  // The totals cover every iteration, so the bytes are multiplied by the iteration count. For
  // example, 50e6 bytes over 10 iterations is 500 MB, and 5 chunk seconds give 100 MBps. A ratio
  // above 1 means the chunk layer was slower.
  const double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["chunk_MBps"] = megabytes / chunk_seconds;
  state.counters["plain_MBps"] = megabytes / plain_seconds;
  state.counters["ratio"] = chunk_seconds / plain_seconds;
}

// The document is filled once outside the loop. Each iteration times a chunk-layer write, then a
// plain write of the same bytes.
void BM_WriteDocument(benchmark::State& state) {
  BenchDocument document;
  document.Fill();
  const std::vector<std::byte>& bytes = DocumentBytes(document);
  const auto chunk_path = BenchPath("chunk"), plain_path = BenchPath("plain");
  double chunk_total = 0, plain_total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Result<std::unique_ptr<DiskFile>> file = DiskFile::Open(chunk_path, DiskFile::Mode::CreateWrite);
    if (!file) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError(file.reason().c_str());
      break;
    }
    StreamItem::WriteChunk(document, *file.value());
    // Close is inside the timed span, so flushing the file counts toward the chunk time.
    file.value()->Close();
    const double chunk_seconds = Seconds(std::chrono::steady_clock::now() - start);
    chunk_total += chunk_seconds;
    plain_total += PlainWrite(bytes, plain_path);
    // Only the chunk time becomes the iteration time; the plain time shows only in the counters.
    state.SetIterationTime(chunk_seconds);
  }
  ReportRatio(state, chunk_total, plain_total, bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  std::filesystem::remove(chunk_path);
  std::filesystem::remove(plain_path);
}
// With UseManualTime, the reported time is what SetIterationTime gave, not wall time. MinTime
// keeps the run going for at least 2 seconds.
BENCHMARK(BM_WriteDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadDocument(benchmark::State& state) {
  BenchDocument source;
  source.Fill();
  const std::vector<std::byte>& bytes = DocumentBytes(source);
  const auto path = BenchPath("read");
  // Writes the chunk layer's bytes once, so the chunk reader and the plain reader read the same
  // file.
  PlainWrite(bytes, path);
  double chunk_total = 0, plain_total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Result<std::unique_ptr<DiskFile>> file = DiskFile::Open(path, DiskFile::Mode::Read);
    if (!file) {
      state.SkipWithError(file.reason().c_str());
      break;
    }
    // A fresh document each iteration, because CreateChild appends and a reused document would
    // grow.
    BenchDocument document;
    ChunkReadLog log;
    StreamItem::ReadChunk(document, *file.value(), log);
    const double chunk_seconds = Seconds(std::chrono::steady_clock::now() - start);
    // A damaged read marks the run skipped but does not break the loop.
    if (log.Damaged()) state.SkipWithError(log.Summary().c_str());
    chunk_total += chunk_seconds;
    plain_total += PlainRead(bytes.size(), path);
    state.SetIterationTime(chunk_seconds);
  }
  ReportRatio(state, chunk_total, plain_total, bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
