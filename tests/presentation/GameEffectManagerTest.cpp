#include "presentation/GameEffectManager.h"

#include <gtest/gtest.h>

#include "data/save/MemoryStorage.h"
#include "data/save/UserSecureDataManager.h"
#include "presentation/PresentationFixture.h"

namespace halvane::testing {
namespace {

class GraphicsSwitchTest : public PresentationFixture {
 protected:
  GraphicsSwitchTest() {
    store->Awake();
    store->Init();
    core->userSecureDataManager = store;
    GameEffectManager::ForgetCachingLevels();
  }
  ~GraphicsSwitchTest() override {
    core->userSecureDataManager = nullptr;
    GameEffectManager::ForgetCachingLevels();
  }
  static std::vector<bool> All() {
    return {GameEffectManager::CantShowEffect(),      GameEffectManager::CantShowHitText(),
            GameEffectManager::CantShowHitEffect(),   GameEffectManager::CantShowItemEffect(),
            GameEffectManager::CantShowSkillEffect(), GameEffectManager::CantShowShadow(),
            GameEffectManager::CantShowETCEffect()};
  }
  savetest::MemoryStorage storage;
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
  GameEffectManager::RefreshAllCachingLevel(2);
  EXPECT_FALSE(GameEffectManager::CantShowShadow());
  GameEffectManager::RefreshHitText(1);
  EXPECT_TRUE(GameEffectManager::CantShowHitText());
}

}  // namespace
}  // namespace halvane::testing
