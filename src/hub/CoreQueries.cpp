/*
 * Answers questions about progress and content by looking up balance rows and decoding the JSON
 * texts inside them, and also handles monster files, mop-up results and the stage entry request.
 * Lookups that fail are logged and mostly return an empty list, null or a fixed default, so
 * callers must handle those values. Two answers are kept in the hub after the first success: the
 * list of opened chapters and the difficulty limit. Stage order is worked out as a pair of
 * difficulty and chapter, where passing the last chapter moves on to the next difficulty.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "base/Mathf.h"
#include "base/TextEncoding.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "hub/Core.h"
#include "platform/JsonNumbers.h"
#include "save/UserSecureDataManager.h"

// The hub's queries about chapters, stages, difficulties and app versions.
namespace halvane {

using GameDefine::DifficultyType;
using GameDefine::StageType;

namespace {

// A plain step on the numeric value with no range check; the caller has to compare the result with
// the known limits.
DifficultyType Shift(DifficultyType difficulty, int32_t by) {
  return static_cast<DifficultyType>(ToInt(difficulty) + by);
}

}  // namespace

std::vector<int32_t> Core::GetVersionData(std::string_view rawData) {
  return GetVersionData(rawData, StaticSet::AppVersionCode);
}

// Picks the numbers of the highest version that isn't newer than the app. With entries for
// versions 0, 10 and 20 and app code 15, the first two are taken in turn and 20 is passed over, so
// the list of version 10 is returned. The entries may come in any order.
std::vector<int32_t> Core::GetVersionData(std::string_view rawData, int32_t appVersionCode) {
  std::vector<int32_t> result;
  try {
    const nlohmann::json list = rawData.empty() ? nlohmann::json() : nlohmann::json::parse(rawData);
    // Balance texts hold a list; an empty cell reads as no versions at all.
    if (list.is_null()) return result;
    if (!list.is_array()) throw std::runtime_error("version data is not a list");
    // Below 0, so that an entry for version 0, which includes one with no Version field, can still
    // be chosen.
    int32_t best = -1;
    for (const nlohmann::json& entry : list) {
      if (!entry.is_object()) throw std::runtime_error("version data entry is not a record");
      const auto versionField = entry.find("Version");
      const int32_t version = versionField == entry.end() ? 0 : platform::JsonInteger<int32_t>(*versionField);
      // The strict comparison keeps the first of two entries with the same version.
      if (version > best && version <= appVersionCode) {
        best = version;
        const auto datas = entry.find("Datas");
        // A chosen entry without Datas replaces an earlier list with an empty one, so a newer
        // version can withdraw what an older one listed.
        result = datas == entry.end() || datas->is_null() ? std::vector<int32_t>()
                                                          : platform::JsonIntegers<int32_t>(*datas);
      }
    }
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
    // One malformed entry voids the whole text: a list already picked from an earlier entry is
    // dropped as well.
    return {};
  }
  return result;
}

std::vector<int32_t> Core::GetVersionOpenedChapter() {
  // An empty list doesn't count as cached. After a missing manager, missing row or unreadable
  // text, the next call tries again; once filled, the list isn't read from the balance data again
  // here.
  if (!openedChapterList.empty()) return openedChapterList;
  if (!mspManager) return {};
  const auto& rows = mspManager->Game_Base();
  const auto row = rows.find("Game_Base_ChapterOpen");
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound("Game_Base_ChapterOpen");
    return {};
  }
  openedChapterList = GetVersionData(row->second->Var_5.str());
  return openedChapterList;
}

std::vector<int32_t> Core::GetVersionRandomBoxChance(std::string_view key) {
  if (!mspManager) return {};
  const auto& rows = mspManager->RandomBox();
  const auto row = rows.find(std::string(key));
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound(key);
    return {};
  }
  // Decoded on each call, because the result depends on the key.
  return GetVersionData(row->second->Mixed_ChangeRandom_Chance_VersionList.str());
}

Core::DifficultyAndChapter Core::GetNextStageDifAndChapter(DifficultyType dif, int32_t chapter) const {
  // After the last chapter comes chapter 1 of the next difficulty. If CurrentMaxChapter were 12,
  // chapter 11 would lead to 12 in the same difficulty, and 12 to chapter 1 one step up.
  if (chapter >= StageFlowLink::CurrentMaxChapter) return {Shift(dif, 1), 1};
  return {dif, chapter + 1};
}

Core::DifficultyAndChapter Core::GetPrevStageDifAndChapter(DifficultyType dif, int32_t chapter) const {
  if (chapter > 1) return {dif, chapter - 1};
  // Mirrors GetNextStageDifAndChapter: going back from chapter 1 lands on the last chapter of the
  // difficulty below.
  return {Shift(dif, -1), StageFlowLink::CurrentMaxChapter};
}

Core::DifficultyAndChapter Core::GetLimitPenance() {
  // None marks the limit as not read yet. The first successful read fills _limitDiff, and later
  // changes to the row aren't picked up while it stays filled.
  if (_limitDiff.first != DifficultyType::None) return _limitDiff;
  if (mspManager) {
    const auto& rows = mspManager->Game_Base();
    const auto row = rows.find("Game_Base_NormalStage_Lock");
    if (row != rows.end() && row->second) {
      // The difficulty comes from Var_1, cut to a whole number, and the chapter from Var_0.
      _limitDiff = {static_cast<DifficultyType>(base::TruncateToInt(row->second->Var_1)), row->second->Var_0};
      return _limitDiff;
    }
  }
  // Not cached, so that the row is looked for again once the balance data has it.
  GameUtils::Error("Key Not Found : Game_Base_NormalStage_Lock");
  return {DifficultyType::Penance6, 12};
}

bool Core::CanShowPenanceOpenMsg(DifficultyType dif, int32_t chapter) {
  // True when the next step crosses the locked difficulty but stays within CurrentMaxDifficulty.
  // Since GetNextStageDifAndChapter raises the difficulty just at the last chapter, a player at
  // the limit sees false in the earlier chapters and true in the last one.
  const DifficultyType next = GetNextStageDifAndChapter(dif, chapter).first;
  return ToInt(next) > ToInt(GetLimitPenance().first) &&
         ToInt(next) <= ToInt(StageFlowLink::CurrentMaxDifficulty);
}

std::vector<GameDefine::ElementalType> Core::GetElementaltypesOfNormalChapter(int32_t chapter) {
  std::vector<GameDefine::ElementalType> result;
  if (!mspManager) return result;
  const auto& rows = mspManager->Game_Base();
  const auto row = rows.find("Game_Base_NormalStage_Info_Elemental");
  // Var_3 itself and its first text are both needed below; the empty check keeps front() from
  // being called on an empty list.
  if (row == rows.end() || !row->second || !row->second->Var_3 || row->second->Var_3->empty()) {
    GameUtils::ReportKeyNotFound("Game_Base_NormalStage_Info_Elemental");
    return result;
  }
  try {
    const nlohmann::json doc = nlohmann::json::parse(row->second->Var_3->front().str());
    if (!doc.is_array()) throw std::out_of_range("the elemental lists are not a list");
    std::vector<std::vector<int32_t>> lists;
    // The lists are decoded in full before the chapter is looked up, so one bad list leaves even
    // the other chapters without elements.
    for (const nlohmann::json& list : doc) lists.push_back(platform::JsonIntegers<int32_t>(list));
    // Chapters count from 1 and lists from 0: chapter 3 reads lists[2]. Testing for values below 1
    // first also keeps a negative chapter from turning into a huge unsigned number.
    if (chapter < 1 || static_cast<size_t>(chapter) > lists.size())
      throw std::out_of_range("no elements for chapter " + std::to_string(chapter));
    for (int32_t element : lists[static_cast<size_t>(chapter - 1)])
      result.push_back(static_cast<GameDefine::ElementalType>(element));
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
    // Throws away elements added before the failure, so callers get a whole list or an empty one.
    result.clear();
  }
  return result;
}

std::string Core::GetStageTypeName(StageType stageType) {
  switch (stageType) {
    case StageType::Dungeon:
      return GameUtils::I2Format("UI_World_Dungeon");
    case StageType::Raid:
      return GameUtils::I2Format("UI_Raid_Text_Title");
    case StageType::BattleRoyal:
      return GameUtils::I2Format("UI_BattleRoyal_Title");
    case StageType::EndlessTower:
      return GameUtils::I2Format("UI_EndlessTowerTitle");
    // Types without a case of their own share the world map title.
    default:
      return GameUtils::I2Format("Item_WorldMap_Title");
  }
}

RecordPtr<MSP_NormalStage> Core::GetNormalStage(int32_t chapter, int32_t stage) {
  if (!mspManager) return nullptr;
  // Row keys are built from both numbers, for example Chapter3_Stage7, and have to match the
  // table's spelling exactly.
  const std::string key = base::Format("Chapter{0}_Stage{1}", chapter, stage);
  const auto& rows = mspManager->NormalStage();
  const auto row = rows.find(key);
  if (row == rows.end()) {
    GameUtils::ReportKeyNotFound(key);
    return nullptr;
  }
  return row->second;
}

void Core::SetCamera2DOnOff(bool onOff) {
  // Remembered even when no game scene exists; the controller is switched just when there is one.
  _Camera2DOnOff = onOff;
  if (InGameLink* inGame = InGameLink::Instance()) inGame->SetCamera2DControllerEnabled(onOff);
}

// Loads and decodes one monster file and returns the result without storing it in the hub. A
// missing file and an unreadable one both return null, and the log tells them apart.
RecordPtr<MSP_TileMonsterDataSet> Core::DeserializeAndApply_Monster(std::string_view filename) {
  const std::string name(filename);
  std::optional<std::vector<uint8_t>> bytes;
  if (textAssets) bytes = textAssets->Load("MapData/MonsterData/" + name);
  if (!bytes) {
    engine::WriteLog(engine::LogLevel::Error, "Monster file not found (" + name + ")");
    return nullptr;
  }
  std::string error;
  std::optional<RecordPtr<MSP_TileMonsterDataSet>> decoded =
      serialization::Decode<RecordPtr<MSP_TileMonsterDataSet>>(*bytes, &error);
  if (!decoded) {
    engine::WriteLog(engine::LogLevel::Error, "Monster file unreadable (" + name + "): " + error);
    return nullptr;
  }
  GameUtils::Log(base::Format("MonsterData Load Complete: {0}, {1} bytes", name, bytes->size()));
  return *decoded;
}

void Core::GetNormalStageMopupReward(int32_t chapter, int32_t startStage, int32_t lastStage) {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  StageFlowLink* flow = StageFlowLink::Instance();
  if (!keys || !flow) return;
  // A range already marked as mopped up is left at once, which keeps its result from being updated
  // twice. The mark is set in the last step, after UpdateRunningResult.
  if (keys->GetStageLoadData().CheckStageMopup(startStage, lastStage)) return;

  int32_t totalExp = 0;
  // This sum goes to the log and nowhere else; the figures logged afterwards come from
  // UpdateRunningResult. lastStage itself isn't part of the sum.
  for (int32_t stage = startStage; stage < lastStage; ++stage)
    totalExp += flow->TotalMonsterExpForMopup(chapter, stage);
  GameUtils::Log(base::Format("GetNormalStageMopupReward {0} {1}\n", startStage, lastStage) +
                 base::Format("TotalEXP : {0} / TotalItems : {1}", totalExp, 0));

  const MopupResult result = flow->UpdateRunningResult();
  GameUtils::Log(base::Format("GetNormalStageMopupReward InGameResult EXP:{0} / ", result.obtainedExp) +
                 base::Format("Gold:{0} / ETC:{1}\n", CurrencyUtils::ToCostString(result.obtainedGold),
                              result.obtainedEtc));

  keys->SetStageMopupCheckData({startStage, lastStage}, true);
}

engine::Task<void> Core::CheckCanEnter_ChapterStage() {
  // Weak handles are taken before the wait, because the hub can be destroyed while the request is
  // pending and this would then point to nothing. After the wait, members are reached through
  // self.
  engine::Ref<Core> self = this;
  engine::Ref<SignalRManagerLink> client = signalRManager;
  if (!client) co_return;
  if (userSecureDataManager) (void)userSecureDataManager->GetData_Double("Item_ETC_Energy", 0);
  engine::Task<EnterStageAnswer> request = client->EnterStage(1, 1);
  const EnterStageAnswer answer = co_await std::move(request);
  // The hub may have gone while the answer was on its way.
  if (!self || !self->userSecureDataManager) co_return;
  // Both flags must be set before the save data is touched. Energy and its charging time are then
  // overwritten together with the answer's values.
  if (answer.success && answer.isSuccess) {
    self->userSecureDataManager->SetData("Item_ETC_Energy", answer.Item_ETC_Energy);
    self->userSecureDataManager->SetData("LatestEnergyChargingTicks", answer.LatestEnergyChargingTicks);
  }
}

int32_t Core::GetDayAfterJoined() {
  const int64_t created = userSecureDataManager ? userSecureDataManager->GetCreateDate() : 0;
  const base::DateTime today = GameUtils::GetGameTime().Date();
  const base::DateTime joined = base::DateTime(created).Date();
  // Counts changes of calendar date, not full 24-hour spans: joining at 23:50 and asking at 00:10
  // the next day gives 1, and the day of joining gives 0.
  return static_cast<int32_t>((today.Ticks() - joined.Ticks()) / base::TimeSpan::TicksPerDay);
}

std::string Core::ByteToString(std::span<const uint8_t> strByte) {
  // The bytes pass through a UTF-8 clean-up, so binary data may not survive the way through here
  // and back through StringToByte, which copies bytes unchanged.
  return base::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(strByte.data()), strByte.size()));
}

std::vector<uint8_t> Core::StringToByte(std::string_view str) {
  return std::vector<uint8_t>(str.begin(), str.end());
}

}  // namespace halvane
