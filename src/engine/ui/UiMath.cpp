#include "engine/ui/UiMath.h"

#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine::ui_detail {

namespace {
// The kinds already logged by the running engine, so each run (and each test) logs afresh.
struct LoggedKinds {
  std::set<std::string, std::less<>> kinds;
};
}  // namespace

float NotFinite(std::string_view what) {
  Engine* engine = Engine::Current();
  if (engine) {
    auto& kinds = engine->Service<LoggedKinds>().kinds;
    if (kinds.find(what) != kinds.end()) return 0;
    kinds.emplace(what);
  }
  WriteLog(LogLevel::Warning, std::string(what) + ": not a number, read as 0");
  return 0;
}

}  // namespace engine::ui_detail
