// The popup manager's show-and-get: one instance per name, made from its template and kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>

#include "common/AppSwitch.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "hub/CoreTemplate.h"
#include "hub/HubFakes.h"
#include "ui/framework/UIPopUpManager.h"

namespace halvane {
namespace {

// For popup A, built holds the running number of the instance, which tells a reused popup from one
// made anew; popup B leaves it at 0.
struct Dialog : engine::Component {
  int built = 0;
};

// Registers two popup templates in the global registry and builds a manager with a safe area by
// hand. The registry paths begin with PopUpPools/, while the manager is asked for the bare name.
class UIPopUpManagerTest : public ::testing::Test {
 protected:
  UIPopUpManagerTest() {
    auto& templates = engine::TemplateRegistry::Global();
    // The builder captures this fixture to count what it makes, so it must not stay in the global
    // registry after the fixture is gone; the destructor takes it out.
    templates.Register("PopUpPools/UI_Test_A",
                       [this](engine::GameObject& root) { root.AddComponent<Dialog>()->built = ++made; });
    templates.Register("PopUpPools/UI_Test_B", [](engine::GameObject& root) { root.AddComponent<Dialog>(); });
    engine::GameObject* object = engine::GameObject::Create("PopUpRoot");
    safeArea = engine::GameObject::Create("SafeArea", object)->transform();
    manager = object->AddComponent<UIPopUpManager>();
    manager->safeArea = safeArea;
  }
  ~UIPopUpManagerTest() override {
    engine::TemplateRegistry::Global().Unregister("PopUpPools/UI_Test_A");
    engine::TemplateRegistry::Global().Unregister("PopUpPools/UI_Test_B");
  }

  // Declared first, so it exists before the constructor body creates objects and outlasts the
  // other members.
  engine::TestHost host;
  engine::Transform* safeArea = nullptr;
  UIPopUpManager* manager = nullptr;
  int made = 0;
};

TEST_F(UIPopUpManagerTest, APopupIsMadeOnceShownOnTopAndParkedWhenHidden) {
  Dialog* a = manager->ShowAndGet<Dialog>("UI_Test_A", true);
  ASSERT_NE(nullptr, a);
  Dialog* b = manager->ShowAndGet<Dialog>("UI_Test_B", true);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(safeArea, a->transform()->parent());
  // The last child is the one on top, so each show has to move its popup to the end of the safe
  // area's children.
  EXPECT_EQ(b->transform(), safeArea->GetChild(safeArea->childCount() - 1));
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
  EXPECT_TRUE(manager->IsViewPopUps());

  // Shown again, the open popup moves to the top.
  EXPECT_EQ(a, manager->ShowAndGet<Dialog>("UI_Test_A", true));
  EXPECT_EQ(a->transform(), safeArea->GetChild(safeArea->childCount() - 1));

  manager->Hide("UI_Test_A");
  EXPECT_FALSE(manager->CheckIsView("UI_Test_A"));
  EXPECT_EQ(nullptr, manager->Get<Dialog>("UI_Test_A"));  // the instance is parked, not open
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Hiding doesn't destroy: the popup goes inactive and moves under the pool manager, from where
  // the next show takes the same instance back. That is why the count of made popups stays at 1.
  EXPECT_EQ(manager->poolManager->transform(), a->transform()->parent());
  EXPECT_EQ(a, manager->ShowAndGet<Dialog>("UI_Test_A", true));
  EXPECT_EQ(1, made);

  // Popup B has been open since the start and A was just shown again, so this has to close both.
  manager->HideAll();
  EXPECT_FALSE(manager->IsViewPopUps());
  EXPECT_FALSE(manager->CheckIsView("UI_Test_B"));
}

TEST_F(UIPopUpManagerTest, APreparedPopupIsParkedAsAHiddenOneAndItsShowBuildsNothing) {
  manager->Prepare("UI_Test_A");
  EXPECT_EQ(1, made);
  EXPECT_FALSE(manager->CheckIsView("UI_Test_A"));
  EXPECT_FALSE(manager->IsViewPopUps());
  // A prepared popup exists but isn't open, so it can't be fetched until it is shown.
  EXPECT_EQ(nullptr, manager->Get<Dialog>("UI_Test_A"));
  manager->Prepare("UI_Test_A");  // made once
  EXPECT_EQ(1, made);
  Dialog* a = manager->ShowAndGet<Dialog>("UI_Test_A", true);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1, made);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(safeArea, a->transform()->parent());

  // An open popup is left open; one without a template makes nothing.
  manager->Prepare("UI_Test_A");
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(safeArea, a->transform()->parent());
  manager->Prepare("UI_Test_None");
  // A failed preparation must leave no entry behind in the pool's list.
  EXPECT_FALSE(manager->poolManager->spawnPopUpList.contains("UI_Test_None"));
  EXPECT_NE(nullptr, manager->ShowAndGet<Dialog>("UI_Test_B", true));
}

TEST_F(UIPopUpManagerTest, APopupOpenedWithoutViewStaysInactiveUntilItShowsItself) {
  Dialog* a = manager->ShowAndGet<Dialog>("UI_Test_A", false);
  ASSERT_NE(nullptr, a);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // Open and active are separate: the manager counts the popup as open from the request on, even
  // though its object is still inactive.
  EXPECT_TRUE(manager->CheckIsView("UI_Test_A"));
  EXPECT_EQ(a, manager->Get<Dialog>("UI_Test_A"));  // found while inactive
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a, manager->ShowAndGet<Dialog>("UI_Test_A", false));
  EXPECT_TRUE(a->gameObject()->activeSelf());  // an open popup keeps its state
}

