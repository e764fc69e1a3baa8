// The hooks of the lobby tutorials that end by entering a stage of chapter 1: the free hero box
// from the shop before stage 4, the line-up with a granted hero and a formation drag before
// stage 2, and the idle-hunting reward before stage 3. They share the stage node, the stage card
// and the line-up start. The screens' own handlers send every request; the steps tag the
// control, point at it and bind the handler to the tap.
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/GameDefine.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "save/UserSecureDataManager.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSteps.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_Chapter.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"
#include "ui/shop/TutorialShopLink.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_PopUp_StageStartPrepare.h"

namespace halvane {

// Named apart: the library builds its files together, and the other hook files have helpers of
// the same names.
namespace {
namespace stagesteps {

using Type = TutorialManager::TutorialType;
using Flow = AppEventLink::UserFlowBeginningType;
namespace Steps = TutorialSteps;

constexpr const char* StartButton = "Button_Start";
constexpr const char* HeroBoxProduct = "Shop_HeroBox_100";
constexpr int32_t HeroBoxGroup = 20;
constexpr const char* PurchasePopUp = "UI_Popup_Shop_Description_Halvane_Normal";
constexpr const char* HeroBoxTutorialRow = "Tutorial_005";
constexpr const char* LineUpHero = "Costume_2_1020";
constexpr const char* LogHead = "TutorialManager_Tutorial_005_v2 / ";

UserSecureDataManager* HookStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// The line before the step has been read; its box must not cover the screen the step works on.
void HideTalk() { TutorialManager::HidePopUp(TutorialManager::TalkPopUp); }

void Advance() {
  if (TutorialManager* director = TutorialManager::Instance()) director->NextTutorialAction();
}

MainMenu& Lobby() {
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby) throw std::runtime_error("no lobby");
  return *lobby;
}

MainMenu_UI_Footer& Footer() { return Steps::LobbyFooter(&Lobby()); }

engine::Transform* ChapterView() {
  MainMenu_UI_Chapter* view = Lobby().ui_Chapter.Get();
  if (!view) throw std::runtime_error("the lobby has no chapter view");
  return view->transform();
}

// The chapter the lobby's chapter view shows.
int32_t ViewedChapter() {
  UserSecureDataManager* store = HookStore();
  return store ? store->GetData_Int(MainMenu_UI_Chapter::CurrentViewKey, 1) : 1;
}

// The stage card of chapter 1 at the stage, shown by the step; none when it could not be shown.
UI_PopUp_StageStart* ShowStageCard() {
  UIPopUpManagerLink* popUps = Steps::PopUps();
  engine::GameObject* shown = popUps ? popUps->ShowObject(UI_PopUp_StageStart::Name, true) : nullptr;
  return shown ? shown->GetComponent<UI_PopUp_StageStart>() : nullptr;
}

// Another chapter on view: the card of the stage is opened without a touch and the script goes on.
engine::Task<void> OpenCardWithoutTouch(int32_t stage) {
  engine::Ref<UI_PopUp_StageStart> card(ShowStageCard());
  if (!card) throw std::runtime_error("the stage card could not be shown");
  auto setting = card->SetViewAsync(1, stage, nullptr);
  co_await std::move(setting);
  Advance();
}

// The stage card's start button: the card set to the stage behind a plain block, then pointed
// at. The tap only moves the script on; the line-up comes from the next step.
engine::Task<void> StageCardStart(std::string key, int32_t stage, bool pinned) {
  engine::Ref<UI_PopUp_StageStart> card(ShowStageCard());
  Steps::ShowPlainBlock();
  Steps::ForceNetworkBlock(true);
  if (!card) throw std::runtime_error("the stage card could not be shown");
  auto setting = card->SetViewAsync(1, stage, nullptr);
  co_await std::move(setting);
  if (!card) throw std::runtime_error("the stage card closed while it was set up");
  Steps::StopAnimator(*card);
  Steps::PrepareTarget(&Steps::Child(card->transform(), StartButton), key);
  Steps::ForceNetworkBlock(false);
  if (pinned) {
    co_await Steps::PinnedPoint(key);
  } else if (Steps::Point(key)) {
    Steps::ParkFinger(Steps::PopUpAngle);
    Steps::LatePoint(key).Forget();
  }
}

// The line-up opened from the open stage card, behind a plain block; the card must be open.
engine::Task<engine::Ref<UI_PopUp_StageStartPrepare>> OpenLineUpFromCard() {
  engine::Ref<UI_PopUp_StageStart> card(Steps::ShownPopUp<UI_PopUp_StageStart>(UI_PopUp_StageStart::Name));
  if (!card) throw std::runtime_error("no stage card is open to open the line-up from");
  auto opening = card->OnStartButtonClickedAsync();
  co_await std::move(opening);
  engine::Ref<UI_PopUp_StageStartPrepare> lineUp(
      Steps::ShownPopUp<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name));
  if (!lineUp) throw std::runtime_error("the line-up did not open");
  co_return lineUp;
}

// The line-up's start button: the tap enters the stage.
void PointAtLineUpStart(const engine::Ref<UI_PopUp_StageStartPrepare>& lineUp, const std::string& key) {
  Steps::ShowPlainBlock();
  Steps::PrepareTarget(&Steps::Child(lineUp->transform(), StartButton), key, [lineUp] {
    if (lineUp) lineUp->OnStartButtonClicked();
  });
  Steps::ForceNetworkBlock(false);
  Steps::LatePointOverPopUps(key).Forget();
}

engine::Task<void> LineUpStart(std::string key) {
  Steps::ForceNetworkBlock(true);
  auto opening = OpenLineUpFromCard();
  engine::Ref<UI_PopUp_StageStartPrepare> lineUp = co_await std::move(opening);
  PointAtLineUpStart(lineUp, key);
}

// ---- the free hero box and stage 1-4 ----

// The box's heroes count as met: the reveal after the free draw shows no new-hero showcase for
// them. Heroes already counted keep their count.
void CountBoxHeroesAsMet() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = HookStore();
  if (!core || !core->mspManager || !store) throw std::runtime_error("no balance store");
  const auto& rows = core->mspManager->Tutorial();
  const auto row = rows.find(HeroBoxTutorialRow);
  if (row == rows.end() || !row->second) throw std::runtime_error("no Tutorial_005 row");
  const auto& costumes = core->mspManager->Costume();
  for (const base::Text& key : base::Items(row->second->Tutorial_Item_Key)) {
    const auto costume = costumes.find(key.str());
    if (costume == costumes.end() || !costume->second)
      throw std::runtime_error("no Costume row " + key.str() + " of Tutorial_005");
    if (store->IsNewCostume(key.str())) store->SetData("HeroAcquisitionCount_" + key.str(), int32_t{1});
  }
}

