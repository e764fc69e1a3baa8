// The hero detail's level-up: a press raises one level locally at once, a hold raises one after
// another, the release sends them as one request; every tenth level and the "+N" button go
// through the promotion popup. The server's answer replaces the hero and the three amounts.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "core/GameSoundManager.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "engine/Subscription.h"
#include "hub/Core.h"
#include "net/NetworkOverlayLink.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"

namespace halvane {

namespace {

// These names address the amounts in the local store and also in the reload request, so both uses
// must keep the same spelling.
constexpr const char* Exp0Key = "Item_ETC_Hero_Exp_0";
constexpr const char* Exp1Key = "Item_ETC_Hero_Exp_1";
constexpr const char* GoldKey = "Item_ETC_Gold";
constexpr std::string_view ForceTouchName = "Tutorial_ForceTouch";

UIPopUpManagerLink* LevelUpPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* LevelUpStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// A missing hub or store reads as 0 held, so a cost above 0 then counts as a shortage.
float Held(const char* key) {
  UserSecureDataManager* store = LevelUpStore();
  return store ? store->GetData_Float(key, 0) : 0;
}

void ForceSemi(bool on) {
  Core* core = Core::Instance();
  if (auto* overlay = core ? dynamic_cast<NetworkOverlayLink*>(core->signalRLoadingUI.Get()) : nullptr)
    overlay->SetForceSemiLoading(on);
}

void ShowPart(const engine::Ref<engine::GameObject>& part, bool on) {
  if (engine::GameObject* object = part.Get())
    if (object->activeSelf() != on) object->SetActive(on);
}

// ShowPart skips an object already in the wanted state, so asking for an effect that is still on
// would do nothing. Switching it off first makes the second call a real activation.
void Restart(const engine::Ref<engine::GameObject>& effect) {
  ShowPart(effect, false);
  ShowPart(effect, true);
}

template <class Popup>
Popup* ShowPopUp(std::string_view name) {
  UIPopUpManagerLink* popUps = LevelUpPopUps();
  return popUps ? popUps->ShowAndGet<Popup>(name, true) : nullptr;
}

// The two shortages use different popups: material 0 opens the lack popup, gold the request popup.
// When the popup cannot be had, nothing is shown.
void ShowShortage(bool material0) {
  if (material0) {
    if (auto* lack = ShowPopUp<UI_PopUp_CurrencyLack>(UI_PopUp_CurrencyLack::Name))
      lack->SetView(CurrencyIndex::HeroExp0);
  } else if (auto* request = ShowPopUp<UI_PopUp_CurrencyRequest>(UI_PopUp_CurrencyRequest::Name)) {
    request->SetView(CurrencyIndex::Gold);
  }
}

// Works from the costume key, level and grade alone and not from a hero record, so a level the
// hero has already left can still be computed. Without stats in the hub both lists come back
// empty.
StatusValueLists OwnStats(const std::string& costumeKey, int32_t level, int32_t grade) {
  Core* core = Core::Instance();
  const std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  if (!stats) return {};
  return GetAllAvailableStatusDictionary(stats->GetLocalHeroStatus(costumeKey, level, grade));
}

}  // namespace

// Both timers hide parts of this view, so neither may run on once the view is disabled.
void UI_PopUp_Heroes_HeroDescription::OnDisable() {
  timer.Dispose();
  timer_MaxLevelUp.Dispose();
}

// A view without a lock widget counts as open. With a widget, a missing rule counts as closed just
// like a rule that fails, and the widget then shows the player its own reaction.
bool UI_PopUp_Heroes_HeroDescription::LevelUpOpen() {
  UI_Level_Lock* lock = _btn_levellock_levelup.Get();
  if (!lock) return true;
  SystemOpenInfo* rule = lock->TryGetSystemOpen();
  if (rule && rule->CheckToOpen()) return true;
  lock->TryCheckAndShowAction(true);
  return false;
}

// The promotion popup counts as busy too, so a hold that is still repeating cannot raise levels
// behind an open confirmation.
bool UI_PopUp_Heroes_HeroDescription::LevelUpBusy() const {
  Core* core = Core::Instance();
  const auto* overlay = core ? dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get()) : nullptr;
  if (overlay && overlay->FullLoading()) return true;
  UIPopUpManagerLink* popUps = LevelUpPopUps();
  return popUps && popUps->CheckIsView(UI_PopUp_Heroes_Promotion::Name);
}

