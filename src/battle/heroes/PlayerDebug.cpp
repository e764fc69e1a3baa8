// The hero's debug hooks of the tooling: no game code calls them.
#include <string>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

// A negative index or one past the end yields 10000 instead of an out-of-range read. A list of
// three entries therefore answers 10000 for i = 3, and an empty list answers it for any i.
int32_t At(const std::vector<int32_t>& list, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 10000;
}

}  // namespace

// The shot set looks each card up by its number ("Shot_Type_{n}" ...); 10000 keeps the current.
void Player::Test_UpdateShot(int32_t i) {
  PlayerShotManagerLink* shots = playerShotManager.Get();
  if (!shots) return;
  // The three lists share one index but are bounds-checked separately, so they may differ in
  // length: a short list only sends 10000 for its own setting.
  shots->SetCurrentShotType(At(Test_ShotType, i));
  shots->SetCurrentShotFlight(At(Test_ShotFlight, i));
  shots->SetCurrentShotBullet(At(Test_ShotBullet, i));
}

void Player::Test_ResetLocalStatus() {
  const std::optional<CoreStats> stats = PlayerSources::Current().Stats();
  if (!stats) return;
  // The level comes from Test_HeroLevel, not from HeroData, so the status of another level can be
  // tried on this hero.
  TestStatus = std::make_shared<CalculatedStatus>(stats->GetLocalHeroStatus(CostumeKey(), Test_HeroLevel, 1));
  SetStatus(TestStatus);
}

void Player::Test_ResetAllSkills() {
  // Abilities and buffs go before the forced Init, so nothing Init adds is swept away by the
  // clearing.
  ClearAbilities();
  RemoveAllBuff();
  if (PlayerSkillCasterLink* skills = playerSkillController.Get()) skills->Init(this, true);
  if (IsPlayer && HeroLinks::hud) HeroLinks::hud->SetSpecialSkillList(actorIndex, HeroDataIndex);
}

// Computes the status at the hero's own level and only logs it; the status in use is not replaced,
// unlike in Test_ResetLocalStatus.
void Player::Test_ShowCurrentLocalStatus() {
  const std::optional<CoreStats> stats = PlayerSources::Current().Stats();
  if (!stats || !HeroData) return;
  const CalculatedStatus local = stats->GetLocalHeroStatus(*HeroData, HeroData->Level);
  GameUtils::Log(GetAllStatusString(local));
}

void Player::Test_AppliedPotionData_ResetToSec() {
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (!store) return;
  // The data is read back after this call, so the log shows the state it left behind.
  store->ResetToSecAppliedPotionData();
  std::string line = "Test_AppliedPotionData_ResetToSec ";
  for (const auto& [potion, seconds] : store->GetAppliedPotionData().appliedPotionDatas_RemainSec)
    line += base::Format("Key:{0} Sec:{1}, ", potion, seconds);
  GameUtils::Log(line);
}

void Player::Test_AppliedPotionData_ResetToDatetime() {
  UserSecureDataManager* store = PlayerSources::Current().store;
  if (!store) return;
  store->ResetToDateTimeAppliedPotionData();
  std::string list;
  for (const auto& [potion, endTime] : store->GetAppliedPotionData().appliedPotionDatas)
    list += base::Format("Key:{0} DateTime:{1}, ", potion, endTime.ToString());
  // The game time is logged beside the end times so that they can be compared with it.
  GameUtils::Log(
      base::Format("Test_AppliedPotionData_ResetToSec {0} / {1}", list, GameUtils::GetGameTime().ToString()));
}

// Replaces the stored potion record with a default one and leaves the hero's running buffs alone;
// Test_RemoveAllAppliedPotion works from the other side and expires the buffs.
void Player::Test_AppliedPotionData_ResetTime() {
  if (UserSecureDataManager* store = PlayerSources::Current().store)
    store->SetAppliedPotionData(AppliedPotionData());
  GameUtils::Log("Test_AppliedPotionData_ResetTime");
}

void Player::Test_RemoveAllAppliedPotion() {
  BuffAllExpired();
  GameUtils::Log("Test_RemoveAllAppliedPotion");
}

// Runs the same forced Init as Test_ResetAllSkills but keeps abilities and buffs.
void Player::Test_RestPotionCoolTimes() {
  if (PlayerSkillCasterLink* skills = playerSkillController.Get()) skills->Init(this, true);
  GameUtils::Log("Test_RestPotionCoolTimes");
}

}  // namespace halvane
