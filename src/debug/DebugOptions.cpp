/*
 * Backs the debug panel's options tab with one lasting object whose fields are inputs and whose
 * methods are buttons. A cheat button turns the fields into a query string and hands it to
 * CheatBase, which refuses live builds, picks a test server from the settings, sends and logs the
 * outcome. Requests are detached, so the local changes some cheats make next neither wait for the
 * answer nor depend on it. Managers are looked up from the hub at each use; a missing one skips
 * its step or gives a default. The tabs and overlay appear only when the boot runs the stored
 * start-up closure.
 */
#include "debug/DebugOptions.h"

#include <exception>
#include <string>
#include <utility>

#include "base/Format.h"
#include "boot/StartLoader.h"
#include "common/AppSwitch.h"
#include "common/EnumInfo.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "debug/CoreTestPanel.h"
#include "debug/panel/DebugPanel.h"
#include "debug/panel/DebugPanelWindow.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "save/UserSecureDataManager.h"
#include "services/LocalNotificationManager.h"
#include "tutorial/TutorialManager.h"
#include "ui/lobby/MainMenu.h"
#include "window/GameWindow.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// A typed key holding "&" or "=" would otherwise break the query apart: "a&b" has to travel as
// "a%26b".
std::string Encoded(std::string_view text) { return platform::PercentEncode(text); }

// Null when the hub or its store is missing, so callers must check. Looked up afresh each time
// rather than cached, because the hub can go away.
UserSecureDataManager* OptionsStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

}  // namespace

DebugOptions::DebugOptions() : http_(std::make_shared<platform::HttpClient>()) {}

// The panel's button closures and the running request coroutines hold a raw pointer to this
// object, so it must never be destroyed.
DebugOptions& DebugOptions::Current() {
  static DebugOptions* current = new DebugOptions();  // lives to the end of the process
  return *current;
}

void DebugOptions::OnStartup() { DebugPanel::Instance().Register(Current().MakeContainer()); }

// Fields are handed over by address, not by value, and each button closure captures this, so the
// container may not outlive the object.
std::shared_ptr<DebugPanelContainer> DebugOptions::MakeContainer() {
  auto tab = std::make_shared<DebugPanelContainer>(TabName);
  tab->AddField("ClearChapter", &ClearChapter, Category, 0);
  tab->AddField("ClearStage", &ClearStage, Category, 1);
  tab->AddField("TutorialKey", &TutorialKey, Category, 11);
  tab->AddField("BattlePassExp", &BattlePassExp, Category, 13);
  tab->AddField("EtcItemKey", &EtcItemKey, Category, 20);
  tab->AddField("EtcItemCount", &EtcItemCount, Category, 21);
  tab->AddField("EquipItemKey", &EquipItemKey, Category, 30);
  tab->AddField("EquipItemSchema", &EquipItemSchema, Category, 31);
  tab->AddField("HeroKey", &HeroKey, Category, 40);
  tab->AddField("HeroGrade", &HeroGrade, Category, 41);
  tab->AddField("HeroLevel", &HeroLevel, Category, 42);
  const std::pair<const char*, void (DebugOptions::*)()> actions[] = {
      {"Log_On", &DebugOptions::Log_On},
      {"Log_Off", &DebugOptions::Log_Off},
      {"FPS_OFF", &DebugOptions::FPS_OFF},
      {"StartTestStage", &DebugOptions::StartTestStage},
      {"ToggleInGameLog", &DebugOptions::ToggleInGameLog},
      {"GetRewardedAdState", &DebugOptions::GetRewardedAdState},
      {"ShowRewardedAd", &DebugOptions::ShowRewardedAd},
      {"ClearChapterStage", &DebugOptions::ClearChapterStage},
      {"SkipAllTutorials", &DebugOptions::SkipAllTutorials},
      {"ReplayTutorial", &DebugOptions::ReplayTutorial},
      {"GetEtcItem", &DebugOptions::GetEtcItem},
      {"GetEquipItem", &DebugOptions::GetEquipItem},
      {"GetHero", &DebugOptions::GetHero},
      {"GetBattlePassExp", &DebugOptions::GetBattlePassExp},
      {"ResetBattlePass", &DebugOptions::ResetBattlePass},
      {"LocalPush_OfflineReward_In5s", &DebugOptions::LocalPush_OfflineReward_In5s},
      {"LocalPush_HotTimeMorning_In5s", &DebugOptions::LocalPush_HotTimeMorning_In5s},
      {"LocalPush_HotTimeLunch_In5s", &DebugOptions::LocalPush_HotTimeLunch_In5s},
      {"LocalPush_HotTimeEvening_In5s", &DebugOptions::LocalPush_HotTimeEvening_In5s},
  };
  // The closure copies the member pointer out of the array, which is gone once this method
  // returns.
  for (const auto& [name, action] : actions)
    tab->AddAction(name, [this, action = action] { (this->*action)(); });
  return tab;
}

