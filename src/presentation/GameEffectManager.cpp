#include "presentation/GameEffectManager.h"

#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"

namespace halvane {

namespace {

// A stored level, or the fallback when the key is absent (or there is no store).
int32_t StoredLevel(std::string_view key, int32_t fallback) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  return store ? store->GetData_Int(key, fallback) : fallback;
}

int32_t OverallLevel() { return StoredLevel(GameEffectManager::Key_Level, 2); }

bool Hidden(int32_t& cache, std::string_view key, int32_t fallback) {
  if (cache == -1) cache = StoredLevel(key, fallback);
  return cache == 1;
}

}  // namespace

bool GameEffectManager::CantShowEffect() { return OverallLevel() == 1; }
bool GameEffectManager::CantShowHitText() { return Hidden(_caching_HitText, Key_HitText, 2); }
bool GameEffectManager::CantShowHitEffect() {
  return Hidden(_caching_HitTextEffect, Key_HitEffect, _caching_HitTextEffect == -1 ? OverallLevel() : 2);
}
bool GameEffectManager::CantShowItemEffect() {
  return Hidden(_caching_ItemEffect, Key_ItemEffect, _caching_ItemEffect == -1 ? OverallLevel() : 2);
}
bool GameEffectManager::CantShowSkillEffect() {
  return Hidden(_caching_skillEffect, Key_SkillEffect, _caching_skillEffect == -1 ? OverallLevel() : 2);
}
bool GameEffectManager::CantShowShadow() {
  return Hidden(_caching_shadow, Key_Shadow, _caching_shadow == -1 ? OverallLevel() : 2);
}
bool GameEffectManager::CantShowETCEffect() {
  return Hidden(_caching_etcEffect, Key_ETCEffect, _caching_etcEffect == -1 ? OverallLevel() : 2);
}

void GameEffectManager::RefreshAllCachingLevel(int32_t level) {
  _caching_HitText = _caching_HitTextEffect = _caching_ItemEffect = level;
  _caching_skillEffect = _caching_shadow = _caching_etcEffect = level;
}

void GameEffectManager::RefreshAllCachingLevel() {
  RefreshHitText();
  RefreshHitTextEffect();
  RefreshItemEffect();
  RefreshSkillEffect();
  RefreshShadow();
  RefreshETCEffect();
}

void GameEffectManager::RefreshHitText() { _caching_HitText = StoredLevel(Key_HitText, 2); }
void GameEffectManager::RefreshHitTextEffect() {
  _caching_HitTextEffect = StoredLevel(Key_HitEffect, OverallLevel());
}
void GameEffectManager::RefreshItemEffect() {
  _caching_ItemEffect = StoredLevel(Key_ItemEffect, OverallLevel());
}
void GameEffectManager::RefreshSkillEffect() {
  _caching_skillEffect = StoredLevel(Key_SkillEffect, OverallLevel());
}
void GameEffectManager::RefreshShadow() { _caching_shadow = StoredLevel(Key_Shadow, OverallLevel()); }
void GameEffectManager::RefreshETCEffect() {
  _caching_etcEffect = StoredLevel(Key_ETCEffect, OverallLevel());
}

}  // namespace halvane
