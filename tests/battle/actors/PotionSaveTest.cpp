// A drunk stat potion is saved with its end time so that a stage started again re-applies it.
#include <gtest/gtest.h>

#include "BuffTestFixture.h"
#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "hub/Core.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace halvane::testing {
namespace {

// The storage outlives the store, which commits to it when the hub's object goes with the engine.
struct PotionStorage {
  savetest::MemoryStorage storage;
};

class PotionSave : protected PotionStorage, public BuffFixture {
 protected:
  PotionSave() {
    hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->appSwitch = hub->AddComponent<AppSwitch>();
    store = hub->AddComponent<UserSecureDataManager>(storage);
    store->Init();
    core->userSecureDataManager = store;
  }
  engine::GameObject* hub = nullptr;
  Core* core = nullptr;
  UserSecureDataManager* store = nullptr;
};

TEST_F(PotionSave, DrunkStatPotionIsSavedWithItsEndTime) {
  Data_Potion potion;
  potion.key = "Item_ETC_Potion_Speed";
  potion.duration = 30;
  const base::DateTime expectedEnd = GameUtils::GetGameTimeAddedSecond(30);
  ASSERT_NE(nullptr, actor->BuffStatus(caster, potion, "Status_Type_MoveSpeed_Rate", 0.2f, 0, 30, nullptr));
  const AppliedPotionData saved = store->GetAppliedPotionData();
  const auto potions = saved.GetPotionDatas<Data_Potion>();
  ASSERT_EQ(1u, potions.size());
  EXPECT_EQ("Item_ETC_Potion_Speed", potions[0].first.key);
  EXPECT_LE((potions[0].second - expectedEnd).TotalSeconds(), 0.001);
  EXPECT_GE((potions[0].second - expectedEnd).TotalSeconds(), -0.001);
  // The saved end is what the buff itself runs to.
  EXPECT_EQ(potions[0].second, actor->durationDatas.at(0)->endTime);
}

}  // namespace
}  // namespace halvane::testing
