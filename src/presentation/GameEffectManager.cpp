/*
 * Places pooled effects in the running game, limits how many hit effects and hit texts stay out,
 * answers the graphics switches and runs the skill close-up. Hit effects are remembered with the
 * pool's generation number, so an object already reused elsewhere is not taken away. A close-up
 * keeps one record per caster, each with its own unscaled timer; the sprites are greyed when the
 * first starts. StopSkillDirecting ends one record and has to be followed by
 * TryStopSkillDirecting, which restores the scene once no record is left. The switches are static
 * and share cached levels, so they need no instance.
 */
#include "presentation/GameEffectManager.h"

#include <algorithm>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "core/GameUtilsTime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Subscription.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "presentation/PlayerModelAnimationController.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/StageMap.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// A stored level, or the fallback when the key is absent (or there is no store).
int32_t StoredLevel(std::string_view key, int32_t fallback) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  return store ? store->GetData_Int(key, fallback) : fallback;
}

int32_t OverallLevel() { return StoredLevel(GameEffectManager::Key_Level, 2); }

// The store is read only while the cache is -1. The answer then sticks, even a fallback taken
// because no store was there, until a refresh writes the cache.
bool Hidden(int32_t& cache, std::string_view key, int32_t fallback) {
  if (cache == -1) cache = StoredLevel(key, fallback);
  return cache == 1;
}

bool NoEffect(const std::string& name) { return name.empty() || name == "0"; }

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// The placement every spawn shares.
void Place(engine::Transform* effect, engine::Transform* parent, const base::Vector3& position, float scale) {
  InGame::SetLayerRecursively(effect->gameObject(), false);
  effect->SetParent(parent, true);
  // The position is a world point, but scale and turn are local, so the effect grows and turns
  // with its parent. They are set after SetParent, which would otherwise rewrite the local values
  // to keep the world ones.
  effect->SetLocalScale(base::Vector3(scale, scale, scale));
  effect->SetPosition(position);
  effect->SetLocalRotation(base::Quaternion::identity());
}

void SetAnimatorUnscaled(AIActor* actor, bool on) {
  if (!actor) return;
  if (auto* contract = dynamic_cast<PlayerModelAnimationController*>(actor->animationController.Get()))
    contract->SetAnimatorUnscaled(on);
}

void SetTimeScale(GameDefine::TimeScaleType type, float value) {
  if (Core* hub = Core::Instance()) hub->SetTimeScale(type, value);
}

}  // namespace

// ---- life ----

GameEffectManager* GameEffectManager::Instance() {
  InGame* root = InGame::Instance();
  return root ? dynamic_cast<GameEffectManager*>(root->gameEffectManager.Get()) : nullptr;
}

void GameEffectManager::Awake() {
  // The in-game root reaches its effect manager through its field; a root that was built
  // without one takes this one.
  if (InGame* root = InGame::Instance(); root && !root->gameEffectManager) root->gameEffectManager = this;
}

void GameEffectManager::OnDestroy() {
  // A close-up must not outlive its manager: the slowed time scale would stay.
  if (!currentDirectingDatas.empty()) StopAllSkillDirecting();
  // The field is cleared only if it still names this manager; another one that took the place
  // stays reachable.
  if (InGame* root = InGame::Instance(); root && root->gameEffectManager.Get() == this)
    root->gameEffectManager = nullptr;
}

// ---- spawning ----

engine::Transform* GameEffectManager::SpawnEffect(const std::string& effectName, engine::Transform* parent,
                                                  const base::Vector3& position, float scale) {
  if (NoEffect(effectName)) return nullptr;
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(effectName) : nullptr;
  if (!effect) return nullptr;
  Place(effect, parent, position, scale);
  return effect;
}

engine::Transform* GameEffectManager::Play_FX(const std::string& effectName, engine::Transform* p,
                                              float despawnTime, const base::Vector3& offset,
                                              const base::Vector3& localDir,
                                              const base::Vector3& localScale) {
  if (NoEffect(effectName)) return nullptr;
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(effectName) : nullptr;
  if (!effect) return nullptr;
  InGame::SetLayerRecursively(effect->gameObject(), false);
  effect->SetParent(p, false);
  effect->SetLocalPosition(offset);
  effect->SetLocalEulerAngles(localDir);
  effect->SetLocalScale(localScale);
  // The pool's number for this hand-out lets the timer tell it from a later one. Say it was 7: if
  // the timer reads 7 the effect goes back, if it reads 8 the object is serving another use and is
  // left alone, and 0 means it is not out.
  const uint64_t generation = pools->SpawnGeneration(effect);
  engine::Ref<engine::Transform> played(effect);
  engine::Timer(despawnTime, [played, generation] {
    engine::Transform* fx = played.Get();
    if (!fx) return;
    InGamePoolsLink* now = Pools();
    const uint64_t current = now ? now->SpawnGeneration(fx) : 0;
    if (current != 0 && current != generation) return;  // out again for another use
    // Detached first, so that what happens to p later no longer reaches the returned object.
    fx->SetParent(nullptr, true);
    if (current != 0) {
      now->Despawn(fx);
    } else {
      fx->gameObject()->SetActive(false);
    }
  }).AddTo(this);
  return effect;
}