TEST_F(UIPopUpManagerTest, AMissingTemplateOrADestroyedInstanceShowsNothing) {
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  EXPECT_EQ(nullptr, manager->ShowObject("UI_Test_None", true));
  EXPECT_TRUE(log.Contains("PopUpPools Spawn Fail : UI_Test_None"));
  EXPECT_FALSE(manager->CheckIsView("UI_Test_None"));
  EXPECT_EQ(nullptr, manager->ShowAndGetCommonYesNo());  // no dialog template here

  Dialog* a = manager->ShowAndGet<Dialog>("UI_Test_A", true);
  manager->Hide("UI_Test_A");
  // Destroyed while parked, behind the manager's back. The first request after that comes back
  // null and only the second builds a new instance, numbered 2, so callers must cope with one
  // empty result.
  engine::Destroy(a->gameObject());
  host.Step();
  EXPECT_EQ(nullptr, manager->ShowObject("UI_Test_A", true));
  Dialog* again = manager->ShowAndGet<Dialog>("UI_Test_A", true);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(2, again->built);
}

// The open ones among several names, asked at once, agree with asking each name: through shows,
// a show without view, hides and an open instance destroyed (a name asked twice gets both bits).
TEST_F(UIPopUpManagerTest, TheOpenAmongSeveralNamesAreTheOnesEachNameCallsOpen) {
  // Bit i of a mask stands for names[i]. A is at 0 and 3, so A alone gives 0b1001; B at 2 adds
  // 0b0100, which makes 0b1101 for both; the name without a template would be bit 1 and is never
  // set.
  constexpr std::string_view names[] = {"UI_Test_A", "UI_Test_None", "UI_Test_B", "UI_Test_A"};
  // The slow way to the same mask, asking for one name at a time, used as the measure for the
  // combined call.
  const auto eachAsked = [&] {
    uint32_t open = 0;
    for (size_t i = 0; i < std::size(names); ++i)
      if (manager->CheckIsView(names[i])) open |= uint32_t{1} << i;
    return open;
  };
  const struct {
    const char* step;
    std::function<void()> change;
    uint32_t open;
  } steps[] = {
      {"nothing shown", [] {}, 0b0000},
      {"A shown", [&] { manager->Show("UI_Test_A"); }, 0b1001},
      {"B shown without view", [&] { manager->ShowObject("UI_Test_B", false); }, 0b1101},
      {"no template", [&] { manager->Show("UI_Test_None"); }, 0b1101},
      {"A hidden", [&] { manager->Hide("UI_Test_A"); }, 0b0100},
      {"A again, B destroyed",
       [&] {
         manager->Show("UI_Test_A");
         // An open popup that is destroyed rather than hidden must stop counting as open once the
         // frame has passed, which clears bit 2.
         engine::Destroy(manager->GetOpen("UI_Test_B"));
         host.Step();
       },
       0b1001},
      {"all hidden", [&] { manager->HideAll(); }, 0b0000},
  };
  // Each step starts from what the one before it left open, so the steps can't be reordered
  // without changing the masks.
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(step.open, manager->OpenAmong(names)) << step.step;
    EXPECT_EQ(eachAsked(), manager->OpenAmong(names)) << step.step;
  }
}

class UIPopUpManagerInstallTest : public hubtest::HubTest {
 protected:
  // The hook is shared by all hubs in the process, so it is cleared before the next test builds
  // one.
  void TearDown() override {
    CoreTemplateManagers().uiPopUpManager = nullptr;
    HubTest::TearDown();
  }
};

TEST_F(UIPopUpManagerInstallTest, TheHubsTemplateMakesTheManagerOnceInstalled) {
  UIPopUpManager::Install();
  {
    // Without its root's template the hub keeps the stand-in.
    engine::LogCapture log;
    MakeHub();
    EXPECT_EQ(nullptr, dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get()));
    EXPECT_TRUE(log.Contains("StartLoader/UIPopUpManager"));
    // The first hub has to be gone before the second is made, and the step carries out the
    // destruction.
    engine::Destroy(core->gameObject());
    host.Step();
  }
  engine::TemplateRegistry::Global().Register(
      std::string(UIPopUpManager::RootTemplate),
      [](engine::GameObject& root) { root.AddComponent<UIPopUpManager>(); });
  MakeHub();
  // Taken out right after the hub is made and before the checks, so a failing ASSERT can't leave
  // it registered.
  engine::TemplateRegistry::Global().Unregister(std::string(UIPopUpManager::RootTemplate));
  auto* manager = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
  ASSERT_NE(nullptr, manager);
  // The template adds nothing but the manager, so the pool has to come from the manager itself.
  EXPECT_NE(nullptr, manager->poolManager.Get());
  EXPECT_EQ(core->transform(), manager->transform()->parent());
}

}  // namespace
}  // namespace halvane