// ---- switches and probes ----

void DebugOptions::Log_On() { AppSwitch::SetIsLog(true); }
void DebugOptions::Log_Off() { AppSwitch::SetIsLog(false); }

void DebugOptions::FPS_OFF() {
  // With no counter in the scene, as after an earlier press, there is nothing to remove.
  if (engine::GameObject* counter = engine::GameObject::Find(StartLoader::FrameRateCounterName))
    engine::Destroy(counter);
}

void DebugOptions::StartTestStage() {
  // Chapter and stage inputs play no part here: both arguments are fixed at 1, and without a lobby
  // the button does nothing.
  if (MainMenu* lobby = MainMenu::Instance()) lobby->Test_GameStart(1, 1).Forget();
}

void DebugOptions::ToggleInGameLog() { InGame::IsLogInGame = !InGame::IsLogInGame; }

void DebugOptions::GetRewardedAdState() {
  Core* core = Core::Instance();
  AppLovinMaxManagerLink* ads = core ? core->appLovinMaxManager.Get() : nullptr;
  // None is also the value logged when the hub or the ad manager is missing, so it does not prove
  // that a manager answered.
  const auto state = ads ? ads->GetRewardedAdState() : AppLovinMaxManagerLink::RewardedAdStateType::None;
  GameUtils::Log("GetRewardedAdState() " + EnumToString(state));
}

void DebugOptions::ShowRewardedAd() {
  Core* core = Core::Instance();
  if (AppLovinMaxManagerLink* ads = core ? core->appLovinMaxManager.Get() : nullptr) ads->ShowRewardedAd();
}

// ---- the item-test requests ----

engine::Task<std::string> DebugOptions::CheatBase(int32_t cheatType, std::string param, std::string line) {
  // Every exit goes through this, so the outcome logged and the outcome returned are the same
  // text. Holding line by reference is valid across the await because a by-value parameter lives
  // in the coroutine's frame.
  const auto finish = [&line](const std::string& outcome) {
    GameUtils::Log(line + " / " + outcome);
    return outcome;
  };
  // A build that talks to the live environment never asks a test server for anything.
  if (AppSwitch::UseServer() == AppSwitch::UseServerType::Real)
    co_return finish("not sent: live server build");
  // Real has already returned above; whatever is not Alpha uses the dev address.
  const char* baseSetting =
      AppSwitch::UseServer() == AppSwitch::UseServerType::Alpha ? AlphaUrlSetting : DevUrlSetting;
  const std::optional<std::string> base = platform::Settings::Instance().Get(baseSetting);
  if (!base || base->empty()) co_return finish(std::string("not sent: ") + baseSetting + " is not set");
  UserSecureDataManager* store = OptionsStore();
  Core* core = Core::Instance();
  const int32_t serverId = store ? store->GetGameServer() : 0;
  InstantDeviceIDLink* device = core ? core->instantDeviceID.Get() : nullptr;
  // A dynamic_cast of null gives null, so a missing hub, a missing device link and a link of
  // another class all end in user id 0.
  auto* account = dynamic_cast<InstantDeviceID*>(device);
  const int32_t userId = account ? account->GetUniqueID() : 0;

  platform::HttpRequest request;
  request.method = "GET";
  // ItemTestPath starts with a slash, so trailing ones are dropped here to keep "host/" from
  // giving "host//Projects".
  std::string root = *base;
  while (!root.empty() && root.back() == '/') root.pop_back();
  // With the default fields and no store or account, GetEtcItem's query becomes
  // "?type=13&serverid=0&userid=0&itemkey=Item_ETC_Gold&itemcount=1". The param is appended as it
  // stands, so callers must have encoded it.
  request.url = base::Format("{0}{1}?type={2}&serverid={3}&userid={4}", root, ItemTestPath, cheatType,
                             serverId, userId) +
                param;
  // The pass phrase goes in a header, never in the address: addresses end up in logs.
  if (const std::optional<std::string> pass = platform::Settings::Instance().Get(PassPhraseSetting))
    request.headers.emplace_back(PassHeader, *pass);
  // Has to come before the send, which moves the request away. Only the URL is logged, not the
  // headers, which keeps the pass phrase out.
  GameUtils::Log("DebugOptions / CheatBase / GET " + request.url);
  // Counts only requests that get this far; the "not sent" exits above leave it untouched.
  ++inFlight_;
  // The frame's own share keeps the client alive while the coroutine is suspended.
  const std::shared_ptr<platform::HttpClient> http = http_;
  platform::HttpResponse response;
  try {
    auto sending = http->SendAsync(std::move(request));
    response = co_await std::move(sending);
  } catch (const std::exception& e) {
    // Turning the exception into status 0 lets control reach the decrement below, so a failed send
    // does not stay counted as in flight.
    response.status = 0;
    response.error = e.what();
  }
  --inFlight_;
  // Status 0 stands for no answer. An error status from the server, such as 404 or 500, is still
  // an answer and is reported as "HTTP 404" with its body.
  if (response.status == 0) co_return finish("failed: " + response.error);
  std::string outcome = "HTTP " + std::to_string(response.status);
  // The cut is at 200 bytes, not characters.
  if (!response.body.empty()) outcome += " " + response.body.substr(0, 200);
  co_return finish(outcome);
}