// Semi off however the box step ends.
struct NetworkBlockLift {
  ~NetworkBlockLift() { Steps::ForceNetworkBlock(false); }
};

engine::Task<void> Step_HeroBoxCell(std::string key) {
  NetworkBlockLift lift;
  Steps::ForceNetworkBlock(true);
  Footer().SetShopTab();
  Core* core = Core::Instance();
  if (!core) throw std::runtime_error("no hub");
  auto opening = core->ShowShop_Halvane();
  co_await std::move(opening);
  Steps::ForceNetworkBlock(false);
  HideTalk();
  Tutorial_ForceTouch* overlay = Steps::ShowOverlay();
  if (!overlay) throw std::runtime_error("the overlay could not be shown");
  if (!overlay->FindTutorialObj_Tag(key, false)) {
    overlay->ClickTutorialTouch();
    co_return;
  }
  Steps::ShowPlainBlock();
  TutorialShopLink* shop = TutorialShopLink::Instance();
  engine::Ref<engine::GameObject> cell(shop ? shop->ShowProductCell(HeroBoxProduct, HeroBoxGroup) : nullptr);
  if (!cell) {
    GameUtils::Log(std::string(LogHead) + "no shown cell of " + HeroBoxProduct + ": the step passes");
    Steps::Pass();
    co_return;
  }
  Steps::PrepareTarget(&Steps::Child(cell->transform(), "Image_Btn_Buy_Left"), key, [cell] {
    if (TutorialShopLink* link = TutorialShopLink::Instance(); link && cell)
      link->ClickProductCell(cell.Get());
    if (TutorialManager* director = TutorialManager::Instance()) director->OnForceTouchScreenOn();
  });
  Steps::ParkFinger(135);
  Steps::PauseInput();
  Steps::LatePointAfterPause(key).Forget();
}

