// The hub's protocol smoke tests and its check-in and battle-pass hooks: one request each, sent
// through the request client as the screens send it, its answer decoded on Success only.
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Top.h"

namespace halvane {

namespace {

using LoadingType = NetworkDefine::LoadingType;
using ResponseCode = NetworkDefine::ResponseCode;

// Null when the hub's link is empty or holds a client of another type, so each user tests the
// result before sending anything.
SignalRManager* Client(Core& core) { return dynamic_cast<SignalRManager*>(core.signalRManager.Get()); }

// A record of the answer; a record that does not decode is reported and counts as none.
template <class T>
std::optional<T> Record(const std::optional<std::vector<uint8_t>>& bytes, const char* what) {
  // Absent bytes give none without an error line. A part that the server may leave out therefore
  // stays quiet, and only bytes that are there and fail to decode are reported.
  if (!bytes) return std::nullopt;
  std::string error;
  std::optional<T> decoded = serialization::Decode<T>(*bytes, &error);
  if (!decoded)
    GameUtils::Error(std::string("Core / protocol test / ") + what + " does not decode: " + error);
  return decoded;
}

// The common shape: the body made with its header, wrapped and sent with the semi overlay; the
// callback hears the answer only when its code is Success.
template <class Res, class Req>
engine::Task<void> Call(Core& core, Req request, std::function<void(const Res&)> onSuccess) {
  // The hub reference is used just here, before this body first suspends. The request and the
  // callback are taken by value, so they live in the coroutine frame and need nothing from the
  // caller during the wait. A missing client, or a request that cannot be wrapped, ends the task
  // quietly: nothing is sent and no callback runs.
  SignalRManager* client = Client(core);
  if (!client) co_return;
  std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return;
  auto calling = client->CallProtocolAsync<Res>(
      std::move(*root),
      [onSuccess = std::move(onSuccess)](ResponseCode code, std::optional<Res> answer) {
        // Tests with nothing to read pass nullptr, which becomes an empty std::function. Calling
        // one throws std::bad_function_call, hence the last check.
        if (code != ResponseCode::Success || !answer || !onSuccess) return;
        // A standard exception from a test's callback stops here and is logged, so it does not
        // travel up into the client that invoked the callback.
        try {
          onSuccess(*answer);
        } catch (const std::exception& e) {
          GameUtils::LogException(e);
        }
      },
      LoadingType::Semi);
  co_await std::move(calling);
}

}  // namespace

// ---- check-in and battle pass ----

engine::Task<void> Core::Test_OutGame_MainMenu_GetDailyCheckInReward(std::string rewardKey) {
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetDailyCheckInReward>();
  request.rewardKey = base::Text(rewardKey);
  // No callback is given: the claim goes out, and whatever comes back changes nothing in the hub
  // from here.
  auto calling = Call<RES_OutGame_MainMenu_GetDailyCheckInReward>(*this, request, nullptr);
  co_await std::move(calling);
}

// Takes the route of the hub's game-server link instead of Call, so the link's own handling of
// this request is what the test runs. The answer is awaited and then dropped.
engine::Task<void> Core::Test_OutGame_MainMenu_GetBattlePassReward(int32_t requestType,
                                                                   int32_t rewardTargetIndex) {
  OutGameServerLink* server = outGameServer.Get();
  if (!server) co_return;
  REQ_OutGame_MainMenu_GetBattlePassReward request;
  request.requestType = static_cast<REQ_OutGame_MainMenu_GetBattlePassReward::RequestType>(requestType);
  request.rewardTargetIndex = rewardTargetIndex;
  auto pending = server->GetBattlePassReward(request);
  (void)co_await std::move(pending);
}

// Brings the hub's battle-pass data up to date with the server: a LookUp request goes through the
// same link as the reward test, and a successful body is handed to SetBattlePassUserData.
engine::Task<void> Core::TestOnly_UpdateBattlePassUserDataForceAsync() {
  // The hub can be destroyed while the answer is on its way. After the wait it is reached through
  // this reference, which is tested first, and not through the bare this pointer.
  engine::Ref<Core> self = this;
  OutGameServerLink* server = outGameServer.Get();
  if (!server) co_return;
  REQ_OutGame_MainMenu_GetBattlePassReward request;
  request.requestType = REQ_OutGame_MainMenu_GetBattlePassReward::RequestType::LookUp;
  auto pending = server->GetBattlePassReward(request);
  const auto answer = co_await std::move(pending);
  // A hub that is gone or a failed answer ends the task here, and the battle-pass data held before
  // stays as it was.
  if (!self || !answer.IsSuccess()) co_return;
  self->SetBattlePassUserData(answer.body);
}

// ---- requests of the stage and the lobby ----

engine::Task<void> Core::Test_Protocol_InGame_GetFloorDropItem(int32_t chapter, int32_t stage, int32_t floor,
                                                               std::string roomKey) {
  auto request = RequestBase::GetRequest<REQ_InGame_GetFloorDropItem>();
  request.chapter = chapter;
  request.stage = stage;
  request.floor = floor;
  request.roomKey = base::Text(roomKey);
  auto calling =
      Call<RES_InGame_GetFloorDropItem>(*this, request, [](const RES_InGame_GetFloorDropItem& answer) {
        // Only lists that decode get an entry, so the number logged can be lower than the number
        // of keys sent. Three keys with one unreadable list log 2, while a list that decodes to no
        // items still counts.
        std::map<std::string, std::vector<MSP_ItemData>> drops;
        for (const auto& [key, bytes] : answer.dropData)
          if (auto items = Record<std::vector<MSP_ItemData>>(bytes, "a drop list"))
            drops[key] = std::move(*items);
        GameUtils::Log("Core / Test_Protocol_InGame_GetFloorDropItem / monsters: " +
                       std::to_string(drops.size()));
      });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_InGame_GetFloorDropItemConfirm(std::string monsterKey) {
  auto request = RequestBase::GetRequest<REQ_InGame_GetFloorDropItemConfirm>();
  request.monsterKey = {monsterKey};
  // The line is logged on Success alone. Its absence can mean a refused request, an answer without
  // a body or a missing client, since Call treats these alike.
  auto calling = Call<RES_InGame_GetFloorDropItemConfirm>(*this, request, [](const auto&) {
    GameUtils::Log("Core / Test_Protocol_InGame_GetFloorDropItemConfirm / success");
  });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_GetInventoryDataset() {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Inventory_GetDataset>();
  auto calling =
      Call<RES_OutGame_Inventory_GetDataset>(*this, request, [](const RES_OutGame_Inventory_GetDataset& a) {
        // The map lives only as long as the callback. Decoding is the test: the visible result is
        // an error line for each item that does not decode, and the inventory the game holds is
        // not touched.
        std::map<int32_t, std::map<int32_t, MSP_ItemData>> items;
        for (const auto& [tab, slots] : a.EquipmentItemDataset) {
          // A tab can arrive without a slot table. It has to be passed over here because the inner
          // loop dereferences the table.
          if (!slots) continue;
          for (const auto& [slot, bytes] : *slots)
            if (auto item = Record<MSP_ItemData>(bytes, "an item")) items[tab][slot] = std::move(*item);
        }
      });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_GetDataset() {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Hero_GetDataset>();
  auto calling = Call<RES_OutGame_Hero_GetDataset>(*this, request, [](const RES_OutGame_Hero_GetDataset& a) {
    // Filled and dropped like the inventory map above, so a run without error lines means that no
    // hero record present in the answer failed to decode.
    std::map<int32_t, MSP_HeroData> heroes;
    for (const auto& [index, bytes] : a.Items)
      if (auto hero = Record<MSP_HeroData>(bytes, "a hero")) heroes[index] = std::move(*hero);
  });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_ExpandSlot() {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Hero_ExpandSlot>();
  // The body holds nothing beyond what GetRequest put in it, and the answer is not looked at.
  auto calling = Call<RES_OutGame_Hero_ExpandSlot>(*this, request, nullptr);
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_SetLineup(
    int32_t teamIndex, base::OrderedMap<int32_t, std::pair<int32_t, int32_t>> lineupData) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLineup>();
  request.teamIndex = teamIndex;
  // The parameter is this coroutine's own copy, so moving from it leaves the caller's map alone.
  request.lineupData = std::move(lineupData);
  auto calling = Call<RES_OutGame_Hero_SetLineup>(*this, request, nullptr);
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_LevelUp(int32_t heroIndex) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>();
  request.heroIndex = heroIndex;
  // Record is called for its error report and the hero it returns is discarded. A good record
  // leaves no trace, and the hero data held by the game keeps its old level until something else
  // refreshes it.
  auto calling = Call<RES_OutGame_Hero_LevelUp>(*this, request, [](const RES_OutGame_Hero_LevelUp& a) {
    (void)Record<MSP_HeroData>(a.heroData, "the hero");
  });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_GradeUp(int32_t heroIndex) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_GradeUp>();
  request.heroIndex = heroIndex;
  // The same check as for the level-up: only a record that fails to decode shows up in the log.
  auto calling = Call<RES_OutGame_Hero_GradeUp>(*this, request, [](const RES_OutGame_Hero_GradeUp& a) {
    (void)Record<MSP_HeroData>(a.heroData, "the hero");
  });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_EquipItem(int32_t heroIndex, int32_t itemTabIndex,
                                                              int32_t itemIndex, bool equip) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_EquipItem>();
  request.heroIndex = heroIndex;
  request.itemTabIndex = itemTabIndex;
  request.itemIndex = itemIndex;
  request.equip = equip;
  auto calling = Call<RES_OutGame_Hero_EquipItem>(*this, request, [](const RES_OutGame_Hero_EquipItem& a) {
    // Each has_value adds 0 or 1, so the logged number runs from 0 to 4. The hero and the item are
    // tried on every successful answer, the two earlier records only when the answer names them.
    // With a readable hero and item, no previous hero and a readable previous item, the line says
    // 3.
    int decoded = 0;
    decoded += Record<MSP_HeroData>(a.heroData, "the hero").has_value();
    decoded += Record<MSP_ItemData>(a.itemData, "the item").has_value();
    // An index of -1 stands for no previous hero, and then its bytes are ignored even if some were
    // sent.
    if (a.prevHeroIndex != -1 && a.prevHeroData)
      decoded += Record<MSP_HeroData>(a.prevHeroData, "the hero before").has_value();
    // An item is located by its tab and its index together, so either one being -1 means there is
    // no previous item to read.
    if (a.prevItemTabIndex != -1 && a.prevItemIndex != -1 && a.prevItemData)
      decoded += Record<MSP_ItemData>(a.prevItemData, "the item before").has_value();
    GameUtils::Log("Core / Test_Protocol_OutGame_Hero_EquipItem / records: " + std::to_string(decoded));
  });
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_Dissolution(std::vector<int32_t> heroIndexList) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_Dissolution>();
  // Moved for the same reason as the lineup: the list belongs to this coroutine, and the request
  // is its last user.
  request.heroIndexList = std::move(heroIndexList);
  auto calling = Call<RES_OutGame_Hero_Dissolution>(*this, request, nullptr);
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_Hero_SetLock(int32_t heroIndex, bool isLock) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLock>();
  request.heroIndex = heroIndex;
  request.isLock = isLock;
  auto calling = Call<RES_OutGame_Hero_SetLock>(*this, request, nullptr);
  co_await std::move(calling);
}

engine::Task<void> Core::Test_Protocol_OutGame_GetItemSlotCount() {
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetItemSlotCount>();
  // The three checks are switched on together, so one request asks about the heroes, the weapon
  // tab and the armor tab. The counts that come back are not read.
  request.Check_Hero = true;
  request.Check_Inventory_WeaponTab = true;
  request.Check_Inventory_ArmorTab = true;
  auto calling = Call<RES_OutGame_MainMenu_GetItemSlotCount>(*this, request, nullptr);
  co_await std::move(calling);
}

namespace {
// Flattens the two levels of the answer, group and then index, into one list in the order the
// answer iterates. Both keys are dropped, and a mail that does not decode is left out, so callers
// see readable mails only. The count test and the claim-all test share it.
std::vector<MSP_MailData> Mails(const RES_OutGame_Mail_GetDataset& answer) {
  std::vector<MSP_MailData> mails;
  for (const auto& [group, byIndex] : answer.Items)
    for (const auto& [index, bytes] : byIndex)
      if (auto mail = Record<MSP_MailData>(bytes, "a mail")) mails.push_back(std::move(*mail));
  return mails;
}
}  // namespace

engine::Task<void> Core::Test_Protocol_OutGame_GetMailDataset() {
  const auto request = RequestBase::GetRequest<REQ_OutGame_Mail_GetDataset>();
  auto calling = Call<RES_OutGame_Mail_GetDataset>(*this, request, [](const RES_OutGame_Mail_GetDataset& a) {
    // Counts the mails that decoded: five sent with one unreadable log 4, next to the error line
    // that Record wrote.
    GameUtils::Log("Core / Test_Protocol_OutGame_GetMailDataset / mails: " + std::to_string(Mails(a).size()));
  });
  co_await std::move(calling);
}

// The flag has no effect: the request carries the ids alone, in the order given.
engine::Task<void> Core::Test_Protocol_OutGame_ReceiveMailItem(std::vector<std::string> receiveIDList,
                                                               bool /*receiveTempInventoryItems*/) {
  auto request = RequestBase::GetRequest<REQ_OutGame_Mail_ReceiveItem>();
  request.ReceiveIDList = std::move(receiveIDList);
  auto calling = Call<RES_OutGame_Mail_ReceiveItem>(*this, request, nullptr);
  co_await std::move(calling);
}

// Runs two requests in a row. The first lists the mailbox and its callback collects the ids, the
// second claims them, so the claim must not start before the listing has been awaited.
engine::Task<void> Core::Test_Protocol_OutGame_ReceiveMailItemAll() {
  engine::Ref<Core> self = this;
  // Owned jointly by this coroutine and the callback, so the list stays valid for whichever of the
  // two lasts longer.
  auto ids = std::make_shared<std::vector<std::string>>();
  const auto lookup = RequestBase::GetRequest<REQ_OutGame_Mail_GetDataset>();
  auto listing =
      Call<RES_OutGame_Mail_GetDataset>(*this, lookup, [ids](const RES_OutGame_Mail_GetDataset& a) {
        for (const MSP_MailData& mail : Mails(a)) ids->push_back(mail.UniqueID.str());
      });
  // A failed listing does not stop the sequence. Its callback has not run, the list stays empty,
  // and the claim below goes out without ids.
  co_await std::move(listing);
  // The claim is a member call that reads the hub, so a hub that vanished during the listing ends
  // the test with nothing claimed.
  if (!self) co_return;
  // Sent also when the box gave no id: the server answers an empty claim as it does.
  auto receiving = self->Test_Protocol_OutGame_ReceiveMailItem(*ids, false);
  co_await std::move(receiving);
}

// Starts the request and returns before the answer exists. The callback therefore captures only
// the text and looks up the device record, the hub and the lobby again when it runs.
void Core::Test_Protocol_SetNickName(std::string str) {
  auto request = RequestBase::GetRequest<REQ_Account_NickName>();
  request.reqType = REQ_Account_NickName::RequestType::SetNickName;
  InstantDeviceID* device = InstantDeviceID::FromCore();
  // Without a device record the request still goes out, with 0 as the user id.
  request.nickNameUserID = device ? device->GetUniqueID() : 0;
  request.nickNameText = base::Text(str);
  Call<RES_Account_NickName>(*this, request, [str](const RES_Account_NickName& answer) {
    // The device record takes the name from the server's answer, while the lobby's top bar below
    // is given the text that was passed in.
    if (InstantDeviceID* id = InstantDeviceID::FromCore()) id->SetNickName(answer.nickNameText.str());
    Core* core = Core::Instance();
    if (core && core->uiPopUpManager) {
      core->uiPopUpManager->Hide("UI_GameProfile");
      core->uiPopUpManager->Hide("UI_PopUp_SetNickName");
    }
    // The answer may arrive when no lobby is loaded or its top bar is not there yet, so both are
    // tested before the name is shown.
    if (MainMenu* lobby = MainMenu::Instance(); lobby && lobby->ui_Top) lobby->ui_Top->SetView_NickName(str);
  }).Forget();
}

void Core::Test_LoginAsync() {
  const auto request = RequestBase::GetRequest<REQ_StartLoader_Login>();
  // Success writes two values, the server id into the user data store and the unique id into the
  // device record. Each is skipped on its own when its holder is absent, and any other answer
  // leaves both unchanged.
  Call<RES_StartLoader_Login>(*this, request, [](const RES_StartLoader_Login& answer) {
    Core* core = Core::Instance();
    if (core && core->userSecureDataManager) core->userSecureDataManager->SetGameServer(answer.ServerID);
    if (InstantDeviceID* id = InstantDeviceID::FromCore()) id->SetUniqueID(answer.UniqueID);
  }).Forget();
}

// ---- package and balance downloads ----

engine::Task<void> Core::Test_Protocol_GetStageBalanceDataAsync() {
  SignalRManager* client = Client(*this);
  if (!client) co_return;
  // The key is fixed, so every run asks for the same package. The log line tells only whether a
  // package came back, as its content is not examined.
  const std::string key = "Chapter1_Stage1";
  auto loading = client->GetPackageData_StageBalanceDataAsync(key, true);
  const auto package = co_await std::move(loading);
  // Straight to the engine log: the result is wanted whatever the log switch says.
  engine::WriteLog(engine::LogLevel::Info, key + (package ? " 로드 성공!" : " 로드 실패"));
}

engine::Task<void> Core::Test_Protocol_GetFloorMapDataAsync(std::string mapDataKey) {
  SignalRManager* client = Client(*this);
  if (!client) co_return;
  auto loading = client->GetPackageData_FloorMapDataAsync(mapDataKey);
  const auto package = co_await std::move(loading);
  // The key is this coroutine's own copy, which is why it can still be used for the message after
  // the wait.
  engine::WriteLog(engine::LogLevel::Info, mapDataKey + (package ? " 로드 성공!" : " 로드 실패"));
}

engine::Task<void> Core::Test_Protocol_GetIngameHeroDataAsync() {
  SignalRManager* client = Client(*this);
  if (!client) co_return;
  // Three costume keys travel in one call. The result is awaited and dropped, so this test logs
  // nothing of its own about success or failure.
  auto loading =
      client->GetPackageData_IngameHeroDataAsync({"Costume_1_1", "Costume_1_1000", "Costume_3_3001"});
  (void)co_await std::move(loading);
}

// Downloads the named balance tables and puts them in two places: the client's cache from within
// the callback, then the live balance store after the wait. A repeated name or an empty list ends
// the test before anything is sent.
engine::Task<void> Core::Test_Protocol_GetVCBalanceDataAsync(std::vector<std::string> VCList) {
  engine::Ref<Core> self = this;
  auto request = RequestBase::GetRequest<REQ_General_GetVCBalanceData>();
  for (const std::string& schema : VCList) {
    // No cached version is claimed: the server sends every named schema again.
    if (!request.requestSchema.emplace(schema, std::pair<int64_t, int32_t>{0, 0}).second) {
      GameUtils::Error("Core / Test_Protocol_GetVCBalanceDataAsync / the schema " + schema +
                       " is named twice");
      // emplace returns false for a key already in the map, so one repeated name cancels the whole
      // batch: Monster, NormalStage, Monster logs an error and requests none of them.
      co_return;
    }
  }
  if (request.requestSchema.empty()) co_return;
  SignalRManager* client = Client(*this);
  if (!client) co_return;
  auto collected = std::make_shared<base::OrderedMap<std::string, std::vector<uint8_t>>>();
  // The callback keeps this reference and not the raw pointer, so it can tell when the client has
  // gone. In that case nothing is cached and nothing is collected for the store.
  engine::Ref<SignalRManager> cache(client);
  auto calling = Call<RES_General_GetVCBalanceData>(
      *this, request, [collected, cache](const RES_General_GetVCBalanceData& answer) {
        if (!answer.data || !cache) return;
        for (const auto& [schema, entry] : *answer.data) {
          if (entry.resType != 1 || !entry.data) continue;  // NoData and NoChange keep what is held
          const std::string key = std::string(SignalRManager::BalanceCachePrefix) + schema;
          // Bytes, timestamp and size are written together under one key, so the cached stamp and
          // size describe the cached bytes. For the schema Monster the key is the cache prefix
          // followed by Monster.
          cache->SetES3Data(key, *entry.data);
          cache->SetES3Timestamp(key, entry.timestamp);
          cache->SetES3Size(key, static_cast<int32_t>(entry.data->size()));
          (*collected)[schema] = *entry.data;
        }
      });
  co_await std::move(calling);
  // By now the cache may already be updated. A hub that has gone only means there is no store left
  // to fill.
  if (!self) co_return;
  // Holds just the schemas that came with new data, so tables the server did not resend stay as
  // they are in the store. The store is looked up for each schema and skipped when it is missing.
  for (const auto& [schema, bytes] : *collected)
    if (MSPManager* store = self->mspManager.Get()) store->SetData(schema, bytes);
}

// Launches the batch as a detached task and finishes at once, so awaiting this one does not wait
// for the tables to arrive.
engine::Task<void> Core::Test_Protocol_GetIngameAllDataAsync() {
  Test_Protocol_GetVCBalanceDataAsync({"Costume", "Hero_Skill", "Shot_Type", "Shot_Flight", "Shot_Bullet",
                                       "Buff_Choice", "SkillBuff", "StatusEffect"})
      .Forget();
  // The body needs a coroutine keyword to be a coroutine. Without this line it would be an
  // ordinary function that returns no Task.
  co_return;
}

// Detached like the batch above, with the three map tables: the end of this task says nothing
// about whether they have arrived.
engine::Task<void> Core::Test_Protocol_GetAllMapTileDataAsync() {
  Test_Protocol_GetVCBalanceDataAsync({"Monster", "MapTool_Mob", "NormalStage"}).Forget();
  co_return;
}

}  // namespace halvane
