// Status effects: balance-defined buffs and debuffs, one per group on an actor, with their
// stacks, level-ups, stat deltas, HUD icons, model effects, expiry and damage over time.
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "base/JsonNesting.h"
#include "battle/actors/AIActor.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTimers.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Json = nlohmann::json;
using GameDefine::HitType;

// The tick-effect columns are short JSON texts written by designers: anything longer or more
// deeply nested than a tick list can be is refused before it is parsed.
constexpr size_t kMaxEffectListText = 4096;
// The deepest column shape read below nests three arrays: the list, one tick's parameters and that
// tick's ratios, as in [[3,[0.5,0.25],4]].
constexpr int kMaxEffectListDepth = 4;

// A text column that names something: neither empty nor "0".
bool Names(const base::Text& text) { return !text.empty() && text.str() != "0"; }

// Null covers three cases alike: no balance rows are loaded, the key is missing, or the key holds
// an empty pointer. Callers need just one null check before they use the row.
RecordPtr<MSP_StatusEffect> FindStatusEffect(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  auto& table = rows->Rows<MSP_StatusEffect>();
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// The row must exist and also be non-null. GetBuffStatus uses this to pass over column entries
// that name no stat before it tries to set them.
bool IsStatType(const std::string& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return false;
  const auto& table = rows->Rows<MSP_Status_Type>();
  auto it = table.find(key);
  return it != table.end() && it->second;
}

// The four value columns run parallel to the key column but may be shorter, so a missing entry
// counts as 0 instead of reading past the end.
float At(const base::List<float>& list, size_t i) {
  const auto& items = base::Items(list);
  return i < items.size() ? items[i] : 0.0f;
}

// The column's JSON array, or none (logged) when it is too long, too deep, not JSON or not an
// array.
std::optional<Json> ParseEffectList(const std::string& rowKey, const char* column, const std::string& text) {
  // Builds the empty result and logs row and column in one place, so each refusal below names its
  // origin and the caller only has to test for an empty optional.
  auto refuse = [&](const char* why) {
    GameUtils::Error(base::Format("StatusEffect {0} {1}: {2}", rowKey, column, why));
    return std::optional<Json>();
  };
  // Size and depth are tested on the raw text, before the parser builds anything from it, so the
  // order of these checks matters. With exceptions turned off, a syntax error comes back as a
  // discarded value, which has to be tested before the array check.
  if (text.size() > kMaxEffectListText) return refuse("text too long");
  if (!base::JsonNestingWithin(text, kMaxEffectListDepth)) return refuse("nested too deeply");
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return refuse("not JSON");
  if (!parsed.is_array()) return refuse("not an array");
  return parsed;
}

// JSON strings and booleans are not numbers here, so "5" and true are both refused. AsInt and
// AsFloat build on this and add the range of their own type.
std::optional<double> AsNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double d = value.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// The range is tested while the value is still a double, because casting an out-of-range double to
// int32_t is undefined. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
std::optional<int32_t> AsInt(const Json& value) {
  const auto d = AsNumber(value);
  if (!d || *d < std::numeric_limits<int32_t>::min() || *d > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(std::trunc(*d));
}

// Refuses magnitudes a float can't hold, so a huge ratio is reported as a bad parameter and does
// not reach the damage sum.
std::optional<float> AsFloat(const Json& value) {
  const auto d = AsNumber(value);
  if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}

// The attack kinds of a tick damage type, in the order their values are listed.
enum class Kind { Melee, Range, Magic };
// The order in each list is a contract with the ratio array of the tick column: values and ratios
// are paired by index. For type 4, ratio 0 scales melee and ratio 1 scales magic. Other types give
// an empty list, so their sum over kinds is 0.
std::vector<Kind> KindsOf(int32_t damageType) {
  switch (damageType) {
    case 0:
      return {Kind::Melee};
    case 1:
      return {Kind::Range};
    case 2:
      return {Kind::Magic};
    case 3:
      return {Kind::Melee, Kind::Range};
    case 4:
      return {Kind::Melee, Kind::Magic};
    case 5:
      return {Kind::Range, Kind::Magic};
    default:
      return {};
  }
}

// The level rule of a repeated or lower-level append on the group's running record.
void ApplyLevelRule(AIActor& self, int32_t group, const AIActor::StatusEffectRow& incoming, AIActor* from) {
  // The caller has already raised currentStack. With StackCountForLevelUp at 3, a stack going from
  // 2 to 3 tries the next level, while 1 to 2 changes nothing more. A count of 0 means the row
  // does not level by stacks, and a repeat restarts the timers instead.
  auto it = self.currentBuffList.find(group);
  if (it == self.currentBuffList.end()) return;
  const AIActor::BuffData& record = it->second;
  const MSP_StatusEffect& row = *record.data;
  const int32_t needed = row.StackCountForLevelUp;
  if (needed >= 1 && record.currentStack >= needed && Names(row.NextLevelDataKey)) {
    RecordPtr<MSP_StatusEffect> next = FindStatusEffect(row.NextLevelDataKey.str());
    if (!next) {
      // A key naming no row levels nothing up; the raised stack stays for a later try.
      GameUtils::Error(
          base::Format("StatusEffect {0}: no next level row {1}", row.Key.str(), row.NextLevelDataKey.str()));
      return;
    }
    // The next row has its own chance, rolled here because AddBuff does not roll. A failed roll
    // keeps the current effect and its stack, so the next append tries again.
    if (GameUtils::RandomBoolFromPercent(next->ApplyChance)) {
      // The old record must go first, since AddBuff does nothing while the group is occupied.
      // `row` and `record` refer into that record and must not be used after this call; `next` was
      // fetched earlier and stays valid.
      self.RemoveBuff(group);
      self.AddBuff(next, from);
    }
  } else if (needed == 0) {
    // The timers are built from the incoming row, which may be a lower level than the one on
    // record when the append came through LevelUpByLowLevel.
    self.RestartBuff(incoming, from);
  }
}

}  // namespace

bool AIActor::IsBattleRoyal() const {
  GameDefine::StageType type = GameDefine::StageType::None;
  // The actor link takes precedence, and the hub's in-game link is asked only when it is absent.
  // With neither, the type stays None and no battle royal correction applies.
  if (ActorBuffLinks::buff) {
    type = ActorBuffLinks::buff->CurrentStageType();
  } else if (InGameLink* root = InGameLink::Instance()) {
    type = root->CurrentStageType();
  }
  return type == GameDefine::StageType::BattleRoyal;
}

// ---------------------------------------------------------------- append and stacking

void AIActor::AppendBuff(const StatusEffectRow& data, AIActor* from) {
  // Decides between adding, stacking, replacing and ignoring, by what the group already holds. A
  // null row or a failed chance roll ends it before any state or screen effect changes.
  if (!data) return;
  if (!GameUtils::RandomBoolFromPercent(data->ApplyChance)) return;
  const int32_t group = data->Group;
  auto it = currentBuffList.find(group);
  if (it == currentBuffList.end()) {
    AddBuff(data, from);
  } else if (it->second.data->Key == data->Key) {
    // `it.value()` gives write access to the record, where `it->second` is only read. The stack
    // must rise before ApplyLevelRule, which compares the new count with the threshold.
    ++it.value().currentStack;
    ApplyLevelRule(*this, group, data, from);
  } else if (data->Level > it->second.data->Level) {
    // A higher level of the same group replaces the running effect outright, without a stack or a
    // second roll.
    RemoveBuff(group);
    AddBuff(data, from);
  } else if (data->LevelUpByLowLevel != 1) {
    // Reached by a different key of equal or lower level whose row does not set LevelUpByLowLevel
    // to 1. It leaves the running effect alone and also skips the screen effect below.
    return;
  } else {
    ++it.value().currentStack;
    ApplyLevelRule(*this, group, data, from);
  }

  ActorBuffLink* link = ActorBuffLinks::buff;
  if (!link || !Names(data->UI_EffectPrefab) || !link->HasHud() || !link->HasStage()) return;
  // In a room every client appends the effect; only the caster's owner shows it on screen.
  if (IsNetworkStage() && !(from && from->OwnsView())) return;
  link->SpawnScreenEffect(data->UI_EffectPrefab.str());
}

void AIActor::AddBuff(const StatusEffectRow& data, AIActor* from) {
  // One record per group is the rule the whole class leans on. An occupied group makes this a
  // no-op, so callers that want to replace an effect call RemoveBuff first.
  if (!data || currentBuffList.contains(data->Group)) return;
  const int32_t group = data->Group;
  BuffData fresh;
  fresh.data = data;
  // The record goes in before any of its parts exist, so that RemoveBuff can find the group if
  // something called below ends the effect early.
  currentBuffList.emplace(group, std::move(fresh));
  // The steps below call out to the stage, the HUD and the pool; the record is looked up again
  // after each, so one removed meanwhile is never written through a stale reference.
  auto record = [this, group]() -> BuffData* {
    auto it = currentBuffList.find(group);
    return it == currentBuffList.end() ? nullptr : &it.value();
  };

  StatusPtr status = GetBuffStatus(*data, from);
  // The lookup needs no null check here, since GetBuffStatus only builds the delta and has not
  // touched the record list. The pointer is stored before AddBuffStatus applies it, so a removal
  // during that call can take the delta back.
  record()->buffStatus = status;
  if (status) AddBuffStatus(status);

  DurationItemPtr item = GetDurationItem(*data, from);
  if (IsBattleRoyal()) {
    // GetBuffTimer applies the same correction to its own span, and the two must stay in step or
    // the icon and the real expiry drift apart. A 10 s effect with a correction of 0.5 shows and
    // lasts 5 s.
    item->duration *= data->PvP_Duration_Correction;
    GameUtils::Log(base::Format("#Buff# Buff Correction{0}", item->duration));
  }
  if (BuffData* r = record()) r->durationItem = item;
  AddDurationData(item, status);

  engine::Transform* effect = SpawnBuffEffect(*data);
  if (BuffData* r = record()) r->effect = effect;

  std::vector<engine::Subscription> timers = GetBuffTimer(*data, from);
  BuffData* r = record();
  if (!r) {
    // The effect was removed while its timers were being made. No record will own them, so they
    // are disposed here; otherwise they would go on ticking for an effect that is gone.
    for (const auto& timer : timers) timer.Dispose();
    return;
  }
  for (const auto& timer : timers) AddBuffTimer(timer);
  r->disposable = std::move(timers);
}

void AIActor::RestartBuff(const StatusEffectRow& data, AIActor* from) {
  if (!data) return;
  auto it = currentBuffList.find(data->Group);
  if (it == currentBuffList.end()) return;
  // Replaces only the timers: stack, stat delta, model effect and duration item are left as they
  // are. The old list is moved out first, so the record never lists timers that are already being
  // removed.
  std::vector<engine::Subscription> old = std::move(it.value().disposable);
  it.value().disposable.clear();
  for (const auto& timer : old) RemoveBuffTimer(timer);
  std::vector<engine::Subscription> timers = GetBuffTimer(*data, from);
  // Looked up again because the iterator may no longer hold after the calls above. If the group
  // has gone, the new timers are disposed, as in AddBuff.
  it = currentBuffList.find(data->Group);
  if (it == currentBuffList.end()) {
    for (const auto& timer : timers) timer.Dispose();
    return;
  }
  for (const auto& timer : timers) AddBuffTimer(timer);
  it.value().disposable = std::move(timers);
}

void AIActor::RemoveBuff(int32_t group) {
  auto it = currentBuffList.find(group);
  if (it == currentBuffList.end()) return;
  // The record is moved out and erased before any cleanup call. Code reached from the steps below
  // then finds the group free, and a nested RemoveBuff for it returns at once instead of undoing
  // the stats twice.
  BuffData record = std::move(it.value());
  currentBuffList.erase(it);
  if (record.buffStatus) {
    RemoveBuffStatus(record.buffStatus);
    buffDurationDictionary.erase(record.buffStatus);
  }
  RemoveDurationData(record.durationItem);
  if (record.effect) DespawnBuffEffect(record.effect);
  // When the expiry timer is what called RemoveBuff, that timer is itself in this list. Iterating
  // over the local record keeps the loop independent of currentBuffList.
  for (const auto& timer : record.disposable) RemoveBuffTimer(timer);
}

void AIActor::RemoveAllBuff() {
  // The groups are copied first because RemoveBuff erases from currentBuffList, which would upset
  // a loop running over the list itself.
  std::vector<int32_t> groups;
  groups.reserve(currentBuffList.size());
  for (const auto& entry : currentBuffList) groups.push_back(entry.first);
  for (int32_t group : groups) RemoveBuff(group);
}

// ---------------------------------------------------------------- stat delta and HUD item

AIActor::StatusPtr AIActor::GetBuffStatus(const MSP_StatusEffect& data, AIActor*) {
  // Builds one stat delta from the parallel key and value columns, without applying it. In battle
  // royal all four values of a stat are scaled, so 20 with a correction of 0.5 becomes 10. The
  // result is null when no stat was set, and callers then skip the stat steps.
  auto delta = std::make_shared<MSP_Status>();
  const bool battleRoyal = IsBattleRoyal();
  const float factor = battleRoyal ? data.PvP_Damage_Correction : 1.0f;
  if (battleRoyal) GameUtils::Log(base::Format("#{0}# PVP correction : {1}", "AIActor", factor));
  bool any = false;
  const auto& keys = base::Items(data.StatusList_Key);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i].str();
    if (!IsStatType(key)) continue;
    try {
      delta->SetStatus(key, At(data.StatusList_Var_0, i) * factor, At(data.StatusList_Var_1, i) * factor,
                       At(data.StatusList_Var_2, i) * factor, At(data.StatusList_Var_3, i) * factor);
      // Set only after SetStatus has returned, so an entry that threw does not count. The
      // exception is logged and the remaining stats are still tried.
      any = true;
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
    }
  }
  return any ? delta : nullptr;
}

