// The lobby's greeting: what greets the player once after the app starts (a package offer, else
// the event reward, else the due tutorial; then the operator message and the survey), the timed
// package offer after a stage, the instant-ad icon's cycle and the reward buttons of the lobby.
#include <algorithm>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "base/LinkStandIns.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "hub/ShopRules.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UI_Information.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/lobby/MainMenu_UI_Right.h"

namespace halvane {

using shoprules::FindRow;

namespace {

// A source set in instantAdRolls takes precedence. Otherwise one generator is seeded at the first
// call and kept, so later rolls continue its sequence instead of starting a new one.
RandomSource& InstantAdRolls() {
  if (MainMenu::instantAdRolls) return *MainMenu::instantAdRolls;
  static SeededRandomSource own(std::random_device{}());
  return own;
}

constexpr int64_t AfterInGameThrottleTicks = 3 * base::TimeSpan::TicksPerMinute;

// Null when the hub or its popup manager is absent. This helper and the two below look the hub up
// at each call, so a coroutine can ask again after a wait instead of keeping an old pointer.
UIPopUpManagerLink* OpeningPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* OpeningStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

MSPManager* OpeningBalance() {
  Core* core = Core::Instance();
  return core ? core->mspManager.Get() : nullptr;
}

// The popup's link on the popup of that name, opened (isView) or only made; the stand-in when
// the popup or its link is not there.
template <class Link, class StandIn>
Link& PopupLink(std::string_view name, bool isView, StandIn& standIn) {
  UIPopUpManagerLink* popUps = OpeningPopUps();
  // A popup whose screen is not built yet is not asked for: the boot would log its absence.
  const bool exists = engine::TemplateRegistry::Global().Contains("PopUpPools/" + std::string(name));
  engine::GameObject* object = popUps && exists ? popUps->ShowObject(name, isView) : nullptr;
  Link* link = object ? object->GetComponent<Link>() : nullptr;
  return link ? *link : static_cast<Link&>(standIn);
}

PackagePopupLink& PackagePopup(std::string_view name, bool isView) {
  PackagePopupStandIn& standIn = PackagePopupStandIn::Instance();
  standIn.popupName = std::string(name);
  return PopupLink<PackagePopupLink>(name, isView, standIn);
}

// The match is exact. In the start-up search, a prefab that is neither one of these nor the Normal
// one is passed over without opening anything.
bool IsDetailKind(std::string_view prefab) {
  return prefab == "UI_Popup_Shop_Description_Halvane_Detail" ||
         prefab == "UI_Popup_Shop_Description_Halvane_Detail_2" ||
         prefab == "UI_Popup_Shop_Description_Halvane_Limited_1" ||
         prefab == "UI_Popup_Shop_Description_Halvane_FlatRate";
}

// The product's sales window for this player is still open at now.
bool SalesWindowOpen(std::string_view shopKey, int64_t nowTicks, bool nowBeforeEnd) {
  // A product with no server entry counts as closed. The flag decides the last tick: with an end
  // of 1000 and a now of 1000, true gives closed and false gives open.
  auto found = Core::Shop_serverData.find(std::string(shopKey));
  if (found == Core::Shop_serverData.end()) return false;
  return nowBeforeEnd ? nowTicks < found->second.expireTimeTicks : found->second.expireTimeTicks >= nowTicks;
}

RecordPtr<MSP_Reward_Base> RewardBase(std::string_view key) {
  MSPManager* balance = OpeningBalance();
  return balance ? FindRow(balance->Reward_Base(), key) : RecordPtr<MSP_Reward_Base>();
}

// The six instant-ad rows; none when one is missing.
struct InstantAdsRows {
  // Names the ad whose view limits are checked, and forms the tail of the per-ad keys in the
  // store.
  std::string adKey;
  // Seconds to wait after an appearance that was passed over or a roll that failed.
  int32_t coolTime = 0;
  // Seconds to wait after a reward was taken, used when the latest event is not a pass.
  int32_t getCoolTime = 0;
  // Rewards allowed in one game day; the cycle ends once the stored count reaches it.
  int32_t maxCount = 0;
  float percent = 0;
  // Seconds the icon stays visible after a successful roll before it counts as passed.
  int32_t holdingTime = 0;
};

// All or nothing: one missing row logs an error and gives no value, so callers never work with a
// half-filled set of times.
std::optional<InstantAdsRows> ReadInstantAdsRows() {
  const auto ads = RewardBase("Reward_Base_Instant_AdsKey");
  const auto cool = RewardBase("Reward_Base_Instant_CoolTime");
  const auto getCool = RewardBase("Reward_Base_Instant_GetCoolTime");
  const auto max = RewardBase("Reward_Base_Instant_MaxCount");
  const auto percent = RewardBase("Reward_Base_Instant_Percent");
  const auto holding = RewardBase("Reward_Base_Instant_HoldingTime");
  if (!ads || !cool || !getCool || !max || !percent || !holding) {
    GameUtils::Error("MainMenu / InstanceAdsReward_Init / the instant-ad rows of Reward_Base are missing");
    return std::nullopt;
  }
  // The values are matched to the fields by position, so this order and the order of the struct's
  // fields must change together.
  return InstantAdsRows{ads->Var_string.str(), cool->Var_int,      getCool->Var_int,
                        max->Var_int,          percent->Var_float, holding->Var_int};
}

}  // namespace

// ---- the lobby's buttons of later screens ----

void MainMenu::RecommendedPackage_CheckEnable() {
  if (RecommendedPackageButtonLink* button = ui_Button_RecommendedPackage.Get())
    button->CheckEnable();
  else
    LobbyButtonsStandIn::Instance().RecommendedPackage_CheckEnable();
}

void MainMenu::BattlePass_SetViewAsync() {
  if (BattlePassButtonLink* button = ui_Button_BattlePass.Get())
    button->SetViewAsync().Forget();
  else
    LobbyButtonsStandIn::Instance().BattlePass_SetViewAsync();
}

// ---- the start-up offer ----

engine::Task<bool> MainMenu::CheckAvailableEvent_OnStartUp() {
  // The lobby can be gone by the time a wait ends. This reference is checked after the waits in
  // the loop, before the search goes on.
  engine::Ref<MainMenu> self(this);
  // Done ahead of the tutorial check, so the button is brought up to date even when no offer is
  // made.
  RecommendedPackage_CheckEnable();
  if (LobbyTutorial().IsShowTutorial()) co_return false;
  // Read once, so all candidates are measured against the same moment however long the waits
  // between them take.
  const int64_t now = GameUtils::GetGameTime().Ticks();
  std::vector<RecordPtr<MSP_Shop>> candidates;
  if (MSPManager* balance = OpeningBalance()) {
    for (const char* key : StartUpPackages) {
      RecordPtr<MSP_Shop> row = FindRow(balance->Shop(), key);
      // ShowWhenTurnOn is both switch and priority: zero or less keeps the product out, and a
      // larger value puts it earlier in the search.
      if (!row || row->ShowWhenTurnOn <= 0) continue;
      // A key listed twice, or two keys that lead to the same row, must not offer the same product
      // twice.
      if (std::find(candidates.begin(), candidates.end(), row) != candidates.end()) continue;
      candidates.push_back(row);
    }
  }
  // Higher first; equal values keep the list's order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a->ShowWhenTurnOn > b->ShowWhenTurnOn; });
  for (const RecordPtr<MSP_Shop>& row : candidates) {
    const std::string key = row->Key.str();
    GameUtils::Log(base::Format("초반 광고 팝업 {0} 우선순위{1}", key, row->ShowWhenTurnOn));
    // A duration below 1 means no sales window is asked for, and the product goes on to the next
    // check. From 1 upward the server's end time decides, with the last tick still counted as
    // open.
    if (row->OpenDuration >= 1 && !SalesWindowOpen(key, now, false)) continue;
    if (UserSecureDataManager* store = OpeningStore()) {
      bool bought = false;
      // The try covers both the call and the wait, so a failure in either one drops this product
      // and lets the search go on.
      try {
        auto reading = store->CheckShopItemBuyInfo(key);
        bought = co_await std::move(reading);
      } catch (const std::exception& e) {
        GameUtils::Error("MainMenu / CheckAvailableEvent_OnStartUp / buy record of " + key + ": " + e.what());
        bought = true;  // an unreadable record offers nothing rather than a product already bought
      }
      if (!self) co_return false;
      if (bought) continue;
    }
    const std::string prefab = row->PopupPrefabName.str();
    if (prefab == "UI_Popup_Shop_Description_Halvane_Normal") {
      // Shown, but it does not count: the search goes on.
      PackagePopup(prefab, true).SetView(row);
    } else if (IsDetailKind(prefab)) {
      // The popup is made but not opened; its own answer tells whether it was shown. The first
      // true ends the search, while false moves on to the next candidate.
      auto showing = PackagePopup(prefab, false).SetViewAsync(row);
      const bool shown = co_await std::move(showing);
      if (!self) co_return false;
      if (shown) co_return true;
    }
  }
  // Reached when no candidate ended the search, including when there were no candidates at all.
  // The event popup's answer then becomes the result of the whole check.
  auto asking = PopupLink<EventRewardPopupLink>(EventRewardPopupLink::PopupName, false,
                                                EventRewardPopupStandIn::Instance())
                    .SetView(true);
  const bool shown = co_await std::move(asking);
  co_return shown;
}

engine::Task<void> MainMenu::CheckAvailableEvent_AfterInGame() {
  engine::Ref<MainMenu> self(this);
  RecommendedPackage_CheckEnable();
  UserSecureDataManager* store = OpeningStore();
  if (!store) co_return;
  const int64_t now = GameUtils::GetGameTime().Ticks();
  const int64_t last = store->GetData_Long(AfterInGameThrottleKey, 0);
  // An offer passed at minute 10 stores minute 13, and the test adds three more, so the next one
  // passes from minute 16 on.
  if (now < last + AfterInGameThrottleTicks) co_return;
  // Stored already a throttle ahead, so two offers are at least twice the throttle apart.
  store->SetData(AfterInGameThrottleKey, now + AfterInGameThrottleTicks);
  // The throttle is already stored by now, so an attempt that ends at one of the checks below also
  // uses up the wait.
  MSPManager* balance = OpeningBalance();
  RecordPtr<MSP_Shop> row = balance ? FindRow(balance->Shop(), AfterInGamePackage) : RecordPtr<MSP_Shop>();
  if (!row) {
    GameUtils::Error(std::string("MainMenu / CheckAvailableEvent_AfterInGame / no shop row ") +
                     AfterInGamePackage);
    co_return;
  }
  Core* core = Core::Instance();
  // Stricter than the start-up offer: a product without a sales window is refused here instead of
  // let through, and the last tick of the window counts as closed.
  if (row->OpenDuration < 1 || !SalesWindowOpen(AfterInGamePackage, now, true) || !core ||
      !core->IsShopCanPurchaseItem(*row, 0))
    co_return;
  // The lobby's return also asks for a due tutorial; the offer never opens over its talk box or
  // the popup a step shows: it waits for the tutorial to end (one frame first, so a check the
  // same return starts is seen). A tutorial that leaves the lobby for a stage takes the offer's
  // turn.
  do {
    co_await engine::NextFrame();
    if (!self) co_return;
  } while (LobbyTutorial().IsTutorialBusy());
  // The wait above can last many frames, so the lobby's state is asked again: on the road into a
  // stage or switched off, it must not open a popup.
  if (IsRoadRunning() || !gameObject() || !gameObject()->activeInHierarchy()) co_return;
  auto showing = PackagePopup(AfterInGamePopup, true).SetViewAsync(row);
  (void)co_await std::move(showing);
}

// ---- the operator message and the survey ----

void MainMenu::CheckGMMessage() {
  // Without a popup manager the event popup counts as closed, so it does not hold the message
  // back.
  UIPopUpManagerLink* popUps = OpeningPopUps();
  const bool eventOpen = popUps && popUps->CheckIsView(EventRewardPopupLink::PopupName);
  if (GMMessageShowTodayLink::Current().CheckShow() && !LobbyTutorial().IsShowTutorial() && !eventOpen)
    OnClick_GM_Message();
}

void MainMenu::OnClick_GM_Message() {
  Core* core = Core::Instance();
  if (!core) return;
  // When the hub reports no list update, its message is shown at once. Otherwise the hub checks
  // first, and the callback passed to that check shows the short toast.
  if (!core->IsGMMessageListUpdate()) {
    core->ShowGMMessage();
    return;
  }
  // The callback captures nothing and looks up the popups when it runs, so it does not depend on
  // this lobby still being there.
  core->CheckGMMessage([] {
        UIPopUpManagerLink* popUps = OpeningPopUps();
        if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
          toast->Show(NoNoticeKey, 0.8f);
      })
      .Forget();
}

void MainMenu::CheckSurveyPopup() {
  // The same CheckShow answer that lets the operator message open holds the survey back, so the
  // two do not compete for the screen. A due tutorial holds back both.
  if (GMMessageShowTodayLink::Current().CheckShow() || LobbyTutorial().IsShowTutorial()) return;
  Core* core = Core::Instance();
  UserSecureDataManager* store = OpeningStore();
  if (!core || !store) return;
  // A player with no stored progress is reported as chapter 1, stage 0.
  core->ShowSurveyPopup(store->GetData_Int("MaxClearedChapter", 1), store->GetData_Int("MaxClearedStage", 0))
      .Forget();
}

engine::Task<void> MainMenu::GetAutoDissolutionOnOff() {
  engine::Ref<MainMenu> self(this);
  Core* core = Core::Instance();
  // The cast gives null for a missing hub or for another kind of client. The request is then
  // skipped, but the default below is still written.
  if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    std::vector<REQ_General_GetData_Control> request;
    request.emplace_back(true, base::Text(), base::Text(AutoDissolutionKey));
    try {
      auto asking = client->GetDataAsync(request, nullptr);
      (void)co_await std::move(asking);
    } catch (const std::exception& e) {
      // A failed request is logged and goes no further, so the default can still be set without a
      // connection.
      GameUtils::Error(std::string("MainMenu / GetAutoDissolutionOnOff / ") + e.what());
    }
    if (!self) co_return;
  }
  // Written only when the store holds nothing for this key, so a choice already made is kept. It
  // comes after the request, once that has ended or failed.
  if (UserSecureDataManager* store = OpeningStore();
      store && store->GetData(AutoDissolutionKey).IsNullOrEmpty())
    store->SetData(AutoDissolutionKey, "False");
}

