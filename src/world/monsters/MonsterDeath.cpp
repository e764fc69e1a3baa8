// A monster's side of the hit path: the damage report, the hit flash, the fallback-model phase,
// the death and its clean-up, the corpse, the death gimmicks, the drop and the hand-over to the
// monster manager and the clear test.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/actors/ActorOverheadLink.h"
#include "battle/actors/PooledChildren.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/tween/Tween.h"
#include "hub/Core.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/monsters/MonsterTestSceneLink.h"
#include "world/monsters/NavigationController.h"
#include "world/stage/data/MonsterDataSet.h"
#include "world/stage/data/StageDataLinks.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::MonsterGimmickType;

// Null when there is no hub or it holds no pools; callers check before spawning or despawning.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Accepts only a whole, finite number between optional spaces: " 1.5 " gives 1.5, while "1.5x",
// "", "inf" and a number out of range give none.
std::optional<float> ParseFloat(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Same strictness for whole numbers: "3" passes, but "3.0" fails because parsing stops at the dot
// before the end of the text.
std::optional<int32_t> ParseInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty entries so that positions stay aligned between parallel lists: "a,,b" gives three
// parts, "a," gives two, and an empty text gives one empty part.
std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// One group of monsters a death gimmick brings.
struct DeathSpawn {
  std::string key;
  // Multiplied by the dying monster's level and truncated to give the level of the newcomers.
  float levelRate = 1;
  // The two limits handed to the random range that draws the group's size; a draw of zero or less
  // brings nobody.
  int32_t minimum = 0;
  int32_t bound = 0;
  float chance = 1;  // rolled only by the chance gimmick
};

struct DeathSpawnPlan {
  std::string effect;
  std::vector<DeathSpawn> spawns;
  float radius = 0;
  // Seconds between successive monsters for DeadSpawn_New, but between successive groups for
  // DeadSpawn_Chance.
  float delayStep = 0;
};

// The spawn gimmicks' values, checked whole before anything happens; none when they do not fit.
std::optional<DeathSpawnPlan> ReadSpawnPlan(Gimmick type, const std::vector<std::string>& v,
                                            std::string& why) {
  DeathSpawnPlan plan;
  // This layout describes a single group: effect, key, level rate, minimum, bound, radius, delay
  // step. Its chance is filled with 1 and never rolled.
  if (type == Gimmick::DeadSpawn_New) {
    if (v.size() < 7) {
      why = base::Format("{0} values, 7 needed", v.size());
      return std::nullopt;
    }
    const auto rate = ParseFloat(v[2]);
    const auto minimum = ParseInt(v[3]);
    const auto bound = ParseInt(v[4]);
    const auto radius = ParseFloat(v[5]);
    const auto delay = ParseFloat(v[6]);
    if (!rate || !minimum || !bound || !radius || !delay) {
      why = "a value is not a number";
      return std::nullopt;
    }
    plan.effect = v[0];
    plan.spawns.push_back({v[1], *rate, *minimum, *bound, 1});
    plan.radius = *radius;
    plan.delayStep = *delay;
    return plan;
  }
  // The chance layout is effect, group count, five comma lists (keys, rates, minimums, bounds,
  // chances), radius, delay step. Entry i of each list belongs to group i.
  if (v.size() < 9) {
    why = base::Format("{0} values, 9 needed", v.size());
    return std::nullopt;
  }
  const auto count = ParseInt(v[1]);
  const auto radius = ParseFloat(v[7]);
  const auto delay = ParseFloat(v[8]);
  // A negative count must be refused here, before the cast to size_t below would turn it into a
  // huge number.
  if (!count || *count < 0 || !radius || !delay) {
    why = "a value is not a number";
    return std::nullopt;
  }
  const auto keys = SplitComma(v[2]), rates = SplitComma(v[3]), minimums = SplitComma(v[4]),
             bounds = SplitComma(v[5]), chances = SplitComma(v[6]);
  const auto n = static_cast<size_t>(*count);
  // Lists may be longer than the count, and the surplus is ignored; a shorter one rejects the plan
  // before the loop indexes into it. With a count of 2, "a,b,c" is accepted and "a" is not.
  if (keys.size() < n || rates.size() < n || minimums.size() < n || bounds.size() < n || chances.size() < n) {
    why = base::Format("a list holds fewer than {0} entries", n);
    return std::nullopt;
  }
  for (size_t i = 0; i < n; ++i) {
    const auto rate = ParseFloat(rates[i]);
    const auto minimum = ParseInt(minimums[i]);
    const auto bound = ParseInt(bounds[i]);
    const auto chance = ParseFloat(chances[i]);
    if (!rate || !minimum || !bound || !chance) {
      why = base::Format("entry {0} is not a number", i);
      return std::nullopt;
    }
    // The key is taken exactly as written, spaces included, whereas the number parsers trim
    // theirs.
    plan.spawns.push_back({keys[i], *rate, *minimum, *bound, *chance});
  }
  plan.effect = v[0];
  plan.radius = *radius;
  plan.delayStep = *delay;
  return plan;
}

}  // namespace

