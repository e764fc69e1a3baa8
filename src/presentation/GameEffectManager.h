#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "battle/stats/SkillRecords.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "presentation/SkillDirectingData.h"
#include "battle/heroes/InGameOwners.h"

namespace engine {
class SpriteRenderer;
}

namespace halvane {

class AIActor;

// The in-game effect manager: pooled effects placed in the world, the caps on simultaneous hit
// effects and hit texts, and the skill close-up (the scene greyed and slowed while the casters
// keep full speed). Its graphics switches and the close-up flag answer without an instance:
// each switch reads its level from the user data store once (a cache of -1 is unread) and hides
// its kind of effect at level 1; the options popup refreshes the caches.
class GameEffectManager : public GameEffectManagerLink {
 public:
  // The manager of the running in-game root; none without one.
  static GameEffectManager* Instance();
  void Awake() override;
  void OnDestroy() override;

  // ---- spawning: the spawned object, active, or none for "", "0" or a template the pool lacks ----
  engine::Transform* SpawnEffect(const std::string& effectName, engine::Transform* parent,
                                 const base::Vector3& position, float scale) override;
  // Moved under the root's hit-effect parent, keeping its world placement.
  engine::Transform* SpawnHitEffect(const std::string& effectName, engine::Transform* parent,
                                    const base::Vector3& position, float scale);
  // Under the hit-effect cap: at most maxHitEffectCount + 1 stay; the oldest goes back to the
  // pool unless it already went back by itself (and may now be out in a newer use).
  engine::Transform* TrySpawnHitEffect(const std::string& effectName, engine::Transform* parent,
                                       const base::Vector3& position, float scale);
  // Nothing while skill effects are switched off.
  engine::Transform* SpawnHealEffect(const std::string& effectName, engine::Transform* parent,
                                     const base::Vector3& position, float scale);
  // A fresh instance of "InGamePools/" + name, never pooled.
  engine::Transform* SpawnEffectWithoutPools(const std::string& effectName, engine::Transform* parent,
                                             const base::Vector3& position, float scale);
  // The pub stage's exit portal, when the pub is skipped to the next stage.
  void CheckSpawnPubPortal() override;
  // A pooled effect under p at the local offset, turn and scale, taken back after despawnTime
  // seconds of game time: returned to the pool while still out in this same hand-out, only
  // switched off when the pool no longer counts it, left alone when it went back and is out again
  // for another use. Ends with the manager.
  engine::Transform* Play_FX(const std::string& effectName, engine::Transform* p, float despawnTime,
                             const base::Vector3& offset, const base::Vector3& localDir,
                             const base::Vector3& localScale);
  // Damage numbers are the hit texts' (Hit_Text); this entry shows nothing.
  void Play_DamageText(engine::Transform* /*parent*/, float /*damage*/) {}

  // ---- hit texts ----
  // Registers a freshly spawned text under the cap and answers its component of type T.
  template <class T>
  T* TrySpawnHitText(engine::Transform* item) {
    RegisterHitText(item);
    return item ? item->gameObject()->GetComponent<T>() : nullptr;
  }
  void RegisterHitText(engine::Transform* item);
  void TryDequeue(const engine::Transform* item);
  // Empties both lists (a stage's start).
  void Init() override;

  // ---- skill close-up ----
  void Init_Spirtes(engine::Component* floorSprite) override;
  void AddMapSprite(engine::SpriteRenderer* sprite);
  void StartSkillDirecting(AIActor* actor, std::shared_ptr<const Data_Skill> skill) override;
  void StartSkillDirecting(AIActor* actor) override { StartSkillDirecting(actor, nullptr); }
  void StopSkillDirecting(AIActor* actor);
  void TryStopSkillDirecting();
  void StartStopSkillDirecting();
  void StopAllSkillDirecting() override;
  void PauseSkillDirecting(bool onOff) override;
  void SetSpritesToGrey();
  void ResetSprites();
  // Model tints of the party and the room's monsters: every model but the casters' takes the
  // highlight colour and eases back over the close-up; the reset ends every tint at once.
  void SetModelsToGreyExcept();
  void ResetModelsColor();
  bool HasDirecting(const AIActor* actor) const;
  size_t DirectingCount() const { return currentDirectingDatas.size(); }

  static inline bool IsDirecting = false;
  float DirectingTimeScale = 0.2f;
  float SkillDirectTime = 0.6f;
  base::Color directingColor{0.5f, 0.5f, 0.5f, 1};
  base::Color directingModelColor{0, 0, 0, 1};
  int32_t maxHitEffectCount = 5;
  int32_t maxHitTextCount = 15;

  struct HitEffectEntry {
    engine::Ref<engine::Transform> effect;
    uint64_t generation = 0;
  };
  std::deque<HitEffectEntry> HitEffectList;
  std::vector<engine::Ref<engine::Transform>> HitTextList;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  std::vector<std::pair<engine::Ref<AIActor>, std::unique_ptr<SkillDirectingData>>> currentDirectingDatas;

  // The component that returns a spawned effect to the pool once it has played, added by the
  // effect helpers; none: effects stay until their caller or the pool takes them back.
  static inline void (*addSelfDespawn)(engine::GameObject& effect) = nullptr;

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
