#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A 128-bit identifier (request ids, install ids). Bytes are kept in the order the text shows
// them; ToByteArray gives the original's binary layout, whose first three groups are
// little-endian.
class Guid {
 public:
  using Bytes = std::array<uint8_t, 16>;

  constexpr Guid() = default;
  constexpr explicit Guid(const Bytes& textOrderBytes) : bytes_(textOrderBytes) {}

  static constexpr Guid Empty() { return Guid(); }
  // A random (version 4) identifier from the system's entropy source.
  static Guid NewGuid();
  // Reads "N" (32 hex digits), "D" (8-4-4-4-12), "B" ({D}) and "P" ((D)) forms, either case,
  // surrounding blanks allowed; anything else gives nullopt.
  static std::optional<Guid> Parse(std::string_view text);

  // 'N': 32 lowercase hex digits; 'D' (the default): hyphenated; 'B' and 'P': braced and
  // parenthesised D. Any other letter gives the D form.
  std::string ToString(char format = 'D') const;

  std::array<uint8_t, 16> ToByteArray() const;
  static Guid FromByteArray(const std::array<uint8_t, 16>& bytes);

  const Bytes& TextOrderBytes() const { return bytes_; }
  bool IsEmpty() const { return *this == Guid(); }

  constexpr auto operator<=>(const Guid&) const = default;

 private:
  Bytes bytes_{};
};

}  // namespace base

template <>
struct std::hash<base::Guid> {
  size_t operator()(const base::Guid& g) const noexcept {
    uint64_t h = 1469598103934665603ULL;
    for (uint8_t b : g.TextOrderBytes()) h = (h ^ b) * 1099511628211ULL;
    return static_cast<size_t>(h);
  }
};
