// The outcome of reading or writing outside data: success, or a message saying what was wrong and where.
#pragma once

#include <string>
#include <utility>

namespace thumbnail {

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return message_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : message_(message.empty() ? "unknown read error" : std::move(message)) {}

  std::string message_;
};

}  // namespace thumbnail
