// Writes a whole file through a temporary beside it and a rename.
#include "platform/image/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The system's reason alone: the caller names the file.
WriteResult Failure(int error) { return {false, std::strerror(error)}; }

}  // namespace

// The temporary sits beside `path`, in the same directory, so the final rename stays on one file
// system and swaps the whole file in one step.
WriteResult WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary = path;
  temporary += ".partial-XXXXXX";
  std::string name = temporary.string();
  // mkstemp overwrites the six X's of `name` in place, which is why it works on a mutable copy; it
  // creates and opens a new file and fails rather than reuse an existing one.
  const int fd = mkstemp(name.data());
  if (fd < 0) return Failure(errno);
  // mkstemp creates the file readable only by its owner; this widens it to 0644 before it can
  // appear under `path`.
  fchmod(fd, 0644);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so it is reported as ENOSPC.
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      close(fd);
      unlink(name.c_str());
      return Failure(error);
    }
    written += static_cast<std::size_t>(n);
  }
  // Close runs even after a failed fsync so the descriptor is always released; the fsync error is
  // the one reported.
  const int syncError = fsync(fd) != 0 ? errno : 0;
  const int closeError = close(fd) != 0 ? errno : 0;
  if (syncError || closeError) {
    const int error = syncError ? syncError : closeError;
    unlink(name.c_str());
    return Failure(error);
  }
  // Every failure path unlinks the temporary, so `path` keeps its old contents.
  if (std::rename(name.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(name.c_str());
    return Failure(error);
  }
  return {true, {}};
}

}  // namespace platform
