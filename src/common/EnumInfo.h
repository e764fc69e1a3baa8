#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace halvane {

// Member names and numbers of one enumeration, read once from the text of its declaration. Saved
// keys and balance rows name enumeration members by their declared names ("Normal_1_Gold"), so
// the names must stay next to the values they stand for.
class EnumInfo {
 public:
  struct Member {
    std::string_view name;
    int32_t value;
  };

  // `body` is the member list exactly as declared: "None = 0, Normal = 1, ...".
  EnumInfo(std::string_view typeName, std::string_view body);

  std::string_view TypeName() const { return typeName_; }
  const std::vector<Member>& Members() const { return members_; }
  // The first declared member with this number; empty when none has it.
  std::string_view NameOf(int32_t value) const;
  std::optional<int32_t> ValueOf(std::string_view name) const;

 private:
  std::string_view typeName_;
  std::vector<Member> members_;
};

template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumInfoOf(e) } -> std::same_as<const EnumInfo&>;
};

// The declared name of a value, or its number as text when no member has it (as the
// original's enum-to-text conversion does).
template <ReflectedEnum E>
std::string EnumToString(E value) {
  const auto n = static_cast<int32_t>(value);
  std::string_view name = EnumInfoOf(value).NameOf(n);
  return name.empty() ? std::to_string(n) : std::string(name);
}

template <ReflectedEnum E>
std::optional<E> EnumFromString(std::string_view name) {
  if (auto v = EnumInfoOf(E{}).ValueOf(name)) return static_cast<E>(*v);
  return std::nullopt;
}

template <ReflectedEnum E>
constexpr int32_t ToInt(E value) {
  return static_cast<int32_t>(value);
}

}  // namespace halvane

// Declares a 32-bit enumeration whose member names can be read back. Every member is written
// "Name = number".
#define HALVANE_ENUM(Name, ...)                                 \
  enum class Name : int32_t { __VA_ARGS__ };                    \
  inline const ::halvane::EnumInfo& EnumInfoOf(Name) {          \
    static const ::halvane::EnumInfo info(#Name, #__VA_ARGS__); \
    return info;                                                \
  }

// The same for a set of single bits that combine: adds |, &, ^, ~ and their assignments.
#define HALVANE_FLAGS(Name, ...)                                                           \
  HALVANE_ENUM(Name, __VA_ARGS__)                                                          \
  constexpr Name operator|(Name a, Name b) {                                               \
    return static_cast<Name>(static_cast<int32_t>(a) | static_cast<int32_t>(b));           \
  }                                                                                        \
  constexpr Name operator&(Name a, Name b) {                                               \
    return static_cast<Name>(static_cast<int32_t>(a) & static_cast<int32_t>(b));           \
  }                                                                                        \
  constexpr Name operator^(Name a, Name b) {                                               \
    return static_cast<Name>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b));           \
  }                                                                                        \
  constexpr Name operator~(Name a) { return static_cast<Name>(~static_cast<int32_t>(a)); } \
  constexpr Name& operator|=(Name& a, Name b) { return a = a | b; }                        \
  constexpr Name& operator&=(Name& a, Name b) { return a = a & b; }                        \
  constexpr Name& operator^=(Name& a, Name b) { return a = a ^ b; }                        \
  constexpr bool HasFlag(Name value, Name flag) { return (value & flag) == flag; }