void UI_PopUp_Heroes_HeroDescription::StopRepeats() {
  if (Button_PressEventTrigger* trigger = pressTrigger.Get()) trigger->buttonPressed = false;
}

// Sends the levels already raised on the record. With level_temp at 0 the call returns at once, so
// callers need not check for pending levels.
void UI_PopUp_Heroes_HeroDescription::Flush() { HeroLevelUp_Async(level_temp, true).Forget(); }

// A preview keeps the _data it was given, since the hub's record for the same index may be a
// different one.
void UI_PopUp_Heroes_HeroDescription::Redraw() {
  // An answer or a reload may have put a new record in the hub: the detail shows that one.
  if (Core* core = Core::Instance(); core && !_isPreview) {
    auto& heroes = core->HeroesDataSet();
    if (const auto found = heroes.find(index); found != heroes.end() && found->second) _data = found->second;
  }
  SetView_Top();
  SetView_GrowthPanel();
  SetSkillData(-1);
}

// Looks up the price of leaving the current level, so level 7 reads Hero_EXP_LV7. The row is
// returned even on a shortage, which means a caller must test both the pointer and shortShown.
// Null means that the balance data, the hero or the row is missing, and no popup is shown then.
RecordPtr<MSP_Hero_EXP> UI_PopUp_Heroes_HeroDescription::CostOrShortage(bool& shortShown) {
  shortShown = false;
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance || !_data) return nullptr;
  const auto& rows = balance->Hero_EXP();
  const auto found = rows.find("Hero_EXP_LV" + std::to_string(_data->Level));
  if (found == rows.end() || !found->second) return nullptr;
  const RecordPtr<MSP_Hero_EXP> row = found->second;
  // Material 0 is weighed before gold and the branches exclude each other, so a player short of
  // both sees one popup.
  if (Held(Exp0Key) < static_cast<float>(row->Hero_Exp_0_Cnt)) {
    shortShown = true;
    ShowShortage(true);
  } else if (Held(GoldKey) < row->Gold_Cnt) {
    shortShown = true;
    ShowShortage(false);
  }
  return row;
}

void UI_PopUp_Heroes_HeroDescription::OpenPromotion() {
  auto* promotion = ShowPopUp<UI_PopUp_Heroes_Promotion>(UI_PopUp_Heroes_Promotion::Name);
  if (!promotion) {
    GameUtils::Error("UI_PopUp_Heroes_HeroDescription / no " + std::string(UI_PopUp_Heroes_Promotion::Name));
    return;
  }
  // The popup may outlive this view, so the callback holds a Ref and looks the view up again when
  // it runs. It passes false because no level has been raised locally for a promotion.
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  promotion->SetView(_data, skill0, skill1, [self] {
    if (UI_PopUp_Heroes_HeroDescription* detail = self.Get()) detail->HeroLevelUp_Async(1, false).Forget();
  });
}

// ---- the hold, the release and the buttons ----

