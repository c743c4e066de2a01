// A temporary file beside the target, flushed, renamed over it, and the folder flushed after.
#include "platform/files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace platform {

namespace {

namespace fs = std::filesystem;

// As deep as the kernel itself follows links.
constexpr int kMaxLinkDepth = 40;
constexpr int kNameTries = 100;
// A temporary file is hidden and named after its target: "." + name + kTemporaryMark + kUniqueLength letters.
constexpr std::string_view kTemporaryMark = ".saving-";
constexpr std::size_t kUniqueLength = 6;
constexpr mode_t kNewFileMode = 0666;  // less the user's umask, as any new file
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kAnyWriteBit = 0222;
constexpr std::size_t kStreamBufferSize = std::size_t{1} << 16;

// The reason alone, in the system's words: the caller names the file.
::Status Failure(int error) { return ::Status::Error(std::strerror(error)); }

// The file a write to `path` replaces: `path` itself, or the end of the chain of links that starts there.
Result<fs::path> FollowLinks(const fs::path& path) {
  fs::path at = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code error;
    const fs::path to = fs::read_symlink(at, error);
    if (error) return ::Status::Error(error.message());
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return Failure(ELOOP);
}

std::string TemporaryPrefix(const fs::path& target) {
  std::string prefix(1, '.');
  prefix += target.filename().string();
  prefix += kTemporaryMark;
  return prefix;
}

// Creates a new, uniquely named temporary file beside `target` in `folder`; the descriptor, or -1 with errno set.
int CreateTemporary(const fs::path& folder, const fs::path& target, fs::path& temporary) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = TemporaryPrefix(target);
    for (std::size_t i = 0; i < kUniqueLength; ++i) name += kLetters[pick(random)];
    temporary = folder / name;
    const int descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// Refuses a target the user may not write, or one that is not a plain file; fills `existing` when there is one.
::Status CheckReplaceable(const fs::path& target, struct stat& existing, bool& replacing) {
  replacing = stat(target.c_str(), &existing) == 0;
  if (!replacing) return errno == ENOENT ? ::Status::Ok() : Failure(errno);
  if (S_ISDIR(existing.st_mode)) return Failure(EISDIR);
  if (!S_ISREG(existing.st_mode)) return ::Status::Error("it is not a plain file");
  if ((existing.st_mode & kAnyWriteBit) == 0) return ::Status::Error("the file is read-only");
  if (access(target.c_str(), W_OK) != 0) return Failure(errno);
  return ::Status::Ok();
}

// Writes, flushes and closes the temporary file; the reason when any of it failed.
::Status FillTemporary(int descriptor, const StreamContents& contents) {
  std::FILE* stream = fdopen(descriptor, "w+b");
  if (!stream) {
    const int error = errno;
    close(descriptor);
    return Failure(error);
  }
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBufferSize);
  ::Status status = contents.WriteTo(stream);
  if (status && (std::fflush(stream) != 0 || std::ferror(stream))) status = Failure(errno ? errno : EIO);
  if (status && fsync(fileno(stream)) != 0) status = Failure(errno);
  if (std::fclose(stream) != 0 && status) status = Failure(errno);
  return status;
}

::Status FlushFolder(const fs::path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return Failure(errno);
  // A file system that cannot flush a folder (EINVAL) keeps its names without it.
  const int error = fsync(descriptor) != 0 && errno != EINVAL ? errno : 0;
  close(descriptor);
  return error ? Failure(error) : ::Status::Ok();
}

// Temporary files of this writer that a killed write left beside the target.
void RemoveLeftTemporaries(const fs::path& folder, const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix))
      unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

class BytesContents : public StreamContents {
 public:
  explicit BytesContents(std::span<const std::byte> bytes) : bytes_(bytes) {}
  ::Status WriteTo(std::FILE* stream) const override {
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), stream) != bytes_.size())
      return ::Status::Error(std::strerror(errno));
    return ::Status::Ok();
  }

 private:
  std::span<const std::byte> bytes_;
};

}  // namespace

::Status ReplaceFile(const fs::path& path, const StreamContents& contents) {
  const Result<fs::path> followed = FollowLinks(path);
  if (!followed) return ::Status::Error(followed.reason());
  const fs::path& target = followed.value();
  if (!target.has_filename()) return Failure(EISDIR);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  struct stat existing {};
  bool replacing = false;
  if (::Status allowed = CheckReplaceable(target, existing, replacing); !allowed) return allowed;

  fs::path temporary;
  const int descriptor = CreateTemporary(folder, target, temporary);
  if (descriptor < 0) return Failure(errno);
  if (replacing) {
    // Keeping another user's ownership takes privileges; without them the file becomes the saver's.
    if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
      [[maybe_unused]] const int kept = fchown(descriptor, existing.st_uid, existing.st_gid);
    }
    if (fchmod(descriptor, existing.st_mode & kPermissionBits) != 0) {
      const int error = errno;
      close(descriptor);
      unlink(temporary.c_str());
      return Failure(error);
    }
  }
  if (::Status filled = FillTemporary(descriptor, contents); !filled) {
    unlink(temporary.c_str());
    return filled;
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Failure(error);
  }
  if (::Status flushed = FlushFolder(folder); !flushed) return flushed;
  RemoveLeftTemporaries(folder, target);
  return ::Status::Ok();
}

::Status ReplaceFile(const fs::path& path, std::span<const std::byte> bytes) {
  return ReplaceFile(path, BytesContents(bytes));
}

}  // namespace platform
