/*
 * Sends messages and exceptions to the log sink while the log switch is on; with it off, the
 * Report functions go to the crash reporter instead and the rest do nothing. The logging and
 * reporting functions are noexcept and drop anything thrown while text is built or sent, so a
 * failed report never replaces the error being handled.
 */
#include "common/GameUtilsLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "common/AppSwitch.h"
#include "platform/CrashReporter.h"
#include "platform/LogSink.h"

namespace halvane::GameUtils {

namespace {
void Write(platform::LogLevel level, std::string_view text) noexcept {
  if (!AppSwitch::IsLog()) return;
  // An exception leaving a noexcept function would end the program through std::terminate.
  try {
    platform::WriteLog(level, text);
  } catch (...) {
  }
}

struct Described {
  std::string type;
  std::string message;
};

Described Describe(std::exception_ptr e) {
  try {
    // An exception_ptr can't be inspected directly, so it is rethrown and sorted by the handlers;
    // a null one yields two empty strings.
    if (e) std::rethrow_exception(e);
    return {"", ""};
  } catch (const std::exception& ex) {
    return {ExceptionTypeName(ex), ex.what()};
  } catch (...) {
    // Gives the type only while a handler is active. For throw 42 the name is "int", and there is
    // no message to read.
    const std::type_info* t = abi::__cxa_current_exception_type();
    if (!t) return {"unknown exception", ""};
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t->name(), nullptr, nullptr, &status),
                                                std::free);
    return {status == 0 && name ? name.get() : t->name(), ""};
  }
}
}  // namespace

namespace detail {
void WriteWarning(std::string_view text) noexcept { Write(platform::LogLevel::Warning, text); }
}  // namespace detail

void Log(std::string_view text) noexcept { Write(platform::LogLevel::Info, text); }

void Error(std::string_view text) noexcept { Write(platform::LogLevel::Error, text); }

std::string ExceptionTypeName(const std::exception& e) {
  // typeid on a polymorphic reference gives the dynamic type, so a std::runtime_error passed as
  // std::exception is still named as such.
  const char* mangled = typeid(e).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

void LogException(std::string_view typeName, std::string_view message, std::string_view source,
                  std::string_view stackTrace) noexcept {
  if (!AppSwitch::IsLog()) return;
  try {
    std::string entry;
    // The extra 3 are the newlines between the four parts.
    entry.reserve(typeName.size() + message.size() + source.size() + stackTrace.size() + 3);
    entry.append(typeName).append("\n").append(message).append("\n").append(source).append("\n").append(
        stackTrace);
    platform::WriteLog(platform::LogLevel::Error, entry);
  } catch (...) {
  }
}

void LogException(const std::exception& e) noexcept {
  if (!AppSwitch::IsLog()) return;
  try {
    LogException(ExceptionTypeName(e), e.what(), "", "");
  } catch (...) {
  }
}

void LogException(std::exception_ptr e) noexcept {
  if (!AppSwitch::IsLog()) return;
  try {
    Described d = Describe(e);
    LogException(d.type, d.message, "", "");
  } catch (...) {
  }
}

void ReportException(const std::exception& e) noexcept {
  // Does nothing when logging is off, so each exception goes to either the log or the crash
  // reporter, not both.
  LogException(e);
  if (AppSwitch::IsLog()) return;
  try {
    platform::CrashReporter::Instance().RecordException(ExceptionTypeName(e), e.what());
  } catch (...) {
  }
}

void ReportException(std::exception_ptr e) noexcept {
  LogException(e);
  if (AppSwitch::IsLog()) return;
  try {
    Described d = Describe(e);
    platform::CrashReporter::Instance().RecordException(d.type, d.message);
  } catch (...) {
  }
}

void ReportKeyNotFound(std::string_view key) noexcept {
  try {
    std::string line = "Key Not Found : ";
    line.append(key).append(" / Check GameBaseList");
    if (AppSwitch::IsLog()) {
      Error(line);
    } else {
      // Adds a line of text to the crash reporter rather than recording an exception, as no
      // exception object exists here.
      platform::CrashReporter::Instance().Log(line);
    }
  } catch (...) {
  }
}

}  // namespace halvane::GameUtils