engine::Transform* GameEffectManager::SpawnHitEffect(const std::string& effectName, engine::Transform* parent,
                                                     const base::Vector3& position, float scale) {
  engine::Transform* effect = SpawnEffect(effectName, parent, position, scale);
  InGame* root = InGame::Instance();
  // The first parent still sets the size, because the scale was applied under it and the move
  // keeps the world placement. Without a hitFX the effect stays under that parent.
  if (effect && root && root->hitFX) effect->SetParent(root->hitFX.Get(), true);
  return effect;
}

engine::Transform* GameEffectManager::TrySpawnHitEffect(const std::string& effectName,
                                                        engine::Transform* parent,
                                                        const base::Vector3& position, float scale) {
  engine::Transform* effect = SpawnHitEffect(effectName, parent, position, scale);
  if (!effect) return nullptr;
  InGamePoolsLink* pools = Pools();
  // Counted before the new entry is added: with a cap of 5, the seventh effect finds 6 entries,
  // drops the oldest and brings the list back to 6.
  if (static_cast<int32_t>(HitEffectList.size()) > maxHitEffectCount) {
    HitEffectEntry oldest = HitEffectList.front();
    HitEffectList.pop_front();
    // Only the hand-out the entry recorded goes back: an effect that returned by itself and was
    // spawned again belongs to its newer use.
    engine::Transform* old = oldest.effect.Get();
    if (pools && old && old != effect && pools->SpawnGeneration(old) == oldest.generation)
      pools->Despawn(old);
  }
  HitEffectList.push_back(
      {engine::Ref<engine::Transform>(effect), pools ? pools->SpawnGeneration(effect) : 0});
  return effect;
}

engine::Transform* GameEffectManager::SpawnHealEffect(const std::string& effectName,
                                                      engine::Transform* parent,
                                                      const base::Vector3& position, float scale) {
  if (NoEffect(effectName) || CantShowSkillEffect()) return nullptr;
  return SpawnEffect(effectName, parent, position, scale);
}

engine::Transform* GameEffectManager::SpawnEffectWithoutPools(const std::string& effectName,
                                                              engine::Transform* parent,
                                                              const base::Vector3& position, float scale) {
  if (NoEffect(effectName)) return nullptr;
  const std::string path = "InGamePools/" + effectName;
  if (!engine::TemplateRegistry::Global().Contains(path)) return nullptr;
  engine::GameObject* object = engine::Instantiate(path);
  if (!object) return nullptr;
  Place(object->transform(), parent, position, scale);
  return object->transform();
}

void GameEffectManager::CheckSpawnPubPortal() {
  InGame* root = InGame::Instance();
  if (!root || root->StageType != GameDefine::StageType::Pub || !StageDataUtils::CheckNormalStageSkip())
    return;
  StageMap* map = StageManager::CurrentMap();
  engine::Transform* exit = map ? map->PubOutObject() : nullptr;
  if (!exit) return;
  // The local offset set last decides the place: the portal stands 0.2 and 1.23 off the exit's own
  // origin and moves with it.
  if (engine::Transform* portal = SpawnEffectWithoutPools("FX_Portal", exit, map->PubOutPosition(), 1))
    portal->SetLocalPosition(base::Vector3(0.2f, 1.23f, 0));
}

// ---- hit texts ----

void GameEffectManager::RegisterHitText(engine::Transform* item) {
  // The same way of counting as for hit effects: with a cap of 15, the seventeenth text pushes out
  // the first.
  if (static_cast<int32_t>(HitTextList.size()) > maxHitTextCount) {
    InGamePoolsLink* pools = Pools();
    engine::Transform* oldest = HitTextList.front().Get();
    if (!oldest) {
      HitTextList.erase(HitTextList.begin());  // destroyed: nothing to return
    } else if (pools && pools->IsSpawned(oldest)) {
      HitTextList.erase(HitTextList.begin());
      pools->Despawn(oldest);
    }
  }
  if (item) HitTextList.emplace_back(item);
}

