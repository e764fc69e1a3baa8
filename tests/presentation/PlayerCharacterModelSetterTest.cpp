/*
 * Drives PlayerCharacterModelSetter on a hand-built hero and checks which models end up under the
 * hero's model point and how often the completion callback runs. A test starts a load, steps
 * frames so that it can finish, then compares the callback's argument with the hero's front, back
 * and current model fields. The costume rows and model templates come from the fixture, so no
 * content is loaded. Two tests replace the static templateSource to hold back or refuse the
 * template.
 */
#include "presentation/PlayerCharacterModelSetter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/heroes/Player.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "engine/animation/Animator.h"
#include "presentation/ModelActor.h"
#include "presentation/PresentationFixture.h"

namespace halvane::testing {
namespace {

class ModelSetterTest : public PresentationFixture {
 protected:
  ModelSetterTest() {
    Costume("Costume_2_1000", {"Character/T_Base"}, 0);
    Costume("Costume_Back", {"Character/T_Front", "Character/T_Back"}, 1);
    Costume("Costume_Other", {"Character/T_Other"}, 0);
    // The Animator sits on a child of the template's root, so a test gets from an animator to its
    // model with one parent() step. Placed models carry the last part of the path as their name:
    // "Character/T_Front" comes up as "T_Front".
    for (const char* path : kModels) {
      engine::TemplateRegistry::Global().Register(path, [](engine::GameObject& root) {
        root.AddComponent<ModelActor>();
        engine::GameObject::Create("Animation_Object", &root)->AddComponent<engine::Animator>();
      });
    }
    auto* root = engine::GameObject::Create("Hero");
    engine::GameObject::Create("ModelPos", root)->AddComponent<ModelActor>();
    setter = root->AddComponent<PlayerCharacterModelSetter>();
    hero = root->AddComponent<Player>();
  }
  // templateSource is static and the time-out test's lambda captures a local by reference, so
  // leaving it set would carry a dangling capture into the next test. The templates are global as
  // well and are removed by the same path list that registered them.
  ~ModelSetterTest() override {
    PlayerCharacterModelSetter::templateSource = nullptr;
    for (const char* path : kModels) engine::TemplateRegistry::Global().Unregister(path);
  }
  // The order of the addresses matters: a costume with a back view lists its front model first and
  // its back model second, with backward set to 1.
  void Costume(const std::string& key, std::vector<std::string> addresses, int32_t backward) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = key;
    row->Dimension = 2;
    row->HasBackward = backward;
    std::vector<base::Text> list;
    for (auto& a : addresses) list.emplace_back(a);
    row->AssetNameKey = list;
    base::InsertOrReplace(rows.Rows<MSP_Costume>(), key, row);
  }
  std::vector<std::string> Models() const {
    std::vector<std::string> names;
    engine::Transform* point = hero->modelPos.Get();
    for (int32_t i = 0; i < point->childCount(); ++i) {
      // A replaced model can still be attached while it waits for destruction, so it is left out
      // of the list.
      if (!point->GetChild(i)->gameObject()->IsDestroying())
        names.push_back(point->GetChild(i)->gameObject()->name());
    }
    return names;
  }
  void Frames(int n = 3) { host.StepFrames(n); }

  static constexpr const char* kModels[] = {"Character/T_Base", "Character/T_Front", "Character/T_Back",
                                            "Character/T_Other", "Character/01_Heroes/Hero_Ghost_01"};
  BalanceRowsTable rows;
  // Declared after rows so that it is destroyed first and never outlives the table it refers to.
  ScopedBalanceRows scope{rows};
  PlayerCharacterModelSetter* setter = nullptr;
  Player* hero = nullptr;
};

TEST_F(ModelSetterTest, ABackViewCompletesOnceWithTheHiddenBackModel) {
  EXPECT_FALSE(setter->Check3D());
  EXPECT_FALSE(setter->HasBackward());
  // Collecting the arguments in a list, not in one pointer, makes a second completion for the
  // second model show up as a wrong size.
  std::vector<engine::GameObject*> completions;
  setter->LoadModel("Costume_Back", [&](engine::GameObject* o) { completions.push_back(o); });
  Frames(6);
  ASSERT_EQ(completions.size(), 1u);
  ASSERT_NE(completions[0], nullptr);
  EXPECT_EQ(completions[0]->name(), "T_Back");
  EXPECT_FALSE(completions[0]->activeSelf());
  EXPECT_EQ(completions[0]->tag(), "Player");
  ASSERT_TRUE(hero->FrontModelActor);
  EXPECT_EQ(hero->FrontModelActor->gameObject()->name(), "T_Front");
  EXPECT_TRUE(hero->FrontModelActor->gameObject()->activeSelf());
  EXPECT_EQ(hero->CurrentModelActor.Get(), hero->FrontModelActor.Get());
  EXPECT_EQ(hero->BackModelActor->gameObject(), completions[0]);
  EXPECT_EQ(hero->BackModelActor->AiActor.Get(), hero);
  // The hero's animator is the front model's.
  ASSERT_TRUE(hero->modelAnimator);
  EXPECT_EQ(hero->modelAnimator->gameObject()->parent()->name(), "T_Front");
  EXPECT_TRUE(setter->HasBackward());
}

TEST_F(ModelSetterTest, AnUnknownKeyLoadsTheBaseCostume) {
  engine::GameObject* loaded = nullptr;
  setter->LoadModel("Costume_None", [&](engine::GameObject* o) { loaded = o; });
  Frames();
  EXPECT_EQ(setter->CurrentTransformation.key, "Costume_2_1000");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->name(), "T_Base");
  EXPECT_EQ(Models(), std::vector<std::string>{"T_Base"});
}

