#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/MemberEnum.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/ProgressSchemas.h"
#include "engine/Component.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "save/SaveJson.h"
#include "tutorial/TutorialActionData.h"

namespace halvane {

class Core;
class Tutorial_ForceTouch;
class UI_Tutorial_Talk;

// The tutorial director on the hub's object (Core::tutorialManager), alive for the whole run. It
// plays the current tutorial's script, a list of actions kept in the tutorial's balance row, one
// at a time: talk-box actions advance at once or on a touch; the others hand over to the running
// tutorial's hooks, which open screens and point at one control through the forced-touch overlay.
// Each action leaves exactly one party (a touch, a timer, a hook, a screen's event) responsible
// for the next NextTutorialAction.
//
// Hooks are what a script cannot say; each tutorial registers its own in Hooks() at install:
// a start hook (the server start's answer or a debug entry calls PlayTutorial), a forced-action
// hook (the WaitingForForceEnd action), an end hook (the End action) and a step handler (every
// ClickToInducement action is offered to every step handler, each acting on its own step keys).
class TutorialManager final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(TutorialType, None = 0, Tutorial_001 = 1, Tutorial_002 = 2, Tutorial_003 = 3,
                      Tutorial_004 = 4, Tutorial_005 = 5, Tutorial_006 = 6, Tutorial_007 = 7,
                      Tutorial_008 = 8, Tutorial_009 = 9, Tutorial_004_v2 = 10, Tutorial_005_v2 = 11,
                      Tutorial_001_v2 = 12, Tutorial_002_v2 = 13, Tutorial_003_v2 = 14, Tutorial_005_v3 = 15)
  HALVANE_MEMBER_ENUM(ActionType, None = -1, TurnOnImage = 0, ImageColorAdjustment = 1, TurnOffImage = 2,
                      Say = 3, TouchStandby = 4, WaitingForForceEnd = 5, ProvideItem = 6, NextTutorial = 7,
                      End = 8, ProvideSupporter = 9, ClickToInducement = 10, CheckRate = 11)
  // The in-stage guides; each is an int in the user data under "InGameTutorial_" + its name.
  HALVANE_MEMBER_ENUM(InGameTutorialType, MoveGuide = 0, SkillFirstUseGuide = 1, AssembleButton = 2,
                      AutoSkillButton = 3)

  using HeroDatas = HeroesDataSet::Heroes;
  using EquipmentDatas = std::vector<std::pair<int32_t, int32_t>>;
  using StartHook =
      std::function<void(TutorialManager&, const HeroDatas* heroDatas, const EquipmentDatas* equipmentDatas)>;
  using Hook = std::function<void(TutorialManager&)>;
  using StepHandler = std::function<void(TutorialManager&, const TutorialActionData&)>;

  // The tutorials whose forced-action and end hooks the script reaches (6, 7, 8, 10, 12 to 15).
  static constexpr std::array<TutorialType, 8> HookedTypes = {
      TutorialType::Tutorial_006,    TutorialType::Tutorial_007,    TutorialType::Tutorial_008,
      TutorialType::Tutorial_004_v2, TutorialType::Tutorial_001_v2, TutorialType::Tutorial_002_v2,
      TutorialType::Tutorial_003_v2, TutorialType::Tutorial_005_v3};
  // The tutorials with a step handler, in the order every ClickToInducement action is offered.
  static constexpr std::array<TutorialType, 7> StepHandlerOrder = {
      TutorialType::Tutorial_007,    TutorialType::Tutorial_008,    TutorialType::Tutorial_004_v2,
      TutorialType::Tutorial_001_v2, TutorialType::Tutorial_002_v2, TutorialType::Tutorial_003_v2,
      TutorialType::Tutorial_005_v3};

  // The hooks of every tutorial, process-wide like the hub's template: each tutorial's install
  // fills its entries before the hub is made.
  struct HookTable {
    std::map<TutorialType, StartHook> start;
    std::map<TutorialType, Hook> forceAction;
    std::map<TutorialType, Hook> end;
    std::map<TutorialType, StepHandler> steps;
    // Registration that checks the type may have the hook; false (logged) when not.
    bool SetForceAction(TutorialType type, Hook hook);
    bool SetEnd(TutorialType type, Hook hook);
    bool SetStepHandler(TutorialType type, StepHandler handler);
    void Clear() { *this = {}; }
  };
  static HookTable& Hooks();

