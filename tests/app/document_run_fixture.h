// Runs of the real program that build, open and save documents, and the bytes of what they saved.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/kelpa_run_fixture.h"

class DocumentRunFixture : public KelpaRunFixture {
 public:
  // Under the leak checker, its tracer can crash at these runs' exit in some folders; leaks are checked
  // by the unit tests of the same code.
  static constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

 protected:
  static constexpr uint32_t kLathe = 0xED170001, kLine = 0xED170002, kLoft = 0xED170003, kGroup = 0xED170006;

  // A lathe, a line and a loft from one stroke, and a group holding the lathe; layer 2 hidden.
  static constexpr const char* kBuildScript =
      "SetListener:?ScratchCurve\n"
      "Drawing:Prepare\n"
      "AddPoint:1,0,0\nAddPoint:1.4,1,0\nAddPoint:1.1,2,0\nAddPoint:0.6,3,0\n"
      "SetListener:Scene\n"
      "Create:Lathe\n"
      "Create:Line\n"
      "Create:Loft\n"
      "Create:Group\n"
      "SelectItem:1\n"
      "SetParent:4\n"
      "SetListener:?SelectedObject\n"
      "SetLayer:2\n"
      "SetListener:Scene\n"
      "HideLayer:5\n"
      "File:Save\n";

  static uint32_t Word(const std::vector<char>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  }

  std::vector<char> Bytes(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void WriteBytes(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The bytes of every item chunk: what follows the root body and the thumbnail.
  std::vector<char> ItemBytes(const std::string& name) {
    const std::vector<char> bytes = Bytes(name);
    if (bytes.size() < 32 || std::memcmp(bytes.data(), "Kelp", 4) != 0) return {};
    const size_t thumbnail = Word(bytes, 12);
    const size_t items = thumbnail + Word(bytes, thumbnail + 8);
    return {bytes.begin() + static_cast<long>(std::min(items, bytes.size())), bytes.end()};
  }

  // Tag words of the item chunks.
  std::vector<uint32_t> ItemTags(const std::string& name) {
    const std::vector<char> items = ItemBytes(name);
    std::vector<uint32_t> tags;
    for (size_t at = 0; at + 16 <= items.size() && Word(items, at + 8) >= 16; at += Word(items, at + 8))
      tags.push_back(Word(items, at));
    return tags;
  }

  // Opens `document`, runs `events` (then closes the program) and answers the exit prompt by saving as
  // `saveAs`; `answers` come before that, for the dialogs the events open. "{dir}" is the run's folder.
  Result OpenAndSaveOnExit(const std::string& document, const std::string& saveAs, const std::string& events = "",
                           const std::string& answers = "") {
    const std::string answerFile =
        Write("exit_answers.txt", InFolder(answers) + "yes\nfile " + (folder_ / saveAs).string() + "\n");
    // The panels are hidden first, so the mouse positions of `events` fall into the views.
    const std::string eventFile =
        Write("exit_events.txt", "command !GUIManager:HidePanels:1\nmenu 32917\n" + InFolder(events) + "close\n");
    const std::string path = document.empty() ? "" : " '" + (folder_ / document).string() + "'";
    return Run("--headless --size 320x240 --answers '" + answerFile + "' --events '" + eventFile + "'" + path,
               kNoLeakCheck);
  }

  // Builds the model of kBuildScript and saves it as model.klp.
  void BuildModel() {
    const std::string answers = Write("answers.txt", "file " + (folder_ / "model.klp").string() + "\n");
    const Result built =
        Run("--headless --answers '" + answers + "' '" + Write("build.txt", kBuildScript) + "'", kNoLeakCheck);
    ASSERT_EQ(built.status, 0) << built.errors;
  }

  std::string InFolder(std::string text) const {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder_.string());
    return text;
  }

  static size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
    return count;
  }
};
