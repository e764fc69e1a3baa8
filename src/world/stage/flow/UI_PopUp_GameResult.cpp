/*
 * Reports a finished stage run to the game server and writes what the server grants into the local
 * store and the hub before the result popup is shown. SetGameResultAndRefresh keeps the result and
 * starts Refresh_Async, which hides the popup, awaits the report, stores stars, fills gaps in the
 * hero team and then shows the screen. The report's callback sets reportCode and fills rewardList
 * and the level-up data, so code that reads them must run after that await. The ad bonus and the
 * line-up change are separate requests, and the bonus rewrites counts in the same rewardList.
 */
#include "world/stage/flow/UI_PopUp_GameResult.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageAutoTestLink.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

using ResponseCode = NetworkDefine::ResponseCode;

// Looked up on each call and not kept, so a caller gets null whenever the hub or the manager is
// not there and has to check for it.
UserSecureDataManager* Store() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

// Null also when the hub's manager is of another type than SignalRManager, since the cast is a
// checked one.
SignalRManager* Client() {
  Core* hub = Core::Instance();
  return hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
}

void ForceSemiOverlay(bool on) {
  Core* hub = Core::Instance();
  if (hub && hub->signalRLoadingUI) hub->signalRLoadingUI->SetForceSemiLoading(on);
}

// Null when the hub, the balance or the row is missing; the key has the form Refresh_Async builds
// for stageKey.
RecordPtr<MSP_NormalStage> NormalStageRow(const std::string& key) {
  Core* hub = Core::Instance();
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  if (!balance) return nullptr;
  const auto& rows = balance->NormalStage();
  const auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second;
}

RecordPtr<MSP_Costume> CostumeRow(const std::string& key) {
  Core* hub = Core::Instance();
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  if (!balance) return nullptr;
  const auto& rows = balance->Costume();
  const auto it = rows.find(key);
  return it == rows.end() ? nullptr : it->second;
}

// Adds the item to the list, summing the count into an entry of the same key.
void MergeByKey(std::vector<MSP_ItemData>& list, MSP_ItemData item) {
  // Only the key decides, so a merged entry keeps the schema of the first item seen. Counts of 50
  // and 30 under one key become a single entry of 80.
  const auto same = std::find_if(list.begin(), list.end(), [&item](const MSP_ItemData& held) {
    return held.Key.str() == item.Key.str();
  });
  if (same != list.end()) {
    same->Count += item.Count;
    return;
  }
  list.push_back(std::move(item));
}

engine::Ref<UI_PopUp_GameResult>& LastSetUpRef() {
  static engine::Ref<UI_PopUp_GameResult> last;
  return last;
}

}  // namespace

UI_PopUp_GameResult* UI_PopUp_GameResult::LastSetUp() { return LastSetUpRef().Get(); }

void UI_PopUp_GameResult::RegisterTemplate() {
  const std::string path = std::string("PopUpPools/") + PopUpName;
  // A template already registered at this path stays in place, so the bare popup never replaces it
  // and a repeated call does nothing.
  if (engine::TemplateRegistry::Global().Contains(path)) return;
  engine::TemplateRegistry::Global().Register(
      path, [](engine::GameObject& root) { root.AddComponent<UI_PopUp_GameResult>(); });
}

void UI_PopUp_GameResult::SetGameResultAndRefresh(std::shared_ptr<StageResultData> inStageResultData,
                                                  std::function<void()> onLoadMainMenu) {
  // The finished run is no longer offered for resumption.
  if (UserSecureDataManager* store = Store()) {
    // Without a result the keys of difficulty 0 are the ones reset.
    const int32_t difficulty = inStageResultData && inStageResultData->stageDataSet
                                   ? static_cast<int32_t>(inStageResultData->stageDataSet->difficultyType)
                                   : 0;
    store->SetData(base::Format("NormalStageLevelRoom_{0}", difficulty), "");
    store->SetData(base::Format("NormalStageLevelFloor_{0}", difficulty), "1");
  }
  if (views) views->DisableButtons();
  _stageResultData = std::move(inStageResultData);
  OnLoadMainMenu = std::move(onLoadMainMenu);
  // Cleared before the new report goes out, so a report that never gets an answer cannot pass for
  // the previous run's Success.
  reportCode.reset();
  LastSetUpRef() = this;
  refresh_ = Refresh_Async();
  if (InGame* root = InGame::Instance()) root->TimeFasterType = GameDefine::TimeFasterType::Normal;
  InGameLink::TimeScale = 1.0f;
}

