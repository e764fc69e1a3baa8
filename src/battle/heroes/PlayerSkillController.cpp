/*
 * Drives a hero's skills from set-up to firing: it loads skill records from the balance tables,
 * keeps their cool-downs and starts the rush and active skills when their conditions hold. Init
 * binds the owner and sets up the timers before it chooses the skills, because the later readiness
 * tests look skills up in the shared cool-down map. After that, FixedUpdate_Skill tries the rush
 * and then the active skill on each call. PlayerSkillCasterView is the hero-facing side: it finds
 * the controller on its own game object and forwards calls to it, and without a controller the
 * calls do nothing.
 */
#include "battle/heroes/PlayerSkillController.h"

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/actors/ActorLinks.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/skills/SelectionBuffSkill.h"
#include "battle/stats/CoreStats.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseSchemas.h"
#include "engine/GameObject.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using ActorKind = GameDefine::AiActorType;

// Rows set in the player sources win over the global ones. The result can still be null, so
// callers test it.
IBalanceRows* Rows() {
  const PlayerSources sources = PlayerSources::Current();
  return sources.rows ? sources.rows : CurrentBalanceRows();
}

// Builds a new record from the table row on each call, so two lookups of one key give separate
// objects. An empty key, a missing row or a null row gives null, which callers read as "no such
// skill".
std::shared_ptr<Data_HeroSkill> HeroSkillOf(const std::string& key) {
  IBalanceRows* rows = Rows();
  if (!rows || key.empty()) return nullptr;
  const auto& table = rows->Rows<MSP_Hero_Skill>();
  const auto it = table.find(key);
  if (it == table.end() || !it->second) return nullptr;
  return std::make_shared<Data_HeroSkill>(*it->second);
}

// Without a stage link the hero counts as outside a safe zone, so skills are not held back.
bool InSafeZone() { return ActorLinks::stage && ActorLinks::stage->CheckSafeZone(); }

// The readiness tests divide by this value, so zero or a negative scale is replaced by 1.
float TimeScale() { return InGameLink::TimeScale > 0 ? InGameLink::TimeScale : 1.0f; }

GameDefine::AutomaticCombatType AutoType() {
  return HeroLinks::stage ? HeroLinks::stage->AutoType() : GameDefine::AutomaticCombatType::None;
}

}  // namespace

// ---- initialisation -----------------------------------------------------------------------------

void PlayerSkillController::BindOwner(AIActor* actor) {
  // The hero is looked up on the game object, not taken from the argument, so player can be null
  // while aiActor is set. The methods below therefore test it again.
  player = gameObject()->GetComponent<Player>();
  aiActor = actor;
  actorType = actor ? actor->actorType : ActorKind::None;
  AnimationController = actor ? actor->animationController.Get() : nullptr;
}

// Without force, a second call changes nothing. With force, everything runs again, including the
// passive skills that SetSkillPattern applies.
void PlayerSkillController::Init(AIActor* actor, bool force) {
  if (IsInitialized && !force) return;
  BindOwner(actor);
  Init_SkillCoolTimer();
  Init_PotionCoolTimer();
  CanFireSkill = true;
  IsInitialized = true;
  Init_ReinforcedBaseSkill();
  SetSkillPattern();
  Player* hero = player.Get();
  if (!hero) return;
  // Must come after SetSkillPattern, which fills Data_ActiveSkill. The rate depends on whether the
  // hero is on the player's team.
  SetSkillOnCoolTime(hero->Data_ActiveSkill.get(), StartCoolTimeRate(hero->teamIndex));
  if ((hero->IsPlayer || hero->IsPlayerSupporter) && HeroLinks::battle &&
      HeroLinks::battle->HasSpecialSkillIcon(hero->actorIndex))
    HeroLinks::battle->StartCooldownTimer(hero->actorIndex);
  // Read once here and not on each step, so a later change of the stage's combat type does not
  // reach this flag by itself.
  autoSkill = AutoType() == GameDefine::AutomaticCombatType::CombatAndSelect;
}

// Binds the owner and sets up skill timers only: no potion timers, no skill patterns and no
// starting cool-down. It raises the same IsInitialized flag as Init, so a later Init without force
// returns at once.
void PlayerSkillController::Init_ExceptPotion(AIActor* actor, bool force) {
  if (IsInitialized && !force) return;
  BindOwner(actor);
  Init_SkillCoolTimer();
  CanFireSkill = true;
  IsInitialized = true;
}