// Returns without waiting for the answer. The outcome string is dropped here, but CheatBase has
// logged it by then.
void DebugOptions::Cheat(int32_t cheatType, std::string param, std::string line) {
  CheatBase(cheatType, std::move(param), std::move(line)).Forget();
}

// The field values are formatted into the string at the press, so editing the inputs afterwards
// does not change a request under way.
void DebugOptions::GetEtcItem() {
  Cheat(13, base::Format("&itemkey={0}&itemcount={1}", Encoded(EtcItemKey), EtcItemCount),
        "#치트사용# ETC 아이템 획득");
}

void DebugOptions::GetEquipItem() {
  Cheat(14, "&itemkey=" + Encoded(EquipItemKey) + "&itemschema=" + Encoded(EquipItemSchema),
        "#치트사용# 장비 아이템 획득");
}

void DebugOptions::GetHero() {
  Cheat(11, base::Format("&herokey={0}&herograde={1}&herolevel={2}", Encoded(HeroKey), HeroGrade, HeroLevel),
        "#치트사용# 영웅 획득");
}

void DebugOptions::GetBattlePassExp() {
  Cheat(101, base::Format("&exp={0}", BattlePassExp), "#치트사용# 배틀패스 경험치 획득");
  // Started whatever becomes of the request, even when it was not sent.
  RefreshBattlePass();
}

void DebugOptions::ResetBattlePass() {
  Cheat(100, "", "#치트사용# 배틀패스 초기화");
  RefreshBattlePass();
}

void DebugOptions::RefreshBattlePass() {
  // The hub comes in as a parameter, not a capture: parameters are kept in the coroutine's frame,
  // while the lambda object is gone after this statement.
  [](engine::Ref<Core> hub) -> engine::Task<void> {
    co_await engine::Delay(1.0);
    // The hub may have been destroyed during the delay; the Ref then gives null and the refresh
    // ends.
    Core* core = hub.Get();
    if (!core) co_return;
    auto updating = core->TestOnly_UpdateBattlePassUserDataForceAsync();
    co_await std::move(updating);
    if (MainMenu* lobby = MainMenu::Instance()) lobby->BattlePass_SetViewAsync();
  }(engine::Ref<Core>(Core::Instance()))
                                   .Forget();
}

// Asks the server and also writes the same progress to the local store, so the lobby can show it
// without waiting for the answer.
void DebugOptions::ClearChapterStage() {
  Cheat(20, base::Format("&chapter={0}&stage={1}", ClearChapter, ClearStage),
        "#치트사용# 챕터 스테이지 클리어");
  UserSecureDataManager* store = OptionsStore();
  if (store) {
    store->SetData("MaxClearedChapter", ClearChapter);
    store->SetData("MaxClearedStage", ClearStage);
    const OrderedSet<int32_t> stars{0, 1, 2};
    Core* core = Core::Instance();
    MSPManager* balance = core ? core->mspManager.Get() : nullptr;
    // Chapters are numbered from 1 in their keys. A ClearChapter of 0 or less, or missing balance
    // data, marks no stage.
    for (int32_t i = 1; balance && i <= ClearChapter; ++i) {
      const auto& chapters = balance->MainChapter();
      const auto row = chapters.find(base::Format("MainChapter_{0}", i));
      // A gap in the table skips just that chapter; later ones are still marked.
      if (row == chapters.end() || !row->second) continue;
      const auto& keys = base::Items(row->second->StageCnt);
      // Earlier chapters are cleared whole, the last one up to ClearStage. With chapter 3 and
      // stage 5, chapters 1 and 2 get all their keys and chapter 3 its first five. The clamp keeps
      // a negative or too large stage within the key list.
      const size_t count = i < ClearChapter
                               ? keys.size()
                               : static_cast<size_t>(std::clamp<int64_t>(ClearStage, 0, keys.size()));
      for (size_t k = 0; k < count; ++k) {
        store->SetStageStarData(keys[k].str(), stars);
        GameUtils::Log("#치트사용# " + keys[k].str() + " 클리어");
      }
    }
  }
  // Outside the store check, so the lobby is shown again even if nothing was written locally.
  if (MainMenu* lobby = MainMenu::Instance()) lobby->ShowMainMenu(false).Forget();
}

