/*
 * Puts links into the stage flow's slots that open the ability card choice and the route choice,
 * and adds the scripts to the popups' layouts. A request for cards from the load chain, a map NPC
 * or the stage owner ends in one helper, which shows the popup and hands it the counts and the
 * completion; most other requests pass on to inner, the link the slot held before. The completion
 * carries control back to the flow, so where the card popup cannot open, the link either runs it
 * or returns false.
 */
#include "ui/ingame/AbilityRouteScreens.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/ingame/Item_SelectAuto.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "world/maps/MapLinks.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGameLoadLinks.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

namespace {

UI_AbilityPopup* ShowAbility() {
  Core* hub = Core::Instance();
  if (!hub || !hub->uiPopUpManager) return nullptr;
  return hub->uiPopUpManager->ShowAndGet<UI_AbilityPopup>(UI_AbilityPopup::Name, true);
}

// Opens the card choice; false (nothing opened) when its popup cannot be made.
bool OpenAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                 std::function<void()> onComplete) {
  // onComplete belongs to this call. On failure it is destroyed here without having run, so a
  // caller that must go on regardless has to keep its own hold on the function.
  UI_AbilityPopup* popup = ShowAbility();
  if (!popup) {
    GameUtils::Error(std::string("no card choice popup ") + std::string(UI_AbilityPopup::Name));
    return false;
  }
  popup->InitAbility(abilityCnt, canSelect, blessType, onAdButton, std::move(onComplete));
  return true;
}

// Finds the popup without opening it. Null covers both a popup that is not in view and one whose
// object carries no UI_AbilityPopup script.
UI_AbilityPopup* OpenAbilityPopup() {
  Core* hub = Core::Instance();
  if (!hub || !hub->uiPopUpManager || !hub->uiPopUpManager->CheckIsView(UI_AbilityPopup::Name))
    return nullptr;
  engine::GameObject* open = hub->uiPopUpManager->GetOpen(UI_AbilityPopup::Name);
  return open ? open->GetComponent<UI_AbilityPopup>() : nullptr;
}

// ---- the load chain's screens ----

class AbilityLoadScreens final : public ChainedLink<InGameLoadScreens> {
 public:
  // An empty slot is answered by fallback_, so the forwards below can call Base() without a null
  // check.
  InGameLoadScreens& Base() {
    if (inner) return *inner;
    return fallback_;
  }
  const InGameLoadScreens& Base() const {
    if (inner) return *inner;
    return fallback_;
  }