// Finds the running stage level in Var_3 and returns the value at the same position in Var_4. With
// levels A, B, C and rates 0.2, 0.5, level B gives 0.5, while C has no rate, logs an error and
// gives the default. If a level is listed twice, the first entry decides.
float PlayerSkillController::StartCoolTimeRate(int32_t teamIndex) {
  const int32_t playerTeam = HeroLinks::battle ? HeroLinks::battle->PlayerTeamIndex() : 0;
  const std::string_view key = teamIndex == playerTeam ? GameBaseKey::StageAutoBalance_AllySkillCooltime
                                                       : GameBaseKey::StageAutoBalance_EnemySkillCooltime;
  IBalanceRows* rows = Rows();
  InGameLink* root = InGameLink::Instance();
  const std::optional<std::string> level = root ? root->RunningStageLevel() : std::nullopt;
  if (!rows || !level) return DefaultStartRate;
  const auto& table = rows->Rows<MSP_Game_Base>();
  const auto it = table.find(std::string(key));
  if (it == table.end() || !it->second) return DefaultStartRate;
  const auto& levels = base::Items(it->second->Var_3);
  const auto& rates = base::Items(it->second->Var_4);
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].str() != *level) continue;
    // A level listed without a rate at its position keeps the default.
    if (i < rates.size()) return rates[i];
    GameUtils::Error(base::Format("{0}: no rate for stage level {1}", key, *level));
    return DefaultStartRate;
  }
  return DefaultStartRate;
}

// Rebuilds the pattern list from nothing, so patterns added by other code are lost and must be
// added again afterwards.
void PlayerSkillController::SetSkillPattern() {
  Player* hero = player.Get();
  if (!hero) return;
  hero->SkillPatterns.clear();
  // Rush attack.
  const RecordPtr<MSP_Costume>& costume = hero->CostumeData();
  std::shared_ptr<Data_HeroSkill> rush = costume ? HeroSkillOf(costume->RushAttack.str()) : nullptr;
  // Assigned even when null, so a costume without a rush skill also clears the rush of an earlier
  // costume.
  hero->Data_RushAttack = rush;
  hero->HasRushAttack = rush != nullptr;
  if (rush) {
    hero->SkillPatterns.push_back(std::make_shared<Data_SkillPattern>(ActorKind::Hero, *rush, rush->index));
    hero->rushAttackRange = rush->AttackDistance * rush->AttackDistance;
  }
  // Current skill keys: a tester's local hero level off the live server, the player's hero data
  // for the controlled hero and its supporters, the AI hero's own data at its level otherwise.
  Data_CurrentHeroSkill current;
  const bool testLevel =
      hero->LocalStatusCalculate && AppSwitch::UseServer() != AppSwitch::UseServerType::Real;
  // Without stats the current keys stay empty: no active or passive skill is taken up, but the
  // rush attack stands because it comes from the costume.
  if (std::optional<CoreStats> stats = PlayerSources::Current().Stats()) {
    if (testLevel) {
      current = stats->GetCurrentHeroSkill(hero->CostumeKey(), hero->Test_HeroLevel);
    } else if (hero->IsPlayer || hero->IsPlayerSupporter) {
      current = stats->GetCurrentHeroSkill(hero->HeroDataIndex);
    } else if (hero->OtherPlayerData) {
      current = stats->GetCurrentHeroSkill(hero->CostumeKey(), hero->OtherPlayerData->Level);
    }
  }
  // Active skill.
  std::shared_ptr<Data_HeroSkill> active = current.ActiveSkill ? HeroSkillOf(*current.ActiveSkill) : nullptr;
  if (!active) {
    GameUtils::Log(base::Format("SetSkillPattern: {0} has no active skill", hero->CostumeKey()));
  } else {
    hero->Data_ActiveSkill = active;
    hero->Data_ActiveSkillTarget = active->skillTarget;
    // Stored squared to be compared with sqrMagnitude without a square root: an AttackDistance of
    // 4 becomes 16.
    hero->activeAttackRange = active->AttackDistance * active->AttackDistance;
    // Supporters get the active skill through their pattern list. A controlled hero does not,
    // since TryActive fires it under autoSkill.
    if (dynamic_cast<OtherPlayer*>(hero) && hero->IsPlayerSupporter &&
        AutoType() == GameDefine::AutomaticCombatType::CombatAndSelect)
      hero->SkillPatterns.push_back(
          std::make_shared<Data_SkillPattern>(ActorKind::Hero, *active, active->index));
  }
  // Passive skills, used once now.
  for (const auto* key : {&current.PassiveSkill1, &current.PassiveSkill2, &current.PassiveSkill3}) {
    if (*key) UsePassive(**key);
  }
}

