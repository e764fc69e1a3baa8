// The line-up's start (its guards and the enter request), its three warning popups and the
// double-speed offer.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/Format.h"
#include "battle/stats/CoreStats.h"
#include "core/GameUtils.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/lobby/MainMenu.h"
#include "ui/stage_start/StageEntryPopups.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"

namespace halvane {

namespace {

// Takes the player from the start button into the stage and runs the timed double-speed offer. A
// press passes local checks, StartSequenceAsync gets the balance package and tests the bag,
// CheckCanEnter_ChapterStage asks the server, and OnEnterStageAnswer stores the result, closes the
// line-up and runs the completion. Meanwhile the button is off and the loading cover is on;
// EndStartAttempt undoes both. The double-speed window is worked out from one stored time, which
// Reward writes after an ad. Code that waits holds a reference to the popup and tests it again
// afterwards, since the popup may have closed.
Core* EntryHub() { return Core::Instance(); }
UIPopUpManagerLink* EntryPopUps() { return EntryHub() ? EntryHub()->uiPopUpManager.Get() : nullptr; }
UserSecureDataManager* EntryStore() {
  return EntryHub() ? EntryHub()->userSecureDataManager.Get() : nullptr;
}
// The hub holds the server under a more general type. If another kind of object stands there the
// cast gives null, and callers treat that as having no server.
SignalRManager* EntryServer() {
  return EntryHub() ? dynamic_cast<SignalRManager*>(EntryHub()->signalRManager.Get()) : nullptr;
}
void ForceSemiLoading(bool on) {
  if (Core* core = EntryHub(); core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(on);
}
AppEventManager_KorvaLink* EntryKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}
void EntryToast(std::string_view key) {
  UIPopUpManagerLink* popUps = EntryPopUps();
  if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
    toast->Show(key, 0.8f);
}
// The window's length in minutes (Var_0 of the ad's Game_Base row); 0 without the row.
int32_t X2SpeedMinutes() {
  Core* core = EntryHub();
  if (!core || !core->mspManager) return 0;
  const auto& rows = core->mspManager->Game_Base();
  const auto row = rows.find(UI_PopUp_StageStartPrepare::X2SpeedAdKey);
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound(UI_PopUp_StageStartPrepare::X2SpeedAdKey);
    return 0;
  }
  return row->second->Var_0;
}
float Sum(const std::array<float, 5>& values) {
  float sum = 0;
  for (float v : values) sum += v;
  return sum;
}
// A tab that is not in the data set counts as empty.
size_t TabSize(Core& core, int32_t tab) {
  const auto& tabs = core.EquipmentDataSet();
  const auto it = tabs.find(tab);
  return it != tabs.end() ? it->second.size() : 0;
}

}  // namespace

// ---- the start ----

void UI_PopUp_StageStartPrepare::EndStartAttempt() {
  // Calling this twice changes nothing further, so paths that both end the attempt need not agree
  // on which of them does it.
  if (btn_StartButton) btn_StartButton->interactable = true;
  ForceSemiLoading(false);
}

