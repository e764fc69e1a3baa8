/*
 * Offers a revive after a defeat, paid with a video or with diamonds, and ends the stage as lost
 * when the offer runs out or is turned down. SetView asks the server which kind applies, fills the
 * popup and starts the countdown; a confirm button has the server accept the revive before Revive
 * raises the heroes. The timer, a disable, the close button and the confirms can all try to end
 * the same offer, so IsCompleted marks it as settled. An accepted offer must set it before
 * HideSelf, because being switched off counts as a loss otherwise.
 */
#include "ui/ingame/UI_PopUp_ResurrectionRequest.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsTimers.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRManager.h"
#include "save/Data_InGameResult.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

namespace {

constexpr const char* OfferDiamondKey = "Item_ETC_Diamond";

UserSecureDataManager* OfferStore() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

SignalRManager* OfferClient() {
  Core* hub = Core::Instance();
  return hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
}

AppEventManager_KorvaLink* OfferKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

void OfferTimeScale(GameDefine::TimeScaleType type) {
  if (Core* hub = Core::Instance()) hub->SetTimeScale(type, 1.0f);
}

// Gives type, video count and diamond count, in that order. A registered link is preferred to the
// game's client, and with neither the type is 0, which SetView treats as no revive.
engine::Task<std::tuple<int32_t, int32_t, int32_t>> AskResurrectionType() {
  if (ResurrectionServerLink* link = ResurrectionServerLink::registered)
    co_return co_await link->GetCurrentResurrectionType();
  if (SignalRManager* client = OfferClient()) co_return co_await client->GetCurrentResurrectionType();
  co_return std::tuple<int32_t, int32_t, int32_t>{0, 0, 0};
}

// With no link and no client the answer is false, so a revive that no server accepted does not go
// through.
engine::Task<bool> AskResurrect(bool isAD) {
  if (ResurrectionServerLink* link = ResurrectionServerLink::registered)
    co_return co_await link->TryResurrect(isAD);
  if (SignalRManager* client = OfferClient()) co_return co_await client->TryResurrect(isAD);
  co_return false;
}

// The save keeps the revive counts under this key; SetInitOnDead and Revive both use it, so the
// reset hits what a revive wrote.
std::string OfferStageKey() {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  return stage ? stage->stageLevel.str() : std::string();
}

}  // namespace

void UI_PopUp_ResurrectionRequest::RegisterComponentType() {
  using T = UI_PopUp_ResurrectionRequest;
  engine::ComponentTypes::Global()
      .Register<T>("UI_PopUp_ResurrectionRequest")
      .ComponentRef("Text_ResurrectNotice", &T::Text_ResurrectNotice)
      .ComponentRef("Text_ResurrectCost", &T::Text_ResurrectCost)
      .ComponentRef("Text_ResurrectWaitingTime", &T::Text_ResurrectWaitingTime)
      .ComponentRef("Text_ResurrectCount", &T::Text_ResurrectCount)
      .ComponentRef("Text_OwnedDiamond", &T::Text_OwnedDiamond)
      .Reference("Btn_Yes", &T::Btn_Yes)
      .Reference("Btn_Yes_Ad", &T::Btn_Yes_Ad)
      .Reference("Icon_Yes_WithoutAd", &T::Icon_Yes_WithoutAd)
      .Reference("Obj_Diamond", &T::Obj_Diamond);
}

// Reads the number for the running stage's type from a Game_Base row: stageType is the position in
// Var_2, so type 2 takes the third entry. No hub, tables or stage gives nullopt quietly; a missing
// row or a list that is too short is logged as well.
std::optional<int32_t> UI_PopUp_ResurrectionRequest::StageTypeValue(std::string_view rowKey) {
  Core* hub = Core::Instance();
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  if (!hub || !hub->mspManager || !stage) return std::nullopt;
  const auto& rows = hub->mspManager->Game_Base();
  const auto it = rows.find(std::string(rowKey));
  // As size_t a negative type would become a huge position, so the single bound check below covers
  // both ends.
  const auto position = static_cast<size_t>(stage->stageType);
  if (it == rows.end() || !it->second || !it->second->Var_2 || position >= it->second->Var_2->size()) {
    GameUtils::Error(
        base::Format("UI_PopUp_ResurrectionRequest: {0} has no entry for stage type {1}; no revive",
                     std::string(rowKey), static_cast<int32_t>(stage->stageType)));
    return std::nullopt;
  }
  return (*it->second->Var_2)[position];
}

