#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::msgpack {

// Raised inside a decode for any malformed input: a type code the reader does not accept,
// a value out of range, a truncated payload, a count larger than the bytes left, nesting past
// the limit, a foreign extension. Decoders catch it at their public entry point and report a
// failed decode; it never crosses a subsystem.
class DecodeError : public std::runtime_error {
public:
  DecodeError(const std::string& what, size_t offset)
      : std::runtime_error(what + " at byte " + std::to_string(offset)), offset_(offset) {}
  size_t Offset() const { return offset_; }

private:
  size_t offset_;
};

}  // namespace platform::msgpack
