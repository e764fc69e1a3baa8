// The typed wrappers of the requests several screens share: user data and data keys, floor
// drops, entering a stage, energy, resurrection, the shop's buy records and purchases, rewarded
// ads, and the player's hero and item sets. Each presets its failure value, sends through
// CallProtocolAsync, and applies the answer only on Success.
#include <exception>
#include <stdexcept>

#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/NetworkOverlayLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "platform/CrashReporter.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using ResponseCode = NetworkDefine::ResponseCode;
using LoadingType = NetworkDefine::LoadingType;
using shoprules::FindRow;

// StoreEnergy writes these two keys together, so the amount and its ticks come from the same
// answer. EnterStage later reads the ticks back through the second key.
constexpr const char* EnergyKey = "Item_ETC_Energy";
constexpr const char* EnergyTicksKey = "LatestEnergyChargingTicks";
// The two UseGoodsType values of a shop row that BuyItem acts on. For other values it writes no
// currency after a purchase and opens no currency popup after a refusal.
constexpr int32_t DiamondGoods = 3;
constexpr int32_t GoldGoods = 4;
constexpr int32_t ConfirmCloseButtons = 1;

// Null when the hub or its data manager is absent. The callers test for it and then skip the write
// or fall back to a default, so a wrapper still finishes without a store.
UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core && core->userSecureDataManager ? core->userSecureDataManager.Get() : nullptr;
}

// Gives 0 for a missing store, a null value and text that does not parse as a number, so callers
// cannot tell these from a stored 0.
double StoredEnergy() {
  UserSecureDataManager* store = Store();
  if (!store) return 0;
  const base::Text text = store->GetData(EnergyKey);
  if (text.IsNull()) return 0;
  return UserDataText::TryParseDouble(text.str()).value_or(0);
}

void StoreEnergy(double energy, int64_t ticks) {
  if (UserSecureDataManager* store = Store()) {
    store->SetData(EnergyKey, energy);
    store->SetData(EnergyTicksKey, ticks);
  }
}

// A template because the counters arrive inside different answer types: the resurrection answer,
// the ad records and the boss reward answer are each handed over whole.
template <class Counters>
void StoreAdCounters(const Counters& counters, std::string_view adKey) {
  if (UserSecureDataManager* store = Store()) store->SetDailyAdsInfo(counters, adKey);
}

// An answer the handler could not apply: logged, and the wrapper keeps its failure value.
void ApplyFailed(std::string_view wrapper, const std::exception& e) {
  GameUtils::Error("SignalRManager / " + std::string(wrapper) +
                   " / the answer could not be applied: " + e.what());
}

// Throws where DecodePackage would return nullopt. BuyItem catches it, so one undecodable record
// ends the remaining follow-up steps of that purchase, while what was written before it stays.
MSP_ItemData DecodeItem(const std::vector<uint8_t>& bytes) {
  std::string error;
  std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(bytes, &error);
  if (!item) throw std::runtime_error("an item record that does not decode: " + error);
  return std::move(*item);
}

// Sends one body and runs onSuccess with the answer when the code is Success; an error raised
// while applying is logged and leaves the call unapplied. False when nothing was applied.
template <class Res, class Req, class F>
engine::Task<bool> Send(SignalRManager& manager, const Req& request, LoadingType loadingType,
                        std::string_view wrapper, F onSuccess) {
  // Without a root nothing is sent and onSuccess does not run; the caller sees the same false as
  // for a failed request.
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return false;
  bool applied = false;
  const std::string name(wrapper);
  // The task is put in a named local and then awaited, as the other wrappers here do;
  // Protocol_OutGame_InitHeroDataset gives the reason.
  auto pending = manager.CallProtocolAsync<Res>(
      *root,
      [&](ResponseCode code, std::optional<Res> body) {
        if (AppSwitch::IsLog()) GameUtils::Log("SignalRManager / " + name + " / " + EnumToString(code));
        if (code != ResponseCode::Success || !body) return;
        // The exception is caught inside the handler so that it does not travel into
        // CallProtocolAsync, which invokes it. The flag is set after onSuccess returns, so a throw
        // leaves it false, but changes onSuccess had already made are not undone.
        try {
          onSuccess(*body);
          applied = true;
        } catch (const std::exception& e) {
          ApplyFailed(name, e);
        }
      },
      loadingType);
  co_await std::move(pending);
  co_return applied;
}

}  // namespace

// ---- user data and data keys ----

