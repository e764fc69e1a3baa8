// The battle pass kept by the hub: the season of today, the saved progress of that season, the
// highlight of claimable levels, the daily look-up and the claims.
#include <algorithm>
#include <exception>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "data/balance/InventoryDataSet.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "hub/RewardSchedule.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using base::DateTime;

namespace {

DateTime GameDate() { return GameUtils::GetGameTime().Date(); }

constexpr GameDefine::BattlePassType kPass = GameDefine::BattlePassType::Normal;

std::vector<bool> Flags(int32_t levels, const base::OrderedMap<int32_t, bool>* received = nullptr) {
  std::vector<bool> flags;
  for (int32_t i = 0; i < levels; ++i) {
    bool taken = false;
    if (received) {
      const auto it = received->find(i);
      taken = it != received->end() && it->second;
    }
    flags.push_back(taken);
  }
  return flags;
}

bool Untaken(const std::vector<bool>& flags, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < flags.size() && !flags[static_cast<size_t>(index)];
}

}  // namespace

std::shared_ptr<BattlePassDataSet> Core::GetBattlePassDataset() {
  const DateTime today = GameDate();
  // One try per game date: a season that did not build today is not parsed (and reported)
  // again on every question until tomorrow.
  if (!(latestBattlePassDatasetCheckDate < today)) return battlePassDataset;
  MSPManager* balance = mspManager.Get();
  if (!balance) return battlePassDataset;
  latestBattlePassDatasetCheckDate = today;
  try {
    battlePassDataset = RewardSchedule::BuildBattlePass(*balance, today);
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
    battlePassDataset = nullptr;  // no season today rather than yesterday's
  }
  return battlePassDataset;
}

std::optional<BattlePassData> Core::GetBattlePassUserData() {
  const std::shared_ptr<BattlePassDataSet> season = GetBattlePassDataset();
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!season || !store) return std::nullopt;
  std::optional<BattlePassData> record = store->GetBattlePassData(kPass);
  if (!record) {
    GameUtils::Error("GetBattlePassUserData / no saved battle pass progress; season " +
                     season->currentSeasonKey + " starts afresh");
    record.emplace();
    record->currentSeason = base::Text("NONE");
  }
  if (record->currentSeason == std::string_view(season->currentSeasonKey)) return record;
  // A record of another season: the new season starts with nothing earned or taken.
  record->MonsterKillCount = 0;
  record->currentSeason = base::Text(season->currentSeasonKey);
  record->receivedFreeReward = Flags(season->Level);
  record->receivedPassReward = Flags(season->Level);
  record->receivedRoyalPassReward = Flags(season->Level);
  store->SetBattlePassData(kPass, *record);
  return record;
}

void Core::SetBattlePassUserDataExp(int32_t exp) {
  // The server sends 0 or less when it has no exp to report; that never clears the saved exp.
  if (exp <= 0) return;
  std::optional<BattlePassData> record = GetBattlePassUserData();
  if (!record || !userSecureDataManager) return;
  record->MonsterKillCount = exp;
  userSecureDataManager->SetBattlePassData(kPass, *record);
}

void Core::SetBattlePassUserData(const RES_OutGame_MainMenu_GetBattlePassReward& answer) {
  const std::shared_ptr<BattlePassDataSet> season = GetBattlePassDataset();
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!season || !store) return;
  BattlePassData record;
  record.MonsterKillCount = answer.BattlePass_CurrentExp;
  record.currentSeason = base::Text(answer.BattlePass_LastCheckedSeasonKey);
  record.receivedFreeReward = Flags(season->Level, &answer.BattlePass_ReceivedRewardList_Normal);
  record.receivedPassReward = Flags(season->Level, &answer.BattlePass_ReceivedRewardList_BattlePass);
  record.receivedRoyalPassReward = Flags(season->Level, &answer.BattlePass_ReceivedRewardList_RoyalPass);
  store->SetBattlePassData(kPass, record);
}

