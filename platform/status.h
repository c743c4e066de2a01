// The outcome of reading outside data or writing a file: success, or a reason saying what was wrong and
// where; Result adds the value read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string reason) { return Status(std::move(reason)); }

  bool ok() const { return reason_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return reason_; }

  // The same failure said of `place` ("place: reason"); success stays success.
  Status Within(std::string_view place) const {
    if (ok()) return Ok();
    return Error(std::string(place) + ": " + reason_);
  }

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
  const Status& status() const { return status_; }
  T& value() { return *value_; }
  const T& value() const { return *value_; }

  // The same failure said of `place` ("place: reason"); a value passes through.
  Result Within(std::string_view place) && {
    if (ok()) return std::move(*this);
    return status_.Within(place);
  }

 private:
  std::optional<T> value_;
  Status status_ = Status::Ok();
};
