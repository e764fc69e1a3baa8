#pragma once

#include <cstdint>
#include <functional>

namespace halvane {

// The effect manager's cached graphics levels as the options popup refreshes them: the
// presentation puts its setter here when it is installed. Unset (the UI framework alone),
// nothing is cached and the effect manager reads the store when asked.
struct GraphicOptionCaches {
  enum class Category { HitEffect, HitText, ItemEffect, SkillEffect, Shadow, ETCEffect };
  static inline std::function<void(Category, int32_t)> Refresh;
  static void Set(Category category, int32_t level) {
    if (Refresh) Refresh(category, level);
  }
};

}  // namespace halvane
