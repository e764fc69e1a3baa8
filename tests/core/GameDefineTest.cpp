/*
 * Pins down the game's enums in three respects: their numeric values, their behaviour as flag
 * sets, and the conversion between members and names. The values are compared with literal
 * numbers, so reordering or inserting a member shows up here.
 */
#include <gtest/gtest.h>

#include "common/GameDefine.h"

namespace halvane {
namespace {

using namespace GameDefine;

TEST(GameDefine, StoredNumbersAreTheDeclaredOnes) {
  struct Case {
    int32_t actual, expected;
    const char* what;
  };
  const Case cases[] = {
      {ToInt(StageType::DemoPlay), 30, "StageType::DemoPlay"},
      {ToInt(DifficultyType::None), -1, "DifficultyType::None"},
      {ToInt(DifficultyType::Penance16), 19, "DifficultyType::Penance16"},
      {ToInt(MiniMapType::GameResult_Lose), 1, "MiniMapType::GameResult_Lose"},
      {ToInt(MiniMapType::SelectWay), 1, "MiniMapType::SelectWay"},
      {ToInt(SkillAppearType::MapRandomTargetOverHead), 7, "declared before MapRandom"},
      {ToInt(SkillAppearType::MapRandom), 6, "SkillAppearType::MapRandom"},
      {ToInt(SummonedSkillProperty::MassSupport), 201, "SummonedSkillProperty::MassSupport"},
      {ToInt(Temple_TileType::Carriage), 300, "Temple_TileType::Carriage"},
      {ToInt(LocalPushType::PurchaseFlatRateItme), 4001, "LocalPushType::PurchaseFlatRateItme"},
      {ToInt(AiActorType::None), 1, "AiActorType::None is a bit"},
      {ToInt(TimeScaleType::InGameDirecting), 3, "TimeScaleType::InGameDirecting"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.what;
  // Both members have the value 1, so the compiler can't tell them apart, and neither can a lookup
  // by value.
  EXPECT_EQ(MiniMapType::GameResult_Lose, MiniMapType::SelectWay);
}

TEST(GameDefine, FlagSetsCombineAndTestMemberByMember) {
  // 6 is binary 110: one bit belongs to Open and the other to Choose.
  const auto openChoose = static_cast<Temple_TileState>(6);
  EXPECT_TRUE(HasFlag(openChoose, Temple_TileState::Open));
  EXPECT_TRUE(HasFlag(openChoose, Temple_TileState::Choose));
  EXPECT_FALSE(HasFlag(openChoose, Temple_TileState::Fog));
  EXPECT_EQ(Temple_TileState::OpenChoose, Temple_TileState::Open | Temple_TileState::Choose);
  // Masking with the complement removes Choose and leaves Open. The XOR below clears Open in the
  // same way, but it would set the bit if it weren't there.
  EXPECT_EQ(Temple_TileState::Open, openChoose & ~Temple_TileState::Choose);
  EXPECT_EQ(Temple_TileState::Choose, openChoose ^ Temple_TileState::Open);

  auto actor = AiActorType::Hero | AiActorType::Ally;
  EXPECT_FALSE(HasFlag(actor, AiActorType::None));  // None is bit 1, not "nothing"
  actor |= AiActorType::None;
  EXPECT_TRUE(HasFlag(actor, AiActorType::None));
  EXPECT_TRUE(HasFlag(ChargeGauge_UIType_1_State::Init, ChargeGauge_UIType_1_State::None));
}

TEST(GameDefine, MemberNamesReadBack) {
  EXPECT_EQ("Normal", EnumToString(StageType::Normal));
  EXPECT_EQ("Penance7", EnumToString(DifficultyType::Penance7));
  EXPECT_EQ("GameResult_Lose", EnumToString(MiniMapType::SelectWay));  // the first name of 1
  EXPECT_EQ("OpenChoose", EnumToString(Temple_TileState::Open | Temple_TileState::Choose));
  // A value without a member comes back as its decimal digits, not as an empty string.
  EXPECT_EQ("12", EnumToString(static_cast<StageType>(12)));
  EXPECT_EQ(StageType::EndlessTower, EnumFromString<StageType>("EndlessTower"));
  EXPECT_EQ(DifficultyType::None, EnumFromString<DifficultyType>("None"));
  // Name lookup is case-sensitive, and an unknown name gives an empty optional.
  EXPECT_FALSE(EnumFromString<StageType>("normal").has_value());
  // The totals catch a member that was added to or dropped from the name table.
  EXPECT_EQ(21u, EnumInfoOf(DifficultyType{}).Members().size());
  EXPECT_EQ(14u, EnumInfoOf(SkillAppearType{}).Members().size());
}

}  // namespace
}  // namespace halvane