void UI_PopUp_StageStartPrepare::OnStartButtonClicked() {
  // Switched off before anything else, so that a second tap cannot begin another attempt while
  // this one waits for a popup or the server.
  if (btn_StartButton) btn_StartButton->interactable = false;
  Core* core = EntryHub();
  // A stage without a row costs 0 and passes the energy check here; the server's answer still
  // decides in OnEnterStageAnswer.
  int32_t cost = 0;
  if (core && core->mspManager) {
    const auto& stages = core->mspManager->NormalStage();
    if (const auto row = stages.find(_key); row != stages.end() && row->second) cost = row->second->UseTicket;
  }
  const int32_t energy = EntryStore() ? EntryStore()->GetData_Int("Item_ETC_Energy", 0) : 0;
  // Having exactly the cost is enough: 5 energy starts a stage that takes 5.
  if (energy < cost) {
    OnEnergyButtonClicked();
    EndStartAttempt();
    return;
  }
  // A model still coming in or an empty team: the press is ignored without a word.
  if (std::any_of(heroLoading.begin(), heroLoading.end(), [](bool loading) { return loading; })) {
    EndStartAttempt();
    return;
  }
  const std::vector<int32_t> team = EntryStore() ? EntryStore()->GetCurrentHeroTeam() : std::vector<int32_t>{};
  // One index of 0 or more makes a team, since negative entries are empty slots. Without the store
  // the list is empty and the press ends here too.
  if (std::none_of(team.begin(), team.end(), [](int32_t index) { return index >= 0; })) {
    EndStartAttempt();
    return;
  }
  const float hero = Sum(heroPowers), enemy = Sum(enemyPowers);
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  // The warning can still be open when the line-up is gone, so the lambda holds a reference that
  // can be tested instead of the bare pointer.
  const auto go_on = [self] {
    if (UI_PopUp_StageStartPrepare* screen = self.Get()) screen->StartSequenceAsync().Forget();
  };
  // Both sums 0 is no ratio at all and starts; a team of 0 against any enemy is infinitely weaker.
  const double ratio = static_cast<double>(enemy) / static_cast<double>(hero);
  // Exactly half as strong again does not warn: 1,500 against 1,000 gives 1.5 and starts, 1,501
  // warns.
  if (!std::isnan(ratio) && ratio > 1.5) {
    UIPopUpManagerLink* popUps = EntryPopUps();
    if (auto* warning = popUps ? popUps->ShowAndGet<UI_PopUp_StageStartPrepare_PowerWarning>(
                                     UI_PopUp_StageStartPrepare_PowerWarning::Name, true)
                               : nullptr) {
      // The attempt is left open while the warning shows, so the start button stays off. Closing
      // the warning runs the second callback, which ends the attempt.
      warning->SetView(this, hero, enemy, go_on, [self] {
        if (UI_PopUp_StageStartPrepare* screen = self.Get()) screen->EndStartAttempt();
      });
      return;
    }
    GameUtils::Log("UI_PopUp_StageStartPrepare / the power warning could not be shown: the start goes on");
  }
  go_on();
}

// Everything after the first wait goes through self, because the popup may be gone by then. The
// steps run from cheap to dear: package, room in the bag, and only then the enter request.
engine::Task<void> UI_PopUp_StageStartPrepare::StartSequenceAsync() {
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  ForceSemiLoading(true);
  std::optional<MSP_PackageData_StageBalanceData> package;
  UIPopUpManagerLink* popUps = EntryPopUps();
  // The stage's own popup may already have loaded the package, which saves a request. The server
  // is asked only when that popup is not there or has none.
  if (auto* card = popUps ? popUps->Get<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name) : nullptr)
    package = card->GetBalanceData();
  if (!package) {
    if (SignalRManager* server = EntryServer()) {
      auto fetching = server->GetPackageData_StageBalanceDataAsync(_key, false);
      package = co_await std::move(fetching);
    }
  }
  UI_PopUp_StageStartPrepare* screen = self.Get();
  Core* core = EntryHub();
  if (!screen || !core) co_return;
  // Covers a failed fetch as well as having no server. Without the package the room in the bag
  // cannot be judged, so the stage is not entered.
  if (!package) {
    GameUtils::Log("UI_PopUp_StageStartPrepare / no balance package for " + screen->_key + ": not entered");
    screen->EndStartAttempt();
    co_return;
  }
  // Assumes the largest possible drop, and a bag that would be exactly full already counts as
  // short: 90 items and 10 drops in 100 slots bring the warning, 89 and 10 do not. Both numbers
  // are widened to 64 bits before the addition, so the sum cannot overflow.
  const auto shortOfRoom = [core](int32_t tab, int32_t mostDropped) {
    return static_cast<int64_t>(mostDropped) + static_cast<int64_t>(TabSize(*core, tab)) >=
           core->GetInventorySlotCount(tab);
  };
  if (shortOfRoom(0, package->Weapon_Max_Count) || shortOfRoom(1, package->Armor_Max_Count)) {
    if (UIPopUpManagerLink* now = EntryPopUps()) now->Show(UI_PopUp_StageStart_InventoryWarning::Name);
  } else {
    auto entering = screen->CheckCanEnter_ChapterStage(screen->_chapter, screen->_stage);
    co_await std::move(entering);
  }
  // Reached after the inventory warning as well as after the enter request, whatever its answer
  // was. A successful entry has closed the line-up by then, hence the new test of the reference.
  if (UI_PopUp_StageStartPrepare* still = self.Get()) still->EndStartAttempt();
}

