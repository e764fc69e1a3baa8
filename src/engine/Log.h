#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine log every diagnostic ends in, the engine's own and the game's (the platform
// layer re-exports it). Lines go to standard error unless a handler takes them; texts are
// written byte for byte (Korean included).
void WriteLog(LogLevel level, std::string_view text);

// Replaces where log lines go; an empty function restores standard error.
void SetLogHandler(std::function<void(LogLevel, std::string_view)> handler);

// Captures every line written while it lives.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<Line>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

}  // namespace engine