engine::Task<bool> SignalRManager::GetUserDataAsync(
    std::vector<std::string> requestList,
    std::function<void(const base::OrderedMap<std::string, base::Text>&)> onComplete, double /*timeout*/,
    LoadingType loadingType) {
  // Logged first because the list is moved into the request two lines further down.
  GameUtils::Log("SignalRManager / GetData / GetUserDataAsync() " + SaveJson::Serialize(requestList));
  auto request = RequestBase::GetRequest<REQ_General_GetUserData>();
  request.data = std::move(requestList);
  bool done = false;
  auto pending = Send<RES_General_GetUserData>(*this, request, loadingType, "GetUserDataAsync",
                                               [&](const RES_General_GetUserData& answer) {
                                                 // The store is filled before the callback runs, so
                                                 // onComplete can already read the new values there.
                                                 if (UserSecureDataManager* store = Store())
                                                   for (const auto& [key, value] : answer.data)
                                                     store->SetData(key, value);
                                                 if (onComplete) onComplete(answer.data);
                                                 // Set last: if onComplete throws, Send logs it and
                                                 // this call returns false, although the values are
                                                 // already in the store.
                                                 done = true;
                                               });
  co_await std::move(pending);
  co_return done;
}

engine::Task<bool> SignalRManager::GetBalanceDataAsync(
    std::vector<REQ_General_GetBalanceData_Control> requestList,
    std::function<void(const std::vector<REQ_General_GetBalanceData_Control>&)> onComplete,
    double /*timeout*/, LoadingType loadingType) {
  auto request = RequestBase::GetRequest<REQ_General_GetBalanceData>();
  request.data = std::move(requestList);
  auto pending = Send<RES_General_GetBalanceData>(*this, request, loadingType, "GetBalanceDataAsync",
                                                  [&](const RES_General_GetBalanceData& answer) {
                                                    // Nothing is stored here, so the callback is the
                                                    // sole receiver of the rows. Without a callback an
                                                    // applied answer still returns true.
                                                    if (onComplete) onComplete(answer.data);
                                                  });
  co_return co_await std::move(pending);
}

// The list is taken by reference and shrunk in place: afterwards it holds the entries that had to
// be requested. The caller must keep it alive while the task runs, as GetData does with its local.
engine::Task<bool> SignalRManager::GetDataAsync(std::vector<REQ_General_GetData_Control>& requestList,
                                                std::function<void(const RES_General_GetData&)> onComplete) {
  // Rows the balance store holds need not travel; user-data entries always do.
  Core* core = Core::Instance();
  MSPManager* balance = core && core->mspManager ? core->mspManager.Get() : nullptr;
  if (balance) {
    // The held rows are collected first and removed in a second pass, because erasing from
    // requestList inside the range loop over it would invalidate that loop's iterators.
    std::vector<REQ_General_GetData_Control> held;
    for (const auto& entry : requestList)
      if (!entry.isUserData && balance->CheckExistKey(entry.schema.str(), entry.key.str()))
        held.push_back(entry);
    for (const auto& entry : held) {
      for (auto it = requestList.begin(); it != requestList.end(); ++it) {
        // The erase invalidates the iterator, so the inner loop must stop right after it. A row
        // listed twice is also in held twice, and each of the two takes out one match.
        if (it->Matches(entry)) {
          requestList.erase(it);
          break;
        }
      }
    }
  }
  // Success without a request: onComplete is not called on this path, so a caller that relies on
  // it has to handle a true result with no callback.
  if (requestList.empty()) co_return true;
  auto request = RequestBase::GetRequest<REQ_General_GetData>();
  // Copied, not moved, because the list belongs to the caller, who may still read which entries
  // were left.
  request.data = requestList;
  auto pending = Send<RES_General_GetData>(*this, request, LoadingType::Semi, "GetDataAsync",
                                           [&](const RES_General_GetData& answer) {
                                             // Just the user-data entries go into the store. Other
                                             // rows in the answer reach nobody but onComplete,
                                             // which gets the whole answer after the store has
                                             // been filled.
                                             if (UserSecureDataManager* store = Store()) {
                                               for (const auto& entry : answer.data)
                                                 if (entry.isUserData)
                                                   store->SetData(entry.key.str(), entry.userData);
                                             }
                                             if (onComplete) onComplete(answer);
                                           });
  co_return co_await std::move(pending);
}

engine::Task<std::optional<std::vector<UserDataEntry>>> SignalRManager::GetData(
    std::vector<std::string> keys) {
  std::vector<REQ_General_GetData_Control> list;
  for (std::string& key : keys) list.emplace_back(true, base::Text(), base::Text(std::move(key)));
  std::optional<std::vector<UserDataEntry>> entries;
  auto pending = GetDataAsync(list, [&](const RES_General_GetData& answer) {
    // Created before the filter runs, so an answer without any user data gives an empty list and
    // not nullopt, which stands for failure.
    entries.emplace();
    for (const auto& entry : answer.data)
      if (entry.isUserData) entries->push_back(UserDataEntry{entry.key.str(), entry.userData});
  });
  const bool ok = co_await std::move(pending);
  // Tested before entries is looked at: if the callback threw halfway, entries may hold part of
  // the answer, and that part is dropped here.
  if (!ok) co_return std::nullopt;
  if (!entries) entries.emplace();  // nothing was asked
  co_return entries;
}

