/*
 * Answers the map's and the stage's requests for card choices and the pub by showing popups
 * through the hub's popup manager. The install function first adds scripts to the popup layouts,
 * then puts a static link in front of what each slot held; a link answers its own popups and hands
 * the rest to inner. A popup gets a completion when it opens, and a later encounter can be chained
 * onto that completion while the popup is still open.
 */
#include "ui/ingame/SelectShotScreens.h"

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
#include "ui/ingame/UI_AbilityDataDescription.h"
#include "ui/ingame/UI_PopUp_Pub_Ads.h"
#include "ui/ingame/UI_Popup_SelectShot.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

namespace {

template <class T>
T* ShowChoice() {
  Core* hub = Core::Instance();
  if (!hub || !hub->uiPopUpManager) return nullptr;
  return hub->uiPopUpManager->ShowAndGet<T>(T::Name, true);
}

// Looks the choice up without showing it. Null means the popup is not open, or is open without the
// component T; CheckIsView turns that into false and Append into a refusal.
template <class T>
T* OpenChoice() {
  Core* hub = Core::Instance();
  if (!hub || !hub->uiPopUpManager || !hub->uiPopUpManager->CheckIsView(T::Name)) return nullptr;
  engine::GameObject* open = hub->uiPopUpManager->GetOpen(T::Name);
  return open ? open->GetComponent<T>() : nullptr;
}

// Shows the choice and spins it; false (nothing shown) when its popup cannot be made.
template <class T>
bool OpenAndSpin(std::function<void()> onComplete) {
  T* popup = ShowChoice<T>();
  if (!popup) {
    GameUtils::Error("no card choice popup " + std::string(T::Name));
    return false;
  }
  popup->SetView(std::move(onComplete));
  return true;
}

// On false the action is dropped with the parameter, so a caller that still needs it to run has to
// keep its own copy.
template <class T>
bool Append(T* popup, std::function<void()> action) {
  if (!popup) return false;
  // The new encounter waits behind the open choice: it runs after the opener's own action.
  popup->_onComplete = [first = std::move(popup->_onComplete), then = std::move(action)] {
    // Either half may be empty, and calling an empty std::function throws. A further append nests
    // this pair as its first half, so the actions keep the order in which they were added.
    if (first) first();
    if (then) then();
  };
  return true;
}

// The forwarding methods test inner, so this link also works in a slot that was empty: they then
// answer false, and CheckIsView asks the popup manager.
class SelectShotMapScreens final : public ChainedLink<MapScreensLink> {
 public:
  bool InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                   std::function<void()> onComplete) override {
    return inner && inner->InitAbility(abilityCnt, canSelect, blessType, onAdButton, std::move(onComplete));
  }
  bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> onComplete) override {
    if (board == CardBoard::Twice) return OpenAndSpin<UI_Popup_SelectShot_Twice>(std::move(onComplete));
    return inner && inner->OpenCardBoard(board, count, std::move(onComplete));
  }
  bool OpenPubRoulette(std::function<void()> onComplete) override {
    // The pub sets itself up when shown: only the opener's completion is handed over.
    Core* hub = Core::Instance();
    engine::GameObject* shown =
        hub && hub->uiPopUpManager ? hub->uiPopUpManager->ShowObject(UI_PopUp_Pub_Ads::Name, true) : nullptr;
    auto* pub = shown ? shown->GetComponent<UI_PopUp_Pub_Ads>() : nullptr;
    if (!pub) {
      GameUtils::Error("no pub popup " + std::string(UI_PopUp_Pub_Ads::Name));
      return false;
    }
    // Replaces any completion left by an earlier showing; AppendOnComplete chains onto this one
    // afterwards.
    pub->_onComplete = std::move(onComplete);
    return true;
  }
  // The three names known here are looked up exactly as AppendOnComplete does it, so a true answer
  // for one of them means that an append made now finds its popup.
  bool CheckIsView(const std::string& popUpName) const override {
    if (popUpName == UI_Popup_SelectShot_Twice::Name)
      return OpenChoice<UI_Popup_SelectShot_Twice>() != nullptr;
    if (popUpName == UI_Popup_SelectShot::Name) return OpenChoice<UI_Popup_SelectShot>() != nullptr;
    if (popUpName == UI_PopUp_Pub_Ads::Name) return OpenChoice<UI_PopUp_Pub_Ads>() != nullptr;
    if (inner) return inner->CheckIsView(popUpName);
    Core* hub = Core::Instance();
    return hub && hub->uiPopUpManager && hub->uiPopUpManager->CheckIsView(popUpName);
  }
  bool AppendOnComplete(const std::string& popUpName, std::function<void()> action) override {
    if (popUpName == UI_Popup_SelectShot_Twice::Name)
      return Append(OpenChoice<UI_Popup_SelectShot_Twice>(), std::move(action));
    if (popUpName == UI_Popup_SelectShot::Name)
      return Append(OpenChoice<UI_Popup_SelectShot>(), std::move(action));
    if (popUpName == UI_PopUp_Pub_Ads::Name) return Append(OpenChoice<UI_PopUp_Pub_Ads>(), std::move(action));
    return inner && inner->AppendOnComplete(popUpName, std::move(action));
  }
};

