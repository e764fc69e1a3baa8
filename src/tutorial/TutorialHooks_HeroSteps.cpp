// The hooks of the three tutorials over the hero screens: hero growth (equip, two series of
// level-ups with a reward bar, a promotion and two rewards), the nickname with one hero advance,
// and one hero dissolution. The screens' own handlers send every request; the steps only tag the
// control, point at it and bind the handler to the tap.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/GameDefine.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "tutorial/TutorialHooks.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialSteps.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Advance.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/heroes/UI_PopUp_Heroes_Promotion.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"

namespace halvane {

// Named apart: the library builds its files together, and the first steps' file has helpers of
// the same names.
namespace {
namespace herosteps {

using Type = TutorialManager::TutorialType;
using Flow = AppEventLink::UserFlowBeginningType;
namespace Steps = TutorialSteps;

// Written when a tutorial that needs the start's heroes runs without them (a debug entry).
constexpr const char* NoServerLine =
    "서버를 타지 않은 튜토리얼 (테스트 버튼으로 테스트 시 이 에러가 무조건 뜹니다.)";

// The lobby footer's hero button, the first step of all three.
void Step_HeroButton(const std::string& key) {
  // The tap comes later than this call, so the handler keeps a Ref to the footer and does nothing
  // if the footer is gone by then.
  engine::Ref<MainMenu_UI_Footer> footer(&Steps::LobbyFooter(MainMenu::Instance()));
  Steps::PointAt(
      Steps::Child(footer->transform(), "Btn_Hero"), key,
      [footer] {
        if (footer) footer->OnGrowthButtonClicked();
      },
      0);
}

// A grid cell found after its grid scrolled to it; none when it is not shown.
template <class Grid>
Item_Hero* ShownCell(Grid& grid, int32_t heroIndex) {
  // heroIndex serves as the grid's item key in both calls. The scroll comes first, so that the
  // lookup sees the grid at its new position.
  grid.JumpScrollByItemKey(heroIndex);
  Item_Hero* cell = grid.GetInventoryItemUIByItemKey(heroIndex);
  // A cell that exists but is inactive in the hierarchy counts as not shown. Callers decide what
  // null means: Step_FirstHeroCell throws, while the advance and dissolution steps call Pass.
  if (cell && cell->gameObject()->activeInHierarchy()) return cell;
  // The step passes as if tapped; the line says why nothing was pointed at.
  GameUtils::Log("TutorialManager / no shown cell of hero index " + std::to_string(heroIndex) +
                 ": the step passes");
  return nullptr;
}

// A grid cell pointed at while touch input rests until the grid has settled.
void PointAtCell(Item_Hero& cell, const std::string& key) {
  // Callers have already run Point for this key and stopped if it answered false. The cell is
  // tagged and bound before input is paused, and the late pointing then runs as a detached task.
  // Keep PauseInput together with LatePointAfterPause, as Step_FirstHeroCell does.
  engine::Ref<Item_Hero> held(&cell);
  Steps::PrepareTarget(cell.gameObject(), key, [held] {
    if (held) held->OnButtonClicked();
  });
  Steps::ParkFinger(135);
  Steps::PauseInput();
  Steps::LatePointAfterPause(key).Forget();
}

// ---- hero growth ----

constexpr const char* GrowthPrefix = "Tutorial_004_v2_";
constexpr const char* RewardTextKey = "UI_Tutorial_004_v2_Reward_Diamond";

// Looked up again by each step that needs it and not kept, since the popup may close between two
// steps.
UI_PopUp_Heroes_HeroDescription& Detail() {
  return Steps::HeldPopUp<UI_PopUp_Heroes_HeroDescription>(UI_PopUp_Heroes_HeroDescription::Name);
}

// Finds the balance row by the enum's name and throws when the hub, the store or the row is
// missing, so callers can use the result without a test. The reference is to the store's own row,
// not to a copy.
const MSP_Tutorial& GrowthRow() {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) throw std::runtime_error("no balance store");
  auto& rows = core->mspManager->Tutorial();
  const auto row = rows.find(EnumToString(Type::Tutorial_004_v2));
  if (row == rows.end() || !row->second) throw std::runtime_error("no Tutorial_004_v2 row");
  return *row->second;
}

// The level-up series: the bar at the step's value and the reward it fills toward, the last
// entry of the row's counts.
void Step_LevelUp(const std::string& key, float sliderValue) {
  // Points in two stages: Point first, then the bar and the reward text on the overlay are filled,
  // then LatePoint finishes. The caller works out the bar's value; the reward text comes from the
  // balance row.
  UI_PopUp_Heroes_HeroDescription& detail = Detail();
  engine::Ref<UI_PopUp_Heroes_HeroDescription> held(&detail);
  Steps::PrepareTarget(&Steps::Child(detail.transform(), "Button_Start"), key, [held] {
    if (held) held->OnUpgradeButtonClicked();
  });
  if (!Steps::Point(key, true)) return;
  // From the button's left, clear of the cost line above it and the reward bar below it.
  Steps::ParkFinger(Steps::LobbyAngle);
  // The bar and the text belong to the overlay popup and not to the hero's detail, so they are
  // looked up there, and only once Point has accepted the step.
  Tutorial_ForceTouch& overlay = Steps::HeldPopUp<Tutorial_ForceTouch>(Tutorial_ForceTouch::Name);
  if (overlay.slider_Reward)
    if (auto* slider = overlay.slider_Reward->gameObject()->GetComponentInChildren<engine::Slider>(true))
      slider->SetValue(sliderValue);
  // The empty case has to leave before the text is formatted, because back() on an empty list is
  // undefined.
  const auto& counts = base::Items(GrowthRow().Tutorial_Item_Count);
  if (counts.empty()) {
    // The hole already takes the tap; without a reward to show the finger stays parked.
    GameUtils::Error("Tutorial_004_v2 / the row has no reward count to show");
    return;
  }
  if (overlay.text_Reward)
    if (auto* text = overlay.text_Reward->gameObject()->GetComponentInChildren<engine::TextMeshText>(true))
      UiText::I2Format(text, RewardTextKey, {static_cast<double>(counts.back())});
  Steps::LatePoint(key, true).Forget();
}

// The reward of entry `fromEnd` counted from the last (1 the last) in the dialog, which the tap
// anywhere on it closes.
void Step_Reward(const std::string& key, size_t fromEnd) {
  const MSP_Tutorial& row = GrowthRow();
  const auto& schemas = base::Items(row.Tutorial_Item_Schema);
  const auto& keys = base::Items(row.Tutorial_Item_Key);
  const auto& counts = base::Items(row.Tutorial_Item_Count);
  // The three lists are read side by side, up to the shortest. With 3, 3 and 2 entries n is 2, so
  // fromEnd 1 reads index 1 and fromEnd 2 reads index 0.
  const size_t n = std::min({schemas.size(), keys.size(), counts.size()});
  // This test has to come before the subtractions below: both numbers are unsigned, so n - fromEnd
  // would wrap to a huge index when the lists are too short.
  if (n < fromEnd) throw std::runtime_error("the reward lists hold " + std::to_string(n) + " entries");
  MSP_ItemData item;
  item.Key = keys[n - fromEnd];
  item.Schema = schemas[n - fromEnd];
  item.Count = counts[n - fromEnd];
  UIPopUpManagerLink* popUps = Steps::PopUps();
  auto* dialog =
      popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true) : nullptr;
  if (!dialog) throw std::runtime_error("the reward dialog could not be shown");
  dialog->SetData({item}, nullptr);
  engine::Ref<UI_PopUp_Common_GetItems> held(dialog);
  Steps::PrepareTarget(dialog->gameObject(), key, [held] {
    if (held) held->Hide();
  });
  if (!Steps::Point(key)) return;
  // The dialog has just been shown, so the overlay is brought in front of it again.
  Steps::OverlayToFront();
  // The whole dialog is the target, so there is no single spot for the finger to show. popUps is
  // not null here, since the dialog came from it.
  if (Tutorial_ForceTouch* overlay = popUps->Get<Tutorial_ForceTouch>(Tutorial_ForceTouch::Name))
    if (overlay->finger) overlay->finger->gameObject()->SetActive(false);
}

// The hero list reloaded from the server, then its first hero's cell.
engine::Task<void> Step_FirstHeroCell(std::string key) {
  // The key is taken by value because the task can outlive the action it was read from. The
  // network block set here stays on through the reload until the cell's handler is bound.
  Steps::ForceNetworkBlock(true);
  Steps::FlickInput();
  engine::Ref<UI_PopUp_Heroes> window(&Steps::HeldPopUp<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name));
  // Asked before the reload, so a step that Point turns down sends no request.
  if (!Steps::Point(key)) co_return;
  Steps::ShowPlainBlock();
  auto loading = window->SetView();
  co_await std::move(loading);
  // The window may close during the await, so its Ref is tested again before the grid is touched.
  if (!window) throw std::runtime_error("the hero window closed while it reloaded");
  Item_Hero* cell = ShownCell(*window, 0);
  if (!cell) throw std::runtime_error("no shown cell of hero index 0");
  engine::Ref<Item_Hero> held(cell);
  Steps::PrepareTarget(cell->gameObject(), key, [held] {
    if (held) held->OnButtonClicked();
  });
  Steps::ForceNetworkBlock(false);
  Steps::ParkFinger(135);
  Steps::PauseInput();
  Steps::LatePointAfterPause(key).Forget();
}

