/*
 * Checks the gimmicks a hero gets from its passive skill, from the catalogue row to the cast. A
 * test writes a skill row and gives it to the hero, whose refresh builds the gimmick, then changes
 * kills or HP and raises the matching event. The gimmick answers with a cast in the call log,
 * tokens on a turning ring or a value in the store. The row has to be filled in before the
 * refresh.
 */
#include <gtest/gtest.h>

#include "core/GameUtilsGeometry.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/SkillGimmicks.h"
#include "battle/skills/RotateObjectComponent.h"
#include "battle/skills/SkillComponentTypes.h"
#include "data/balance/BalanceRows.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"

namespace halvane::testing {
namespace {

using GimmickType = GameDefine::SkillGimmickType;

class SkillGimmicks : public HeroFixture {
 protected:
  // The catalogue comes from the base fixture, so it is built before the scope and outlives it.
  // The hero is spawned last, once the hub, its pools and the templates exist.
  SkillGimmicks() : scope(catalogue.Rows()) {
    auto* hubObject = engine::GameObject::Create(Core::ObjectName);
    core = hubObject->AddComponent<Core>();
    auto* pool =
        hubObject->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
    core->inGamePools = hubObject->AddComponent<InGamePools>(pool);
    core->userSecureDataManager = &store;
    RegisterSkillObjectTemplates();
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "Token",
                                                [](engine::GameObject&) {});
    Skill("Hero_Skill_Burst", 0).CoolTime = 4;
    hero = Spawn();
    hero->HeroDataIndex = 5;
  }

  // A second call with the same key replaces the row, so a reference from the first call should
  // not be used after it. The index grows with the table, which keeps rows with different keys
  // apart.
  MSP_Hero_Skill& Skill(const std::string& key, int32_t gimmick, std::vector<std::string> values = {}) {
    auto row = std::make_shared<MSP_Hero_Skill>();
    row->Key = key;
    row->Index = static_cast<int32_t>(catalogue.Rows().Rows<MSP_Hero_Skill>().size()) + 60;
    row->SkillProperty = 1;
    row->SkillType = 2;
    row->SkillGimmick_Type = gimmick;
    std::vector<base::Text> texts;
    for (const std::string& v : values) texts.emplace_back(v);
    row->SkillGimmick_Var = texts;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Hero_Skill>(), key, row);
    return *row;
  }
  // The hero's costume carries the skill as its passive; the hero's refresh makes the gimmick.
  void Give(const std::string& key) {
    // The whole list is replaced, so another Give leaves only the new skill as passive.
    catalogue.Rows().Rows<MSP_Costume>().at("Costume_7")->PassiveSkill_01 =
        std::vector<base::Text>{base::Text(key)};
    hero->RefreshSpecialGimmicType();
  }
  std::vector<std::string> Casts() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("no anim ", 0) == 0) out.push_back(c);
    return out;
  }
  void Kill() {
    // Raised before the event, because the gimmick reads the count inside it and may set it back
    // to 0.
    ++hero->killCount;
    if (hero->KillCountConditionEvent) hero->KillCountConditionEvent();
  }
  void SetHp(float ratio, uint8_t hitState) {
    hero->hp = hero->maxHp * ratio;
    if (hero->HpConditionStatusBuffEvent) hero->HpConditionStatusBuffEvent(hitState);
  }
  // Null when the hero has no kill count gimmick. Each call looks the ring up again, so it follows
  // a gimmick rebuilt by Give.
  RotateObjectComponent* Ring() const {
    auto* g = dynamic_cast<KillCountConditionGimmick*>(hero->CachedGimmick(GimmickType::KillCountCondition));
    return g ? g->_rotator.Get() : nullptr;
  }

  ScopedBalanceRows scope;
  Core* core = nullptr;
  Player* hero = nullptr;
};

TEST_F(SkillGimmicks, AKillCountAddsATokenEveryUpCountKillsAndFiresAtTheMaximum) {
  // The first value over the second is the number of kills per token: 10 / 5 gives one every 2
  // kills. The tenth kill brings the fifth token and the cast.
  Skill("Hero_Skill_Kills", 5, {"10", "5", "2", "Hero_Skill_Burst", "Token", "3", "90"});
  Give("Hero_Skill_Kills");
  ASSERT_NE(nullptr, Ring());
  std::vector<size_t> tokens;
  for (int i = 0; i < 10; ++i) {
    Kill();
    tokens.push_back(Ring()->_rotateItems.size());
  }
  EXPECT_EQ((std::vector<size_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5}), tokens);
  EXPECT_EQ(1u, Casts().size());
  EXPECT_EQ(0, hero->killCount);

  // Kills in the cool time leave the count at 0 and add nothing; the ring empties after it.
  Kill();
  Kill();
  EXPECT_EQ(0, hero->killCount);
  EXPECT_EQ(5u, Ring()->_rotateItems.size());
  // 110 steps are 2.2 seconds, past the cool time. Counting then restarts from 0, so it takes two
  // more kills to bring a token.
  Physics(110);
  EXPECT_TRUE(Ring()->_rotateItems.empty());
  Kill();
  Kill();
  EXPECT_EQ(1u, Ring()->_rotateItems.size());
}

