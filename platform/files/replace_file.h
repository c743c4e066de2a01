// The one way the program writes a whole file: nothing the user had is lost, whenever it stops.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>

#include "platform/status.h"

namespace platform {

// What a replacing write puts into the file: written onto `stream` (opened for reading and writing, at its
// start), which it may seek back over. A failure is its Status; the stream's own errors are caught after it.
class StreamContents {
 public:
  virtual ::Status WriteTo(std::FILE* stream) const = 0;

 protected:
  ~StreamContents() = default;
};

// Writes the contents into a new temporary file beside `path`, flushes it to the disk, renames it over `path`
// and flushes the folder, so after a crash at any moment `path` holds the old bytes or the new ones, whole.
// A symbolic link at `path` stays and its target is replaced; the replaced file's permission bits stay. A file
// without write permission is refused. On any failure `path` is left as it was, the temporary file is gone and
// the reason says why, without the path: the caller names the file it asked for. A success also removes
// temporary files that an earlier, killed write of this kind left beside the target.
::Status ReplaceFile(const std::filesystem::path& path, const StreamContents& contents);
::Status ReplaceFile(const std::filesystem::path& path, std::span<const std::byte> bytes);

}  // namespace platform
