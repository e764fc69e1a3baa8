#pragma once

// Balance sheets to schema payloads. One converter, generic over a record's column list: every
// row becomes one record (Key from the row key, Modified_Date left at the zero date-time, every
// declared column read under its own name and converted by its declared type), and the rows,
// in sheet order, become the payload map the store and the game server share.
//
// A conversion either gives the whole payload or fails as a whole: the first bad cell ends it,
// and the error names the schema, the row key, the column and why. Nothing here throws, logs or
// touches a file.
//
// Cell rules, by column type:
//   int    none 0; boolean 1/0; integers that fit; floats rounded half to even (2.5 -> 2), failing
//          when the result does not fit; text parsed as an invariant decimal integer.
//   float  none 0; boolean 1/0; integers and floats to the nearest 32-bit float; text parsed as
//          an invariant decimal number.
//   text   none "" (empty, not null); boolean "True"/"False"; numbers in their invariant text;
//          text as is; a list as its JSON text.
//   lists  the cell must be a list (a null cell fails) and every element already of the element
//          kind: 32-bit integers, 32-bit floats, or texts and nulls (a null stays null).
// Number text is read in the invariant culture, never the machine's locale, so a content build
// gives the same bytes everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/Nullable.h"
#include "data/balance/MSPBase.h"
#include "data/balance/Record.h"
#include "data/balance/SheetValue.h"
#include "data/serialization/Serializer.h"

namespace halvane {

enum class SheetErrorKind : uint8_t {
  MissingValue,      // the row is no column map, or a null element in a number list
  MissingKey,        // a declared column is not in the row
  WrongKind,         // a cell or list element of a kind the column does not take
  MalformedNumber,   // text that is no number in a number column
  NumberOutOfRange,  // a number that does not fit the column
  MissingList,       // a list column whose cell is not a list
  EncodeFailed,      // the payload could not be written (beyond the wire's limits)
};

std::string_view SheetErrorKindName(SheetErrorKind kind);

struct SheetError {
  SheetErrorKind kind = SheetErrorKind::WrongKind;
  std::string schema;
  std::string rowKey;
  std::string column;
  std::string reason;

  // "Costume, row "Costume_1", column "Grade": wrong kind of value: ..."
  std::string Message() const;
  bool operator==(const SheetError&) const = default;
};

// What converting a sheet under a schema name gave: the payload, no payload because the name is
// none of the fifty (not a failure), or the failure.
class SheetConversion {
 public:
  static SheetConversion Converted(std::vector<uint8_t> payload) {
    SheetConversion c;
    c.state_ = std::move(payload);
    return c;
  }
  static SheetConversion Failed(SheetError error) {
    SheetConversion c;
    c.state_ = std::move(error);
    return c;
  }
  static SheetConversion UnknownSchema() { return SheetConversion(); }

  bool HasPayload() const { return std::holds_alternative<std::vector<uint8_t>>(state_); }
  bool IsUnknownSchema() const { return std::holds_alternative<std::monostate>(state_); }
  bool IsFailure() const { return std::holds_alternative<SheetError>(state_); }

  // The payload; empty unless HasPayload.
  const std::vector<uint8_t>& Payload() const {
    static const std::vector<uint8_t> none;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&state_);
    return bytes ? *bytes : none;
  }
  // The failure, or null.
  const SheetError* Error() const { return std::get_if<SheetError>(&state_); }

 private:
  SheetConversion() = default;
  std::variant<std::monostate, std::vector<uint8_t>, SheetError> state_;
};