// ---- damage intake ------------------------------------------------------------------------------

void Monster::OnReduceHP(HitType hitType, AIActor* from, float damage) {
  // The base handles the hit first, so the event below passes on hp as the base left it.
  AIActor::OnReduceHP(hitType, from, damage);
  if (ChangeHPEvent) ChangeHPEvent(hp, maxHp);
  MonsterStageLink* stage = MonsterStageLinks::stage;
  if (from && stage && stage->IsControlledHero(from)) stage->AddDamageToResult(damage);
}

void Monster::StartBeHitEffect() {
  if (!isActive || !gameObject()->activeInHierarchy()) return;
  // Clears the tint of a flash still running, so quick successive hits each start from the normal
  // colour.
  ResetSpriteColor(modelSprites());
  // The test scene is told before the motion setting is checked, so it hears of hits even when hit
  // effects are switched off.
  if (MonsterTestSceneLink* test = MonsterTestSceneLink::Active()) test->OnHitFlash(*this);
  if (ActorMotionLinks::Get().CantShowHitEffect()) return;
  if (Check3D()) {
    if (ModelActorLink* model = ModelActor.Get()) model->SetAddColor(beHitColor, 0.25f);
    return;
  }
  SetSpriteColor(modelSprites(), beHitColor, 0.25f);
}

void Monster::ReduceHP(HitType hitType, AIActor* from, float damage) {
  // Ordinary damage goes to the base class; only a monster currently shown as its fallback model
  // takes the counting path below.
  if (!_isFallBack || !MonsterData || MonsterData->gimmickType != Gimmick::Dead_FallbackToOtherModel) {
    AIActor::ReduceHP(hitType, from, damage);
    return;
  }
  // The fallback phase counts hits, not damage: n hits survive n - 2 and die on hit n - 1.
  ShowHitText(hitType, 1);
  --_hitCnt;
  // With 5 configured hits, the first three leave 4, 3 and 2 and the monster lives; the fourth
  // leaves 1 and it dies.
  if (_hitCnt >= 2) {
    OnReduceHP(hitType, from, 1);
    if (hpSlider) hpSlider->UpdateGauge(static_cast<float>(_hitCnt), maxHp);
    if (hpSlider) hpSlider->SetHPBar(true, false);
    StartBeHitEffect();
    return;
  }
  OnDead(from);
}

