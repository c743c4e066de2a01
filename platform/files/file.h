// A random-access byte file as the storage layer sees it: position, seek, read, write, length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Documents, archives and chunks are written and read through this interface, so the same code serves
// files on disk, in-memory files (undo snapshots, tests) and bounded views over a chunk body.
class File {
 public:
  virtual ~File() = default;

  virtual uint64_t Tell() const = 0;
  // Moves to an absolute position; positions past the end are allowed (reads there return nothing).
  virtual void Seek(uint64_t position) = 0;
  // Reads up to data.size() bytes and returns how many were read; fewer only at the end of the file.
  virtual size_t Read(std::span<std::byte> data) = 0;
  // Writes all of data or throws ArchiveError (Kind::Io).
  virtual void Write(std::span<const std::byte> data) = 0;
  virtual uint64_t Length() const = 0;
  // A file that holds its bytes in memory lends a view of the next ones, at most `count`, and moves
  // past them; the view stays valid while the file is unchanged. Others answer an empty view, as every
  // file does at its end, and are read instead.
  virtual std::span<const std::byte> Borrow(size_t) { return {}; }
};