// Must run before the start button is used, since the start reads all four values. Chapter 2 and
// stage 5 give the key "Chapter2_Stage5", which finds the stage's row and its balance package.
void UI_PopUp_StageStartPrepare::SetEntry(int32_t chapter, int32_t stage, std::function<void()> onComplete) {
  _chapter = chapter;
  _stage = stage;
  _key = base::Format("Chapter{0}_Stage{1}", chapter, stage);
  _onComplete = std::move(onComplete);
}

engine::Task<void> UI_PopUp_StageStartPrepare::CheckCanEnter_ChapterStage(int32_t chapter, int32_t stage) {
  auto request = RequestBase::GetRequest<REQ_InGame_EnterStage_v2>();
  request.chapter = chapter;
  request.stage = stage;
  if (UserSecureDataManager* store = EntryStore()) {
    request.SelectedHeroTeam = store->GetSelectedHeroTeam();
    request.CurrentHeroTeam = store->GetCurrentHeroTeam();
  }
  // Filled in before the request goes out, because OnEnterStageAnswer has only _onComplete to run.
  if (!_onComplete) _onComplete = DefaultCompletion(chapter, stage);
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  SignalRManager* server = EntryServer();
  if (!root || !server) {
    GameUtils::Log("UI_PopUp_StageStartPrepare / the enter request cannot be sent");
    // The listener is told of a failure even though nothing was sent, so it does not wait for an
    // answer that cannot come.
    if (onEnterAnswered) onEnterAnswered(NetworkDefine::ResponseCode::Fail, std::nullopt);
    co_return;
  }
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  // The team is copied as it was sent. The answer is then judged by that line-up, even if the
  // player changes it while waiting.
  const std::vector<int32_t> sent = request.CurrentHeroTeam;
  auto calling = server->CallProtocolAsync<RES_InGame_EnterStage_v2>(
      *root,
      [self, sent](NetworkDefine::ResponseCode code, std::optional<RES_InGame_EnterStage_v2> body) {
        if (UI_PopUp_StageStartPrepare* screen = self.Get()) screen->OnEnterStageAnswer(code, body, sent);
      },
      NetworkDefine::LoadingType::Semi);
  co_await std::move(calling);
}

void UI_PopUp_StageStartPrepare::OnEnterStageAnswer(NetworkDefine::ResponseCode code,
                                                    const std::optional<RES_InGame_EnterStage_v2>& body,
                                                    const std::vector<int32_t>& sentTeam) {
  // The listener hears failed answers too, and hears them before the store or any popup has
  // changed.
  if (onEnterAnswered) onEnterAnswered(code, body);
  if (code != NetworkDefine::ResponseCode::Success || !body) return;
  UserSecureDataManager* store = EntryStore();
  // The energy is stored before isSuccess is looked at, so a refusal also brings the local number
  // up to date before OnEnergyButtonClicked runs.
  if (store) {
    store->SetData("Item_ETC_Energy", base::Text(base::Format("{0}", body->Item_ETC_Energy)));
    store->SetData("LatestEnergyChargingTicks", body->LatestEnergyChargingTicks);
  }
  if (!body->isSuccess) {
    OnEnergyButtonClicked();
    return;
  }
  // A sent team with a -1 in it has an empty slot and does not count as full: {4, 7, -1} leaves
  // the mark unset.
  if (store && std::find(sentTeam.begin(), sentTeam.end(), -1) == sentTeam.end())
    store->SetFirstHeroFullSetData(true);
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Hide(UI_PopUp_StageStart::Name);
  if (Core* core = EntryHub()) {
    // The drops of an earlier stage are thrown out first, or they would mix with the new ones. An
    // id without bytes is kept with an empty list, so it is not lost.
    core->InGameDropData_Temp.clear();
    for (const auto& [id, bytes] : body->dropData)
      core->InGameDropData_Temp.insert_or_assign(id, bytes.value_or(std::vector<uint8_t>{}));
  }
  // The completion may start the stage and tear the lobby down: keep it before closing.
  std::function<void()> completion = _onComplete;
  OnCloseButtonClicked();
  if (completion) completion();
}