namespace sheetcell {

// Why a cell did not convert; the converter adds where it was.
struct Failure {
  SheetErrorKind kind;
  std::string reason;
};

// One cell converted by a column type, or the failure in *failure.
std::optional<int32_t> ToInt(const SheetValue& cell, Failure* failure);
std::optional<float> ToFloat(const SheetValue& cell, Failure* failure);
std::optional<base::Text> ToText(const SheetValue& cell, Failure* failure);
std::optional<base::List<int32_t>> ToIntList(const SheetValue& cell, Failure* failure);
std::optional<base::List<float>> ToFloatList(const SheetValue& cell, Failure* failure);
std::optional<base::List<base::Text>> ToTextList(const SheetValue& cell, Failure* failure);

// The generic text form of a cell as a text column takes it.
std::string TextForm(const SheetValue& cell);

template <class M>
std::optional<M> Convert(const SheetValue& cell, Failure* failure) {
  if constexpr (std::is_same_v<M, int32_t>) {
    return ToInt(cell, failure);
  } else if constexpr (std::is_same_v<M, float>) {
    return ToFloat(cell, failure);
  } else if constexpr (std::is_same_v<M, base::Text>) {
    return ToText(cell, failure);
  } else if constexpr (std::is_same_v<M, base::List<int32_t>>) {
    return ToIntList(cell, failure);
  } else if constexpr (std::is_same_v<M, base::List<float>>) {
    return ToFloatList(cell, failure);
  } else {
    static_assert(std::is_same_v<M, base::List<base::Text>>, "a column type the converter does not know");
    return ToTextList(cell, failure);
  }
}

}  // namespace sheetcell

// Columns of schema T that a balance sheet may leave out (sheets made before the column was
// added): such a column converts as an empty cell.
template <class T>
constexpr bool IsOptionalSheetColumn(std::string_view /*column*/) {
  return false;
}
// Shop sheets older than the sale label have neither sale column: their products have no sale.
struct MSP_Shop;
template <>
constexpr bool IsOptionalSheetColumn<MSP_Shop>(std::string_view column) {
  return column == "InApp_Sale" || column == "InApp_SaleDescription";
}

// The records of a sheet converted as schema T, in sheet order; none and the reason in *error
// on the first cell that does not convert.
template <BalanceRecord T>
std::optional<SchemaDictionary<T>> ConvertSheetRows(const Sheet& sheet, SheetError* error) {
  SchemaDictionary<T> rows;
  rows.reserve(sheet.size());
  for (const auto& entry : sheet) {
    // Named references, not structured bindings: the column visitor below captures them.
    const std::string& rowKey = entry.first;
    const SheetRow& row = entry.second;
    auto record = std::make_shared<T>();
    record->Key = base::Text(rowKey);
    std::optional<SheetError> failed;
    record->VisitColumns([&](std::string_view column, auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (!IsUnnamed<M>::value) {
        if (failed) return;
        auto fail = [&](SheetErrorKind kind, std::string reason) {
          failed =
              SheetError{kind, std::string(T::SchemaName), rowKey, std::string(column), std::move(reason)};
        };
        if (!row) return fail(SheetErrorKind::MissingValue, "the row is not a map of columns");
        auto cell = row->find(std::string(column));
        if (cell == row->end() && !IsOptionalSheetColumn<T>(column))
          return fail(SheetErrorKind::MissingKey, "the row has no such column");
        static const SheetValue emptyCell;
        sheetcell::Failure why{};
        std::optional<M> value = sheetcell::Convert<M>(cell != row->end() ? cell->second : emptyCell, &why);
        if (!value) return fail(why.kind, std::move(why.reason));
        member = std::move(*value);
      }
    });
    if (failed) {
      if (error) *error = std::move(*failed);
      return std::nullopt;
    }
    rows.emplace(rowKey, std::move(record));
  }
  return rows;
}

// The payload of a sheet converted as schema T: the map from row key to record array.
template <BalanceRecord T>
SheetConversion ConvertSheet(const Sheet& sheet) {
  SheetError error;
  std::optional<SchemaDictionary<T>> rows = ConvertSheetRows<T>(sheet, &error);
  if (!rows) return SheetConversion::Failed(std::move(error));
  std::string reason;
  std::vector<uint8_t> payload = serialization::EncodeSchema<T>(*rows, &reason);
  if (payload.empty()) {
    return SheetConversion::Failed(SheetError{SheetErrorKind::EncodeFailed, std::string(T::SchemaName), "",
                                              "",
                                              reason.empty() ? "the payload could not be written" : reason});
  }
  return SheetConversion::Converted(std::move(payload));
}

}  // namespace halvane
