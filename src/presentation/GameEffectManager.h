#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace halvane {

// The in-game effect manager. Its graphics switches answer without an instance: each reads its
// level from the user data store once (a cache of -1 is unread) and hides its kind of effect at
// level 1; the options popup refreshes the caches.
class GameEffectManager : public engine::Component {
 public:
  static constexpr std::string_view Key_Level = "GraphicOption_Level";
  static constexpr std::string_view Key_HitText = "GraphicOption_HitText_Level";
  static constexpr std::string_view Key_HitEffect = "GraphicOption_HitEffect_Level";
  static constexpr std::string_view Key_ItemEffect = "GraphicOption_ItemEffect_Level";
  static constexpr std::string_view Key_SkillEffect = "GraphicOption_SkillEffect_Level";
  static constexpr std::string_view Key_Shadow = "GraphicOption_Shadow_Level";
  static constexpr std::string_view Key_ETCEffect = "GraphicOption_ETCEffect_Level";

  static inline int32_t _caching_HitText = -1, _caching_HitTextEffect = -1, _caching_ItemEffect = -1,
                        _caching_skillEffect = -1, _caching_shadow = -1, _caching_etcEffect = -1;

  // The overall level is read on every call.
  static bool CantShowEffect();
  static bool CantShowHitText();
  static bool CantShowHitEffect();
  static bool CantShowItemEffect();
  static bool CantShowSkillEffect();
  static bool CantShowShadow();
  static bool CantShowETCEffect();

  static void RefreshAllCachingLevel(int32_t level);
  static void RefreshAllCachingLevel();
  static void RefreshHitText(int32_t value) { _caching_HitText = value; }
  static void RefreshHitTextEffect(int32_t value) { _caching_HitTextEffect = value; }
  static void RefreshItemEffect(int32_t value) { _caching_ItemEffect = value; }
  static void RefreshSkillEffect(int32_t value) { _caching_skillEffect = value; }
  static void RefreshShadow(int32_t value) { _caching_shadow = value; }
  static void RefreshETCEffect(int32_t value) { _caching_etcEffect = value; }
  static void RefreshHitText();
  static void RefreshHitTextEffect();
  static void RefreshItemEffect();
  static void RefreshSkillEffect();
  static void RefreshShadow();
  static void RefreshETCEffect();
  // Every cache unread again (the next question reads the store).
  static void ForgetCachingLevels() { RefreshAllCachingLevel(-1); }
};

}  // namespace halvane