  void ShowAbilityChoice(std::function<void()> onComplete) override {
    // A new floor offers five cards of every kind with the video button; when the popup cannot
    // open, the load goes on.
    auto shared = std::make_shared<std::function<void()>>(std::move(onComplete));
    // OpenAbility consumes the callback even when it returns false. Sharing the function through a
    // pointer leaves a second hold on it here, so the failure branch can still run it.
    if (!OpenAbility(5, 1, UI_AbilityPopup::ALLAbilityList, true, [shared] {
          if (*shared) (*shared)();
        }))
      if (*shared) (*shared)();
  }
  void PrepareAbilityChoice() override {
    if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager)
      hub->uiPopUpManager->Prepare(UI_AbilityPopup::Name);
  }
  bool IsEffectGateBusy() const override { return Base().IsEffectGateBusy(); }
  void RefreshWaveInfo() override { Base().RefreshWaveInfo(); }
  void RefreshHeroInfo() override { Base().RefreshHeroInfo(); }
  void CheckPlayLimit() override { Base().CheckPlayLimit(); }
  void CheckLastLine() override { Base().CheckLastLine(); }
  bool CantShowETCEffect() const override { return Base().CantShowETCEffect(); }
  bool IsPopupShown(std::string_view name) const override {
    if (name == UI_AbilityPopup::Name) return OpenAbilityPopup() != nullptr || Base().IsPopupShown(name);
    return Base().IsPopupShown(name);
  }
  int32_t RealTimeRoomPlayerCount() const override { return Base().RealTimeRoomPlayerCount(); }
  int32_t DurationItemCount() const override { return Base().DurationItemCount(); }
  float DurationItemRemain(int32_t position) const override { return Base().DurationItemRemain(position); }
  void RestartDurationItem(int32_t position, float seconds) override {
    Base().RestartDurationItem(position, seconds);
  }
  void StopSpecialSkillTimers() override { Base().StopSpecialSkillTimers(); }
  void ResetSpecialSkillList() override { Base().ResetSpecialSkillList(); }
  void HideAllPause() override { Base().HideAllPause(); }
  bool HasSpecialSkillIcon(int32_t actorIndex) const override {
    return Base().HasSpecialSkillIcon(actorIndex);
  }
  void StopCooldownTimer_Force(int32_t actorIndex) override { Base().StopCooldownTimer_Force(actorIndex); }
  void StartCooldownTimer(int32_t actorIndex) override { Base().StartCooldownTimer(actorIndex); }
  void ShowMainMenu(bool isLevelUp, std::function<void()> done) override {
    Base().ShowMainMenu(isLevelUp, std::move(done));
  }
  void ShowMainMenu_And_ShowLevelUpPopup(int32_t before, int32_t after,
                                         const std::vector<std::pair<std::string, double>>& rewards,
                                         std::function<void()> onLoadMainMenu) override {
    Base().ShowMainMenu_And_ShowLevelUpPopup(before, after, rewards, std::move(onLoadMainMenu));
  }

 private:
  // The neutral answers of an empty slot.
  struct Neutral final : InGameLoadScreens {};
  Neutral fallback_;
};

// ---- the map NPCs' screens ----

class AbilityMapScreens final : public ChainedLink<MapScreensLink> {
 public:
  // Answered here alone: inner is not asked even when the popup fails to open. In that case
  // onComplete does not run, and false tells the caller so.
  bool InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType, bool onAdButton,
                   std::function<void()> onComplete) override {
    return OpenAbility(abilityCnt, canSelect, blessType, onAdButton, std::move(onComplete));
  }
  bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> onComplete) override {
    return inner && inner->OpenCardBoard(board, count, std::move(onComplete));
  }
  bool OpenPubRoulette(std::function<void()> onComplete) override {
    return inner && inner->OpenPubRoulette(std::move(onComplete));
  }
  bool CheckIsView(const std::string& popUpName) const override {
    // Uses the same search as AppendOnComplete, so a yes here means that a completion can be
    // appended at that moment.
    if (popUpName == UI_AbilityPopup::Name) return OpenAbilityPopup() != nullptr;
    if (inner) return inner->CheckIsView(popUpName);
    Core* hub = Core::Instance();
    return hub && hub->uiPopUpManager && hub->uiPopUpManager->CheckIsView(popUpName);
  }
  bool AppendOnComplete(const std::string& popUpName, std::function<void()> action) override {
    if (popUpName != UI_AbilityPopup::Name)
      return inner && inner->AppendOnComplete(popUpName, std::move(action));
    UI_AbilityPopup* popup = OpenAbilityPopup();
    if (!popup) return false;
    // The new encounter waits behind the open choice: it runs after the opener's own action.
    popup->onComplete = [first = std::move(popup->onComplete), then = std::move(action)] {
      // The old function is moved into the closure before the closure takes its place, so
      // appending can be repeated: opener A, then B, then C gives ((A, B), C), which runs in that
      // order. An empty one is skipped without stopping the next.
      if (first) first();
      if (then) then();
    };
    return true;
  }
};

// ---- the stage owner's screens ----

