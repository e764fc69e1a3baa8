#pragma once

// A balance sheet as the content tools hand it over: rows by key, in the order the workbook (or
// the sheet file) lists them, each row a map from column name to a loosely typed cell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/OrderedMap.h"

namespace halvane {

// One cell. Numbers keep their width: a 64-bit integer or a 64-bit float is not what an integer
// or float list takes, so the widths must stay apart until the converter sees them.
class SheetValue {
 public:
  using List = std::vector<SheetValue>;
  // The alternative order is the order of Kind.
  using Variant = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, List>;
  enum class Kind : uint8_t { None, Bool, Int32, Int64, Float32, Float64, Text, List };

  SheetValue() = default;
  SheetValue(std::nullptr_t) {}
  SheetValue(bool v) : value_(v) {}
  SheetValue(int32_t v) : value_(v) {}
  SheetValue(int64_t v) : value_(v) {}
  SheetValue(float v) : value_(v) {}
  SheetValue(double v) : value_(v) {}
  SheetValue(std::string v) : value_(std::move(v)) {}
  SheetValue(std::string_view v) : value_(std::string(v)) {}
  SheetValue(const char* v) : value_(std::string(v)) {}
  SheetValue(List v) : value_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsNone() const { return kind() == Kind::None; }

  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }
  const Variant& value() const { return value_; }

  bool operator==(const SheetValue&) const = default;

 private:
  Variant value_;
};

// How a kind is named in error messages.
constexpr std::string_view SheetKindName(SheetValue::Kind kind) {
  switch (kind) {
    case SheetValue::Kind::None:
      return "none";
    case SheetValue::Kind::Bool:
      return "boolean";
    case SheetValue::Kind::Int32:
      return "32-bit integer";
    case SheetValue::Kind::Int64:
      return "64-bit integer";
    case SheetValue::Kind::Float32:
      return "32-bit float";
    case SheetValue::Kind::Float64:
      return "64-bit float";
    case SheetValue::Kind::Text:
      return "text";
    case SheetValue::Kind::List:
      return "list";
  }
  return "?";
}

// The cells of one row by column name. A row that is not a column map at all (a sheet file that
// puts a number where a row belongs) is held as no map, and fails at its first column read.
using SheetColumns = base::OrderedMap<std::string, SheetValue>;
using SheetRow = std::optional<SheetColumns>;

// Row key to row, in the sheet's own row order.
using Sheet = base::OrderedMap<std::string, SheetRow>;

}  // namespace halvane
