// The combat actor base: defaults, resets, the damage road, heals, regeneration and the
// timed invincibility, with the stage and presentation replaced by recording stand-ins.
#include "battle/actors/AIActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/GameUtilsRandom.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/network/NetworkView.h"
#include "support/ActorStandIns.h"

using halvane::AIActor;
using halvane::GameDefine::HitType;
using halvane::testing::ActorLinksScope;
using halvane::testing::StatusCatalogue;

namespace {

// Counts the base's hooks a subclass answers.
struct CountingActor : AIActor {
  // OnDead replaces the base's handling and clears isAlive itself, so a test that goes on using
  // the actor after a death has to set the flag back.
  int deaths = 0;
  std::vector<float> healedGains;
  bool resurrect = false;
  void OnDead(AIActor*) override {
    ++deaths;
    isAlive = false;
  }
  void OnBeHealed(float gain) override { healedGains.push_back(gain); }
  bool CheckCanResurrect() override { return resurrect; }
};

class Actors : public ::testing::Test {
 protected:
  Actors() {
    catalogue.AddGameStats();
    actor = Make("Target", 500);
    attacker = Make("Attacker", 200);
  }
  // RandomValue is static and would outlive the test that set it. The seeded life steal test
  // relies on it being empty, so that draws come from the shared generator.
  ~Actors() override { AIActor::RandomValue = nullptr; }

  CountingActor* Make(const char* name, float maxHp) {
    auto* a = engine::GameObject::Create(name)->AddComponent<CountingActor>();
    a->maxHp = maxHp;
    a->hp = maxHp;
    return a;
  }
  // Call this only after a hit has shown a text, since back() on an empty list is undefined.
  const std::string& LastHitText() const { return links.presentation.hitTexts.back().second->text; }

