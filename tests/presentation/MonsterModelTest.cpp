// Each sample monster set up on a Normal stage takes the content's own model for its row.
#include <gtest/gtest.h>

#include <string>

#include "engine/Templates.h"
#include "engine/templates/DataTemplates.h"
#include "presentation/ModelActor.h"
#include "presentation/PresentationInstall.h"
#include "world/monsters/MonsterFixture.h"

namespace halvane::testing {
namespace {

class MonsterModelTest : public monstertest::MonsterTest {
 protected:
  MonsterModelTest() {
    // The content's models in place of the monster suite's stand-ins.
    for (const auto& [key, row] : balance.Rows<MSP_Monster>())
      engine::TemplateRegistry::Global().Unregister(std::string(Monster::ModelFolder) + row->Prefab.str());
    engine::DataTemplates::UnloadAll();  // another suite's load of the same files
    loaded = LoadModelTemplates(testsupport::SourceDir() / "content");
  }
  ~MonsterModelTest() override { engine::DataTemplates::UnloadAll(); }
  bool loaded = false;
};

TEST_F(MonsterModelTest, EverySampleMonsterAtLevelThreeComesUpWithItsModel) {
  ASSERT_TRUE(loaded);
  SetStage(monstertest::StageType::Normal);
  size_t checked = 0;
  for (const auto& [key, row] : balance.Rows<MSP_Monster>()) {
    SCOPED_TRACE(key);
    Monster* monster = Spawn();
    ASSERT_NE(monster, nullptr);
    engine::Task<bool> task = monster->Init(key, 3, [] {});
    ASSERT_TRUE(Finish(task));
    auto* model = dynamic_cast<ModelActor*>(monster->ModelActor.Get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->AiActor.Get(), monster);
    EXPECT_EQ(model->transform()->parent(),
              monster->modelPos ? monster->modelPos.Get() : monster->transform());
    EXPECT_EQ(model->gameObject()->name().find(row->Prefab.str()), 0u);
    EXPECT_EQ(monster->modelAnimator.Get(), model->animator.Get());
    EXPECT_TRUE(monster->collider);
    ++checked;
    engine::Destroy(monster->gameObject());
    host.Step();
  }
  EXPECT_GE(checked, 5u);
}

}  // namespace
}  // namespace halvane::testing
