// Which rules each stage type follows: only the Normal stage is steered directly; every other
// type loads a tile map and fails on the player's death; no type is entered from outside.
#include <gtest/gtest.h>

#include <vector>

#include "save/StageDataUtils.h"

using halvane::StageDataUtils;
using halvane::GameDefine::StageType;

namespace {

TEST(StageTypeRules, ByType) {
  for (StageType type :
       std::vector<StageType>{StageType::None, StageType::Normal, StageType::Dungeon, StageType::Raid,
                              StageType::Pub, StageType::Square, StageType::BattleRoyal}) {
    SCOPED_TRACE(static_cast<int>(type));
    const bool normal = type == StageType::Normal;
    EXPECT_EQ(StageDataUtils::CheckControlStage(type), normal);
    EXPECT_EQ(StageDataUtils::CheckLoadTileMap(type), !normal);
    EXPECT_EQ(StageDataUtils::CheckPlayerDeadFailStage(type), !normal);
    EXPECT_FALSE(StageDataUtils::CheckRunFromOutside(type));
  }
}

}  // namespace
