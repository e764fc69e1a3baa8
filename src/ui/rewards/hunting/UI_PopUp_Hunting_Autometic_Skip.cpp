/*
 * Runs the quick-loot popup from its rule rows to the reward dialog, and the confirmation shown
 * before a diamond or video use. Today's counts live in the user data store: each server answer
 * writes them there, and the panels, the offered kind and the price are worked out from them. A
 * tap on receive first asks the server about inventory room, then branches on the offered kind: a
 * free use is sent directly, while the other two pass through the confirmation and come back by
 * callback. Server waits are coroutines, so they hold references to the popup and test them before
 * touching it again. The rules must be read before any view is set, which is why both entry points
 * call the same one-time setup.
 */
#include "ui/rewards/hunting/UI_PopUp_Hunting_Autometic_Skip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/rewards/hunting/HuntingRewards.h"

namespace halvane {

namespace {

constexpr std::string_view WarningPopUp = UI_Popup_Hunting_Autometic_Skip_Warning::Name;

// Null when the event manager does not exist yet, so callers test the result before logging.
AppEventManager_KorvaLink* SkipKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// Reads one of today's use counts from the store. A missing store or key counts as 0 uses.
int32_t Count(std::string_view key) {
  UserSecureDataManager* store = HuntingRewards::Store();
  return store ? store->GetData_Int(key, 0) : 0;
}

// Accepts a null object, so an unassigned panel is skipped, and leaves an object alone when it is
// already in the wanted state.
void Show(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

// Null when there is no popup manager; callers must test the result before filling in the view.
UI_Popup_Hunting_Autometic_Skip_Warning* ShowWarning() {
  UIPopUpManagerLink* popUps = HuntingRewards::PopUps();
  return popUps ? popUps->ShowAndGet<UI_Popup_Hunting_Autometic_Skip_Warning>(WarningPopUp, true) : nullptr;
}

}  // namespace

// ---- the quick loot ----

QuickLootType UI_PopUp_Hunting_Autometic_Skip::ParseKind(std::string_view name) {
  // The match is exact and case-sensitive. An unknown name becomes CheckUserData, which
  // OfferedKind matches to no kind, so a bad entry in the order is passed over and the rest still
  // work.
  if (name == "AutoReward_Quick_Loot_Free") return QuickLootType::AutoReward_Quick_Loot_Free;
  if (name == "AutoReward_Quick_Loot_AD") return QuickLootType::AutoReward_Quick_Loot_AD;
  if (name == "AutoReward_Quick_Loot_Dia") return QuickLootType::AutoReward_Quick_Loot_Dia;
  return QuickLootType::CheckUserData;
}

// Reads the rule rows once, whichever of Awake and SetView comes first. The flag is set before
// reading, so missing rows are reported a single time and not read again for this object.
void UI_PopUp_Hunting_Autometic_Skip::Create() {
  if (created_) return;
  created_ = true;
  const auto cnt = HuntingRewards::Row("AutoReward_Quick_Loot_Cnt");
  const auto free = HuntingRewards::Row("AutoReward_Quick_Loot_Free");
  const auto ad = HuntingRewards::Row("AutoReward_Quick_Loot_AD");
  const auto dia = HuntingRewards::Row("AutoReward_Quick_Loot_Dia");
  // A missing row is reported but does not stop the setup: its limit becomes 0, and since a use
  // needs a count below the limit, 0 < 0 fails and that kind is not offered.
  if (!cnt || !free || !ad || !dia)
    GameUtils::Error("UI_PopUp_Hunting_Autometic_Skip / a quick-loot row is missing: its kind offers no use");
  const std::vector<float> minutes = cnt ? base::Items(cnt->Var_1) : std::vector<float>();
  // The minutes are the first item of the count row's list, or 0 when it is empty. The diamond
  // row's list is kept whole because DiamondPrice needs two of its entries.
  _huntinAutometicSkipData = Huntin_Autometic_Skip_Data(
      cnt ? cnt->Var_0 : 0, free ? free->Var_0 : 0, ad ? ad->Var_0 : 0, dia ? dia->Var_0 : 0,
      minutes.empty() ? 0.0f : minutes[0], ad ? ad->Var_5.str() : std::string(),
      dia ? base::Items(dia->Var_1) : std::vector<float>());
  _prioritySkipTypes.clear();
  if (cnt) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. That
    // value is not an array, so it ends in the error branch with an empty order.
    const nlohmann::json order = nlohmann::json::parse(cnt->Var_5.str(), nullptr, false);
    if (order.is_array())
      for (const auto& name : order)
        _prioritySkipTypes.push_back(ParseKind(name.is_string() ? name.get<std::string>() : ""));
    else
      GameUtils::Error("UI_PopUp_Hunting_Autometic_Skip / the offering order is no list: no kind is offered");
  }
  UiText::I2Format(_text_description.Get(), "UI_Popup_Hunting_Autometic_Skip_Description",
                   {TextValue(_huntinAutometicSkipData.minute)});
}

// The base class wakes first, then the rules are read and the three buttons are bound by their
// paths under this object. Renaming a node in the layout means changing its path here.
void UI_PopUp_Hunting_Autometic_Skip::Awake() {
  UI_PopUp_Request::Awake();
  Create();
  HuntingRewards::OnTap(*gameObject(), "Panel/CanBuy/Btn_Receive", [this] { OnReceiveButtonClicked(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/CantBuy/Btn_CantReceive",
                        [this] { OnCantReceiveButtonClicked(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

// The countdown stops while the popup is hidden, so it no longer asks the server for counts at the
// day change. SetView starts it again.
void UI_PopUp_Hunting_Autometic_Skip::HideCallback() {
  UI_PopUp_Request::HideCallback();
  ClearTimers();
}

void UI_PopUp_Hunting_Autometic_Skip::OnDestroy() { ClearTimers(); }

// Draws the stored counts at once, then asks the server for fresh ones; the panels and the offered
// kind are settled by RefreshToView when that answer arrives. The three locals just satisfy
// SetBaseView's out parameters.
void UI_PopUp_Hunting_Autometic_Skip::SetView(std::function<void()> onComplete) {
  // Shown inactive, the object may not have been woken yet.
  Create();
  int32_t diamond = 0, ad = 0, total = 0;
  SetBaseView(diamond, ad, total);
  StartTimer();
  CheckUserDataAsync(std::move(onComplete)).Forget();
}

// Returns the free uses and hands the other counts back through the references. With a limit of 5
// and uses of 1 free, 2 video and 1 diamond, the total is 4, the text shows 1 left and the
// remaining panel stays visible.
int32_t UI_PopUp_Hunting_Autometic_Skip::SetBaseView(int32_t& diamondCount, int32_t& adCount,
                                                     int32_t& totalCnt) {
  const int32_t free = Count(CountFreeKey);
  adCount = Count(CountAdKey);
  diamondCount = Count(CountDiamondKey);
  totalCnt = free + adCount + diamondCount;
  // This can go negative when the stored total is above the limit, so the text clamps it to 0.
  const int32_t left = _huntinAutometicSkipData.limitCount - totalCnt;
  UiText::I2Format(_text_dailyRemainCount.Get(), "UI_Popup_Hunting_Autometic_Skip_DailyRemainCount",
                   {TextValue(std::max(0, left))});
  Show(_panel_RemainCount.Get(), left >= 1);
  return free;
}

// Walks the content's order and tests each kind against its own limit. With the order free, video,
// diamond, limits 1, 2, 3 and uses 1, 0, 0, free fails (1 < 1) and video is offered (0 < 2). The
// common day's limit is not looked at here; RefreshToView compares the total with it.
std::optional<QuickLootType> UI_PopUp_Hunting_Autometic_Skip::OfferedKind(int32_t freeUses, int32_t adUses,
                                                                          int32_t diamondUses) const {
  const Huntin_Autometic_Skip_Data& d = _huntinAutometicSkipData;
  for (const QuickLootType kind : _prioritySkipTypes) {
    if (kind == QuickLootType::AutoReward_Quick_Loot_Free && freeUses < d.limitCount_Free) return kind;
    if (kind == QuickLootType::AutoReward_Quick_Loot_AD && adUses < d.limitCount_Ad) return kind;
    if (kind == QuickLootType::AutoReward_Quick_Loot_Dia && diamondUses < d.limitCount_Dia) return kind;
  }
  return std::nullopt;
}

// Brings the panels in line with the stored counts, so the store must be updated before this is
// called. The buy and can't-buy panels are opposites, and the guard panel goes with the latter.
void UI_PopUp_Hunting_Autometic_Skip::RefreshToView() {
  int32_t diamond = 0, ad = 0, total = 0;
  const int32_t free = SetBaseView(diamond, ad, total);
  const bool usesLeft = total < _huntinAutometicSkipData.limitCount;
  Show(_panel_Guard.Get(), !usesLeft);
  Show(_canBuy.Get(), usesLeft);
  Show(_cantBuy.Get(), !usesLeft);
  // When no kind qualifies, _curReqType keeps its earlier value; BuyLogicAsync then meets the
  // missing price if that value is the diamond kind.
  if (const std::optional<QuickLootType> kind = OfferedKind(free, ad, diamond)) _curReqType = *kind;
  // Only a popup the popup manager holds open is made visible: an answer that arrives after the
  // popup was closed must not bring it back behind the manager's back.
  UIPopUpManagerLink* popUps = HuntingRewards::PopUps();
  if (popUps && popUps->GetOpen(Name) == gameObject()) Show(gameObject(), true);
}

void UI_PopUp_Hunting_Autometic_Skip::StartTimer() {
  // The earlier timer goes first: with two running, each second would be taken off twice.
  ClearTimers();
  // Adds a day to the game time and floors it to the start of that day. If days start at midnight,
  // 22:30 gives 5400 seconds. The integer division drops a part second.
  const auto secondsToNextDay = [] {
    const base::DateTime now = GameUtils::GetGameTime();
    const base::DateTime end = GameUtils::GetFlooredTime_Day(now.AddDays(1));
    return (end.Ticks() - now.Ticks()) / base::TimeSpan::TicksPerSecond;
  };
  _secondsToReset = secondsToNextDay();
  // The timer's callback can outlive the popup, so it holds a reference it tests on each tick and
  // not a bare this.
  engine::Ref<UI_PopUp_Hunting_Autometic_Skip> self(this);
  _initializeTimer = engine::Timer(
      0.0, 1.0,
      [self, secondsToNextDay](int64_t) {
        UI_PopUp_Hunting_Autometic_Skip* popup = self.Get();
        if (!popup) return;
        // The day change is handled on the tick after the clock reaches 0: a value of 1 is counted
        // down to 0 and shown, and the next tick computes a full new span and asks for the counts.
        if (popup->_secondsToReset < 1) {
          // A new day: its counts are fetched anew.
          popup->_secondsToReset = secondsToNextDay();
          popup->CheckUserDataAsync(nullptr).Forget();
        } else {
          --popup->_secondsToReset;
        }
        // Runs in both branches, so the text shows the value just set or counted down.
        UiText::I2Format(popup->_text_initializeTime.Get(), "UI_Popup_Hunting_Autometic_Skip_ResetTime",
                         {TextValue(HuntingRewards::Clock(popup->_secondsToReset))});
      },
      engine::TimeKind::Unscaled);
  // Ties the timer to this component as well, besides the explicit clearing on hide and destroy.
  _initializeTimer.AddTo(this);
}

void UI_PopUp_Hunting_Autometic_Skip::ClearTimers() { _initializeTimer.Dispose(); }

// Asks for today's counts without spending a use, because the request kind is CheckUserData. The
// callback is a by-value parameter, so it lives in the coroutine and is still valid after the
// wait.
engine::Task<void> UI_PopUp_Hunting_Autometic_Skip::CheckUserDataAsync(std::function<void()> onComplate) {
  engine::Ref<UI_PopUp_Hunting_Autometic_Skip> self(this);
  try {
    auto request = RequestBase::GetRequest<REQ_OutGame_AutoReward_GetRewardImmediately>();
    request.reqType = QuickLootType::CheckUserData;
    auto sending = CallProtocolAsync<RES_OutGame_AutoReward_GetRewardImmediately>(
        request, NetworkDefine::LoadingType::Semi);
    const auto [code, body] = co_await std::move(sending);
    // The popup may have been destroyed during the wait; members are touched only if it is still
    // there.
    if (self) {
      if (code == NetworkDefine::ResponseCode::Success && body) {
        // The counts go into the store before the refresh, since RefreshToView reads them from
        // there and not from the answer.
        if (UserSecureDataManager* store = HuntingRewards::Store()) {
          store->SetData(CountFreeKey, body->AutoReward_GetRewardImmediatelyCount_Free);
          store->SetData(CountAdKey, body->AutoReward_GetRewardImmediatelyCount_Ad);
          store->SetData(CountDiamondKey, body->AutoReward_GetRewardImmediatelyCount_Diamond);
        }
        RefreshToView();
      } else {
        GameUtils::Error("UI_PopUp_Hunting_Autometic_Skip / today's counts were not answered");
        // Without an answer the popup closes, so it does not offer uses on counts the server has
        // not confirmed.
        HideSelf();
      }
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  // Placed after the try block so that the caller hears back on success, on failure, after an
  // exception and when the popup is gone. The timer passes no callback, hence the test.
  if (onComplate) onComplate();
}

void UI_PopUp_Hunting_Autometic_Skip::OnReceiveButtonClicked() {
  Core* hub = Core::Instance();
  auto* client = hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
  // Touch is blocked before the room request starts and released by the completion callback, so a
  // second tap cannot start another purchase in between.
  if (client) client->SetForceSemiTouchBlockedLoading(true);
  ButtonActionAsync([] {
    // The hub and client are looked up again because either may have changed by the time the
    // request ends; capturing the pointer from above would risk a stale one.
    Core* core = Core::Instance();
    if (auto* c = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr)
      c->SetForceSemiTouchBlockedLoading(false);
  }).Forget();
}

engine::Task<void> UI_PopUp_Hunting_Autometic_Skip::ButtonActionAsync(std::function<void()> onComplete) {
  engine::Ref<UI_PopUp_Hunting_Autometic_Skip> self(this);
  try {
    const int32_t total = Count(CountFreeKey) + Count(CountAdKey) + Count(CountDiamondKey);
    if (total > _huntinAutometicSkipData.limitCount) {
      GameUtils::Warning("UI_PopUp_Hunting_Autometic_Skip / today's uses are past the limit");
    } else {
      // Asks for weapon and armour room but leaves heroes out of the check.
      auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetItemSlotCount>();
      request.Check_Inventory_WeaponTab = true;
      request.Check_Inventory_ArmorTab = true;
      request.Check_Hero = false;
      auto sending =
          CallProtocolAsync<RES_OutGame_MainMenu_GetItemSlotCount>(request, NetworkDefine::LoadingType::Semi);
      const auto [code, body] = co_await std::move(sending);
      if (self && code == NetworkDefine::ResponseCode::Success && body) {
        // The kind is fixed here. A refresh while the inventory question is open may change
        // _curReqType, and the player's yes must still apply to the kind that was on offer at the
        // tap.
        const QuickLootType kind = _curReqType;
        // A tab that is exactly full passes, 50 of 50 for example, while 51 of 50 brings up the
        // warning. The warning is not a refusal: yes goes on with the same purchase.
        if (body->CurrentCount_Inventory_ArmorTab <= body->MaxSlotCount_Inventory_ArmorTab &&
            body->CurrentCount_Inventory_WeaponTab <= body->MaxSlotCount_Inventory_WeaponTab) {
          // Not awaited, so the touch block is released without waiting for the player to answer
          // the confirmation.
          BuyLogicAsync(kind).Forget();
        } else {
          if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
            if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
              dialog
                  ->SetData("UI_PopUp_StageStart_InventoryWarning_Title",
                            "UI_PopUp_StageStart_InventoryWarning_OrOK_Description", true)
                  .SetYesCallBack([self, kind] {
                    if (UI_PopUp_Hunting_Autometic_Skip* popup = self.Get())
                      popup->BuyLogicAsync(kind).Forget();
                  });
          HuntingRewards::ReloadItemsAndLobby();
        }
      }
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  // Reached on each path, exceptions included; otherwise the touch block set by the receive button
  // would stay on.
  if (onComplete) onComplete();
}

std::optional<float> UI_PopUp_Hunting_Autometic_Skip::DiamondPrice(int32_t diamondUses) const {
  const Huntin_Autometic_Skip_Data& d = _huntinAutometicSkipData;
  // Both the base and the step must be present before they are indexed.
  if (d._diaCost.size() < 2 || diamondUses >= d.limitCount_Dia) return std::nullopt;
  // Linear in the uses already made, with the step added from the first use on. For a base of 100
  // and a step of 50, the first use costs 150 and the third, with 2 made, costs 250.
  return d._diaCost[0] + d._diaCost[1] * static_cast<float>(diamondUses + 1);
}

engine::Task<void> UI_PopUp_Hunting_Autometic_Skip::BuyLogicAsync(QuickLootType type) {
  engine::Ref<UI_PopUp_Hunting_Autometic_Skip> self(this);
  // The counts are read again from the store, because the inventory question may have stayed open
  // while they were updated.
  const int32_t diamondUses = Count(CountDiamondKey);
  const int32_t total = Count(CountFreeKey) + Count(CountAdKey) + diamondUses;
  if (total > _huntinAutometicSkipData.limitCount) {
    GameUtils::Warning("UI_PopUp_Hunting_Autometic_Skip / today's uses are past the limit");
    co_return;
  }
  // Worked out before the kinds are told apart, since a video use with no video available falls
  // back to this price too.
  const std::optional<float> price = DiamondPrice(diamondUses);
  // Builds the yes action for a price. The price is captured, so the player is charged against the
  // figure shown in the confirmation even if the counts change later.
  const auto diamondCheck = [self](float cost) {
    return [self, cost] {
      if (UI_PopUp_Hunting_Autometic_Skip* popup = self.Get()) popup->DiamondCheck(cost);
    };
  };
  if (type == QuickLootType::AutoReward_Quick_Loot_Dia) {
    if (!price) {
      GameUtils::Error("UI_PopUp_Hunting_Autometic_Skip / Index Error");
      co_return;
    }
    if (auto* warning = ShowWarning()) warning->SetView_Diamond(*price, diamondCheck(*price), nullptr);
  } else if (type == QuickLootType::AutoReward_Quick_Loot_AD) {
    auto* warning = ShowWarning();
    if (!warning) co_return;
    // Held separately from the popup, as either of the two objects may be gone once the video
    // check has been awaited.
    engine::Ref<UI_Popup_Hunting_Autometic_Skip_Warning> confirm(warning);
    auto asking = warning->SetView_AD_Async(_huntinAutometicSkipData.adKey, nullptr, nullptr);
    const bool video = co_await std::move(asking);
    if (!self || !confirm) co_return;
    if (video) {
      // The yes action is set after the check because the answer decides what a yes means: a video
      // use here, a diamond use in the fallback. The null passed earlier means nothing is sent in
      // the meantime.
      confirm->SetOnYesEvent([self] {
        if (UI_PopUp_Hunting_Autometic_Skip* popup = self.Get())
          popup->RequestBuyAsync(QuickLootType::AutoReward_Quick_Loot_AD);
      });
    } else if (price) {
      // No video: the use is offered for diamonds instead, and sent as a diamond use.
      confirm->SetView_Diamond(*price, diamondCheck(*price), nullptr);
    }
  } else if (type == QuickLootType::AutoReward_Quick_Loot_Free) {
    // A free use needs no confirmation and is sent at once.
    RequestBuyAsync(type);
  }
}

// Compares the price with the diamonds held. An exact match is enough; too few leads to a dialog
// whose yes opens the diamond shop.
void UI_PopUp_Hunting_Autometic_Skip::DiamondCheck(float price) {
  UserSecureDataManager* store = HuntingRewards::Store();
  // A missing store counts as 0 diamonds, so a positive price leads to the shop dialog and not to
  // a request.
  const double held = store ? store->GetDiamond() : 0;
  if (price > held) {
    if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
      if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
        dialog->SetData("UI_Popup_Common_Warning_Title", "UI_PopUp_CurrencyRequest_NeedDiamond", true)
            .SetYesCallBack([] {
              if (UIPopUpManagerLink* shops = HuntingRewards::PopUps())
                if (auto* shop = shops->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(
                        UI_Popup_MiniShop_HalvaneLink::Name, true))
                  shop->SetView_DiamondShop();
            });
  } else {
    RequestBuyAsync(QuickLootType::AutoReward_Quick_Loot_Dia);
  }
  // Both outcomes close the popup. A use already sent carries on, and its answer updates the
  // counts without making the closed popup visible.
  HideSelf();
}

// Starts the send and returns at once, so button and video callbacks can call it as a plain
// function.
void UI_PopUp_Hunting_Autometic_Skip::RequestBuyAsync(QuickLootType type) { SendUse(type).Forget(); }

// Sends one use, stores the counts from the answer, redraws the panels, and on success shows the
// items in a dialog.
engine::Task<void> UI_PopUp_Hunting_Autometic_Skip::SendUse(QuickLootType type) {
  engine::Ref<UI_PopUp_Hunting_Autometic_Skip> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_AutoReward_GetRewardImmediately>();
  request.reqType = type;
  auto sending = CallProtocolAsync<RES_OutGame_AutoReward_GetRewardImmediately>(
      request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  if (!self || code != NetworkDefine::ResponseCode::Success || !body) co_return;
  // The use's answer carries today's counts after it: the panels follow them at once.
  if (body->isSuccess)
    if (UserSecureDataManager* store = HuntingRewards::Store()) {
      store->SetData(CountFreeKey, body->AutoReward_GetRewardImmediatelyCount_Free);
      store->SetData(CountAdKey, body->AutoReward_GetRewardImmediatelyCount_Ad);
      store->SetData(CountDiamondKey, body->AutoReward_GetRewardImmediatelyCount_Diamond);
    }
  // Refreshes after a refused use as well; in that case the stored counts were left untouched.
  RefreshToView();
  if (!body->isSuccess) co_return;
  // The reward is optional in the answer; without one, an empty reward is converted in its place.
  const std::vector<MSP_ItemData> items =
      GetItemData(body->reward.value_or(RES_OutGame_AutoReward_Lookup_Data{}));
  if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
    if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
      dialog->SetData(HuntingRewards::Shared(items), "UI_Popup_AutoReward_Title", false)
          .SetYesCallBack([self] {
            // The popup stays as it is until the reward dialog is confirmed, and may be gone by
            // then, so the reference is tested.
            if (UI_PopUp_Hunting_Autometic_Skip* popup = self.Get()) popup->HideSelf();
          });
  HuntingRewards::ReloadItemsAndLobby();
}

std::vector<MSP_ItemData> UI_PopUp_Hunting_Autometic_Skip::GetItemData(
    const RES_OutGame_AutoReward_Lookup_Data& reward) {
  return HuntingRewards::ItemsOf(reward);
}

void UI_PopUp_Hunting_Autometic_Skip::OnCantReceiveButtonClicked() {
  HideSelf();
  if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
    if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
      dialog->SetData("UI_PopUp_GMMessage_Title", "UI_PopUp_Hunting_Autometic_Skip_MaxCount", false);
}

void UI_PopUp_Hunting_Autometic_Skip::OnCloseButtonClicked() { HideSelf(); }

// ---- the confirmation ----

void UI_Popup_Hunting_Autometic_Skip_Warning::Awake() {
  // The diamond button and the ad-free button share one handler, because both run the yes action
  // directly. The video button has its own, which runs that action after the video.
  HuntingRewards::OnTap(*gameObject(), "Panel/DiamondInfo/Btn_Confirm", [this] { OnReceiveButtonClicked(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_WithOutAD", [this] { OnReceiveButtonClicked(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_AD", [this] { OnShowAD(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

// Switches the confirmation to diamonds and replaces both actions. It can follow SetView_AD_Async
// on the same open object, so it also hides the two buttons of the video view.
void UI_Popup_Hunting_Autometic_Skip_Warning::SetView_Diamond(float cost, std::function<void()> onYes_Event,
                                                              std::function<void()> onNo_Event) {
  UiText::I2Format(_text_description.Get(), "UI_PopUp_Hunting_Autometic_Skip_Warning_Description",
                   {TextValue(cost)});
  UserSecureDataManager* store = HuntingRewards::Store();
  const double held = store ? store->GetDiamond() : 0;
  UiText::SetLocalizeText(_text_remainDiamond.Get(), base::ToString(held, "N0") + "/" + base::ToString(cost));
  Show(_diamondInfo.Get(), true);
  Show(_button_AD.Get(), false);
  Show(_button_WithOutAD.Get(), false);
  _onYes_Event = std::move(onYes_Event);
  _onNo_Event = std::move(onNo_Event);
}

// Prepares the video view and returns true when a video use can go ahead. The key is taken by
// value so that it survives the wait inside the coroutine.
engine::Task<bool> UI_Popup_Hunting_Autometic_Skip_Warning::SetView_AD_Async(
    std::string adKey, std::function<void()> onYes_Event, std::function<void()> onNo_Event) {
  engine::Ref<UI_Popup_Hunting_Autometic_Skip_Warning> self(this);
  _onYes_Event = std::move(onYes_Event);
  _onNo_Event = std::move(onNo_Event);
  _adKey = adKey;
  UiText::I2Format(_text_description.Get(), "UI_PopUp_Hunting_Autometic_Skip_Warning_Description_AD");
  // All three choices are hidden first, so there is nothing to confirm while the server is being
  // asked. A false result leaves them hidden for the caller to fill in.
  Show(_diamondInfo.Get(), false);
  Show(_button_AD.Get(), false);
  Show(_button_WithOutAD.Get(), false);
  Core* core = Core::Instance();
  // The local check comes first and spares a server request when no video is ready.
  if (!core || !core->CheckShowAds_Video(adKey)) {
    UiText::I2Format(_text_Button_AD.Get(), core && core->CheckShowAds_Video_Exhausted_AllTicks(adKey)
                                                ? "UI_Shop_Item_CanNotBuy_Ad_Mediation"
                                                : "UI_Shop_Item_CanNotBuy_Ad_Exhausted_AllTicks");
    co_return false;
  }
  bool allowed = false;
  // Without a client of this type, the answer stays no.
  if (auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get())) {
    auto asking = client->CheckCanShowAD(adKey);
    allowed = co_await std::move(asking);
  }
  if (!self || !allowed) co_return false;
  UserSecureDataManager* store = HuntingRewards::Store();
  // An ad-free player gets the plain button, which runs the same yes action without a video. The
  // use is therefore still sent as a video use and counts towards that limit.
  if (store && store->IsUserADFree(GameDefine::ADFreeType::Reward)) {
    Show(_button_AD.Get(), false);
    Show(_button_WithOutAD.Get(), true);
    UiText::I2Format(_text_Button_AD.Get(), "UI_PopUp_AutoPlay_Button_ShowAds");
  } else {
    Show(_button_AD.Get(), true);
    Show(_button_WithOutAD.Get(), false);
  }
  co_return true;
}

void UI_Popup_Hunting_Autometic_Skip_Warning::OnReceiveButtonClicked() {
  // Taken before it runs: the action may open this confirmation again with actions of its own.
  std::function<void()> yes = std::exchange(_onYes_Event, nullptr);
  // Hidden before the action runs: if the action opens this confirmation again, hiding afterwards
  // would close the new view.
  HuntingRewards::HideOpened(*gameObject());
  if (yes) yes();
}

// Checks again that a video is ready, as that may have changed since the view was prepared. With
// none, it logs an error and closes without running the yes action.
void UI_Popup_Hunting_Autometic_Skip_Warning::OnShowAD() {
  Core* core = Core::Instance();
  const std::string adKey = _adKey;
  if (core && core->appLovinMaxManager && core->CheckShowAds_Video(adKey)) {
    // The key and the action are copied into the callback, because this confirmation is hidden
    // below and may be gone or refilled before the video ends.
    std::function<void()> yes = _onYes_Event;
    // Registered before the video is shown, so that the completion finds its action in place.
    core->appLovinMaxManager->SetActionAfterAds([adKey, yes] {
      if (AppEventManager_KorvaLink* korva = SkipKorva()) korva->LogEvent_Ads_Rewarded_Complete(adKey);
      if (yes) yes();
    });
    if (AppEventManager_KorvaLink* korva = SkipKorva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
    core->appLovinMaxManager->ShowRewardedAd();
  } else {
    GameUtils::Error("UI_Popup_Hunting_Autometic_Skip_Warning / no video can be shown for " + adKey);
  }
  HuntingRewards::HideOpened(*gameObject());
}

void UI_Popup_Hunting_Autometic_Skip_Warning::OnCloseButtonClicked() {
  // Taken out of the member first, so a second tap on close cannot run it twice.
  std::function<void()> no = std::exchange(_onNo_Event, nullptr);
  if (no) no();
  HuntingRewards::HideOpened(*gameObject());
}

}  // namespace halvane