// Everything the views read is settled while the popup is inactive; it becomes active only after
// the report and the team fill are over.
engine::Task<void> UI_PopUp_GameResult::Refresh_Async() {
  if (engine::GameObject* object = gameObject()) object->SetActive(false);
  GameUtils::Log("UI_PopUp_GameResult / Refresh_Async()");
  rewardList.clear();
  _newCostumeList.clear();
  ForceSemiOverlay(true);
  // This copy keeps the result alive across the awaits below, as `result` refers into it and the
  // member can be replaced meanwhile.
  const std::shared_ptr<StageResultData> data = _stageResultData;
  if (!data || !data->stageDataSet || !data->ingameResult) {
    GameUtils::Error("Not Set StageResult Data : the result screen was opened without a result");
    co_return;
  }
  const Data_InGameResult& result = *data->ingameResult;
  isHeroGreaterOneDead = result.GetTotalDeadCount() > 0;
  isFail = IsLostResult(data->resultType);
  // Played time is counted in ticks. The limit is widened to 64 bits before the multiplication: at
  // ten million ticks a second, 215 seconds no longer fit in 32 bits.
  isLimitTimeOut = result.GetTotalPlayedTime() >= int64_t{_limitSecond} * base::TimeSpan::TicksPerSecond;
  const int32_t chapter = data->stageDataSet->chapterLevel;
  const int32_t stage = data->stageDataSet->level;
  // Chapter 3, stage 5 gives "Chapter3_Stage5", the key used for the stars, the first-clear flag
  // and the balance row alike.
  stageKey = base::Format("Chapter{0}_Stage{1}", chapter, stage);

  UserSecureDataManager* store = Store();
  // Read ahead of the writes below, because the new stars are the difference between this state
  // and the run's own stars.
  const Data_StageStar before = store ? store->GetStageStarData(stageKey) : Data_StageStar{};
  if (isFail) {
    co_await SendClearResult(false, {});
  } else {
    const Data_StageStar now = data->starData.value_or(Data_StageStar{});
    // The server gets the union of old and new stars, while newStars holds only those gained now.
    // With A held before and A and B earned in this run, gainStars is {0, 1} and newStars has B
    // alone.
    OrderedSet<int32_t> gainStars;
    if (now.star_A || before.star_A) gainStars.insert(0);
    if (now.star_B || before.star_B) gainStars.insert(1);
    if (now.star_C || before.star_C) gainStars.insert(2);
    const Data_StageStar newStars(now.star_A && !before.star_A, now.star_B && !before.star_B,
                                  now.star_C && !before.star_C);
    co_await SendClearResult(true, gainStars);
    // Stars and the first-clear flag are the server's to grant: a refused report leaves no star
    // and no stage opened that the server does not know of.
    if (store && reportCode == ResponseCode::Success) {
      if (newStars.star_A || newStars.star_B || newStars.star_C)
        store->SetNewStageStarClearData(stageKey, newStars);
      store->SetStageStarData(stageKey, gainStars);
      store->SetData("IsStageFirstClearRewardAcquired" + stageKey, "true");
    }
    // Comes after the report because ApplyClearAnswer may have put new heroes into the hub. It
    // runs for any win, even one whose report was refused.
    co_await CompleteHeroTeam();
  }
  // The lobby's idle-hunting diorama shows the team as it now is.
  if (MainMenuLink* lobby = MainMenuLink::Instance())
    if (lobby->HasAutoPlayActorsViewer()) lobby->AutoPlay_RefreshToAotoPlayActor();
  if (views) views->ShowRefreshedResult();
  ForceSemiOverlay(false);
  if (engine::GameObject* object = gameObject()) object->SetActive(true);
  // Has to follow SetActive(true), as the timer it may start is bound to the popup being disabled.
  FeedAutoTest();
}

