/*
 * Turns a potion's table row into working data, decides whether the hero may drink it, starts its
 * effects and tracks it until they end. TryPotion builds a Data_Potion and takes it through the
 * cool-down test and the conflict test before UsePotion hands its status controls to the actor.
 * Two pieces of state carry the rules: PotionCoolTimer keeps the time of the last drink by key,
 * and AppliedPotions lists the potions in effect with the keys they block. The callback given to
 * the actor takes a potion off that list when an effect completes. ApplyPotionStatusControlSkill
 * restarts effects up to a given end time without touching the cool-down.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/skills/PotionDataSet.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using PotionType = GameDefine::PotionType;

// A name of "0" counts as no name, the same as an empty one.
bool Blank(const std::string& name) { return name.empty() || name == "0"; }

// Reads optional columns that may be shorter than the effect list: with one value in the list,
// index 0 gives that value and index 1 gives 0.
float ListAt(const base::List<float>& list, size_t at) {
  const auto& items = base::Items(list);
  return at < items.size() ? items[at] : 0.0f;
}

// Null when there is no Core, so callers test the result before use.
UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The drinker is the hero the player controls.
bool IsControlledHero(const AIActor* actor) {
  if (!actor) return false;
  // A running stage decides who the player is; the actor's own flag counts just when there is no
  // stage.
  if (ActorLinks::stage) return ActorLinks::stage->CheckPlayer(actor);
  return actor->IsPlayer;
}

// The drinker's rate is read once, when the effect starts: var0 50 with a rate of 0.2 gives 50 *
// 1.2 = 60.
float HealValue(AIActor& user, float var0) {
  return var0 * (1 + user.status().GetStatus_Type_Potion_HP_Up_Rate(0.0f));
}

}  // namespace

// True means conflict, and it also shows the tooltip. The key is the potion about to be drunk and
// the list belongs to one already in effect, so a potion blocks itself only if its own key is in
// its list.
bool AppliedPotionInfo::CheckDuplication(const std::string& key) const {
  if (std::find(noDuplications.begin(), noDuplications.end(), key) == noDuplications.end()) return false;
  if (SkillLinks::potions) SkillLinks::potions->ShowInformation("UI_CantDuplicationTooltip", 0.5f);
  return true;
}

std::vector<Data_Potion_StatusControl> PotionDataSet::GetStatusControls(const MSP_Item_ETC& row) {
  const auto& names = base::Items(row.PotionStatus);
  const auto& types = base::Items(row.PotionType);
  const auto& values = base::Items(row.PotionVar_0);
  // Names, types and values are parallel lists matched by index, so the shortest sets the count:
  // lengths 3, 3 and 2 log an error and keep two effects. The other three value lists don't take
  // part, as ListAt fills their gaps with 0.
  const size_t count = std::min({names.size(), types.size(), values.size()});
  if (count != names.size() || count != types.size() || count != values.size()) {
    GameUtils::Error(base::Format("PotionDataSet: {0} has potion lists of unequal length; {1} effects kept",
                                  row.Key.str(), count));
  }
  std::vector<Data_Potion_StatusControl> controls;
  controls.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Data_Potion_StatusControl control;
    control.name = names[i].str();
    // The number is not checked against the enum here; the switches that start effects send an
    // unknown one to their default branch.
    control.potionType = static_cast<PotionType>(types[i]);
    control.var0 = values[i];
    control.var1 = ListAt(row.PotionVar_1, i);
    control.var2 = ListAt(row.PotionVar_2, i);
    control.var3 = ListAt(row.PotionVar_3, i);
    controls.push_back(std::move(control));
  }
  return controls;
}

Data_Potion PotionDataSet::GetPotion(const MSP_Item_ETC& row) {
  Data_Potion potion;
  potion.key = row.Key.str();
  potion.duration = row.PotionDuration;
  potion.delay = row.PotionDelay;
  // PotionDisabled holds the keys that can't be drunk while this potion is in effect;
  // AddAppliedPotion later copies them into the applied entry.
  for (const base::Text& key : base::Items(row.PotionDisabled)) potion.noDuplication.push_back(key.str());
  potion.potionStatusControls = GetStatusControls(row);
  return potion;
}

// ---- trying and drinking ------------------------------------------------------------------------

bool SkillController::TryPotion(const MSP_Item_ETC& row) {
  const Data_Potion potion = PotionDataSet::GetPotion(row);
  // The cool-down is tested first, so a potion still cooling down is refused quietly, without the
  // tooltip of the conflict test.
  if (!CanUse(potion) || !CanUsePotion(potion.key)) return false;
  return UsePotion(potion);
}

bool SkillController::CanUse(const Data_Potion& potion) {
  const auto it = PotionCoolTimer.find(potion.key);
  if (it == PotionCoolTimer.end()) return true;
  // Strictly greater: with a delay of 10, an elapsed 10 is still refused and 10.5 is accepted. A
  // key with no timer has not been drunk since the last reset and is ready.
  return Elapsed(it->second) > potion.delay;
}

// Stops at the first conflict, so one refused drink shows one tooltip. A null entry is logged and
// skipped.
bool SkillController::CanUsePotion(const std::string& key) {
  for (size_t i = 0; i < AppliedPotions.size(); ++i) {
    const auto& applied = AppliedPotions[i];
    if (!applied) {
      GameUtils::Error("AppliedPotions List is Null");
      GameUtils::Error(base::Format("ETC Index is : {0} Key : {1}, Potion Key is Null", i, key));
      continue;
    }
    if (applied->CheckDuplication(key)) return false;
  }
  return true;
}

bool SkillController::UsePotion(const Data_Potion& potion) {
  // The cool-down starts before the effects and doesn't depend on how many of them start.
  PotionCoolTimer[potion.key] = Now();
  AIActor* owner = aiActor.Get();
  if (actorType == GameDefine::AiActorType::Hero && IsControlledHero(owner)) {
    if (UserSecureDataManager* store = Store()) {
      // The result is a local copy, so the raised count takes effect only through
      // SetGameResultData.
      Data_InGameResult result = store->GetGameResultData();
      result.AddUsedPotionCount(1);
      store->SetGameResultData(result);
    }
  }
  const std::string target = Key();
  for (const Data_Potion_StatusControl& control : potion.potionStatusControls)
    UsePotionStatusControlSkill(owner, target, potion, control);
  return true;
}

void SkillController::UsePotionStatusControlSkill(AIActor* user, const std::string& /*target*/,
                                                  const Data_Potion& potion,
                                                  const Data_Potion_StatusControl& control) {
  if (!user || Blank(control.name)) return;
  engine::Ref<SkillController> self(this);
  // The callback outlives this call and potion is a local of TryPotion, so the key is copied; the
  // Ref lets the callback do nothing once the controller is gone.
  const std::string key = potion.key;
  auto onComplete = [self, key] {
    if (self) self->RemoveAppliedPotion(key);
  };
  AIActor* from = aiActor.Get();
  switch (control.potionType) {
    case PotionType::BuffStatus:
      user->BuffStatus(from, potion, control.name, control.var0, control.var1, potion.duration, onComplete);
      break;
    case PotionType::HealRatioPerSec:
      user->HealHPRatioPerSeconds(from, potion, HealValue(*user, control.var0), potion.duration, onComplete);
      break;
    case PotionType::HealPerSec:
      user->HealHPPerSeconds(from, potion, HealValue(*user, control.var0), potion.duration, onComplete);
      break;
    default:
      break;
  }
  // Runs once per effect, yet a potion with three effects leaves a single entry, since
  // AddAppliedPotion turns repeated keys away.
  AddAppliedPotion(potion);
}

