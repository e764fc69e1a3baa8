#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/Nullable.h"
#include "base/NumberFormat.h"

namespace base {

// One argument of a composite format: numbers (with the numeric formats of NumberFormat.h),
// texts (a null Text prints nothing), bools ("True"/"False"), single characters, moments (the
// date formats of DateTime::ToString, read with a zero local offset), spans ("c" text) and
// Guids ("N", "D", "B", "P"). Texts are referenced, not copied: an argument lives only for the
// call it is passed to.
class FormatArg {
 public:
  template <FormattableNumber T>
  FormatArg(T value) : kind_(Kind::Number), number_(detail::MakeNumber(value)) {}
  FormatArg(bool value) : kind_(Kind::Text), text_(value ? "True" : "False") {}
  FormatArg(char value) : kind_(Kind::Char), char_(value) {}
  FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
  FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
  FormatArg(const Text& value) : kind_(Kind::Text), text_(value.str()) {}
  FormatArg(const DateTime& value) : kind_(Kind::Moment), moment_(value) {}
  FormatArg(TimeSpan value) : kind_(Kind::Span), span_(value) {}
  FormatArg(const Guid& value) : kind_(Kind::Id), id_(value) {}

  void AppendTo(std::string& out, std::string_view format) const;

 private:
  enum class Kind { Number, Text, Char, Moment, Span, Id };
  Kind kind_;
  detail::Number number_{};
  std::string_view text_;
  char char_ = 0;
  DateTime moment_;
  TimeSpan span_;
  Guid id_;
};

// Composite formatting as the original's string formatting does it: "{index[,alignment][:format]}"
// items, "{{" and "}}" for braces. A positive alignment pads on the left, a negative one on the
// right, counting UTF-16 units as the original does. Where the original would throw (an index
// without an argument, an unclosed or malformed item, an alignment or index of a million or
// more), the item's text is kept as it stands, so a broken localisation line still shows.
std::string FormatItems(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatItems(format, {});
  } else {
    const FormatArg items[] = {FormatArg(args)...};
    return FormatItems(format, items);
  }
}

}  // namespace base
