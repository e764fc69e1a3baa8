// Timed stat changes of skills, potions and cards, heals over time, their expiry and the
// actor's list of effect timers.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "core/GameUtilsTimers.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseKey.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using BuffProfitType = GameDefine::BuffProfitType;

// A change to this stat also needs the HP slider redrawn, so callers compare names with it to set
// followsHP.
constexpr std::string_view kHPRate = "Status_Type_HP_Rate";

// Adds one control's values to a delta: a one-value stat takes value0 under its own key, a
// two-value stat takes value0 and value1 under its "_0" and "_1" keys; anything else adds
// nothing.
void AddControl(MSP_Status& delta, const std::string& name, float value0, float value1) {
  // The number of items in the row's UseVar decides how many values are used, so the balance data
  // and not the caller chooses the keys. With no balance loaded, or no row of this name, the delta
  // stays as it was.
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  const auto& types = rows->Rows<MSP_Status_Type>();
  auto it = types.find(name);
  if (it == types.end() || !it->second) return;
  const size_t uses = base::Items(it->second->UseVar).size();
  try {
    if (uses == 1) {
      delta.BuffStatus(name, value0);
    } else if (uses == 2) {
      delta.BuffStatus(name + "_0", value0);
      delta.BuffStatus(name + "_1", value1);
    }
  } catch (const std::exception& e) {
    // A key that BuffStatus rejects by throwing is logged and skipped. The caller still gets a
    // delta, and values added earlier stay in it.
    GameUtils::LogException(e);
  }
}

// Makes a new object on each call. That pointer later identifies this one effect in
// buffDictionary, buffDurationDictionary and the status lists, so two casts of the same skill run
// and expire apart.
AIActor::StatusPtr MakeDelta(const std::string& name, float value0, float value1) {
  auto delta = std::make_shared<MSP_Status>();
  AddControl(*delta, name, value0, value1);
  return delta;
}

// The tick period of every heal over time; 0 (logged) when the balance lacks it.
float RecoveryTic() {
  IBalanceRows* rows = CurrentBalanceRows();
  if (rows) {
    const auto& table = rows->Rows<MSP_Game_Base>();
    auto it = table.find(std::string(GameBaseKey::HPRecoveryTic));
    if (it != table.end() && it->second) return it->second->Var_1;
  }
  GameUtils::Error("HealHPPerSeconds: no Game_Base_HPRecoveryTic row");
  return 0;
}

// Goes negative once the end has passed. ApplyTimedStatus reads a negative time as endless, which
// is why the callers that are handed an end time test the result first.
float SecondsUntil(base::DateTime end) {
  return static_cast<float>((end - GameUtils::GetGameTime()).TotalSeconds());
}

void LogBuffStatus(const std::string& name, float value0, float durationOrEnd) {
  GameUtils::Log(base::Format("AIActor BuffStatus {0} {1} {2}", name, value0, durationOrEnd));
}

void LogBuffStatus(const std::string& name, float value0, base::DateTime end) {
  GameUtils::Log(base::Format("AIActor BuffStatus {0} {1} {2}", name, value0, end));
}

}  // namespace

// ---------------------------------------------------------------- stat deltas

AIActor::StatusPtr AIActor::ApplyTimedStatus(const StatusPtr& delta, const DurationItemPtr& item,
                                             const Data_Potion* potion, bool followsHP, float delay,
                                             std::function<void()> OnComplete) {
  // The common path of the BuffStatus overloads, Test_BuffStatus and DebuffStatus: register the
  // duration item, add the delta to the actor, then start the timer that takes both away again. A
  // non-null potion only selects the list the delta goes into. The returned delta is the handle
  // that BuffExpired takes.
  AddDurationData(item, delta);
  if (potion) {
    AddPotionBuffStatus(delta, *potion);
  } else {
    AddBuffStatus(delta);
  }
  if (followsHP) UpdateHPSlider();
  // A negative duration is an endless effect (-1 in the sheets, a passive skill's buff, however a
  // duration bonus scaled it): it holds for the rest of the run, as the other endless effects
  // do, instead of ending on the next frame. A duration of 0 still ends on the next frame.
  const float seconds = delay < 0 ? EndlessBuffSeconds : delay;
  engine::Subscription timer =
      engine::Timer(seconds, [this, delta, followsHP, OnComplete = std::move(OnComplete)] {
        // The delta is removed before the slider is refreshed, so the bar shows the HP range
        // without the buff, and OnComplete runs last, when the actor's stats are already back.
        BuffExpired(delta);
        if (followsHP) UpdateHPSlider();
        if (OnComplete) OnComplete();
      });
  timer.AddTo(this);
  // Done once the timer exists, because BuffExpired looks the timer up by delta in order to
  // dispose it when the effect is ended early.
  BuffStart(delta, timer);
  return delta;
}

AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_SelectionBuffSkill& skill, float duration,
                                       std::function<void()> OnComplete) {
  // All controls of the skill go into one delta with one timer, so they start and end together. A
  // single HP rate control among them is enough to have the slider refreshed.
  auto delta = std::make_shared<MSP_Status>();
  bool followsHP = false;
  for (const auto& control : skill.skillStatusControlList) {
    AddControl(*delta, control.name, control.var0, control.var1);
    followsHP = followsHP || control.name == kHPRate;
    LogBuffStatus(control.name, control.var0, duration);
  }
  auto item = std::make_shared<Data_DurationItem>(from, skill.key, skill.Icon, BuffProfitType::Buff, duration,
                                                  duration);
  return ApplyTimedStatus(delta, item, nullptr, followsHP, duration, std::move(OnComplete));
}

AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_Skill& skill, float duration,
                                       std::function<void()> OnComplete) {
  // Only the skill's first status control is applied here; the overload with a name and values
  // lets the caller pick another stat.
  const Data_Skill_StatusControl& control = skill.skillStatusControl0;
  LogBuffStatus(control.name, control.var0, duration);
  auto item = std::make_shared<Data_DurationItem>(from, skill.key, skill.Icon, BuffProfitType::Buff, duration,
                                                  duration);
  return ApplyTimedStatus(MakeDelta(control.name, control.var0, control.var1), item, nullptr, false, duration,
                          std::move(OnComplete));
}

AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_Skill& skill, const std::string& name,
                                       float value0, float value1, float duration,
                                       std::function<void()> OnComplete) {
  LogBuffStatus(name, value0, duration);
  auto item = std::make_shared<Data_DurationItem>(from, skill.key, skill.Icon, BuffProfitType::Buff, duration,
                                                  duration);
  // The slider is refreshed only if the changed stat is the HP rate.
  return ApplyTimedStatus(MakeDelta(name, value0, value1), item, nullptr, name == kHPRate, duration,
                          std::move(OnComplete));
}

AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_Skill& skill, const std::string& name,
                                       float value0, float value1, float duration, base::DateTime endTime,
                                       std::function<void()> OnComplete) {
  LogBuffStatus(name, value0, endTime);
  const float left = SecondsUntil(endTime);
  // Written as a negated test so that zero, negative and NaN all stop here; a negative time passed
  // on would become an endless buff. The caller gets null, and OnComplete is not called.
  if (!(left > 0)) return nullptr;  // already over: nothing to apply
  // The item gets the full duration and the end time, while the timer gets only what is left: a 60
  // second skill with 40 seconds to go has an item of 60 and a timer of 40.
  auto item = std::make_shared<Data_DurationItem>(from, skill.key, skill.Icon, BuffProfitType::Buff, duration,
                                                  endTime);
  return ApplyTimedStatus(MakeDelta(name, value0, value1), item, nullptr, false, left, std::move(OnComplete));
}

AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_Potion& potion, const std::string& name,
                                       float value0, float value1, float duration,
                                       std::function<void()> OnComplete) {
  LogBuffStatus(name, value0, duration);
  // Worked out once and shared by the saved potion, the duration item and the timer, so all three
  // refer to the same end.
  const base::DateTime end = GameUtils::GetGameTimeAddedSecond(duration);
  // Saved first, so that a stage started again re-applies the potion with the time left.
  if (Core* core = Core::Instance()) {
    if (UserSecureDataManager* store = core->userSecureDataManager.Get())
      store->AddAppliedPotionData(potion, end);
  }
  auto item = std::make_shared<Data_DurationItem>(from, potion.key, potion.Icon(), BuffProfitType::Buff,
                                                  duration, end);
  return ApplyTimedStatus(MakeDelta(name, value0, value1), item, &potion, false, SecondsUntil(end),
                          std::move(OnComplete));
}

