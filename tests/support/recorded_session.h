// A recorded script without the state lines that open it: what the session itself sent.
#pragma once

#include <string>

#include "core/command_router.h"

namespace test_support {

// Everything after the line that ends the opening state; the whole script when it has none.
inline std::string RecordedSession(const std::string& script) {
  const std::string marker = std::string(CommandRouter::kSessionComment) + "\n";
  const size_t at = script.find(marker);
  return at == std::string::npos ? script : script.substr(at + marker.size());
}

}  // namespace test_support