// ---- floor drops ----

engine::Task<std::map<std::string, std::vector<MSP_ItemData>>>
SignalRManager::GetTileDropData_MonsterDropItemListAsync(int32_t chapter, int32_t stage, int32_t floor,
                                                         base::Text mapKey) {
  auto request = RequestBase::GetRequest<REQ_InGame_GetFloorDropItem>();
  request.chapter = chapter;
  request.stage = stage;
  request.floor = floor;
  request.roomKey = mapKey;
  // A null key and an empty one are told apart: the empty key is reported with the request and a
  // stack text, a null key is not. The request is filled in before this test so that the report
  // can contain it.
  if (!mapKey.IsNull() && mapKey.empty()) {
    const std::string text =
        "Request:\n" + SaveJson::Serialize(request) + "\nStackTrace: \n" + RequestRoot::MakeDebuggingText();
    platform::CrashReporter::Instance().SetCustomKey("GetDropData_MonsterDropItemListAsync Error", text);
    platform::CrashReporter::Instance().Log(text);
  }
  std::map<std::string, std::vector<MSP_ItemData>> drops;
  // No request goes out for a null key, "" or "0"; the caller gets the same empty map as after a
  // failed call.
  if (mapKey.IsNullOrEmpty() || mapKey == "0") co_return drops;
  auto pending = Send<RES_InGame_GetFloorDropItem>(
      *this, request, LoadingType::Semi, "GetTileDropData_MonsterDropItemListAsync",
      [&](const RES_InGame_GetFloorDropItem& answer) {
        // Decoded into a separate map and moved out at the end, so the result is all or nothing:
        // if the third of three lists fails to decode, the first two are not returned either.
        std::map<std::string, std::vector<MSP_ItemData>> decoded;
        for (const auto& [monster, bytes] : answer.dropData) {
          std::vector<MSP_ItemData> items;
          // A monster with absent or empty bytes still gets an entry with an empty list, which
          // differs from a monster the answer did not name.
          if (bytes && !bytes->empty()) {
            std::string error;
            auto list = serialization::Decode<std::vector<MSP_ItemData>>(*bytes, &error);
            // Throwing leaves the handler before drops is touched; Send logs the text, and the
            // monster name in it tells which list was bad.
            if (!list) throw std::runtime_error(monster + ": a drop list that does not decode: " + error);
            items = std::move(*list);
          }
          decoded[monster] = std::move(items);
        }
        drops = std::move(decoded);
      });
  co_await std::move(pending);
  co_return drops;
}

engine::Task<void> SignalRManager::PushServer_GetFloorDropItemConfirm(std::vector<std::string> monsterList) {
  auto request = RequestBase::GetRequest<REQ_InGame_GetFloorDropItemConfirm>();
  request.monsterKey = std::move(monsterList);
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return;
  // Sent directly and not through Send, so the result code is logged on every answer, whatever the
  // log switch says. The handler captures nothing and so does not depend on this coroutine's
  // locals.
  auto pending = CallProtocolAsync<RES_InGame_GetFloorDropItemConfirm>(
      *root,
      [](ResponseCode code, std::optional<RES_InGame_GetFloorDropItemConfirm> body) {
        GameUtils::Log("PushServer_GetFloorDropItemConfirm " + EnumToString(code));
        if (code != ResponseCode::Success || !body) return;
        // A negative value means there is nothing to apply and the hub keeps what it has; 0 is a
        // real value and is passed on.
        if (body->BattlePass_CurrentExp >= 0)
          if (Core* core = Core::Instance()) core->SetBattlePassUserDataExp(body->BattlePass_CurrentExp);
      },
      LoadingType::Semi);
  co_await std::move(pending);
}

// ---- entering a stage, energy ----

engine::Task<std::pair<bool, double>> SignalRManager::CheckCanEnter_ChapterStage(int32_t chapter,
                                                                                 int32_t stage) {
  // The failure value is read from the store before the request. If 10 is stored and a refusal
  // carries 4, the caller gets false with 10, while the store holds 4 from then on.
  std::pair<bool, double> result{false, StoredEnergy()};
  auto request = RequestBase::GetRequest<REQ_InGame_EnterStage>();
  request.chapter = chapter;
  request.stage = stage;
  auto pending =
      Send<RES_InGame_EnterStage>(*this, request, LoadingType::Semi, "CheckCanEnter_ChapterStage",
                                  [&](const RES_InGame_EnterStage& answer) {
                                    // Stored before isSuccess is tested, so a refused entry also
                                    // brings the stored energy and its ticks up to date.
                                    StoreEnergy(answer.Item_ETC_Energy, answer.LatestEnergyChargingTicks);
                                    if (answer.isSuccess) {
                                      result = {true, answer.Item_ETC_Energy};
                                      return;
                                    }
                                    GameUtils::Log("UI_Top OnDiamondButtonClicked");
                                    // A refusal leads the player to the energy page of the small
                                    // shop; without shop screens the refusal shows in the returned
                                    // false alone.
                                    if (ShopScreensLink* screens = ShopScreensLink::Instance())
                                      screens->ShowMiniShopEnergyPage();
                                  });
  co_await std::move(pending);
  co_return result;
}

