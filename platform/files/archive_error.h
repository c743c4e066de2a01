// The one exception type of the storage layer: end of data, bad format or a file I/O failure.
#pragma once

#include <stdexcept>
#include <string>

class ArchiveError : public std::runtime_error {
 public:
  enum class Kind { EndOfFile, BadFormat, Io };

  ArchiveError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};