  // The hub's director; none without a hub or before it is made.
  static TutorialManager* Instance();

  // ---- script state ----
  TutorialType currentPlayTutorialType = TutorialType::None;
  // The loaded script; none until the first load (and after a load that failed).
  std::optional<std::vector<std::optional<TutorialActionData>>> actionItems;
  int32_t currentPlayIndex = -1;
  HeroDatas _heroDatas;
  EquipmentDatas _equipmentDatas;
  // A step waits for the shop window to open; the opening that ends the wait clears it.
  bool IsTrigger_Check_Tutorial005_AfterGatcha = false;
  // Set at the boot when a tutorial needs the screen blocked until the lobby has decided on it;
  // the lobby clears it.
  bool tutorialStartLoaderTouchBlockFlag = false;

  // ---- choosing the due tutorial ----
  // One candidate of the check list: a tutorial type with its balance row.
  using CheckList = std::vector<std::pair<TutorialType, RecordPtr<MSP_Tutorial>>>;
  // The candidates in check order; none until the first InitAsync. Entries filtered out stay out
  // until the next InitAsync.
  std::optional<CheckList> tutorialCheckList;
  // The last server start went through (read and cleared by the check).
  bool isTutorialClear = false;
  // A check is under way. One close can ask twice (a popup's hide and its close button both
  // ask), and two walks would each send the same tutorial's start.
  bool isCheckRunning = false;
  // Off, the lobby offers nothing and the boot blocks nothing (program runs that walk a new
  // account's lobby by hand).
  static inline bool offerLobbyTutorials = true;

  // The due test of a system-open row against the cleared chapter and stage and the user level.
  // A row without both StageLV entries is never due.
  static bool IsDue(const MSP_SystemOpen& row, int32_t chapter, int32_t stage, int32_t level);
  // The system-open row a tutorial row is checked by; none (logged) when the row names no row
  // of the table, or one without both StageLV entries.
  static RecordPtr<MSP_SystemOpen> SystemOpenOf(const MSP_Tutorial& row, std::string_view key);
  // Whether the row is dropped for this progress set and app version: started already, its
  // ignore list absent or naming a started tutorial, or its app version passed.
  static bool IsFilteredOut(std::string_view key, const MSP_Tutorial& row, const OrderedSet<std::string>& progress,
                            int32_t appVersionCode);
  // Granted heroes into the empty (-1) slots of a five-slot line-up, from the first empty slot
  // on, skipping heroes whose key a line-up hero has; false when no slot was filled. `keyOf`
  // gives the key of a hero index of the line-up (none when the hero is not held).
  static bool FillEmptySlots(std::vector<int32_t>& lineUp,
                             const std::vector<std::pair<int32_t, RecordPtr<MSP_HeroData>>>& granted,
                             const std::function<std::optional<std::string>(int32_t)>& keyOf);

  // The boot's test: whether a tutorial will be due in the lobby, which then keeps the screen
  // blocked until the lobby's first check has run.
  void StartLoader_CheckTouchBlock();
  // Builds the check list; with playTutorial the check follows.
  engine::Task<void> InitAsync(bool playTutorial);
  // Starts the first due candidate on the game server, which makes it play.
  engine::Task<void> CheckAndPlayTutorialAsync(bool isLevelUp);
  // The server start of one tutorial and, when it went through, its start hook.
  engine::Task<void> Protocol_CheckAndPlayTutorial(TutorialType type);
  // Stores the hero index list as the selected line-up on the game server, then locally.
  engine::Task<void> Protocol_SetHeroTeamData(std::vector<int32_t> equipIndex);

