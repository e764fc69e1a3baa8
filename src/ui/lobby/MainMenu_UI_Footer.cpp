/*
 * Drives the lobby's tab bar: button handlers change the tabs' look, open or hide popups, show or
 * hide the 3D diorama and show the coming-soon notice. ShowTab is where the four main tabs change
 * their look, so the visible state of the on and off objects is the only record of which tab is
 * selected, and IsEnableMainTab reads it back from there. SetAllButtonOn therefore has to run
 * before Select when a handler wants to leave the previous tab. Awake wires the buttons by child
 * path, while Init puts the bar into its starting state. The shop handler is a coroutine that
 * raises a touch-blocking overlay for as long as it runs.
 */
#include "ui/lobby/MainMenu_UI_Footer.h"

#include <exception>
#include <string>

#include "common/GameUtilsLog.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_AutoPlay.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"

namespace halvane {

namespace {

// Null while the hub is missing or holds no popup manager, so callers test the result before using
// it.
UIPopUpManagerLink* FooterPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A tab with no lock component, or a lock with no opening rule, counts as open; just a rule whose
// check fails keeps it shut. A false result therefore implies that the lock pointer is not null.
bool LockIsOpen(UI_Level_Lock* lock) {
  if (!lock) return true;
  SystemOpenInfo* rule = lock->TryGetSystemOpen();
  return !rule || rule->CheckToOpen();
}

// Does nothing without a protocol client. The overlay is a switch, so each call with true needs a
// later call with false on every path out.
void ForceOverlay(bool on) {
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) client->SetForceSemiTouchBlockedLoading(on);
}

void ShowComingSoon() {
  // The notice is skipped silently when there is no popup manager or the popup can't be obtained.
  UIPopUpManagerLink* popUps = FooterPopUps();
  if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
    toast->Show(MainMenu_UI_Footer::ComingSoonKey, 1.0f);
}

// The diorama follows the world tab: shown with it, switched off under the hero list and the shop.
void DioramaShown(bool shown) {
  // Each link from the lobby to the viewer may be absent, for example before the auto-play panel
  // exists; the call then changes nothing.
  MainMenu* lobby = MainMenu::Instance();
  MainMenu_UI_AutoPlay* panel = lobby ? lobby->ui_AutoPlay.Get() : nullptr;
  MainMenu_UI_AutoPlay_ActorsViewr* viewer = panel ? panel->autoPlayActorsViewr() : nullptr;
  if (!viewer) return;
  if (engine::GameObject* object = viewer->gameObject()) object->SetActive(shown);
  viewer->Set3DViewActive(shown);
}

}  // namespace

void MainMenu_UI_Footer::Awake() {
  core = Core::Instance();
  // Overwrites the stored shop tab index each time the footer wakes, so a value kept from an
  // earlier lobby visit doesn't survive into this one.
  if (Core* hub = core.Get(); hub && hub->userSecureDataManager)
    hub->userSecureDataManager->SetData(LatestShopTabKey, 2);
  SetOn(_growthHighlight_growth, false);
  SetOn(_growthHighlight_Estate, false);
  // The click handlers hold this reference rather than a bare pointer, so a click that arrives
  // after the footer is gone finds it empty and does nothing.
  engine::Ref<MainMenu_UI_Footer> self(this);
  // A path with no child, or a child with no Button, is passed over without a log, leaving that
  // tab dead to clicks. The inner lambda copies self and action because it outlives Awake; only
  // the outer one may capture by reference.
  auto bind = [&](const char* path, void (MainMenu_UI_Footer::*action)()) {
    engine::Transform* found = transform()->Find(path);
    auto* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (button)
      button->onClick.Subscribe([self, action] {
        if (MainMenu_UI_Footer* footer = self.Get()) (footer->*action)();
      });
  };
  bind("Button_World", &MainMenu_UI_Footer::OnWorldButtonClicked);
  bind("Button_Growth", &MainMenu_UI_Footer::OnGrowthButtonClicked);
  // The estate button runs the inventory handler and the community button below runs the mode
  // handler; the names differ but these are the pairs in use.
  bind("Button_Estate", &MainMenu_UI_Footer::OnInventoryButtonClicked);
  bind("Button_Shop", &MainMenu_UI_Footer::OnShopButtonClicked);
  bind("Button_Community", &MainMenu_UI_Footer::OnModeButtonClicked);
}

