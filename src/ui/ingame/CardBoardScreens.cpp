/*
 * Opens the card boards and the final-boss choice for the map NPCs and the stage owner, and adds
 * the scripts to their layouts. A request leads to the matching popup, which is shown through the
 * popup manager and then receives the completion in its SetView. While that popup stays open, a
 * later encounter can add to its _onComplete, found again by the popup's name. What these links do
 * not answer goes to inner, the link that held the slot before. Layout scripts are registered
 * once, while each install call turns to the slots again.
 */
#include "ui/ingame/CardBoardScreens.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/Item_SelectAuto.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "ui/ingame/UI_Popup_SelectShot_BinGo.h"
#include "ui/ingame/UI_Popup_SelectShot_ClearBoss.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

namespace {

constexpr std::string_view CellTemplates[] = {"PopUpPools/UI_Popup_SelectShot_ButtonSlotItem",
                                              "PopUpPools/UI_Popup_GetShot_BinGo_Cell"};

// Null when there is no hub, when it holds no manager, or when the manager is of another class;
// dynamic_cast passes a null pointer through, so one test by the callers covers these cases.
UIPopUpManager* Popups() {
  Core* hub = Core::Instance();
  return hub ? dynamic_cast<UIPopUpManager*>(hub->uiPopUpManager.Get()) : nullptr;
}

template <class T>
T* ShowBoard() {
  UIPopUpManager* popups = Popups();
  T* popup = popups ? popups->ShowAndGet<T>(T::Name, true) : nullptr;
  if (!popup) GameUtils::Error("no card board popup " + std::string(T::Name));
  return popup;
}

// The open popup of that name, when it is the class T.
template <class T>
T* OpenBoard() {
  UIPopUpManager* popups = Popups();
  if (!popups || !popups->CheckIsView(T::Name)) return nullptr;
  engine::GameObject* open = popups->GetOpen(T::Name);
  return open ? open->GetComponent<T>() : nullptr;
}

// Takes OpenBoard's result directly: null, for a popup that is not open, gives false and action
// does not run.
template <class T>
bool AppendTo(T* popup, std::function<void()> action) {
  if (!popup) return false;
  // The new encounter waits behind the open choice: it runs after the opener's own action.
  popup->_onComplete = [first = std::move(popup->_onComplete), then = std::move(action)] {
    // Either function may be empty. Each is tested by itself, so an opener without an action does
    // not keep the appended one from running.
    if (first) first();
    if (then) then();
  };
  return true;
}

bool IsBoardName(const std::string& name) {
  return name == UI_Popup_SelectShot_BinGo::Name || name == UI_Popup_SelectShot_Tripple::Name ||
         name == UI_Popup_SelectShot_ClearFinalBoss::Name;
}

// Tests inner before using it, so this link also works as the first in its slot. The three boards
// are answered here and inner is not asked about them, even when a popup fails to open.
class CardBoardMapScreens final : public ChainedLink<MapScreensLink> {
 public:
  bool InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                   std::function<void()> onComplete) override {
    return inner && inner->InitAbility(abilityCnt, canSelect, blessType, onAdButton, std::move(onComplete));
  }
  bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> onComplete) override {
    switch (board) {
      case CardBoard::BinGo:
        if (auto* popup = ShowBoard<UI_Popup_SelectShot_BinGo>()) {
          // The popup is shown first and filled afterwards. onComplete is moved only once the
          // popup is known; if there is none, it goes out of scope without running and false
          // reports that.
          popup->SetView(count, std::move(onComplete));
          return true;
        }
        return false;
      case CardBoard::Tripple:
        if (auto* popup = ShowBoard<UI_Popup_SelectShot_Tripple>()) {
          popup->SetView(count, std::move(onComplete));
          return true;
        }
        return false;
      case CardBoard::ClearFinalBoss:
        if (auto* popup = ShowBoard<UI_Popup_SelectShot_ClearFinalBoss>()) {
          // The boss choice takes no count, so the one passed in has no effect on this board.
          popup->SetView(std::move(onComplete));
          return true;
        }
        return false;
      default:
        return inner && inner->OpenCardBoard(board, count, std::move(onComplete));
    }
  }
  bool OpenPubRoulette(std::function<void()> onComplete) override {
    return inner && inner->OpenPubRoulette(std::move(onComplete));
  }
  bool CheckIsView(const std::string& popUpName) const override {
    if (popUpName == UI_Popup_SelectShot_BinGo::Name)
      return OpenBoard<UI_Popup_SelectShot_BinGo>() != nullptr;
    if (popUpName == UI_Popup_SelectShot_Tripple::Name)
      return OpenBoard<UI_Popup_SelectShot_Tripple>() != nullptr;
    if (popUpName == UI_Popup_SelectShot_ClearFinalBoss::Name)
      return OpenBoard<UI_Popup_SelectShot_ClearFinalBoss>() != nullptr;
    // Other names go to inner, or to the popup manager when there is no inner, which then answers
    // for visibility alone, without a check of the script.
    if (inner) return inner->CheckIsView(popUpName);
    UIPopUpManager* popups = Popups();
    return popups && popups->CheckIsView(popUpName);
  }
  bool AppendOnComplete(const std::string& popUpName, std::function<void()> action) override {
    if (popUpName == UI_Popup_SelectShot_BinGo::Name)
      return AppendTo(OpenBoard<UI_Popup_SelectShot_BinGo>(), std::move(action));
    if (popUpName == UI_Popup_SelectShot_Tripple::Name)
      return AppendTo(OpenBoard<UI_Popup_SelectShot_Tripple>(), std::move(action));
    if (popUpName == UI_Popup_SelectShot_ClearFinalBoss::Name)
      return AppendTo(OpenBoard<UI_Popup_SelectShot_ClearFinalBoss>(), std::move(action));
    return !IsBoardName(popUpName) && inner && inner->AppendOnComplete(popUpName, std::move(action));
  }
};