// Buff passives are applied with the endless duration; other passives are cast at once without
// animation. An unknown key is ignored.
void PlayerSkillController::UsePassive(const std::string& key) {
  std::shared_ptr<Data_HeroSkill> skill = HeroSkillOf(key);
  if (!skill) return;
  switch (skill->skillGimmick_Type) {
    // These act as the hero's own gimmicks.
    case GameDefine::SkillGimmickType::Resurrection:
    case GameDefine::SkillGimmickType::HealthConditionBuff:
    case GameDefine::SkillGimmickType::KillCountCondition:
      return;
    default:
      break;
  }
  if (skill->skillProperty == GameDefine::SkillProperty::SkillBuff) {
    UseSkillBuff_Force(skill, EndlessSeconds);
  } else {
    UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  }
}

// ---- readiness ----------------------------------------------------------------------------------

bool PlayerSkillController::CanFire(const Data_Skill& skill) {
  // A skill must have an entry in the timer map before it can fire; a missing one is logged and
  // refused.
  const auto it = SkillCoolTimer.find(skill.index);
  if (it == SkillCoolTimer.end()) {
    GameUtils::Error(base::Format("PlayerSkillController CanFire: no cool-down entry for {0}", skill.key));
    return false;
  }
  UserSecureDataManager* store = PlayerSources::Current().store;
  // Without a save store the skill counts as level 1.
  const int32_t level = store ? store->GetHeroSkillLevel(skill.index) : 1;
  const MSP_Status* status = OwnerStatus();
  const double total = status ? skill.totalCoolTime(*status, level) : skill.totalCoolTime(level);
  // The game's time scale shortens the wait: a total of 10 at scale 2 needs more than 5 elapsed,
  // and exactly 5 is still too early.
  return Elapsed(it->second) > total / TimeScale() && CanFireSkill && !InSafeZone();
}

// Differs from CanFire in three ways: a missing timer entry is refused without a log line, the
// skill level is fixed at 1, and a running skill animation blocks the rush.
bool PlayerSkillController::CanRush() {
  Player* hero = player.Get();
  if (!hero || !hero->Data_RushAttack) return false;
  const Data_HeroSkill& rush = *hero->Data_RushAttack;
  const auto it = SkillCoolTimer.find(rush.index);
  if (it == SkillCoolTimer.end()) return false;
  const MSP_Status* status = OwnerStatus();
  const double total = status ? rush.totalCoolTime(*status, 1) : rush.totalCoolTime(1);
  if (!(Elapsed(it->second) > total / TimeScale())) return false;
  if (hero->animationEventManager && hero->animationEventManager->IsSkillAnimating()) return false;
  return CanFireSkill && !InSafeZone();
}

bool PlayerSkillController::CheckRush() {
  Player* hero = player.Get();
  return hero && hero->Data_RushAttack && CanRush();
}

// ---- the controlled hero's step -----------------------------------------------------------------

void PlayerSkillController::FixedUpdate_Skill() {
  // Skills start here only while the controller is in nav movement and has control, and the hero
  // is active and able to use skills. The rush does not depend on autoSkill; the active skill
  // does.
  Player* hero = player.Get();
  if (!hero || !IsInitialized) return;
  PlayerController* controller = hero->playerController.Get();
  if (!controller || !controller->IsNavMove || !controller->canControl()) return;
  if (!hero->CheckActive() || !hero->CanSkill()) return;
  if (hero->Data_RushAttack) TryRush();
  if (hero->Data_ActiveSkill && autoSkill) TryActive();
}

namespace {

// Under auto-move a skill starts only from the Attack state.
bool StateAllows(const Player& hero) {
  // Without a controller, or with auto-move off, the hero's state does not matter.
  const PlayerController* controller = hero.playerController.Get();
  return !(controller && controller->autoMove) || hero.state == AIActor::State::Attack;
}

}  // namespace

