#pragma once

// A balance record is written once, as a column list, and everything else comes from it:
//
//   #define MSP_Example_COLUMNS(X) X(int32_t, Index) X(float, Rate) X(base::Text, Name)
//                                  X(base::List<int32_t>, Levels)     (one line per column)
//   HALVANE_BALANCE_RECORD(MSP_Example, "Example", MSP_Example_COLUMNS)
//
// gives the struct (MSPBase members first, then the columns in wire order), the element
// count, VisitMembers (which the MessagePack formatter walks), VisitColumns (which the by-name
// column table and the sheet converter walk) and the column names.
//
// An element the wire carries but the game gives no member is declared as
// X(halvane::Unnamed<int32_t>, Unnamed_24) (or float / base::Text): it counts in the element
// total and keeps its place, the writer puts the empty value of its kind there (0, 0.0 or nil),
// the reader skips it whatever it holds, and it is no column: no sheet or by-name lookup names it.

#include <array>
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


}  // namespace halvane

#define HALVANE_RECORD_MEMBER_(type, name) type name{};
#define HALVANE_RECORD_VISIT_(type, name) v(#name, name);
#define HALVANE_RECORD_COUNT_(type, name) +1
#define HALVANE_RECORD_NAME_(type, name) std::string_view(#name),

#define HALVANE_BALANCE_RECORD(Type, Schema, COLUMNS)                                          \
  struct Type : ::halvane::MSPBase {                                                           \
    COLUMNS(HALVANE_RECORD_MEMBER_)                                                            \
    static constexpr std::string_view SchemaName = Schema;                                     \
    static constexpr int ColumnCount = 0 COLUMNS(HALVANE_RECORD_COUNT_);                       \
    static constexpr int ElementCount = ::halvane::MSPBase::BaseElementCount + ColumnCount;    \
    static constexpr std::array<std::string_view, ColumnCount> ColumnNames = {                 \
        COLUMNS(HALVANE_RECORD_NAME_)};                                                        \
    template <class V>                                                                         \
    void VisitColumns(V&& v) {                                                                 \
      COLUMNS(HALVANE_RECORD_VISIT_)                                                           \
    }                                                                                          \
    template <class V>                                                                         \
    void VisitColumns(V&& v) const {                                                           \
      COLUMNS(HALVANE_RECORD_VISIT_)                                                           \
    }                                                                                          \
    template <class V>                                                                         \
    void VisitMembers(V&& v) {                                                                 \
      ::halvane::MSPBase::VisitMembers(v);                                                     \
      VisitColumns(v);                                                                         \
    }                                                                                          \
    template <class V>                                                                         \
    void VisitMembers(V&& v) const {                                                           \
      ::halvane::MSPBase::VisitMembers(v);                                                     \
      VisitColumns(v);                                                                         \
    }                                                                                          \
    bool operator==(const Type&) const = default;                                              \
  }