void Step_FreePurchase(const std::string& key) {
  HideTalk();
  Steps::ShowOverlay();
  UIPopUpManagerLink* popUps = Steps::PopUps();
  engine::Ref<engine::GameObject> popup(
      popUps && popUps->CheckIsView(PurchasePopUp) ? popUps->GetOpen(PurchasePopUp) : nullptr);
  Tutorial_ForceTouch* overlay = Steps::ShowOverlay();
  if (!popup) {
    GameUtils::Error("상품 없음 ! 상품 구매 이후 튜토리얼 실행 시 이 메시지가 뜹니다.");
    Steps::Pass();
    return;
  }
  if (auto* animator = popup->GetComponent<engine::Animator>()) animator->SetEnabled(false);
  if (!overlay || !overlay->FindTutorialObj_Tag(key, false)) {
    Steps::Pass();
    return;
  }
  Steps::PrepareTarget(&Steps::Child(popup->transform(), "Btn_Buy_WithFree"), key, [popup] {
    if (TutorialShopLink* link = TutorialShopLink::Instance(); link && popup)
      link->ClickBuyButton(popup.Get());
  });
  Steps::ParkFinger(Steps::PopUpAngle);
  Steps::LatePoint(key).Forget();
}

void Play_Tutorial_005_v3(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_5_Start);
  director.PlainEntry(Type::Tutorial_005_v3, heroes, equipment);
}

// The older box tutorial shares the steps; its wait and end are plain script actions.
void Play_Tutorial_005_v2(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_5_Start);
  director.PlainEntry(Type::Tutorial_005_v2, heroes, equipment);
}

// The script waits here until the shop window is next enabled, once the draw's screens close.
void ForceAction_Tutorial_005_v3(TutorialManager& director) {
  GameUtils::Log(std::string(LogHead) + "ForceAction_Tutorial_005_v2()");
  Steps::Funnel(Flow::Tutorial_5_Step_3);
  director.IsTrigger_Check_Tutorial005_AfterGatcha = true;
}