// A missing entry reads as 0 here and in the getters below. SetView therefore asks StageTypeValue
// directly when it has to tell a missing entry from a stored 0.
int32_t UI_PopUp_ResurrectionRequest::GetResurrectionMaxCount() {
  return StageTypeValue("Game_Base_Hero_Resurrection_ChapterCountMax").value_or(0);
}
int32_t UI_PopUp_ResurrectionRequest::GetResurrectionMaxCount_AD() {
  return StageTypeValue("Game_Base_Hero_Resurrection_ChapterCountMax_AD").value_or(0);
}
int32_t UI_PopUp_ResurrectionRequest::waitingTime() const {
  return StageTypeValue("Game_Base_Hero_Resurrection_WaitingTime").value_or(0);
}
// The step already counts once for the first revive: with a base of 50 and a step of 30,
// resurrectCount 0 costs 80 and 1 costs 110. The server's count has to be stored first, or the
// price belongs to an earlier offer.
int32_t UI_PopUp_ResurrectionRequest::resurrectCost() const {
  return StageTypeValue("Game_Base_Hero_Resurrection_Diamond_Base").value_or(0) +
         StageTypeValue("Game_Base_Hero_Resurrection_Diamond_Up").value_or(0) * (resurrectCount + 1);
}

std::optional<int32_t> UI_PopUp_ResurrectionRequest::StoredDiamonds() const {
  UserSecureDataManager* store = OfferStore();
  if (!store) return std::nullopt;
  return store->GetDiamond();
}

void UI_PopUp_ResurrectionRequest::Awake() {
  UI_PopUp_Request::Awake();
  // A second Awake would subscribe the handlers again, and one press would then start two
  // confirms.
  if (hooked_) return;
  hooked_ = true;
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/Btn_Yes", [this] { OnConfirmButtonClicked(); });
  WireButton(root, "Panel/Btn_Yes_Ad", [this] { OnConfirmButtonClicked_AD(); });
  WireButton(root, "Panel/Btn_No", [this] { OnCloseButtonClicked(); });
}

// Switching the offer off while it is open ends the stage as lost. A popup that is being
// destroyed (the hub going away, the app closing) drops the offer instead: the opener's action
// and the stage it would end may be gone already, and the saved run keeps its revive counts.
void UI_PopUp_ResurrectionRequest::OnDisable() {
  engine::GameObject* object = gameObject();
  if (object && object->IsDestroying()) {
    DropOffer();
    return;
  }
  // After an accepted offer IsCompleted is already true, so this only puts the time scale back;
  // otherwise it runs the loss. The timer is reset separately because the early return for a
  // settled offer does not stop it.
  TimerComplete();
  ResetTimer();
}
void UI_PopUp_ResurrectionRequest::OnDestroy() { DropOffer(); }

// Ends the offer with neither a loss nor a revive. A countdown or server answer that still arrives
// finds the offer settled, and clearing the action releases what it captured.
void UI_PopUp_ResurrectionRequest::DropOffer() {
  ResetTimer();
  OnCloseAction = nullptr;
  IsCompleted = true;
}

// Type 0 ends the stage at once, 1 opens the video offer, and anything else opens the diamond
// offer. The server's count is stored before the matching view method runs, because the price and
// the remaining revives are worked out from it.
engine::Task<void> UI_PopUp_ResurrectionRequest::SetView(std::function<void()> onCloseAction, bool /*flag*/) {
  auto [type, adCount, diamondCount] = co_await AskResurrectionType();
  // A stage type the balance rows do not reach offers no revive.
  if (type != 0 && (!StageTypeValue("Game_Base_Hero_Resurrection_ChapterCountMax") ||
                    !StageTypeValue("Game_Base_Hero_Resurrection_ChapterCountMax_AD")))
    type = 0;
  if (type == 0) {
    IsCompleted = false;
    // Marks the offer as completed, so a disable caused by HideSelf below does not run the loss a
    // second time.
    SetInitOnDead();
    if (onCloseAction) onCloseAction();
    HideSelf();
    co_return;
  }
  // Stays in force until TimerComplete sets InGame again.
  OfferTimeScale(GameDefine::TimeScaleType::OutGame);
  if (type == 1) {
    Core* hub = Core::Instance();
    if (!hub || !hub->CheckShowAds_Video(AdKey))
      GameUtils::Error("UI_PopUp_ResurrectionRequest: the revive video cannot be shown now");
    resurrectCount_AD = adCount;
    SetView_ADResurrect();
  } else {
    resurrectCount = diamondCount;
    SetView_DiamondResurrect();
  }
  if (Text_ResurrectWaitingTime) Text_ResurrectWaitingTime->SetText(std::to_string(waitingTime()));
  // Reopened before the timer starts; left at true from the last offer, the countdown would run
  // out without ending the stage.
  IsCompleted = false;
  OnCloseAction = std::move(onCloseAction);
  StartResurrectTimer();
  if (engine::GameObject* object = gameObject()) object->SetActive(true);
}