engine::Task<EnterStageAnswer> SignalRManager::EnterStage(int32_t chapter, int32_t stage) {
  auto pending = CheckCanEnter_ChapterStage(chapter, stage);
  // The pair carries no ticks, so the remaining field of the answer has to come from the store
  // below.
  const auto [entered, energy] = co_await std::move(pending);
  EnterStageAnswer answer;
  // Both flags receive the same value, so a failed request and a server refusal look alike to the
  // caller.
  answer.success = entered;
  answer.isSuccess = entered;
  answer.Item_ETC_Energy = energy;
  // Has to follow the awaited call, which stores the ticks of an applied answer. After a failed
  // call this is the earlier stored value, or 0 when there is none.
  if (UserSecureDataManager* store = Store())
    answer.LatestEnergyChargingTicks = store->GetData_Long(EnergyTicksKey, 0);
  co_return answer;
}

engine::Task<double> SignalRManager::UpdateUserEnergy() {
  // Starts as the stored amount, so a failed request returns the last known energy and not 0.
  double energy = StoredEnergy();
  const auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_UpdateUserEnergy>();
  auto pending = Send<RES_OutGame_MainMenu_UpdateUserEnergy>(
      *this, request, LoadingType::Semi, "UpdateUserEnergy",
      [&](const RES_OutGame_MainMenu_UpdateUserEnergy& answer) {
        StoreEnergy(answer.Item_ETC_Energy, answer.LatestEnergyChargingTicks);
        energy = answer.Item_ETC_Energy;
      });
  co_await std::move(pending);
  co_return energy;
}

// ---- resurrection ----

engine::Task<std::tuple<int32_t, int32_t, int32_t>> SignalRManager::GetCurrentResurrectionType() {
  // Three zeros are the failure value; the handler replaces the whole tuple at once.
  std::tuple<int32_t, int32_t, int32_t> result{0, 0, 0};
  auto request = RequestBase::GetRequest<REQ_InGame_Resurrection>();
  request.reqType = REQ_InGame_ResurrectionType::CheckResurrectionType;
  auto pending = Send<RES_InGame_Resurrection>(
      *this, request, LoadingType::Semi, "GetCurrentResurrectionType",
      [&](const RES_InGame_Resurrection& answer) {
        result = {answer.resurrectionType, answer.ResurrectionCount_AD, answer.ResurrectionCount_Diamond};
        // The ad counters are stored for type 1 alone; with any other type the counters kept under
        // the resurrection ad key stay as they were.
        if (answer.resurrectionType == 1) StoreAdCounters(answer, ResurrectionAdKey);
      });
  co_await std::move(pending);
  co_return result;
}

engine::Task<bool> SignalRManager::TryResurrect(bool isAD) {
  bool resurrected = false;
  auto request = RequestBase::GetRequest<REQ_InGame_Resurrection>();
  request.reqType =
      isAD ? REQ_InGame_ResurrectionType::Resurrection_AD : REQ_InGame_ResurrectionType::Resurrection_Diamond;
  auto pending = Send<RES_InGame_Resurrection>(*this, request, LoadingType::Semi, "TryResurrect",
                                               [&](const RES_InGame_Resurrection& answer) {
                                                 // The result is the server's own verdict, not Send's
                                                 // flag: an answer can be applied and still refuse.
                                                 // It is set before the counters are stored, so an
                                                 // error in storing them does not turn a granted
                                                 // resurrection into a refusal.
                                                 resurrected = answer.isSuccess;
                                                 if (answer.resurrectionType == 1)
                                                   StoreAdCounters(answer, ResurrectionAdKey);
                                               });
  co_await std::move(pending);
  co_return resurrected;
}

namespace {

// The manager is held by reference and the callers below do not wait for the task, so the manager
// has to outlive the request.
engine::Task<void> SendEventReward(SignalRManager& manager,
                                   REQ_OutGame_MainMenu_GetEventReward::RequestType type,
                                   int32_t rewardTargetIndex) {
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetEventReward>();
  request.requestType = type;
  request.eventKey = "Reward_Base_Chapter01_Event_01";
  request.eventPeriodIndex = 0;
  request.rewardTargetIndex = rewardTargetIndex;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return;
  // An empty handler is passed: the answer is not looked at here and nothing in the stores or the
  // hub changes because of it.
  auto pending = manager.CallProtocolAsync<RES_OutGame_MainMenu_GetEventReward>(*root, {}, LoadingType::Semi);
  co_await std::move(pending);
}

}  // namespace