// Passes the outcome and rewards to a recording test run. If that run also progresses by itself,
// the lobby callback is wrapped to continue the test afterwards and the lobby button is pressed by
// a timer.
void UI_PopUp_GameResult::FeedAutoTest() {
  StageAutoTestLink* run = StageAutoTestLink::Instance();
  if (!run || !run->RecordsInGameResult() || !_stageResultData) return;
  run->SetTestLogData_GameResult(!isFail);
  run->SetTestLogData_GameResultData(_stageResultData->ingameResult);
  std::vector<std::pair<std::string, double>> granted;
  for (const MSP_ItemData& item : rewardList) granted.emplace_back(item.Key.str(), item.Count);
  run->SetTestLogData_GameResultRewards(granted);
  // Only the automated play goes on by itself; another runner presses the result's buttons.
  if (!run->CheckInGameAutoProgress()) return;
  // The earlier callback is moved into the new one and runs first, so the lobby load is requested
  // before the test goes on. The test link is looked up again inside, since it may be gone by
  // then.
  std::function<void()> before = std::move(OnLoadMainMenu);
  OnLoadMainMenu = [before = std::move(before)] {
    if (before) before();
    if (StageAutoTestLink* still = StageAutoTestLink::Instance()) still->TryContinueAutoTest();
  };
  // The press waits for the frame after the screen is up, as a finger would; the timer ends with
  // the screen.
  engine::Timer(
      0,
      [this] {
        if (views) views->PressLobbyButton();
      },
      engine::TimeKind::Unscaled)
      .AddTo(this, engine::EndOn::Disable);
}

// Needs _stageResultData and its stageDataSet to be set, which Refresh_Async checks first. When
// there is no client or the request cannot be built, reportCode stays unset, which callers read as
// not accepted.
engine::Task<void> UI_PopUp_GameResult::SendClearResult(bool isClear, OrderedSet<int32_t> gainStars) {
  SignalRManager* client = Client();
  StageManager* owner = StageManager::Current();
  if (!client) {
    GameUtils::Error("UI_PopUp_GameResult / no game-server client for the clear report");
    if (owner) owner->ClearDropMonsterIDs();
    co_return;
  }
  auto request = RequestBase::GetRequest<REQ_InGame_StageClearResult_v2>();
  request.chapter = _stageResultData->stageDataSet->chapterLevel;
  request.stage = _stageResultData->stageDataSet->level;
  if (owner) request.monsterKey = owner->GetDropMonsterIDs();
  request.isClear = isClear;
  request.gainStars = std::move(gainStars);
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return;
  auto pending = client->CallProtocolAsync<RES_InGame_StageClearResult_v2>(
      *root,
      [this, isClear](ResponseCode code, std::optional<RES_InGame_StageClearResult_v2> answer) {
        // The drops were reported either way: they are not sent again.
        if (StageManager* current = StageManager::Current()) current->ClearDropMonsterIDs();
        // A Success without a body that reads is no accepted report.
        reportCode = code == ResponseCode::Success && !answer ? ResponseCode::Fail : code;
        if (code != ResponseCode::Success || !answer) return;
        // A lost run takes nothing from the answer but the battle pass experience; a negative
        // value leaves the hub's figure as it is.
        if (!isClear) {
          if (answer->BattlePass_CurrentExp >= 0)
            if (Core* hub = Core::Instance()) hub->SetBattlePassUserDataExp(answer->BattlePass_CurrentExp);
          return;
        }
        ApplyClearAnswer(*answer);
      },
      NetworkDefine::LoadingType::Semi);
  co_await std::move(pending);
}