// True means the monster lives on as its fallback model instead of dying. It is refused while that
// phase is already running, but is possible again once ReturnFallbackModel has ended it.
bool Monster::CheckCanResurrect() {
  if (!MonsterData || MonsterData->gimmickType != Gimmick::Dead_FallbackToOtherModel || _isFallBack ||
      !_fallBackModel)
    return false;
  const std::vector<std::string> values = [this] {
    std::vector<std::string> out;
    if (MonsterData->gimmickValues)
      for (const auto& text : *MonsterData->gimmickValues) out.push_back(text.str());
    return out;
  }();
  // Value 1 is the phase's length in seconds and value 2 its hit count. Both are parsed before any
  // state changes, so values that do not fit leave the monster as it was.
  const std::optional<float> duration = values.size() > 1 ? ParseFloat(values[1]) : std::nullopt;
  const std::optional<int32_t> hits = values.size() > 2 ? ParseInt(values[2]) : std::nullopt;
  if (!duration || !hits) {
    GameUtils::Error(base::Format("Monster {0}: fallback values do not fit; the monster dies", Key));
    return false;
  }
  _hitCnt = *hits;
  hp = static_cast<float>(*hits);
  if (hpSlider) hpSlider->UpdateGauge(hp, hp);
  // The own model must be remembered before ChangeModelActor replaces it; both ReturnFallbackModel
  // and OnDead bring it back from here.
  _tempModel = ModelActor;
  if (_tempModel) _tempModel->gameObject()->SetActive(false);
  _fallBackModel->gameObject()->SetActive(true);
  ChangeModelActor(_fallBackModel.Get());
  _monsterGimmickTimer.Dispose();
  engine::Ref<Monster> self(this);
  _monsterGimmickTimer = engine::Timer(*duration, [self] {
    if (self) self->ReturnFallbackModel();
  });
  // Tied to the object being disabled, so a monster that goes back to the pool during the phase is
  // not switched back later in its next life.
  _monsterGimmickTimer.AddTo(this, engine::EndOn::Disable);
  _isFallBack = true;
  return true;
}

// Runs when the phase's time is up before enough hits landed: the own model returns and the
// monster is back at full HP.
void Monster::ReturnFallbackModel() {
  if (AppSwitch::IsLog()) GameUtils::Log("#Monster# 모델 복귀");
  if (_tempModel) {
    _tempModel->gameObject()->SetActive(true);
    ChangeModelActor(_tempModel.Get());
  }
  if (_fallBackModel) _fallBackModel->gameObject()->SetActive(false);
  _isFallBack = false;
  // Set before UpdateGauge, so that the bar is refreshed from the restored value.
  hp = maxHp;
  UpdateGauge();
  _hitCnt = 0;
}

// ---- death --------------------------------------------------------------------------------------

void Monster::OnDead(AIActor* killer) {
  if (AppSwitch::IsLog()) GameUtils::Log(gameObject()->name() + " OnDead");
  // Init_OnDespawn clears isAlive, which is what makes a repeated call stop here and keeps rewards
  // and counts from being given twice.
  if (!isAlive || !IsInitialized) return;  // a second death in the same frame is ignored
  const bool wasFallback = _isFallBack;
  // The clean-up has to come before the death effect and event: it disposes the timers, and those
  // two start new ones that must survive. It also stops a pending return from the fallback model.
  Init_OnDespawn();
  MonsterStageLink* stage = MonsterStageLinks::stage;
  if (stage) stage->RemoveActorFromStage(*this);
  SetDestinationHear();
  StartDeadEffect();
  if (wasFallback && _tempModel) {
    // Dying as the fallback model: it stays shown and the own model comes back as the model.
    _tempModel->gameObject()->SetActive(true);
    ChangeModelActor(_tempModel.Get());
  }
  // Comes before UpdateStageInfo and MonsterDied, so monsters brought by a death gimmick are
  // already in the total when this death is reported.
  StartDeadEvent();
  OnDeadEvent(killer);
  GiveReward(killer);
  if (MonsterManager* manager = MonsterManager::Current()) manager->UpdateStageInfo(*this, true);
  if (stage) stage->MonsterDied(*this);
}