bool Core::CheckBattlePassGrowthHighlight() {
  const std::shared_ptr<BattlePassDataSet> season = GetBattlePassDataset();
  const std::optional<BattlePassData> record = GetBattlePassUserData();
  if (!season || !record || season->IsWaiting()) return false;
  const int32_t open = season->OpenLevelOn(season->dayInSeason);
  const int32_t reached = season->LevelExp > 0 ? record->MonsterKillCount / season->LevelExp : 0;
  // Level L (from 1) is reached at (L - 1) x LevelExp; only levels both reached and open count.
  const int32_t last = std::min(open - 1, reached);
  for (int32_t i = 0; i <= last; ++i) {
    if (Untaken(record->receivedFreeReward, i) || Untaken(record->receivedPassReward, i) ||
        Untaken(record->receivedRoyalPassReward, i)) {
      return true;
    }
  }
  return false;
}

engine::Task<void> Core::UpdateBattlePassUserDataAsync() {
  engine::Ref<Core> self = this;
  const DateTime today = GameDate();
  if (!(latestBattlePassUserDataCheckDate < today)) co_return;
  OutGameServerLink* server = outGameServer.Get();
  if (!server) co_return;
  REQ_OutGame_MainMenu_GetBattlePassReward request;
  request.requestType = REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::LookUp;
  request.rewardTargetIndex = 0;
  // One awaited task per statement, held in a local across the suspension.
  auto pending = server->GetBattlePassReward(request);
  const auto answer = co_await std::move(pending);
  if (!self || !answer.IsSuccess()) co_return;
  self->SetBattlePassUserData(answer.body);
  self->latestBattlePassUserDataCheckDate = today;
}

engine::Task<void> Core::GetBattlePassRewardAsync(int32_t requestType, int32_t rewardTargetIndex) {
  engine::Ref<Core> self = this;
  OutGameServerLink* server = outGameServer.Get();
  if (!server) co_return;
  REQ_OutGame_MainMenu_GetBattlePassReward request;
  request.requestType = static_cast<REQ_OutGame_MainMenu_GetBattlePassReward::RequestType>(requestType);
  request.rewardTargetIndex = rewardTargetIndex;
  // One awaited task per statement, held in a local across the suspension.
  auto pending = server->GetBattlePassReward(request);
  const auto answer = co_await std::move(pending);
  if (!self || !answer.IsSuccess()) co_return;
  Core& hub = *self;
  hub.SetBattlePassUserData(answer.body);
  UserSecureDataManager* store = hub.userSecureDataManager.Get();

  if (!answer.body.EtcItemDataset.empty()) {
    if (!hub._InventoryDataSet) hub._InventoryDataSet = std::make_shared<InventoryDataSet>();
    auto& currencies = hub._InventoryDataSet->ETCItemData;
    for (const auto& [itemKey, amount] : answer.body.EtcItemDataset) {
      auto it = currencies.find(itemKey);
      if (it == currencies.end() || !it->second) {
        auto item = std::make_shared<MSP_ItemData>();
        item->Key = base::Text(itemKey);
        item->Schema = base::Text("Item_ETC");
        item->Count = amount;
        currencies.insert_or_assign(itemKey, std::move(item));
      } else {
        it->second->Count = amount;
      }
      if (store) store->SetCurrency(itemKey, amount);
    }
    if (hub.outGameScreens) hub.outGameScreens->RefreshLobbyCurrencyAndEnergy();
  }

  std::vector<MSP_ItemData> items;
  for (const std::vector<uint8_t>& bytes : answer.body.rewardItems) {
    std::string error;
    std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(bytes, &error);
    if (!item) {
      // One unreadable item costs only itself; the others are still shown.
      GameUtils::Error("GetBattlePassRewardAsync / an unreadable reward item: " + error);
      continue;
    }
    items.push_back(std::move(*item));
  }
  for (const MSP_ItemData& item : items) {
    if (item.Schema != "Costume" || !store || !hub.mspManager) continue;
    const std::string costume = item.Key.IsNull() ? std::string() : item.Key.str();
    if (!hub.mspManager->Costume().contains(costume)) {
      GameUtils::ReportKeyNotFound(costume);
      continue;
    }
    // A hero won for the first time counts as acquired once.
    const std::string countKey = "HeroAcquisitionCount_" + costume;
    const std::optional<int32_t> count = store->GetData(countKey).IsNull()
                                             ? std::nullopt
                                             : UserDataText::TryParseInt32(store->GetData(countKey).str());
    if (!(count && *count > 0)) store->SetData(countKey, 1);
  }
  if (hub.outGameScreens) hub.outGameScreens->ShowGetItems(items);
}

}  // namespace halvane