void OnComplte_Tutorial_005_v3(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_5_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

void ClickToInducement_Tutorial_005_v3(TutorialManager& director, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  const std::optional<int32_t> step = Steps::StepOf(key, "Tutorial_005_", 8);
  // Step 3 is the wait for the shop; the script stays on it until something moves it on.
  if (!step || *step == 3) return;
  const int32_t n = *step;
  if (n == 2 || n == 4) GameUtils::Log(std::string(LogHead) + key);
  Steps::Funnel(Steps::FlowAt(Flow::Tutorial_5_Step_0, n));
  switch (n) {
    case 0:
      Steps::Guard([&] {
        engine::GameObject& shopButton = Steps::Child(Footer().transform(), "Btn_Shop");
        Steps::PrepareTarget(&shopButton, key);
        CountBoxHeroesAsMet();
        if (!Steps::Point(key)) return;
        Steps::ParkFinger(Steps::LobbyAngle);
        Steps::LatePoint(key).Forget();
      });
      return;
    case 1:
      Steps::FlickInput();
      Steps::Guarded(Step_HeroBoxCell(key), true).Forget();
      return;
    case 2:
      Steps::Guard([&] {
        try {
          Step_FreePurchase(key);
        } catch (...) {
          Steps::ForceNetworkBlock(false);
          throw;
        }
      });
      return;
    case 4:
      Steps::Guard([&] {
        engine::Ref<MainMenu_UI_Footer> footer(&Footer());
        Steps::PointAt(
            Steps::Child(footer->transform(), "Btn_Main"), key,
            [footer] {
              if (footer) footer->OnMainButtonClicked();
            },
            Steps::LobbyAngle);
      });
      return;
    case 5:
      if (ViewedChapter() != 1) {
        director.NextTutorialAction();
        return;
      }
      Steps::Guard([&] { Steps::PointAt(Steps::Child(ChapterView(), "Chapter1_Stage4"), key, {}, Steps::LobbyAngle); });
      return;
    case 6:
      Steps::Guarded(StageCardStart(key, 4, true), true).Forget();
      return;
    default:
      Steps::Guarded(LineUpStart(key), true).Forget();
      return;
  }
}

// ---- the line-up and stage 1-2 ----

engine::Task<void> Step_StageTwoNode(std::string key) {
  if (ViewedChapter() != 1) {
    co_await OpenCardWithoutTouch(2);
    co_return;
  }
  Steps::PointAt(Steps::Child(ChapterView(), "Chapter1_Stage2"), key, OnStartButtonClicked_Tutorial_002, Steps::LobbyAngle);
}

// The hero set reloaded from the server, the line-up opened and its granted hero pointed at.
engine::Task<void> Step_LineUpHero(std::string key) {
  Steps::ForceNetworkBlock(true);
  Steps::FlickInput();
  ShopProtocolLink* client = ShopProtocolLink::Instance();
  if (!client) throw std::runtime_error("no game-server client to reload the heroes");
  auto reloading = client->Protocol_OutGame_InitHeroDataset();
  co_await std::move(reloading);
  auto opening = OpenLineUpFromCard();
  engine::Ref<UI_PopUp_StageStartPrepare> lineUp = co_await std::move(opening);
  HideTalk();
  Steps::ShowPlainBlock();
  lineUp->JumpScrollByItemKey(LineUpHero);
  co_await engine::NextFrame();
  if (!lineUp) throw std::runtime_error("the line-up closed while its list scrolled");
  Steps::ShowPlainBlock();
  engine::Ref<Item_Hero> cell(lineUp->GetInventoryItemUIByItemKey(LineUpHero));
  if (!cell) throw std::runtime_error(std::string("no shown cell of ") + LineUpHero + " in the line-up");
  Steps::PrepareTarget(cell->gameObject(), key, [cell] {
    if (cell) cell->OnButtonClicked();
  });
  Steps::ForceNetworkBlock(false);
  Steps::ParkFinger(Steps::LobbyAngle);
  co_await engine::NextFrame();
  UIPopUpManagerLink* popUps = Steps::PopUps();
  Tutorial_ForceTouch* overlay =
      popUps ? popUps->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp) : nullptr;
  if (!overlay) {
    Steps::Pass();
    co_return;
  }
  if (!overlay->FindTutorialObj_Tag(key, false)) {
    overlay->ClickTutorialTouch();
    co_return;
  }
  overlay->FindTutorialObj_Tag(key, false);
}

// Where the pressing finger stands over the first formation slot, and its angle.
constexpr base::Vector2 DragFingerAt{0, -577.06f};
constexpr float DragFingerAngle = 255;