// Forget detaches the task, so these three calls return without waiting and give the caller no
// result. They differ in the request type and the target index: a look-up of 0, then the rewards 0
// and 1.
void SignalRManager::Test_OutGame_MainMenu_GetEventReward_1() {
  SendEventReward(*this, REQ_OutGame_MainMenu_GetEventReward::RequestType::LookUp, 0).Forget();
}
void SignalRManager::Test_OutGame_MainMenu_GetEventReward_2() {
  SendEventReward(*this, REQ_OutGame_MainMenu_GetEventReward::RequestType::GetReward, 0).Forget();
}
void SignalRManager::Test_OutGame_MainMenu_GetEventReward_3() {
  SendEventReward(*this, REQ_OutGame_MainMenu_GetEventReward::RequestType::GetReward, 1).Forget();
}

// ---- the shop ----

engine::Task<bool> SignalRManager::GetShopItemCountData(std::vector<std::string> requestList) {
  // The records land in a static member of Core, so the answer can be applied without a hub
  // instance. A true result means they were merged, not that every requested key was among them.
  auto request = RequestBase::GetRequest<REQ_OutGame_Shop_GetItemBuyInfo>();
  request.shopKeyList = std::move(requestList);
  auto pending =
      Send<RES_OutGame_Shop_GetItemBuyInfo>(*this, request, LoadingType::Semi, "GetShopItemCountData",
                                            [](const RES_OutGame_Shop_GetItemBuyInfo& answer) {
                                              // A product cell asks for its own key alone: the
                                              // answer replaces the records it carries and keeps
                                              // every other product's.
                                              for (const auto& [key, info] : answer.data)
                                                Core::Shop_serverData.insert_or_assign(key, info);
                                            });
  co_return co_await std::move(pending);
}

// Does nothing unless the box is listed in _uniqueBoxList. For a listed box each reward's counter
// is set to 0, so a reward with key "A" writes 0 under "HeroAcquisitionCount_A".
void SignalRManager::TryCheckNewCostumeBox(std::string_view RandBoxKey,
                                           const std::optional<std::vector<MSP_ItemData>>& rewardItems) {
  UserSecureDataManager* store = Store();
  if (!store || !rewardItems) return;
  for (const std::string& box : _uniqueBoxList) {
    if (box != RandBoxKey) continue;
    for (const MSP_ItemData& item : *rewardItems)
      store->SetData("HeroAcquisitionCount_" + item.Key.str(), int32_t{0});
  }
}

namespace {

// Gives up silently when the hub, the popup manager or the dialog is missing, so a caller cannot
// count on the player having seen the warning.
void ShowWarning(std::string_view textKey, bool confirmClose) {
  Core* core = Core::Instance();
  if (!core || !core->uiPopUpManager) return;
  CommonYesNoDialogLink* dialog = core->uiPopUpManager->ShowAndGetCommonYesNo();
  if (!dialog) return;
  dialog->SetData("UI_Popup_Common_Warning_Title", std::string(textKey), false);
  if (confirmClose) dialog->SetButtonMode(ConfirmCloseButtons);
}

}  // namespace

