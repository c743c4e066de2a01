// Opening and saving a document of 1,000 lathes against reading and writing the same file's bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/program_wiring.h"
#include "modelling/objects/scene_items.h"
#include "modelling/surface_items/surface_items.h"
#include "scene/documents/document_io.h"
#include "tests/support/no_back_buffer.h"

namespace {

constexpr int kLathes = 1000;

const std::filesystem::path& Folder() { return BenchFolder("document_bench"); }

// A document of kLathes lathes, each turned from its own six-point profile.
const std::filesystem::path& Document() {
  static const std::filesystem::path path = [] {
    SceneItems items(ProgramWiring().brushes);
    for (int i = 0; i < kLathes; ++i) {
      EditCurve stroke;
      for (int p = 0; p < 6; ++p)
        stroke.GetCurve().AddPoint({static_cast<float>(i % 40) * 4.0f + 1.0f + 0.3f * static_cast<float>(p % 2),
                                    static_cast<float>(p), static_cast<float>(i / 40) * 4.0f});
      auto lathe = std::make_unique<LatheItem>();
      lathe->AddCurve(stroke);
      items.AddObject(std::move(lathe));
    }
    const std::filesystem::path target = Folder() / "lathes.klp";
    test_support::NoBackBuffer noBackBuffer;
    if (const Status saved = SaveDocumentFile(items, target, noBackBuffer); !saved)
      throw std::runtime_error(saved.reason());
    return target;
  }();
  return path;
}

std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <typename Fn>
double Seconds(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration opens the document; the counter is its time over reading the file's bytes.
void BM_OpenDocumentOf1000Lathes(benchmark::State& state) {
  ProgramWiring();
  const std::filesystem::path& path = Document();
  double documentTime = 0, bytesTime = 0;
  for (auto _ : state) {
    SceneItems items(ProgramWiring().brushes);
    bool opened = false;
    documentTime += Seconds([&] { opened = OpenDocumentFile(items, path).ok(); });
    if (!opened) {
      state.SkipWithError("the document could not be opened");
      break;
    }
    bytesTime += Seconds([&] { benchmark::DoNotOptimize(ReadBytes(path).size()); });
  }
  state.counters["ratio_to_bytes"] = documentTime / bytesTime;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_OpenDocumentOf1000Lathes)->Unit(benchmark::kMillisecond);

// Each iteration saves the document; the counter is its time over writing the same bytes. A save flushes
// the file and then its folder to the disk; run under eatmydata to see the ratio without those flushes.
void BM_SaveDocumentOf1000Lathes(benchmark::State& state) {
  SceneItems items(ProgramWiring().brushes);
  if (!OpenDocumentFile(items, Document())) return state.SkipWithError("the document could not be opened");
  const std::vector<char> bytes = ReadBytes(Document());
  const std::filesystem::path saved = Folder() / "saved.klp";
  const std::filesystem::path copied = Folder() / "copied.klp";
  test_support::NoBackBuffer noBackBuffer;
  double documentTime = 0, bytesTime = 0;
  for (auto _ : state) {
    bool written = false;
    documentTime += Seconds([&] { written = SaveDocumentFile(items, saved, noBackBuffer).ok(); });
    if (!written) {
      state.SkipWithError("the document could not be saved");
      break;
    }
    bytesTime += Seconds([&] { WriteBytes(copied, bytes); });
  }
  state.counters["ratio_to_bytes"] = documentTime / bytesTime;
}
BENCHMARK(BM_SaveDocumentOf1000Lathes)->Unit(benchmark::kMillisecond);

}  // namespace