// The returned function captures only the two numbers, not the popup, so it still works after the
// line-up has closed.
std::function<void()> UI_PopUp_StageStartPrepare::DefaultCompletion(int32_t chapter, int32_t stage) {
  return [chapter, stage] {
    // Only the first ten stages of chapter 1 are logged. The range check also guards the array
    // access: stage 1 reads entry 0 and stage 10 reads entry 9.
    if (chapter == 1 && stage >= 1 && stage <= 10) {
      using Step = AppEventLink::UserFlowBeginningType;
      static constexpr std::array<Step, 10> steps{
          Step::Stage_1_1_Start, Step::Stage_1_2_Start, Step::Stage_1_3_Start, Step::Stage_1_4_Start,
          Step::Stage_1_5_Start, Step::Stage_1_6_Start, Step::Stage_1_7_Start, Step::Stage_1_8_Start,
          Step::Stage_1_9_Start, Step::Stage_1_10_Start};
      if (AppEventLink* events = AppEventLink::Instance())
        events->LogEvent_UserFlow_Beginning(steps[static_cast<size_t>(stage - 1)]);
    }
    UserSecureDataManager* store = EntryStore();
    if (store) {
      // Chapter and stage are stored under the present difficulty before the lobby is told to
      // start, so the start finds the new values.
      const GameDefine::DifficultyType difficulty = store->GetStageDifficulty(GameDefine::StageType::Normal);
      store->SetChapterLevel(difficulty, chapter);
      store->SetStageLevel(difficulty, stage);
    }
    // The old value of the mark is passed on and only then set to true. In the reverse order the
    // very first start would look like a later one.
    if (MainMenu* lobby = MainMenu::Instance()) lobby->StartInGame_0(store && store->GetisGameInit(), true);
    if (store) store->SetisGameInit(true);
    if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->HideAll();
  };
}

// ---- the power warning ----

void UI_PopUp_StageStartPrepare_PowerWarning::SetView(UI_PopUp_StageStartPrepare* parent, float heroPower,
                                                      float enemyPower, std::function<void()> onStartCallback,
                                                      std::function<void()> onHideCallback) {
  _parent = parent;
  _onStartCallback = std::move(onStartCallback);
  _onHideCallback = std::move(onHideCallback);
  if (text_heroPower) {
    // Only the text is rounded: 1234.5 is shown as 1,235, while the colour is chosen from the
    // exact values.
    text_heroPower->SetText(base::Format("{0:N0}", std::round(static_cast<double>(heroPower))));
    text_heroPower->color = TeamPowerColor(heroPower, enemyPower);
  }
  if (text_enemyPower)
    text_enemyPower->SetText(base::Format("{0:N0}", std::round(static_cast<double>(enemyPower))));
}

void UI_PopUp_StageStartPrepare_PowerWarning::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Hide(Name);
  // The callback is moved into a local before it runs, so it does not depend on the popup still
  // holding it.
  if (std::function<void()> hide = std::move(_onHideCallback)) hide();
}

void UI_PopUp_StageStartPrepare_PowerWarning::OnStartButtonClicked() {
  // The start callback is taken out first, then closing ends the old attempt, and the start comes
  // last. Started before closing, the sequence would have its loading cover taken away by
  // EndStartAttempt while still running.
  std::function<void()> start = std::move(_onStartCallback);
  OnCloseButtonClicked();
  if (start) start();
}

void UI_PopUp_StageStartPrepare_PowerWarning::OnLevelUpButtonClicked() {
  engine::Ref<UI_PopUp_StageStartPrepare> parent = _parent;
  // Dropped so that leaving to level up cannot start the stage. The hide callback still runs and
  // gives the start button back.
  _onStartCallback = nullptr;
  OnCloseButtonClicked();
  if (UI_PopUp_StageStartPrepare* screen = parent.Get()) screen->OnPowerUpButtonClicked();
}

