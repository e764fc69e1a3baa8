/*
 * Checks how saved graphics levels switch kinds of effect off, first in GameEffectManager's own
 * queries and then through the links that the battle layers ask. Levels are saved through a data
 * manager on in-memory storage, and the effect manager caches them in statics. A level changed
 * after a query therefore shows only once the cache is refreshed or forgotten. In these tests a
 * level of 1 hides and 2 shows. The second fixture also installs process-wide links, and detaches
 * them when it ends.
 */
#include "presentation/GameEffectManager.h"

#include <gtest/gtest.h>

#include "battle/actors/ActorMotionLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "presentation/PresentationEffectLinks.h"
#include "presentation/PresentationFixture.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/InGameStandIns.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/InGameLoadLinks.h"

namespace halvane::testing {
namespace {

class GraphicsSwitchTest : public PresentationFixture {
 protected:
  // The store is made ready before the core points to it. Forgetting the caches drops levels that
  // an earlier test may have read, and the destructor does so again for the tests that follow.
  GraphicsSwitchTest() {
    store->Awake();
    store->Init();
    core->userSecureDataManager = store;
    GameEffectManager::ForgetCachingLevels();
  }
  ~GraphicsSwitchTest() override {
    // The store is a member and dies before the base fixture, so the core must let go of it first.
    core->userSecureDataManager = nullptr;
    GameEffectManager::ForgetCachingLevels();
  }
  // The order matters to the expected lists: hit texts are second, the one kind that an overall
  // level of 1 leaves visible. Calling this also fills the caches, so a level saved afterwards is
  // not seen.
  static std::vector<bool> All() {
    return {GameEffectManager::CantShowEffect(),      GameEffectManager::CantShowHitText(),
            GameEffectManager::CantShowHitEffect(),   GameEffectManager::CantShowItemEffect(),
            GameEffectManager::CantShowSkillEffect(), GameEffectManager::CantShowShadow(),
            GameEffectManager::CantShowETCEffect()};
  }
  savetest::MemoryStorage storage;
  // Declared after storage because it is built on it and must be destroyed first.
  UserSecureDataManager storeObject{storage};
  UserSecureDataManager* store = &storeObject;
};

TEST_F(GraphicsSwitchTest, WithoutSavedKeysEverythingShows) { EXPECT_EQ(All(), std::vector<bool>(7, false)); }

TEST_F(GraphicsSwitchTest, AnOverallLevelOfOneHidesAllButTheHitTexts) {
  store->SetData(GameEffectManager::Key_Level, 1);
  EXPECT_EQ(All(), (std::vector<bool>{true, false, true, true, true, true, true}));
}

TEST_F(GraphicsSwitchTest, CachesAreReadOnceAndChangeOnlyByRefresh) {
  EXPECT_FALSE(GameEffectManager::CantShowShadow());
  store->SetData(GameEffectManager::Key_Shadow, 1);
  EXPECT_FALSE(GameEffectManager::CantShowShadow());  // cached
  GameEffectManager::RefreshShadow();
  EXPECT_TRUE(GameEffectManager::CantShowShadow());
  // The saved shadow level is still 1, yet shadows show again: the level passed in goes straight
  // to the caches and is not read from the store.
  GameEffectManager::RefreshAllCachingLevel(2);
  EXPECT_FALSE(GameEffectManager::CantShowShadow());
  GameEffectManager::RefreshHitText(1);
  EXPECT_TRUE(GameEffectManager::CantShowHitText());
}

// The layers below the effect manager ask the saved levels through the stage's answers.
class LayerSwitchTest : public GraphicsSwitchTest {
 protected:
  LayerSwitchTest() {
    PresentationEffectLinks::Install();
    auto* object = engine::GameObject::Create(InGame::ObjectName);
    root = object->AddComponent<RecordingInGame>();
  }
  ~LayerSwitchTest() override {
    engine::Destroy(root->gameObject());
    host.Step();
    // Each link is cleared only if it still points to the object installed here, so one that was
    // set to something else stays as it is.
    PresentationEffectLinks& ours = PresentationEffectLinks::Link();
    if (MapLinks::presentation == &ours) MapLinks::presentation = nullptr;
    if (AnimationEvent::cues == &ours) AnimationEvent::cues = nullptr;
    if (StageDropLinks::effects == &ours) StageDropLinks::effects = nullptr;
    if (SkillVolumeLinks::effects == &ours) SkillVolumeLinks::effects = nullptr;
    if (EffectSwitchesLink::registered == &ours) EffectSwitchesLink::registered = nullptr;
  }
  // Hit effects (actors, skills), skill effects (skills, shots), shadows (shots), minor effects
  // (actors, heroes, monsters, room loads).
  static std::vector<bool> Layers() {
    // Places 0 and 1 are hit effects, 2 and 3 skill effects, 4 shadows and 5 to 8 minor effects;
    // the expected lists follow this order. The hero and monster links are dereferenced unchecked,
    // which is why the first test asserts them beforehand.
    return {ActorMotionLinks::Get().CantShowHitEffect(),
            SkillVolumeLinks::Effects().CantShowHitEffect(),
            SkillVolumeLinks::Effects().CantShowSkillEffect(),
            ShotLinks::Stage().CantShowSkillEffect(),
            ShotLinks::Stage().CantShowShadow(),
            ActorMotionLinks::Get().CantShowETCEffect(),
            HeroLinks::battle->CantShowETCEffect(),
            MonsterRoomLink::registered->CantShowETCEffect(),
            InGameLoadScreens::Current().CantShowETCEffect()};
  }
  RecordingInGame* root = nullptr;
};

TEST_F(LayerSwitchTest, EachSavedLevelHidesItsKindInEveryLayer) {
  ASSERT_TRUE(HeroLinks::battle && MonsterRoomLink::registered);
  struct Case {
    std::string_view key;
    std::vector<bool> hidden;
  } cases[] = {
      {"", std::vector<bool>(9, false)},
      {GameEffectManager::Key_HitEffect, {true, true, false, false, false, false, false, false, false}},
      {GameEffectManager::Key_SkillEffect, {false, false, true, true, false, false, false, false, false}},
      {GameEffectManager::Key_Shadow, {false, false, false, false, true, false, false, false, false}},
      {GameEffectManager::Key_ETCEffect, {false, false, false, false, false, true, true, true, true}},
  };
  // Every key is written in each case, so a level of 1 from the case before cannot linger. The
  // overall level is set to 2, which leaves the one key at 1 as the only reason to hide. For the
  // shadow key just place 4 turns true.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    for (std::string_view key :
         {GameEffectManager::Key_Level, GameEffectManager::Key_HitEffect, GameEffectManager::Key_SkillEffect,
          GameEffectManager::Key_Shadow, GameEffectManager::Key_ETCEffect})
      store->SetData(key, key == c.key ? 1 : 2);
    // The case before has filled the caches, and without this its answers would be given again.
    GameEffectManager::ForgetCachingLevels();
    EXPECT_EQ(c.hidden, Layers());
  }
}