void UI_PopUp_Heroes_HeroDescription::OnUpgradeButtonClicked_Long() {
  // The tip's state is read before HideDescription runs, so that a tip which was showing can be
  // put back while fewer than two levels are pending.
  const bool tipShown = obj_LongClickTooltip && obj_LongClickTooltip->activeSelf();
  HideDescription();
  if (tipShown && level_temp < 2) ShowPart(obj_LongClickTooltip, true);
  if (!LevelUpOpen()) return;
  // Levels raised by earlier ticks are already on the record, so they are sent before the hold
  // gives way to whatever is in front.
  if (LevelUpBusy()) {
    StopRepeats();
    Flush();
    return;
  }
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance || !_data) return;
  const auto& rows = balance->Hero_EXP();
  const auto found = rows.find("Hero_EXP_LV" + std::to_string(_data->Level));
  if (found == rows.end() || !found->second) return;
  const MSP_Hero_EXP& cost = *found->second;
  ForceSemi(false);
  // Both amounts are read once; the check and the later subtraction use the same figures.
  const float have0 = Held(Exp0Key), haveGold = Held(GoldKey);
  // Running short ends the hold but not the levels already paid for: those are sent first, then
  // the missing currency is named, material 0 before gold.
  if (have0 < static_cast<float>(cost.Hero_Exp_0_Cnt) || haveGold < cost.Gold_Cnt) {
    StopRepeats();
    Flush();
    ShowShortage(have0 < static_cast<float>(cost.Hero_Exp_0_Cnt));
    return;
  }
  const int32_t level = _data->Level;
  // The step out of a tenth level needs a confirmation. A hold starting at 8 raises to 9 and 10;
  // the next tick finds 10, sends the 2 pending levels and opens the popup. The highest level is
  // left out of this case.
  if (level % 10 == 0 && level != maxLevel) {
    StopRepeats();
    // This must come before OpenPromotion: once the popup is in view LevelUpBusy is true, and the
    // release step would return without sending.
    if (level_temp > 0) OnUpgradeButtonClicked_Long_Up();
    OpenPromotion();
    return;
  }

  // One level on the hub's own record, so the rest of the lobby shows it while the hold runs;
  // the server's answer replaces the record and the amounts.
  auto& heroes = core->HeroesDataSet();
  const auto held = heroes.find(index);
  // Nothing has been counted or deducted up to here, so a hero missing from the hub leaves
  // level_temp and the amounts as they were.
  if (held == heroes.end() || !held->second) return;
  const RecordPtr<MSP_HeroData> record = held->second;
  ++level_temp;
  record->Level += 1;
  // Computed after the level was raised, so the figures belong to the new level. Each field gets
  // its own object, so a later change to one does not show in the other.
  if (const std::optional<CoreStats> stats = core->Stats()) {
    record->BaseStatus = std::make_shared<MSP_Status>(
        static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(*record, record->Level, record->Grade)));
    record->Status = std::make_shared<MSP_Status>(
        static_cast<const MSP_Status&>(stats->GetLocalHeroStatus(*record, record->Level, record->Grade)));
  }
  if (UserSecureDataManager* store = LevelUpStore()) {
    store->SetData(Exp0Key, have0 - static_cast<float>(cost.Hero_Exp_0_Cnt));
    store->SetData(GoldKey, haveGold - cost.Gold_Cnt);
  }
  _data = record;
  Redraw();
  Restart(fx_LevelUp);
  // At the highest level there is nothing left to hold for, so the pending levels go out without
  // waiting for the release. Below it the "+N" count is worked out again, because the step has
  // just changed the level and the amounts.
  if (record->Level == maxLevel) {
    StopRepeats();
    Flush();
  } else {
    SetView_LevelUpMax();
  }
}

void UI_PopUp_Heroes_HeroDescription::OnUpgradeButtonClicked_Long_Up() {
  if (!LevelUpOpen()) return;
  if (LevelUpBusy()) {
    StopRepeats();
    return;
  }
  // The tip about holding appears after a press that raised exactly one level. The count has to be
  // read before Flush, because sending sets it to 0.
  if (level_temp == 1) ShowPart(obj_LongClickTooltip, true);
  // An earlier timer would otherwise hide the newly shown tip too soon. The new one runs on
  // unscaled time, so a changed game speed does not stretch it.
  timer.Dispose();
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  timer = engine::Timer(
      TipSeconds,
      [self] {
        if (UI_PopUp_Heroes_HeroDescription* detail = self.Get()) ShowPart(detail->obj_LongClickTooltip, false);
      },
      engine::TimeKind::Unscaled);
  timer.AddTo(this);
  Flush();
}