// The handler here just keeps the answer, and the work follows after the await. It has to, because
// the follow-up awaits CheckCanShowAD, which a plain callback cannot do.
engine::Task<bool> SignalRManager::BuyItem(std::string ShopKey) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Shop_BuyItem>();
  request.shopKey = ShopKey;
  // Stays empty when there is no root, when the code is not Success and when the body is missing.
  // All three end in the same retry warning.
  std::optional<RES_OutGame_Shop_BuyItem> answer;
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (root) {
    auto pending = CallProtocolAsync<RES_OutGame_Shop_BuyItem>(
        *root,
        [&answer](ResponseCode code, std::optional<RES_OutGame_Shop_BuyItem> body) {
          if (code == ResponseCode::Success) answer = std::move(body);
        },
        LoadingType::Semi);
    co_await std::move(pending);
  }
  // Fetched after the request, so that no pointer is carried across that wait. The store and the
  // balance manager are not used beyond the second await further down, and core is read again
  // there.
  Core* core = Core::Instance();
  UserSecureDataManager* store = Store();
  MSPManager* balance = core && core->mspManager ? core->mspManager.Get() : nullptr;
  // Without a row the buy record is still stored after a success, but the currency, the mail mark,
  // the reveal, the ad counters and the shop refresh are skipped, as they all depend on its
  // fields.
  const RecordPtr<MSP_Shop> row = balance ? FindRow(balance->Shop(), ShopKey) : RecordPtr<MSP_Shop>();
  using Result = RES_OutGame_Shop_BuyItemResultType;
  if (!answer) {
    ShowWarning("UI_Popup_Network_Retry", false);
  } else if (answer->result == Result::Success || answer->result == Result::Success_AlreadyPaid) {
    try {
      // The product's buy record.
      const auto held = Core::Shop_serverData.find(ShopKey);
      // Read before the record is replaced, and used for the log line alone. With no earlier
      // record and a count of 1 in the answer the log shows 0 -> 1.
      const int32_t before = held == Core::Shop_serverData.end() ? 0 : held->second.buyCount;
      Core::Shop_serverData.insert_or_assign(ShopKey, answer->itemBuyInfo);
      if (store)
        store->SetData("ShopItemBuyInfo_" + ShopKey, base::Text(SaveJson::Serialize(answer->itemBuyInfo)));
      GameUtils::Log("SignalRManager / BuyItem / " + ShopKey + " buyCount " + std::to_string(before) +
                     " -> " + std::to_string(answer->itemBuyInfo.buyCount));
      if (row) {
        // The currency paid.
        if (row->UseGoodsType == DiamondGoods || row->UseGoodsType == GoldGoods) {
          // The amount in the answer replaces the stored one; nothing is subtracted locally, so a
          // repeated answer cannot charge twice here. The currency that was not used is left
          // alone.
          if (store) {
            if (row->UseGoodsType == DiamondGoods)
              store->SetData("Item_ETC_Diamond", answer->Item_ETC_Diamond);
            else
              store->SetData("Item_ETC_Gold", answer->Item_ETC_Gold);
          }
          // Comes after the new amount is stored. core needs no test of its own, because row can
          // be set only when the hub and its balance manager were found.
          if (core->outGameScreens) core->outGameScreens->RefreshLobbyCurrencyAndEnergy();
        }
        // Items that go to the mail box.
        const auto& items = base::Items(row->Get_Item_List);
        // A list that starts with "0" counts as no items: {"0"} and an empty list leave the mail
        // mark alone, {"A"} sets it.
        if (!items.empty() && items.front() != "0")
          if (MainMenuLink* lobby = MainMenuLink::Instance()) lobby->SideMenu_SetRedDot("Mail", true);
        // The box reveal.
        if (answer->RandomBoxRewardData) {
          ShopScreensLink* screens = ShopScreensLink::Instance();
          RandomBoxPopupLink* popup =
              screens ? screens->ShowAndGetRevealPopUp(row->Specific_Popup.str()) : nullptr;
          // The rewards must keep the count and order of the answer's records, since
          // autoDissolutionRewardIndex refers to them by position. Skipping a bad record would
          // shift every later index, which is why DecodeItem throws.
          std::vector<MSP_ItemData> rewards;
          for (const std::vector<uint8_t>& bytes : *answer->RandomBoxRewardData)
            rewards.push_back(DecodeItem(bytes));
          if (popup) {
            // The counters are reset before the hero reload is started and before the view is
            // given the rewards.
            TryCheckNewCostumeBox(row->Get_ETC_Item_Box_Key.str(), rewards);
            if (popup->Kind() == RandomBoxPopupLink::RevealKind::Costume) {
              std::vector<std::string> dissolved;
              // Auto-dissolution counts as off when the store is missing, the option was not saved
              // or its text does not parse as a bool.
              const base::Text option = store ? store->GetData("HeroAutoDissolution") : base::Text();
              const bool autoDissolution =
                  !option.IsNull() && UserDataText::TryParseBool(option.str()).value_or(false);
              if (autoDissolution && answer->autoDissolutionRewardIndex) {
                // Indices outside the rewards are dropped: with 10 rewards 0 to 9 are used, while
                // -1 and 10 are ignored. The sign is tested before the cast to an unsigned type.
                for (const int32_t index : *answer->autoDissolutionRewardIndex)
                  if (index >= 0 && static_cast<size_t>(index) < rewards.size())
                    dissolved.push_back(rewards[static_cast<size_t>(index)].Key.str());
              }
              // The reload replaces the hero set, but it is not awaited: the view opens from the
              // rewards in hand, and the outcome of the reload is not seen here.
              Protocol_OutGame_InitHeroDataset().Forget();
              popup->SetView(
                  rewards, dissolved,
                  answer->autoDissolutionRewardItems.value_or(base::OrderedMap<std::string, double>{}));
            } else if (popup->Kind() == RandomBoxPopupLink::RevealKind::Equipment) {
              Protocol_OutGame_InitItemDataSet().Forget();
              popup->SetView(rewards);
            }
          }
        }
        // The product's rewarded-ad counters.
        const std::string adKey = row->AD_MovieID.str();
        // Both an empty text and "0" mean that the product has no rewarded ad.
        if (!adKey.empty() && adKey != "0") {
          GameUtils::Log("SignalRManager / BuyItem / CheckCanShowAD " + adKey);
          // Called for its side effect: it stores the fresh counters for this key before the hub
          // is asked about them. Whether the ad can be shown does not matter here, so the result
          // is dropped.
          auto pending = CheckCanShowAD(adKey);
          (void)co_await std::move(pending);
          // Read again because the task was suspended in between and the earlier pointer may no
          // longer be valid.
          core = Core::Instance();
          if (core) {
            // Both checks are read with false as the used-up case. The total is asked first, so a
            // next-tick time is logged only while ticks remain.
            if (!core->CheckShowAds_Video_Exhausted_AllTicks(adKey)) {
              GameUtils::Log("SignalRManager / BuyItem / " + adKey + " all ticks used up");
            } else if (!core->CheckShowAds_Video_Exhausted_CurrentTick(adKey)) {
              GameUtils::Log("SignalRManager / BuyItem / " + adKey + " tick used up, next in " +
                             std::to_string(core->GetAdsViewNextTickRemainTime_Min(adKey)) + " min");
            }
          }
        }
        // Open shop views follow the purchase.
        if (ShopScreensLink* screens = ShopScreensLink::Instance()) {
          // Kept for last, after the buy record, the currency and the ad counters are stored. An
          // exception in an earlier step skips this refresh.
          screens->UpdateOpenShopGroup(row->GroupType);
          screens->ReopenOpenMiniShop(row->ShopType);
        }
      }
    } catch (const std::exception& e) {
      // What was written before the exception stays, and the purchase still returns true, because
      // the return value depends on the server's result and not on these steps.
      ApplyFailed("BuyItem", e);
    }
  } else if (answer->result == Result::Fail_NoRemainCount) {
    ShowWarning("Fail_NoRemainCount", true);
  } else if (answer->result == Result::Fail_NoCurrency && row) {
    // The row is required because its goods type selects the popup; without it this refusal shows
    // nothing. Result values not named in this chain pass through without a dialog too.
    core = Core::Instance();
    if (core && core->uiPopUpManager) {
      if (row->UseGoodsType == DiamondGoods)
        core->uiPopUpManager->Show("UI_PopUp_CurrencyRequest_NeedDiamond");
      if (row->UseGoodsType == GoldGoods) core->uiPopUpManager->Show("UI_PopUp_CurrencyRequest_NeedGold");
    }
  }
  // Runs after a success, a refusal and a missing answer alike. The hub is looked up once more,
  // since the success path may have been suspended.
  if (Core* hub = Core::Instance()) hub->HideShopItemPrefab(ShopKey);
  // Whether the purchase was applied: what follows a purchase (the mail-box prompt) must not
  // replace a refusal's own dialog.
  co_return answer && (answer->result == Result::Success || answer->result == Result::Success_AlreadyPaid);
}