void GameEffectManager::TryDequeue(const engine::Transform* item) {
  auto it = std::find_if(HitTextList.begin(), HitTextList.end(),
                         [item](const engine::Ref<engine::Transform>& t) { return t.Get() == item; });
  if (it != HitTextList.end()) HitTextList.erase(it);
}

void GameEffectManager::Init() {
  HitTextList.clear();
  HitEffectList.clear();
}

// ---- skill close-up ----

void GameEffectManager::Init_Spirtes(engine::Component* floorSprite) {
  // Starts the list over, so sprites from AddMapSprite have to be added after this call.
  spriteRenderers.clear();
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(floorSprite)) spriteRenderers.emplace_back(sprite);
}

void GameEffectManager::AddMapSprite(engine::SpriteRenderer* sprite) {
  if (!sprite) return;
  for (const auto& listed : spriteRenderers) {
    if (listed.Get() == sprite) return;
  }
  spriteRenderers.emplace_back(sprite);
}

bool GameEffectManager::HasDirecting(const AIActor* actor) const {
  return std::any_of(currentDirectingDatas.begin(), currentDirectingDatas.end(),
                     [actor](const auto& entry) { return entry.first.Get() == actor; });
}

// A caster that starts again gets a fresh record and a full new time; a second caster joins the
// running close-up without greying the sprites again.
void GameEffectManager::StartSkillDirecting(AIActor* actor, std::shared_ptr<const Data_Skill> skill) {
  if (!actor) return;
  if (!IsDirecting) {
    IsDirecting = true;
    SetSpritesToGrey();
  }
  SetTimeScale(GameDefine::TimeScaleType::InGameDirecting, DirectingTimeScale);
  auto record = std::make_unique<SkillDirectingData>(actor, std::move(skill));
  record->SetEndTime(GameUtils::GetGameTime().AddSeconds(SkillDirectTime));
  record->StartUnscaled(true);
  engine::Ref<GameEffectManager> self(this);
  engine::Ref<AIActor> caster(actor);
  // Unscaled, because the close-up slows the game itself: at a time scale of 0.2 a scaled timer of
  // 0.6 seconds would take 3 real seconds.
  record->SetTimer(engine::Timer(
      SkillDirectTime,
      [self, caster] {
        if (!self) return;
        self->StopSkillDirecting(caster.Get());
        self->TryStopSkillDirecting();
      },
      engine::TimeKind::Unscaled));
  auto it = std::find_if(currentDirectingDatas.begin(), currentDirectingDatas.end(),
                         [actor](const auto& entry) { return entry.first.Get() == actor; });
  if (it != currentDirectingDatas.end()) {
    // The old record's timer must end before the record is replaced; left running, it would stop
    // the new close-up early.
    it->second->Dispose();
    it->second = std::move(record);
  } else {
    currentDirectingDatas.emplace_back(engine::Ref<AIActor>(actor), std::move(record));
  }
  SetAnimatorUnscaled(actor, true);
  // Comes after the record is listed, since HasDirecting decides who stays untinted.
  SetModelsToGreyExcept();
}

// Ends one caster's part only and leaves the scene grey and slow; a TryStopSkillDirecting
// afterwards brings it back if this was the last.
void GameEffectManager::StopSkillDirecting(AIActor* actor) {
  SetAnimatorUnscaled(actor, false);
  // A caster gone since its start leaves a record under an empty reference: it ends too.
  auto it = std::find_if(currentDirectingDatas.begin(), currentDirectingDatas.end(),
                         [actor](const auto& entry) { return entry.first.Get() == actor; });
  if (it == currentDirectingDatas.end()) return;
  it->second->Dispose();
  it->second->StartUnscaled(false);
  currentDirectingDatas.erase(it);
}

// With one caster starting at 0 and another at 0.4 seconds, the first timer at 0.6 finds a record
// left and changes nothing here; the second at 1.0 restores the scene.
void GameEffectManager::TryStopSkillDirecting() {
  if (currentDirectingDatas.empty()) StartStopSkillDirecting();
}

void GameEffectManager::StartStopSkillDirecting() {
  IsDirecting = false;
  SetTimeScale(GameDefine::TimeScaleType::InGame, 1);
  ResetSprites();
  ResetModelsColor();
}