  // ---- debug entries ----
  void Test_Tutorial(TutorialType type);
  void Test_Tutorial_001() { Test_Tutorial(TutorialType::Tutorial_001_v2); }
  void Test_Tutorial_002() { Test_Tutorial(TutorialType::Tutorial_002_v2); }
  void Test_Tutorial_003() { Test_Tutorial(TutorialType::Tutorial_003_v2); }
  void Test_Tutorial_006() { Test_Tutorial(TutorialType::Tutorial_006); }
  void Test_Tutorial_007() { Test_Tutorial(TutorialType::Tutorial_007); }
  void Test_Tutorial_008() { Test_Tutorial(TutorialType::Tutorial_008); }
  void Test_Tutorial_004_v2() { Test_Tutorial(TutorialType::Tutorial_004_v2); }
  void Test_Tutorial_005_v2() { Test_Tutorial(TutorialType::Tutorial_005_v2); }
  void Test_AddTutorialProgress(TutorialType type) { Protocol_CheckAndPlayTutorial(type).Forget(); }
  void Test_AddAllTutorialProgress();
  void CheckRandomBoxTutorial() {}
  void CheckTranscendTutorial() {}
  void CheckRebirthTutorial() {}
  void CheckReinforceTutorial() {}
  void CheckEnchantTutorial() {}
  void CheckFusionTutorial() {}

  // ---- starting ----
  // The tutorial's start hook with the server's heroes and equipment list (none: keep those
  // held); false when the type has no start hook, so nothing plays.
  bool PlayTutorial(TutorialType type, const HeroDatas* heroDatas, const EquipmentDatas* equipmentDatas);
  // The plain entry the start hooks share: keeps the heroes and equipment given, makes the type
  // current, loads its script and plays its first action.
  void PlainEntry(TutorialType type, const HeroDatas* heroDatas, const EquipmentDatas* equipmentDatas);

  // ---- the script ----
  // Makes the type current and loads its row's script. A script "0" keeps the running list and
  // index, so the list goes on under the new type's hooks. A row that is missing or a script
  // that does not read is logged and leaves the director idle: no tutorial current, no list,
  // the overlay and the talk box hidden (false).
  bool LoadTutorialAction(TutorialType tType);
  // Starts the next action; false when there is none. The index counts up in any case.
  bool NextTutorialAction();
  void NextTutorialAction_NoReturn() { NextTutorialAction(); }
  // Runs one action by its kind; an absent action is logged and skipped.
  void PlayTutorialAction(const TutorialActionData* actionData);

  void Action_TurnOnImage(const TutorialActionData& actionData);
  void Action_ImageColorAdjustment(const TutorialActionData& actionData);
  void Action_TurnOffImage() {}
  void Action_Say(const TutorialActionData& actionData);
  void Action_TouchStandby(const TutorialActionData& actionData);
  void Action_WaitingForForceEnd();
  void Action_ProvideItem() {}
  void Action_NextTutorial(const TutorialActionData& actionData);
  void Action_End();
  void Action_ProvideSupporter() {}
  void Action_ClickToInducement(const TutorialActionData* actionData);

  // ---- asked by the screens ----
  // Logs "IsShowTutorial() / " + the current type and answers whether a tutorial is current.
  bool IsShowTutorial() const;
  // Shows the forced-touch overlay (steps add it as a click listener).
  void OnForceTouchScreenOn();
  // The shop window became enabled: a step waiting for it moves the script on the next frame.
  void Check_Tutorial005_AfterGatcha();
  // The nickname popup's forced step ended with a name the server took: the script goes on.
  void OnComplte_ForceAction_Tutorial_007();

  // ---- in-stage guides ----
  int32_t GetInGameTutorialProgress(InGameTutorialType type) const;
  void SetInGameTutorialProgress(InGameTutorialType type, int32_t value);
  // Every guide back to 0, in the order of the values.
  void ResetInGameTutorialProgress();
  static std::string InGameTutorialKey(InGameTutorialType type);

  // ---- the two popups ----
  static constexpr std::string_view TalkPopUp = "UI_Tutorial_Talk";
  static constexpr std::string_view ForceTouchPopUp = "Tutorial_ForceTouch";
  // Shows the talk box and gives its script; none when it could not be shown.
  UI_Tutorial_Talk* ShowTalk();
  // The hub's popup manager hides the popup of that name, when there is one.
  static void HidePopUp(std::string_view name);

 private:
  // Advances after a failure of a hook or step, so the player is never left on a dead screen.
  void SkipAfterFailure(std::string_view what);
  static bool IsHooked(TutorialType type);

  engine::Subscription shopAdvance_;
};

}  // namespace halvane
