#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "hub/HubStandIns.h"
#include "ui/framework/ItemCells.h"

// What the shared dialogs and item lists ask of screens built later: the detail popups an item
// cell opens, the inventory's rows, the dissolution result and the tutorial's check. Each screen
// implements its link on its popup's script (found with the popup manager's ShowAndGet or Get by
// the popup's name); the recording stand-ins serve tests until then.
namespace halvane {

// "UI_PopUp_Heroes_HeroDescription": a hero's detail on a tab (0 growth, 1 skills, 2 equipment);
// isPreview for a hero the player does not own.
class HeroDescriptionLink {
 public:
  static constexpr std::string_view PopUpName = "UI_PopUp_Heroes_HeroDescription";
  virtual ~HeroDescriptionLink() = default;
  virtual void SetView(RecordPtr<MSP_HeroData> data, bool isPreview, int32_t tab) = 0;
};

// "UI_PopUp_Inventory_ItemDescription_Equipment": an equipment item's detail; with isPreview its
// action buttons are hidden; heroIndex -1 for no hero.
class EquipmentDescriptionLink {
 public:
  static constexpr std::string_view PopUpName = "UI_PopUp_Inventory_ItemDescription_Equipment";
  virtual ~EquipmentDescriptionLink() = default;
  virtual void SetView(RecordPtr<MSP_ItemData> data, bool isPreview, int32_t heroIndex) = 0;
};

// "UI_PopUp_Inventory_ItemDescription_ETC": a consumable's detail; with preview counts it shows
// the count and offers no use.
class ETCDescriptionLink {
 public:
  static constexpr std::string_view PopUpName = "UI_PopUp_Inventory_ItemDescription_ETC";
  virtual ~ETCDescriptionLink() = default;
  virtual void SetView(RecordPtr<MSP_ItemData> data, const std::vector<double>& previewCount) = 0;
};

// "UI_PopUp_Inventory": the inventory list's rows, read again by a row that refreshes.
class InventoryRowsLink {
 public:
  virtual ~InventoryRowsLink() = default;
  // The row at an index; none outside the list.
  virtual const ItemRowData* GetRowData(int32_t index) = 0;
};

// "UI_PopUp_Heroes_Dissolution_Result": the dissolved heroes (their indexes as texts) and the
// reward amounts; onComplete (may be empty) runs when it closes.
class DissolutionResultLink {
 public:
  static constexpr std::string_view PopUpName = "UI_PopUp_Heroes_Dissolution_Result";
  using Rewards = base::OrderedMap<std::string, double>;
  virtual ~DissolutionResultLink() = default;
  virtual void SetView(const Rewards& rewardItems, const std::vector<std::string>& heroIndexList,
                       std::function<void()> onComplete) = 0;
};

// The tutorial director's check for a due lobby tutorial, started and not awaited. The director
// registers itself while it lives; until then nothing is checked.
class TutorialCheckLink {
 public:
  virtual ~TutorialCheckLink() = default;
  virtual void CheckAndPlayTutorialAsync(bool isLevelUp) = 0;
  // The nickname popup's forced tutorial step ended with a name the game server took.
  virtual void OnComplte_ForceAction_Tutorial_007() {}
  // The lobby's opening decision: builds the director's check list and, with playTutorial, plays
  // the due tutorial (nothing greeted the player first).
  virtual engine::Task<void> InitAsync(bool playTutorial) {
    if (playTutorial) CheckAndPlayTutorialAsync(false);
    co_return;
  }
  // A tutorial is playing.
  virtual bool IsShowTutorial() const { return false; }
  // A tutorial is playing, a check is starting one, or its talk box is up: no other popup may
  // open over it now. Asks quietly (each frame while something waits).
  virtual bool IsTutorialBusy() const { return false; }
  // The forced touch a screen was waiting for happened: the tutorial moves to its next action.
  virtual void NextTutorialAction_NoReturn() {}
  // The boot left the screen blocked for a tutorial until the lobby has decided on it.
  virtual bool TutorialStartLoaderTouchBlockFlag() const { return false; }
  virtual void ClearTutorialStartLoaderTouchBlockFlag() {}
  // The shop window opened: the free hero box tutorial goes on when a purchase of its box sent
  // the player there.
  virtual void Check_Tutorial005_AfterGatcha() {}
  static TutorialCheckLink* Instance() { return instance_; }
  static void SetInstance(TutorialCheckLink* link) { instance_ = link; }  // not owned

