/*
 * Turns the balance rows of a stage's star missions into objects, tests them against the run and
 * writes their text lines. GetCalculateMissions reads the mission keys from the NormalStage row,
 * builds one mission per key and marks it cleared, either because its star is already held or
 * because IsClearMission passes. SetMissionI2String reads the type, values and clear flag set
 * there, so a line turns yellow only if the marking came first.
 */
#include "world/stage/flow/InGameMissionData.h"

#include <memory>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "platform/Localization.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

using GameDefine::MissionType;

namespace {

// Whether most of the current team's heroes (more than `needed`) have the element.
bool TeamHasElement(GameDefine::ElementalType element, int32_t needed) {
  UserSecureDataManager* keys = StageDataLinks::Instance().UserData();
  Core* hub = Core::Instance();
  if (!keys || !hub) return false;
  const auto& heroes = hub->HeroesDataSet();
  int32_t count = 0;
  for (int32_t index : keys->GetCurrentHeroTeam()) {
    if (index == -1) continue;
    const auto it = heroes.find(index);
    if (it == heroes.end() || !it->second || !it->second->Status) continue;
    if (it->second->Status->statusElemetalType != element) continue;
    // Strictly more: with `needed` at 2, the third matching hero ends the search.
    if (++count > needed) return true;
  }
  return false;
}

}  // namespace

InGameMissionData::InGameMissionData(const base::Text& key) : missionKey(key) {
  MSPManager* balance = StageDataLinks::Instance().Balance();
  RecordPtr<MSP_StarGet> row;
  if (balance) {
    const auto& rows = balance->StarGet();
    const auto it = rows.find(key.str());
    if (it != rows.end()) row = it->second;
  }
  // The type then stays None, which IsClearMission treats like StageClear, so a mission without a
  // row still passes on any stage that was not lost.
  if (!row) {
    GameUtils::Error("[Send TO Web Server]Ket Not Found : " + key.str());
    return;
  }
  missionType = static_cast<MissionType>(row->Type);
  var_0 = base::Items(row->Var_0);
  var_1 = base::Items(row->Var_1);
  var_2 = row->Var_2;
  description_Key = row->DescriptionText_Key;
}

std::optional<std::vector<InGameMissionData>> InGameMissionData::GetCalculateMissions(
    const StageResultData& data) {
  if (!data.stageDataSet) return std::nullopt;
  const std::string stageKey = data.stageDataSet->stageLevel.str();
  MSPManager* balance = StageDataLinks::Instance().Balance();
  RecordPtr<MSP_NormalStage> row;
  if (balance) {
    const auto& rows = balance->NormalStage();
    const auto it = rows.find(stageKey);
    if (it != rows.end()) row = it->second;
  }
  if (!row) {
    GameUtils::Error("[NorMalStage]Ket Not Found : " + stageKey);
    return std::nullopt;
  }
  const bool failed = IsLostResult(data.resultType);
  std::vector<InGameMissionData> missions;
  const auto& keys = base::Items(row->MissionType);
  for (size_t i = 0; i < keys.size(); ++i) {
    InGameMissionData mission(keys[i]);
    bool held = false;
    // Stars belong to missions by position in the row; a fourth or later key has no star and is
    // always tested.
    if (data.starData) {
      if (i == 0) held = data.starData->star_A;
      if (i == 1) held = data.starData->star_B;
      if (i == 2) held = data.starData->star_C;
    }
    if (held) {
      mission.isClear = true;
      mission.newClear = false;
    } else {
      // The mission must still be unmarked here, because IsClearMission returns true at once for a
      // set isClear. Without a running result it stays uncleared.
      const bool clear = data.ingameResult && IsClearMission(mission, *data.ingameResult, failed);
      mission.isClear = mission.newClear = clear;
    }
    missions.push_back(std::move(mission));
  }
  return missions;
}