void AIActor::AddBuffStatus(const StatusPtr& status) {
  if (!status) return;
  // The same shared pointer goes into this list, the actor's stats and the record.
  // RemoveBuffStatus finds it by pointer, so a copy with equal values would not be removed.
  _buffedStatus.push_back(status);
  // `this->` is needed because the parameter `status` hides the method of the same name.
  // ForceUpdate follows so the totals take in the new delta.
  this->status().AddStatus(status);
  this->status().ForceUpdate();
  if (AppSwitch::IsLog()) {
    std::string lines = (gameObject() ? gameObject()->name() : std::string()) + " Buff Status \n";
    for (const auto& line : GetAllLocalizedStatus(*status)) lines += line + "\n";
    GameUtils::Log(lines);
  }
  if (ActorBuffLinks::buff) ActorBuffLinks::buff->AddInteractionUpdate(this);
}

void AIActor::RemoveBuffStatus(const StatusPtr& status) {
  if (!status) return;
  std::erase(_buffedStatus, status);
  // A delta may also be listed as coming from a potion. Both lists are cleared of the pointer, and
  // erasing where it is absent does nothing.
  std::erase(_buffedStatus_ByPotion, status);
  this->status().RemoveStatus(*status);
  this->status().ForceUpdate();
  if (ActorBuffLinks::buff) ActorBuffLinks::buff->AddInteractionUpdate(this);
}

