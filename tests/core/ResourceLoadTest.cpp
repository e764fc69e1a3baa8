/*
 * Checks that prefab instances and element icons arrive through tasks that finish only when the
 * test host steps a frame. The fixture registers two templates and a single sprite, so each test
 * can ask for something present and something absent. An absent template or icon makes the task
 * fail, while a template that merely lacks the requested component yields null.
 */
#include <gtest/gtest.h>

#include "common/AppSwitch.h"
#include "core/GameUtilsResource.h"
#include "engine/TestHost.h"
#include "platform/LogSink.h"

namespace halvane {
namespace {

class Marker final : public engine::Component {};

class ResourceLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::TemplateRegistry::Global().Register(
        "InGamePools/Marked", [](engine::GameObject& root) { root.AddComponent<Marker>(); });
    engine::TemplateRegistry::Global().Register("InGamePools/Plain", [](engine::GameObject&) {});
    platform::Resources::Instance().Reset();
    platform::Resources::Instance().Add(platform::ResourceKind::Sprite,
                                        "Icons/Items/Ingame_Icon_Elemental_1");
  }
  void TearDown() override {
    // The template registry is global and would otherwise keep these entries for tests that run
    // later.
    engine::TemplateRegistry::Global().Unregister("InGamePools/Marked");
    engine::TemplateRegistry::Global().Unregister("InGamePools/Plain");
    platform::Resources::Instance().Reset();
  }
  AppSwitch::Scoped switches{true};
  engine::TestHost host;
  platform::LogCapture log;
};

TEST_F(ResourceLoadTest, InstancesComeOnALaterFrame) {
  auto task = GameUtils::GetResource("InGamePools/Marked");
  auto typed = GameUtils::GetResource<Marker>("InGamePools/Marked");
  // The template exists but has no Marker, so this task completes with null and does not fault.
  auto notTyped = GameUtils::GetResource<Marker>("InGamePools/Plain");
  EXPECT_FALSE(task.IsCompleted());
  host.Step();
  ASSERT_TRUE(task.IsCompleted());
  engine::GameObject* instance = task.Result();
  ASSERT_NE(nullptr, instance);
  // The instance is named after the last part of its path.
  EXPECT_EQ("Marked", instance->name());
  EXPECT_NE(nullptr, typed.Result());
  EXPECT_EQ(nullptr, notTyped.Result());
}

TEST_F(ResourceLoadTest, MissingTemplatesFailTheAwaitingCaller) {
  auto task = GameUtils::GetResource("InGamePools/None");
  auto typed = GameUtils::GetResource<Marker>("InGamePools/None");
  host.Step();
  EXPECT_TRUE(task.IsFaulted());
  // Reading the result of a failed task throws the stored error, so callers must expect it at this
  // point.
  EXPECT_THROW(task.Result(), GameUtils::ResourceNotFound);
  EXPECT_TRUE(log.Contains("GetResource is null InGamePools/None"));
  EXPECT_TRUE(typed.IsFaulted());
}

TEST_F(ResourceLoadTest, ElementIconIsACopyOrAFailureNamingTheElement) {
  auto fire = GameUtils::GetInGameElementalIconAsync(GameDefine::ElementalType::Fire);
  auto water = GameUtils::GetInGameElementalIconAsync(GameDefine::ElementalType::Water);
  host.Step();
  const auto sprite = fire.Result();
  ASSERT_NE(nullptr, sprite);
  EXPECT_EQ("Icons/Items/Ingame_Icon_Elemental_1", sprite->path);
  // The path is the same but the object is not the one the resource store hands out.
  EXPECT_NE(platform::Resources::Instance().LoadSprite(sprite->path).get(), sprite.get());
  EXPECT_TRUE(water.IsFaulted());
  EXPECT_TRUE(log.Contains("속성아이콘 없음! GetInGameElementalIconAsync Water"));
}

}  // namespace
}  // namespace halvane