// ---- the inventory and main-hero warnings ----

void UI_PopUp_StageStart_InventoryWarning::OnSellButtonClicked() { UI_Popup_Inventory_Sell::Open(); }

void UI_PopUp_StageStart_InventoryWarning::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Hide(Name);
}

void UI_PopUp_StageStart_MainHeroWarning::OnCloseButtonClicked() {
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Hide(Name);
}

// ---- the double-speed window ----

base::DateTime UI_PopUp_StageStartPrepare::X2SpeedEnd() {
  UserSecureDataManager* store = EntryStore();
  // Without the store this is 0 ticks, the earliest date there is, so the end lies far in the
  // past.
  const int64_t granted = store ? store->GetLatestGetX2SpeedTicks() : 0;
  // A grant at 12:00 with a window of 30 minutes ends at 12:30. Without the table row the window
  // has no length and ends as it begins.
  return base::DateTime(granted).AddMinutes(X2SpeedMinutes());
}

bool UI_PopUp_StageStartPrepare::X2SpeedOpen(base::DateTime now) {
  UserSecureDataManager* store = EntryStore();
  // A stored time of 0 or less means no window was granted. The comparison below is strict, so the
  // window is already closed at its exact end.
  if (!store || store->GetLatestGetX2SpeedTicks() <= 0) return false;
  return X2SpeedEnd() > now;
}

engine::Task<void> UI_PopUp_StageStartPrepare::SetX2SpeedViewAsync() {
  x2speedTimer.Dispose();
  x2speedTimer = engine::Subscription();
  // The button is hidden until the store has answered. A player who has triple speed would
  // otherwise see the offer for a moment before it went away.
  if (x2speed_button) x2speed_button->SetActive(false);
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  bool triple = false;
  if (UserSecureDataManager* store = EntryStore()) {
    auto asking = store->CheckCanFaster3Times();
    triple = co_await std::move(asking);
  }
  UI_PopUp_StageStartPrepare* screen = self.Get();
  // With triple speed the button simply stays hidden. Without the store triple is false and the
  // offer is shown.
  if (!screen || triple) co_return;
  if (screen->x2speed_button) screen->x2speed_button->SetActive(true);
  screen->SetX2SpeedView();
}