// Shows how many levels can be taken now, for example "+5", and hides the button at 0. The old
// timer goes first, so during a hold each further level starts the display time afresh.
void UI_PopUp_Heroes_HeroDescription::SetView_LevelUpMax() {
  timer_MaxLevelUp.Dispose();
  Core* core = Core::Instance();
  const std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  const int32_t n = stats && _data ? stats->GetHeroAvailableLevel(*_data, index) : 0;
  ShowPart(obj_LevelUpPanel_MaxLevelUpButton, n > 0);
  UiText::SetLocalizeText(text_MaxLevelUp.Get(), "+" + std::to_string(n));
  if (n < 2) return;
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  timer_MaxLevelUp = engine::Timer(
      MaxButtonSeconds,
      [self] {
        if (UI_PopUp_Heroes_HeroDescription* detail = self.Get())
          ShowPart(detail->obj_LevelUpPanel_MaxLevelUpButton, false);
      },
      engine::TimeKind::Unscaled);
  timer_MaxLevelUp.AddTo(this);
}

void UI_PopUp_Heroes_HeroDescription::OnUpgradeButtonClicked_Max() {
  HideDescription();
  if (!LevelUpOpen()) return;
  if (LevelUpBusy()) {
    StopRepeats();
    Flush();
    return;
  }
  Core* core = Core::Instance();
  const std::optional<CoreStats> stats = core ? core->Stats() : std::nullopt;
  // Counted again at the press, since the number on the button may be older than the latest
  // spending.
  const int32_t n = stats && _data ? stats->GetHeroAvailableLevel(*_data, index) : 0;
  ForceSemi(false);
  if (n == 0) return;
  auto* promotion = ShowPopUp<UI_PopUp_Heroes_Promotion>(UI_PopUp_Heroes_Promotion::Name);
  if (!promotion) return;
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  // The callback captures n, so the request asks for the same number of levels that the popup
  // priced. None of them is on the record yet, hence false.
  promotion->SetView(_data, n, [self, n] {
    UI_PopUp_Heroes_HeroDescription* detail = self.Get();
    if (!detail) return;
    Restart(detail->fx_LevelUp);
    detail->HeroLevelUp_Async(n, false).Forget();
  });
}

void UI_PopUp_Heroes_HeroDescription::OnUpgradeButtonClicked() {
  HideDescription();
  if (!LevelUpOpen() || LevelUpBusy()) return;
  ForceSemi(true);
  bool shortShown = false;
  const RecordPtr<MSP_Hero_EXP> row = CostOrShortage(shortShown);
  ForceSemi(false);
  // A row is returned only when _data is set, so the lines below read _data without another check.
  if (!row || shortShown) return;
  if (_data->Level % 10 == 0 && _data->Level != maxLevel) {
    OpenPromotion();
    return;
  }
  // Ordinary presses go through the hold and release steps; the tutorial's forced touch taps
  // the button without a press and sends its one level here.
  UIPopUpManagerLink* popUps = LevelUpPopUps();
  if (popUps && popUps->CheckIsView(ForceTouchName)) HeroLevelUp_Async(1, false).Forget();
}

// Called for its shortage popup alone; the row is of no use here and nothing is sent.
void UI_PopUp_Heroes_HeroDescription::OnCantUpgradeButtonClicked() {
  HideDescription();
  if (!LevelUpOpen() || LevelUpBusy()) return;
  bool shortShown = false;
  (void)CostOrShortage(shortShown);
}

// ---- sending ----