void Monster::Init_OnDespawn() {
  // An exception is logged and ends the clean-up at that point, but OnDead carries on, so the
  // corpse, the reward and the report to the manager still follow.
  try {
    if (aiAgent) EnableAIAgent(false);
    isAlive = false;
    if (ActorOverheadLink* overhead = ActorOverhead::link) overhead->RemoveBubble(this);
    // Its summoner's record forgets it (and a summoner's own record goes), and no hero aims at it.
    if (AIObjectManager* summons = AIObjectManager::registered) summons->RemoveSummonList(this);
    SetAimed(false, nullptr);
    if (hpSlider) {
      hpSlider->SetHPBar(false, false);
      // The main bar is only hidden and stays linked. Any other bar is pooled: it is detached,
      // returned, and the reference dropped, so this monster cannot write to a bar that now serves
      // another.
      if (!hpSlider->IsMain()) {
        InGamePoolsLink* pools = Pools();
        engine::Transform* bar = hpSlider->transform();
        if (pools && pools->IsSpawned(bar)) {
          bar->SetParent(nullptr, true);
          pools->Despawn(bar);
        }
        hpSlider = nullptr;
      }
    }
    if (monsterNavigation) monsterNavigation->OnOffNavAgent(false);
    if (monsterShotController) {
      monsterShotController->RemoveGuideLines();
      monsterShotController->Init_OnComplete();
    }
    // Pooled children of the fire and effect positions and of the object go back to the pool.
    if (InGamePoolsLink* pools = Pools())
      DespawnPooledChildren(*pools, {firePos(), effectPos.Get(), transform()});
    RemoveAllBuff();
    // A clip cut short by the death fires none of its pending frames.
    if (animationEventManager) animationEventManager->ResetEvent();
    // Drops the monster's aggro record, so that it does not linger for a dead actor.
    AggroSystem::RemoveAggroData(this);
    CurrentTriggerColliders.clear();
    // The model's parts hide and its HP rules stop with this life.
    if (ModelActorLink* model = ModelActor.Get()) {
      if (auto* parts = dynamic_cast<MonsterModelPartsLink*>(model)) parts->InitOnDespawn_ModelParts(false);
      model->ResetBaseColor();
      model->ResetAddColor();
    }
    ResetTimers();
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// Also covers the gimmick timer, which serves both the fallback phase and the delayed death skill;
// starting either one replaces the other.
void Monster::ResetTimers() {
  AIActor::ResetTimers();
  _monsterGimmickTimer.Dispose();
  _monsterGimmickTimer = engine::Subscription();
}

void Monster::StartDeadEffect() {
  // Undoes any slowed or stopped playback, so a death clip runs at normal speed.
  if (modelAnimator) modelAnimator->speed = 1;
  SetDeadBody(true);
  std::string effect = DeathEffect;
  // One of three looks is chosen: a death clip, a shrinking 3D model, or fading sprites. With a
  // maintain time of 3 seconds the shrink takes 1.5, the sprite fade 1 and the corpse's own fade
  // 3.
  if (MonsterData && MonsterData->HasDeadAnimation && monsterAnimation) {
    monsterAnimation->SetParameters_Die(true);
  } else if (Check3D()) {
    effect = DeathEffect3D;
    // The model shrinks away over half the corpse's time.
    if (ModelActorLink* model = ModelActor.Get()) {
      // Running tweens on the model are stopped first, or they would compete with the shrink for
      // the same transform.
      engine::Tween::KillAll(model->transform());
      engine::Tween::Scale(model->transform(), 0.1f, deadBodyMaintainTime * 0.5f);
    }
  } else {
    // The sprites and the shadow fade out over a third of the corpse's time; the corpse keeps
    // its own, longer fade.
    ResetSpriteColor(modelSprites());
    // A reference to the monster's own list, not a copy: the removal and the addition below change
    // what later colour calls work on.
    std::vector<ModelSpritesEffect>& sprites = modelSprites();
    const engine::SpriteRenderer* corpse = CorpseSprite();
    std::erase_if(sprites, [corpse](const ModelSpritesEffect& part) { return part.modelSprite == corpse; });
    const bool listed = std::any_of(sprites.begin(), sprites.end(), [this](const ModelSpritesEffect& part) {
      return part.modelSprite == shadowSprites;
    });
    // Added only when absent, so the shadow is not faded twice.
    if (shadowSprites && !listed) sprites.push_back({shadowSprites, {}});
    SetSpriteFade(sprites, 0, deadBodyMaintainTime / 3);
  }
  engine::Ref<Monster> self(this);
  // The same timer drives StartDespawnTimer, so dying early also ends that countdown.
  deadTimer.Dispose();
  deadTimer = engine::Timer(DeathEffectDelay, [self, effect] {
    if (self) self->SpawnEffect(effect);
  });
  if (Core* hub = Core::Instance(); hub && hub->gameSoundManager) {
    const bool boss = monsterGrade == MonsterGrade::MiddleBoss || monsterGrade == MonsterGrade::Boss;
    hub->gameSoundManager->PlayFx(boss ? GameSoundManager::FX::SoundFX_Mon_Boss_Dead
                                       : GameSoundManager::FX::SoundFX_Mon_Normal_Dead);
  }
  // The corpse fades for its maintain time, then the object returns to the pool. The return
  // runs on its own timer, so a corpse without a sprite returns all the same.
  if (engine::SpriteRenderer* corpse = CorpseSprite())
    engine::Tween::Fade(corpse, 0, deadBodyMaintainTime).SetEase(engine::Ease::Linear);
  // Kept apart from deadTimer, which the delayed effect has just taken over.
  corpseTimer_.Dispose();
  corpseTimer_ = engine::Timer(deadBodyMaintainTime, [self] {
    if (self) self->FinishCorpse();
  });
}

// Ends the corpse's time. The flag is reset before the despawn, because afterwards the object may
// already belong to its next user; an object the pool did not hand out is only deactivated.
void Monster::FinishCorpse() {
  SetDeadBody(false);
  // The next taker of the pooled object starts from a counted monster.
  countedForRoom = true;
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(transform())) {
    transform()->SetParent(nullptr, true);
    pools->Despawn(transform());
  } else {
    gameObject()->SetActive(false);
  }
}

engine::SpriteRenderer* Monster::CorpseSprite() const {
  return deadBody ? deadBody->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Monster::SetDeadBody(bool on) {
  if (!deadBody) return;
  deadBody->gameObject()->SetActive(on);
  // A corpse shown again starts opaque: the last life's fade left it clear.
  if (engine::SpriteRenderer* corpse = on ? CorpseSprite() : nullptr) {
    // A fade still running would keep pulling the alpha down after it is set to 1.
    engine::Tween::KillAll(corpse);
    corpse->color.a = 1;
  }
}

void Monster::SpawnEffect(const std::string& name) {
  MonsterRoomLink* room = MonsterRoomLink::registered;
  // Checked before anything is taken from the pool, so a refused effect leaves nothing to give
  // back.
  if (room && room->CantShowETCEffect()) return;
  InGamePoolsLink* pools = Pools();
  if (!pools || name.empty()) return;
  engine::Transform* effect = pools->Spawn(name);
  if (!effect) return;
  // Held under the monster while it is sized, so 0.7 is relative to the monster's scale: on a
  // monster scaled to 2 the effect shows at 1.4.
  effect->SetParent(transform(), true);
  effect->SetPosition(transform()->position());
  effect->SetLocalScale({0.7f, 0.7f, 0.7f});
  effect->SetLocalRotation(base::Quaternion::identity());
  // Under the root's effects (the pool's root without a stage), keeping where it shows: the
  // corpse's return must not take it.
  effect->SetParent(room ? room->EffectsParent() : nullptr, true);
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->SetObjectLayer(effect->gameObject());
}

void Monster::StartDeadEvent() {
  if (DeadEvent) {
    // Moved out and cleared before the call, so the handler runs once per registration and may set
    // a new one without it being wiped.
    auto event = std::move(DeadEvent);
    DeadEvent = nullptr;
    event();
  }
  if (!MonsterData) return;
  const Gimmick type = MonsterData->gimmickType;
  if (type != Gimmick::DeadSpawn_New && type != Gimmick::DeadSpawn_Chance && type != Gimmick::DeadSpawn_Skill)
    return;
  std::vector<std::string> values;
  if (MonsterData->gimmickValues)
    for (const auto& text : *MonsterData->gimmickValues) values.push_back(text.str());
  if (type == Gimmick::DeadSpawn_Skill) {
    // Value 0 is the skill's row key and value 1 the delay in seconds.
    if (values.size() < 2 || !ParseFloat(values[1])) {
      GameUtils::Error(base::Format("Monster {0}: death skill values do not fit; no skill is cast", Key));
      return;
    }
    IBalanceRows* rows = StageDataLinks::Instance().Balance();
    if (!rows) return;
    const auto& skills = rows->Rows<MSP_Monster_Skill>();
    const auto it = skills.find(values[0]);
    if (it == skills.end() || !it->second) return;
    // The timer's callback holds its own copy, so the cast does not depend on the balance row
    // still being there.
    auto skill = std::make_shared<Data_MonsterSkill>(*it->second);
    engine::Ref<Monster> self(this);
    _monsterGimmickTimer.Dispose();
    _monsterGimmickTimer = engine::Timer(*ParseFloat(values[1]), [self, skill] {
      if (self && self->monsterSkillController)
        self->monsterSkillController->UseSkill_ForceWithoutAnim(SkillController::MonsterSkillPtr(skill),
                                                                skill->index);
    });
    // The cast is dropped if the corpse is disabled first, so a delay longer than the corpse's
    // maintain time never fires.
    _monsterGimmickTimer.AddTo(this, engine::EndOn::Disable);
    return;
  }
  std::string why;
  const std::optional<DeathSpawnPlan> plan = ReadSpawnPlan(type, values, why);
  if (!plan) {
    GameUtils::Error(
        base::Format("Monster {0}: death spawn values do not fit ({1}); nothing spawns", Key, why));
    return;
  }
  MonsterManager* manager = MonsterManager::Current();
  if (!manager) return;
  // Shown once per death, even when each group then turns out empty or fails its chance.
  SpawnEffect(plan->effect);
  // Taken now, because delayed spawns happen when this object may already be back in the pool or
  // elsewhere.
  const base::Vector3 centre = transform()->position();
  for (size_t i = 0; i < plan->spawns.size(); ++i) {
    const DeathSpawn& spawn = plan->spawns[i];
    // The size is drawn before the chance is rolled, so a group that fails its chance still uses
    // up a random number.
    const int32_t count = GameUtils::EngineRandom().Range(spawn.minimum, spawn.bound);
    if (type == Gimmick::DeadSpawn_Chance && !GameUtils::RandomBoolFromPercent(spawn.chance)) continue;
    if (count <= 0) continue;
    // The whole group is added to the total at once, although its members may appear later;
    // otherwise the room could count as finished while they are on their way.
    manager->AddAllMonster(count);
    // Fractions are cut, not rounded: rate 0.5 at level 5 gives 2.
    const float spawnLevel = std::trunc(spawn.levelRate * static_cast<float>(level));
    for (int32_t n = 0; n < count; ++n) {
      // With a step of 0.5, DeadSpawn_New brings its monsters at 0, 0.5 and 1 second. For
      // DeadSpawn_Chance a whole group shares one delay by its position, so group 2 comes at 1
      // second even if group 1 was skipped.
      const float delay = type == Gimmick::DeadSpawn_New ? static_cast<float>(n) * plan->delayStep
                                                         : static_cast<float>(i) * plan->delayStep;
      manager->SpawnMonster_AdditionalAfterSec(GameUtils::RandomCircle(centre, plan->radius), spawn.key,
                                               spawnLevel, MonsterAttackType::AttackFirst, delay);
    }
  }
}

// Demo play drops nothing; otherwise the stage link handles the drop, and the killer plays no part
// in it.
void Monster::GiveReward(AIActor*) {
  if (MonsterStageLinks::RunningStageType() == GameDefine::StageType::DemoPlay) return;
  if (MonsterStageLinks::stage) MonsterStageLinks::stage->ItemsDropped(*this);
}

void Monster::StartDespawnTimer(float duration) {
  if (hpSlider) hpSlider->SetHPBar(true, false);
  engine::Ref<Monster> self(this);
  // Rounded up to whole tenths: 0.25 seconds becomes 3 ticks and ends at 0.3. A duration of 0
  // still waits for the first tick.
  const auto ticks = static_cast<int32_t>(std::ceil(duration / 0.1f));
  deadTimer.Dispose();
  deadTimer = engine::Timer(0.1, 0.1, [self, ticks, duration](int64_t tick) {
    if (!self) return;
    const float elapsed = static_cast<float>(tick + 1) * 0.1f;
    // The gauge fills from 0 to 1 and is capped, since the last tick can lie past the duration;
    // the check also avoids dividing by zero.
    if (self->hpSlider)
      self->hpSlider->UpdateGauge_Timer(duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f);
    if (tick + 1 >= ticks) {
      self->deadTimer.Dispose();
      // Without DeadOnTimerEnd the countdown just stops and the monster lives on.
      if (self->DeadOnTimerEnd) self->OnDead(self.Get());
    }
  });
}

}  // namespace halvane
