#pragma once

// Balance sheets written as JSON: one object from row key to row, each row an object from column
// name to cell, rows kept in file order. null, booleans, texts and arrays are the cells none,
// boolean, text and list; an integer is a 32-bit integer when it fits and a 64-bit one
// otherwise; a number written with a fraction or an exponent is a 32-bit float.

#include <optional>
#include <string>
#include <string_view>

#include "data/balance/SheetValue.h"

namespace halvane::sheets {

// The sheet in `json`, or none and the reason in *error (a syntax error with its place, a key
// written twice in one object, a cell that is no cell kind, a number no cell holds).
// With the name of one of the fifty schemas, only the columns that schema reads are taken: a
// row's further entries are ignored whatever their value, as the converter ignores them.
std::optional<Sheet> ReadSheetJson(std::string_view json, std::string* error, std::string_view schema = {});

// A sheet of one row, keyed "<Schema>_1", holding every column of the schema at its empty value
// (0, 0.0, "", []) in declaration order: the start of a new sheet. None for an unknown schema.
std::optional<std::string> SkeletonJson(std::string_view schema);

}  // namespace halvane::sheets