// ---- the instant-ad icon ----

engine::Task<void> MainMenu::InstanceAdsReward_Init() {
  // One turn of the icon's cycle. It ends the cycle, rolls for the icon, or waits out the rest of
  // a cool-down. The timers lead back here, directly or through HideInstanceAdsReward, so the
  // stored times and not the timers carry the state from turn to turn.
  engine::Ref<MainMenu> self(this);
  const std::optional<InstantAdsRows> rows = ReadInstantAdsRows();
  UserSecureDataManager* store = OpeningStore();
  Core* core = Core::Instance();
  if (!rows || !store || !core) co_return;
  // A reference into rows, which lives in the coroutine's frame, so it stays valid across the wait
  // below.
  const std::string& adKey = rows->adKey;
  {
    std::vector<std::string> keys{"AutoRewardChapter",
                                  std::string(InstantAdsCountKey),
                                  std::string(InstantAdsGetTimeKey),
                                  "AdLatestShowedTimeTicks_" + adKey,
                                  "AdShowedCount_" + adKey,
                                  "AdDailyUseTickCount_" + adKey};
    auto refresh =
        store->GetDataListAsync(UserSecureDataManager::GetDataFirstType::LocalDataFirst, std::move(keys));
    (void)co_await std::move(refresh);
    if (!self) co_return;
    // The hub may have changed during the wait, so both pointers are fetched again instead of
    // reusing the ones from before it.
    store = OpeningStore();
    core = Core::Instance();
    if (!store || !core) co_return;
  }
  const int64_t getTicks = store->GetData_Long(InstantAdsGetTimeKey, 0);
  // The count belongs to one game day. A reward taken at 23:50 lies before the floor of the next
  // day, so a turn at 00:05 sets the count back to 0. The same happens when no reward was ever
  // stored.
  if (getTicks < GameUtils::GetFlooredGameTime_Day().Ticks()) store->SetData(InstantAdsCountKey, 0);
  // Either limit of the ad ends the cycle here: going on would compute the next appearance and
  // could show the icon again past the day's limit.
  if (!core->CheckShowAds_Video_Exhausted_CurrentTick(adKey)) {
    GameUtils::Log("MainMenu / InstanceAdsReward_Init / no views left in this tick");
    // Passing true stamps the pass time and starts a coolTime wait, after which the limits are
    // checked again.
    HideInstanceAdsReward(true);
    co_return;
  }
  if (!core->CheckShowAds_Video_Exhausted_AllTicks(adKey)) {
    GameUtils::Log("MainMenu / InstanceAdsReward_Init / no ticks left today");
    // No timer is started here, so the icon stays hidden until something calls
    // InstanceAdsReward_Init again.
    EndAdsReward();
    co_return;
  }
  _InstanceAds_disposable.Dispose();
  if (store->GetData_Int(InstantAdsCountKey, 0) >= rows->maxCount) {
    GameUtils::Log("MainMenu / InstanceAdsReward_Init / the day's rewards are taken");
    EndAdsReward();
    co_return;
  }
  const int64_t passTicks = store->GetData_Long(InstantAdsPassTimeKey, 0);
  // The later of the two events starts the wait, and the next line picks the cool-down that
  // belongs to it. With a reward at second 40, a pass at second 100 and a coolTime of 30, the wait
  // ends at second 130; at second 110 there are 20 left. With neither time stored, both are 0 and
  // getCoolTime applies.
  const int64_t baseTicks = std::max(getTicks, passTicks);
  const int32_t coolDown = passTicks > getTicks ? rows->coolTime : rows->getCoolTime;
  const int64_t remainingTicks = baseTicks + static_cast<int64_t>(coolDown) * base::TimeSpan::TicksPerSecond -
                                 GameUtils::GetLocalTime().Ticks();
  if (remainingTicks <= 0) {
    // One roll for each finished cool-down. Success shows the icon for holdingTime seconds, and
    // leaving it untouched until then counts as a pass.
    const bool show = GameUtils::RandomBoolFromPercent(InstantAdRolls(), rows->percent);
    if (show) {
      StartInstantAdsTimer(rows->holdingTime, [](MainMenu& lobby) { lobby.HideInstanceAdsReward(true); });
    } else {
      store->SetData(InstantAdsPassTimeKey, GameUtils::GetLocalTime().Ticks());
      // A failed roll is treated like a pass, so the next roll comes a full coolTime later and not
      // at once.
      HideInstanceAdsReward(true);
    }
    if (engine::GameObject* icon = InstanceAdsIcon.Get()) icon->SetActive(show);
    co_return;
  }
  // The cool-down is still running: the icon stays hidden and the timer comes back for the roll.
  // The division is done in double, so part of a second is kept and the timer does not fire early.
  StartInstantAdsTimer(static_cast<double>(remainingTicks) / base::TimeSpan::TicksPerSecond,
                       [](MainMenu& lobby) { lobby.InstanceAdsReward_Init().Forget(); });
  if (engine::GameObject* icon = InstanceAdsIcon.Get()) icon->SetActive(false);
}