void Play_Tutorial_004_v2(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                          const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_4_Start);
  // Copied into the director, so the caller's lists need not outlive this call. A null argument
  // leaves what the director already holds.
  if (heroes) director._heroDatas = *heroes;
  if (equipment) director._equipmentDatas = *equipment;
  director.currentPlayTutorialType = Type::Tutorial_004_v2;
  Steps::PauseStage(true);
  // With no script loaded there is nothing to play, so the talk is not cleared and no action is
  // started.
  if (!director.LoadTutorialAction(Type::Tutorial_004_v2)) return;
  Steps::ClearTalk(director);
  director.NextTutorialAction();
}

void ForceAction_Tutorial_004_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_4_ForceActionStart);
  director.NextTutorialAction();
}

void OnComplte_Tutorial_004_v2(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_4_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

void ClickToInducement_Tutorial_004_v2(TutorialManager&, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  // The prefix is cut off and the number read, so "Tutorial_004_v2_14" is step 14. With 28 steps n
  // runs from 0 to 27, which makes the last else below step 27. A key that gives no step is
  // ignored before the funnel is told.
  const std::optional<int32_t> step = Steps::StepOf(key, GrowthPrefix, 28);
  if (!step) return;
  const int32_t n = *step;
  Steps::Funnel(Steps::FlowAt(Flow::Tutorial_4_Step_0, n));
  // This step waits for the server and runs as a detached task. The others go through Guard with a
  // lambda that captures by reference, which is valid only while this function is still running.
  if (n == 1) {
    Steps::Guarded(Step_FirstHeroCell(key), true).Forget();
    return;
  }
  Steps::Guard([&] {
    if (n == 0) {
      Step_HeroButton(key);
    } else if (n == 2 || n == 3 || n == 4) {
      UI_PopUp_Heroes_HeroDescription& detail = Detail();
      engine::Ref<UI_PopUp_Heroes_HeroDescription> held(&detail);
      // Both arrays are indexed by n - 2 and must keep the order of the handlers below: step 3
      // takes "Button_AutoEquip" at angle 125 and calls OnAutoEquipButtonClicked.
      const char* names[] = {"Btn_Tab_Equipment", "Button_AutoEquip", "Btn_Tab_Growth"};
      const float angles[] = {0, 125, 0};
      Steps::PointAt(
          Steps::Child(detail.transform(), names[n - 2]), key,
          [held, n] {
            if (!held) return;
            if (n == 2) held->OnEquipmentButtonClicked_Tutorial();
            if (n == 3) held->OnAutoEquipButtonClicked();
            if (n == 4) held->OnGrowthButtonClicked_Tutorial();
          },
          angles[n - 2]);
    } else if (n >= 5 && n <= 13) {
      // Nine level-ups, 0.11 of the bar apart: step 5 shows 0, step 9 shows 0.44 and step 13 shows
      // 0.88. The bar is not full until the reward of step 14 is given.
      Step_LevelUp(key, 0.11f * static_cast<float>(n - 5));
    } else if (n == 14) {
      // The entry before the last is given here and the last one at step 27, so the row needs at
      // least two rewards.
      Step_Reward(key, 2);
    } else if (n == 15) {
      UIPopUpManagerLink* popUps = Steps::PopUps();
      // A promotion popup that is still open is closed first, so that it does not cover the arrow
      // on the detail popup.
      if (popUps && popUps->CheckIsView(UI_PopUp_Heroes_Promotion::Name))
        popUps->Hide(UI_PopUp_Heroes_Promotion::Name);
      UI_PopUp_Heroes_HeroDescription& detail = Detail();
      engine::Ref<UI_PopUp_Heroes_HeroDescription> held(&detail);
      Steps::PointAt(
          Steps::Child(detail.transform(), "Arrow_Left"), key,
          [held] {
            if (held) held->OnArrowButtonClicked_Tutorial();
          },
          270);
    } else if (n >= 16 && n <= 25) {
      // Ten level-ups, 0.1 of the bar apart: step 16 starts again at 0, step 20 shows 0.4 and step
      // 25 shows 0.9.
      Step_LevelUp(key, 0.1f * static_cast<float>(n - 16));
    } else if (n == 26) {
      auto& promotion = Steps::HeldPopUp<UI_PopUp_Heroes_Promotion>(UI_PopUp_Heroes_Promotion::Name);
      engine::Ref<UI_PopUp_Heroes_Promotion> held(&promotion);
      Steps::PointAt(
          Steps::Child(promotion.transform(), "Button_Promotion"), key,
          [held] {
            if (held) held->OnLevelUpButtonClicked();
          },
          90);
    } else {
      Step_Reward(key, 1);
    }
  });
}

// ---- the nickname and one advance; one dissolution ----

UI_PopUp_Heroes& HeroWindow() { return Steps::HeldPopUp<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name); }