void UI_PopUp_ResurrectionRequest::SetView_ADResurrect() {
  for (auto* object : {Obj_Diamond.Get(), Btn_Yes.Get(), Btn_Yes_Ad.Get(), Icon_Yes_WithoutAd.Get()})
    if (object) object->SetActive(false);
  // Both allowances count together here: maxima of 2 and 1 with one diamond revive used leave 2.
  if (Text_ResurrectCount)
    Text_ResurrectCount->SetText(std::to_string(GetResurrectionMaxCount() + GetResurrectionMaxCount_AD() -
                                                resurrectCount - resurrectCount_AD));
  if (Btn_Yes_Ad) Btn_Yes_Ad->SetActive(true);
  UserSecureDataManager* store = OfferStore();
  if (Icon_Yes_WithoutAd && store && store->IsUserADFree(GameDefine::ADFreeType::Reward))
    Icon_Yes_WithoutAd->SetActive(true);
}

// Unlike the video view, the remaining count leaves video revives out: 2 allowed with 1 used shows
// 1. The owned amount shows as 0 when there is no store.
void UI_PopUp_ResurrectionRequest::SetView_DiamondResurrect() {
  if (Obj_Diamond) Obj_Diamond->SetActive(true);
  for (auto* object : {Btn_Yes.Get(), Btn_Yes_Ad.Get(), Icon_Yes_WithoutAd.Get()})
    if (object) object->SetActive(false);
  if (Text_OwnedDiamond)
    Text_OwnedDiamond->SetText(
        CurrencyUtils::ToCostString(static_cast<double>(StoredDiamonds().value_or(0))));
  if (Text_ResurrectCost) Text_ResurrectCost->SetText(std::to_string(resurrectCost()));
  if (Text_ResurrectCount)
    Text_ResurrectCount->SetText(std::to_string(GetResurrectionMaxCount() - resurrectCount));
  if (Btn_Yes) Btn_Yes->SetActive(true);
}

// The earlier countdown is dropped before the new one begins, so only one timer can reach
// TimerComplete.
void UI_PopUp_ResurrectionRequest::StartResurrectTimer() {
  const int32_t seconds = waitingTime();
  if (Text_ResurrectWaitingTime) Text_ResurrectWaitingTime->SetText(std::to_string(seconds));
  GameUtils::Log("StartResurrectTimer()");
  ResetTimer();
  resurrectTimer = GameUtils::createCountDownObservable(
      seconds,
      [this](float left) {
        if (Text_ResurrectWaitingTime)
          Text_ResurrectWaitingTime->SetText(std::to_string(static_cast<int32_t>(left)));
      },
      [this] { TimerComplete(); });
}

void UI_PopUp_ResurrectionRequest::ResetTimer() {
  resurrectTimer.Dispose();
  resurrectTimer = engine::Subscription();
}

// Shared ending for the countdown, the close button and a disable. The time scale is restored
// before the IsCompleted check, since an accepted offer passes through here from OnDisable and
// needs it back as well.
void UI_PopUp_ResurrectionRequest::TimerComplete() {
  GameUtils::Log(std::string("TimerComplete() ") + (IsCompleted ? "True" : "False"));
  if (!Core::Instance()) return;
  OfferTimeScale(GameDefine::TimeScaleType::InGame);
  if (IsCompleted) return;
  SetInitOnDead();
  ResetTimer();
  // Moving from a std::function leaves it in an unspecified state, so the member is cleared by
  // hand. Running the local copy means the action fires once, even if it or HideSelf leads back
  // here.
  std::function<void()> close = std::move(OnCloseAction);
  OnCloseAction = nullptr;
  if (close) close();
  HideSelf();
}