 private:
  static inline TutorialCheckLink* instance_ = nullptr;
};

// ---- recording stand-ins: popup scripts a test template carries ----

class HeroDescriptionStandIn final : public engine::Component,
                                     public HeroDescriptionLink,
                                     public RecordingStandIn {
 public:
  HeroDescriptionStandIn() : RecordingStandIn(std::string(PopUpName)) {}
  void SetView(RecordPtr<MSP_HeroData> data, bool isPreview, int32_t tab) override {
    shown = data;
    Record("SetView(" + (data ? data->UniqueID.str() : std::string()) + ", " +
           (isPreview ? "true" : "false") + ", " + std::to_string(tab) + ")");
  }
  RecordPtr<MSP_HeroData> shown;
};

class EquipmentDescriptionStandIn final : public engine::Component,
                                          public EquipmentDescriptionLink,
                                          public RecordingStandIn {
 public:
  EquipmentDescriptionStandIn() : RecordingStandIn(std::string(PopUpName)) {}
  void SetView(RecordPtr<MSP_ItemData> data, bool isPreview, int32_t heroIndex) override {
    Record("SetView(" + (data ? data->Key.str() : std::string()) + ", " + (isPreview ? "true" : "false") +
           ", " + std::to_string(heroIndex) + ")");
  }
};

class ETCDescriptionStandIn final : public engine::Component,
                                    public ETCDescriptionLink,
                                    public RecordingStandIn {
 public:
  ETCDescriptionStandIn() : RecordingStandIn(std::string(PopUpName)) {}
  void SetView(RecordPtr<MSP_ItemData> data, const std::vector<double>& previewCount) override {
    std::string counts;
    for (double c : previewCount)
      counts += (counts.empty() ? "" : ",") + std::to_string(static_cast<int64_t>(c));
    Record("SetView(" + (data ? data->Key.str() : std::string()) + ", [" + counts + "])");
  }
};

// Rows a test gives it.
class InventoryRowsStandIn final : public engine::Component,
                                   public InventoryRowsLink,
                                   public RecordingStandIn {
 public:
  InventoryRowsStandIn() : RecordingStandIn("UI_PopUp_Inventory"), rows(ItemRowLength) {}
  const ItemRowData* GetRowData(int32_t index) override {
    Record("GetRowData(" + std::to_string(index) + ")");
    return index >= 0 && index < rows.Count() ? &rows.Item(index) : nullptr;
  }
  ItemRowDataSet rows;
};

class DissolutionResultStandIn final : public engine::Component,
                                       public DissolutionResultLink,
                                       public RecordingStandIn {
 public:
  DissolutionResultStandIn() : RecordingStandIn(std::string(PopUpName)) {}
  void SetView(const Rewards& rewardItems, const std::vector<std::string>& heroIndexList,
               std::function<void()> onComplete) override {
    Record("SetView(" + std::to_string(rewardItems.size()) + ", " + std::to_string(heroIndexList.size()) +
           (onComplete ? ", action)" : ", none)"));
  }
};

class TutorialCheckStandIn final : public TutorialCheckLink, public RecordingStandIn {
 public:
  TutorialCheckStandIn() : RecordingStandIn("tutorialManager") {}
  void CheckAndPlayTutorialAsync(bool isLevelUp) override {
    Record(std::string("CheckAndPlayTutorialAsync(") + (isLevelUp ? "true" : "false") + ")");
  }
  void OnComplte_ForceAction_Tutorial_007() override { Record("OnComplte_ForceAction_Tutorial_007()"); }
  engine::Task<void> InitAsync(bool playTutorial) override {
    Record(std::string("InitAsync(") + (playTutorial ? "true" : "false") + ")");
    co_return;
  }
  bool IsShowTutorial() const override { return showing; }
  void NextTutorialAction_NoReturn() override { Record("NextTutorialAction_NoReturn()"); }
  bool TutorialStartLoaderTouchBlockFlag() const override { return touchBlock; }
  void ClearTutorialStartLoaderTouchBlockFlag() override {
    Record("ClearTutorialStartLoaderTouchBlockFlag()");
    touchBlock = false;
  }
  bool showing = false;
  bool touchBlock = false;
};

}  // namespace halvane
