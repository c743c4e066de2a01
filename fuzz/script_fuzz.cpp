// Feeds arbitrary text to the script player and the command dispatcher: no crash, no hang, no growth.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/command_router.h"
#include "core/command_target.h"
#include "core/command_text.h"
#include "tests/support/program_fixture.h"

namespace {

// A target that parses its arguments like real verbs do and can send lines or die from its handler.
class FuzzTarget : public CommandTarget {
 public:
  FuzzTarget(CommandRouter& router, std::string name) : router_(router), name_(std::move(name)) {}

  void HandleCommand(const std::string& verb, const std::string& arguments) override {
    Vec3 vector = ParseVector(arguments);
    auto [a, b] = ParseIntPair(arguments);
    checksum += vector.x + vector.y + vector.z + static_cast<float>(a ^ b) + ParseFloat(FloatToString(vector.x, 6));
    if (verb == "Die" && onDie) {
      onDie();
      return;
    }
    if (depth_ >= 8) return;
    // Counted for every verb, so a handler on the stack is never deleted under itself.
    ++depth_;
    if (verb == "Send") {
      router_.SendCommand(arguments);
    } else if (verb == "Block") {
      router_.StartScript(arguments);
      router_.RecordFloatPair(vector.x, vector.y);
      router_.RecordVector(vector);
      router_.EndScriptIfOpen();
    }
    --depth_;
  }
  std::string GetName() override { return name_; }
  bool Busy() const { return depth_ > 0; }

  float checksum = 0;
  std::function<void()> onDie;

 private:
  CommandRouter& router_;
  std::string name_;
  int depth_ = 0;
};

std::filesystem::path FuzzFile(const char* name) {
  return std::filesystem::temp_directory_path() / ("kelpa_script_fuzz_" + std::to_string(::getpid()) + "_" + name);
}

// The selected item answers every indirect name but the texture; "Front" is the one view.
class FuzzTargets : public IndirectTargets {
 public:
  FuzzTargets(std::unique_ptr<FuzzTarget>& item, FuzzTarget& view) : item_(item), view_(view) {}
  CommandTarget* ResolveIndirect(IndirectTarget kind) override {
    return kind == IndirectTarget::SelectedTexture ? nullptr : item_.get();
  }
  CommandTarget* FindViewByName(std::string_view name) override { return name == "Front" ? &view_ : nullptr; }

 private:
  std::unique_ptr<FuzzTarget>& item_;
  FuzzTarget& view_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path scriptPath = FuzzFile("script.txt");
  const std::filesystem::path recordPath = FuzzFile("recorded.txt");
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream script(scriptPath, std::ios::binary | std::ios::trunc);
    script << text;
  }

  // The program's router with the dialogs and playback frames it asks for.
  test_support::CoreWiring wiring;
  CommandRouter& router = wiring.router;
  FuzzTarget scene(router, "Scene");
  FuzzTarget gui(router, "GUIManager");
  auto item = std::make_unique<FuzzTarget>(router, "Item");
  scene.onDie = [&] {
    if (item && !item->Busy()) item.reset();
  };
  router.RegisterTarget("Scene", &scene);
  router.RegisterTarget("GUIManager", &gui);
  router.RegisterTarget("Item", item.get());
  FuzzTargets targets(item, gui);
  router.SetIndirectTargets(&targets);

  // Play the bytes as a script to the end; each pass reads one line, so the passes are bounded.
  if (router.StartPlayback(scriptPath.string())) {
    size_t passes = 0;
    while (router.PlayNextLine() && passes <= size + 1) ++passes;
    if (passes > size + 1) __builtin_trap();
  }

  // Send the same lines directly while recording, then play the recording back.
  item = std::make_unique<FuzzTarget>(router, "Item");
  router.StartRecording(recordPath.string());
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    router.SendCommand(text.substr(start, end - start));
    start = end + 1;
  }
  router.EndScriptIfOpen();
  router.StopRecording();
  if (router.StartPlayback(recordPath.string())) {
    while (router.PlayNextLine()) {
    }
  }

  std::filesystem::remove(scriptPath);
  std::filesystem::remove(recordPath);
  return 0;
}