// ---- rewarded ads ----

engine::Task<bool> SignalRManager::CheckCanShowAD(std::string adKey) {
  // Stays false after a failed request and after an answer without records, so an unknown state
  // counts as not showable.
  bool canShow = false;
  auto request = RequestBase::GetRequest<REQ_General_Ads_CheckAvailable>();
  request.adKey = {adKey};
  auto pending = Send<RES_General_Ads_CheckAvailable>(*this, request, LoadingType::Semi, "CheckCanShowAD",
                                                      [&](const RES_General_Ads_CheckAvailable& answer) {
                                                        if (answer.data.empty()) return;
                                                        // One key was asked for, so just the first record is
                                                        // read. The flag is taken before the counters are
                                                        // stored, and an error while storing them does not
                                                        // change it.
                                                        canShow = answer.data.front().canShowAds;
                                                        StoreAdCounters(answer.data.front(), adKey);
                                                      });
  co_await std::move(pending);
  co_return canShow;
}

engine::Task<void> SignalRManager::CheckCanShowAD(std::vector<std::string> adKey) {
  GameUtils::Log("SignalRManager / CheckCanShowAD " + SaveJson::Serialize(adKey));
  auto request = RequestBase::GetRequest<REQ_General_Ads_CheckAvailable>();
  // Copied, because the handler still needs the keys to name the counters.
  request.adKey = adKey;
  auto pending = Send<RES_General_Ads_CheckAvailable>(
      *this, request, LoadingType::Semi, "CheckCanShowAD", [&](const RES_General_Ads_CheckAvailable& answer) {
        // Records are matched to keys by position, so the order of the keys matters. The loop
        // stops at the shorter list: with 3 keys and 2 records the third key keeps its old
        // counters.
        for (size_t i = 0; i < answer.data.size() && i < adKey.size(); ++i)
          StoreAdCounters(answer.data[i], adKey[i]);
      });
  co_await std::move(pending);
}