bool InGameMissionData::IsClearMission(const InGameMissionData& mission, const Data_InGameResult& result,
                                       bool failed) {
  if (mission.isClear) return true;
  switch (mission.missionType) {
    case MissionType::None:
    case MissionType::StageClear:
      return !failed;
    case MissionType::Hero_DeadCnt: {
      const int32_t deaths = result.GetTotalDeadCount();
      // With var_2 at 2, two deaths pass and three fail. No deaths pass whatever the limit is.
      return !failed && (deaths == 0 || deaths <= mission.var_2);
    }
    case MissionType::TimeAttack:
      // The limit is in seconds and is widened to 64 bits before it becomes ticks, so the product
      // cannot overflow 32 bits. A run of exactly var_2 seconds fails.
      return !failed && result.GetTotalPlayedTime() < int64_t{mission.var_2} * base::TimeSpan::TicksPerSecond;
    case MissionType::Hero_Elemental:
      return !failed && !mission.var_1.empty() &&
             TeamHasElement(static_cast<GameDefine::ElementalType>(mission.var_1.front()), mission.var_2);
    case MissionType::Hero_UseSkill: {
      int64_t total = 0;
      for (const auto& [skill, uses] : result.useHeroSkill) total += uses;
      for (const base::Text& entry : mission.var_0) {
        // The key "0" tests the uses of all skills together: with var_2 at 5, a total of 4 fails
        // and 5 passes.
        if (entry.str() == "0") {
          if (total < mission.var_2) return false;
          continue;
        }
        const auto it = result.useHeroSkill.find(entry.str());
        if (it == result.useHeroSkill.end() || it->second > mission.var_2) return false;
      }
      return true;
    }
    case MissionType::Monster_Kill: {
      if (failed || mission.var_1.empty()) return false;
      const auto it =
          result.elementalKillCnt.find(static_cast<GameDefine::ElementalType>(mission.var_1.front()));
      // An element with no entry in the kill counts fails, even if var_2 is 0.
      return it != result.elementalKillCnt.end() && it->second >= mission.var_2;
    }
    case MissionType::Hero_GetItem:
      for (size_t j = 0; j < mission.var_0.size(); ++j) {
        const auto it = result.totalItemTemp.find(mission.var_0[j].str());
        // Amounts pair with item keys by index. A key without an amount needs 0, yet the item must
        // still have an entry in the result.
        const double needed = j < mission.var_1.size() ? mission.var_1[j] : 0;
        if (it == result.totalItemTemp.end() || it->second < needed) return false;
      }
      return true;
  }
  // Reached when the row's Type, cast without a range check, matches none of the cases.
  return false;
}

void InGameMissionData::SetMissionI2String(platform::TextObject* text, const InGameMissionData& mission) {
  const std::string& key = mission.description_Key.str();
  // An empty var_1 gives 0, so the two-argument lines still get both values.
  const int32_t first = mission.var_1.empty() ? 0 : mission.var_1.front();
  switch (mission.missionType) {
    case MissionType::StageClear:
      GameUtils::I2Format(text, key);
      break;
    case MissionType::Hero_DeadCnt:
      // A limit of 0 is written without an argument, the others with their number.
      if (mission.var_2 != 0)
        GameUtils::I2Format(text, key, {mission.var_2});
      else
        GameUtils::I2Format(text, key);
      break;
    case MissionType::TimeAttack:
      // Seconds become whole minutes: 180 shows 3, and 200 also shows 3.
      GameUtils::I2Format(text, key, {mission.var_2 / 60});
      break;
    case MissionType::Hero_UseSkill:
      GameUtils::I2Format(text, key, {mission.var_2});
      break;
    case MissionType::Hero_Elemental:
    case MissionType::Monster_Kill:
    case MissionType::Hero_GetItem:
      GameUtils::I2Format(text, key, {first, mission.var_2});
      break;
    default:
      return;
  }
  // Tests isClear and not newClear, so stars held from earlier runs are coloured too.
  if (!text || !mission.isClear) return;
  // Kept on the localiser, the colour survives the player changing the language.
  platform::Localize* bound = text->GetLocalize();
  if (bound && !bound->Term().empty())
    bound->SetDecoration("<color=yellow>", "</color>");
  else
    text->text = "<color=yellow>" + text->text + "</color>";
}

}  // namespace halvane
