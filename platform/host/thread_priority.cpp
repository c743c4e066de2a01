// Thread priority through the thread's own nice value (Linux schedules threads one by one).
#include "platform/host/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {
// A few steps of niceness: noticeably below the interface, still well above idle work.
constexpr int kBelowNormal = 4;
constexpr int kNicest = 19;
}  // namespace

void LowerThisThreadPriority() {
  const id_t thread = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, thread, std::min(current + kBelowNormal, kNicest));
}

}  // namespace platform
