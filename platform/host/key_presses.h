// Which key presses the window's accelerators take, as every host decides it.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "platform/host/host.h"

namespace platform {

// A fresh press of a key with the modifiers an accelerator names runs its command instead of reaching the
// program as a key. A press of a key already held (auto-repeat) runs no command; when an accelerator took
// the key's first press its repeats go nowhere, so a held shortcut never turns into the plain key.
class KeyPresses {
 public:
  struct Down {
    std::optional<int> command;  // the accelerator's command
    bool toProgram = true;       // the press reaches the program as a key
    bool repeat = false;         // the key was held already
  };

  void SetAccelerators(std::vector<Accelerator> accelerators) { accelerators_ = std::move(accelerators); }
  // A key goes down with these modifiers held.
  Down Press(unsigned key, bool control, bool shift, bool alt);
  void Release(unsigned key);
  bool IsDown(unsigned key) const { return down_.contains(key); }

 private:
  std::vector<Accelerator> accelerators_;
  std::set<unsigned> down_;
  // Held keys whose press an accelerator took.
  std::set<unsigned> taken_;
};

}  // namespace platform
