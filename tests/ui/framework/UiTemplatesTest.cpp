#include <gtest/gtest.h>

#include <string>

#include "core/AppSwitch.h"
#include "core/hub/GamePlayLoader.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "platform/DeviceInfo.h"
#include "support/TestSupport.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane {
namespace {

// The content's UI templates, with the components they name.
class UiTemplatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterUiFrameworkComponentTypes();
    // The folder holds the in-game HUD's template too.
    RegisterInGameHudComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }
  ~UiTemplatesTest() override { platform::DeviceInfo::Instance().Reset(); }

  template <class T>
  static T* Part(engine::GameObject* root, std::string_view path) {
    engine::Transform* child = root->transform()->Find(path);
    return child ? child->GetComponent<T>() : nullptr;
  }
  static void ExpectWiredBar(SequentialProgressBar* bar) {
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->slider);
    EXPECT_TRUE(bar->perText);
    EXPECT_TRUE(bar->whatText);
    EXPECT_EQ(bar->slider.Get(), Part<engine::Slider>(bar->gameObject(), "Slider"));
    EXPECT_EQ(bar->perText.Get(), Part<engine::TextMeshText>(bar->gameObject(), "Text_Percent"));
    EXPECT_EQ(bar->whatText.Get(), Part<engine::TextMeshText>(bar->gameObject(), "Text_What"));
    // The bar shows progress only.
    EXPECT_FALSE(bar->slider->interactable);
  }

  engine::TestHost host;
};

TEST_F(UiTemplatesTest, TheBootsEventSystemCarriesTheControllerWithItsThresholdApplied) {
  platform::DeviceInfo::Instance().SetScreenDpi(320);
  engine::InstantiateOptions options;
  options.name = DragThresholdController::ObjectName;
  engine::GameObject* object = engine::Instantiate(UiFrameworkTemplates::EventSystem, options);
  ASSERT_TRUE(object);
  auto* system = object->GetComponent<engine::EventSystem>();
  ASSERT_TRUE(system);
  EXPECT_EQ(62, system->pixelDragThreshold);
  EXPECT_EQ(object->GetComponent<DragThresholdController>(), DragThresholdController::Instance());
}

TEST_F(UiTemplatesTest, TheStartScenesCanvasHoldsTheBarAndTheOverlay) {
  engine::GameObject* canvas = engine::Instantiate(UiFrameworkTemplates::StartLoaderCanvas);
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->GetComponent<CanvasScalerHelper_Portrait>());
  EXPECT_TRUE(canvas->transform()->Find("SemiLoading"));
  ExpectWiredBar(Part<SequentialProgressBar>(canvas, "SequentialProgressBar"));
}

TEST_F(UiTemplatesTest, TheInGameLoaderRunsItsStepsOnTheBarThenHidesIt) {
  AppSwitch::Scoped log(true);
  engine::GameObject* object = engine::Instantiate(UiFrameworkTemplates::GamePlayLoader);
  ASSERT_TRUE(object);
  auto* loader = object->GetComponent<GamePlayLoader>();
  ASSERT_TRUE(loader);
  auto* bar = dynamic_cast<SequentialProgressBar*>(loader->sequentialProgressBar.Get());
  ExpectWiredBar(bar);
  ASSERT_TRUE(loader->canvas);
  EXPECT_EQ(loader->canvas.Get(), object->transform()->Find("Canvas")->gameObject());
  int ran = 0;
  for (const char* name : {"InGame / Load", "OutGame / Load"})
    loader->sequenceList.push_back({[&] { ++ran; }, name, true});
  bar->SetTotalCount(2);
  host.Step();
  EXPECT_EQ("1/2 (50.00%)", bar->perText->text);
  EXPECT_EQ("InGame / Load", bar->whatText->text);
  host.RunUntil([&] { return loader->loadCompleted; }, 20);
  EXPECT_EQ(2, ran);
  EXPECT_EQ("2/2 (100.00%)", bar->perText->text);
  host.StepFrames(2);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  EXPECT_FALSE(loader->canvas->activeSelf());
}

}  // namespace
}  // namespace halvane
