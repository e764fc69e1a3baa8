/*
 * Turns a hero skill's gimmick values into a condition and casts a skill, or switches a status
 * effect, once that condition is met. A constructor that cannot read its values leaves _valid
 * false, and the checks then do nothing. Progress lives in different places: checkToActionHP keeps
 * it in the saved per-skill value, the kill count in the hero's counter and _isUse. Cool times are
 * armed on the hero with callbacks that hold references and plain values, not the gimmick, which
 * is looked up again in the hero's cache. After clear() the checks cast nothing, because the skill
 * or ring they test is gone.
 */
#include "battle/heroes/SkillGimmicks.h"

#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/heroes/Player.h"
#include "battle/skills/RotateObjectComponent.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "platform/CrashReporter.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using GimmickType = GameDefine::SkillGimmickType;

UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

bool HeroActive(const Player& hero) { return hero.gameObject()->activeInHierarchy(); }

// Overwrites one crash report key, so a report shows the last step that checkToActionHP_Force or
// its timer reached.
void Step(const char* value) { platform::CrashReporter::Instance().SetCustomKey("Player_Timer", value); }

// Whole numbers and decimals read as numbers; a byte field takes the whole number.
std::optional<int32_t> IntAt(const std::vector<std::string>& v, size_t i) {
  return i < v.size() ? base::ParseInt32(v[i]) : std::nullopt;
}
std::optional<float> FloatAt(const std::vector<std::string>& v, size_t i) {
  return i < v.size() ? base::ParseFloat(v[i]) : std::nullopt;
}

}  // namespace

// ---- base ------------------------------------------------------------------------------------

PlayerSkillGimmick::PlayerSkillGimmick(Player* hero, const Data_HeroSkill& skill,
                                       std::function<void()> complete)
    : SkillGimmickTypeBase(std::move(complete)),
      _targetActor(hero),
      _skill(std::make_shared<Data_HeroSkill>(skill)) {}

// Dropping the skill also switches the HP checks off: they return when _skill is null, although
// _valid keeps its value.
void PlayerSkillGimmick::clear() {
  SkillGimmickTypeBase::clear();
  _skill = nullptr;
}

void PlayerSkillGimmick::CastAtOnce(const Data_HeroSkill& skill) {
  Player* hero = _targetActor.Get();
  if (!hero) return;
  if (hero->playerSkillController) {
    hero->playerSkillController->UseSkill_ForceWithoutAnim(skill, -1);
  } else if (auto* caster = dynamic_cast<SkillController*>(hero->skillController.Get())) {
    caster->UseSkill_ForceWithoutAnim(SkillController::HeroSkillPtr(std::make_shared<Data_HeroSkill>(skill)),
                                      -1);
  }
}

// ---- HP condition ----------------------------------------------------------------------------

HealthConditionGimmick::HealthConditionGimmick(Player* hero, const Data_HeroSkill& skill,
                                               std::function<void()> complete)
    : PlayerSkillGimmick(hero, skill, std::move(complete)) {
  // The values are read by position: hit state, HP ratio, comparison, mode. For example 0, 0.3, 0,
  // 0 casts the skill when a loss leaves the hero at 30% HP or less; a last value of 1 holds the
  // status effect while that is true.
  const auto& v = skill.skillGimmick_Var;
  const auto hit = IntAt(v, 0);
  const auto ratio = FloatAt(v, 1);
  const auto hp = IntAt(v, 2);
  const auto type = IntAt(v, 3);
  if (!hit || !ratio || !hp || !type) {
    GameUtils::Error("HealthConditionGimmick: " + skill.key + " needs four gimmick values");
    return;
  }
  _hitCondition = static_cast<uint8_t>(*hit);
  _conditionRatio = *ratio;
  _conditionHp = static_cast<uint8_t>(*hp);
  _conditionSkillType = static_cast<uint8_t>(*type);
  _valid = true;
}

// Both comparisons include the boundary: with a ratio of 0.5, a hero at 0.5 passes either way,
// while 0.25 passes for _conditionHp 0 alone.
bool HealthConditionGimmick::ConditionHolds() const {
  const Player* hero = _targetActor.Get();
  if (!hero || hero->maxHp <= 0) return false;
  const float r = hero->hp / hero->maxHp;
  if (_conditionHp == 0) return r <= _conditionRatio;
  if (_conditionHp == 1) return r >= _conditionRatio;
  return false;
}