AIActor::DurationItemPtr AIActor::GetDurationItem(const MSP_StatusEffect& data, AIActor* from) {
  // Only Type 0 counts as a buff; every other value is treated as a debuff.
  const auto type = data.Type == 0 ? GameDefine::BuffProfitType::Buff : GameDefine::BuffProfitType::Debuff;
  return std::make_shared<Data_DurationItem>(from, data.Key.str(), data.IconKey.str(), type, data.Duration,
                                             data.Duration);
}

void AIActor::AddDurationData(const DurationItemPtr& item, const StatusPtr& status) {
  if (!item) return;
  durationDatas.push_back(item);
  // Keyed by the delta, so RemoveBuff can drop the entry with the pointer kept in the record. An
  // effect without a stat delta has a duration item but no entry here.
  if (status) base::InsertOrReplace(buffDurationDictionary, status, item);
  ActorBuffLink* link = ActorBuffLinks::buff;
  if (IsPlayer && link && link->HasHud()) link->RefreshDurationIcons(this);
}

void AIActor::RemoveDurationData(const DurationItemPtr& item) {
  if (!item) return;
  std::erase(durationDatas, item);
  ActorBuffLink* link = ActorBuffLinks::buff;
  // Icons are redrawn after the list has changed, and only for a player actor with a HUD; for
  // others the list alone is updated.
  if (IsPlayer && link && link->HasHud()) link->RefreshDurationIcons(this);
}