void PlayerSkillController::TryRush() {
  Player* hero = player.Get();
  if (!hero || !CanRush() || hero->GetAllEnemies().empty()) return;
  AIActor* target = hero->GetPriorityRushTarget();
  if (!target || !StateAllows(*hero)) return;
  const base::Vector3 at = target->transform()->position();
  // A target already within the normal attack's reach is left to the normal attack.
  if (!((at - hero->transform()->position()).sqrMagnitude() > hero->normalAttackRange)) return;
  // The target and the facing are set before the cast starts.
  hero->target = target;
  hero->Rotate(at, true, nullptr);
  UseSkill(hero->Data_RushAttack);
}

// Unlike TryRush, this neither sets the hero's target nor turns the hero. The range limit is
// inclusive: with activeAttackRange at 16, a target exactly 4 away is accepted.
void PlayerSkillController::TryActive() {
  Player* hero = player.Get();
  if (!hero || !hero->Data_ActiveSkill || !CanFire(*hero->Data_ActiveSkill)) return;
  AIActor* target = hero->GetPriorityActiveTarget();
  if (!target || !StateAllows(*hero)) return;
  const float distance = (target->transform()->position() - hero->transform()->position()).sqrMagnitude();
  if (distance <= hero->activeAttackRange) UseSkill(hero->Data_ActiveSkill);
}

bool PlayerSkillController::UseSkill(const HeroSkillPtr& heroSkill) {
  // Raised before the attempt, so it stays set even when TrySkill returns false.
  if (Player* hero = player.Get()) hero->SetPriorityAtUpdate = true;
  return TrySkill(heroSkill);
}

// Switching on twice adds the pattern only once; switching off removes every pattern with the
// active skill's index.
void PlayerSkillController::UpdateSkillPatternsActiveSkill(bool on) {
  Player* hero = player.Get();
  if (!hero || !hero->Data_ActiveSkill) return;
  const int32_t index = hero->Data_ActiveSkill->index;
  auto& patterns = hero->SkillPatterns;
  if (on) {
    for (const auto& pattern : patterns)
      if (pattern && pattern->index == index) return;
    patterns.push_back(std::make_shared<Data_SkillPattern>(ActorKind::Hero, *hero->Data_ActiveSkill, index));
  } else {
    std::erase_if(patterns, [index](const auto& pattern) { return pattern && pattern->index == index; });
  }
}

void PlayerSkillController::AddSpecialSkillCoolTimer(const std::string& skin) {
  if (actorType != ActorKind::Hero) return;
  std::optional<CoreStats> stats = PlayerSources::Current().Stats();
  if (!stats) return;
  for (const Data_HeroSkill& skill : stats->GetCostumeSkillDatas(skin)) {
    // Existing entries are left alone, so a cool-down already running is not restarted.
    if (skill.skillType == GameDefine::SkillType::Active && !SkillCoolTimer.contains(skill.index))
      SkillCoolTimer[skill.index] = time;
  }
}

// Buff_Type 2 applies a skill buff and 1 a status buff; other values do nothing. A Duration of -1
// means endless.
void PlayerSkillController::UseAbility(const MSP_Buff_Choice* card) {
  Player* hero = player.Get();
  if (!card || !hero) return;
  const float duration = card->Duration == -1 ? EndlessSeconds : static_cast<float>(card->Duration);
  if (card->Buff_Type == 2) {
    if (std::shared_ptr<Data_HeroSkill> skill = HeroSkillOf(card->Skill_ID.str()))
      UseSkillBuff_Force(skill, duration);
  } else if (card->Buff_Type == 1) {
    // The controlled hero is named as the buff's source; without one, the receiving hero is its
    // own source.
    AIActor* source = HeroLinks::stage ? HeroLinks::stage->ControlledPlayer() : nullptr;
    if (auto buffs = SelectionBuffSkill::GetAlliesBuff(hero, *card))
      hero->BuffStatus(source ? source : hero, *buffs, duration, nullptr);
  }
}

// ---- debug hooks --------------------------------------------------------------------------------

void PlayerSkillController::SkillCoolTimeReset() {
  // Entries are overwritten, not erased, because CanFire and CanRush refuse a skill that has no
  // entry.
  for (auto it = SkillCoolTimer.begin(); it != SkillCoolTimer.end(); ++it) it.value() = NeverUsed;
}

