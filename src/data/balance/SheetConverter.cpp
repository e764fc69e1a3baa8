/*
 * Turns one dynamically typed sheet cell into the value a balance column needs, for each of the
 * six column kinds, and words the errors. A converter returns an optional: a value on success, or
 * nothing, with the kind and reason written through the failure pointer if the caller gave one.
 * Scalar columns are lenient, so a null cell becomes 0 or the empty text, while list columns
 * demand a list whose elements already have the right kind. TextForm serves both text columns and
 * error messages, and works with AppendElement to write nested lists.
 */
#include "data/balance/SheetConverter.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/Mathf.h"
#include "base/NumberFormat.h"

namespace halvane {

std::string_view SheetErrorKindName(SheetErrorKind kind) {
  switch (kind) {
    case SheetErrorKind::MissingValue:
      return "missing value";
    case SheetErrorKind::MissingKey:
      return "missing column";
    case SheetErrorKind::WrongKind:
      return "wrong kind of value";
    case SheetErrorKind::MalformedNumber:
      return "malformed number";
    case SheetErrorKind::NumberOutOfRange:
      return "number out of range";
    case SheetErrorKind::MissingList:
      return "missing list";
    case SheetErrorKind::EncodeFailed:
      return "payload not written";
  }
  // Reached only for a value that is none of the enumerators.
  return "?";
}

std::string SheetError::Message() const {
  // Empty parts are left out together with their punctuation. With all of them present the result
  // reads: Monster, row "m1", column "Grade": malformed number: "abc" is not an integer.
  std::string text = schema.empty() ? std::string("sheet") : schema;
  if (!rowKey.empty()) text += ", row \"" + rowKey + "\"";
  if (!column.empty()) text += ", column \"" + column + "\"";
  text += ": ";
  text += SheetErrorKindName(kind);
  if (!reason.empty()) text += ": " + reason;
  return text;
}

namespace sheetcell {

namespace {

using Kind = SheetValue::Kind;

// Lets a converter record the failure and return in one statement. R has to be named by the caller
// because no argument carries it. On success nothing touches the Failure, so its content means
// something only after an empty result.
template <class R>
std::optional<R> Fail(Failure* failure, SheetErrorKind kind, std::string reason) {
  if (failure) *failure = Failure{kind, std::move(reason)};
  return std::nullopt;
}

// The kind and a short form of the value, for messages (cells come from outside: keep it short).
std::string Describe(const SheetValue& cell) {
  std::string text(SheetKindName(cell.kind()));
  // A null cell has no value to show, so the kind name stands alone.
  if (cell.kind() == Kind::None) return text;
  constexpr size_t shown = 48;
  const std::string value = TextForm(cell);
  text += " " + value.substr(0, shown) + (value.size() > shown ? "..." : "");
  return text;
}

// Cell text in a message, quoted and cut short.
std::string Quoted(std::string_view text) {
  constexpr size_t shown = 48;
  // When the text is cut, the dots go inside the closing quote.
  return "\"" + std::string(text.substr(0, shown)) + (text.size() > shown ? "...\"" : "\"");
}

// Whether number text is a well-formed integer that only failed to fit: blanks, one optional
// sign, digits, blanks.
bool IsIntegerText(std::string_view text) {
  // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Catches blank text as well as a lone sign, which is empty once the sign is removed.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A 64-bit float to the nearest 32-bit one; values past the largest float round to it or, from
// half an ulp beyond it on, to infinity, as an IEEE narrowing does.
float NarrowToFloat(double value) {
  // NaN and the infinities convert directly. Finite values beyond FLT_MAX must not reach this
  // cast, because C++ leaves a conversion outside the target's range undefined; they are settled
  // by hand below.
  if (!std::isfinite(value) || std::fabs(value) <= static_cast<double>(FLT_MAX))
    return static_cast<float>(value);
  // FLT_MAX is 2^128 - 2^104 and its ulp is 2^104, so half an ulp is 2^103. The sum, 2^128 -
  // 2^103, is exact in a double. A value exactly on it goes to infinity, as a tie does under
  // round-half-to-even.
  const double halfUlpBeyond = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  const float magnitude =
      std::fabs(value) >= halfUlpBeyond ? std::numeric_limits<float>::infinity() : FLT_MAX;
  return value < 0 ? -magnitude : magnitude;
}

void AppendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 sequences, are not negative and do not
    // fall into the control-character branch; they are copied as they are.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static constexpr char digits[] = "0123456789abcdef";
          out += "\\u00";
          out += digits[c >> 4];
          out += digits[c & 0xf];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Elements of a list in JSON form: null, true/false, numbers in invariant text, quoted texts.
void AppendElement(std::string& out, const SheetValue& value) {
  switch (value.kind()) {
    case Kind::None:
      out += "null";
      return;
    case Kind::Bool:
      out += *value.get_if<bool>() ? "true" : "false";
      return;
    case Kind::Text:
      AppendJsonText(out, *value.get_if<std::string>());
      return;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const SheetValue& item : *value.get_if<SheetValue::List>()) {
        if (!first) out += ',';
        first = false;
        AppendElement(out, item);
      }
      out += ']';
      return;
    }
    default:
      // Only the number kinds get here. Lists must stay handled above, because TextForm sends a
      // list back to this function and the two would otherwise call each other without end.
      out += TextForm(value);
  }
}

// Elements are not converted: get_if<E> matches the stored kind only, so a 64-bit integer or a
// numeric text inside an integer list is refused even though ToInt accepts both as single cells.
// The first bad element fails the whole list, and those collected so far are dropped.
template <class E>
std::optional<base::List<E>> ToNumberList(const SheetValue& cell, Failure* failure, Kind elementKind,
                                          std::string_view listName) {
  const SheetValue::List* items = cell.get_if<SheetValue::List>();
  // A null cell also ends here: it is an error for a list column, not an empty list.
  if (!items) {
    return Fail<base::List<E>>(failure, SheetErrorKind::MissingList,
                               std::string(listName) + " column needs a list, not " + Describe(cell));
  }
  std::vector<E> result;
  result.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    const SheetValue& item = (*items)[i];
    if (const E* v = item.get_if<E>()) {
      result.push_back(*v);
      continue;
    }
    const std::string where = "element [" + std::to_string(i) + "] ";
    if (item.IsNone()) return Fail<base::List<E>>(failure, SheetErrorKind::MissingValue, where + "is null");
    return Fail<base::List<E>>(failure, SheetErrorKind::WrongKind,
                               where + "is a " + Describe(item) + "; " + std::string(listName) + " takes " +
                                   std::string(SheetKindName(elementKind)) + "s only");
  }
  return result;
}

}  // namespace