// Each local step checks its own manager, so one that is missing does not stop the others.
void DebugOptions::SkipAllTutorials() {
  Cheat(19, "", "#치트사용# 모든 튜토리얼 스킵 (서버)");
  Core* core = Core::Instance();
  if (UserSecureDataManager* store = OptionsStore(); store && core && core->mspManager) {
    OrderedSet<std::string> all;
    // Progress is built from the balance table's keys, so tutorials added to the table are covered
    // without a change here.
    for (const auto& [key, row] : core->mspManager->Tutorial()) all.insert(key);
    store->SetTutorialProgress(all);
  }
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide("Tutorial_ForceTouch");
  if (core && core->tutorialManager)
    core->tutorialManager->currentPlayTutorialType = TutorialManager::TutorialType::None;
  GameUtils::Log("#치트사용# 모든 튜토리얼 스킵");
}

void DebugOptions::ReplayTutorial() {
  Cheat(22, "&tutorialkey=" + Encoded(TutorialKey), "#치트사용# 튜토리얼 다시 보기 (서버)");
  // The key is copied into the frame, so the closing log names the tutorial chosen at the press
  // even if the input is edited meanwhile.
  [](std::string key) -> engine::Task<void> {
    UserSecureDataManager* store = OptionsStore();
    if (!store) co_return;
    // The store can be destroyed while the read is awaited; this reference is checked afterwards
    // in place of the raw pointer.
    engine::Ref<UserSecureDataManager> held(store);
    auto reading = store->GetData_JsonAsync<OrderedSet<std::string>>(
        UserSecureDataManager::GetDataFirstType::LocalDataFirst, "TutorialProgress");
    const std::optional<OrderedSet<std::string>> started = co_await std::move(reading);
    if (!held) co_return;
    // When the read found nothing, the empty optional is passed on as it is.
    held->SetTutorialProgress(started);
    Core* core = Core::Instance();
    if (core && core->tutorialManager) {
      auto init = core->tutorialManager->InitAsync(true);
      co_await std::move(init);
    }
    GameUtils::Log("#치트사용# 튜토리얼 다시 보기: " + key);
  }(TutorialKey)
                             .Forget();
}

// ---- reminders ----

void DebugOptions::TestLocalPush(GameDefine::LocalPushType id, std::string_view titleKey,
                                 std::string_view textKey) {
  LocalNotificationManager* reminders = LocalNotificationManager::FromCore();
  if (!reminders) return;
  // Built on the device's local time; the delay below must use the same clock for the difference
  // to make sense.
  const base::DateTime showTime = engine::Clock().LocalNow().AddSeconds(5);
  const UserSecureData_LocalNotification record =
      LocalNotificationManager::MakeLocalNotificationData(id, titleKey, textKey, showTime);
  // Scheduled at once, outside the stored list and the night rule: a tester wants it now.
  const int64_t seconds =
      (record.showTime - engine::Clock().LocalNow().Ticks()) / base::TimeSpan::TicksPerSecond;
  // The delay goes in as whole seconds with any fraction dropped: 4.9 seconds left gives 4.
  reminders->Set_LocalNotification(record.notiID, seconds, record.titleText.str(), record.viewText.str(),
                                   record.userData);
}

void DebugOptions::LocalPush_OfflineReward_In5s() {
  TestLocalPush(GameDefine::LocalPushType::OffLineReward, "LocalPushTitle_0", "LocalPushText_0");
}
// The three hot-time buttons differ only in their id and in the key suffix, 1_0, 1_1 or 1_2.
void DebugOptions::LocalPush_HotTimeMorning_In5s() {
  TestLocalPush(GameDefine::LocalPushType::HotTime_Morning_Test, "LocalPushTitle_1_0", "LocalPushText_1_0");
}
void DebugOptions::LocalPush_HotTimeLunch_In5s() {
  TestLocalPush(GameDefine::LocalPushType::HotTime_Launch_Test, "LocalPushTitle_1_1", "LocalPushText_1_1");
}
void DebugOptions::LocalPush_HotTimeEvening_In5s() {
  TestLocalPush(GameDefine::LocalPushType::HotTime_Night_Test, "LocalPushTitle_1_2", "LocalPushText_1_2");
}

// ---- the boot's start of the panel ----

void InstallDebugOptions(platform::GameWindow* window) {
  // Only stores the closure; nothing is registered until the boot calls it. It keeps the raw
  // window pointer, so the window must still exist then.
  StartLoader::DebugOptionsStartup() = [window] {
    DebugOptions::OnStartup();
    DebugPanel::Instance().Register(MakeCoreTestContainer());
    // An overlay already on the window is left in place, so running this again does not replace
    // it.
    if (window && !window->overlay()) window->SetOverlay(std::make_shared<DebugPanelWindow>());
  };
}

}  // namespace halvane