// Accepts an empty reference and writes only on a real change, so repeated refreshes such as
// SetAllButtonOn don't reactivate objects already in the right state.
void MainMenu_UI_Footer::SetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

// Selects the world tab directly instead of through OnWorldButtonClicked, which would return at
// once if the template already shows that tab as selected and would otherwise hide popups and
// start the tutorial check.
void MainMenu_UI_Footer::Init() {
  GameUtils::Log("MainMenu_UI_Footer / Init()");
  SetAllButtonOn();
  Select(Tab::World);
  if (UIPopUpManagerLink* popUps = FooterPopUps()) popUps->CheckResume();
}

void MainMenu_UI_Footer::ShowTab(Tab tab, bool selected) {
  struct Look {
    engine::Ref<engine::GameObject>* on;
    engine::Ref<engine::GameObject>* off;
    engine::Ref<engine::LayoutElement>* layout;
    engine::Ref<engine::RectTransform>* text;
  };
  // Starts with null pointers that are dereferenced below without a test, so a value added to Tab
  // must get its own case here, as well as a place in SetAllButtonOn's list.
  Look look{};
  switch (tab) {
    case Tab::World:
      look = {&worldOn, &worldOff, &layout_world, &text_world};
      break;
    case Tab::Growth:
      look = {&growthOn, &growthOff, &layout_growth, &text_growth};
      break;
    case Tab::Estate:
      look = {&estateOn, &estateOff, &layout_estate, &text_estate};
      break;
    case Tab::Shop:
      look = {&shopOn, &shopOff, &layout_shop, &text_shop};
      break;
  }
  // The two objects are always set to opposite states: a selected tab hides its On object and
  // shows its Off object.
  SetOn(*look.on, !selected);
  SetOn(*look.off, selected);
  // Flexible width is a share of spare room, not a size: with the default 1.5, a selected tab
  // weighs 1.5 against 1 for an unselected one, so it grows at its neighbours' expense.
  if (engine::LayoutElement* layout = look.layout->Get())
    layout->SetFlexibleWidth(selected ? btnFlexibleWidth : 1.0f);
  if (engine::RectTransform* text = look.text->Get())
    text->SetSizeDelta(selected ? text_size_selected : text_size_normal);
}

void MainMenu_UI_Footer::Select(Tab tab) { ShowTab(tab, true); }

// Returns the four tabs to the unselected look and refreshes the locks. On its own it leaves no
// tab selected, so callers follow it with Select.
void MainMenu_UI_Footer::SetAllButtonOn() {
  for (Tab tab : {Tab::World, Tab::Growth, Tab::Estate, Tab::Shop}) ShowTab(tab, false);
  for (UI_Level_Lock* lock :
       {btn_Estate_LevelLock.Get(), btn_Community_LevelLock.Get(), btn_Shop_LevelLock.Get()})
    if (lock) lock->TryCheckAndShowAction(false);
  // The community tab has no Tab value and never takes the selected look, so its label is sized
  // here by hand.
  if (engine::RectTransform* text = text_community.Get()) text->SetSizeDelta(text_size_normal);
}

// Hides every popup as well, so anything that must be read from an open popup, or shown for the
// new tab, has to come before or after this call respectively.
void MainMenu_UI_Footer::SetFooterButtonReset() {
  SetAllButtonOn();
  if (UIPopUpManagerLink* popUps = FooterPopUps()) popUps->HideAll();
}

// True while the world tab's selected object is active by its own flag; false when that reference
// is empty.
bool MainMenu_UI_Footer::IsEnableMainTab() const {
  const engine::GameObject* selected = worldOff.Get();
  return selected && selected->activeSelf();
}