// ---------------------------------------------------------------- model effect

engine::Transform* AIActor::SpawnBuffEffect(const MSP_StatusEffect& data) {
  ActorBuffLink* link = ActorBuffLinks::buff;
  if (!link || link->CantShowSkillEffect()) return nullptr;
  // Only types 1 and 2 spawn something on the model. A null result is normal, and the record then
  // simply has no effect to despawn.
  if (data.EffectType != 1 && data.EffectType != 2) return nullptr;
  if (!Names(data.EffectPrefab)) return nullptr;
  using Point = ActorBuffLink::ModelPoint;
  engine::Transform* own = transform();
  const bool hasModel = link->HasModel(this);
  // Falls back when the actor has no model or the model lacks the point, so a missing part does
  // not stop the effect from appearing.
  auto pointOr = [&](Point point, engine::Transform* fallback) {
    engine::Transform* found = hasModel ? link->GetModelPoint(this, point) : nullptr;
    return found ? found : fallback;
  };
  engine::Transform* anchor = own;
  switch (data.EffectAppearType) {
    case 1:
      anchor = pointOr(Point::Wing, own);
      break;
    case 2:
      anchor = pointOr(Point::WeaponPos, own);
      break;
    case 3:
      // Without a rotation part the effect stays under the pool's own root.
      anchor = pointOr(Point::RotationPos, nullptr);
      break;
    default:
      break;
  }
  engine::Transform* effect = link->SpawnPooled(data.EffectPrefab.str(), anchor);
  if (!effect) return nullptr;
  // Type 0 is placed in world space at the body's centre, or at the actor's own position when no
  // centre is known. Type 1 is zeroed onto its anchor. Other types get no position here.
  if (data.EffectAppearType == 0) {
    const std::optional<base::Vector3> centre = hasModel ? link->BodyCenter(this) : std::nullopt;
    effect->SetPosition(centre ? *centre : (own ? own->position() : base::Vector3{}));
  } else if (data.EffectAppearType == 1) {
    effect->SetLocalPosition(base::Vector3{});
  }
  if (ActorLinks::stage) ActorLinks::stage->SetLayerRecursively(effect, 0);
  return effect;
}

