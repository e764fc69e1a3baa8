#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "common/GameDefine.h"

namespace halvane {

// The running totals of the stage being played: gains, damage, kills per element, hero skill
// uses, deaths, resurrections and the time each room took. The result bookkeeping keeps the one
// live record and saves it as the room ends, so an interrupted stage resumes with its totals.
struct Data_InGameResult {
  GameDefine::StageType stageType = GameDefine::StageType::None;
  int32_t chapter = 1;
  int32_t stageLevel = 1;
  GameDefine::DifficultyType difficultyType = GameDefine::DifficultyType::Normal;
  double obtainedGold = 0;
  base::OrderedMap<int32_t, double> obtainedEquipments;  // per grade
  double obtainedEtc = 0;
  double obtainedExp = 0;
  double obtainedSupporter = 0;
  base::OrderedMap<GameDefine::ElementalType, int32_t> elementalKillCnt;
  base::OrderedMap<std::string, double> totalItemTemp;  // per item key
  int32_t killCount = 0;
  double damage = 0;
  double damageReceived = 0;
  double heal = 0;
  int32_t usePotionCount = 0;
  int32_t resurrectionCount = 0;
  base::OrderedMap<std::string, int32_t> useHeroSkill;  // per hero skill key
  base::OrderedMap<int32_t, int32_t> heroDeadCount;     // per hero actor index
  // Per room "<floor>_<line>", in 100 ns ticks.
  base::OrderedMap<std::string, int64_t> playedTimeTicks;

  // Starts the totals of another stage.
  void Init_StageData(GameDefine::StageType inStageType, int32_t inChapter, int32_t inStageLevel,
                      GameDefine::DifficultyType inDifficulty);
  // Zeroes the totals; the stage and the supporters gained stay.
  void Init_Data();
  // The first time recorded for a room stays. The time counts at the stage's speed, taken in
  // whole steps (1.5 counts as 1, below 1 as 0).
  void AddPlayedTime(int32_t floor, int32_t line, base::DateTime start, base::DateTime finish,
                     float timeScale);
  void TryRemovePlayedTime(int32_t floor, int32_t line) { playedTimeTicks.erase(RoomKey(floor, line)); }
  void AddHeroDeadCount(int32_t heroIndex) { Increment(heroDeadCount, heroIndex); }
  // A monster of that element was killed; no element means no monster, which is counted nowhere.
  void AddKillMon(std::optional<GameDefine::ElementalType> monsterElemental);
  void AddKillCount(int32_t count) { killCount += count; }
  void AddObtainedGold(double amount) { obtainedGold += amount; }
  void AddObtainedETC(double amount) { obtainedEtc += amount; }
  void AddObtainedEXP(double amount) { obtainedExp += amount; }
  void AddObtainedSupporter(double amount) { obtainedSupporter += amount; }
  void AddObtainedEquipments(int32_t grade, double amount) { obtainedEquipments[grade] += amount; }
  void AddDamage(double amount) { damage += amount; }
  void AddDamageReceived(double amount) { damageReceived += amount; }
  void AddHeal(double amount) { heal += amount; }
  void AddUsedPotionCount(int32_t count) { usePotionCount += count; }
  void AddResurrectionCount(int32_t count) { resurrectionCount += count; }

  int64_t GetTotalPlayedTime() const;
  std::string GetTotalPlayedTimeString() const;
  double GetTotalObtainedEquipments() const;
  int32_t GetTotalDeadCount() const;
  const base::OrderedMap<int32_t, double>& GetTotalObtainedEquipments_Grade() const {
    return obtainedEquipments;
  }

  // Keeps the better of each total: more gains, kills and damage dealt; less damage received,
  // healing, potions, resurrections and play time.
  void UpdateBestData(const Data_InGameResult& data);

  static std::string RoomKey(int32_t floor, int32_t line) {
    return std::to_string(floor) + "_" + std::to_string(line);
  }

  // The saved form ends with the per-grade equipment once more, under the name of its read-only
  // view; reading leaves that repeat aside, as it holds the same entries.
  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("stageType", s.stageType);
    v("chapter", s.chapter);
    v("stageLevel", s.stageLevel);
    v("difficultyType", s.difficultyType);
    v("obtainedGold", s.obtainedGold);
    v("obtainedEquipments", s.obtainedEquipments);
    v("obtainedEtc", s.obtainedEtc);
    v("obtainedExp", s.obtainedExp);
    v("obtainedSupporter", s.obtainedSupporter);
    v("elementalKillCnt", s.elementalKillCnt);
    v("totalItemTemp", s.totalItemTemp);
    v("killCount", s.killCount);
    v("damage", s.damage);
    v("damageReceived", s.damageReceived);
    v("heal", s.heal);
    v("usePotionCount", s.usePotionCount);
    v("resurrectionCount", s.resurrectionCount);
    v("useHeroSkill", s.useHeroSkill);
    v("heroDeadCount", s.heroDeadCount);
    v("playedTimeTicks", s.playedTimeTicks);
    if constexpr (std::is_const_v<S>) v("GetTotalObtainedEquipments_Grade", s.obtainedEquipments);
  }
  bool operator==(const Data_InGameResult&) const = default;

 private:
  template <class Map, class Key>
  static void Increment(Map& map, const Key& key) {
    auto [it, added] = map.try_emplace(key, 1);
    if (!added) it.value() += 1;
  }
};

}  // namespace halvane
