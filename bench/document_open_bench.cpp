// Opening documents of 10,000, 100,000 and 1,000,000 groups, side by side and chained (each group
// inside the one before), against reading the same file's bytes in the same run. Opening must grow
// linearly with the item count: the counter `ratio_to_bytes` is the open's time over the read's, with a
// target within 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/program_wiring.h"
#include "modelling/objects/helper_group.h"
#include "modelling/objects/scene_items.h"
#include "scene/documents/document_io.h"
#include "tests/support/no_back_buffer.h"

namespace {

enum class Shape { SideBySide, Chained };

const std::filesystem::path& Folder() { return BenchFolder("document_open_bench"); }

// The document of `count` groups in `shape`, written once per run.
const std::filesystem::path& Document(int count, Shape shape) {
  static std::map<std::pair<int, Shape>, std::filesystem::path> made;
  auto [it, added] = made.try_emplace({count, shape});
  if (!added) return it->second;
  SceneItems items(ProgramWiring().brushes);
  for (int i = 1; i <= count; ++i) {
    auto group = std::make_unique<HelperGroup>();
    group->SetItemNumber(i);
    if (shape == Shape::Chained && i > 1) group->SetParentNumber(i - 1);
    items.AppendUnnumbered(std::move(group));
  }
  it->second = Folder() / ((shape == Shape::Chained ? "chained_" : "side_") + std::to_string(count) + ".klp");
  test_support::NoBackBuffer noBackBuffer;
  if (const Status saved = SaveDocumentFile(items, it->second, noBackBuffer); !saved)
    throw std::runtime_error(saved.reason());
  return it->second;
}

std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration opens the document into a fresh list, then reads the file's bytes; the list is
// destroyed outside the timed part, as the open itself does not destroy what it made.
void BM_OpenDocumentOfGroups(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Shape shape = static_cast<Shape>(state.range(1));
  const std::filesystem::path& path = Document(count, shape);
  double documentTime = 0, bytesTime = 0;
  for (auto _ : state) {
    auto items = std::make_unique<SceneItems>(ProgramWiring().brushes);
    auto start = std::chrono::steady_clock::now();
    const Result<DocumentRead> result = OpenDocumentFile(*items, path);
    documentTime += Seconds(std::chrono::steady_clock::now() - start);
    if (!result || result.value().itemsRead != count || result.value().Damaged())
      state.SkipWithError("the document did not read whole");
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadBytes(path).size());
    bytesTime += Seconds(std::chrono::steady_clock::now() - start);
    state.PauseTiming();
    items.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = count;
  state.counters["ratio_to_bytes"] = documentTime / bytesTime;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_OpenDocumentOfGroups)
    ->ArgsProduct({{10000, 100000, 1000000}, {int(Shape::SideBySide), int(Shape::Chained)}})
    ->ArgNames({"groups", "chained"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
