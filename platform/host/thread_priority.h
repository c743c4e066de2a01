// Scheduling of worker threads: a long job runs below the interface, so the views stay responsive.
#pragma once

namespace platform {

// Lowers the calling thread's priority a step below normal; where the system refuses, it stays as it was.
void LowerThisThreadPriority();

}  // namespace platform