// The formation slot: the hole lets the drag through to the line-up; the line-up's slot change
// moves the script on, not a tap.
void Step_FormationSlot(const std::string& key) {
  Steps::ForceNetworkBlock(true);
  Steps::FlickInput();
  HideTalk();
  Tutorial_ForceTouch* overlay = Steps::ShowOverlay();
  if (!overlay) throw std::runtime_error("the overlay could not be shown");
  UI_PopUp_StageStartPrepare& lineUp =
      Steps::OpenPopUp<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name);
  if (lineUp.HeroDragHanderList.empty() || !lineUp.HeroDragHanderList.front())
    throw std::runtime_error("the line-up has no hero drag handler");
  engine::Transform* slot = lineUp.HeroDragHanderList.front()->transform()->parent();
  if (!slot) throw std::runtime_error("the first hero drag handler has no parent");
  Steps::PrepareTarget(slot->gameObject(), key);
  if (engine::RectTransform* finger = overlay->finger_down.Get()) {
    finger->transform()->SetPosition({5000, 0, 0});
    finger->transform()->SetLocalEulerAngles({0, 0, DragFingerAngle});
    finger->transform()->SetLocalScale({1, 1, 1});
    finger->SetAnchorMin({0.5f, 1});
    finger->SetAnchorMax({0.5f, 1});
  }
  engine::Ref<Tutorial_ForceTouch> held(overlay);
  [](engine::Ref<Tutorial_ForceTouch> shown, std::string stepKey) -> engine::Task<void> {
    co_await engine::NextFrame();
    if (!shown) co_return;
    shown->FindTutorialObj_Tag_CanOperation(stepKey, true);
    if (engine::RectTransform* finger = shown->finger_down.Get()) {
      finger->SetAnchoredPosition(DragFingerAt);
      finger->transform()->SetLocalEulerAngles({0, 0, DragFingerAngle});
    }
  }(held, key)
                                                                         .Forget();
  Steps::ForceNetworkBlock(false);
}

void Play_Tutorial_002_v2(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_2_Start);
  if (heroes) director._heroDatas = *heroes;
  if (equipment) director._equipmentDatas = *equipment;
  director.currentPlayTutorialType = Type::Tutorial_002_v2;
  Steps::PauseStage(true);
  if (director.LoadTutorialAction(Type::Tutorial_002_v2)) director.NextTutorialAction();
}

// The script's wait only says it began; the formation's slot change moves the script on.
void ForceAction_Tutorial_002_v2(TutorialManager&) { Steps::Funnel(Flow::Tutorial_2_ForceActionStart); }

void OnComplte_Tutorial_002_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_2_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

void ClickToInducement_Tutorial_002_v2(TutorialManager&, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  const std::optional<int32_t> step = Steps::StepOf(key, "Tutorial_002_", 5);
  if (!step) return;
  // Value 34 belongs to another funnel step: steps 3 and 4 send 35 and 36.
  constexpr Flow Values[] = {Flow::Tutorial_2_Step_0, Flow::Tutorial_2_Step_1, Flow::Tutorial_2_Step_2,
                             Flow::Tutorial_2_Step_3, Flow::Tutorial_2_Step_4};
  Steps::Funnel(Values[*step]);
  switch (*step) {
    case 0:
      Steps::Guarded(Step_StageTwoNode(key), false).Forget();
      return;
    case 1:
      Steps::Guarded(StageCardStart(key, 2, true), true).Forget();
      return;
    case 2:
      Steps::FlickInput();
      Steps::Guarded(Step_LineUpHero(key), true).Forget();
      return;
    case 3:
      Steps::Guard([&] {
        try {
          Step_FormationSlot(key);
        } catch (...) {
          Steps::ForceNetworkBlock(false);
          throw;
        }
      });
      return;
    default:
      Steps::Guard([&] {
        try {
          Steps::ForceNetworkBlock(true);
          engine::Ref<UI_PopUp_StageStartPrepare> lineUp(
              &Steps::OpenPopUp<UI_PopUp_StageStartPrepare>(UI_PopUp_StageStartPrepare::Name));
          PointAtLineUpStart(lineUp, key);
        } catch (...) {
          Steps::ForceNetworkBlock(false);
          throw;
        }
      });
      return;
  }
}