float HealthConditionGimmick::CoolTime() const {
  Player* hero = _targetActor.Get();
  if (!hero || !_skill) return 0;
  return _skill->totalCoolTime(hero->status(), 1);
}

// Timers come back through here. The gimmick checked is the one cached on the hero at that moment,
// which may be newer than the one that armed the timer.
void HealthConditionGimmick::ReCheck(const engine::Ref<Player>& hero, uint8_t hitState) {
  Player* h = hero.Get();
  if (!h || !HeroActive(*h)) return;
  if (auto* gimmick =
          dynamic_cast<HealthConditionGimmick*>(h->CachedGimmick(GimmickType::HealthConditionBuff)))
    gimmick->checkToActionHP(hitState);
}

void HealthConditionGimmick::checkToActionHP(uint8_t hitState) {
  if (!_valid) return;
  // Mode 1 skips this filter because it has to see both directions: the change that enters the HP
  // range and the one that leaves it.
  if (_conditionSkillType == 0 && hitState != _hitCondition) return;
  Player* hero = _targetActor.Get();
  UserSecureDataManager* store = Store();
  if (!Core::Instance() || !hero || !_skill || !store) return;
  IBalanceRows* rows = CurrentBalanceRows();
  const int32_t index = _skill->index;
  // The saved value is a mark: 0 means ready (mode 0) or effect not applied (mode 1), and 1 or
  // more means cooling down or applied.
  const int32_t c = store->GetContinueExtraSkillGimmickValue(index);
  if (_conditionSkillType == 1) {
    RecordPtr<MSP_StatusEffect> effect;
    if (rows) {
      const auto& table = rows->Rows<MSP_StatusEffect>();
      if (auto it = table.find(_skill->statusEffect_ID); it != table.end()) effect = it->second;
    }
    if (!effect) return;
    if (_conditionHp != 0 && _conditionHp != 1) return;
    // With ratio 0.3 and _conditionHp 0, a fall to 0.25 adds the buff and saves 1, a further fall
    // to 0.2 finds the 1 and adds nothing, and a heal to 0.5 removes the buff and saves 0.
    if (ConditionHolds()) {
      if (c == 0 && HeroActive(*hero)) {
        hero->AppendBuff(effect, hero);
        store->SetContinueExtraSkillGimmickValue(index, c + 1);
      }
    } else if (c >= 1) {
      hero->RemoveBuff(effect->Group);
      store->SetContinueExtraSkillGimmickValue(index, 0);
    }
    return;
  }
  if (_conditionSkillType != 0) return;
  if (c > 0 || _conditionHp != hitState || !ConditionHolds() || !HeroActive(*hero)) return;
  // This copy keeps the record alive through the cast, which takes it by reference, even if
  // clear() drops _skill meanwhile.
  const std::shared_ptr<const Data_HeroSkill> skill = _skill;
  CastAtOnce(*skill);
  store->SetContinueExtraSkillGimmickValue(index, c + 1);
  engine::Ref<Player> held(hero);
  // The mark has to be reset before the re-check, or checkToActionHP would still find it above 0
  // and return.
  hero->AddTimeStat(CoolTime(), [held, index, hitState] {
    if (UserSecureDataManager* s = Store()) s->SetContinueExtraSkillGimmickValue(index, 0);
    ReCheck(held, hitState);
  });
  if (_complete) _complete();
}

void HealthConditionGimmick::checkToActionHP_Force(uint8_t hitState) {
  if (!_valid) return;
  Step("Step 1");
  if (_conditionSkillType == 0 && hitState != _hitCondition) return;
  Player* hero = _targetActor.Get();
  if (!Core::Instance() || !hero || !_skill) return;
  Step("Step 2");
  if (_conditionHp != hitState) return;
  Step("Step 3");
  if (!ConditionHolds()) return;
  Step("Step 4");
  const std::shared_ptr<const Data_HeroSkill> skill = _skill;
  CastAtOnce(*skill);
  Step("Step 5");
  engine::Ref<Player> held(hero);
  hero->AddTimeStat(CoolTime(), [held, hitState] {
    Step("Step 7");
    ReCheck(held, hitState);
  });
  Step("Step 6");
  if (_complete) _complete();
}

// ---- kill count ------------------------------------------------------------------------------