// onEnd is a plain function pointer, so the lambdas given here cannot capture. The lobby reaches
// them as an argument, after the reference has been checked.
void MainMenu::StartInstantAdsTimer(double seconds, void (*onEnd)(MainMenu&)) {
  // One timer at a time: the old one is ended first, or two cycles would run side by side and roll
  // separately.
  _InstanceAds_disposable.Dispose();
  engine::Ref<MainMenu> self(this);
  _InstanceAds_disposable = engine::Timer(
      seconds,
      [self, onEnd] {
        if (MainMenu* lobby = self.Get()) onEnd(*lobby);
      },
      engine::TimeKind::Unscaled);
  // Switching the lobby off (a stage) or destroying it ends the cycle.
  _InstanceAds_disposable.AddTo(this, engine::EndOn::Disable);
}

// With true, the pass is stamped and coolTime applies. With false, getCoolTime applies and the
// stored pass time is left as it is.
void MainMenu::HideInstanceAdsReward(bool isPass) {
  const std::optional<InstantAdsRows> rows = ReadInstantAdsRows();
  int32_t coolDown = 0;
  if (rows) coolDown = isPass ? rows->coolTime : rows->getCoolTime;
  if (isPass)
    if (UserSecureDataManager* store = OpeningStore())
      store->SetData(InstantAdsPassTimeKey, GameUtils::GetLocalTime().Ticks());
  // Ended even when the rows are missing. In that case no new timer follows, and the icon is
  // simply hidden.
  _InstanceAds_disposable.Dispose();
  if (rows) StartInstantAdsTimer(coolDown, [](MainMenu& lobby) { lobby.InstanceAdsReward_Init().Forget(); });
  if (engine::GameObject* icon = InstanceAdsIcon.Get()) icon->SetActive(false);
}