// Throws where the panel is missing, so callers get a reference they need not test. They have to
// run inside Guard or Guarded.
UI_PopUp_Heroes_Advance& AdvancePanel(UI_PopUp_Heroes& window) {
  UI_PopUp_Heroes_Advance* panel = window.AdvancePanel();
  if (!panel) throw std::runtime_error("the hero window has no advance panel");
  return *panel;
}

UI_PopUp_Heroes_Dissolution& DissolutionPanel(UI_PopUp_Heroes& window) {
  // This panel is kept as a plain game object, so its component has to be fetched. A missing
  // object and a missing component end in the same exception.
  engine::GameObject* object = window.ui_PopUp_Heroes_Dissolution.Get();
  auto* panel = object ? object->GetComponent<UI_PopUp_Heroes_Dissolution>() : nullptr;
  if (!panel) throw std::runtime_error("the hero window has no dissolution panel");
  return *panel;
}

// The hero window reloaded, then the tab button that opens a panel (advance or dissolution).
engine::Task<void> Step_PanelTab(std::string key, const char* tabName, bool advance) {
  // Serves step 1 of both Tutorial_007 and Tutorial_008. tabName is a bare pointer that is read
  // after the await, so it has to be a string literal or something else that outlives the task.
  Steps::ForceNetworkBlock(true);
  engine::Ref<UI_PopUp_Heroes> window(&HeroWindow());
  if (!Steps::Point(key)) co_return;
  Steps::ShowPlainBlock();
  auto loading = window->SetView();
  co_await std::move(loading);
  if (!window) throw std::runtime_error("the hero window closed while it reloaded");
  // The lambda copies the flag and the Ref, as the tap comes after this task has ended. The flag
  // decides which of the window's two tab handlers runs.
  Steps::PrepareTarget(&Steps::Child(window->transform(), tabName), key, [window, advance] {
    if (!window) return;
    if (advance) {
      window->OnTabButtonClicked_Tutorial_Advance();
    } else {
      window->OnTabButtonClicked_Tutorial_Dissolution();
    }
  });
  Steps::ForceNetworkBlock(false);
  Steps::ParkFinger(0);
  Steps::LatePoint(key).Forget();
}