KillCountConditionGimmick::KillCountConditionGimmick(Player* hero, const Data_HeroSkill& skill)
    : PlayerSkillGimmick(hero, skill, nullptr) {
  const auto& v = skill.skillGimmick_Var;
  const auto maxCount = IntAt(v, 0);
  const auto level = IntAt(v, 1);
  const auto coolTime = FloatAt(v, 2);
  const auto distance = FloatAt(v, 5);
  const auto speed = FloatAt(v, 6);
  // Positions 3 and 4 are strings taken as they stand. The ring is spawned after this test, so a
  // row that fails it takes nothing from the pool.
  if (!maxCount || !level || !coolTime || v.size() < 7 || !distance || !speed) {
    GameUtils::Error("KillCountConditionGimmick: " + skill.key + " needs seven gimmick values");
    return;
  }
  if (InGamePoolsLink* pools = Pools(); pools && hero) {
    if (engine::Transform* ring = pools->Spawn("RotateObject", false, hero->transform())) {
      _rotator = ring->GetComponent<RotateObjectComponent>();
      if (_rotator) _rotator->Init(hero->transform());
    }
  }
  _maxCount = *maxCount;
  _level = *level;
  _coolTime = *coolTime;
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& table = rows->Rows<MSP_Hero_Skill>();
    if (auto it = table.find(v[3]); it != table.end() && it->second) {
      _activeSkill = std::make_shared<Data_HeroSkill>(*it->second);
    } else {
      GameUtils::Error("Key Not Found " + v[3]);
    }
  }
  _effectKey = v[4];
  _rotateDistance = *distance;
  _rotateSpeed = *speed;
  if (_rotator) _rotator->InitRotateValue(_rotateDistance, _rotateSpeed);
  // Kills per token, by integer division: 10 kills and 3 tokens give 3, so tokens come at 3, 6 and
  // 9 and the cast at 10. 3 kills and 5 tokens give 0, which checkToAction has to test before its
  // modulo.
  _upCount = _level != 0 ? _maxCount / _level : 1;
  _valid = true;
}

void KillCountConditionGimmick::checkToAction() {
  Player* hero = _targetActor.Get();
  InGamePoolsLink* pools = Pools();
  if (!_valid || !hero || !Core::Instance() || !pools || !_rotator) return;
  // Kills during the cool time are thrown away, so the next round starts from 0.
  if (_isUse) {
    hero->killCount = 0;
    return;
  }
  const int32_t k = hero->killCount;
  // With no kills per token (more tokens than kills) only a count of 0 would show one.
  const bool token = _upCount != 0 ? k % _upCount == 0 : k == 0;
  if (token) {
    if (engine::Transform* t = pools->Spawn(_effectKey, true, _rotator->transform())) {
      t->gameObject()->SetLayer(0);
      _rotator->AddRotateObject(t->gameObject());
    }
  }
  if (k >= _maxCount) {
    // Set before the cast: should a kill made by the cast lead back here, it meets the flag and
    // just zeroes the counter.
    _isUse = true;
    hero->killCount = 0;
    if (_activeSkill) {
      const std::shared_ptr<const Data_HeroSkill> skill = _activeSkill;
      CastAtOnce(*skill);
    } else {
      GameUtils::Log("KillCountConditionGimmick: no active skill to cast; the count starts again");
    }
    engine::Ref<RotateObjectComponent> ring = _rotator;
    // The gimmick may be replaced before the cool time ends: the completion reaches it through
    // the hero's cache.
    engine::Ref<Player> held(hero);
    hero->AddTimeStat(_coolTime, [held, ring] {
      Player* h = held.Get();
      if (auto* gimmick =
              h ? dynamic_cast<KillCountConditionGimmick*>(h->CachedGimmick(GimmickType::KillCountCondition))
                : nullptr) {
        // The ring tells which gimmick armed the timer; a replacement with another ring keeps its
        // own _isUse.
        if (gimmick->_rotator.Get() == ring.Get()) gimmick->_isUse = false;
      }
      if (ring) ring->Clear();
    });
  }
}

void KillCountConditionGimmick::clear() {
  PlayerSkillGimmick::clear();
  _activeSkill = nullptr;
  // Tokens are cleared before the ring goes back, so that they do not stay on a pooled object. The
  // IsSpawned test skips a ring that has already been returned.
  if (RotateObjectComponent* ring = _rotator.Get()) {
    ring->Clear();
    InGamePoolsLink* pools = Pools();
    if (pools && pools->IsSpawned(ring->transform())) pools->Despawn(ring->transform());
  }
  _rotator = nullptr;
}

}  // namespace halvane
