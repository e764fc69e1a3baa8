#pragma once

// Columns of a balance record by their names. Shot cards name the columns their change lists
// touch, and the spawners build map-tool column names ("Floor_1_Mob0_ID") at run time, so every
// column must resolve by name. The table of a record type comes from its column list at compile
// time: names sorted once, looked up by binary search, then the column reached by its position.
// Unnamed elements are not columns and resolve to nothing; neither do Key and Modified_Date.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "data/balance/Record.h"

namespace halvane {

// One column value; the alternative index equals the ColumnKind number.
using ColumnValue =
    std::variant<int32_t, float, base::Text, base::List<int32_t>, base::List<float>, base::List<base::Text>>;

static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(ColumnKind::TextList), ColumnValue>,
                   base::List<base::Text>>);

constexpr ColumnKind KindOf(const ColumnValue& value) { return static_cast<ColumnKind>(value.index()); }

// The empty value of a kind: 0, 0.0 or null.
inline ColumnValue EmptyColumnValue(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Int:
      return int32_t{0};
    case ColumnKind::Float:
      return 0.0f;
    case ColumnKind::Text:
      return base::Text{};
    case ColumnKind::IntList:
      return base::List<int32_t>{};
    case ColumnKind::FloatList:
      return base::List<float>{};
    case ColumnKind::TextList:
      return base::List<base::Text>{};
  }
  return int32_t{0};
}

struct ColumnInfo {
  std::string_view name;
  int index = -1;  // position among the record's columns
  ColumnKind kind = ColumnKind::Int;

  constexpr int Element() const { return index + MSPBase::BaseElementCount; }  // wire position
};

namespace detail {

template <BalanceRecord T>
constexpr int NamedColumnCount() {
  int n = 0;
  for (bool unnamed : T::ColumnIsUnnamed) n += unnamed ? 0 : 1;
  return n;
}

template <BalanceRecord T>
constexpr auto BuildSortedColumns() {
  std::array<ColumnInfo, NamedColumnCount<T>()> table{};
  std::size_t n = 0;
  for (int i = 0; i < T::ColumnCount; ++i) {
    if (T::ColumnIsUnnamed[i]) continue;
    table[n++] = ColumnInfo{T::ColumnNames[i], i, T::ColumnKinds[i]};
  }
  std::sort(table.begin(), table.end(),
            [](const ColumnInfo& a, const ColumnInfo& b) { return a.name < b.name; });
  return table;
}

template <BalanceRecord T>
inline constexpr auto SortedColumns = BuildSortedColumns<T>();

template <BalanceRecord T>
constexpr bool HasUniqueColumnNames() {
  const auto& table = SortedColumns<T>;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (table[i - 1].name == table[i].name) return false;
  }
  return true;
}

// Calls f(member) with the column at position index; the visit stops comparing once found.
template <class R, class F>
bool WithColumnAt(R& record, int index, F&& f) {
  int i = 0;
  bool found = false;
  record.VisitColumns([&](std::string_view, auto& member) {
    if (found || i++ != index) return;
    found = true;
    f(member);
  });
  return found;
}

}  // namespace detail

// The named columns of T sorted by name (for tools that list them).
template <BalanceRecord T>
constexpr const auto& SortedColumns() {
  static_assert(detail::HasUniqueColumnNames<T>(), "two columns of one record share a name");
  return detail::SortedColumns<T>;
}

// The column of that name, or nothing (unknown names, unnamed elements, Key, Modified_Date).
template <BalanceRecord T>
constexpr std::optional<ColumnInfo> FindColumn(std::string_view name) {
  const auto& table = SortedColumns<T>();
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const ColumnInfo& c, std::string_view n) { return c.name < n; });
  if (it == table.end() || it->name != name) return std::nullopt;
  return *it;
}

template <BalanceRecord T>
constexpr std::optional<ColumnKind> FindColumnKind(std::string_view name) {
  if (auto column = FindColumn<T>(name)) return column->kind;
  return std::nullopt;
}

template <BalanceRecord T>
constexpr bool HasColumn(std::string_view name) {
  return FindColumn<T>(name).has_value();
}

namespace detail {
template <class V, class R>
auto* TypedColumnPtr(R& record, std::string_view name) {
  using Result = std::conditional_t<std::is_const_v<R>, const V, V>;
  Result* result = nullptr;
  auto column = FindColumn<std::remove_const_t<R>>(name);
  if (!column) return result;
  WithColumnAt(record, column->index, [&](auto& member) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, V>) result = &member;
  });
  return result;
}
}  // namespace detail

// The member of that name when it has type V, else null. The pointer lives as long as the record.
template <class V, BalanceRecord T>
V* ColumnPtr(T& record, std::string_view name) {
  return detail::TypedColumnPtr<V>(record, name);
}

template <class V, BalanceRecord T>
const V* ColumnPtr(const T& record, std::string_view name) {
  return detail::TypedColumnPtr<V>(record, name);
}

// A copy of the column of that name, or nothing for a name that is no column.
template <BalanceRecord T>
std::optional<ColumnValue> GetColumn(const T& record, std::string_view name) {
  auto column = FindColumn<T>(name);
  if (!column) return std::nullopt;
  std::optional<ColumnValue> result;
  detail::WithColumnAt(record, column->index, [&](const auto& member) {
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (!IsUnnamed<M>::value) result.emplace(std::in_place_type<M>, member);
  });
  return result;
}

// Sets the column of that name; false, changing nothing, for a name that is no column or a value
// of another kind (no conversion: the callers decide how a float change lands in an int column).
template <BalanceRecord T>
bool SetColumn(T& record, std::string_view name, const ColumnValue& value) {
  auto column = FindColumn<T>(name);
  if (!column || column->kind != KindOf(value)) return false;
  bool done = false;
  detail::WithColumnAt(record, column->index, [&](auto& member) {
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (!IsUnnamed<M>::value) {
      if (const M* v = std::get_if<M>(&value)) {
        member = *v;
        done = true;
      }
    }
  });
  return done;
}

}  // namespace halvane