// The hero indexes of the start's heroes, in the answer's order.
std::vector<int32_t> StartHeroes(const TutorialManager& director) {
  std::vector<int32_t> indexes;
  // Only the keys are taken. Callers pick heroes by position, so the order of this list decides
  // which hero a step points at.
  for (const auto& [index, hero] : director._heroDatas) indexes.push_back(index);
  return indexes;
}

engine::Task<void> Step_AdvanceTarget(std::string key) {
  Steps::ForceNetworkBlock(true);
  Steps::FlickInput();
  engine::Ref<UI_PopUp_Heroes> window(&HeroWindow());
  engine::Ref<UI_PopUp_Heroes_Advance> panel(&AdvancePanel(*window));
  Steps::ShowPlainBlock();
  auto counting = panel->Protocol_OutGame_GetHeroesSlotCount(5);
  co_await std::move(counting);
  // Lifted before the Refs are tested, so the exception below does not leave the network blocked.
  Steps::ForceNetworkBlock(false);
  if (!window || !panel) throw std::runtime_error("the hero window closed while its slots were read");
  if (!Steps::Point(key)) co_return;
  // The tab is opened before the cell is looked up, because ShownCell turns down a cell that is
  // inactive in the hierarchy.
  window->OnTabButtonClicked_Tutorial_Advance();
  // The hero to advance is always the first one, whatever the start granted.
  Item_Hero* cell = ShownCell(*panel, 0);
  if (!cell) {
    // Without a cell there is nothing to tap, so the step is passed and the script does not wait
    // for a tap that cannot come.
    Steps::Pass();
    co_return;
  }
  PointAtCell(*cell, key);
}