// Can be called again whenever the stored time may have changed, as Reward does. The running timer
// is ended first, so two countdowns do not write the same text.
void UI_PopUp_StageStartPrepare::SetX2SpeedView() {
  x2speedTimer.Dispose();
  x2speedTimer = engine::Subscription();
  const auto showClosed = [](UI_PopUp_StageStartPrepare& screen) {
    if (screen.x2speed_enabled) screen.x2speed_enabled->SetActive(false);
    if (screen.x2speed_disabled) screen.x2speed_disabled->SetActive(true);
    UiText::I2Format(screen.x2speed_text.Get(), "UI_PopUp_StageStart_x2speed_Text_Disabled");
  };
  // A window of an hour or more keeps its hours in the minutes ("74:59"), never dropping them.
  const auto showLeft = [](UI_PopUp_StageStartPrepare& screen, base::DateTime now) {
    UiText::I2Format(screen.x2speed_text.Get(), "UI_PopUp_StageStart_x2speed_Text_Enabled",
                     {StageCountdownText(X2SpeedEnd() - now)});
  };
  const base::DateTime now = GameUtils::GetGameTime();
  if (!X2SpeedOpen(now)) {
    showClosed(*this);
    return;
  }
  if (x2speed_enabled) x2speed_enabled->SetActive(true);
  if (x2speed_disabled) x2speed_disabled->SetActive(false);
  showLeft(*this, now);
  engine::Ref<UI_PopUp_StageStartPrepare> self(this);
  // The remaining time is worked out anew from the game clock at each tick and not counted down,
  // so a late tick causes no drift. Unscaled time keeps it going when the game's time is stopped.
  x2speedTimer = engine::Interval(
      1.0,
      [self, showClosed, showLeft](int64_t) {
        UI_PopUp_StageStartPrepare* screen = self.Get();
        if (!screen) return;
        const base::DateTime at = GameUtils::GetGameTime();
        if (X2SpeedOpen(at)) {
          showLeft(*screen, at);
          return;
        }
        // The window ran out: the timer ends itself before the closed look is shown, so no later
        // tick touches the text.
        screen->x2speedTimer.Dispose();
        showClosed(*screen);
      },
      engine::TimeKind::Unscaled);
  // The timer ends when the popup is disabled, so the view has to be set again at the next showing
  // for the countdown to go on.
  x2speedTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_PopUp_StageStartPrepare::OnX2SpeedButtonClicked() {
  // While the window is open the press does nothing; a new ad can be watched only after it has run
  // out.
  if (X2SpeedOpen(GameUtils::GetGameTime())) return;
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Show(UI_PopUp_StageStart_GetX2Speed::Name);
}

void UI_PopUp_StageStart_GetX2Speed::OnEnable() {
  // The parameter is set once, at the first showing after the popup was made.
  if (_parameterSet || !text) return;
  // Set only once the text part is known to exist, so a showing without it does not use up the
  // single try.
  _parameterSet = true;
  if (UITextLocalize* localize = UITextLocalize::Of(text.Get())) {
    GameUtils::I2SetLocalizeParam(&localize->textObject, {TextValue(X2SpeedMinutes())});
    localize->Sync();
  }
}

void UI_PopUp_StageStart_GetX2Speed::OnButtonClicked_Close() {
  if (UIPopUpManagerLink* popUps = EntryPopUps()) popUps->Hide(Name);
}

void UI_PopUp_StageStart_GetX2Speed::OnButtonClicked_Confirm() {
  Core* core = EntryHub();
  // Readiness is asked before the server is involved, so a player with no ad to watch gets the
  // toast and no request is sent.
  if (!core || !core->CheckShowAds_Video(UI_PopUp_StageStartPrepare::X2SpeedAdKey)) {
    EntryToast(NoAdToast);
    return;
  }
  ConfirmAsync().Forget();
}

// The order is fixed: the server agrees, the reward action is put in place, and only then is the
// ad shown. No answer ends it silently, while a refusal shows the same toast as having no ad.
engine::Task<void> UI_PopUp_StageStart_GetX2Speed::ConfirmAsync() {
  SignalRManager* server = EntryServer();
  if (!server) co_return;
  auto reporting = server->ShowAD(UI_PopUp_StageStartPrepare::X2SpeedAdKey);
  const std::optional<RES_General_Ads_Show> answer = co_await std::move(reporting);
  if (!answer) co_return;
  if (!answer->isSuccess) {
    EntryToast(NoAdToast);
    co_return;
  }
  Core* core = EntryHub();
  if (!core || !core->appLovinMaxManager) co_return;
  // Set before the ad opens, so the action is there when the ad ends. It captures nothing and
  // calls a static method, so it works even if this popup has closed meanwhile.
  core->appLovinMaxManager->SetActionAfterAds([] { Reward(); });
  if (AppEventManager_KorvaLink* korva = EntryKorva())
    korva->LogEvent_Ads_Rewarded_Start(UI_PopUp_StageStartPrepare::X2SpeedAdKey);
  core->appLovinMaxManager->ShowRewardedAd();
}

void UI_PopUp_StageStart_GetX2Speed::Reward() {
  if (AppEventManager_KorvaLink* korva = EntryKorva())
    korva->LogEvent_Ads_Rewarded_Complete(UI_PopUp_StageStartPrepare::X2SpeedAdKey);
  // The window runs from the end of the ad, and the new time replaces the old one. It is written
  // before the popups are looked at, so the reward is kept even if no screen is there to show it.
  if (UserSecureDataManager* store = EntryStore()) store->SetLatestGetX2SpeedTicks(GameUtils::GetGameTime().Ticks());
  UIPopUpManagerLink* popUps = EntryPopUps();
  if (!popUps) return;
  popUps->Hide(Name);
  // If the line-up is there, it reads the new time at once and starts its countdown.
  if (auto* lineUp = popUps->Get<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name))
    lineUp->SetX2SpeedView();
}

}  // namespace halvane