// Applies a potion whose end is already fixed. Unlike the overload that takes a duration, it
// writes nothing to the save data, and the item takes its full length from the potion.
AIActor::StatusPtr AIActor::BuffStatus(AIActor* from, const Data_Potion& potion, const std::string& name,
                                       float value0, float value1, base::DateTime endTime,
                                       std::function<void()> OnComplete) {
  LogBuffStatus(name, value0, endTime);
  const float left = SecondsUntil(endTime);
  if (!(left > 0)) return nullptr;  // already over: nothing to apply
  auto item = std::make_shared<Data_DurationItem>(from, potion.key, potion.Icon(), BuffProfitType::Buff,
                                                  potion.duration, endTime);
  return ApplyTimedStatus(MakeDelta(name, value0, value1), item, &potion, false, left, std::move(OnComplete));
}

AIActor::StatusPtr AIActor::Test_BuffStatus(AIActor* from, const Data_Skill& skill, float duration,
                                            std::function<void()> OnComplete) {
  constexpr float kTestValue = 10000;
  const Data_Skill_StatusControl& control = skill.skillStatusControl0;
  // Both values are replaced by the test value, so a one-value and a two-value stat are each
  // raised by 10000 whatever the skill's own numbers are.
  LogBuffStatus(control.name, kTestValue, duration);
  auto item = std::make_shared<Data_DurationItem>(from, skill.key, skill.Icon, BuffProfitType::Buff, duration,
                                                  duration);
  return ApplyTimedStatus(MakeDelta(control.name, kTestValue, kTestValue), item, nullptr, false, duration,
                          std::move(OnComplete));
}

AIActor::StatusPtr AIActor::DebuffStatus(const Data_Skill& skill, float duration,
                                         std::function<void()> OnComplete) {
  const Data_Skill_StatusControl& control = skill.skillStatusControl0;
  LogBuffStatus(control.name, control.var0, duration);
  // The delta is added just as a buff's is; the Debuff type on this item is what lets
  // CheckHasDebuffStatus tell it apart. The sign of the values plays no part.
  auto item = std::make_shared<Data_DurationItem>(skill.Icon, BuffProfitType::Debuff, duration, duration);
  return ApplyTimedStatus(MakeDelta(control.name, control.var0, control.var1), item, nullptr, false, duration,
                          std::move(OnComplete));
}

void AIActor::AddPotionBuffStatus(const StatusPtr& status, const Data_Potion&) {
  if (!status) return;
  // Kept in a list of its own so that BuffAllExpired_ExceptPotion can recognise potion deltas and
  // leave them running.
  _buffedStatus_ByPotion.push_back(status);
  // The parameter hides the method of the same name, so this-> is needed to reach the actor's
  // status. The forced update follows the addition so that it takes in the new delta.
  this->status().AddStatus(status);
  this->status().ForceUpdate();
  if (ActorBuffLinks::buff) ActorBuffLinks::buff->AddInteractionUpdate(this);
}

// ---------------------------------------------------------------- expiry and timers

void AIActor::BuffExpired(const StatusPtr& status) {
  // Ends one effect, whether its timer fired or a caller ends it early. Each lookup is optional: a
  // delta without a timer or a duration item skips that step. OnComplete is not called from here;
  // only the timer's callback in ApplyTimedStatus does that.
  if (!status) return;
  GameUtils::Log("AIActor BuffExpired " + status->id);
  if (auto it = buffDictionary.find(status); it != buffDictionary.end()) {
    // Copied out because erasing the entry destroys the stored timer, which still has to be
    // disposed afterwards.
    const engine::Subscription timer = it->second;
    buffDictionary.erase(status);
    RemoveBuffTimer(timer);
  }
  RemoveBuffStatus(status);
  if (auto it = buffDurationDictionary.find(status); it != buffDurationDictionary.end()) {
    // The copy keeps the item alive after its dictionary entry is erased, until RemoveDurationData
    // has used it.
    const DurationItemPtr item = it->second;
    buffDurationDictionary.erase(status);
    RemoveDurationData(item);
  }
}

void AIActor::BuffAllExpired() {
  // The keys are copied first because BuffExpired erases from buffDictionary, which would break a
  // loop running over it. Heals over time have no entry there, so this loop does not reach them.
  std::vector<StatusPtr> deltas;
  for (const auto& entry : buffDictionary) deltas.push_back(entry.first);
  for (const auto& delta : deltas) BuffExpired(delta);
  if (ActorBuffLinks::buff) ActorBuffLinks::buff->RemoveAllAppliedPotions(this);
}