// Reports the failure, settles the offer and clears the card choices, hero health and both saved
// revive counts, so the stage's next try starts from 0. An exception is logged and goes no
// further, so the caller still runs its close action and hides the popup.
void UI_PopUp_ResurrectionRequest::SetInitOnDead() {
  Core* hub = Core::Instance();
  if (!hub) return;
  GameUtils::Log("SetInitOnDead()");
  try {
    if (GameResultManagerLink* results = InGame::GameResultManager())
      results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail), false);
    IsCompleted = true;
    if (hub->shotSelectManager) hub->shotSelectManager->ResetAll();
    hub->ResetAllHeroHP();
    if (UserSecureDataManager* store = OfferStore()) {
      store->SetStageResurrectionCount(OfferStageKey(), 0);
      store->SetStageResurrectionCount_AD(OfferStageKey(), 0);
    }
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("UI_PopUp_ResurrectionRequest SetInitOnDead: ") + e.what());
  }
}

void UI_PopUp_ResurrectionRequest::OnConfirmButtonClicked() { confirm_ = ConfirmDiamond_Async(); }
void UI_PopUp_ResurrectionRequest::OnConfirmButtonClicked_AD() { confirm_ = ConfirmAd_Async(); }

// The price is fixed before the wait, so the amount checked and the amount taken off are the same.
// A refusal changes nothing locally and leaves the offer open with its timer running.
engine::Task<void> UI_PopUp_ResurrectionRequest::ConfirmDiamond_Async() {
  const int32_t cost = resurrectCost();
  if (!CurrencyPopupManager::CheckCanBuy_Diamond(cost) || IsCompleted) co_return;
  if (!co_await AskResurrect(false)) co_return;
  // Another ending may have come while the server answered.
  if (IsCompleted) co_return;
  IsCompleted = true;
  // The server charged the price; the held amount follows it.
  if (UserSecureDataManager* store = OfferStore()) {
    // 100 held at a price of 80 leaves 20; a held amount lower than the price stops at 0 instead
    // of going negative.
    const int32_t left = std::max(0, StoredDiamonds().value_or(0) - cost);
    store->SetDiamond(left);
    // The hub gets the same amount under the diamond item's key, so it agrees with the store.
    if (Core* hub = Core::Instance()) hub->SetEquipmentData(OfferDiamondKey, left);
    if (Text_OwnedDiamond) Text_OwnedDiamond->SetText(CurrencyUtils::ToCostString(static_cast<double>(left)));
  }
  ResetTimer();
  HideSelf();
  TryResurrect();
}

// An ad-free account rises as soon as the server accepts; any other account rises in
// AfterRewardedVideo, once the video is done.
engine::Task<void> UI_PopUp_ResurrectionRequest::ConfirmAd_Async() {
  Core* hub = Core::Instance();
  if (!hub || !hub->CheckShowAds_Video(AdKey) || IsCompleted) co_return;
  // The server counts the video revive here, before any video shows.
  if (!co_await AskResurrect(true)) co_return;
  if (IsCompleted) co_return;
  UserSecureDataManager* store = OfferStore();
  if (store && store->IsUserADFree(GameDefine::ADFreeType::Reward)) {
    IsCompleted = true;
    ResetTimer();
    HideSelf();
    TryResurrect_AD();
    co_return;
  }
  SetView_DiamondResurrect();
  GameUtils::Log("UI_PopUp_ResurrectionRequest ShowRewardedAd()");
  if (hub->appLovinMaxManager) {
    // Set before ShowRewardedAd, so the action is in place by the time the video ends.
    hub->appLovinMaxManager->SetActionAfterAds([this] { AfterRewardedVideo(); });
    if (AppEventManager_KorvaLink* korva = OfferKorva()) korva->LogEvent_Ads_Rewarded_Start(AdKey);
    hub->appLovinMaxManager->ShowRewardedAd();
  }
}