// A material hero: the start's first (which 0) or second (1) hero.
void Step_AdvanceMaterial(TutorialManager& director, const std::string& key, size_t which) {
  Steps::FlickInput();
  UI_PopUp_Heroes& window = HeroWindow();
  UI_PopUp_Heroes_Advance& panel = AdvancePanel(window);
  if (!Steps::Point(key)) return;
  if (which == 0) Steps::ShowPlainBlock();
  const std::vector<int32_t> heroes = StartHeroes(director);
  // The equality makes an empty list log its error once. With no heroes the first material logs
  // and passes, and the second passes silently since 0 is not 1. With one hero only the second
  // logs.
  if (heroes.size() == which) GameUtils::Error(NoServerLine);
  if (heroes.size() <= which) {
    Steps::Pass();
    return;
  }
  Item_Hero* cell = ShownCell(panel, heroes[which]);
  if (!cell) {
    Steps::Pass();
    return;
  }
  PointAtCell(*cell, key);
}

void Play_Tutorial_007(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                       const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_7_Start);
  // Steps 3 and 4 read the start's heroes back from the director, so they have to be stored before
  // the script begins.
  if (heroes) director._heroDatas = *heroes;
  if (equipment) director._equipmentDatas = *equipment;
  director.currentPlayTutorialType = Type::Tutorial_007;
  Steps::PauseStage(true);
  if (!director.LoadTutorialAction(Type::Tutorial_007)) return;
  Steps::ClearTalk(director);
  director.NextTutorialAction();
}

// The script waits here until the nickname popup reports a stored name.
void ForceAction_Tutorial_007(TutorialManager&) {
  Steps::Funnel(Flow::Tutorial_7_ForceActionStart);
  UIPopUpManagerLink* popUps = Steps::PopUps();
  auto* prompt =
      popUps ? popUps->ShowAndGet<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name, true) : nullptr;
  // Tutorial_006 logs this case and goes on. Here the script waits for the popup, so without one
  // there is nothing to move it on and the failure is thrown to the caller.
  if (!prompt) throw std::runtime_error("the nickname prompt could not be shown");
  prompt->SetOnTutorial();
}

void OnComplte_Tutorial_007(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_7_Complete);
  Steps::ClearTalk(director);
  // Ends like Tutorial_006: the type is cleared, the clock is set to 0, and CheckResume comes last
  // so that it can start the clock again.
  director.currentPlayTutorialType = Type::None;
  // The clock runs again at once unless a blocking popup (the warning) is still open.
  if (Core* core = Core::Instance()) core->SetTimeScale(GameDefine::TimeScaleType::OutGame, 0);
  if (UIPopUpManagerLink* popUps = Steps::PopUps()) popUps->CheckResume();
}