void AIActor::DespawnBuffEffect(engine::Transform* effect) {
  ActorBuffLink* link = ActorBuffLinks::buff;
  // The pool may already have taken the instance back, so it is asked first; despawning is skipped
  // when the effect is no longer out.
  if (effect && link && link->IsSpawned(effect)) link->DespawnPooled(effect);
}

// ---------------------------------------------------------------- timers and ticks

std::vector<engine::Subscription> AIActor::GetBuffTimer(const MSP_StatusEffect& data, AIActor* from) {
  std::vector<engine::Subscription> timers;
  float span = data.Duration;
  // The test comes before the battle royal correction, which would turn -1 into another number,
  // such as -0.5 at a correction of 0.5, and hide the endless mark.
  if (span == -1) return timers;  // endless: no expiry and no ticks
  if (IsBattleRoyal()) {
    span *= data.PvP_Duration_Correction;
    GameUtils::Log(base::Format("#Buff# Buff Correction{0}", span));
  }
  const int32_t group = data.Group;
  // The callback captures the group number, not the record, so it looks the record up when it
  // fires. RestartBuff must dispose this timer, or the old expiry would cut the restarted effect
  // short.
  engine::Subscription expiry = engine::Timer(span, [this, group] { RemoveBuff(group); });
  expiry.AddTo(this, engine::EndOn::Disable);
  timers.push_back(expiry);

  // From here on each early return still hands back the expiry timer, so an effect with unreadable
  // tick columns loses its ticks but ends on time.
  if (!Names(data.EffectList_Type)) return timers;
  const std::string& key = data.Key.str();
  const std::optional<Json> types = ParseEffectList(key, "EffectList_Type", data.EffectList_Type.str());
  if (!types) return timers;
  const std::optional<Json> values = ParseEffectList(key, "EffectList_Var", data.EffectList_Var.str());
  if (!values) return timers;
  for (size_t i = 0; i < types->size(); ++i) {
    const std::optional<int32_t> type = AsInt((*types)[i]);
    if (!type) {
      GameUtils::Error(
          base::Format("StatusEffect {0}: tick type {1} is no number", key, static_cast<int>(i)));
      continue;
    }
    // Type 0 is an empty slot and is skipped before the parameter lookup, so it needs no entry in
    // the second column. The index still advances, keeping later types paired with their own
    // parameters.
    if (*type == 0) continue;
    if (i >= values->size()) {
      GameUtils::Error(
          base::Format("StatusEffect {0}: no parameters for tick {1}", key, static_cast<int>(i)));
      continue;
    }
    // A bad entry is logged and skipped on its own, and the other ticks of the row still start.
    const std::optional<BuffParameter> parameter = GetBuffParameter(*type, (*values)[i], span);
    if (!parameter) {
      GameUtils::Error(
          base::Format("StatusEffect {0}: bad parameters for tick {1}", key, static_cast<int>(i)));
      continue;
    }
    if (auto timer = GetBuffTimer(*type, *parameter, from)) timers.push_back(*timer);
  }
  return timers;
}