// The completion event is logged even when the offer has ended meanwhile, but then no hero is
// raised. Otherwise the order matches the diamond path: settle, stop the timer, hide, revive.
void UI_PopUp_ResurrectionRequest::AfterRewardedVideo() {
  if (AppEventManager_KorvaLink* korva = OfferKorva()) korva->LogEvent_Ads_Rewarded_Complete(AdKey);
  GameUtils::Log("UI_PopUp_ResurrectionRequest ShowRewardedAd() / Complete()");
  if (IsCompleted) return;
  if (Core* hub = Core::Instance())
    if (hub->uiPopUpManager) hub->uiPopUpManager->Hide("UI_Pause");
  IsCompleted = true;
  ResetTimer();
  HideSelf();
  TryResurrect_AD();
}

// Ends the offer as an expired countdown would, then also leaves for the main menu, which the
// timer by itself does not do.
void UI_PopUp_ResurrectionRequest::OnCloseButtonClicked() {
  TimerComplete();
  if (InGame* root = InGame::Instance()) root->LoadMainMenu();
}

void UI_PopUp_ResurrectionRequest::TryResurrect() { Revive(false); }
void UI_PopUp_ResurrectionRequest::TryResurrect_AD() { Revive(true); }

// Common end of both ways to pay, reached after the server has accepted. byVideo picks the logged
// try type and the saved count that goes up. Without stage data the try event and the played-time
// correction are skipped, while the rest still runs.
void UI_PopUp_ResurrectionRequest::Revive(bool byVideo) {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  if (stage)
    if (AppEventManager_KorvaLink* korva = OfferKorva())
      korva->LogEvent_StageTryInfo(
          stage->stageType, stage->difficultyType, stage->chapterLevel, stage->level, stage->floorLevel,
          static_cast<int32_t>(byVideo ? AppEventManager_Korva::TryType::Retry_Video
                                       : AppEventManager_Korva::TryType::Retry_Diamond));
  if (MonsterManager* monsters = MonsterManager::Current()) monsters->SetInvincible(false);
  if (UserSecureDataManager* store = OfferStore()) {
    // Saves this offer's count plus one instead of raising the stored number: if SetView took 1
    // from the server, 2 is written whatever the store held.
    if (byVideo)
      store->SetStageResurrectionCount_AD(OfferStageKey(), resurrectCount_AD + 1);
    else
      store->SetStageResurrectionCount(OfferStageKey(), resurrectCount + 1);
  }
  if (StageManager* owner = StageManager::Current())
    owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;

  InGame* root = InGame::Instance();
  PlayerManager* party = root ? dynamic_cast<PlayerManager*>(root->playerManager.Get()) : nullptr;
  // A dead Player is resurrected first and then healed; a living hero is only healed, and a null
  // entry is ignored.
  const auto raise = [](AIActor* hero) {
    if (!hero) return;
    if (!hero->isAlive) {
      if (auto* player = dynamic_cast<Player*>(hero)) player->Resurrection_ForceHP();
    }
    hero->BeHealedRatio_ExceptStatistics(1.0f);
  };
  if (party) {
    // Missing stage data falls to the other branch, so the whole party is raised then too.
    if (stage && stage->stageType == GameDefine::StageType::Normal) {
      // The controlled hero rises with its own supporters.
      AIActor* hero = party->player().Get();
      // Unlike raise, this does not ask isAlive first: the controlled hero gets
      // Resurrection_ForceHP either way.
      if (hero) {
        if (auto* player = dynamic_cast<Player*>(hero)) player->Resurrection_ForceHP();
        hero->BeHealedRatio_ExceptStatistics(1.0f);
        for (Player* supporter : party->GetPlayerSupporters(hero)) raise(supporter);
      }
    } else {
      // Every ally of the party rises.
      for (const engine::Ref<AIActor>& hero : party->playerList()) raise(hero.Get());
    }
  }
  if (root) root->TryClear_Monster();
  if (OutGame* hud = OutGame::Instance())
    if (UI_Top_StageInfo* info = hud->StageInfo()) {
      info->TryPauseTimer(false);
      info->CheckPlayLimitTime();
      info->ResetEndlessTowerTimeForResurrection();
    }
  if (GameResultManagerLink* results = InGame::GameResultManager())
    if (Data_InGameResult* result = results->Result()) {
      // The run's result keeps one total for both ways to pay, apart from the two saved counts
      // above.
      result->AddResurrectionCount(1);
      if (stage) result->TryRemovePlayedTime(stage->floorLevel, stage->lineLevel);
    }
}

}  // namespace halvane