class AbilityStageScreens final : public ChainedLink<StageScreensLink> {
 public:
  // The forwards in this class use inner without a null check. They rely on the installer, which
  // wraps the stage owner's slot only when it already holds screens.
  void PauseStageTimer(bool pause) override { inner->PauseStageTimer(pause); }
  void ShowResurrectionRequest(std::function<void()> giveUp, bool flag) override {
    inner->ShowResurrectionRequest(std::move(giveUp), flag);
  }
  void ShowDefeatResult() override { inner->ShowDefeatResult(); }
  void ShowSelectShot(std::function<void()> action) override { inner->ShowSelectShot(std::move(action)); }
  void ShowSelectShotClearFinalBoss(std::function<void()> action) override {
    inner->ShowSelectShotClearFinalBoss(std::move(action));
  }
  void ShowAbilityPopup(int32_t abilityCnt, bool canSelect, int32_t blessType, bool onAdButton,
                        std::function<void()> action) override {
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    // The stage owner gives a flag where the popup takes a number: true becomes 1 and false
    // becomes 0.
    if (!OpenAbility(abilityCnt, canSelect ? 1 : 0, blessType, onAdButton, [shared] {
          if (*shared) (*shared)();
        }))
      if (*shared) (*shared)();
  }
  bool AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) override {
    return inner->AddRetreatBubble(hero, seconds, std::move(onEnd));
  }
  void ShowInformation(const std::string& textKey, float peak) override {
    inner->ShowInformation(textKey, peak);
  }
};

// ---- the clear flow's screens ----

class RouteClearScreens final : public ChainedLink<StageClearScreensLink> {
 public:
  void ShowSelectWay(const StageDataSet& stage, bool immediateSelect) override {
    Core* hub = Core::Instance();
    auto* popup = hub && hub->uiPopUpManager
                      ? hub->uiPopUpManager->ShowAndGet<UI_PopUp_MiniMap_SelectWay>(SelectWayPopUpName, true)
                      : nullptr;
    if (!popup) {
      GameUtils::Error(std::string("no route choice popup ") + SelectWayPopUpName);
      return;
    }
    // Set before Init, so the value is already in place while Init runs.
    popup->immediateSelect = immediateSelect;
    // The choice draws the running stage; a record handed from elsewhere is drawn as a copy.
    StageManager* owner = StageManager::Current();
    std::shared_ptr<StageDataSet> running = owner ? owner->stageData() : nullptr;
    // The test compares addresses, not contents. For the owner's own record the popup shares
    // ownership of the live object; any other record is known only by reference, so the copy lets
    // the popup outlive the caller's object.
    popup->Init(running && running.get() == &stage ? running : std::make_shared<StageDataSet>(stage));
  }
  void HideSelectWay() override {
    if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager)
      hub->uiPopUpManager->Hide(SelectWayPopUpName);
  }
  // With no inner to show a result the completion runs at once, so whatever waits on it still goes
  // on.
  void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) override {
    if (inner)
      inner->ShowGameResult(record, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
  void ShowTempleGameResult(const StageResultRecord& record) override {
    if (inner) inner->ShowTempleGameResult(record);
  }
};

// The scripts of one minimap group, added to its layout deepest first.
void AddGroupScripts(engine::GameObject& group) {
  // Lines are looked up by number from 0 and the first gap ends the search: with Line_0, Line_1
  // and Line_3 only the first two get scripts.
  for (int32_t r = 0;; ++r) {
    engine::GameObject* line = group.FindChild("Line_" + std::to_string(r));
    if (!line) break;
    // Every child of a line is taken as a node, whatever its name, so a layout can put nothing
    // else directly under a line.
    for (int32_t i = 0; i < line->transform()->childCount(); ++i) {
      engine::GameObject* node = line->transform()->GetChild(i)->gameObject();
      if (engine::GameObject* badge = node->FindChild("SelectAuto")) badge->AddComponent<Item_SelectAuto>();
      node->AddComponent<MinimapNodeItem>();
    }
    line->AddComponent<MinimapNode>();
  }
  group.AddComponent<MinimapNodeGroup>();
}

}  // namespace