// The second load starts before any frame has run, so the first is still pending. It must be
// dropped without its callback: a caller whose load is overtaken hears nothing.
TEST_F(ModelSetterTest, TwoLoadsInARowLeaveOnlyTheSecondCostume) {
  int first = 0;
  std::vector<engine::GameObject*> second;
  setter->LoadModel("Costume_2_1000", [&](engine::GameObject*) { ++first; });
  setter->LoadModel("Costume_Other", [&](engine::GameObject* o) { second.push_back(o); });
  Frames(6);
  EXPECT_EQ(first, 0);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_NE(second[0], nullptr);
  EXPECT_EQ(second[0]->name(), "T_Other");
  EXPECT_EQ(Models(), std::vector<std::string>{"T_Other"});
}

TEST_F(ModelSetterTest, ALoadThatNeverAnswersCompletesWithNoModelAfterItsTimeOut) {
  std::function<void(std::optional<std::string>)> late;
  PlayerCharacterModelSetter::templateSource = [&](const std::string&, double,
                                                   std::function<void(std::optional<std::string>)> done) {
    // Keeps the answer callback without calling it, which leaves the load pending until the test
    // answers by hand.
    late = std::move(done);
  };
  std::vector<engine::GameObject*> completions;
  setter->LoadModel("Costume_Other", [&](engine::GameObject* o) { completions.push_back(o); });
  host.StepFrames(590);  // 9.8 s
  EXPECT_TRUE(completions.empty());
  // 610 frames in all are about 10.17 s, so the time-out has to fall between 9.83 s and 10.17 s.
  host.StepFrames(20);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0], nullptr);
  // The template arriving after the time-out places nothing.
  ASSERT_TRUE(late);
  late(std::string("Character/T_Other"));
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_TRUE(Models().empty());
}

TEST_F(ModelSetterTest, AFailedLoadCompletesWithNoModel) {
  PlayerCharacterModelSetter::templateSource = [](const std::string&, double,
                                                  std::function<void(std::optional<std::string>)> done) {
    // The refusal arrives inside the request itself, before LoadModel has returned. The costume
    // has two addresses, yet the caller must still get a single completion.
    done(std::nullopt);
  };
  int calls = 0;
  // A non-null marker that is compared but never dereferenced. It shows that the callback really
  // passed null and did not merely leave the variable untouched.
  engine::GameObject* loaded = reinterpret_cast<engine::GameObject*>(1);
  setter->LoadModel("Costume_Back", [&](engine::GameObject* o) {
    ++calls;
    loaded = o;
  });
  Frames(6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loaded, nullptr);
}

TEST_F(ModelSetterTest, TheGhostBecomesTheCurrentModelAndKeepsTheOthers) {
  // A load without a completion callback is allowed.
  setter->LoadModel("Costume_Back", nullptr);
  Frames(6);
  ModelActorLink* ghost = nullptr;
  setter->LoadTempModel("Hero_Ghost_01", [&](ModelActorLink* m) { ghost = m; });
  Frames();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->gameObject()->name(), "Hero_Ghost_01");
  EXPECT_EQ(hero->CurrentModelActor.Get(), ghost);
  // The list follows child order, so the ghost is added behind the costume's two models and
  // replaces neither.
  EXPECT_EQ(Models(), (std::vector<std::string>{"T_Front", "T_Back", "Hero_Ghost_01"}));
}

}  // namespace
}  // namespace halvane::testing