// ---- the idle-hunting reward and stage 1-3 ----

using RewardPopUp = UI_Popup_Hunting_Autometic_Reward;

MainMenu_UI_AutoPlay& HuntingView() {
  MainMenu_UI_AutoPlay* view = Lobby().ui_AutoPlay.Get();
  if (!view) throw std::runtime_error("the lobby has no idle-hunting view");
  return *view;
}

// Shows the overlay's hole and finger again after a plain block.
void ShowHoleAndFinger(Tutorial_ForceTouch& overlay) {
  if (overlay.finger) overlay.finger->gameObject()->SetActive(true);
  if (overlay.unMask) overlay.unMask->gameObject()->SetActive(true);
}

// The reward popup opened by the step, filled by the lobby's tutorial lookup; the receive button
// is tagged only after the first fit, which the hole takes out of sight, so the re-fit a frame
// later brings it onto the button.
void Step_RewardPopUp(const std::string& key) {
  Core* core = Core::Instance();
  if (core) core->SetTimeScale(GameDefine::TimeScaleType::OutGame, 1);
  UIPopUpManagerLink* popUps = Steps::PopUps();
  RewardPopUp* popup = popUps ? popUps->ShowAndGet<RewardPopUp>(RewardPopUp::Name, true) : nullptr;
  // Without the popup the action's own recovery moves the script on.
  if (!popup) throw std::runtime_error("the idle-hunting reward popup could not be shown");
  Steps::StopAnimator(*popup);
  HuntingView().ClickAutoPlayArea_Tutorial().Forget();
  HideTalk();
  Tutorial_ForceTouch* overlay = Steps::ShowOverlay();
  if (!overlay) throw std::runtime_error("the overlay could not be shown");
  if (overlay->unMask) overlay->unMask->transform()->SetLocalPosition({5000, 0, 0});
  if (!overlay->FindTutorialObj_Tag(key, false)) {
    overlay->ClickTutorialTouch();
    return;
  }
  engine::Ref<RewardPopUp> held(popup);
  Steps::Guard([&] {
    if (!held) throw std::runtime_error("the idle-hunting reward popup closed");
    Steps::PrepareTarget(&Steps::Child(held->transform(), "Btn_Receive"), key);
    Steps::ParkFinger(Steps::LobbyAngle);
    Steps::LatePoint(key).Forget();
  });
}

// The claim through the popup's own task, then the received-items dialog's confirm button.
engine::Task<void> Step_ClaimAndConfirm(std::string key) {
  HideTalk();
  Steps::ShowOverlay();
  Steps::ForceNetworkBlock(true);
  Steps::ShowPlainBlock();
  engine::Ref<RewardPopUp> popup(&Steps::OpenPopUp<RewardPopUp>(RewardPopUp::Name));
  auto claiming = popup->OnReceiveButtonTaskAsync();
  co_await std::move(claiming);
  Tutorial_ForceTouch* overlay = Steps::ShowOverlay();
  Steps::ForceNetworkBlock(false);
  if (!overlay) throw std::runtime_error("the overlay could not be shown");
  if (!overlay->FindTutorialObj_Tag(key, false)) {
    overlay->ClickTutorialTouch();
    co_return;
  }
  // A refused claim, or nothing to claim, brings no dialog.
  engine::Ref<UI_PopUp_Common_YesNo> dialog(&Steps::OpenPopUp<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name));
  Steps::StopAnimator(*dialog);
  Steps::PrepareTarget(&Steps::Child(dialog->transform(), "Button_Yes"), key, [dialog] {
    if (dialog) dialog->Click_Yes();
  });
  ShowHoleAndFinger(*overlay);
  Steps::OverlayToFront();
  Steps::ParkFinger(Steps::LobbyAngle);
  Steps::LatePoint(key).Forget();
}

