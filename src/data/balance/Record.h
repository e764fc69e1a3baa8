#pragma once

// A balance record is written once, as a column list, and everything else comes from it:
//
//   #define MSP_Example_COLUMNS(X) X(int32_t, Index) X(float, Rate) X(base::Text, Name)
//                                  X(base::List<int32_t>, Levels)     (one line per column)
//   HALVANE_BALANCE_RECORD(MSP_Example, "Example", MSP_Example_COLUMNS)
//
// gives the struct (MSPBase members first, then the columns in wire order), the element
// count, VisitMembers (which the MessagePack formatter walks), VisitColumns (which the by-name
// column table and the sheet converter walk), the column names and the column kinds.
//
// An element the wire carries but the game gives no member is declared as
// X(halvane::Unnamed<int32_t>, Unnamed_24) (or float / base::Text): it counts in the element
// total and keeps its place, the writer puts the empty value of its kind there (0, 0.0 or nil),
// the reader skips it whatever it holds, and it is no column: no sheet or by-name lookup names it.
// Its entry in ColumnNames is only a placeholder that keeps the arrays aligned with the wire.

#include <array>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "data/balance/MSPBase.h"

namespace halvane {

template <class T>
struct Unnamed {
  using Kind = T;
  bool operator==(const Unnamed&) const = default;
};

template <class T>
struct IsUnnamed : std::false_type {};
template <class T>
struct IsUnnamed<Unnamed<T>> : std::true_type {};

// The six column types a balance record may declare. The order is also the alternative order of
// ColumnValue (ColumnTable.h), so a kind converts to a variant index and back.
enum class ColumnKind : uint8_t { Int, Float, Text, IntList, FloatList, TextList };
inline constexpr int ColumnKindCount = 6;

template <class T>
struct ColumnKindOf;  // undefined for any other type: a column of another type does not compile
template <>
struct ColumnKindOf<int32_t> : std::integral_constant<ColumnKind, ColumnKind::Int> {};
template <>
struct ColumnKindOf<float> : std::integral_constant<ColumnKind, ColumnKind::Float> {};
template <>
struct ColumnKindOf<base::Text> : std::integral_constant<ColumnKind, ColumnKind::Text> {};
template <>
struct ColumnKindOf<base::List<int32_t>> : std::integral_constant<ColumnKind, ColumnKind::IntList> {};
template <>
struct ColumnKindOf<base::List<float>> : std::integral_constant<ColumnKind, ColumnKind::FloatList> {};
template <>
struct ColumnKindOf<base::List<base::Text>> : std::integral_constant<ColumnKind, ColumnKind::TextList> {};
// An unnamed element has the kind of what the wire carries there; only scalars occur.
template <class T>
struct ColumnKindOf<Unnamed<T>> : ColumnKindOf<T> {
  static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, base::Text>,
                "an unnamed element is an int, a float or a text");
};

template <class T>
inline constexpr ColumnKind ColumnKindOf_v = ColumnKindOf<T>::value;

constexpr std::string_view ColumnKindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Int:
      return "int";
    case ColumnKind::Float:
      return "float";
    case ColumnKind::Text:
      return "text";
    case ColumnKind::IntList:
      return "list of int";
    case ColumnKind::FloatList:
      return "list of float";
    case ColumnKind::TextList:
      return "list of text";
  }
  return "?";
}

// A balance record type: what HALVANE_BALANCE_RECORD declares.
template <class T>
concept BalanceRecord = std::is_base_of_v<MSPBase, T> && requires {
  { T::SchemaName } -> std::convertible_to<std::string_view>;
  T::ColumnCount;
  T::ElementCount;
  T::ColumnNames;
  T::ColumnKinds;
};

}  // namespace halvane

#define HALVANE_RECORD_MEMBER_(type, name) type name{};
// The name goes to the visitor as a plain pointer, not as a char array of its own length: a generic
// visitor is then built once per member type instead of once per name length and member type,
// which over fifty records of twenty-odd columns is a good share of the codecs' compile time.
#define HALVANE_RECORD_VISIT_(type, name) v(static_cast<const char*>(#name), name);
#define HALVANE_RECORD_COUNT_(type, name) +1
#define HALVANE_RECORD_NAME_(type, name) std::string_view(#name),
#define HALVANE_RECORD_KIND_(type, name) ::halvane::ColumnKindOf_v<type>,
#define HALVANE_RECORD_UNNAMED_(type, name) ::halvane::IsUnnamed<type>::value,

#define HALVANE_BALANCE_RECORD(Type, Schema, COLUMNS)                                                    \
  struct Type : ::halvane::MSPBase {                                                                     \
    COLUMNS(HALVANE_RECORD_MEMBER_)                                                                      \
    static constexpr std::string_view SchemaName = Schema;                                               \
    static constexpr int ColumnCount = 0 COLUMNS(HALVANE_RECORD_COUNT_);                                 \
    static constexpr int ElementCount = ::halvane::MSPBase::BaseElementCount + ColumnCount;              \
    static constexpr std::array<std::string_view, ColumnCount> ColumnNames = {                           \
        COLUMNS(HALVANE_RECORD_NAME_)};                                                                  \
    static constexpr std::array<::halvane::ColumnKind, ColumnCount> ColumnKinds = {                      \
        COLUMNS(HALVANE_RECORD_KIND_)};                                                                  \
    static constexpr std::array<bool, ColumnCount> ColumnIsUnnamed = {COLUMNS(HALVANE_RECORD_UNNAMED_)}; \
    template <class V>                                                                                   \
    void VisitColumns(V&& v) {                                                                           \
      COLUMNS(HALVANE_RECORD_VISIT_)                                                                     \
    }                                                                                                    \
    template <class V>                                                                                   \
    void VisitColumns(V&& v) const {                                                                     \
      COLUMNS(HALVANE_RECORD_VISIT_)                                                                     \
    }                                                                                                    \
    template <class V>                                                                                   \
    void VisitMembers(V&& v) {                                                                           \
      ::halvane::MSPBase::VisitMembers(v);                                                               \
      VisitColumns(v);                                                                                   \
    }                                                                                                    \
    template <class V>                                                                                   \
    void VisitMembers(V&& v) const {                                                                     \
      ::halvane::MSPBase::VisitMembers(v);                                                               \
      VisitColumns(v);                                                                                   \
    }                                                                                                    \
    bool operator==(const Type&) const = default;                                                        \
  }