void MainMenu::EndAdsReward() {
  if (engine::GameObject* icon = InstanceAdsIcon.Get()) icon->SetActive(false);
  _InstanceAds_disposable.Dispose();
  // Left holding an empty subscription, so no ended timer stays behind in the field.
  _InstanceAds_disposable = engine::Subscription();
}

// ---- the lobby's reward buttons ----

void MainMenu::Click_Instance_Ads_Reward() {
  PopupLink<InstantAdsPopupLink>(InstantAdsPopupLink::PopupName, true, InstantAdsPopupStandIn::Instance())
      .SetView()
      .Forget();
}

void MainMenu::Click_HotTime_Reward() {
  PopupLink<HotTimePopupLink>(HotTimePopupLink::PopupName, true, HotTimePopupStandIn::Instance())
      .SetViewAsync()
      .Forget();
}

void MainMenu::Click_DailyBonus_Reward() {
  if (UIPopUpManagerLink* popUps = OpeningPopUps()) popUps->Show(DailyBonusPopUp);
}

void MainMenu::OnClick_Mail() {
  MailBoxPopupLink& mail =
      PopupLink<MailBoxPopupLink>(MailBoxPopupLink::PopupName, true, MailBoxPopupStandIn::Instance());
  // Init goes before the view is set, and the box then opens on tab 0.
  mail.Init();
  mail.SetView(0).Forget();
  // The red dot goes out as soon as the box is opened; this does not wait for the mail view to
  // finish loading.
  if (MainMenu_UI_Right* right = ui_Right.Get()) right->SetRedDot(MainMenu_UI_Right::MailEntry, false);
}

