#include "engine/ui/UiMath.h"

#include <set>
#include <string>

#include "engine/Log.h"

namespace engine::ui_detail {

float Finite(float value, std::string_view what) {
  if (std::isfinite(value)) return value;
  static std::set<std::string, std::less<>> logged;
  if (logged.find(what) == logged.end()) {
    logged.emplace(what);
    WriteLog(LogLevel::Warning, std::string(what) + ": not a number, read as 0");
  }
  return 0;
}

}  // namespace engine::ui_detail