// A null cell gives the empty text, but a null inside a list is written as null. A list holding 1,
// null and the text a becomes [1,null,"a"], whereas the text a as a cell of its own comes back
// without quotes or escapes.
std::string TextForm(const SheetValue& cell) {
  switch (cell.kind()) {
    case Kind::None:
      return "";
    case Kind::Bool:
      return base::ToString(*cell.get_if<bool>());
    case Kind::Int32:
      return base::ToString(*cell.get_if<int32_t>());
    case Kind::Int64:
      return base::ToString(*cell.get_if<int64_t>());
    case Kind::Float32:
      return base::ToString(*cell.get_if<float>());
    case Kind::Float64:
      return base::ToString(*cell.get_if<double>());
    case Kind::Text:
      return *cell.get_if<std::string>();
    case Kind::List: {
      std::string out;
      AppendElement(out, cell);
      return out;
    }
  }
  return "";
}

std::optional<int32_t> ToInt(const SheetValue& cell, Failure* failure) {
  switch (cell.kind()) {
    case Kind::None:
      return 0;
    case Kind::Bool:
      return *cell.get_if<bool>() ? 1 : 0;
    case Kind::Int32:
      return *cell.get_if<int32_t>();
    case Kind::Int64: {
      const int64_t v = *cell.get_if<int64_t>();
      // Both limits are themselves accepted; the test has to precede the narrowing cast, which
      // would otherwise change the value.
      if (v < INT32_MIN || v > INT32_MAX) {
        return Fail<int32_t>(failure, SheetErrorKind::NumberOutOfRange,
                             base::ToString(v) + " does not fit a 32-bit integer");
      }
      return static_cast<int32_t>(v);
    }
    case Kind::Float32:
    case Kind::Float64: {
      const double v = cell.kind() == Kind::Float32 ? *cell.get_if<float>() : *cell.get_if<double>();
      // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN skips the rounding and
      // is refused by the next test.
      const double rounded = std::isnan(v) ? v : base::RoundHalfToEven(v);
      // Written as a negated range test because any comparison with NaN is false, so NaN fails
      // here along with the infinities. The rounded value is what counts: 2147483647.4 becomes
      // 2147483647 and fits, while 2147483647.5 becomes 2147483648 and does not.
      if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) {
        return Fail<int32_t>(failure, SheetErrorKind::NumberOutOfRange,
                             TextForm(cell) + " does not round to a 32-bit integer");
      }
      return static_cast<int32_t>(rounded);
    }
    case Kind::Text: {
      const std::string& text = *cell.get_if<std::string>();
      if (std::optional<int32_t> v = base::ParseInt32(text)) return v;
      // Parsing has already failed, so this only chooses the error: "3000000000" is out of range,
      // "1.5" is malformed. Text is not rounded the way a float cell is.
      if (IsIntegerText(text)) {
        return Fail<int32_t>(failure, SheetErrorKind::NumberOutOfRange,
                             Quoted(text) + " does not fit a 32-bit integer");
      }
      return Fail<int32_t>(failure, SheetErrorKind::MalformedNumber, Quoted(text) + " is not an integer");
    }
    case Kind::List:
      break;
  }
  return Fail<int32_t>(failure, SheetErrorKind::WrongKind,
                       "an integer column does not take a " + Describe(cell));
}

