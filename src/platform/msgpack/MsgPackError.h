#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::msgpack {

// Raised inside a decode for any malformed input: a type code the reader does not accept,
// a value out of range, a truncated payload, a count larger than the bytes left, nesting past
// the limit, a foreign extension. Decoders catch it at their public entry point and report a
// failed decode; it never crosses a subsystem.
//
// Readers of records and dictionaries add where the bad value sits (Within), so the message
// names the row and the column: `["Chapter1_Stage1"].Var_2[3]: integer expected, found str at
// byte 812`.
class DecodeError : public std::runtime_error {
 public:
  DecodeError(const std::string& what, size_t offset) : DecodeError(what, offset, std::string()) {}
  DecodeError(const std::string& reason, size_t offset, const std::string& path)
      : std::runtime_error((path.empty() ? std::string() : path + ": ") + reason + " at byte " +
                           std::to_string(offset)),
        offset_(offset),
        reason_(reason),
        path_(path) {}

  size_t Offset() const { return offset_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Path() const { return path_; }

  // The same error seen from the value around it: `outer` is a member name or an index or key
  // in brackets.
  DecodeError Within(const std::string& outer) const {
    if (path_.empty()) return DecodeError(reason_, offset_, outer);
    return DecodeError(reason_, offset_, outer + (path_.front() == '[' ? "" : ".") + path_);
  }

 private:
  size_t offset_;
  std::string reason_;
  std::string path_;
};

}  // namespace platform::msgpack