void AIActor::BuffAllExpired_ExceptPotion() {
  std::vector<StatusPtr> deltas;
  for (const auto& entry : buffDictionary) {
    // Compares pointers, so a delta is spared only if that very object was added by
    // AddPotionBuffStatus, not because it changes the same stat.
    if (std::find(_buffedStatus_ByPotion.begin(), _buffedStatus_ByPotion.end(), entry.first) ==
        _buffedStatus_ByPotion.end())
      deltas.push_back(entry.first);
  }
  for (const auto& delta : deltas) BuffExpired(delta);
}

void AIActor::RemoveAllBuffStatus() {
  // Narrower than BuffAllExpired: this method itself disposes no timer and erases no dictionary
  // entry. It works on a copy of the keys, so the removals cannot disturb the iteration.
  std::vector<StatusPtr> deltas;
  for (const auto& entry : buffDictionary) deltas.push_back(entry.first);
  for (const auto& delta : deltas) RemoveBuffStatus(delta);
}

void AIActor::BuffStart(const StatusPtr& status, const engine::Subscription& timer) {
  // The timer is stored twice: by delta, so that BuffExpired can find it, and in buffTimer, the
  // list that heals over time also use.
  base::InsertOrReplace(buffDictionary, status, timer);
  AddBuffTimer(timer);
}

void AIActor::AddBuffTimer(const engine::Subscription& timer) { buffTimer.push_back(timer); }

void AIActor::RemoveBuffTimer(const engine::Subscription& timer) {
  // The argument must not refer to an element of buffTimer itself, since that element is erased
  // before Dispose is called; callers pass a copy. A timer that is not in the list is still
  // disposed.
  auto it = std::find(buffTimer.begin(), buffTimer.end(), timer);
  if (it != buffTimer.end()) buffTimer.erase(it);
  timer.Dispose();
}

bool AIActor::CheckHasBuffStatus(std::string_view key) const {
  // An unknown key simply answers false. A two-value stat is written under its "_0" and "_1" keys,
  // so the caller has to ask for one of those rather than the bare name.
  const std::optional<uint16_t> index = MSP_Status::TryConvertStringKeyToIndex(key);
  if (!index) return false;
  auto counts = [&](const StatusPtr& delta) {
    // Only the presence of the stat counts, not its amount. The delta must also have a duration
    // item, since the item alone says whether the effect is a buff.
    if (!delta->Values().contains(*index)) return false;
    auto it = buffDurationDictionary.find(delta);
    return it != buffDurationDictionary.end() && it->second->buffProfitType == BuffProfitType::Buff;
  };
  return std::any_of(_buffedStatus.begin(), _buffedStatus.end(), counts) ||
         std::any_of(_buffedStatus_ByPotion.begin(), _buffedStatus_ByPotion.end(), counts);
}

bool AIActor::CheckHasDebuffStatus(std::string_view key) const {
  const std::optional<uint16_t> index = MSP_Status::TryConvertStringKeyToIndex(key);
  if (!index) return false;
  // Debuffs sit in the same status lists as buffs, so this is the same search with the other
  // profit type: a delta that lowers a stat but was added by BuffStatus is not counted.
  auto counts = [&](const StatusPtr& delta) {
    if (!delta->Values().contains(*index)) return false;
    auto it = buffDurationDictionary.find(delta);
    return it != buffDurationDictionary.end() && it->second->buffProfitType == BuffProfitType::Debuff;
  };
  return std::any_of(_buffedStatus.begin(), _buffedStatus.end(), counts) ||
         std::any_of(_buffedStatus_ByPotion.begin(), _buffedStatus_ByPotion.end(), counts);
}

bool AIActor::IsActivatingDuration(std::string_view key) const {
  // Matches on the key alone, whoever caused the effect and whether it is a buff or a debuff. It
  // reads the duration items and not the deltas, so an effect without a stat change can match too.
  return std::any_of(durationDatas.begin(), durationDatas.end(),
                     [&](const DurationItemPtr& item) { return item->key == key; });
}

// ---------------------------------------------------------------- heals over time

struct AIActor::HealOverTime {
  AIActor* from = nullptr;
  bool ratio = false;  // a share of the maximum HP per heal, else a flat amount
  float value = 0;
  float span = 0;          // seconds the ticks spread over
  float instantLimit = 0;  // a period longer than this heals everything at once
  bool untilEnd = false;   // the span runs to an absolute end time
  // This and itemDuration are read only when untilEnd is set; otherwise span also serves as the
  // item's duration.
  base::DateTime end;
  float itemDuration = 0;
  std::string key, icon;
  std::string effect;          // the heal effect held while the heal runs
  bool instantEffect = false;  // skills also show it for an instant heal
  std::string logLine;
  std::function<void()> OnComplete;
};

