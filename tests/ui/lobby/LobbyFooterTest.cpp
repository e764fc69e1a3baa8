// The lobby's footer tabs (world, growth, shop with its lock, the coming-soon tabs), the side
// menu's layout, red dots and highlights, and the inventory button's marks, on the lobby's own
// template with a popup manager that keeps which popups are open.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"
#include "ui/lobby/LobbyOpeningLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "world/stage/data/StageDataFixture.h"

namespace halvane {
namespace {

using testing::Row;

// Keeps the open popups by name, as the popup manager does.
class TabPopups final : public UIPopUpManagerLink {
 public:
  // Each request goes into two records: shown keeps every name in order, duplicates included,
  // while open holds a name until HideAll. Tests ask Shown() whether a popup was ever requested
  // and CheckIsView() whether it is still up.
  bool Show(std::string_view name) override {
    shown.emplace_back(name);
    open.insert(std::string(name));
    return true;
  }
  // A popup requested this way counts as shown but does not enter open, so CheckIsView stays false
  // for it, and the caller gets no object to work on.
  engine::GameObject* ShowObject(std::string_view name, bool) override {
    shown.emplace_back(name);
    return nullptr;
  }
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override { return nullptr; }
  // shown survives the clearing, so a test can still see what was requested. The counter tells a
  // call on an empty set from no call at all, which the contents of open could not.
  void HideAll() override {
    open.clear();
    ++hideAlls;
  }
  bool CheckIsView(std::string_view name) override { return open.count(std::string(name)) > 0; }
  void CheckResume() override { ++resumes; }
  bool Shown(std::string_view name) const {
    for (const std::string& s : shown)
      if (s == name) return true;
    return false;
  }
  std::vector<std::string> shown;
  std::set<std::string> open;
  int hideAlls = 0;
  int resumes = 0;
};

// The protocol client as the footer and the inventory button use it.
class OverlayClient final : public ShopProtocolLink {
 public:
  // Keeps the switches in order, so {true, false} proves that the overlay was raised once and then
  // dropped, and an empty list that it was not touched.
  void SetForceSemiTouchBlockedLoading(bool onOff) override { overlay.push_back(onOff); }
  engine::Task<void> Protocol_OutGame_InitHeroDataset() override { co_return; }
  // The hook runs before the task completes. A test can therefore look at the screen in the middle
  // of a reload and replace the data that the waiting caller reads next.
  engine::Task<void> Protocol_OutGame_InitItemDataSet() override {
    ++itemReloads;
    if (onItemReload) onItemReload();
    co_return;
  }
  std::vector<bool> overlay;
  int itemReloads = 0;
  std::function<void()> onItemReload;
};

class LobbyFooterTest : public stagedata::StageDataTest {
 protected:
  // Runs once per suite, and the fixtures derived from this one are suites of their own, so each
  // of them loads the folder again. UnloadAll comes first so that templates loaded by another
  // suite do not mix with these.
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  // The lobby is instantiated last, so the hub with its managers, the protocol client and the
  // event system already exist when the template's components come alive. Keep new links above the
  // Instantiate call.
  LobbyFooterTest() {
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    core->mspManager = &balance;
    // The chained assignment gives the core its manager link and the fixture a typed pointer to
    // the same component, through which the tests read and seed the popup records.
    core->uiPopUpManager = popups = hub->AddComponent<TabPopups>();
    ShopProtocolLink::SetInstance(&client);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    InstallLobby();
    engine::GameObject* object = engine::Instantiate(MainMenu::TemplatePath);
    // ASSERT macros cannot be used in a constructor, so a template that fails to instantiate
    // leaves lobby null. The helpers below pass the null on, and the tests stop at their own
    // ASSERT_TRUE.
    lobby = object ? object->GetComponent<MainMenu>() : nullptr;
  }
  ~LobbyFooterTest() override {
    UninstallLobby();
    ShopProtocolLink::SetInstance(nullptr);
    MailBoxPopupStandIn::Instance().ClearCalls();
    LobbyButtonsStandIn::Instance().ClearCalls();
  }