// Called for a win whose answer was read. Rewards are decoded and merged first, then the costume
// check runs over the merged list, and the hero, equipment, item and shop data follow.
void UI_PopUp_GameResult::ApplyClearAnswer(const RES_InGame_StageClearResult_v2& answer) {
  Core* hub = Core::Instance();
  UserSecureDataManager* store = Store();
  isFirstClear = answer.isFirstClear;
  if (store && answer.data) store->SetDailyAdsInfo(*answer.data, answer.adKey.str());
  if (hub && answer.BattlePass_CurrentExp >= 0) hub->SetBattlePassUserDataExp(answer.BattlePass_CurrentExp);
  if (store) {
    // A zero in one of these fields leaves the stored progress untouched.
    if (answer.AutoRewardChapter != 0) store->SetData("AutoRewardChapter", answer.AutoRewardChapter);
    if (answer.MaxClearedChapter != 0) store->SetData("MaxClearedChapter", answer.MaxClearedChapter);
    if (answer.MaxClearedStage != 0) store->SetData("MaxClearedStage", answer.MaxClearedStage);
  }

  // An item the answer carries but that does not decode is left out; the rest still counts.
  std::vector<MSP_ItemData> merged;
  for (const RecordBytes& bytes : answer.rewardItems) {
    std::string error;
    std::optional<MSP_ItemData> item =
        bytes ? serialization::Decode<MSP_ItemData>(*bytes, &error) : std::optional<MSP_ItemData>{};
    if (!item) {
      GameUtils::Error("UI_PopUp_GameResult / a reward item that does not decode is skipped: " + error);
      continue;
    }
    MergeByKey(merged, std::move(*item));
  }
  const RecordPtr<MSP_NormalStage> row = NormalStageRow(stageKey);
  const auto& missions = _stageResultData->inGameStageMission;
  // User experience comes from the balance row and not from the answer's items, and is added only
  // if the first mission is newly cleared. It goes through the merge too, so an item already under
  // that key grows instead of appearing twice.
  if (row && !missions.empty() && missions.front().newClear) {
    MSP_ItemData exp;
    exp.Key = UserExpItem;
    exp.Schema = Core::ConsumableSchema;
    exp.Count = row->ClearReward_UserExp;
    MergeByKey(merged, std::move(exp));
  }
  for (MSP_ItemData& item : merged) {
    if (item.Schema.str() == "Costume" && store) {
      const std::string countKey = "HeroAcquisitionCount_" + item.Key.str();
      // A missing or unreadable count reads as 0, so the costume counts as new: the count becomes
      // 1 and, if its balance row exists, it joins the showcase list. With a count of 2 nothing is
      // stored here, yet the item is still listed as a reward. As duplicates were merged before,
      // one costume is showcased once.
      const int32_t owned = UserDataText::TryParseInt32(store->GetData(countKey).str()).value_or(0);
      if (owned <= 0) {
        store->SetData(countKey, 1);
        if (RecordPtr<MSP_Costume> costume = CostumeRow(item.Key.str())) _newCostumeList.push_back(costume);
      }
    }
    rewardList.push_back(std::move(item));
  }
  // A new costume is shown by its showcase once the result is accepted: its template file (a large
  // one) parses on the template thread while the player reads the result.
  if (!_newCostumeList.empty()) engine::DataTemplates::Prefetch({"PopUpPools/UI_Popup_RandomBox_NewCostume"});

  // A current level below 1 means the answer brings no level data: the stored level and experience
  // stay, and an earlier level-up is dropped so that it is not shown again.
  if (answer.UserLevel_Current >= 1) {
    LevelUpRewardData =
        UserLevelUpReward{answer.UserLevel_Prev, answer.UserLevel_Current, answer.levelUpReward};
    if (store) {
      store->SetData("UserLevel", answer.UserLevel_Current);
      store->SetData("UserExp", answer.UserExp);
      store->SetData("UserExpPercent", answer.UserExpPercent);
    }
  } else {
    LevelUpRewardData.reset();
  }

  if (hub) {
    // Each record is decoded by itself, so one that fails is logged and the others are still
    // taken.
    for (const auto& [index, bytes] : answer.HeroDataset) {
      if (!bytes || !hub->SetHeroData(index, *bytes))
        GameUtils::Error(
            base::Format("UI_PopUp_GameResult / hero {0} does not decode and is skipped", index));
    }
    for (const auto& [tab, slots] : answer.EquipmentItemDataset) {
      for (const auto& [slot, bytes] : slots) {
        if (!bytes || !hub->SetEquipmentData(tab, slot, *bytes))
          GameUtils::Error(
              base::Format("UI_PopUp_GameResult / item {0}/{1} does not decode and is skipped", tab, slot));
      }
    }
    // Amounts are set as given and not added to what is held, in the hub and in the store alike,
    // so the two agree.
    for (const auto& [key, amount] : answer.EtcItemDataset) {
      hub->SetEquipmentData(key, amount);
      if (store) store->SetData(key, amount);
    }
  }
  for (const auto& [key, info] : answer.shopItemBuyInfo) {
    base::InsertOrReplace(Core::Shop_serverData, key, info);
    if (store) store->SetData("ShopItemBuyInfo_" + key, base::Text(SaveJson::Serialize(info)));
  }
}