void AIActor::StartHealOverTime(const HealOverTime& heal) {
  // A dead actor gets no heal, item or timer, and OnComplete is not called.
  if (!isAlive) {
    GameUtils::Log("HealHPPerSeconds 죽어서 작동안함");
    return;
  }
  GameUtils::Log(heal.logLine);
  // Applies only to heals with an end time. A plain duration of 0 goes on and, with any positive
  // tick period, is given as one instant heal below.
  if (heal.untilEnd && !(heal.span > 0)) return;  // already over: nothing to heal, no timer

  // The ratio flag is copied because the ticks run after this method has returned, when the
  // caller's HealOverTime no longer exists.
  auto healBy = [this, ratio = heal.ratio](float value) {
    if (ratio) {
      BeHealedRatio(value);
    } else {
      BeHealed(value, true);
    }
  };
  ActorBuffLink* link = ActorBuffLinks::buff;
  auto spawnHealEffect = [this, link](const std::string& name) -> engine::Transform* {
    if (!link) return nullptr;
    engine::Transform* anchor = link->EffectAnchor(this);
    const std::optional<base::Vector3> centre = link->BodyCenter(this);
    // Prefers the body centre, then the actor's position, then the zero vector when there is no
    // transform.
    const base::Vector3 at = centre ? *centre : (transform() ? transform()->position() : base::Vector3{});
    return link->SpawnHealEffect(name, anchor, at, 1);
  };

  const float period = RecoveryTic();
  // With a period of 1, a heal of 0.5 seconds is too short for a single tick and is given whole.
  // For a resumed potion the limit is its full duration, not the time left: with 0.4 of 10 seconds
  // to go, 1 > 10 is false and the count-down is used. This path adds no duration item and does
  // not call OnComplete.
  if (period > heal.instantLimit) {
    healBy(heal.value);
    if (heal.instantEffect) {
      // A non-null effect implies a non-null link, since the lambda returns null without one.
      if (engine::Transform* effect = spawnHealEffect(heal.effect)) link->AddSelfDespawn(effect);
    }
    return;
  }

  // Held through a reference object that the completion callback asks again, because the effect
  // may be gone by then.
  engine::Ref<engine::Transform> effect(spawnHealEffect(heal.effect));
  auto item = heal.untilEnd
                  ? std::make_shared<Data_DurationItem>(heal.from, heal.key, heal.icon, BuffProfitType::Buff,
                                                        heal.itemDuration, heal.end)
                  : std::make_shared<Data_DurationItem>(heal.from, heal.key, heal.icon, BuffProfitType::Buff,
                                                        heal.span, heal.span);
  item->EndLess = false;
  // There is no stat delta to tie the item to, so BuffExpired never handles a heal; the completion
  // callback below removes the item itself.
  AddDurationData(item, nullptr);

  // As many ticks as the count-down below makes, so the whole heal is given.
  const int64_t ticks = GameUtils::CountDownTicks(period, heal.span);
  // A value of 0.3 over 6 ticks gives 0.05 each. With no ticks the share is 0, which avoids
  // dividing by zero.
  const float perTick = ticks > 0 ? heal.value / static_cast<float>(ticks) : 0;
  // The callback has to know its own timer, which does not exist until the call below returns, so
  // it shares this slot, filled in afterwards. The done flag covers a count-down that completes
  // inside that call.
  auto handle = std::make_shared<engine::Subscription>();
  auto done = std::make_shared<bool>(false);
  engine::Subscription timer = GameUtils::createCountDownObservable(
      period, heal.span, [healBy, perTick](int64_t) { healBy(perTick); },
      [this, item, handle, done, effect, link, OnComplete = heal.OnComplete] {
        *done = true;
        RemoveDurationData(item);
        // Takes the finished timer out of buffTimer. If the count-down completed at once, the slot
        // was never filled and there is nothing to take out.
        if (!handle->IsDisposed()) RemoveBuffTimer(*handle);
        engine::Transform* shown = effect.Get();
        // The effect is pooled, so it is returned only if it still counts as spawned; it may
        // already have gone back by another route.
        if (shown && link && link->IsSpawned(shown)) link->DespawnPooled(shown);
        if (OnComplete) OnComplete();
      });
  // Storing the timer now would leave a finished one in buffTimer, with no later callback to
  // remove it.
  if (*done) return;  // fewer than one period: completed at once
  *handle = timer;
  timer.AddTo(this);
  AddBuffTimer(timer);
}