std::optional<float> ToFloat(const SheetValue& cell, Failure* failure) {
  switch (cell.kind()) {
    case Kind::None:
      return 0.0f;
    case Kind::Bool:
      return *cell.get_if<bool>() ? 1.0f : 0.0f;
    case Kind::Int32:
      return static_cast<float>(*cell.get_if<int32_t>());
    case Kind::Int64:
      // Large integers lose their low digits here without an error, since a float holds 24
      // significant bits: 16777217 becomes 16777216.
      return static_cast<float>(*cell.get_if<int64_t>());
    case Kind::Float32:
      return *cell.get_if<float>();
    case Kind::Float64:
      return NarrowToFloat(*cell.get_if<double>());
    case Kind::Text: {
      const std::string& text = *cell.get_if<std::string>();
      if (std::optional<float> v = base::ParseFloat(text)) return v;
      return Fail<float>(failure, SheetErrorKind::MalformedNumber, Quoted(text) + " is not a number");
    }
    case Kind::List:
      break;
  }
  return Fail<float>(failure, SheetErrorKind::WrongKind, "a float column does not take a " + Describe(cell));
}

// Has a result for every cell, so the failure parameter is left unnamed and never written.
std::optional<base::Text> ToText(const SheetValue& cell, Failure*) {
  // Every kind has a text form; a null cell gives the empty text, never a null one.
  return base::Text(TextForm(cell));
}

std::optional<base::List<int32_t>> ToIntList(const SheetValue& cell, Failure* failure) {
  // The list name begins one message and sits inside another, so its wording has to suit both.
  return ToNumberList<int32_t>(cell, failure, Kind::Int32, "an integer list");
}

std::optional<base::List<float>> ToFloatList(const SheetValue& cell, Failure* failure) {
  return ToNumberList<float>(cell, failure, Kind::Float32, "a float list");
}

// Unlike the number lists, this one accepts null elements. It is also stricter than ToText: a
// number or a bool inside the list is refused, not turned into its text form.
std::optional<base::List<base::Text>> ToTextList(const SheetValue& cell, Failure* failure) {
  const SheetValue::List* items = cell.get_if<SheetValue::List>();
  if (!items) {
    return Fail<base::List<base::Text>>(failure, SheetErrorKind::MissingList,
                                        "a text list column needs a list, not " + Describe(cell));
  }
  std::vector<base::Text> result;
  result.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    const SheetValue& item = (*items)[i];
    if (const std::string* text = item.get_if<std::string>()) {
      result.emplace_back(*text);
    } else if (item.IsNone()) {
      result.emplace_back();  // a null element stays null
    } else {
      return Fail<base::List<base::Text>>(failure, SheetErrorKind::WrongKind,
                                          "element [" + std::to_string(i) + "] is a " + Describe(item) +
                                              "; a text list takes texts and nulls only");
    }
  }
  return result;
}

}  // namespace sheetcell

}  // namespace halvane