// Gives the rect of the estate tab's pressable object, whether or not it is active, and null when
// the object or its rect is missing.
engine::RectTransform* MainMenu_UI_Footer::GetInventoryRect() const {
  const engine::GameObject* on = estateOn.Get();
  return on ? on->GetComponent<engine::RectTransform>() : nullptr;
}

void MainMenu_UI_Footer::OnWorldButtonClicked() {
  // Must come before the reset, which clears the very state it reads. It also makes a second press
  // harmless: no popup is hidden and no tutorial check restarts.
  if (IsEnableMainTab()) return;
  DioramaShown(true);
  SetFooterButtonReset();
  Select(Tab::World);
  MainMenu* lobby = MainMenu::Instance();
  if (lobby)
    if (MainMenu_UI_InventoryButton* inventory = lobby->ui_Inventory.Get()) inventory->SetWarningObj();
  // Comes after the reset has hidden the popups and the world tab is selected again.
  if (UIPopUpManagerLink* popUps = FooterPopUps()) popUps->CheckResume();
  LobbyTutorial().CheckAndPlayTutorialAsync(false);
  if (lobby) lobby->AutoPlayViewer_SetCustomAmbientLight(true);
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance()) top->UpdateCurrencyView();
  if (lobby) lobby->RecommendedPackage_CheckEnable();
}

// Changes the tab and popups only: the diorama, inventory mark, ambient light, currency bar and
// package check are left as they are, along with the tutorial.
void MainMenu_UI_Footer::OnWorldButtonClicked_WithoutTutorial() {
  if (IsEnableMainTab()) return;
  if (UIPopUpManagerLink* popUps = FooterPopUps()) popUps->HideAll();
  SetAllButtonOn();
  Select(Tab::World);
  if (UIPopUpManagerLink* popUps = FooterPopUps()) popUps->CheckResume();
}

void MainMenu_UI_Footer::OnGrowthButtonClicked() {
  UIPopUpManagerLink* popUps = FooterPopUps();
  // The tab toggles: pressed again over the open hero list it goes back to the lobby.
  if (popUps && popUps->CheckIsView(HeroesPopUp)) {
    OnWorldButtonClicked();
    return;
  }
  // The open-list test above has to precede this, since the reset hides the hero list and the
  // toggle would never be seen.
  SetFooterButtonReset();
  Select(Tab::Growth);
  if (popUps) popUps->Show(HeroesPopUp);
  SetOn(_growthHighlight_growth, false);
  DioramaShown(false);
}

// Gives the growth tab its selected look without opening the hero list or switching the diorama
// off. It hides open popups, so a caller that wants one visible must show it afterwards.
void MainMenu_UI_Footer::JustShowHeroTab() {
  SetFooterButtonReset();
  Select(Tab::Growth);
  SetOn(_growthHighlight_growth, false);
}

engine::Task<void> MainMenu_UI_Footer::OnShopButtonClickedAsync() {
  // The footer may be destroyed while the shop is opening, so members are not touched after the
  // wait without testing this reference.
  engine::Ref<MainMenu_UI_Footer> self(this);
  ForceOverlay(true);
  if (UI_Level_Lock* lock = btn_Shop_LevelLock.Get(); !LockIsOpen(lock)) {
    ForceOverlay(false);
    // The lock can't be null here, because LockIsOpen reports a missing lock as open. The overlay
    // is lowered first so it doesn't cover whatever the lock shows.
    lock->TryCheckAndShowAction(true);
    co_return;
  }
  UIPopUpManagerLink* popUps = FooterPopUps();
  // Pressing the tab over an open shop returns to the lobby, the same toggle as the growth tab.
  if (popUps && popUps->CheckIsView(ShopPopUp)) {
    OnWorldButtonClicked();
    ForceOverlay(false);
    co_return;
  }
  Select(Tab::Shop);
  if (Core* hub = Core::Instance()) {
    // Covers both starting the task and waiting for it; an exception escaping here would skip the
    // lowering of the overlay below.
    try {
      auto opening = hub->ShowShop_Halvane();
      (void)co_await std::move(opening);
    } catch (const std::exception& e) {
      // No shop to open yet: the tab stays selected over the lobby, as a failed load leaves it.
      GameUtils::Error(std::string("MainMenu_UI_Footer / OnShopButtonClicked / ") + e.what());
    }
  }
  // Reached after success and failure alike. The overlay belongs to the protocol client and not to
  // the footer, so it is lowered even if the footer is gone.
  if (self) DioramaShown(false);
  ForceOverlay(false);
}