void AIActor::HealHPRatioPerSeconds(AIActor* from, const Data_Skill& skill, float ratio, float duration,
                                    std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.ratio = true;
  heal.value = ratio;
  // With a fresh duration the span and the limit are equal, so the heal is instant exactly when it
  // is shorter than one tick period.
  heal.span = heal.instantLimit = duration;
  heal.key = skill.key;
  heal.icon = skill.Icon;
  heal.effect = skill.hitFX;
  heal.instantEffect = true;
  heal.logLine = base::Format("AIActor HealHPPerSeconds {0} {1}", ratio, duration);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

// Differs from the skill overload in using the shared heal effect, and in leaving instantEffect
// off, so an instant potion heal shows no effect from here.
void AIActor::HealHPRatioPerSeconds(AIActor* from, const Data_Potion& potion, float ratio, float duration,
                                    std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.ratio = true;
  heal.value = ratio;
  heal.span = heal.instantLimit = duration;
  heal.key = potion.key;
  heal.icon = potion.Icon();
  heal.effect = HealEffectName;
  heal.logLine = base::Format("AIActor HealHPRatioPerSeconds {0} {1}", ratio, duration);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

void AIActor::HealHPRatioPerSeconds(AIActor* from, const Data_Potion& potion, float ratio,
                                    base::DateTime endTime, std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.ratio = true;
  heal.value = ratio;
  // The ticks are spread over the time left, while the potion's full duration sets the instant
  // limit and the item's length.
  heal.span = SecondsUntil(endTime);
  heal.instantLimit = potion.duration;
  heal.untilEnd = true;
  heal.end = endTime;
  heal.itemDuration = potion.duration;
  heal.key = potion.key;
  heal.icon = potion.Icon();
  heal.effect = HealEffectName;
  heal.logLine = base::Format("AIActor HealHPRatioPerSeconds {0} {1}", ratio, heal.span);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

void AIActor::HealHPRatioPerSeconds(AIActor* from, const MSP_Buff_Choice_Boss& card,
                                    std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.ratio = true;
  heal.value = card.StatusControl0_Var0;
  heal.span = heal.instantLimit = card.Duration;
  // The card's name key becomes the item's key, so that is the text IsActivatingDuration has to be
  // asked for.
  heal.key = card.NameText_Key.str();
  heal.icon = card.Icon.str();
  heal.effect = HealEffectName;
  heal.logLine = base::Format("AIActor HealHPRatioPerSeconds {0} {1} {2}", card.StatusControl0_Status.str(),
                              card.StatusControl0_Var0, card.Duration);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

void AIActor::HealHPPerSeconds(AIActor* from, const Data_Skill& skill, float amount, float duration,
                               std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  // The ratio flag stays false, so the value is a flat amount of HP: 120 over 4 ticks heals 30
  // each time.
  heal.value = amount;
  heal.span = heal.instantLimit = duration;
  heal.key = skill.key;
  heal.icon = skill.Icon;
  heal.effect = skill.hitFX;
  heal.instantEffect = true;
  heal.logLine = base::Format("AIActor HealHPPerSeconds {0} {1}", amount, duration);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

void AIActor::HealHPPerSeconds(AIActor* from, const Data_Potion& potion, float amount, float duration,
                               std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.value = amount;
  heal.span = heal.instantLimit = duration;
  heal.key = potion.key;
  heal.icon = potion.Icon();
  heal.effect = HealEffectName;
  heal.logLine = base::Format("AIActor HealHPPerSeconds {0} {1}", amount, duration);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

void AIActor::HealHPPerSeconds(AIActor* from, const Data_Potion& potion, float amount, base::DateTime endTime,
                               std::function<void()> OnComplete) {
  HealOverTime heal;
  heal.from = from;
  heal.value = amount;
  // May be zero or negative if the end has passed; StartHealOverTime then logs the call and
  // returns without healing.
  heal.span = SecondsUntil(endTime);
  heal.instantLimit = potion.duration;
  heal.untilEnd = true;
  heal.end = endTime;
  heal.itemDuration = potion.duration;
  heal.key = potion.key;
  heal.icon = potion.Icon();
  heal.effect = HealEffectName;
  heal.logLine = base::Format("AIActor HealHPPerSeconds {0} {1}", amount, heal.span);
  heal.OnComplete = std::move(OnComplete);
  StartHealOverTime(heal);
}

}  // namespace halvane