// Calls inner without a test, which relies on the install function wrapping the stage slot only
// when it already holds a link.
class SelectShotStageScreens final : public ChainedLink<StageScreensLink> {
 public:
  void PauseStageTimer(bool pause) override { inner->PauseStageTimer(pause); }
  void ShowResurrectionRequest(std::function<void()> giveUp, bool flag) override {
    inner->ShowResurrectionRequest(std::move(giveUp), flag);
  }
  void ShowDefeatResult() override { inner->ShowDefeatResult(); }
  void ShowSelectShot(std::function<void()> action) override {
    // Shared because the action is needed in two places: in the completion handed to the popup
    // and, if the popup cannot be made, right here, after that completion has been moved away.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    // When the choice cannot open, the stage goes on as after a choice.
    if (!OpenAndSpin<UI_Popup_SelectShot>([shared] {
          if (*shared) (*shared)();
        }))
      if (*shared) (*shared)();
  }
  void ShowSelectShotClearFinalBoss(std::function<void()> action) override {
    inner->ShowSelectShotClearFinalBoss(std::move(action));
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

// The reels' cells and badges get their scripts before the popup's, so the popup finds them awake.
template <class T>
void ExtendChoice() {
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/" + std::string(T::Name), "ui_ingame_selectshot", [](engine::GameObject& root) {
        // Reels are numbered from 0 and the first missing number ends the loop: with Reel_0,
        // Reel_1 and Reel_3 the last one would get no scripts.
        for (int32_t k = 0;; ++k) {
          engine::GameObject* reel = root.FindChild("Reel_" + std::to_string(k));
          if (!reel) break;
          if (engine::GameObject* cells = reel->FindChild("Cells"))
            for (int32_t i = 0; i < cells->transform()->childCount(); ++i)
              cells->transform()->GetChild(i)->gameObject()->AddComponent<UI_Popup_SelectShot_SlotItem>();
          if (engine::GameObject* badge = reel->FindChild("SelectAuto"))
            badge->AddComponent<Item_SelectAuto>();
        }
        root.AddComponent<T>();
      });
}

}  // namespace

void InstallSelectShotScreens() {
  // The flag covers the template additions and the back key, so a second call does not add the
  // scripts again; the slot wrapping below is reached on each call.
  static bool extended = false;
  if (!extended) {
    extended = true;
    ExtendChoice<UI_Popup_SelectShot>();
    ExtendChoice<UI_Popup_SelectShot_Twice>();
    engine::TemplateRegistry::Global().Extend(
        "PopUpPools/" + std::string(UI_AbilityDataDescription::Name), "ui_ingame_selectshot",
        [](engine::GameObject& root) { root.AddComponent<UI_AbilityDataDescription>(); });
    // The pub's nine prize slots get their scripts before the pub's, so the pub finds them.
    engine::TemplateRegistry::Global().Extend(
        "PopUpPools/" + std::string(UI_PopUp_Pub_Ads::Name), "ui_ingame_pub", [](engine::GameObject& root) {
          if (engine::GameObject* slots = root.FindChild("Slots"))
            for (int32_t i = 0; i < slots->transform()->childCount(); ++i)
              Item_Pub_AdsLink::Make(*slots->transform()->GetChild(i)->gameObject());
          root.AddComponent<UI_PopUp_Pub_Ads>();
        });
    engine::TemplateRegistry::Global().Extend(
        "PopUpPools/" + std::string(UI_PopUp_Pub_GetReward::Name), "ui_ingame_pub",
        [](engine::GameObject& root) { root.AddComponent<UI_PopUp_Pub_GetReward>(); });
    UI_PopUp_Pub_Ads::RegisterBackKeyOperations();
  }
  static SelectShotMapScreens map;
  static SelectShotStageScreens stage;
  WrapLinkSlot(MapLinks::screens, map);
  // An empty stage slot stays empty, since the stage link has to have an inner link to forward to.
  if (StageOwnerLinks::screens) WrapLinkSlot(StageOwnerLinks::screens, stage);
}

}  // namespace halvane