// Can be called before the stage owner's slot is filled: that slot is then left alone, and a later
// call tests it again and can wrap it.
void InstallAbilityRouteScreens() {
  InstallUiIngameTemplates();
  // Function statics, because the slots go on referring to these objects after the call returns; a
  // repeated call also offers WrapLinkSlot the same objects instead of new ones.
  static AbilityLoadScreens load;
  static AbilityMapScreens map;
  static AbilityStageScreens stage;
  static RouteClearScreens clear;
  WrapLinkSlot(StageClearScreensLink::registered, clear);
  WrapLinkSlot(InGameLoadScreens::registered, load);
  WrapLinkSlot(MapLinks::screens, map);
  // The stage owner's slot has fallbacks of its own for an empty slot (the defeat, the retreat
  // bubble), so its card popup is answered only beside the HUD's screens, never in their place.
  if (StageOwnerLinks::screens) WrapLinkSlot(StageOwnerLinks::screens, stage);
}

void InstallUiIngameTemplates() {
  // The layouts are data (content/templates/ui/ingame); their scripts are added here, deepest
  // first, so every script finds the parts below it when it wakes.
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/" + std::string(UI_AbilityPopup::Name), "ui_ingame", [](engine::GameObject& root) {
        // Without a Cards object this returns before adding any script, the popup's own included.
        engine::GameObject* cards = root.FindChild("Cards");
        if (!cards) return;
        // Two levels are walked: the children of Cards are rows and the children of a row are
        // cards. With 2 rows of 3 cards, 6 card scripts, 2 list scripts and 1 popup script are
        // added.
        for (int32_t r = 0; r < cards->transform()->childCount(); ++r) {
          engine::Transform* row = cards->transform()->GetChild(r);
          for (int32_t c = 0; c < row->childCount(); ++c) {
            engine::Transform* card = row->GetChild(c);
            if (engine::GameObject* badge = card->gameObject()->FindChild("SelectAuto"))
              badge->AddComponent<Item_SelectAuto>();
            card->gameObject()->AddComponent<UI_AbilityPopup_Card>();
          }
          row->gameObject()->AddComponent<UI_AbilityPopup_CardList>();
        }
        root.AddComponent<UI_AbilityPopup>();
      });
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(UI_PopUp_MiniMap_SelectWay::Name),
                                            "ui_ingame", [](engine::GameObject& root) {
                                              if (engine::GameObject* group = root.FindChild("Group_0"))
                                                AddGroupScripts(*group);
                                              root.AddComponent<UI_PopUp_MiniMap_SelectWay>();
                                            });
  // The back key hides the result's minimap through its own hide, which keeps the drawing.
  BackKeyManager::RegisterOperation(std::string(UI_Popup_MiniMap::Name), "Hide",
                                    [](engine::GameObject& popup) {
                                      // A popup registered under this name must carry the script;
                                      // the throw stops the back key here instead of letting it
                                      // act on a null pointer.
                                      auto* minimap = popup.GetComponent<UI_Popup_MiniMap>();
                                      if (!minimap)
                                        throw std::runtime_error("UI_Popup_MiniMap has no script");
                                      minimap->Hide();
                                    });
  engine::TemplateRegistry::Global().Extend(
      "PopUpPools/" + std::string(UI_Popup_MiniMap::Name), "ui_ingame", [](engine::GameObject& root) {
        if (engine::GameObject* content = root.FindChild("Content"))
          for (int32_t g = 0; g < content->transform()->childCount(); ++g)
            AddGroupScripts(*content->transform()->GetChild(g)->gameObject());
        auto* popup = root.AddComponent<UI_Popup_MiniMap>();
        if (engine::GameObject* close = root.FindChild("Button_Close"))
          if (auto* button = close->GetComponent<engine::Button>())
            button->onClick.Subscribe([popup] {
              // The button takes another way than the back key: the variables are cleared first
              // and the popup is hidden after that. The plain popup pointer is captured on the
              // footing that the button sits under the same root.
              popup->ClearVariable();
              popup->HideSelf();
            });
      });
}

}  // namespace halvane
