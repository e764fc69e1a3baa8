/*
 * Sends each log line to one handler shared by the whole program, or to standard error while none
 * is set. LogCapture works by putting its own function in that one place, so it sees the same
 * WriteLog calls.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::function<void(LogLevel, std::string_view)>& Handler() {
  static std::function<void(LogLevel, std::string_view)> handler;
  return handler;
}
}  // namespace

void WriteLog(LogLevel level, std::string_view text) {
  if (Handler()) {
    Handler()(level, text);
    return;
  }
  const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
  // The view need not end in a null, so its length bounds the print.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void SetLogHandler(std::function<void(LogLevel, std::string_view)> handler) {
  Handler() = std::move(handler);
}

LogCapture::LogCapture() {
  SetLogHandler([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { SetLogHandler({}); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
