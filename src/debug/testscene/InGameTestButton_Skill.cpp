/*
 * Casts hero skills, monster attacks and potions on command, and clears their cool-downs. Hero
 * commands go through the hero's skill controller, monster commands through a list of the room's
 * monsters, and both write directly into the controllers' timer tables. A timer entry set to
 * NeverUsed counts as ready. Each helper logs the missing piece under the name of the calling
 * command, and the command then skips that part of its work.
 */
#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/skills/PotionDataSet.h"
#include "battle/skills/SkillDataSet.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/ConsumableSchemas.h"
#include "debug/testscene/InGameTestButtons.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

constexpr const char* SkillOwner = "InGameTestButton_Skill";

// Returns void so that a void command can log and leave in one return statement.
void SkillMissing(const char* command, std::string_view what) {
  GameUtils::Log(base::Format("{0} / {1}() / {2}", SkillOwner, command, what));
}

PlayerSkillController* SkillHeroCaster(const char* command) {
  auto* hero = dynamic_cast<Player*>(InGame::player());
  auto* caster = hero ? dynamic_cast<PlayerSkillController*>(hero->playerSkillController.Get()) : nullptr;
  if (!caster) SkillMissing(command, hero ? "the hero has no skill caster" : "no controlled hero");
  return caster;
}

// The list is returned by value, so callers walk their own copy and a cast that changes the
// manager's list cannot upset their loops. It is empty when the root or manager is missing.
std::vector<engine::Ref<Monster>> SkillRoomMonsters(const char* command) {
  InGame* root = InGame::Instance();
  auto* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr;
  if (!monsters) {
    SkillMissing(command, root ? "no monster manager" : "no stage root");
    return {};
  }
  return monsters->monsterList_;
}

// Every entry of a cool-down table ready at once.
template <class Table>
void ResetAll(Table& table) {
  for (auto it = table.begin(); it != table.end(); ++it) it.value() = SkillController::NeverUsed;
}

}  // namespace

// The level is stored under the skill's index. Without a store this only logs, and UseHeroSkill
// still goes on to cast.
void InGameTestButton_Skill::SetSkillStatus(const Data_HeroSkill& skill) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  if (!store) return SkillMissing("SetSkillStatus", "no user data store");
  store->SetHeroSkillLevel(skill.index, SkillLevel);
}

// The level is stored before the cast, and the optional reset comes after it, so a time stamp left
// by the cast is cleared as well.
void InGameTestButton_Skill::UseHeroSkill(const std::string& key) {
  const std::shared_ptr<Data_HeroSkill> skill = SkillDataSet::GetHeroSkill(key);
  if (!skill) return SkillMissing("UseHeroSkill", "no hero skill " + key);
  PlayerSkillController* caster = SkillHeroCaster("UseHeroSkill");
  if (!caster) return;
  SetSkillStatus(*skill);
  caster->UseSkill(skill);
  if (SkillCoolTimeAutoReset) SkillCoolTimeReset(skill->index);
  // The support skills change the hero's stats: its line starts over.
  const bool support = key.find("SteamPack") != std::string::npos ||
                       key.find("PainKiller") != std::string::npos ||
                       key.find("HealKit") != std::string::npos;
  // The search matches anywhere in the key, so "Hero_Skill_HealKit_Supporter" counts as well as
  // "Hero_Skill_HealKit", while "Hero_Skill_IceNova" does not.
  if (support)
    if (InGame* root = InGame::Instance())
      root->SetText_Hero(InGameTestButton_Status::GetStringCalculatedStatus());
}

void InGameTestButton_Skill::SkillCoolTimeReset(int32_t index) {
  if (PlayerSkillController* caster = SkillHeroCaster("SkillCoolTimeReset"))
    caster->SkillCoolTimer_Test()[index] = SkillController::NeverUsed;
}

void InGameTestButton_Skill::MonsterSkillCoolTimeReset() {
  for (const engine::Ref<Monster>& monster : SkillRoomMonsters("MonsterSkillCoolTimeReset")) {
    if (!monster || !monster->monsterSkillController) continue;
    ResetAll(monster->monsterSkillController->SkillCoolTimer_Test());
  }
}

// The monsters are reset even when no hero caster is found.
void InGameTestButton_Skill::AllSkillCoolTimeReset() {
  if (PlayerSkillController* caster = SkillHeroCaster("AllSkillCoolTimeReset"))
    ResetAll(caster->SkillCoolTimer_Test());
  MonsterSkillCoolTimeReset();
}

// Unlike UseHeroSkill, the reset runs before the attack, so the monsters start with clear timers
// and keep any stamp the attack leaves.
void InGameTestButton_Skill::Monster_NormalAttack() {
  if (SkillCoolTimeAutoReset) MonsterSkillCoolTimeReset();
  for (const engine::Ref<Monster>& monster : SkillRoomMonsters("Monster_NormalAttack")) {
    if (!monster || !monster->monsterSkillController) continue;
    // A monster that offers no normal attack sits this out.
    if (std::shared_ptr<Data_MonsterSkill> attack = monster->Test_NormalAttack())
      monster->monsterSkillController->UseSkill(attack);
  }
}

void InGameTestButton_Skill::Monster_Skill() {
  if (SkillCoolTimeAutoReset) MonsterSkillCoolTimeReset();
  for (const engine::Ref<Monster>& monster : SkillRoomMonsters("Monster_Skill")) {
    if (!monster || !monster->monsterSkillController) continue;
    // Entry 0 is stamped as just used before the monster picks its priority skill. This has to
    // follow the reset above, which would otherwise wipe the stamp.
    monster->monsterSkillController->SkillCoolTimer_Test()[0] = SkillController::Now();
    monster->Test_UpdatePrioritySkill();
  }
}

// PotionIndex 2 gives "Item_ETC_Portion_High_2" with High and "Item_ETC_Portion_2" with None.
void InGameTestButton_Skill::SetPotionKey() {
  potionKey = std::string("Item_ETC_Portion_") + (potionDetail == PotionDetail::High ? "High_" : "") +
              std::to_string(PotionIndex);
}

// The key is rebuilt from the panel's fields on each use, so a potionKey set by hand is
// overwritten. The same key then finds the item row and names the timer entry to clear.
void InGameTestButton_Skill::UsePotion() {
  SetPotionKey();
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return SkillMissing("UsePotion", "no balance store");
  const auto& table = rows->Rows<MSP_Item_ETC>();
  const auto row = table.find(potionKey);
  if (row == table.end() || !row->second) return SkillMissing("UsePotion", "no item row " + potionKey);
  PlayerSkillController* caster = SkillHeroCaster("UsePotion");
  if (!caster) return;
  caster->UsePotion_Test(PotionDataSet::GetPotion(*row->second));
  if (PotionCoolTimeAutoReset) PotionCoolTimeReset(potionKey);
}

void InGameTestButton_Skill::PotionCoolTimeReset(const std::string& key) {
  if (PlayerSkillController* caster = SkillHeroCaster("PotionCoolTimeReset"))
    caster->PotionCoolTimer_Test()[key] = SkillController::NeverUsed;
}

void InGameTestButton_Skill::AllPotionCoolTimeReset() {
  if (PlayerSkillController* caster = SkillHeroCaster("AllPotionCoolTimeReset"))
    ResetAll(caster->PotionCoolTimer_Test());
}

}  // namespace halvane