std::optional<AIActor::BuffParameter> AIActor::GetBuffParameter(int32_t type, const Json& value,
                                                                float duration) {
  BuffParameter parameter;
  parameter.duration = duration;
  switch (static_cast<StatusEffectType>(type)) {
    case StatusEffectType::TickDamage_Absolute_0:
    case StatusEffectType::TickDamage_Absolute_1: {
      // Expected shape is damage type, ratios, tick count: [3,[0.5,0.25],4] means melee at 0.5 and
      // range at 0.25, spread over 4 ticks. One unreadable ratio refuses the entry, since dropping
      // it would shift the rest onto the wrong attack kinds.
      if (!value.is_array() || value.size() < 3 || !value[1].is_array()) return std::nullopt;
      const auto damageType = AsInt(value[0]);
      const auto ticks = AsInt(value[2]);
      if (!damageType || !ticks) return std::nullopt;
      parameter.damageType = *damageType;
      parameter.tickCount = *ticks;
      for (const Json& ratio : value[1]) {
        const auto r = AsFloat(ratio);
        if (!r) return std::nullopt;
        parameter.atkRatio.push_back(*r);
      }
      break;
    }
    case StatusEffectType::TickDamage_Relative_0: {
      // Expected shape is total ratio, then tick count, as in [0.2,4].
      if (!value.is_array() || value.size() < 2) return std::nullopt;
      const auto ratio = AsFloat(value[0]);
      const auto ticks = AsInt(value[1]);
      if (!ratio || !ticks) return std::nullopt;
      parameter.hpRatio = *ratio;
      parameter.tickCount = *ticks;
      break;
    }
    default:
      break;
  }
  return parameter;
}