// Stamps the potion's cool-down and applies all its effects without asking whether it was ready.
void PlayerSkillController::UsePotion_Test(const Data_Potion& potion) {
  PotionCoolTimer[potion.key] = Now();
  const std::string target = Key();
  for (const Data_Potion_StatusControl& control : potion.potionStatusControls)
    UsePotionStatusControlSkill(aiActor.Get(), target, potion, control);
}

bool PlayerSkillController::UseSkill_Test(const std::string& key) {
  std::shared_ptr<Data_HeroSkill> skill = HeroSkillOf(key);
  return skill && UseSkill(HeroSkillPtr(skill));
}

// ---- the hero's view ----------------------------------------------------------------------------

PlayerSkillController* PlayerSkillCasterView::caster() const {
  // The lookup is repeated only when the structure stamp has changed. A null result is kept in the
  // same way, so a missing controller is not searched for on every call.
  const uint64_t stamp = engine::GameObject::StructureStamp();
  if (casterAt_ != stamp) {
    caster_ = gameObject()->GetComponent<PlayerSkillController>();
    casterAt_ = stamp;
  }
  return caster_;
}

void PlayerSkillCasterView::FixedUpdate_Skill() {
  if (PlayerSkillController* own = caster()) own->FixedUpdate_Skill();
}

void PlayerSkillCasterView::Init(Player* hero, bool resetCoolTime) {
  // resetCoolTime is passed as force, so true repeats the whole set-up, not only the cool-downs.
  if (PlayerSkillController* own = caster()) own->Init(hero, resetCoolTime);
}

void PlayerSkillCasterView::AddSpecialSkillCoolTimer(const std::string& costumeKey) {
  if (PlayerSkillController* own = caster()) own->AddSpecialSkillCoolTimer(costumeKey);
}

bool PlayerSkillCasterView::CheckRush() {
  PlayerSkillController* own = caster();
  return own && own->CheckRush();
}

void PlayerSkillCasterView::UseAbility(int32_t buffChoiceIndex) {
  PlayerSkillController* own = caster();
  IBalanceRows* rows = Rows();
  if (!own || !rows) return;
  const auto& cards = rows->Rows<MSP_Buff_Choice>();
  // Index 7 looks up "Buff_Choice_7". A missing row is passed on as null, which the controller
  // ignores.
  const auto it = cards.find("Buff_Choice_" + std::to_string(buffChoiceIndex));
  own->UseAbility(it == cards.end() ? nullptr : it->second.get());
}

void PlayerSkillCasterView::RemoveAllSkillBuff() {
  if (PlayerSkillController* own = caster()) own->RemoveAllSkillBuff();
}

void PlayerSkillCasterView::UseSkillBuff_Force(const Data_Skill& skill, float duration) {
  // The caller only lends a reference, so the controller is given a clone.
  if (PlayerSkillController* own = caster()) own->UseSkillBuff_Force(skill.Clone(), duration);
}

void PlayerSkillCasterView::RemoveSkillBuff_Force(const std::string& key) {
  if (PlayerSkillController* own = caster()) own->RemoveSkillBuff_Force(key);
}

namespace {

// A hero-skill record of any skill: a hero skill's own copy, else the hero copy of its fields.
SkillController::HeroSkillPtr AsHeroSkill(const Data_Skill& skill) {
  // The cast comes first so that a hero skill seen through its base type keeps its hero-only
  // fields. Both paths copy, so the controller never shares the caller's record.
  if (const auto* hero = dynamic_cast<const Data_HeroSkill*>(&skill))
    return std::make_shared<Data_HeroSkill>(*hero);
  return std::make_shared<Data_HeroSkill>(skill);
}

}  // namespace

void PlayerSkillCasterView::UseSkill(const Data_Skill& skill) {
  if (PlayerSkillController* own = caster()) own->UseSkill(AsHeroSkill(skill));
}

void PlayerSkillCasterView::UseSkill_Force(const Data_Skill& skill, int32_t coolTimeIndex) {
  if (PlayerSkillController* own = caster()) own->UseSkill_Force(AsHeroSkill(skill), coolTimeIndex);
}

void PlayerSkillCasterView::UseSkill_ForceWithoutAnim(const Data_Skill& skill, int32_t coolTimeIndex) {
  if (PlayerSkillController* own = caster())
    own->UseSkill_ForceWithoutAnim(AsHeroSkill(skill), coolTimeIndex);
}

}  // namespace halvane
