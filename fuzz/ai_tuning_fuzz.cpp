// An AI hero made by another device in a room carries its AI tuning as JSON text in its creation
// data: any text must give either the values it names or level 2's tuning, never a crash, and
// every value taken must be a finite float.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/heroes/OtherPlayer.h"
#include "fuzz/FuzzTarget.h"

HALVANE_FUZZ_TARGET(ai_tuning) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const halvane::OtherPlayerAIData read = halvane::OtherPlayer::ReadAIData(text);
  for (float value : {read.RunAwayChance,
                      read.RunAwayMaxTime,
                      read.RunAwayCoolTime_Min,
                      read.RunAwayCoolTime_Max,
                      read.RunAwayRange,
                      read.RunAwayHPRatio,
                      read.RunAwayHPRatio_Target,
                      read.KitingChance,
                      read.KitingMaxTime,
                      read.KitingCoolTime_Min,
                      read.KitingCoolTime_Max,
                      read.KitingMoveRange,
                      read.RoamChance,
                      read.RoamStartPeriod,
                      read.RoamPeriod_Min,
                      read.RoamPeriod_Max,
                      read.RoamMaxDistance_FromBase,
                      read.SpaceOutChance,
                      read.SpaceOutPeriod_Min,
                      read.SpaceOutPeriod_Max}) {
    if (!std::isfinite(value)) {
      std::fprintf(stderr, "ai_tuning: a tuning value is not finite\n");
      std::abort();
    }
  }
  return 0;
}