void ClickToInducement_Tutorial_007(TutorialManager& director, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  // Seven steps, so n runs from 0 to 6 and the last else below is step 6, the warning popup.
  const std::optional<int32_t> step = Steps::StepOf(key, "Tutorial_007_", 7);
  if (!step) return;
  const int32_t n = *step;
  Steps::Funnel(Steps::FlowAt(Flow::Tutorial_7_Step_0, n));
  if (n == 1) {
    Steps::Guarded(Step_PanelTab(key, "Btn_Tab_Advance", true), true).Forget();
    return;
  }
  if (n == 2) {
    Steps::Guarded(Step_AdvanceTarget(key), true).Forget();
    return;
  }
  Steps::Guard([&] {
    if (n == 0) {
      Step_HeroButton(key);
    } else if (n == 3 || n == 4) {
      // Step 3 becomes material 0 and step 4 material 1, the positions in the start's hero list.
      Step_AdvanceMaterial(director, key, static_cast<size_t>(n - 3));
    } else if (n == 5) {
      UI_PopUp_Heroes_Advance& panel = AdvancePanel(HeroWindow());
      engine::Ref<UI_PopUp_Heroes_Advance> held(&panel);
      Steps::PointAt(
          Steps::Child(panel.transform(), "Button_Advance"), key,
          [held] {
            if (held) held->OnAdvanceButtonClicked();
          },
          0);
    } else {
      UIPopUpManagerLink* popUps = Steps::PopUps();
      // Fetched with a plain Get because the warning need not have come up: when it is missing or
      // not in view, the step is passed.
      auto* warning =
          popUps ? popUps->Get<UI_PopUp_Heroes_Advance_Warning>(UI_PopUp_Heroes_Advance_Warning::Name)
                 : nullptr;
      if (!Steps::Point(key)) return;
      if (!warning || !popUps->CheckIsView(UI_PopUp_Heroes_Advance_Warning::Name)) {
        Steps::Pass();
        return;
      }
      engine::Ref<UI_PopUp_Heroes_Advance_Warning> held(warning);
      Steps::PrepareTarget(&Steps::Child(warning->transform(), "Button_Advance"), key, [held] {
        if (held) held->OnAdvanceButtonClicked();
      });
      Steps::ParkFinger(0);
      Steps::LatePoint(key).Forget();
    }
  });
}

// The director is held by reference across the await and read after it, so it has to outlive this
// task. The key is a copy.
engine::Task<void> Step_DissolutionTarget(std::string key, TutorialManager& director) {
  Steps::ForceNetworkBlock(true);
  Steps::FlickInput();
  engine::Ref<UI_PopUp_Heroes> window(&HeroWindow());
  engine::Ref<UI_PopUp_Heroes_Dissolution> panel(&DissolutionPanel(*window));
  panel->SetView_WithOutReload();
  Steps::ShowPlainBlock();
  auto counting = panel->Protocol_OutGame_GetHeroesSlotCount(5);
  co_await std::move(counting);
  // As in Step_AdvanceTarget, the block is lifted before the test that may throw.
  Steps::ForceNetworkBlock(false);
  if (!window || !panel) throw std::runtime_error("the hero window closed while its slots were read");
  if (!Steps::Point(key)) co_return;
  // Opened before the lookup below, as ShownCell accepts only a cell that is active in the
  // hierarchy.
  window->OnTabButtonClicked_Tutorial_Dissolution();
  const std::vector<int32_t> heroes = StartHeroes(director);
  if (heroes.empty()) {
    GameUtils::Error(NoServerLine);
    Steps::Pass();
    co_return;
  }
  // The target is the start's first hero, found by its own index, where the advance step takes
  // index 0 whatever the start granted.
  Item_Hero* cell = ShownCell(*panel, heroes.front());
  if (!cell) {
    Steps::Pass();
    co_return;
  }
  PointAtCell(*cell, key);
}

void Play_Tutorial_008(TutorialManager& director, const TutorialManager::HeroDatas* heroes,
                       const TutorialManager::EquipmentDatas* equipment) {
  Steps::Funnel(Flow::Tutorial_8_Start);
  director.PlainEntry(Type::Tutorial_008, heroes, equipment);
}

