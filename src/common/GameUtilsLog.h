#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/NumberFormat.h"
#include "common/EnumInfo.h"

// Every diagnostic of the game goes through these. They write only while AppSwitch::IsLog() is
// on, so release builds log nothing; none of them throws.
namespace halvane::GameUtils {

namespace detail {
// The text form the original's value-to-text conversion gives: "True"/"False", decimal numbers
// in the invariant culture (shortest round-trip for floating point), enum member names, and
// the ToString() of anything else.
template <class T>
std::string ToText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (ReflectedEnum<T>) {
    return EnumToString(value);
  } else if constexpr (base::FormattableNumber<T>) {
    return base::ToString(value);
  } else {
    return value.ToString();
  }
}
void WriteWarning(std::string_view text) noexcept;
}  // namespace detail

// Information-level line.
void Log(std::string_view text) noexcept;
// Warning-level line of any value's text form.
template <class T>
void Warning(const T& value) noexcept {
  try {
    detail::WriteWarning(detail::ToText(value));
  } catch (...) {
  }
}
// Error-level line.
void Error(std::string_view text) noexcept;

// One error entry of four lines: the exception type's full name, its message, its source and its
// stack trace (empty lines where the exception carries none).
void LogException(std::string_view typeName, std::string_view message, std::string_view source,
                  std::string_view stackTrace) noexcept;
void LogException(const std::exception& e) noexcept;
void LogException(std::exception_ptr e) noexcept;

// What code that can fail does with a caught exception: LogException, and on release paths
// (logging off) the crash reporter receives it instead.
void ReportException(const std::exception& e) noexcept;
void ReportException(std::exception_ptr e) noexcept;

// A balance row that is missing: an error line in log builds, a crash-reporter line otherwise.
void ReportKeyNotFound(std::string_view key) noexcept;

// The full type name of the exception (demangled).
std::string ExceptionTypeName(const std::exception& e);

}  // namespace halvane::GameUtils