engine::Task<std::optional<RES_General_Ads_Show>> SignalRManager::ShowAD(std::string adKey) {
  std::optional<RES_General_Ads_Show> result;
  auto request = RequestBase::GetRequest<REQ_General_Ads_Show>();
  request.adKey = adKey;
  auto pending = Send<RES_General_Ads_Show>(*this, request, LoadingType::Semi, "ShowAD",
                                            [&](const RES_General_Ads_Show& answer) {
                                              // The counters are optional in this answer; without
                                              // them the stored ones stay, and the answer is still
                                              // returned.
                                              if (answer.data) StoreAdCounters(*answer.data, adKey);
                                              // Set after the counters are stored, unlike in
                                              // CheckCanShowAD above: an error while storing them
                                              // makes the caller get nullopt, the same as a failed
                                              // request.
                                              result = answer;
                                            });
  co_await std::move(pending);
  co_return result;
}

engine::Task<bool> SignalRManager::Notice_ItemChoiceBossReward(std::string adKey, std::string dataKey) {
  bool success = false;
  auto request = RequestBase::GetRequest<REQ_InGame_GetReward_Item_Choice_Boss>();
  request.dataKey = dataKey;
  request.adKey = adKey;
  auto pending = Send<RES_InGame_GetReward_Item_Choice_Boss>(
      *this, request, LoadingType::Semi, "Notice_ItemChoiceBossReward",
      [&](const RES_InGame_GetReward_Item_Choice_Boss& answer) {
        // Taken before the counters are stored, so an error there does not hide a granted reward.
        // The counters are stored after a refusal as well.
        success = answer.isSuccess;
        StoreAdCounters(answer, adKey);
      });
  co_await std::move(pending);
  co_return success;
}

// ---- the player's hero and item sets ----

engine::Task<bool> SignalRManager::LoadHeroDataset(bool replace) {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Hero_GetDataset>();
  // False covers a failed request, a missing hub and an apply step that itself reports false; the
  // callers cannot tell them apart.
  bool whole = false;
  auto pending = Send<RES_OutGame_Hero_GetDataset>(
      *this, request, LoadingType::Semi, "LoadHeroDataset", [&](const RES_OutGame_Hero_GetDataset& answer) {
        Core* core = Core::Instance();
        // The exception does not leave this call: Send catches and logs it, and whole keeps its
        // false.
        if (!core) throw std::runtime_error("no hub to keep the heroes");
        // The flag chooses between replacing the hub's heroes with the answer and merging the
        // answer into them; either way the result comes from the hub.
        whole = replace ? core->ApplyHeroDataset_Replace(answer) : core->ApplyHeroDataset_Merge(answer);
      });
  co_await std::move(pending);
  co_return whole;
}

// Works like LoadHeroDataset, with the same meaning of replace and the same three reasons for
// false, but for the items.
engine::Task<bool> SignalRManager::LoadItemDataSet(bool replace) {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Inventory_GetDataset>();
  bool whole = false;
  auto pending = Send<RES_OutGame_Inventory_GetDataset>(
      *this, request, LoadingType::Semi, "LoadItemDataSet",
      [&](const RES_OutGame_Inventory_GetDataset& answer) {
        Core* core = Core::Instance();
        if (!core) throw std::runtime_error("no hub to keep the items");
        whole = replace ? core->ApplyItemDataSet_Replace(answer) : core->ApplyItemDataSet_Merge(answer);
      });
  co_await std::move(pending);
  co_return whole;
}

// The merging load with its result dropped: a caller that awaits it learns when it has ended, not
// whether it worked.
engine::Task<void> SignalRManager::Protocol_OutGame_GetHeroDataset() {
  auto pending = LoadHeroDataset(false);
  (void)co_await std::move(pending);
}
engine::Task<void> SignalRManager::Protocol_OutGame_GetItemDataSet() {
  auto pending = LoadItemDataSet(false);
  (void)co_await std::move(pending);
}

engine::Task<void> SignalRManager::Protocol_OutGame_InitHeroDataset() {
  // Held in a local: a temporary awaited across a suspension is not safe with every compiler.
  auto load = LoadHeroDataset(true);
  // Unlike the merging variant, this one turns false into an exception for whoever awaits it.
  // BuyItem starts it detached, so there the exception does not reach the purchase's own catch
  // block.
  if (!co_await std::move(load)) throw std::runtime_error("the player's heroes could not be reloaded");
}

engine::Task<void> SignalRManager::Protocol_OutGame_InitItemDataSet() {
  // Replaces the whole item set, and a failure is raised to the awaiting caller just as for the
  // heroes.
  auto load = LoadItemDataSet(true);
  if (!co_await std::move(load)) throw std::runtime_error("the player's items could not be reloaded");
}

void SignalRManager::SetForceSemiTouchBlockedLoading(bool onOff) {
  // Without an overlay the call has no effect, and the wanted state is not kept here for later.
  if (NetworkOverlayLink* overlay = Overlay()) overlay->SetForceSemiLoading(onOff);
}

}  // namespace halvane
