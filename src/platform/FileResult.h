#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// Why a storage operation failed. A corrupt file is Unreadable as well: callers must never
// take a file they could not read for an empty one, or their next write would erase it.
enum class FileError {
  None,
  InvalidName,  // not a plain file name inside the data root
  NotFound,     // the file or the key is absent
  Unreadable,   // the file exists but could not be read or decoded
  WriteFailed,  // the new content did not reach the disk; the old file is intact
};

const char* FileErrorName(FileError error);

// The outcome of an operation that yields nothing.
class FileStatus {
 public:
  FileStatus() = default;
  static FileStatus Ok() { return {}; }
  static FileStatus Fail(FileError error, std::string message) {
    return FileStatus(error, std::move(message));
  }

  bool ok() const { return error_ == FileError::None; }
  explicit operator bool() const { return ok(); }
  FileError error() const { return error_; }
  const std::string& message() const { return message_; }

 private:
  FileStatus(FileError error, std::string message) : error_(error), message_(std::move(message)) {}
  FileError error_ = FileError::None;
  std::string message_;
};

// A value, or the reason there is none.
template <class T>
class FileResult {
 public:
  FileResult(T value) : value_(std::move(value)) {}
  FileResult(FileStatus failure) : status_(std::move(failure)) {}
  static FileResult Fail(FileError error, std::string message) {
    return FileResult(FileStatus::Fail(error, std::move(message)));
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  FileError error() const { return status_.error(); }
  const std::string& message() const { return status_.message(); }
  const FileStatus& status() const { return status_; }

  // Only on success.
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

 private:
  std::optional<T> value_;
  FileStatus status_;
};

}  // namespace platform
