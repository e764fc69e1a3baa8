#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/balance/MSP_Status.h"

namespace halvane {

class AIActor;

// Another user's hero as this client sees it: its owner, level, stats and costume. Every hero
// actor may carry one; the map's hero spawners build an enemy's from their own key, grade,
// level and rates.
struct OtherPlayerData {
  int32_t UniqueID = 0;
  std::string Nickname;
  int32_t Level = 0;
  int64_t LastLoginTicks = 0;
  std::shared_ptr<MSP_Status> HeroStatus = std::make_shared<MSP_Status>();
  std::string HeroKey;
  int32_t Grade = 0;
  int32_t ServerID = 0;

  OtherPlayerData() = default;
  // The costume's stats at that level and grade (empty without the balance rows).
  OtherPlayerData(const std::string& key, int32_t grade, int32_t level);
  // Scales the stats: each rate minus 1 is added to its base-rate stat.
  void SetRate(float atkRate, float skillATKRate, float defRate, float hpRate);
};

// The AI tuning of an AI hero for an AI level 0 to 3; any other level takes the last column of
// the table (level 2's values with a shorter space-out).
struct OtherPlayerAIData {
  float RunAwayChance = 0;
  float RunAwayMaxTime = 0;
  float RunAwayCoolTime_Min = 0;
  float RunAwayCoolTime_Max = 0;
  float RunAwayRange = 0;
  float RunAwayHPRatio = 0;
  float RunAwayHPRatio_Target = 0;
  float KitingChance = 0;
  float KitingMaxTime = 0;
  float KitingCoolTime_Min = 0;
  float KitingCoolTime_Max = 0;
  float KitingMoveRange = 0;
  bool KitingOutOfAttackRange = false;
  float RoamChance = 0;
  float RoamStartPeriod = 0;
  float RoamPeriod_Min = 0;
  float RoamPeriod_Max = 0;
  float RoamMaxDistance_FromBase = 0;
  float SpaceOutChance = 0;
  float SpaceOutPeriod_Min = 0;
  float SpaceOutPeriod_Max = 0;

  explicit OtherPlayerAIData(int32_t aiLevel);
  // Copies the 21 values into an actor's AI tuning.
  void ApplyTo(AIActor& actor) const;
  bool operator==(const OtherPlayerAIData&) const = default;
};

}  // namespace halvane