// Counterpart of UsePotion for effects that carry on: it passes an end time where drinking passes
// a duration, and neither restarts the cool-down nor counts a used potion. Heals are scaled again
// with the actor's present rate.
void SkillController::ApplyPotionStatusControlSkill(const Data_Potion& potion, base::DateTime endTime) {
  AIActor* self = aiActor.Get();
  if (!self) return;
  engine::Ref<SkillController> caster(this);
  const std::string key = potion.key;
  auto onComplete = [caster, key] {
    if (caster) caster->RemoveAppliedPotion(key);
  };
  bool applied = false;
  for (const Data_Potion_StatusControl& control : potion.potionStatusControls) {
    // A blank control is passed over as when drinking, so a potion whose first effect is blank
    // still brings its later ones back at the next stage.
    if (Blank(control.name)) continue;
    switch (control.potionType) {
      case PotionType::BuffStatus:
        self->BuffStatus(self, potion, control.name, control.var0, control.var1, endTime, onComplete);
        break;
      case PotionType::HealRatioPerSec:
        self->HealHPRatioPerSeconds(self, potion, HealValue(*self, control.var0), endTime, onComplete);
        break;
      case PotionType::HealPerSec:
        self->HealHPPerSeconds(self, potion, HealValue(*self, control.var0), endTime, onComplete);
        break;
      default:
        break;
    }
    applied = true;
  }
  // A potion whose controls are all blank is not listed, so it blocks no other potion.
  if (applied) AddAppliedPotion(potion);
}

// ---- potions in effect --------------------------------------------------------------------------

void SkillController::AddAppliedPotion(const Data_Potion& potion) {
  if (IsAppliedPotion(potion.key)) {
    GameUtils::Log("PotionSkillController AddAppliedPotion " + potion.key + " Failed");
    return;
  }
  GameUtils::Log("PotionSkillController AddAppliedPotion " + potion.key);
  auto info = std::make_shared<AppliedPotionInfo>();
  info->potionKey = potion.key;
  info->noDuplications = potion.noDuplication;
  AppliedPotions.push_back(std::move(info));
}

bool SkillController::IsAppliedPotion(const std::string& key) const {
  return std::any_of(AppliedPotions.begin(), AppliedPotions.end(),
                     [&](const auto& info) { return info && info->potionKey == key; });
}

// Erasing the first match is enough because AddAppliedPotion keeps keys unique. When several
// effects of one potion complete, the later calls find no entry and just log.
void SkillController::RemoveAppliedPotion(const std::string& key) {
  const auto it = std::find_if(AppliedPotions.begin(), AppliedPotions.end(),
                               [&](const auto& info) { return info && info->potionKey == key; });
  if (it == AppliedPotions.end()) {
    GameUtils::Log("PotionSkillController RemoveAppliedPotion " + key + " Failed");
    return;
  }
  GameUtils::Log("PotionSkillController RemoveAppliedPotion " + key);
  AppliedPotions.erase(it);
}

void SkillController::Init_PotionCoolTimer() {
  RemoveAllAppliedPotions();
  // With no timers left, CanUse accepts every key at once.
  PotionCoolTimer.clear();
}

// Gives elapsed time and full delay: with a delay of 30, an elapsed 12 gives {12, 30}, while 45 or
// a potion not yet drunk gives {30, 30}.
std::pair<double, double> SkillController::GetPotionCoolTime(const Data_Potion& potion) const {
  const double delay = potion.delay;
  const auto it = PotionCoolTimer.find(potion.key);
  if (it == PotionCoolTimer.end()) return {delay, delay};
  // std::clamp needs its upper bound not to be below the lower one, so a negative delay is raised
  // to 0 for the bound.
  return {std::clamp(Elapsed(it->second), 0.0, std::max(0.0, delay)), delay};
}

}  // namespace halvane
