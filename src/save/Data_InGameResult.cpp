/*
 * Gathers the totals of a stage and merges them into a best record. Starting a stage sets which
 * stage it is and then zeroes the totals, after which kills and room times add up in the same
 * record. The sums for equipment, play time and deaths are worked out from their maps on each
 * call, so no stored sum has to be kept in step with them.
 */
#include "save/Data_InGameResult.h"

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"

namespace halvane {

void Data_InGameResult::Init_StageData(GameDefine::StageType inStageType, int32_t inChapter,
                                       int32_t inStageLevel, GameDefine::DifficultyType inDifficulty) {
  // Logged before the assignments below, because the line prints members of the stage being left
  // beside the new values.
  if (AppSwitch::IsLog()) {
    GameUtils::Log(base::Format("Data_InGameResult Init_StageData {0}/{1}/{2} -> {3}/{4}/{5}",
                                EnumToString(stageType), chapter, EnumToString(difficultyType),
                                EnumToString(inStageType), inStageLevel, EnumToString(inDifficulty)));
  }
  stageType = inStageType;
  chapter = inChapter;
  stageLevel = inStageLevel;
  difficultyType = inDifficulty;
  Init_Data();
}

void Data_InGameResult::Init_Data() {
  obtainedGold = 0;
  obtainedEtc = 0;
  obtainedExp = 0;
  killCount = 0;
  damage = 0;
  damageReceived = 0;
  heal = 0;
  usePotionCount = 0;
  resurrectionCount = 0;
  obtainedEquipments = {};
  playedTimeTicks = {};
  useHeroSkill.clear();
  totalItemTemp.clear();
  elementalKillCnt.clear();
  heroDeadCount.clear();
}

void Data_InGameResult::AddPlayedTime(int32_t floor, int32_t line, base::DateTime start,
                                      base::DateTime finish, float timeScale) {
  const std::string key = RoomKey(floor, line);
  if (playedTimeTicks.contains(key)) return;
  // The scale is cut to a whole number before the multiplication, which then runs in 64 bits: 10
  // seconds at 2.5 are 100,000,000 ticks times 2, stored as 20 seconds.
  const auto steps = static_cast<int64_t>(static_cast<int32_t>(timeScale));
  playedTimeTicks.insert_or_assign(key, (finish.Ticks() - start.Ticks()) * steps);
}

void Data_InGameResult::AddKillMon(std::optional<GameDefine::ElementalType> monsterElemental) {
  if (!monsterElemental) {
    if (AppSwitch::IsLog()) GameUtils::Error("Mon is Null");
    return;
  }
  // The element's count and killCount rise together here, but AddKillCount raises killCount alone,
  // so the counts per element need not add up to it.
  Increment(elementalKillCnt, *monsterElemental);
  ++killCount;
}

int64_t Data_InGameResult::GetTotalPlayedTime() const {
  int64_t total = 0;
  for (const auto& [room, ticks] : playedTimeTicks) total += ticks;
  return total;
}

std::string Data_InGameResult::GetTotalPlayedTimeString() const {
  return GameUtils::GetTimeString(GetTotalPlayedTime());
}

double Data_InGameResult::GetTotalObtainedEquipments() const {
  double total = 0;
  for (const auto& [grade, amount] : obtainedEquipments) total += amount;
  return total;
}

int32_t Data_InGameResult::GetTotalDeadCount() const {
  int32_t total = 0;
  for (const auto& [hero, count] : heroDeadCount) total += count;
  return total;
}

// Each total is judged by itself, so the result can mix values of several runs and need not match
// one that was played. Stage, difficulty and the other maps are left as they are.
void Data_InGameResult::UpdateBestData(const Data_InGameResult& data) {
  auto more = [](auto& kept, const auto& other) {
    if (other > kept) kept = other;
  };
  auto less = [](auto& kept, const auto& other) {
    if (other < kept) kept = other;
  };
  more(obtainedGold, data.obtainedGold);
  more(obtainedEtc, data.obtainedEtc);
  more(obtainedExp, data.obtainedExp);
  more(obtainedSupporter, data.obtainedSupporter);
  more(killCount, data.killCount);
  more(damage, data.damage);
  // The sums decide, but the map is taken over whole: a kept {1: 5, 2: 1} with sum 6 stays against
  // {1: 2, 2: 3} with sum 5, although grade 2 is higher there. On a tie the kept map stays.
  if (data.GetTotalObtainedEquipments() > GetTotalObtainedEquipments())
    obtainedEquipments = data.obtainedEquipments;
  less(damageReceived, data.damageReceived);
  less(heal, data.heal);
  less(usePotionCount, data.usePotionCount);
  less(resurrectionCount, data.resurrectionCount);
  if (data.GetTotalPlayedTime() < GetTotalPlayedTime()) playedTimeTicks = data.playedTimeTicks;
  if (!AppSwitch::IsLog()) return;
  GameUtils::Log(base::Format(
      "Data_InGameResult UpdateBestData Gold:{0} / Equipments:{1} / ETC:{2} / EXP:{3} / Supporter:{4} / "
      "Kill:{5} / "
      "Damage:{6} / DamageReceived:{7} / Heal:{8} / Potion:{9} / Resurrection:{10} / PlayTime:{11}",
      obtainedGold, GetTotalObtainedEquipments(), obtainedEtc, obtainedExp, obtainedSupporter, killCount,
      damage, damageReceived, heal, usePotionCount, resurrectionCount, GetTotalPlayedTime()));
}

}  // namespace halvane
