/*
 * Casts a Normal stage's start buffs and brings saved potions back, both through the controlled
 * hero's caster. One instance registers itself in Awake and is reached through Current(). The hero
 * is looked up anew on each call, from the stage first and then from the party, so no hero pointer
 * has to be kept valid between calls. PlayerSkillCasterView enters the potion path from the hero's
 * side.
 */
#include "battle/heroes/SkillManager.h"

#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/PlayerSkillController.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

engine::Ref<SkillManager>& Running() {
  static engine::Ref<SkillManager> running;
  return running;
}

// Rows set in PlayerSources take precedence; the global rows serve when it has none.
IBalanceRows* Rows() {
  const PlayerSources sources = PlayerSources::Current();
  return sources.rows ? sources.rows : CurrentBalanceRows();
}

Player* ControlledHero() {
  if (HeroLinks::stage) {
    if (Player* hero = HeroLinks::stage->ControlledPlayer()) return hero;
  }
  PlayerManager* party = PlayerManager::Current();
  return party ? dynamic_cast<Player*>(party->player().Get()) : nullptr;
}

PlayerSkillController* CasterOf(Player* hero) {
  return hero ? hero->gameObject()->GetComponent<PlayerSkillController>() : nullptr;
}

}  // namespace

SkillManager* SkillManager::Current() { return Running().Get(); }

void SkillManager::Awake() {
  // The first live instance stays registered: a second one does not replace it here, nor does it
  // clear the reference in OnDestroy.
  if (!Running()) Running() = this;
}

void SkillManager::OnDestroy() {
  if (Running().Get() == this) Running() = nullptr;
}

PlayerSkillController* SkillManager::PlayerCaster() { return CasterOf(ControlledHero()); }

void SkillManager::Update_BuffSkill() {
  if (!HeroLinks::stage || HeroLinks::stage->StageType() != GameDefine::StageType::Normal) return;
  UserSecureDataManager* store = PlayerSources::Current().store;
  IBalanceRows* rows = Rows();
  if (!store || !rows) return;
  const auto& heroSkills = rows->Rows<MSP_Hero_Skill>();
  for (const std::string& key : store->GetCurrentNormalStageStartBuffList()) {
    const auto it = heroSkills.find(key);
    if (it == heroSkills.end() || !it->second) {
      // Start buffs are hero skills; anything else is a data error.
      GameUtils::Error(base::Format("SkillManager Update_BuffSkill: {0} is no hero skill", key));
      continue;
    }
    AddBuff(std::make_shared<Data_HeroSkill>(*it->second));
  }
}

void SkillManager::AddBuff(const std::shared_ptr<Data_Skill>& skill) {
  if (!skill) return;
  if (skill->skillType != GameDefine::SkillType::Active && skill->skillType != GameDefine::SkillType::Passive)
    return;
  PlayerSkillController* caster = PlayerCaster();
  if (!caster) return;
  // The caster takes hero skills, so a new hero record is built from the general one and the
  // caller's object stays untouched.
  caster->UseSkill_ForceWithoutAnim(std::make_shared<Data_HeroSkill>(*skill), -1);
}

void SkillManager::Update_AppliedPotion() {
  AppliedPotionUpdated = true;
  if (PlayerSkillController* caster = PlayerCaster()) ApplySavedPotions(*caster);
}

void SkillManager::ApplySavedPotions(PlayerSkillController& caster) {
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (!store) return;
  // This has to come before the read below, which takes the end times passed on to the caster.
  store->ResetToDateTimeAppliedPotionData();
  const AppliedPotionData saved = store->GetAppliedPotionData();
  for (const auto& [potion, endTime] : saved.GetPotionDatas<Data_Potion>()) {
    GameUtils::Log("PotionSkillManager Update_AppliedPotion Add " + potion.key);
    caster.ApplyPotionStatusControlSkill(potion, endTime);
  }
}

// The hero's set-up brings the saved potions back: through the stage's manager (which marks them
// brought back for the stage) when the hero is the controlled one, else on this caster.
void PlayerSkillCasterView::Update_AppliedPotion() {
  PlayerSkillController* own = caster();
  if (!own) return;
  SkillManager* manager = SkillManager::Current();
  if (manager && SkillManager::PlayerCaster() == own) {
    manager->Update_AppliedPotion();
    return;
  }
  // Reached without a manager or when this caster is not the controlled hero's. Potions then go on
  // for heroes flagged IsPlayer, and the manager's AppliedPotionUpdated is left as it is.
  if (Player* hero = own->player.Get(); hero && hero->IsPlayer) SkillManager::ApplySavedPotions(*own);
}

}  // namespace halvane