// Fills the empty slots (-1) of the current team with heroes from the hub that are not in it yet.
// With team {4, -1, -1} and the hub yielding heroes 4, 7 and 9 of different keys, the team becomes
// {4, 7, 9}. Nothing happens when the team has no empty slot or GetFirstHeroFullSetData is already
// true.
engine::Task<void> UI_PopUp_GameResult::CompleteHeroTeam() {
  UserSecureDataManager* store = Store();
  Core* hub = Core::Instance();
  if (!store || !hub || store->GetFirstHeroFullSetData()) co_return;
  std::vector<int32_t> team = store->GetCurrentHeroTeam();
  if (std::find(team.begin(), team.end(), -1) == team.end()) co_return;
  if (SignalRManager* client = Client()) {
    // A failed refresh is only logged; the fill then works with the heroes the hub already holds.
    try {
      co_await client->Protocol_OutGame_InitHeroDataset();
    } catch (const std::exception& e) {
      GameUtils::Error(std::string("UI_PopUp_GameResult / the hero set was not refreshed: ") + e.what());
    }
  }
  // Heroes are compared by key and not by index, so two entries of the same hero never both get a
  // slot from this fill.
  std::set<std::string> inTeam;
  for (int32_t index : team) {
    const auto it = hub->HeroesDataSet().find(index);
    if (index != -1 && it != hub->HeroesDataSet().end() && it->second) inTeam.insert(it->second->Key.str());
  }
  bool filled = false;
  for (const auto& [index, hero] : hub->HeroesDataSet()) {
    const auto slot = std::find(team.begin(), team.end(), -1);
    if (slot == team.end()) break;
    if (!hero || inTeam.contains(hero->Key.str()) || hero->Key.str() == SkippedTeamHero) continue;
    *slot = index;
    inTeam.insert(hero->Key.str());
    filled = true;
  }
  // Written only if a slot was filled, so a team with no fitting hero keeps its -1 entries and is
  // not saved again.
  if (filled) store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(), team);
}

std::optional<std::string> UI_PopUp_GameResult::AdBonusKey() const {
  // An unset reportCode compares unequal to Success, so a report without an answer offers no bonus
  // either.
  if (isFail || reportCode != ResponseCode::Success) return std::nullopt;
  return std::string(isFirstClear ? FirstClearBonusAdKey : RepeatClearBonusAdKey);
}