engine::Task<void> UI_PopUp_Heroes_HeroDescription::HeroLevelUp_Async(int32_t level, bool applied) {
  // With applied true, the levels are already in _data->Level; with false, the hero still stands
  // at the old level. A count of 0 ends here without sound or request.
  if (level <= 0 || !_data) co_return;
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(GameSoundManager::FX::Sfx_Outgame_HeroLevelUp);
  // Key, grade and index are copied because _data and the shown hero may change while the answer
  // is awaited.
  const std::string costumeKey = _data->Key.str();
  const int32_t grade = _data->Grade;
  // The starting stats must be those from before the raise. A hold from 11 to 14 arrives with
  // level 3 and applied true, so they are computed at 14 - 3 = 11.
  const StatusValueLists before = OwnStats(costumeKey, applied ? _data->Level - level : _data->Level, grade);
  // The pending levels belong to this request from here: a release while it is out finds
  // nothing left to send.
  if (applied) level_temp = 0;
  const int32_t heroIndex = index;

  NetworkDefine::ResponseCode code = NetworkDefine::ResponseCode::None;
  std::optional<RES_OutGame_Hero_LevelUp> body;
  if (level == 1) {
    level_temp = 0;
    auto request = RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp>();
    request.heroIndex = heroIndex;
    auto sending = CallProtocolAsync<RES_OutGame_Hero_LevelUp>(request, NetworkDefine::LoadingType::Semi);
    std::tie(code, body) = co_await std::move(sending);
  } else {
    auto request = RequestBase::GetRequest<REQ_OutGame_Hero_LevelUp_n>();
    request.heroIndex = heroIndex;
    request.level = level;
    auto sending = CallProtocolAsync<RES_OutGame_Hero_LevelUp_n>(request, NetworkDefine::LoadingType::Semi);
    auto [c, b] = co_await std::move(sending);
    code = c;
    // The answer for several levels is reduced to its single-level base, so one block below
    // handles both requests.
    if (b) body = static_cast<const RES_OutGame_Hero_LevelUp&>(*b);
  }
  // The view may be gone after the wait, so no member is touched before this check.
  if (!self) co_return;
  if (level > 1) level_temp = 0;

  // SetHeroData stands last in the chain, so the hub's record is written only after every other
  // condition holds, and its own result decides too.
  const bool granted = code == NetworkDefine::ResponseCode::Success && body && body->isSuccess && body->heroData &&
                       core && core->SetHeroData(heroIndex, *body->heroData);
  // These are totals rather than differences, so they overwrite the local subtractions instead of
  // adding to them.
  if (granted) {
    if (UserSecureDataManager* store = LevelUpStore()) {
      store->SetData(Exp0Key, static_cast<float>(body->Item_ETC_Hero_Exp_0));
      store->SetData(Exp1Key, static_cast<float>(body->Item_ETC_Hero_Exp_1));
      store->SetData(GoldKey, static_cast<float>(body->Item_ETC_Gold));
    }
    Redraw();
  } else if (code != NetworkDefine::ResponseCode::DuplicatedRequest) {
    // A refusal or a failure: the local raise is not the account's, and a result shown ahead
    // of the answer promised what did not happen. The request in flight owns the levels of a
    // duplicate, so that one is left alone.
    if (UIPopUpManagerLink* popUps = LevelUpPopUps()) popUps->Hide(UI_PopUp_Heroes_Promotion_Result::Name);
    auto reloading = ReloadAfterRefusal();
    co_await std::move(reloading);
    if (!self) co_return;
  }
  ForceSemi(false);
  if (!_data) co_return;
  // _data may be a new record by now. After a refused raise from 11 to 14 whose reload brings back
  // level 11, both sides are computed at 11 and show no gain.
  if (showStatusChanges) showStatusChanges(before, OwnStats(costumeKey, _data->Level, grade));
}

// Heroes are loaded first, then the three amounts, and the view is drawn once after both. The
// results of the loads are not examined, so the redraw shows whatever the hub holds by then.
// Without a client nothing is reloaded or redrawn.
engine::Task<void> UI_PopUp_Heroes_HeroDescription::ReloadAfterRefusal() {
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  auto heroes = client->LoadHeroDataset(false);
  (void)co_await std::move(heroes);
  if (!self) co_return;
  std::vector<REQ_General_GetData_Control> list;
  for (const char* key : {Exp0Key, Exp1Key, GoldKey}) list.emplace_back(true, base::Text(""), base::Text(key));
  auto amounts = client->GetDataAsync(list, [](const RES_General_GetData&) {});
  (void)co_await std::move(amounts);
  if (!self) co_return;
  Redraw();
}

}  // namespace halvane