// Records are closed in the loop and erased together afterwards, since erasing one by one would
// break the walk. The scene is restored even if no record was listed.
void GameEffectManager::StopAllSkillDirecting() {
  for (auto& [caster, record] : currentDirectingDatas) {
    SetAnimatorUnscaled(caster.Get(), false);
    record->Dispose();
    record->StartUnscaled(false);
  }
  currentDirectingDatas.clear();
  StartStopSkillDirecting();
}

// Pausing takes away the timers and the unscaled running but keeps the records, so the scene stays
// grey and resuming knows the casters. Outside a close-up it does nothing.
void GameEffectManager::PauseSkillDirecting(bool onOff) {
  if (!IsDirecting) return;
  engine::Ref<GameEffectManager> self(this);
  for (auto& [caster, record] : currentDirectingDatas) {
    if (onOff) {
      SetAnimatorUnscaled(caster.Get(), false);
      record->Dispose();
      record->StartUnscaled(false);
      continue;
    }
    // Resuming arms a new timer with what is left instead of the full SkillDirectTime, and its
    // callback ends the caster as the first one would have.
    const float seconds = record->GetRemainTime();
    SetAnimatorUnscaled(caster.Get(), true);
    engine::Ref<AIActor> who = caster;
    record->SetTimer(engine::Timer(
        seconds,
        [self, who] {
          if (!self) return;
          self->StopSkillDirecting(who.Get());
          self->TryStopSkillDirecting();
        },
        engine::TimeKind::Unscaled));
    record->StartUnscaled(true);
  }
}

namespace {

// The party's heroes, then the room's monsters, that have a model.
template <class Visit>
void ForEachModel(Visit visit) {
  InGame* root = InGame::Instance();
  if (!root) return;
  // Gathered into a separate list first, so a visit can't disturb the walk by changing the
  // managers' lists. A missing manager adds nothing.
  std::vector<engine::Ref<AIActor>> actors;
  if (PlayerManagerLink* party = root->playerManager.Get()) actors = party->playerList();
  if (MonsterManagerLink* monsters = root->monsterManager.Get()) {
    std::vector<engine::Ref<AIActor>> more = monsters->monsterList();
    actors.insert(actors.end(), more.begin(), more.end());
  }
  for (const engine::Ref<AIActor>& actor : actors) {
    if (actor && actor->ModelActor) visit(*actor, *actor->ModelActor);
  }
}

}  // namespace

void GameEffectManager::SetModelsToGreyExcept() {
  ForEachModel([this](const AIActor& actor, ModelActorLink& model) {
    if (HasDirecting(&actor)) {
      // A caster may still carry the tint from another caster's close-up, so it is cleared rather
      // than just skipped.
      model.ResetBaseColor();
    } else {
      model.SetBaseColor(directingModelColor, SkillDirectTime);
    }
  });
}

void GameEffectManager::ResetModelsColor() {
  ForEachModel([](const AIActor&, ModelActorLink& model) { model.ResetBaseColor(); });
}

void GameEffectManager::SetSpritesToGrey() {
  for (const auto& sprite : spriteRenderers) {
    if (sprite) sprite->color = directingColor;
  }
  if (InGame* root = InGame::Instance()) root->HideAndShowFloorBaseEffect(false);
}

void GameEffectManager::ResetSprites() {
  for (const auto& sprite : spriteRenderers) {
    if (sprite) sprite->color = base::Color::white();
  }
  if (InGame* root = InGame::Instance()) root->HideAndShowFloorBaseEffect(true);
}

bool GameEffectManager::CantShowEffect() { return OverallLevel() == 1; }
// Hit texts fall back to 2, not to the overall level, so an overall level of 1 doesn't hide them
// by itself.
bool GameEffectManager::CantShowHitText() { return Hidden(_caching_HitText, Key_HitText, 2); }
// The fallback argument is worked out before Hidden runs, so the cache is checked here as well:
// once it is filled, the overall level isn't read again and the 2 goes unused. With no level of
// its own stored and an overall level of 1, the cache becomes 1 and the effect is hidden. The
// switches below work the same way.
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

// Writes the caches and not the store. Passing -1 makes the next question read anew.
void GameEffectManager::RefreshAllCachingLevel(int32_t level) {
  _caching_HitText = _caching_HitTextEffect = _caching_ItemEffect = level;
  _caching_skillEffect = _caching_shadow = _caching_etcEffect = level;
}

// Reads the levels at once instead of on the next question; a kind without a stored level takes
// the overall one as it is now, except the hit texts.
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
