// Feeds arbitrary bytes to the headless run's answers, events and size readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/dialogs.h"
#include "platform/host/headless/script_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto answers = platform::headless::ParseAnswers(text, "answers");
  const auto events = platform::headless::ParseEvents(text, "events");
  // A result holds either every entry or the first error, never a malformed entry.
  for (const auto& event : events ? events.value() : std::vector<platform::headless::Event>{}) {
    if (const auto* key = std::get_if<platform::headless::KeyEvent>(&event)) {
      if (key->virtualKey < 1 || key->virtualKey > 255) __builtin_trap();
    }
  }
  platform::Size parsed;
  if (platform::headless::ParseSize(text, parsed) && (parsed.width < 1 || parsed.height < 1)) __builtin_trap();
  platform::ParseFilterString(text);
  (void)answers;
  return 0;
}