// ---- the stand-ins ----

PackagePopupStandIn& PackagePopupStandIn::Instance() {
  static PackagePopupStandIn standIn;
  return standIn;
}
void PackagePopupStandIn::SetView(RecordPtr<MSP_Shop> row) {
  Record(popupName + ".SetView(" + (row ? row->Key.str() : std::string()) + ")");
}
engine::Task<bool> PackagePopupStandIn::SetViewAsync(RecordPtr<MSP_Shop> row) {
  Record(popupName + ".SetViewAsync(" + (row ? row->Key.str() : std::string()) + ")");
  // Answers are kept by popup name. A name without an entry answers false, so the start-up search
  // goes on to the next product.
  auto found = answers.find(popupName);
  co_return found != answers.end() && found->second;
}

EventRewardPopupStandIn& EventRewardPopupStandIn::Instance() {
  static EventRewardPopupStandIn standIn;
  return standIn;
}
engine::Task<bool> EventRewardPopupStandIn::SetView(bool fromMain) {
  Record(std::string("SetView(") + (fromMain ? "true" : "false") + ")");
  // A single answer for all calls; the start-up check returns it as its own result.
  co_return answer;
}

GMMessageShowTodayLink& GMMessageShowTodayLink::Current() {
  return registered ? *registered
                    : base::StandInOf<GMMessageShowTodayLink>("GMMessageShowTodayLink",
                                                              GMMessageShowTodayStandIn::Instance());
}
GMMessageShowTodayStandIn& GMMessageShowTodayStandIn::Instance() {
  static GMMessageShowTodayStandIn standIn;
  return standIn;
}
// Both the operator message and the survey ask this, so one pass over the two checks leaves two
// records.
bool GMMessageShowTodayStandIn::CheckShow() {
  Record("CheckShow()");
  return answer;
}