// The count is replaced, not summed: a cell of 100 with a bonus entry of 200 reads 200. Bonus
// items without a matching cell add none.
void UI_PopUp_GameResult::UpdateItemView(const std::vector<MSP_ItemData>& reward) {
  for (MSP_ItemData& cell : rewardList)
    for (const MSP_ItemData& item : reward)
      if (cell.Key.str() == item.Key.str()) cell.Count = item.Count;
}

engine::Task<void> UI_PopUp_GameResult::GetAdBonusReward_Async() {
  SignalRManager* client = Client();
  if (!client) {
    GameUtils::Error("UI_PopUp_GameResult / no game-server client for the clear bonus");
    co_return;
  }
  auto request = RequestBase::GetRequest<REQ_InGame_GetStageClearBonusReward>();
  request.isFirstClear = isFirstClear;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return;
  std::vector<MSP_ItemData> bonus;
  // The callback writes into the local `bonus` by reference, so this coroutine has to await the
  // call before it ends.
  auto pending = client->CallProtocolAsync<RES_InGame_GetStageClearBonusReward>(
      *root,
      [&bonus](ResponseCode code, std::optional<RES_InGame_GetStageClearBonusReward> answer) {
        if (code != ResponseCode::Success || !answer) return;
        UserSecureDataManager* store = Store();
        // The ads info is taken even when the bonus itself is not granted, which is why it comes
        // before the isSuccess check.
        if (store && answer->data) store->SetDailyAdsInfo(*answer->data, answer->adKey.str());
        if (!answer->isSuccess) return;
        for (const RecordBytes& bytes : answer->rewardItems) {
          std::optional<MSP_ItemData> item =
              bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::optional<MSP_ItemData>{};
          if (item) MergeByKey(bonus, std::move(*item));
        }
        for (const auto& [key, amount] : answer->EtcItemDataset) {
          if (Core* hub = Core::Instance()) hub->SetEquipmentData(key, amount);
          if (store) store->SetData(key, amount);
        }
      },
      NetworkDefine::LoadingType::Semi);
  co_await std::move(pending);
  // After a refused or empty answer `bonus` is empty, so bonusList is cleared and the shown counts
  // stay as they were.
  bonusList = bonus;
  UpdateItemView(bonus);
}

// Answers true only after the server's Success, and the stored team changes only then; on any
// other outcome the local line-up stays as it was.
engine::Task<bool> UI_PopUp_GameResult::Protocol_SetHeroTeamData(std::vector<int32_t> equipIndex) {
  GameUtils::Log("UI_PopUp_GameResult / Protocol_SetHeroTeamData()");
  SignalRManager* client = Client();
  UserSecureDataManager* store = Store();
  if (!client || !store) {
    GameUtils::Error("UI_PopUp_GameResult / no game-server client for the hero line-up");
    co_return false;
  }
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLineup>();
  request.teamIndex = co_await store->GetSelectedHeroTeamAsync();
  request.equipIndex = equipIndex;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return false;
  bool taken = false;
  // Copied for the callback, so the accepted line-up is stored under the team the request named
  // even if another one is selected in the meantime.
  const int32_t teamIndex = request.teamIndex;
  auto pending = client->CallProtocolAsync<RES_OutGame_Hero_SetLineup>(
      *root,
      [&taken, teamIndex, equipIndex](ResponseCode code, std::optional<RES_OutGame_Hero_SetLineup>) {
        if (code != ResponseCode::Success) return;
        taken = true;
        if (UserSecureDataManager* keys = Store()) keys->SetCurrentHeroTeam(teamIndex, equipIndex);
        if (MainMenuLink* lobby = MainMenuLink::Instance())
          if (lobby->HasAutoPlayActorsViewer()) lobby->AutoPlay_RefreshToAotoPlayActor();
      },
      NetworkDefine::LoadingType::Full);
  co_await std::move(pending);
  co_return taken;
}

}  // namespace halvane