engine::Task<void> Step_StageThreeNode(std::string key) {
  if (ViewedChapter() != 1) {
    co_await OpenCardWithoutTouch(3);
    co_return;
  }
  Steps::PointAt(Steps::Child(ChapterView(), "Chapter1_Stage3"), key, OnStartButtonClicked_Tutorial_003, Steps::LobbyAngle);
}

void Play_Tutorial_003_v2(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_3_Start);
  director.PlainEntry(Type::Tutorial_003_v2, heroes, equipment);
}

void ForceAction_Tutorial_003_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_3_ForceActionStart);
  director.NextTutorialAction();
}

void OnComplte_Tutorial_003_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_3_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

void ClickToInducement_Tutorial_003_v2(TutorialManager&, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  const std::optional<int32_t> step = Steps::StepOf(key, "Tutorial_003_", 6);
  if (!step) return;
  Steps::Funnel(Steps::FlowAt(Flow::Tutorial_3_Step_0, *step));
  switch (*step) {
    case 0:
      Steps::Guard(
          [&] { Steps::PointAt(Steps::Child(HuntingView().transform(), "Btn_AutoPlayArea"), key, {}, Steps::LobbyAngle); });
      return;
    case 1:
      Step_RewardPopUp(key);
      return;
    case 2:
      Steps::Guarded(Step_ClaimAndConfirm(key), true).Forget();
      return;
    case 3:
      Steps::Guarded(Step_StageThreeNode(key), false).Forget();
      return;
    case 4:
      Steps::Guarded(StageCardStart(key, 3, false), true).Forget();
      return;
    default:
      Steps::Guarded(LineUpStart(key), true).Forget();
      return;
  }
}

}  // namespace stagesteps
}  // namespace

void OnStartButtonClicked_Tutorial_002() {
  if (MainMenu* lobby = MainMenu::Instance()) lobby->OnStartButtonClicked(true, 1, 2).Forget();
}
void OnStartButtonClicked_Tutorial_003() {
  if (MainMenu* lobby = MainMenu::Instance()) lobby->OnStartButtonClicked(true, 1, 3).Forget();
}
void OnStartButtonClicked_Tutorial_002_v2() { OnStartButtonClicked_Tutorial_002(); }
void OnStartButtonClicked_Tutorial_003_v2() { OnStartButtonClicked_Tutorial_003(); }

void RegisterStageStepsHooks() {
  using namespace stagesteps;
  TutorialManager::HookTable& hooks = TutorialManager::Hooks();
  hooks.start[Type::Tutorial_005_v3] = Play_Tutorial_005_v3;
  hooks.start[Type::Tutorial_005_v2] = Play_Tutorial_005_v2;
  hooks.SetForceAction(Type::Tutorial_005_v3, ForceAction_Tutorial_005_v3);
  hooks.SetEnd(Type::Tutorial_005_v3, OnComplte_Tutorial_005_v3);
  hooks.SetStepHandler(Type::Tutorial_005_v3, ClickToInducement_Tutorial_005_v3);
  hooks.start[Type::Tutorial_002_v2] = Play_Tutorial_002_v2;
  hooks.SetForceAction(Type::Tutorial_002_v2, ForceAction_Tutorial_002_v2);
  hooks.SetEnd(Type::Tutorial_002_v2, OnComplte_Tutorial_002_v2);
  hooks.SetStepHandler(Type::Tutorial_002_v2, ClickToInducement_Tutorial_002_v2);
  hooks.start[Type::Tutorial_003_v2] = Play_Tutorial_003_v2;
  hooks.SetForceAction(Type::Tutorial_003_v2, ForceAction_Tutorial_003_v2);
  hooks.SetEnd(Type::Tutorial_003_v2, OnComplte_Tutorial_003_v2);
  hooks.SetStepHandler(Type::Tutorial_003_v2, ClickToInducement_Tutorial_003_v2);
}

}  // namespace halvane