  // Runs Init on every call, so a test fetches the footer once and keeps the pointer. Shop rules
  // and stored progress are written before this call. Returns null when the lobby or its footer
  // reference is unset.
  MainMenu_UI_Footer* Footer() {
    MainMenu_UI_Footer* footer = lobby ? lobby->ui_Footer.Get() : nullptr;
    if (footer) footer->Init();
    return footer;
  }
  // Finds the node below the safe area, then climbs to the root and puts each parent's name in
  // front: for C under B under A the path grows from "C" to "B/C" to "A/B/C". A node that is not
  // found gives an empty path.
  std::string LobbyPath(std::string_view under) {
    engine::Transform* node = lobby ? lobby->safeArea->Find(under) : nullptr;
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // Goes through the UI driver by path instead of calling the click handler, so a test also covers
  // the template's wiring from button to handler.
  bool Tap(std::string_view under) {
    engine::UiDriver driver;
    return driver.Tap(LobbyPath(under));
  }
  // An unset reference counts as off. Only the object's own flag is read, so an active object
  // under a hidden parent still counts as on.
  static bool On(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // The selected tab's look: Off shown, On hidden, wider, larger label.
  static void ExpectSelected(bool selected, const engine::Ref<engine::GameObject>& on,
                             const engine::Ref<engine::GameObject>& off,
                             const engine::Ref<engine::LayoutElement>& layout,
                             const engine::Ref<engine::RectTransform>& text, const char* tab) {
    // All tabs share the lines below, so the trace is what tells which tab a failure belongs to.
    SCOPED_TRACE(tab);
    EXPECT_EQ(selected, On(off));
    EXPECT_EQ(!selected, On(on));
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(layout && text);
    EXPECT_FLOAT_EQ(selected ? 1.5f : 1.0f, layout->flexibleWidth());
    EXPECT_FLOAT_EQ(selected ? 30.0f : 25.0f, text->sizeDelta().y);
  }
  // Makes the shop depend on the cleared stage. With 1-5 stored as cleared, a rule of {2, 1} keeps
  // the shop locked and a rule of {1, 1} leaves it open; a locked tap is answered with a toast.
  void ShopRule(int32_t chapter, int32_t stage) {
    auto rule = Row<MSP_SystemOpen>("SystemOpen_Shop");
    rule->CheckType = static_cast<int32_t>(GameDefine::SystemOpenCheckType::StageLevel);
    rule->StageLV = std::vector<int32_t>{chapter, stage};
    rule->DisplayType = static_cast<int32_t>(GameDefine::SystemDisplyType::Tooltip);
    balance.SetRow(rule->Key.str(), rule);
  }

  // Constructed before the constructor's body runs, which is what lets that body create game
  // objects.
  engine::TestHost host;
  // The raw pointers own nothing: core and popups are components of the hub object, and lobby
  // belongs to the instantiated template.
  Core* core = nullptr;
  TabPopups* popups = nullptr;
  OverlayClient client;
  MainMenu* lobby = nullptr;
};

TEST_F(LobbyFooterTest, TheTemplateWiresTheViewsAndTheFooterStartsOnTheWorldTab) {
  ASSERT_TRUE(lobby);
  ASSERT_TRUE(lobby->ui_Footer && lobby->ui_Right && lobby->ui_Inventory && lobby->InstanceAdsIcon);
  EXPECT_FALSE(lobby->InstanceAdsIcon->activeSelf());
  MainMenu_UI_Footer* footer = Footer();
  // One unset reference fails the whole expression. The later tests dereference several of these,
  // so a failure here explains failures further down.
  EXPECT_TRUE(footer->worldOn && footer->growthOn && footer->estateOn && footer->shopOn &&
              footer->btn_Shop_LevelLock && footer->btn_Estate_LevelLock && footer->btn_Community_LevelLock &&
              footer->text_community && footer->_growthHighlight_autoHunting_skip && footer->inventoryFull &&
              footer->inventoryWarning);
  EXPECT_EQ(SystemOpenKey::SystemOpen_Shop, footer->btn_Shop_LevelLock->_systemOpenKey);
  EXPECT_TRUE(footer->IsEnableMainTab());
  // The inventory's rect is taken from the estate tab's On object, which the method's name does
  // not tell.
  EXPECT_EQ(footer->estateOn->GetComponent<engine::RectTransform>(), footer->GetInventoryRect());
  ExpectSelected(false, footer->growthOn, footer->growthOff, footer->layout_growth, footer->text_growth,
                 "growth");
  // The fallback is 0, so this passes only if the value 2 was really stored.
  EXPECT_EQ(2, store.GetData_Int(MainMenu_UI_Footer::LatestShopTabKey, 0));
  EXPECT_FALSE(On(footer->_growthHighlight_growth));
  // Counted from the instantiation of the lobby through Init: the start on the world tab asks for
  // exactly one resume check.
  EXPECT_EQ(1, popups->resumes);
}

TEST_F(LobbyFooterTest, TheGrowthTabTwiceReturnsToTheLobbyAndClosesTheHeroList) {
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  // Switched on by hand, so that the check after the first tap proves that selecting the tab
  // clears it. Without this the highlight would be off anyway.
  footer->SetGrowthHighlight_Main_Growth(true);
  // Seeds an open popup. The tap must close everything before it opens the hero list; in the
  // reverse order the hero list would be closed along with the mail box.
  popups->open.insert("UI_PopUp_MailBox");
  ASSERT_TRUE(Tap("ui_Footer/Button_Growth"));
  EXPECT_TRUE(popups->CheckIsView(MainMenu_UI_Footer::HeroesPopUp));
  EXPECT_FALSE(popups->CheckIsView("UI_PopUp_MailBox"));
  EXPECT_FALSE(footer->IsEnableMainTab());
  ExpectSelected(true, footer->growthOn, footer->growthOff, footer->layout_growth, footer->text_growth,
                 "growth");
  ExpectSelected(false, footer->worldOn, footer->worldOff, footer->layout_world, footer->text_world, "world");
  EXPECT_FALSE(On(footer->_growthHighlight_growth));

  // The same button now meets a selected tab and works as a way back: the hero list is closed and
  // the selection moves to the world tab.
  ASSERT_TRUE(Tap("ui_Footer/Button_Growth"));
  EXPECT_TRUE(popups->open.empty());
  EXPECT_TRUE(footer->IsEnableMainTab());
  ExpectSelected(false, footer->growthOn, footer->growthOff, footer->layout_growth, footer->text_growth,
                 "growth");
  ExpectSelected(true, footer->worldOn, footer->worldOff, footer->layout_world, footer->text_world, "world");
  // The world tab's refreshes: the recommended package re-checks itself. The lobby's template holds
  // the real button, which finds no product for sale here and stays hidden; no stand-in is asked.
  ASSERT_TRUE(lobby->ui_Button_RecommendedPackage);
  EXPECT_FALSE(lobby->ui_Button_RecommendedPackage->gameObject()->activeSelf());
  EXPECT_TRUE(LobbyButtonsStandIn::Instance().Calls().empty());
}

TEST_F(LobbyFooterTest, TheSelectedWorldTabDoesNothing) {
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  popups->open.insert("UI_PopUp_MailBox");
  // Init has already counted a resume check, so the test compares with a snapshot and not with
  // zero.
  const int resumes = popups->resumes;
  // The world tab is selected after Init, so this tap must return before any closing or
  // refreshing. The seeded mail box would vanish if it did not.
  ASSERT_TRUE(Tap("ui_Footer/Button_World"));
  EXPECT_TRUE(popups->CheckIsView("UI_PopUp_MailBox"));
  EXPECT_EQ(0, popups->hideAlls);
  EXPECT_EQ(resumes, popups->resumes);
  EXPECT_TRUE(LobbyButtonsStandIn::Instance().Calls().empty());
  // The back key's way in behaves the same.
  MainMenuLink::Instance()->Footer_OnMainButtonClicked();
  EXPECT_EQ(0, popups->hideAlls);
}

TEST_F(LobbyFooterTest, ALockedShopChangesNoTabShowsTheLocksToastAndDropsTheForcedOverlay) {
  // The rule asks for 2-1 while the store says 1-5, so the lock holds: the later stage number does
  // not make up for the lower chapter.
  ShopRule(2, 1);
  store.SetData("MaxClearedChapter", 1);
  store.SetData("MaxClearedStage", 5);
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  popups->open.insert("UI_PopUp_MailBox");
  ASSERT_TRUE(Tap("ui_Footer/Button_Shop"));
  // The overlay is read only after these frames, which give the work started by the tap time to
  // finish.
  host.StepFrames(2);
  EXPECT_EQ((std::vector<bool>{true, false}), client.overlay);
  EXPECT_TRUE(popups->Shown("UI_Information"));
  EXPECT_TRUE(footer->IsEnableMainTab());
  ExpectSelected(false, footer->shopOn, footer->shopOff, footer->layout_shop, footer->text_shop, "shop");
  // A locked tap leaves before the step that closes popups, so whatever the player had open stays
  // open.
  EXPECT_TRUE(popups->CheckIsView("UI_PopUp_MailBox"));
  EXPECT_EQ(0, popups->hideAlls);
}

TEST_F(LobbyFooterTest, AnOpenShopTabIsSelectedAndTheOverlayIsDroppedEvenWhenTheShopCannotOpen) {
  // The stored 1-5 lies beyond 1-1, so this time the lock lets the tap through.
  ShopRule(1, 1);
  store.SetData("MaxClearedChapter", 1);
  store.SetData("MaxClearedStage", 5);
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  // No shop screen is there: the hub's opening fails, which the tab survives.
  ASSERT_TRUE(Tap("ui_Footer/Button_Shop"));
  host.StepFrames(2);
  EXPECT_EQ((std::vector<bool>{true, false}), client.overlay);
  // The selection stands although the opening failed; the absent toast in the next line shows that
  // the lock was not what answered.
  ExpectSelected(true, footer->shopOn, footer->shopOff, footer->layout_shop, footer->text_shop, "shop");
  EXPECT_FALSE(popups->Shown("UI_Information"));
}

TEST_F(LobbyFooterTest, EstateAndCommunityOnlySayTheyAreComing) {
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  for (const char* tab : {"ui_Footer/Button_Estate", "ui_Footer/Button_Community"}) {
    SCOPED_TRACE(tab);
    // Both taps raise the same toast. Without clearing, the second tab would pass on the toast of
    // the first.
    popups->shown.clear();
    ASSERT_TRUE(Tap(tab));
    EXPECT_TRUE(popups->Shown("UI_Information"));
    EXPECT_TRUE(footer->IsEnableMainTab());
    EXPECT_EQ(0, popups->hideAlls);
  }
}

TEST_F(LobbyFooterTest, TheHeroTabAloneAndTheShopTabAloneSelectWithoutOpening) {
  MainMenu_UI_Footer* footer = Footer();
  ASSERT_TRUE(footer);
  // Moves the selection only. The path through the growth button also opens the hero list, which
  // must not be requested here.
  footer->JustShowHeroTab();
  ExpectSelected(true, footer->growthOn, footer->growthOff, footer->layout_growth, footer->text_growth,
                 "growth");
  EXPECT_FALSE(popups->Shown(MainMenu_UI_Footer::HeroesPopUp));
  // Called while the growth tab is selected, to show that the selection is exclusive: picking the
  // shop puts growth back to its unselected look.
  footer->SetShopTab();
  ExpectSelected(true, footer->shopOn, footer->shopOff, footer->layout_shop, footer->text_shop, "shop");
  ExpectSelected(false, footer->growthOn, footer->growthOff, footer->layout_growth, footer->text_growth,
                 "growth");
  // Back without the tutorial's check or the refreshes.
  footer->OnWorldButtonClicked_WithoutTutorial();
  EXPECT_TRUE(footer->IsEnableMainTab());
  EXPECT_TRUE(LobbyButtonsStandIn::Instance().Calls().empty());
}

// ---- the inventory button ----

class LobbyInventoryTest : public LobbyFooterTest {
 protected:
  // The base constructor has already built the lobby, so these rows take effect when a test calls
  // SetWarningObj, which works out the marks from the current data.
  LobbyInventoryTest() {
    for (int32_t tab = 0; tab < 3; ++tab) {
      auto row = Row<MSP_Inventory>("Inventory_" + std::to_string(tab));
      row->BaseInventoryCount = 10;
      // One expansion adds five places, so a tab holds 10 + 5 = 15. Twelve items are then 12 / 15
      // = 0.8 and warn, while ten are about 0.67 and do not.
      row->BuyInventoryCount = 5;
      balance.SetRow(row->Key.str(), row);
    }
    auto warning = Row<MSP_Inventory_Base>(MainMenu_UI_InventoryButton::FullWarningKey);
    // The ratio itself already warns: with ten places, eight items give 0.8 and show the mark,
    // seven give 0.7 and do not.
    warning->Var_0 = 0.8f;
    balance.SetRow(warning->Key.str(), warning);
  }
  // Replaces everything held, so cases do not add up: a new equipment set is moved in, with
  // weapons under 0 and armour under 1, and the consumables are cleared and refilled under
  // distinct keys.
  void Hold(int32_t weapons, int32_t armour, int32_t consumables) {
    Core::EquipmentSet equipment;
    for (int32_t i = 0; i < weapons; ++i) equipment[0][i] = std::make_shared<MSP_ItemData>();
    for (int32_t i = 0; i < armour; ++i) equipment[1][i] = std::make_shared<MSP_ItemData>();
    core->SetEquipmentDataSet(std::move(equipment));
    core->ETCDataSet().clear();
    for (int32_t i = 0; i < consumables; ++i)
      core->ETCDataSet()["Item_ETC_" + std::to_string(i)] = std::make_shared<MSP_ItemData>();
  }
};

TEST_F(LobbyInventoryTest, TheMarksFollowTheFullestTabAgainstItsCapacityAndTheWarningRatio) {
  MainMenu_UI_InventoryButton* button = lobby ? lobby->ui_Inventory.Get() : nullptr;
  ASSERT_TRUE(button && button->obj_full && button->obj_warning);
  struct Case {
    int32_t weapons, armour, consumables, weaponExpansions;
    bool full, warning;
  } cases[] = {
      {10, 0, 0, 0, true, false},                               // weapons exactly at capacity
      {9, 0, 0, 0, false, true},                                // one below, right after the full mark
      {8, 0, 0, 0, false, true},                                // at the ratio
      {7, 0, 0, 0, false, false},                               // under the ratio
      {10, 0, 0, 1, false, false},                              // an expansion makes room
      {12, 0, 0, 1, false, true},  {0, 0, 10, 0, true, false},  // consumables count by key
      {0, 8, 10, 0, true, false},                               // the full mark wins over a warning elsewhere
      {0, 8, 0, 0, false, true},
  };
  // The marks exclude each other, so no case expects both. With 8 armour and 10 consumables,
  // armour alone would warn, but the full consumables tab decides.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weapons) + " " + std::to_string(c.armour) + " " +
                 std::to_string(c.consumables) + " +" + std::to_string(c.weaponExpansions));
    Hold(c.weapons, c.armour, c.consumables);
    // The suffix 0 is the weapon tab, so armour and consumables keep their ten places. The count
    // is written in every case, zero included, or an expansion would leak into the next one.
    store.SetData("InventorySlotExpandCount_0", c.weaponExpansions);
    button->SetWarningObj();
    EXPECT_EQ(c.full, button->obj_full->activeSelf());
    EXPECT_EQ(c.warning, button->obj_warning->activeSelf());
  }
}

TEST_F(LobbyInventoryTest, TheAsyncFormHidesTheMarksReloadsAndShowsWhatTheReloadBrought) {
  MainMenu_UI_InventoryButton* button = lobby ? lobby->ui_Inventory.Get() : nullptr;
  ASSERT_TRUE(button);
  // Ten of ten shows the full mark before the reload, so that its hiding can be observed at all.
  Hold(10, 0, 0);
  button->SetWarningObj();
  ASSERT_TRUE(button->obj_full->activeSelf());
  bool hiddenDuringReload = false;
  // Samples the marks during the reload and then lowers the holdings from ten to eight. Had the
  // button counted before the reload, it would end with the full mark instead of the warning.
  client.onItemReload = [&] {
    hiddenDuringReload = !button->obj_full->activeSelf() && !button->obj_warning->activeSelf();
    Hold(8, 0, 0);
  };
  engine::Task<void> task = button->SetWarningObjAsync();
  // The bound keeps a task that never completes from hanging the test.
  EXPECT_TRUE(host.RunUntil([&] { return task.IsCompleted(); }, 10));
  EXPECT_TRUE(hiddenDuringReload);
  EXPECT_EQ(1, client.itemReloads);
  EXPECT_TRUE(button->obj_warning->activeSelf());
  EXPECT_FALSE(button->obj_full->activeSelf());
  // A tap opens the inventory.
  ASSERT_TRUE(Tap("ui_Inventory"));
  EXPECT_TRUE(popups->CheckIsView(MainMenu_UI_InventoryButton::InventoryPopUp));
}

// ---- the side menu ----

// A side menu of its own: "BG", three entries and the expand button, as the layout counts them.
class SideMenuTest : public LobbyFooterTest {
 protected:
  SideMenuTest() {
    engine::GameObject* menuObject = engine::GameObject::Create("SideMenu");
    menuObject->AddComponent<engine::RectTransform>();
    // The order of the children matters: "BG" comes first, the entries follow and take their rows
    // in this order, and the expand button is added after them.
    for (const char* name : {"BG", "Mail", "DailyBonus", "EventReward"}) {
      engine::GameObject* child = engine::GameObject::Create(name);
      child->AddComponent<engine::RectTransform>();
      child->transform()->SetParent(menuObject->transform(), false);
    }
    // Only the mail entry gets a red dot, at the same relative path, "Mail/RedDot", as in the
    // template's own menu.
    engine::GameObject* dot = engine::GameObject::Create("RedDot");
    dot->transform()->SetParent(menuObject->transform()->Find("Mail"), false);
    dot->SetActive(false);
    engine::GameObject* expand = engine::GameObject::Create("ExpandButton");
    expand->AddComponent<engine::RectTransform>();
    expand->transform()->SetParent(menuObject->transform(), false);
    engine::GameObject* icon = engine::GameObject::Create("Icon");
    icon->AddComponent<engine::RectTransform>();
    icon->transform()->SetParent(expand->transform(), false);
    menu = menuObject->AddComponent<MainMenu_UI_Right>();
    // The member refers to the image on "Icon", not to the object named "ExpandButton". The layout
    // moves the outer object, while the click turns the icon inside it.
    menu->ExpandButton = icon->AddComponent<engine::Image>();
    // These stay outside the menu's children, so the layout does not count them as entries.
    for (const char* name : {"ExpandHighlight", "DailyHighlight"}) {
      engine::GameObject* highlight = engine::GameObject::Create(name);
      highlight->SetActive(false);
      (std::string(name) == "ExpandHighlight" ? menu->GrowHighlight_ExpandButton
                                              : menu->GrowHighlight_DailyBonus_Reward) = highlight;
    }
  }
  base::Vector2 Size() { return menu->GetComponent<engine::RectTransform>()->sizeDelta(); }
  engine::Transform* ExpandParent() { return menu->transform()->Find("ExpandButton"); }
  // The icon's up direction after its rotation: y is 1 when unturned and -1 after a half turn.
  base::Vector3 ArrowUp() {
    return menu->ExpandButton->transform()->localRotation() * base::Vector3(0, 1, 0);
  }
  // Tells the axis of the half turn. About the horizontal axis both up and forward are reversed;
  // about the viewing axis up would be reversed too, but forward would stay at 1.
  base::Vector3 ArrowForward() {
    return menu->ExpandButton->transform()->localRotation() * base::Vector3(0, 0, 1);
  }
  bool EntryShown(const char* name) { return menu->transform()->Find(name)->gameObject()->activeSelf(); }
  MainMenu_UI_Right* menu = nullptr;
};

TEST_F(SideMenuTest, ThreeEntriesExpandTo260WithTheButtonAtMinus270AndCollapseTo90WithMailAlone) {
  menu->Layout();
  // Collapsed from the start.
  EXPECT_FALSE(menu->isOpen);
  // The menu has five children; the background and the expand button are left out of the count.
  EXPECT_EQ(3u, menu->SideMenuObj.size());
  EXPECT_TRUE(EntryShown("Mail"));
  EXPECT_FALSE(EntryShown("DailyBonus"));
  EXPECT_FALSE(EntryShown("EventReward"));
  EXPECT_TRUE(EntryShown("BG"));
  EXPECT_FLOAT_EQ(90, Size().y);
  EXPECT_FLOAT_EQ(88, Size().x);
  EXPECT_FLOAT_EQ(-75, ExpandParent()->localPosition().y);
  EXPECT_FLOAT_EQ(-44, ExpandParent()->localPosition().x);
  // Each entry a row further down, counted from the first child.
  const float rows[] = {0, -90, -180};
  const char* names[] = {"Mail", "DailyBonus", "EventReward"};
  // All three entries are placed although two are hidden: DailyBonus already sits at -90 while the
  // menu is collapsed.
  for (int i = 0; i < 3; ++i) {
    auto* rect = menu->transform()->Find(names[i])->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rows[i], rect->anchoredPosition().y) << names[i];
    EXPECT_FLOAT_EQ(70, rect->sizeDelta().x);
    EXPECT_FLOAT_EQ(1, rect->pivot().y);
  }

