// Documents from arbitrary bytes: read as a chunked document or the older flat format, whatever was
// kept must save and read back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modelling/objects/scene_items.h"
#include "platform/files/memory_file.h"
#include "scene/documents/document_io.h"
#include "tests/support/no_back_buffer.h"
#include "tests/support/program_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Items read or rebuilt here ask the program-wide objects, as in the program.
  test_support::ModelWiring wiring;
  const auto* bytes = reinterpret_cast<const std::byte*>(data);
  SceneItems items(wiring.brushes);
  MemoryFile file(std::vector<std::byte>(bytes, bytes + size));
  if (!ReadDocument(items, file).chunked) {
    file.Seek(0);
    ReadFlatDocument(items, file);
  }
  MemoryFile saved;
  test_support::NoBackBuffer noBackBuffer;
  WriteDocument(items, saved, noBackBuffer);
  saved.Seek(0);
  SceneItems again(wiring.brushes);
  const DocumentRead reread = ReadDocument(again, saved);
  if (!reread.chunked || reread.Damaged() || again.GetObjectCount() != items.GetObjectCount()) std::abort();
  return 0;
}