  engine::TestHost host;
  StatusCatalogue catalogue;
  ActorLinksScope links;
  CountingActor* actor = nullptr;
  CountingActor* attacker = nullptr;
};

TEST_F(Actors, FreshActorDefaults) {
  EXPECT_TRUE(actor->CheckActive());
  EXPECT_FLOAT_EQ(actor->GetHPRatio(), 1.0f);
  EXPECT_FLOAT_EQ(actor->totalAttackDelay(), 0.4f);
  EXPECT_FLOAT_EQ(actor->finalSpeed(), 2.0f);
  EXPECT_TRUE(actor->deadTimer.IsDisposed());
  EXPECT_TRUE(actor->invincibleTimer.IsDisposed());
  // The two rates work in opposite directions: the delay shrinks to 0.4 x (1 - 0.25) = 0.3, while
  // the speed grows to 2 x (1 + 0.5) = 3.
  actor->status().SetStatus_Type_AttackSpeed_Rate(0.25f);
  actor->status().SetStatus_Type_MoveSpeed_Rate(0.5f);
  EXPECT_FLOAT_EQ(actor->totalAttackDelay(), 0.3f);
  EXPECT_FLOAT_EQ(actor->finalSpeed(), 3.0f);
}

TEST_F(Actors, InitializationClearsHitCallbacksButKeepsGimmickHooks) {
  // Asking twice gives the same key, so it is made once and kept. Initialization then yields key2,
  // which shows that the attacker, also created by now, has not used up a number.
  EXPECT_EQ(actor->InteractionKey(), "key1");
  EXPECT_EQ(actor->InteractionKey(), "key1");
  int kept = 0;
  actor->ChangeHPEvent = [](float, float) {};
  actor->DeadEvent = [] {};
  actor->KillCountConditionEvent = [&] { ++kept; };
  actor->HpConditionStatusBuffEvent = [](uint8_t) {};
  actor->Initialization();
  EXPECT_EQ(actor->InteractionKey(), "key2");
  EXPECT_FALSE(actor->ChangeHPEvent);
  EXPECT_FALSE(actor->DeadEvent);
  EXPECT_TRUE(actor->HpConditionStatusBuffEvent);
  // The kill count hook is checked by running it, which proves that the original callback survived
  // and not just that some callback is set.
  actor->AddKillcount();
  EXPECT_EQ(kept, 1);
}

TEST_F(Actors, DirectHitsAndTexts) {
  struct Case {
    float damage;
    bool invincible;
    float hpAfter;
    const char* text;
  };
  // The invincible actor loses nothing and shows 0. A damage of 12.2 is taken exactly, 500 - 12.2
  // = 487.8, but shown rounded up as 13. A damage of 700 stops HP at 0 while the text keeps the
  // full 700.
  for (const Case& c :
       std::vector<Case>{{30, true, 500, "0"}, {12.2f, false, 487.8f, "13"}, {700, false, 0, "700"}}) {
    SCOPED_TRACE(c.damage);
    // Each case starts with a living actor at 500 HP and no aggro records, so the counts below
    // belong to this one hit.
    actor->hp = 500;
    actor->deaths = 0;
    actor->isAlive = true;
    actor->isInvincible = c.invincible;
    links.aggro.records.clear();
    // The reaction counter runs on through the whole loop, so the test compares it with its value
    // just before the hit.
    const int reactions = links.presentation.hitReactions;
    actor->BeHit(HitType::Range, c.damage, attacker);
    EXPECT_FLOAT_EQ(actor->hp, c.hpAfter);
    EXPECT_EQ(LastHitText(), c.text);
    EXPECT_EQ(links.presentation.hitReactions, reactions + 1);
    // The attacker is recorded in the invincible case too, so drawing aggro does not depend on
    // losing HP.
    ASSERT_EQ(links.aggro.records.size(), 1u);
    EXPECT_EQ(links.aggro.records[0].first, attacker);
    EXPECT_EQ(actor->deaths, c.hpAfter == 0 ? 1 : 0);
  }
}

TEST_F(Actors, RatioHitsTakeAShareOfMaximumAndNothingWhileInvincible) {
  // A tenth of 500 takes 50. The second hit would leave 400 if invincibility did not stop it.
  actor->BeHitRatio(HitType::Range, 0.1f);
  EXPECT_FLOAT_EQ(actor->hp, 450);
  actor->isInvincible = true;
  actor->BeHitRatio(HitType::Range, 0.1f);
  EXPECT_FLOAT_EQ(actor->hp, 450);
}

TEST_F(Actors, TestModeHealsToFullInsteadOfDying) {
  links.stage.test = true;
  actor->BeHit(HitType::Range, 900);
  // 900 damage would be fatal at 500 HP. In the stage's test mode HP returns to the maximum and
  // OnDead is not called.
  EXPECT_FLOAT_EQ(actor->hp, 500);
  EXPECT_EQ(actor->deaths, 0);
}

TEST_F(Actors, RolledHitsApplyAsRangeOrCritical) {
  struct Case {
    HitType rolled;
    HitType applied;
  };
  for (const Case& c : std::vector<Case>{{HitType::Magic, HitType::Range},
                                         {HitType::True, HitType::Range},
                                         {HitType::SkillMelee, HitType::Range},
                                         {HitType::Critical, HitType::Critical}}) {
    // The roll fixed here supplies both the hit type and the damage. The call below passes a
    // damage of 0, so the HP lost can come only from the rolled 10.
    links.stage.roll = {c.rolled, 10};
    actor->BeHit(c.rolled, 0, nullptr, attacker, 1);
    EXPECT_EQ(links.presentation.hitTexts.back().first, c.applied);
  }
  // Four rolled hits of 10 from 500 leave 460, so Critical adds no extra damage at this point: the
  // roll is taken as final.
  EXPECT_FLOAT_EQ(actor->hp, 460);
}

TEST_F(Actors, RolledMissRecordsZeroAndGivesHitRecovery) {
  // The attacker starts below its maximum of 200, otherwise the recovery of 5 would have no room
  // to show.
  attacker->hp = 100;
  attacker->status().SetStatus_Type_HP_HitRecover(5);
  links.stage.roll = {HitType::Range, 0};
  actor->BeHit(HitType::Range, 0, nullptr, attacker, 1);
  EXPECT_FLOAT_EQ(actor->hp, 500);
  // A roll of 0 counts as a miss whatever its type. It still reaches the aggro record, with damage
  // 0, and still pays the attacker its recovery.
  EXPECT_EQ(links.presentation.hitTexts.back().first, HitType::Miss);
  ASSERT_EQ(links.aggro.records.size(), 1u);
  EXPECT_FLOAT_EQ(links.aggro.records[0].second, 0);
  EXPECT_FLOAT_EQ(attacker->hp, 105);
}

TEST_F(Actors, InactiveTargetIgnoresRolledHits) {
  attacker->hp = 100;
  attacker->status().SetStatus_Type_HP_HitRecover(5);
  links.stage.roll = {HitType::Range, 40};
  // An inactive target stops the hit before any effect: the 40 damage, the text and the attacker's
  // recovery are all skipped.
  actor->isActive = false;
  actor->BeHit(HitType::Range, 0, nullptr, attacker, 1);
  EXPECT_FLOAT_EQ(actor->hp, 500);
  EXPECT_TRUE(links.presentation.hitTexts.empty());
  EXPECT_FLOAT_EQ(attacker->hp, 100);
}

TEST_F(Actors, SetHPGoesThroughTheDamageRoad) {
  actor->hp = 10;
  // Asking for 1000 gives 500, because the target value is capped at the maximum.
  actor->SetHP(2 * actor->maxHp);
  EXPECT_FLOAT_EQ(actor->hp, 500);
  actor->SetHP(0);
  EXPECT_FLOAT_EQ(actor->hp, 0);
  // Setting HP to 0 is carried out as a critical hit for the difference, 500 - 0, so it shows a
  // text and leads to OnDead like any fatal hit.
  EXPECT_EQ(links.presentation.hitTexts.back().first, HitType::Critical);
  EXPECT_EQ(LastHitText(), "500");
  EXPECT_EQ(actor->deaths, 1);
}

TEST_F(Actors, MaximumHPFollowsTheStatus) {
  actor->maxHp = 100;
  actor->status().SetStatus_Type_HP(120);
  actor->hp = 70;
  actor->UpdateHPSlider();
  EXPECT_FLOAT_EQ(actor->maxHp, 120);
  // A rise of the maximum is added to the current HP as well: 100 to 120 turns 70 into 90.
  EXPECT_FLOAT_EQ(actor->hp, 90);
  actor->status().SetStatus_Type_HP(100);
  actor->UpdateHPSlider();
  // A fall of the maximum takes nothing away while the current HP still fits, and 90 is below 100.
  EXPECT_FLOAT_EQ(actor->hp, 90);
  actor->status().SetStatus_Type_HP(120);
  actor->UpdateHPSlider();
  // HP now lies above the coming maximum of 100, so this time the fall has to cut it down.
  actor->hp = 110;
  actor->status().SetStatus_Type_HP(100);
  links.presentation.hpSliderActive = false;  // a hidden bar still follows the status
  actor->UpdateHPSlider();
  EXPECT_FLOAT_EQ(actor->maxHp, 100);
  EXPECT_FLOAT_EQ(actor->hp, 100);
}

TEST_F(Actors, HealsClampAndShowOnlyWhenMissingHP) {
  struct Case {
    float missing;
    float heal;
    bool cantShow;
    halvane::GameDefine::AiActorType type;
    bool forceView;
    float hpAfter;
    bool text;
  };
  using halvane::GameDefine::AiActorType;
  // At 0 or 0.05 missing HP no text appears, though the small gap is still filled. With
  // cantShowHitText set, a Hero's heal is shown and a Monster's is not. A negative heal leaves HP
  // at 400 but still shows its text.
  for (const Case& c : std::vector<Case>{{0, 50, false, AiActorType::Hero, true, 500, false},
                                         {0.05f, 10, false, AiActorType::Hero, true, 500, false},
                                         {5, 10, false, AiActorType::Hero, true, 500, true},
                                         {100, 10, true, AiActorType::Hero, true, 410, true},
                                         {100, 10, true, AiActorType::Monster, true, 410, false},
                                         {100, -10, false, AiActorType::Monster, true, 400, true}}) {
    SCOPED_TRACE(c.missing);
    links.presentation.healTexts.clear();
    links.presentation.cantShowHitText = c.cantShow;
    actor->actorType = c.type;
    actor->hp = 500 - c.missing;
    actor->BeHealed(c.heal, c.forceView);
    EXPECT_NEAR(actor->hp, c.hpAfter, 1e-3);
    EXPECT_EQ(links.presentation.healTexts.size(), c.text ? 1u : 0u);
    if (c.text) {
      // The text shows the amount asked for, not the amount gained: with 5 missing, a heal of 10
      // reads as 10.
      EXPECT_EQ(links.presentation.healTexts[0]->text, halvane::ShownNumber(c.heal));
    }
  }
  // OnBeHealed receives the real gain and is called even when it is zero: first for the heal at
  // full HP, last for the negative heal.
  EXPECT_FLOAT_EQ(actor->healedGains[0], 0);
  EXPECT_FLOAT_EQ(actor->healedGains.back(), 0);
}

TEST_F(Actors, LifeStealHealsAShareOfTheDamage) {
  attacker->hp = 100;
  // Slot 0 holds the chance and slot 1 the share of the damage. A fixed draw of 0.5 passes a
  // chance of 1, and 200 x 0.1 = 20 lifts HP from 100 to 120.
  attacker->status().SetStatus_Type_Vampire(0, 1.0f);
  attacker->status().SetStatus_Type_Vampire(1, 0.1f);
  AIActor::RandomValue = [] { return 0.5f; };
  attacker->HPRecoverAfterHitEnemy(200);
  EXPECT_FLOAT_EQ(attacker->hp, 120);
  attacker->status().SetStatus_Type_Vampire(0, 0.0f);
  attacker->HPRecoverAfterHitEnemy(200);
  EXPECT_FLOAT_EQ(attacker->hp, 120);
}

// The steal is drawn from the shared generator: one seed steals on the same hits every run, and a
// party without life steal draws nothing (the seeded stream of the rest of the fight stays put).
TEST_F(Actors, LifeStealFollowsTheSeedAndDrawsOnlyWithAChance) {
  attacker->status().SetStatus_Type_Vampire(1, 0.01f);
  const auto stealsOver64Hits = [&](float chance) {
    // Seeding inside the helper starts every run at the same point of the stream, which makes two
    // runs comparable.
    halvane::GameUtils::SeedSysRand(20260101);
    attacker->status().SetStatus_Type_Vampire(0, chance);
    std::vector<bool> steals;
    for (int i = 0; i < 64; ++i) {
      // HP returns to 100 before each hit. A steal adds 100 x 0.01 = 1, so anything above 100
      // marks one.
      attacker->hp = 100;
      attacker->HPRecoverAfterHitEnemy(100);
      steals.push_back(attacker->hp > 100);
    }
    return steals;
  };
  const std::vector<bool> first = stealsOver64Hits(0.5f);
  EXPECT_EQ(first, stealsOver64Hits(0.5f));
  // Two runs that always steal, or never do, would also be equal. These two lines make sure that
  // the draws decide the outcome.
  EXPECT_NE(0, std::count(first.begin(), first.end(), true));
  EXPECT_NE(0, std::count(first.begin(), first.end(), false));

  EXPECT_EQ(std::vector<bool>(64, false), stealsOver64Hits(0.0f));
  // The run with no chance has just seeded the generator, so this must be the first number of the
  // stream. A single draw during the 64 hits would have moved it on, and the comparison after
  // reseeding would fail.
  const double next = halvane::GameUtils::SysRand().NextDouble();
  halvane::GameUtils::SeedSysRand(20260101);
  EXPECT_EQ(halvane::GameUtils::SysRand().NextDouble(), next);
}

TEST_F(Actors, RegenerationTicksOneSecondAfterTheLastHit) {
  actor->status().SetStatus_Type_HP_SecondRecover(3);
  actor->BeHit(HitType::Range, 50);
  host.RunFor(0.7);
  actor->BeHit(HitType::Range, 50);  // restarts the rhythm
  host.RunFor(0.7);
  // This is 1.4 seconds after the first hit but 0.7 after the second. A rhythm left over from the
  // first hit would already have given 403.
  EXPECT_FLOAT_EQ(actor->hp, 400);
  host.RunFor(0.35);
  EXPECT_FLOAT_EQ(actor->hp, 403);  // one interval only, never doubled
  host.RunFor(1.0);
  EXPECT_FLOAT_EQ(actor->hp, 406);
}

TEST_F(Actors, TimedInvincibilityOutlastsTheStageLevelEnd) {
  actor->StartInvincible(3);
  ASSERT_EQ(links.presentation.spawned.size(), 1u);
  host.RunFor(1.0);
  // The stage-level end comes 1 second into the 3 and has no effect, because cantQuitInvincible is
  // set while the timed kind runs.
  actor->TryInvincibleQuit();
  EXPECT_TRUE(actor->isInvincible);
  host.RunFor(1.9);
  EXPECT_TRUE(actor->isInvincible);
  // This brings the total to 3.1 seconds, just past the end. The expiry clears both flags and
  // returns the spawned effect.
  host.RunFor(0.2);
  EXPECT_FALSE(actor->isInvincible);
  EXPECT_FALSE(actor->cantQuitInvincible);
  EXPECT_EQ(links.presentation.Outstanding(), 0u);
}

TEST_F(Actors, StageLevelInvincibilityEndsUnlessDebugHoldsIt) {
  // The flag is set directly, without StartInvincible, so cantQuitInvincible stays off and only
  // the stage's debug switch can hold the state.
  actor->isInvincible = true;
  links.stage.testInvincible = true;
  actor->TryInvincibleQuit();
  EXPECT_TRUE(actor->isInvincible);
  links.stage.testInvincible = false;
  actor->TryInvincibleQuit();
  EXPECT_FALSE(actor->isInvincible);
}

TEST_F(Actors, RestartOrResetOfTimedInvincibilityReturnsTheShield) {
  actor->StartInvincible(3);
  actor->StartInvincible(3);
  // The second start gives back the first shield before it takes its own. Without that, two would
  // be outstanding and one would be lost.
  EXPECT_EQ(links.presentation.Outstanding(), 1u);
  // ResetTimers must undo everything the expiry would have undone, since the disposed timer will
  // no longer fire to do it.
  actor->ResetTimers();
  EXPECT_EQ(links.presentation.Outstanding(), 0u);
  EXPECT_FALSE(actor->isInvincible);
  EXPECT_FALSE(actor->cantQuitInvincible);
  EXPECT_TRUE(actor->invincibleTimer.IsDisposed());
}

TEST_F(Actors, DisableKeepsSpawnAndInvincibleTimers) {
  actor->StartInvincible(5);
  // These timers do nothing and the host is not run here, so a disposed one can only be the work
  // of the disable.
  actor->spawnTimer = engine::Timer(5, [] {});
  actor->deadTimer = engine::Timer(5, [] {});
  actor->killCount = 3;
  actor->gameObject()->SetActive(false);
  EXPECT_TRUE(actor->deadTimer.IsDisposed());
  EXPECT_FALSE(actor->spawnTimer.IsDisposed());
  EXPECT_FALSE(actor->invincibleTimer.IsDisposed());
  EXPECT_EQ(actor->killCount, 0);
}

TEST_F(Actors, RespawnTimerRunsItsActionOnce) {
  int runs = 0;
  actor->StartRespawnTimer(
      actor->gameObject(), 1, [] { return true; }, [&] { ++runs; });
  host.RunFor(3);
  EXPECT_EQ(runs, 1);
  // The condition passed in always answers true, so a false here means it was dropped once the
  // respawn had run.
  EXPECT_FALSE(actor->CheckRespawnStart()());
}

TEST_F(Actors, NetworkHitsApplyWhenTheCallReturnsAndDeathIsSentOnce) {
  links.stage.network = true;
  engine::OfflineRoom room;
  engine::NetworkRoom::Bind(&room);
  actor->photonView = room.AddView(actor->gameObject(), room.localActorNumber());
  attacker->photonView = room.AddView(attacker->gameObject(), room.localActorNumber());
  // The calls are registered after both views are set and before the first hit, which travels
  // through them.
  actor->RegisterNetworkCalls();
  actor->ReduceHP(HitType::Range, attacker, 600);
  // In a network stage ReduceHP only sends the hit. HP changes when the call comes back through
  // the room, some frames later.
  EXPECT_FLOAT_EQ(actor->hp, 500);
  ASSERT_TRUE(host.RunUntil([&] { return actor->hp == 0; }, 5));
  // HP is 0 but OnDead has not run: the death is itself a network call, and this flag marks it as
  // under way.
  EXPECT_TRUE(actor->sendingDeadState);
  EXPECT_EQ(actor->deaths, 0);
  // This hit arrives while the death is still being sent. The flag keeps it from sending a second
  // one, so deaths ends at 1.
  actor->ReduceHP(HitType::Range, attacker, 10);  // a further hit at 0 HP
  host.StepFrames(3);
  EXPECT_EQ(actor->deaths, 1);
  EXPECT_FALSE(actor->sendingDeadState);
  // The room is a local object and was bound by pointer, so it is unbound before it goes out of
  // scope.
  engine::NetworkRoom::Bind(nullptr);
}

}  // namespace
