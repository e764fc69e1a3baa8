/*
 * Builds the data an AI hero starts from: its stats, looked up by key, grade and level, and its AI
 * tuning, chosen by AI level. Rates are laid over the stats afterwards through SetRate. The tuning
 * is read from one column of a constant table into a plain struct, and reaches an actor only when
 * ApplyTo copies it there.
 */
#include "battle/heroes/OtherPlayerData.h"

#include <array>
#include <optional>

#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/stats/CoreStats.h"

namespace halvane {

OtherPlayerData::OtherPlayerData(const std::string& key, int32_t grade, int32_t level)
    : Level(level), HeroKey(key), Grade(grade) {
  // Without stats to ask, HeroStatus keeps the empty status from its member initializer, so it is
  // not null after construction.
  if (std::optional<CoreStats> stats = PlayerSources::Current().Stats())
    HeroStatus = std::make_shared<MSP_Status>(stats->GetLocalHeroStatus(key, level, grade));
}

void OtherPlayerData::SetRate(float atkRate, float skillATKRate, float defRate, float hpRate) {
  // HeroStatus is a public pointer and may have been cleared, so a missing one is replaced by an
  // empty status first.
  if (!HeroStatus) HeroStatus = std::make_shared<MSP_Status>();
  // A rate of 1 passes 0, 1.5 passes 0.5 and 0.8 passes -0.2.
  HeroStatus->BuffStatus("Status_Type_ATK_Base_Rate", atkRate - 1);
  HeroStatus->BuffStatus("Status_Type_SkillAttack_Bonus_Rate", skillATKRate - 1);
  HeroStatus->BuffStatus("Status_Type_DEF_Base_Rate", defRate - 1);
  HeroStatus->BuffStatus("Status_Type_HP_Rate", hpRate - 1);
}

namespace {

// One column per AI level 0..3, then the column of every other level.
using Column = std::array<float, 5>;
struct Row {
  float OtherPlayerAIData::*field;
  Column values;
};
// The size must match the number of rows: a missing row would leave a null member pointer for the
// constructor to follow, and a Column with too few values is padded with zeros.
constexpr std::array<Row, 20> kTable{{
    {&OtherPlayerAIData::RunAwayChance, {0.2f, 0.5f, 0.7f, 0.8f, 0.7f}},
    {&OtherPlayerAIData::RunAwayMaxTime, {0.5f, 0.5f, 0.5f, 0.4f, 0.5f}},
    {&OtherPlayerAIData::RunAwayCoolTime_Min, {8, 3, 1, 0.5f, 1}},
    {&OtherPlayerAIData::RunAwayCoolTime_Max, {16, 5, 3, 0.8f, 3}},
    {&OtherPlayerAIData::RunAwayRange, {5, 15, 10, 10, 10}},
    {&OtherPlayerAIData::RunAwayHPRatio, {0.2f, 0.4f, 0.4f, 0.4f, 0.4f}},
    {&OtherPlayerAIData::RunAwayHPRatio_Target, {0.3f, 0.3f, 0.3f, 0.2f, 0.3f}},
    {&OtherPlayerAIData::KitingChance, {0.2f, 0.5f, 0.7f, 0.8f, 0.7f}},
    {&OtherPlayerAIData::KitingMaxTime, {1, 0.4f, 0.4f, 0.3f, 0.4f}},
    {&OtherPlayerAIData::KitingCoolTime_Min, {1.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    {&OtherPlayerAIData::KitingCoolTime_Max, {2.5f, 1.5f, 1.5f, 1, 1.5f}},
    {&OtherPlayerAIData::KitingMoveRange, {100, 100, 100, 100, 100}},
    {&OtherPlayerAIData::RoamChance, {0.8f, 0.8f, 0.8f, 0.8f, 0.8f}},
    {&OtherPlayerAIData::RoamStartPeriod, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f}},
    {&OtherPlayerAIData::RoamPeriod_Min, {2.5f, 1.5f, 0.3f, 0.3f, 0.3f}},
    {&OtherPlayerAIData::RoamPeriod_Max, {3.5f, 2.5f, 0.5f, 0.5f, 0.5f}},
    {&OtherPlayerAIData::RoamMaxDistance_FromBase, {16, 16, 16, 24, 16}},
    {&OtherPlayerAIData::SpaceOutChance, {0.8f, 0.6f, 0.4f, 0.2f, 0.2f}},
    {&OtherPlayerAIData::SpaceOutPeriod_Min, {10, 5, 0.5f, 0.5f, 0.5f}},
    {&OtherPlayerAIData::SpaceOutPeriod_Max, {20, 15, 10, 5, 5}},
}};
// Kept apart from kTable because it is a bool and the rows point at floats; the column order is
// the same.
constexpr std::array<bool, 5> kKitingOutOfAttackRange{true, true, false, false, false};

}  // namespace

OtherPlayerAIData::OtherPlayerAIData(int32_t aiLevel) {
  // Level 3 reads column 3, while -1 and 7 both read column 4. The range test comes before the
  // cast, so a negative level cannot become a huge index.
  const size_t column = aiLevel >= 0 && aiLevel <= 3 ? static_cast<size_t>(aiLevel) : 4;
  for (const Row& row : kTable) this->*row.field = row.values[column];
  KitingOutOfAttackRange = kKitingOutOfAttackRange[column];
}

void OtherPlayerAIData::ApplyTo(AIActor& actor) const {
  // The copy is field by field, so a field added to the struct needs a line here too, or the actor
  // keeps its own value.
  actor.RunAwayChance = RunAwayChance;
  actor.RunAwayMaxTime = RunAwayMaxTime;
  actor.RunAwayCoolTime_Min = RunAwayCoolTime_Min;
  actor.RunAwayCoolTime_Max = RunAwayCoolTime_Max;
  actor.RunAwayRange = RunAwayRange;
  actor.RunAwayHPRatio = RunAwayHPRatio;
  actor.RunAwayHPRatio_Target = RunAwayHPRatio_Target;
  actor.KitingChance = KitingChance;
  actor.KitingMaxTime = KitingMaxTime;
  actor.KitingCoolTime_Min = KitingCoolTime_Min;
  actor.KitingCoolTime_Max = KitingCoolTime_Max;
  actor.KitingMoveRange = KitingMoveRange;
  actor.KitingOutOfAttackRange = KitingOutOfAttackRange;
  actor.RoamChance = RoamChance;
  actor.RoamStartPeriod = RoamStartPeriod;
  actor.RoamPeriod_Min = RoamPeriod_Min;
  actor.RoamPeriod_Max = RoamPeriod_Max;
  actor.RoamMaxDistance_FromBase = RoamMaxDistance_FromBase;
  actor.SpaceOutChance = SpaceOutChance;
  actor.SpaceOutPeriod_Min = SpaceOutPeriod_Min;
  actor.SpaceOutPeriod_Max = SpaceOutPeriod_Max;
}

}  // namespace halvane