// Replaces a single answer, the final-boss choice, and forwards the rest. The forwards use inner
// unchecked, which rests on the installer wrapping this slot only when it is filled.
class CardBoardStageScreens final : public ChainedLink<StageScreensLink> {
 public:
  void PauseStageTimer(bool pause) override { inner->PauseStageTimer(pause); }
  void ShowResurrectionRequest(std::function<void()> giveUp, bool flag) override {
    inner->ShowResurrectionRequest(std::move(giveUp), flag);
  }
  void ShowDefeatResult() override { inner->ShowDefeatResult(); }
  void ShowSelectShot(std::function<void()> action) override { inner->ShowSelectShot(std::move(action)); }
  // ShowBoard does not take the completion, so action is still whole when it returns null and can
  // be run here without a shared holder.
  void ShowSelectShotClearFinalBoss(std::function<void()> action) override {
    // When the choice cannot open, the stage goes on as after a choice.
    if (auto* popup = ShowBoard<UI_Popup_SelectShot_ClearFinalBoss>())
      popup->SetView(std::move(action));
    else if (action)
      action();
  }
  void ShowAbilityPopup(int32_t abilityCnt, bool canSelect, int32_t blessType, bool onAdButton,
                        std::function<void()> action) override {
    inner->ShowAbilityPopup(abilityCnt, canSelect, blessType, onAdButton, std::move(action));
  }
  bool AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) override {
    return inner->AddRetreatBubble(hero, seconds, std::move(onEnd));
  }
  void ShowInformation(const std::string& textKey, float peak) override {
    inner->ShowInformation(textKey, peak);
  }
};

// Every reel cell of the folder named "Cells" under parent gets the cell script C.
template <class C>
void AddReelCells(engine::GameObject* parent) {
  engine::GameObject* cells = parent ? parent->FindChild("Cells") : nullptr;
  if (!cells) return;
  for (int32_t i = 0; i < cells->transform()->childCount(); ++i)
    cells->transform()->GetChild(i)->gameObject()->AddComponent<C>();
}

template <class T>
void ExtendRoot() {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(T::Name), "ui_ingame_cardboard",
                                            [](engine::GameObject& root) { root.AddComponent<T>(); });
}

// The boss reels' cells and badges get their scripts before the popup's, so it finds them awake.
template <class T>
void ExtendBossChoice() {
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/" + std::string(T::Name), "ui_ingame_cardboard", [](engine::GameObject& root) {
        // Reels count up from Reel_0 and end at the first number not found, so a gap leaves the
        // later reels without scripts.
        for (int32_t k = 0;; ++k) {
          engine::GameObject* reel = root.FindChild("Reel_" + std::to_string(k));
          if (!reel) break;
          AddReelCells<UI_Popup_SelectShot_ClearBoss_SlotItem>(reel);
          if (engine::GameObject* badge = reel->FindChild("SelectAuto"))
            badge->AddComponent<Item_SelectAuto>();
        }
        root.AddComponent<T>();
      });
}

}  // namespace

void InstallCardBoardScreens() {
  // Lasts over calls, so a repeated install does not register the same layout scripts again.
  static bool extended = false;
  if (!extended) {
    extended = true;
    // A board cell: its reel cells first, then the cell, which collects them as it wakes.
    for (std::string_view cell : CellTemplates)
      engine::TemplateRegistry::Global().Extend(std::string(cell), "ui_ingame_cardboard",
                                                [](engine::GameObject& root) {
                                                  AddReelCells<UI_Popup_SelectShot_SlotItem>(&root);
                                                  root.AddComponent<UI_Popup_SelectShot_ButtonSlotItem>();
                                                });
    ExtendRoot<UI_Popup_SelectShot_BinGo>();
    ExtendRoot<UI_Popup_SelectShot_Tripple>();
    ExtendRoot<UI_Popup_GetShot_BinGo>();
    ExtendBossChoice<UI_Popup_SelectShot_ClearBoss>();
    ExtendBossChoice<UI_Popup_SelectShot_ClearFinalBoss>();
  }
  // Run on every call, unlike the block above: when the stage owner's slot is still empty, a later
  // call can wrap it. The links are static because the slots refer to them after this returns.
  static CardBoardMapScreens map;
  static CardBoardStageScreens stage;
  WrapLinkSlot(MapLinks::screens, map);
  if (StageOwnerLinks::screens) WrapLinkSlot(StageOwnerLinks::screens, stage);
}

}  // namespace halvane