// Marks the shop tab without opening the shop; as with JustShowHeroTab, popups already open are
// hidden.
void MainMenu_UI_Footer::SetShopTab() {
  SetFooterButtonReset();
  Select(Tab::Shop);
}

// Ends in the coming-soon notice whatever the lock's check does, and no tab changes its look.
void MainMenu_UI_Footer::OnInventoryButtonClicked() {
  if (UI_Level_Lock* lock = btn_Estate_LevelLock.Get()) lock->CheckEnable();
  if (Core* hub = Core::Instance()) hub->SetTimeScale(GameDefine::TimeScaleType::OutGame, 1.0f);
  ShowComingSoon();
}

void MainMenu_UI_Footer::OnModeButtonClicked() { ShowComingSoon(); }

void MainMenu_UI_Footer::SetGrowthHighlight_Main_Growth(bool on) { SetOn(_growthHighlight_growth, on); }
void MainMenu_UI_Footer::SetGrowthHighlight_Inventory(bool on) { SetOn(_growthHighlight_Estate, on); }
void MainMenu_UI_Footer::SetGrowthHighlight_AutoHunting_Skip(bool on) {
  engine::GameObject* highlight = _growthHighlight_autoHunting_skip.Get();
  if (highlight && highlight->activeSelf() != on) highlight->SetActive(on);
}

// ---- the template's component type ----

void RegisterMainMenuFooterComponentType() {
  using F = MainMenu_UI_Footer;
  // Ties field names in the template to members, so renaming a string here breaks the link to the
  // template's data. The core reference is not listed because Awake fills it.
  engine::ComponentTypes::Global()
      .Register<F>("MainMenu_UI_Footer")
      .Reference("worldOn", &F::worldOn)
      .Reference("worldOff", &F::worldOff)
      .Reference("growthOn", &F::growthOn)
      .Reference("growthOff", &F::growthOff)
      .Reference("estateOn", &F::estateOn)
      .Reference("estateOff", &F::estateOff)
      .Reference("shopOn", &F::shopOn)
      .Reference("shopOff", &F::shopOff)
      .Reference("inventoryFull", &F::inventoryFull)
      .Reference("inventoryWarning", &F::inventoryWarning)
      .ComponentRef("btn_Estate_LevelLock", &F::btn_Estate_LevelLock)
      .ComponentRef("btn_Community_LevelLock", &F::btn_Community_LevelLock)
      .ComponentRef("btn_Shop_LevelLock", &F::btn_Shop_LevelLock)
      .Reference("_growthHighlight_growth", &F::_growthHighlight_growth)
      .Reference("_growthHighlight_Estate", &F::_growthHighlight_Estate)
      .Reference("_growthHighlight_autoHunting_skip", &F::_growthHighlight_autoHunting_skip)
      .ComponentRef("layout_world", &F::layout_world)
      .ComponentRef("layout_growth", &F::layout_growth)
      .ComponentRef("layout_shop", &F::layout_shop)
      .ComponentRef("layout_estate", &F::layout_estate)
      .ComponentRef("text_world", &F::text_world)
      .ComponentRef("text_growth", &F::text_growth)
      .ComponentRef("text_estate", &F::text_estate)
      .ComponentRef("text_community", &F::text_community)
      .ComponentRef("text_shop", &F::text_shop)
      .Vec2("text_size_normal", &F::text_size_normal)
      .Vec2("text_size_selected", &F::text_size_selected)
      .Float("btnFlexibleWidth", &F::btnFlexibleWidth);
}

}  // namespace halvane
