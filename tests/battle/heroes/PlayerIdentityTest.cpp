// The hero's identity and its HP bar's nickname, the debug passive status, the level-up effect
// and the controller's wall-slide probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/heroes/HeroFixture.h"
#include "core/AccountIdentityLink.h"
#include "engine/Engine.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"

namespace halvane::testing {
namespace {

// Registers itself as the account link on construction and clears the link on destruction, so the
// pointer never outlives the object and the next test does not inherit this account.
struct DeviceAccount final : AccountIdentityLink {
  DeviceAccount() { SetInstance(this); }
  ~DeviceAccount() override { SetInstance(nullptr); }
  int32_t GetUniqueID() override { return 77; }
  std::string GetNickName() override { return "Mira"; }
};

// Remembers the last nickname pushed to the bar and ignores gauge and visibility calls, so a test
// can tell whether the hero wrote its name there.
struct NamedBar final : HPSliderLink {
  std::string nickname;
  void UpdateGauge(float, float) override {}
  void SetHPBar(bool, bool) override {}
  void SetNickname(const std::string& name) override { nickname = name; }
};

class HeroIdentity : public HeroFixture {
 protected:
  // Being a member, the account is registered before the test body spawns a hero and unregistered
  // before the HeroFixture base is torn down.
  DeviceAccount account;
};

// Both lookups go through the same getters. The controlled hero answers from the account link and
// the store's game server, another hero from its OtherPlayerData.
TEST_F(HeroIdentity, TheControlledHeroIsThisDevicesAccountAndOthersTheirDatas) {
  store.SetGameServer(3);
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<NamedBar>();
  stage.bar = bar;
  Player* mine = Spawn();
  // Control is assigned before Init, because the bar is expected to show the account's name as
  // soon as Init returns.
  stage.controlled = mine;
  mine->Init("", 0);
  EXPECT_EQ(77, mine->UniqueID());
  EXPECT_EQ(3, mine->ServerID());
  EXPECT_EQ("Mira", mine->NickName());
  EXPECT_EQ("Mira", bar->nickname);

  // Without data a hero that is not controlled reports zero for both IDs, and its nickname is the
  // text "0" rather than an empty string.
  Player* other = Spawn();
  EXPECT_EQ(0, other->UniqueID());
  EXPECT_EQ(0, other->ServerID());
  EXPECT_EQ("0", other->NickName());
  auto data = std::make_shared<OtherPlayerData>();
  data->UniqueID = 9;
  data->ServerID = 2;
  data->Nickname = "Rook";
  other->SetOtherPlayerData(data);
  EXPECT_EQ(9, other->UniqueID());
  EXPECT_EQ(2, other->ServerID());
  EXPECT_EQ("Rook", other->NickName());
}

// The blanks around the first type name must be trimmed before lookup. A stat stored as a _0 and
// _1 pair takes StatusValue_0 and StatusValue_1 (10 and 20) and leaves StatusValue out; a stat
// with a single entry takes StatusValue (5). An unknown name still returns a status object, with
// no entries, so the caller need not expect null.
TEST_F(HeroIdentity, TheDebugPassiveStatusBuffsOneOrBothValuesOfItsStat) {
  Player* hero = Spawn();
  hero->StatusType = "  Status_Type_ATK_Base ";
  hero->StatusValue = 5;
  hero->StatusValue_0 = 10;
  hero->StatusValue_1 = 20;
  std::shared_ptr<MSP_Status> pair = hero->GetStatus();
  EXPECT_FLOAT_EQ(10, pair->StoredValue("Status_Type_ATK_Base_0"));
  EXPECT_FLOAT_EQ(20, pair->StoredValue("Status_Type_ATK_Base_1"));

  hero->StatusType = "Status_Type_Arrow_Equip_Count";
  std::shared_ptr<MSP_Status> one = hero->GetStatus();
  EXPECT_FLOAT_EQ(5, one->StoredValue("Status_Type_Arrow_Equip_Count"));

  hero->StatusType = "Status_Type_Unknown";
  EXPECT_EQ(0, hero->GetStatus()->Count());
}

TEST_F(HeroIdentity, TheLevelUpEffectComesFromThePoolUnderTheHero) {
  Player* hero = Spawn();
  hero->PlayerLevelUpEffect();  // no hub: nothing to spawn from
  auto* hub = engine::GameObject::Create(Core::ObjectName);
  Core* core = hub->AddComponent<Core>();
  auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
  core->inGamePools = hub->AddComponent<InGamePools>(pool);
  // The key is the pool's folder plus the effect name. An empty template is enough, since the test
  // looks only at the effect's parent, scale and position.
  engine::TemplateRegistry::Global().Register(std::string("InGamePools/") + Player::LevelUpEffectName,
                                              [](engine::GameObject&) {});
  // The hero is scaled to 2 so that the local scale of 1 checked below shows the effect inheriting
  // its parent's size instead of cancelling it out.
  hero->transform()->SetLocalScale(base::Vector3(2, 2, 2));
  hero->PlayerLevelUpEffect();
  engine::Transform* effect = hero->transform()->Find(Player::LevelUpEffectName);
  ASSERT_NE(nullptr, effect);
  EXPECT_TRUE(core->inGamePools->IsSpawned(effect));
  EXPECT_FLOAT_EQ(1, effect->localScale().x);
  EXPECT_FLOAT_EQ(0, effect->localPosition().sqrMagnitude());
  // The registry is global, so a template left behind would be visible to later tests.
  engine::TemplateRegistry::Global().Unregister(std::string("InGamePools/") + Player::LevelUpEffectName);
}

// The probe takes a start point and a direction and returns the direction still open. The result
// keeps the length of what remains instead of being stretched back to 1, so a diagonal move along
// a wall is slower than a free one.
TEST_F(HeroIdentity, AMoveIntoAWallSlidesAlongItAndStopsInACorner) {
  Player* hero = Spawn();
  PlayerController* controller = hero->playerController.Get();
  ASSERT_NE(nullptr, controller);
  const auto wall = [](const char* tag, base::Vector3 at, base::Vector3 size) {
    engine::GameObject* object = engine::GameObject::Create("Wall");
    object->SetTag(tag);
    object->transform()->SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->size = size;
    return object;
  };
  // Away from the hero's own body.
  const base::Vector3 src(20, 0, 20);
  const base::Vector3 diagonal = base::Vector3(1, 0, 1).normalized();
  // Nothing ahead: the direction as it is.
  EXPECT_FLOAT_EQ(diagonal.x, controller->CheckPositionArea(src, diagonal).x);

  // The wall is 0.2 thick and centred 0.5 ahead, so its near face is 0.4 away along z. The
  // diagonal (0.707, 0, 0.707) loses its z part and leaves (0.707, 0, 0).
  engine::GameObject* ahead = wall("MapObject", src + base::Vector3(0, 0, 0.5f), {10, 1, 0.2f});
  base::Vector3 slid = controller->CheckPositionArea(src, diagonal);
  EXPECT_NEAR(diagonal.x, slid.x, 1e-4);
  EXPECT_NEAR(0, slid.y, 1e-4);
  EXPECT_NEAR(0, slid.z, 1e-4);

  // The slide runs into a second wall: no move at all.
  wall("MapObject", src + base::Vector3(0.5f, 0, 0), {0.2f, 1, 10});
  EXPECT_NEAR(0, controller->CheckPositionArea(src, diagonal).sqrMagnitude(), 1e-6);

  // A wall of another kind does not count.
  engine::Destroy(ahead);
  // A step runs between destroying the wall and the next probe, so that the old collider is gone
  // by then. The side wall from the corner case still stands, which is why the next probe runs
  // straight along z, parallel to it.
  host.Step();
  wall("Untagged", src + base::Vector3(0, 0, 0.5f), {10, 1, 0.2f});
  const base::Vector3 through = controller->CheckPositionArea(src, base::Vector3(0, 0, 1));
  EXPECT_NEAR(1, through.z, 1e-4);

  // In 2D only path obstacles count, within checkDist.
  const base::Vector2 src2(50, 50);
  const base::Vector2 diagonal2 = base::Vector2(1, 1).normalized();
  // The block's lower face is at y 50.03, only 0.03 from the start point. The first probe passes
  // through it because it has no NavObstacle2D; once that is added, the same diagonal loses its y
  // part and keeps x at 0.707.
  engine::GameObject* block = engine::GameObject::Create("Block");
  block->transform()->SetPosition(base::Vector3(50, 50.04f, 0));
  block->AddComponent<engine::BoxCollider2D>()->size = base::Vector2(10, 0.02f);
  EXPECT_NEAR(diagonal2.y, controller->CheckPositionArea2D(src2, diagonal2).y, 1e-4);
  block->AddComponent<engine::NavObstacle2D>();
  const base::Vector2 slid2 = controller->CheckPositionArea2D(src2, diagonal2);
  EXPECT_NEAR(diagonal2.x, slid2.x, 1e-4);
  EXPECT_NEAR(0, slid2.y, 1e-4);
}

// Index 1 picks 5 from the types and 2 from the flights, while the bullet list has a single entry
// and so falls back. The reset hooks are checked by their trace in the call log and by the emptied
// potion data.
TEST_F(HeroIdentity, DebugHooksSetShotCardsByIndexAndResetSkillsAndPotions) {
  Player* hero = Spawn();
  hero->Test_ShotType = {3, 5};
  hero->Test_ShotFlight = {10000, 2};
  hero->Test_ShotBullet = {1};
  // Drops what spawning may have logged, because the whole log is compared below.
  calls.clear();
  hero->TestShotIndex = 1;
  hero->Test_UpdateShot();
  // A list shorter than the index keeps the current card.
  EXPECT_EQ((HeroCallLog{"type 5", "flight 2", "bullet 10000"}), calls);

  calls.clear();
  hero->Test_ResetAllSkills();
  hero->Test_RestPotionCoolTimes();
  EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "skill init reset"));

  store.AddAppliedPotionIdentity("potion", base::DateTime(2030, 1, 1, 0, 0, 0, 0, base::DateTimeKind::Utc));
  hero->Test_AppliedPotionData_ResetTime();
  EXPECT_TRUE(store.GetAppliedPotionData().appliedPotionDatas.empty());
}

}  // namespace
}  // namespace halvane::testing
