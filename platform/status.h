// The outcome of reading outside data or writing a file: success, or a reason saying what was wrong and
// where; Result adds the value read.
#pragma once

#include <optional>
#include <string>
#include <utility>

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string reason) { return Status(std::move(reason)); }

  bool ok() const { return reason_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return reason_; }

 private:
  Status() = default;
  explicit Status(std::string reason) : reason_(reason.empty() ? "unknown error" : std::move(reason)) {}

  std::string reason_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to a successful result
  Result(Status failure)                         // NOLINT: a failure converts to a failed result
      : status_(failure.ok() ? Status::Error("no value") : std::move(failure)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return status_.reason(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }

 private:
  std::optional<T> value_;
  Status status_ = Status::Ok();
};