MailBoxPopupStandIn& MailBoxPopupStandIn::Instance() {
  static MailBoxPopupStandIn standIn;
  return standIn;
}
engine::Task<void> MailBoxPopupStandIn::SetView(int32_t tabIndex) {
  Record("SetView(" + std::to_string(tabIndex) + ")");
  co_return;
}

HotTimePopupStandIn& HotTimePopupStandIn::Instance() {
  static HotTimePopupStandIn standIn;
  return standIn;
}
engine::Task<void> HotTimePopupStandIn::SetViewAsync() {
  Record("SetViewAsync()");
  co_return;
}

InstantAdsPopupStandIn& InstantAdsPopupStandIn::Instance() {
  static InstantAdsPopupStandIn standIn;
  return standIn;
}
engine::Task<void> InstantAdsPopupStandIn::SetView() {
  Record("SetView()");
  co_return;
}

LobbyButtonsStandIn& LobbyButtonsStandIn::Instance() {
  static LobbyButtonsStandIn standIn;
  return standIn;
}

TutorialCheckLink& LobbyTutorial() {
  static TutorialCheckStandIn standIn;
  TutorialCheckLink* director = TutorialCheckLink::Instance();
  return director ? *director : static_cast<TutorialCheckLink&>(standIn);
}

}  // namespace halvane

