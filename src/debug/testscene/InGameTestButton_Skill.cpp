#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/skills/PotionDataSet.h"
#include "battle/skills/SkillDataSet.h"
#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/save/UserSecureDataManager.h"
#include "debug/testscene/InGameTestButtons.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

constexpr const char* Owner = "InGameTestButton_Skill";

void Missing(const char* command, std::string_view what) {
  GameUtils::Log(base::Format("{0} / {1}() / {2}", Owner, command, what));
}

PlayerSkillController* HeroCaster(const char* command) {
  auto* hero = dynamic_cast<Player*>(InGame::player());
  auto* caster = hero ? dynamic_cast<PlayerSkillController*>(hero->playerSkillController.Get()) : nullptr;
  if (!caster) Missing(command, hero ? "the hero has no skill caster" : "no controlled hero");
  return caster;
}

std::vector<engine::Ref<Monster>> RoomMonsters(const char* command) {
  InGame* root = InGame::Instance();
  auto* monsters = root ? dynamic_cast<MonsterManager*>(root->monsterManager.Get()) : nullptr;
  if (!monsters) {
    Missing(command, root ? "no monster manager" : "no stage root");
    return {};
  }
  return monsters->monsterList_;
}

}  // namespace

void InGameTestButton_Skill::SetSkillStatus(const Data_HeroSkill& skill) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  if (!store) return Missing("SetSkillStatus", "no user data store");
  store->SetHeroSkillLevel(skill.index, SkillLevel);
}

void InGameTestButton_Skill::UseHeroSkill(const std::string& key) {
  const std::shared_ptr<Data_HeroSkill> skill = SkillDataSet::GetHeroSkill(key);
  if (!skill) return Missing("UseHeroSkill", "no hero skill " + key);
  PlayerSkillController* caster = HeroCaster("UseHeroSkill");
  if (!caster) return;
  SetSkillStatus(*skill);
  caster->UseSkill(skill);
  if (SkillCoolTimeAutoReset) SkillCoolTimeReset(skill->index);
  // The support skills change the hero's stats: its line starts over.
  const bool support = key.find("SteamPack") != std::string::npos || key.find("PainKiller") != std::string::npos ||
                       key.find("HealKit") != std::string::npos;
  if (support)
    if (InGame* root = InGame::Instance()) root->SetText_Hero(InGameTestButton_Status::GetStringCalculatedStatus());
}

void InGameTestButton_Skill::SkillCoolTimeReset(int32_t index) {
  if (PlayerSkillController* caster = HeroCaster("SkillCoolTimeReset"))
    caster->SkillCoolTimer_Test()[index] = SkillController::NeverUsed;
}

void InGameTestButton_Skill::MonsterSkillCoolTimeReset() {
  for (const engine::Ref<Monster>& monster : RoomMonsters("MonsterSkillCoolTimeReset")) {
    if (!monster || !monster->monsterSkillController) continue;
    for (auto& entry : monster->monsterSkillController->SkillCoolTimer_Test())
      entry.second = SkillController::NeverUsed;
  }
}

void InGameTestButton_Skill::AllSkillCoolTimeReset() {
  if (PlayerSkillController* caster = HeroCaster("AllSkillCoolTimeReset"))
    for (auto& entry : caster->SkillCoolTimer_Test()) entry.second = SkillController::NeverUsed;
  MonsterSkillCoolTimeReset();
}

void InGameTestButton_Skill::Monster_NormalAttack() {
  if (SkillCoolTimeAutoReset) MonsterSkillCoolTimeReset();
  for (const engine::Ref<Monster>& monster : RoomMonsters("Monster_NormalAttack")) {
    if (!monster || !monster->monsterSkillController) continue;
    if (std::shared_ptr<Data_MonsterSkill> attack = monster->Test_NormalAttack())
      monster->monsterSkillController->UseSkill(attack);
  }
}

void InGameTestButton_Skill::Monster_Skill() {
  if (SkillCoolTimeAutoReset) MonsterSkillCoolTimeReset();
  for (const engine::Ref<Monster>& monster : RoomMonsters("Monster_Skill")) {
    if (!monster || !monster->monsterSkillController) continue;
    monster->monsterSkillController->SkillCoolTimer_Test()[0] = SkillController::Now();
    monster->Test_UpdatePrioritySkill();
  }
}

void InGameTestButton_Skill::SetPotionKey() {
  potionKey = std::string("Item_ETC_Portion_") + (potionDetail == PotionDetail::High ? "High_" : "") +
              std::to_string(PotionIndex);
}

void InGameTestButton_Skill::UsePotion() {
  SetPotionKey();
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return Missing("UsePotion", "no balance store");
  const auto& table = rows->Rows<MSP_Item_ETC>();
  const auto row = table.find(potionKey);
  if (row == table.end() || !row->second) return Missing("UsePotion", "no item row " + potionKey);
  PlayerSkillController* caster = HeroCaster("UsePotion");
  if (!caster) return;
  caster->UsePotion_Test(PotionDataSet::GetPotion(*row->second));
  if (PotionCoolTimeAutoReset) PotionCoolTimeReset(potionKey);
}

void InGameTestButton_Skill::PotionCoolTimeReset(const std::string& key) {
  if (PlayerSkillController* caster = HeroCaster("PotionCoolTimeReset"))
    caster->PotionCoolTimer_Test()[key] = SkillController::NeverUsed;
}

void InGameTestButton_Skill::AllPotionCoolTimeReset() {
  if (PlayerSkillController* caster = HeroCaster("AllPotionCoolTimeReset"))
    for (auto& entry : caster->PotionCoolTimer_Test()) entry.second = SkillController::NeverUsed;
}

}  // namespace halvane