// With no level saved for a kind, the overall one decides. Nothing has been asked before the save,
// so no cache has to be dropped.
TEST_F(LayerSwitchTest, AnOverallLevelOfOneWithoutPerKindLevelsHidesEveryLayer) {
  store->SetData(GameEffectManager::Key_Level, 1);
  EXPECT_EQ(std::vector<bool>(9, true), Layers());
}

// Without a manager on the root the link answers null. Once one is added, the effect must appear
// in its HitEffectList, which shows that skills spawn through the same capped list as other hit
// effects.
TEST_F(LayerSwitchTest, TheSkillsHitEffectsComeFromTheRootsManagerWithinItsCap) {
  EXPECT_EQ(nullptr,
            SkillVolumeLinks::Effects().TrySpawnHitEffect("FX_Part", nullptr, base::Vector3::zero(), 1));
  auto* manager = root->gameObject()->AddComponent<GameEffectManager>();
  ASSERT_EQ(GameEffectManager::Instance(), manager);
  engine::Transform* fx =
      SkillVolumeLinks::Effects().TrySpawnHitEffect("FX_Part", nullptr, base::Vector3(1, 0, 0), 1);
  ASSERT_NE(nullptr, fx);
  EXPECT_EQ(fx->position(), base::Vector3(1, 0, 0));
  EXPECT_EQ(1u, manager->HitEffectList.size());
}

}  // namespace
}  // namespace halvane::testing