std::optional<engine::Subscription> AIActor::GetBuffTimer(int32_t type, const BuffParameter& parameter,
                                                          AIActor* from) {
  const auto kind = static_cast<StatusEffectType>(type);
  // Types that are not tick damage return empty without a log line; GetBuffParameter lets them
  // through with only the duration filled in.
  if (kind != StatusEffectType::TickDamage_Absolute_0 && kind != StatusEffectType::TickDamage_Absolute_1 &&
      kind != StatusEffectType::TickDamage_Relative_0)
    return std::nullopt;
  const int32_t ticks = parameter.tickCount;
  const float span = parameter.duration;
  // Guards the divisions by the tick count below. Writing the span test as a negation also refuses
  // NaN, which `span <= 0` would let pass.
  if (ticks <= 0 || !(span > 0)) {
    GameUtils::Error(base::Format("Buff tick {0}: {1} ticks over {2} s make no timer", type, ticks, span));
    return std::nullopt;
  }
  float perTick = 0;
  if (kind == StatusEffectType::TickDamage_Relative_0) {
    // The ratio is for the whole duration, so 0.2 over 4 ticks takes 0.05 each time. No caster is
    // needed for this kind, unlike the absolute ones.
    perTick = parameter.hpRatio / static_cast<float>(ticks);
  } else {
    if (!from) {
      GameUtils::Error(base::Format("Buff tick {0}: no caster to take the damage from", type));
      return std::nullopt;
    }
    // The attack values are read once, when the timer is made. Later changes to the caster's or
    // target's stats do not alter the damage of a running tick.
    const std::vector<float> values = kind == StatusEffectType::TickDamage_Absolute_0
                                          ? GetBuffDamage(parameter.damageType, from->status())
                                          : GetBuffBTDamage(parameter.damageType, from->status(), status());
    if (parameter.atkRatio.size() < values.size()) {
      GameUtils::Error(base::Format("Buff tick {0}: {1} attack kinds but {2} ratios", type,
                                    static_cast<int>(values.size()),
                                    static_cast<int>(parameter.atkRatio.size())));
      return std::nullopt;
    }
    float sum = 0;
    for (size_t i = 0; i < values.size(); ++i) sum += values[i] * parameter.atkRatio[i];
    // With attack values 100 and 80, ratios 0.5 and 0.25 and 4 ticks, the sum is 50 + 20 = 70 and
    // each tick deals 17.5. Ratios beyond the number of kinds are ignored.
    perTick = sum / static_cast<float>(ticks);
  }
  // The caster may be gone before the last tick; the damage then has no attacker.
  engine::Ref<AIActor> caster(from);
  const bool relative = kind == StatusEffectType::TickDamage_Relative_0;
  // Each tick was sized as 1/n of the whole, so the timer is told n itself: a period of D / n
  // divided back into D in single precision can come out a hair short of n and lose a tick.
  engine::Subscription timer =
      GameUtils::createTickCountObservable(ticks, span, [this, perTick, caster, relative](int64_t) {
        if (relative) {
          BeHitRatio(HitType::Melee, perTick, caster.Get());
        } else {
          BeHit(HitType::Melee, perTick, caster.Get());
        }
      });
  // The first absolute kind stops when the actor is disabled; the other two are tied to its
  // destruction. RemoveBuff can end any of them sooner through the record's timer list.
  timer.AddTo(this, kind == StatusEffectType::TickDamage_Absolute_0 ? engine::EndOn::Disable
                                                                    : engine::EndOn::Destroy);
  return timer;
}

std::vector<float> AIActor::GetBuffDamage(int32_t damageType, const MSP_Status& from) {
  std::vector<float> values;
  for (Kind kind : KindsOf(damageType)) {
    switch (kind) {
      case Kind::Melee:
        values.push_back(CoreStats::GetFinalNormalMeleeATK_ExceptSkillATK(from, nullptr, 0));
        break;
      case Kind::Range:
        values.push_back(CoreStats::GetFinalNormalRangeATK_ExceptSkillATK(from, nullptr, 0));
        break;
      case Kind::Magic:
        values.push_back(CoreStats::GetFinalNormalMagicATK_ExceptSkillATK(from, nullptr, 0));
        break;
    }
  }
  return values;
}

std::vector<float> AIActor::GetBuffBTDamage(int32_t damageType, const MSP_Status& from,
                                            const MSP_Status& to) {
  std::vector<float> values;
  for (Kind kind : KindsOf(damageType)) {
    switch (kind) {
      case Kind::Melee:
        values.push_back(CoreStats::GetBT_DamageNormalMelee_ExceptSkillATK(from, to, 0));
        break;
      case Kind::Range:
        values.push_back(CoreStats::GetBT_DamageNormalRange_ExceptSkillATK(from, to, 0));
        break;
      case Kind::Magic:
        values.push_back(CoreStats::GetBT_DamageNormalMagic_ExceptSkillATK(from, to, 0));
        break;
    }
  }
  return values;
}

engine::Task<void> AIActor::Test_AppendBuff() {
  // The debug download of the StatusEffect schema is not part of this client: a key the store
  // lacks is reported, not waited for.
  RecordPtr<MSP_StatusEffect> row = FindStatusEffect(Test_AppendBuff_Key);
  if (!row) {
    GameUtils::Error("Test_AppendBuff: no StatusEffect row " + Test_AppendBuff_Key);
    co_return;
  }
  // Goes through the normal entry point, so the row's chance roll and the stacking rules apply to
  // a test as well.
  AppendBuff(row, Test_AppendBuff_From);
  co_return;
}

}  // namespace halvane