  menu->Click_ExpandButton();
  EXPECT_TRUE(menu->isOpen);
  EXPECT_TRUE(EntryShown("DailyBonus") && EntryShown("EventReward") && EntryShown("Mail"));
  EXPECT_FLOAT_EQ(260, Size().y);
  // One row of 90 below the last entry, which sits at -180.
  EXPECT_FLOAT_EQ(-270, ExpandParent()->localPosition().y);
  // Flipped about the horizontal axis: the arrow points up.
  EXPECT_NEAR(-1, ArrowUp().y, 1e-5);
  EXPECT_NEAR(-1, ArrowForward().z, 1e-5);

  menu->Click_ExpandButton();
  EXPECT_FALSE(menu->isOpen);
  EXPECT_FALSE(EntryShown("DailyBonus"));
  EXPECT_FLOAT_EQ(90, Size().y);
  EXPECT_FLOAT_EQ(-75, ExpandParent()->localPosition().y);
  // The rotation is computed in floating point, hence a tolerance and not an exact comparison.
  EXPECT_NEAR(1, ArrowUp().y, 1e-5);
}

TEST_F(SideMenuTest, TheExpandHighlightMirrorsTheDailyBonusOnlyWhileCollapsedAndTakesTheHotTimeOn) {
  menu->Layout();
  menu->GrowHighlight_DailyBonus_Reward->SetActive(true);
  menu->CheckGrowthHighlight_ExpandButton();
  EXPECT_TRUE(menu->GrowHighlight_ExpandButton->activeSelf());
  // The click itself re-evaluates the highlight: it goes off with no further check call, although
  // the daily bonus highlight is still on.
  menu->Click_ExpandButton();  // open: the entries show their own highlights
  EXPECT_FALSE(menu->GrowHighlight_ExpandButton->activeSelf());
  // An open menu wins over the hot time, so even a true does not light the button.
  menu->CheckGrowthHighlight_HotTimeExpandButton(true);
  EXPECT_FALSE(menu->GrowHighlight_ExpandButton->activeSelf());
  menu->Click_ExpandButton();
  // The daily bonus highlight has been on until now, so it must go off before the check. Only then
  // does the hot time alone decide the last two steps.
  menu->GrowHighlight_DailyBonus_Reward->SetActive(false);
  menu->CheckGrowthHighlight_ExpandButton();
  EXPECT_FALSE(menu->GrowHighlight_ExpandButton->activeSelf());
  menu->CheckGrowthHighlight_HotTimeExpandButton(false);
  EXPECT_FALSE(menu->GrowHighlight_ExpandButton->activeSelf());
  menu->CheckGrowthHighlight_HotTimeExpandButton(true);
  EXPECT_TRUE(menu->GrowHighlight_ExpandButton->activeSelf());
}

TEST_F(LobbyFooterTest, MailsRedDotIsSetThroughTheLobbyAndClearedWhenTheMailBoxOpens) {
  ASSERT_TRUE(lobby && lobby->ui_Right);
  MainMenu_UI_Right* right = lobby->ui_Right.Get();
  engine::Transform* dot = right->transform()->Find("Mail/RedDot");
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->gameObject()->activeSelf());
  // A purchase's mail arrives before the menu is laid out.
  MainMenuLink::Instance()->SideMenu_SetRedDot("Mail", true);
  EXPECT_TRUE(dot->gameObject()->activeSelf());
  // The layout must keep a red dot that was set before it ran, or the notice of a new mail would
  // be lost.
  right->Layout();
  EXPECT_TRUE(dot->gameObject()->activeSelf());
  engine::TemplateRegistry::Global().Register("PopUpPools/UI_PopUp_MailBox", [](engine::GameObject&) {});
  ASSERT_TRUE(Tap("ui_Right/Mail"));
  engine::TemplateRegistry::Global().Unregister("PopUpPools/UI_PopUp_MailBox");
  EXPECT_FALSE(dot->gameObject()->activeSelf());
  // Compared as a whole list, because the order counts: the mail box is initialised before its
  // view is set.
  EXPECT_EQ((std::vector<std::string>{"mailBox.Init()", "mailBox.SetView(0)"}),
            MailBoxPopupStandIn::Instance().Calls());
  EXPECT_TRUE(popups->Shown(MailBoxPopupLink::PopupName));
}

}  // namespace
}  // namespace halvane
