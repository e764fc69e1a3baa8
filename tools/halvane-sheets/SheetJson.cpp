#include "halvane-sheets/SheetJson.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/balance/BalanceRecords.h"

namespace halvane::sheets {

namespace {

using Json = nlohmann::ordered_json;

// Lists in lists are fine; a cell nested deeper than this is no balance value.
constexpr int MaxCellDepth = 32;

struct CellError {
  std::string reason;
};

std::optional<SheetValue> ToCell(const Json& json, int depth, CellError& error) {
  switch (json.type()) {
    case Json::value_t::null:
      return SheetValue();
    case Json::value_t::boolean:
      return SheetValue(json.get<bool>());
    case Json::value_t::number_integer: {
      const int64_t v = json.get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) return SheetValue(static_cast<int32_t>(v));
      return SheetValue(v);
    }
    case Json::value_t::number_unsigned: {
      const uint64_t v = json.get<uint64_t>();
      if (v <= static_cast<uint64_t>(INT32_MAX)) return SheetValue(static_cast<int32_t>(v));
      if (v <= static_cast<uint64_t>(INT64_MAX)) return SheetValue(static_cast<int64_t>(v));
      error.reason = "the integer " + std::to_string(v) + " is beyond 64 bits";
      return std::nullopt;
    }
    case Json::value_t::number_float: {
      // A number is taken when it rounds to a finite float: "3.4028235e38", the usual text of
      // the largest float, lies a little above it and rounds to it. From half a unit in the
      // last place beyond it on, a number would round to infinity.
      const double v = json.get<double>();
      const double halfUlpBeyond = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
      if (!std::isfinite(v) || std::fabs(v) >= halfUlpBeyond) {
        error.reason = "the number " + json.dump() + " is beyond the range of a 32-bit float";
        return std::nullopt;
      }
      return SheetValue(static_cast<float>(v));
    }
    case Json::value_t::string:
      return SheetValue(json.get<std::string>());
    case Json::value_t::array: {
      if (depth >= MaxCellDepth) {
        error.reason = "lists nested more than " + std::to_string(MaxCellDepth) + " deep";
        return std::nullopt;
      }
      SheetValue::List items;
      items.reserve(json.size());
      for (const Json& item : json) {
        std::optional<SheetValue> cell = ToCell(item, depth + 1, error);
        if (!cell) return std::nullopt;
        items.push_back(std::move(*cell));
      }
      return SheetValue(std::move(items));
    }
    case Json::value_t::object:
      error.reason = "an object is no cell value (write it as JSON text in a string)";
      return std::nullopt;
    default:
      error.reason = "a value of a kind no cell holds";
      return std::nullopt;
  }
}

// The empty value of a column, as a fresh sheet shows it.
Json EmptyCell(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Int:
      return 0;
    case ColumnKind::Float:
      return 0.0;
    case ColumnKind::Text:
      return "";
    default:
      return Json::array();
  }
}

}  // namespace

std::optional<Sheet> ReadSheetJson(std::string_view json, std::string* error, std::string_view schema) {
  // With a schema, a row's entries that are none of its columns are ignored, whatever they hold.
  const bool knownSchema = SchemaIndex(schema) >= 0;
  auto fail = [&](std::string reason) -> std::optional<Sheet> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  // The parsed document is an ordered map, which would let a key written twice replace the first
  // without a word; the parse callback sees every key and catches that.
  std::vector<std::set<std::string>> keysByObject;
  std::string currentRow;
  std::string duplicate;
  Json document;
  try {
    document = Json::parse(json, [&](int, Json::parse_event_t event, Json& parsed) {
      switch (event) {
        case Json::parse_event_t::object_start:
          keysByObject.emplace_back();
          break;
        case Json::parse_event_t::object_end:
          if (!keysByObject.empty()) keysByObject.pop_back();
          break;
        case Json::parse_event_t::key: {
          const std::string key = parsed.get<std::string>();
          if (keysByObject.size() == 1) currentRow = key;
          if (!keysByObject.empty() && !keysByObject.back().insert(key).second && duplicate.empty()) {
            duplicate = keysByObject.size() == 1
                            ? "the row key \"" + key + "\" is written twice"
                            : "row \"" + currentRow + "\": the column \"" + key + "\" is written twice";
          }
          break;
        }
        default:
          break;
      }
      return true;
    });
  } catch (const std::exception& e) {
    return fail(std::string("not valid JSON: ") + e.what());
  }
  if (!duplicate.empty()) return fail(duplicate);
  if (!document.is_object()) return fail("a sheet is one JSON object from row key to row");

  Sheet sheet;
  sheet.reserve(document.size());
  for (const auto& [rowKey, rowJson] : document.items()) {
    if (!rowJson.is_object()) {
      // Not a row at all: the converter refuses it where it reads the row's first column.
      sheet.emplace(rowKey, std::nullopt);
      continue;
    }
    SheetColumns columns;
    columns.reserve(rowJson.size());
    for (const auto& [column, cellJson] : rowJson.items()) {
      if (knownSchema && !FindSchemaColumn(schema, column)) continue;
      CellError cellError;
      std::optional<SheetValue> cell = ToCell(cellJson, 0, cellError);
      if (!cell) return fail("row \"" + rowKey + "\", column \"" + column + "\": " + cellError.reason);
      columns.emplace(column, std::move(*cell));
    }
    sheet.emplace(rowKey, std::move(columns));
  }
  return sheet;
}

std::optional<std::string> SkeletonJson(std::string_view schema) {
  std::optional<std::string> text;
  VisitSchemaType(schema, [&]<class T>() {
    Json row = Json::object();
    for (int i = 0; i < T::ColumnCount; ++i) {
      if (!T::ColumnIsUnnamed[i]) row[std::string(T::ColumnNames[i])] = EmptyCell(T::ColumnKinds[i]);
    }
    Json sheet = Json::object();
    sheet[std::string(T::SchemaName) + "_1"] = std::move(row);
    text = sheet.dump(2) + "\n";
  });
  return text;
}

}  // namespace halvane::sheets