namespace halvane {

namespace {
template <class F>
void OnLobbyClick(engine::Transform* node, F action) {
  if (!node) return;
  if (auto* button = node->GetComponent<engine::Button>()) button->onClick.Subscribe(std::move(action));
}
}  // namespace

void WireLobbyFooterAndMenus(MainMenu& lobby, engine::Transform& canvas) {
  if (engine::Transform* footer = canvas.Find("SafeArea/ui_Footer"))
    lobby.ui_Footer = footer->GetComponent<MainMenu_UI_Footer>();
  if (engine::Transform* inventory = canvas.Find("SafeArea/ui_Inventory"))
    lobby.ui_Inventory = inventory->GetComponent<MainMenu_UI_InventoryButton>();
  if (engine::Transform* battlePass = canvas.Find("SafeArea/ui_Button_BattlePass"))
    lobby.ui_Button_BattlePass = battlePass->GetComponent<BattlePassButtonLink>();
  if (engine::Transform* package = canvas.Find("SafeArea/ui_Button_RecommendedPackage"))
    lobby.ui_Button_RecommendedPackage = package->GetComponent<RecommendedPackageButtonLink>();
  engine::Ref<MainMenu> self(&lobby);
  // Turns a member function into a click action. Each action holds its own copy of the reference
  // and does nothing once the lobby is gone.
  auto call = [self](void (MainMenu::*action)()) {
    return [self, action] {
      if (MainMenu* menu = self.Get()) (menu->*action)();
    };
  };
  if (engine::Transform* icon = canvas.Find("SafeArea/InstanceAdsIcon")) {
    lobby.InstanceAdsIcon = icon->gameObject();
    // Hidden until the first roll shows it.
    icon->gameObject()->SetActive(false);
    OnLobbyClick(icon, call(&MainMenu::Click_Instance_Ads_Reward));
  }
  engine::Transform* right = canvas.Find("SafeArea/ui_Right");
  // Everything that hangs on the side menu comes after this point, so a canvas without one still
  // has its footer, inventory, packages and ad icon wired.
  if (!right) return;
  lobby.ui_Right = right->GetComponent<MainMenu_UI_Right>();
  // The bonus-box button sits beside the side menu, which asks it to appear.
  if (engine::Transform* bonus = canvas.Find("SafeArea/ui_BonusRewardButton"))
    if (MainMenu_UI_Right* menu = lobby.ui_Right.Get())
      menu->UI_BonusRewardButton = bonus->GetComponent<BonusRewardButtonLink>();
  // These buttons are looked up below the side menu, not below the canvas, and a missing one is
  // skipped without affecting the rest.
  OnLobbyClick(right->Find("Mail"), call(&MainMenu::OnClick_Mail));
  OnLobbyClick(right->Find("DailyBonus"), call(&MainMenu::Click_DailyBonus_Reward));
  OnLobbyClick(right->Find("HotTime"), call(&MainMenu::Click_HotTime_Reward));
  OnLobbyClick(right->Find("Notice"), call(&MainMenu::OnClick_GM_Message));
}

}  // namespace halvane