TEST_F(SkillGimmicks, LevelZeroShowsATokenEveryKillAndALevelAboveTheMaximumNone) {
  struct Case {
    const char* level;
    size_t tokensAfterThree;
  };
  // Level 0 cannot divide the maximum and means a token on every kill. With 20, the whole-number
  // result of 3 / 20 is 0, and no token appears.
  for (const Case c : {Case{"0", 3}, Case{"20", 0}}) {
    SCOPED_TRACE(c.level);
    Skill("Hero_Skill_Kills", 5, {"3", c.level, "2", "Hero_Skill_Burst", "Token", "3", "90"});
    calls.clear();
    hero->killCount = 0;
    // The rebuilt gimmick must not inherit the cool time started by the case before, or its third
    // kill would cast nothing.
    Give("Hero_Skill_Kills");
    Kill();
    Kill();
    const size_t beforeFiring = Ring()->_rotateItems.size();
    Kill();
    EXPECT_EQ(c.tokensAfterThree, Ring()->_rotateItems.size());
    EXPECT_LE(beforeFiring, c.tokensAfterThree);
    EXPECT_EQ(1u, Casts().size());
  }
}

TEST_F(SkillGimmicks, AKillGimmickWithoutItsSkillCountsAndResetsButCastsNothing) {
  Skill("Hero_Skill_Kills", 5, {"2", "1", "1", "No_Such_Skill", "Token", "3", "90"});
  Give("Hero_Skill_Kills");
  Kill();
  Kill();
  EXPECT_EQ(0, hero->killCount);
  EXPECT_TRUE(Casts().empty());
  EXPECT_EQ(1u, Ring()->_rotateItems.size());
}

TEST_F(SkillGimmicks, TheRingSpreadsItsTokensAndTurnsAtItsSpeed) {
  // 30 / 10 gives a token every 3 kills, so 9 kills make three tokens and stay well short of
  // firing.
  Skill("Hero_Skill_Kills", 5, {"30", "10", "2", "Hero_Skill_Burst", "Token", "3", "90"});
  Give("Hero_Skill_Kills");
  for (int i = 0; i < 9; ++i) Kill();
  RotateObjectComponent* ring = Ring();
  ASSERT_EQ(3u, ring->_rotateItems.size());
  for (size_t i = 0; i < 3; ++i) {
    // Angles run from +z towards +x at radius 3: the second token, at 120 degrees, sits near x
    // 2.598, z -1.5.
    const float a = 120.0f * static_cast<float>(i) * GameUtils::kDeg2Rad;
    const base::Vector3 p = ring->_rotateItems[i]->transform()->localPosition();
    EXPECT_NEAR(3 * std::sin(a), p.x, 1e-3) << i;
    EXPECT_NEAR(3 * std::cos(a), p.z, 1e-3) << i;
  }
  EXPECT_TRUE(ring->gameObject()->activeSelf());
  Physics(10);
  // Ten steps are 0.2 seconds, which at 90 degrees per second makes 18 degrees.
  EXPECT_NEAR(90 * 0.2, ring->transform()->eulerAngles().y, 0.1);
}

TEST_F(SkillGimmicks, TheSkillModeFiresOnceAndAgainWhenItsCoolTimeEndsBelowTheRatio) {
  Skill("Hero_Skill_Low", 4, {"0", "0.3", "0", "0"}).CoolTime = 1;
  Give("Hero_Skill_Low");
  SetHp(0.5f, 0);
  EXPECT_TRUE(Casts().empty());
  SetHp(0.25f, 1);  // a heal: another hit state
  EXPECT_TRUE(Casts().empty());
  SetHp(0.25f, 0);
  EXPECT_EQ(1u, Casts().size());
  // Still below the ratio, but the cool time of 1 second holds the second cast back.
  SetHp(0.2f, 0);
  EXPECT_EQ(1u, Casts().size());
  // 55 steps are 1.1 seconds. No event is raised here: the end of the cool time checks the HP by
  // itself.
  Physics(55);
  EXPECT_EQ(2u, Casts().size());
  // Back above the ratio when the cool time ends: nothing more.
  hero->hp = hero->maxHp;
  Physics(55);
  EXPECT_EQ(2u, Casts().size());
}

TEST_F(SkillGimmicks, TheStatusModeHoldsItsEffectWhileTheHeroIsAtOrAboveTheRatio) {
  auto effect = std::make_shared<MSP_StatusEffect>();
  effect->Key = "Effect_Guard";
  effect->Group = 77;
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_StatusEffect>(), std::string("Effect_Guard"), effect);
  auto& row = Skill("Hero_Skill_High", 4, {"1", "0.8", "1", "1"});
  row.StatusEffect_ID = base::Text("Effect_Guard");
  Give("Hero_Skill_High");
  const int32_t index = row.Index;
  SetHp(0.85f, 1);
  EXPECT_EQ(1, store.GetContinueExtraSkillGimmickValue(index));
  // Another event above the ratio leaves the value at 1 and does not stack it.
  SetHp(0.9f, 0);
  EXPECT_EQ(1, store.GetContinueExtraSkillGimmickValue(index));
  SetHp(0.7f, 0);
  EXPECT_EQ(0, store.GetContinueExtraSkillGimmickValue(index));
  EXPECT_TRUE(Casts().empty());

  // An effect that is not a row: nothing ever happens.
  row.StatusEffect_ID = base::Text("Effect_Missing");
  // Given again after the edit, so that the gimmick is rebuilt from the changed row.
  Give("Hero_Skill_High");
  SetHp(0.9f, 1);
  EXPECT_EQ(0, store.GetContinueExtraSkillGimmickValue(index));
}

}  // namespace
}  // namespace halvane::testing
