// Accelerator matching and held keys.
#include "platform/host/key_presses.h"

namespace platform {

KeyPresses::Down KeyPresses::Press(unsigned key, bool control, bool shift, bool alt) {
  // A repeat: the key was already held, so no accelerator is tried again, and the press reaches
  // the program only if no accelerator took the first press.
  if (!down_.insert(key).second) return {std::nullopt, !taken_.contains(key), true};
  for (const Accelerator& accelerator : accelerators_) {
    if (accelerator.virtualKey == key && accelerator.control == control && accelerator.shift == shift &&
        accelerator.alt == alt) {
      taken_.insert(key);
      return {accelerator.id, false, false};
    }
  }
  // No accelerator matched: the default Down, a fresh press that goes to the program as a key.
  return {};
}

void KeyPresses::Release(unsigned key) {
  down_.erase(key);
  taken_.erase(key);
}

}  // namespace platform