void ForceAction_Tutorial_008(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_8_ForceActionStart);
  director.NextTutorialAction();
}

// Lifts the stage pause as Tutorial_004_v2 does, and leaves the tutorial type and the lobby clock
// alone, unlike Tutorial_007.
void OnComplte_Tutorial_008(TutorialManager& director) {
  Steps::Funnel(Flow::Tutorial_8_Complete);
  Steps::ClearTalk(director);
  Steps::PauseStage(false);
}

void ClickToInducement_Tutorial_008(TutorialManager& director, const TutorialActionData& action) {
  const std::string& key = *action.Arg(0);
  // Five steps, so n runs from 0 to 4 and the last else below is step 4, the confirmation in the
  // warning popup.
  const std::optional<int32_t> step = Steps::StepOf(key, "Tutorial_008_", 5);
  if (!step) return;
  const int32_t n = *step;
  Steps::Funnel(Steps::FlowAt(Flow::Tutorial_8_Step_0, n));
  if (n == 1) {
    Steps::Guarded(Step_PanelTab(key, "Btn_Tab_Release", false), true).Forget();
    return;
  }
  if (n == 2) {
    Steps::Guarded(Step_DissolutionTarget(key, director), true).Forget();
    return;
  }
  Steps::Guard([&] {
    if (n == 0) {
      Step_HeroButton(key);
    } else if (n == 3) {
      UI_PopUp_Heroes& window = HeroWindow();
      // The button is searched for under the whole window, but the tap is handed to the
      // dissolution panel, so both are needed.
      engine::Ref<UI_PopUp_Heroes_Dissolution> held(&DissolutionPanel(window));
      Steps::PointAt(
          Steps::Child(window.transform(), "Button_Dissolution"), key,
          [held] {
            if (held) held->DissolutionButtonClicked();
          },
          90);
    } else {
      // This step counts on the warning being open and has no branch that passes without it,
      // unlike the last step of Tutorial_007.
      auto& warning =
          Steps::HeldPopUp<UI_PopUp_Heroes_Dissolution_Warning>(UI_PopUp_Heroes_Dissolution_Warning::Name);
      // Stopped before the button is pointed at, so that the popup's animation does not move it.
      Steps::StopAnimator(warning);
      engine::Ref<UI_PopUp_Heroes_Dissolution_Warning> held(&warning);
      Steps::PointAt(
          Steps::Child(warning.transform(), "Btn_Receive (2)"), key,
          [held] {
            if (held) held->OnDissolutionButtonClicked_Tutorial();
          },
          90);
    }
  });
}

}  // namespace herosteps
}  // namespace

// Each of the three tutorials needs all four entries: start, force action, end and step handler. A
// new tutorial over the hero screens has to be added here as well, or the director's table has no
// hooks for it.
void RegisterHeroStepsHooks() {
  using namespace herosteps;
  TutorialManager::HookTable& hooks = TutorialManager::Hooks();
  hooks.start[Type::Tutorial_004_v2] = Play_Tutorial_004_v2;
  hooks.SetForceAction(Type::Tutorial_004_v2, ForceAction_Tutorial_004_v2);
  hooks.SetEnd(Type::Tutorial_004_v2, OnComplte_Tutorial_004_v2);
  hooks.SetStepHandler(Type::Tutorial_004_v2, ClickToInducement_Tutorial_004_v2);
  hooks.start[Type::Tutorial_007] = Play_Tutorial_007;
  hooks.SetForceAction(Type::Tutorial_007, ForceAction_Tutorial_007);
  hooks.SetEnd(Type::Tutorial_007, OnComplte_Tutorial_007);
  hooks.SetStepHandler(Type::Tutorial_007, ClickToInducement_Tutorial_007);
  hooks.start[Type::Tutorial_008] = Play_Tutorial_008;
  hooks.SetForceAction(Type::Tutorial_008, ForceAction_Tutorial_008);
  hooks.SetEnd(Type::Tutorial_008, OnComplte_Tutorial_008);
  hooks.SetStepHandler(Type::Tutorial_008, ClickToInducement_Tutorial_008);
}

}  // namespace halvane
