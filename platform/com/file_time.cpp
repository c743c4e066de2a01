// Conversion of Unix time stamps to the 1601-based file time.
#include "platform/com/extract_image.h"

namespace platform {

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t ticks = (seconds + kSecondsFrom1601To1970) * 10'000'000 + nanoseconds / 100;
  const auto unsignedTicks = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  return FileTime{static_cast<std::uint32_t>(unsignedTicks), static_cast<std::uint32_t>(unsignedTicks >> 32)};
}

}  // namespace platform
