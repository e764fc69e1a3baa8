// A monster's priority skill and its pattern steps on a stepped clock with scripted draws: the
// step rolls, the cool-down marks, the choice between the normal attack and the patterns, safe
// rooms, the attack loop's timer, and the monster keys' range classes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/actors/ActorMotionLinks.h"
#include "battle/skills/SkillLinks.h"
#include "core/ScriptedRandom.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "support/ActorRosterStandIn.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/MonsterFixture.h"
#include "world/monsters/NavigationController.h"
#include "world/stage/data/MonsterDataUtils.h"

using namespace monstertest;
using halvane::Data_SkillPattern;
using halvane::MonsterDataUtils;
using halvane::MSP_Monster_Skill;

namespace {

// The skills' dispatch casts a monster's attack by first putting up its warning mark: the marks
// are the attacks cast, in order.
class RecordingCaster final : public halvane::SkillMarkLink {
 public:
  // Installs itself in a static link and takes itself out on destruction, so at most one recorder
  // can be live at a time and a finished test leaves no dangling pointer behind.
  RecordingCaster() { halvane::SkillLinks::mark = this; }
  ~RecordingCaster() override { halvane::SkillLinks::mark = nullptr; }
  void SpawnMarkToActor(halvane::AIActor*, double) override {}
  // Records the key and returns false without running either callback, so nothing that hangs on
  // them happens here. A null skill is recorded as an empty string, which keeps the count of casts
  // right.
  bool SpawnMarkToActor(halvane::AIActor*, std::shared_ptr<const halvane::Data_Skill> skill,
                        std::function<void()>, std::function<void()>, double) override {
    casts.push_back(skill ? skill->key : std::string());
    return false;
  }
  std::vector<std::string> casts;
};

// Ties scripted draws, recorded casts and a hero roster to one monster test. A test writes its
// rows into the balance tables, brings the monster up from its key, pushes draws, and then reads
// the casts and the controller's cool-down table.
class MonsterSkillsTest : public MonsterTest {
 protected:
  MonsterSkillsTest() : scopedRandom_(&draws) { AnimateModels(); }

  // A fighter without a normal attack whose patterns are the given JSON list.
  std::string Fighter(const std::string& key, const std::string& patterns, std::string normalAttack = "0") {
    // Works on a copy, so the sample row keeps its own values. The new row has to be in the table
    // before Up() is called with the returned key.
    auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Boss_Fire_0"));
    row->Key = key;
    row->NormalAttack = std::move(normalAttack);
    row->Skill_JSON = patterns;
    balance.SetRow(key, row);
    return key;
  }
  // A monster skill copied from a sample row under a new key and cool time.
  std::string Skill(const std::string& from, const std::string& key, float coolTime) {
    // The copied row differs from its sample only in key and cool time. Because the key is new, a
    // cast of it can be told apart from a cast of the sample.
    auto row = std::make_shared<MSP_Monster_Skill>(*balance.Rows<MSP_Monster_Skill>().at(from));
    row->Key = key;
    row->CoolTime = coolTime;
    balance.SetRow(key, row);
    return key;
  }
  // Builds the JSON object of one pattern. IDs and triggers come from the skills list and so match
  // in length, while chances and delays are pasted in as written and may be shorter. Pattern(2,
  // {fury}, "[0]", "[0.5]") gives one SkillID, SkillTrigger [2], SkillStartChance [0] and
  // SkillStartDelay [0.5].
  static std::string Pattern(int priority, const std::vector<std::string>& skills, const std::string& chances,
                             const std::string& delays) {
    std::string ids, triggers;
    for (size_t i = 0; i < skills.size(); ++i) {
      // The first ID gets just its opening quote and later ones a comma before it, so the list has
      // no stray separator. IDs are not escaped and must not contain quotes.
      ids += (i ? ", \"" : "\"") + skills[i] + "\"";
      triggers += (i ? ", " : "") + std::to_string(priority);
    }
    return "{\"SkillPriority\": " + std::to_string(priority) +
           R"(, "SkillStartType": "0", "Variable": [], )" + "\"SkillID\": [" + ids +
           "], \"SkillStartDelay\": " + delays + ", \"SkillTrigger\": [" + triggers +
           "], \"SkillStartChance\": " + chances + "}";
  }
  // Runs Init to its end before returning. A failed Init marks the test as failed but still
  // returns the monster, because a function with a return value cannot use ASSERT; callers assert
  // on what they need next.
  Monster* Up(const std::string& key) {
    Monster* monster = Spawn();
    engine::Task<bool> task = monster->Init(key, 1, nullptr);
    EXPECT_TRUE(Finish(task));
    return monster;
  }
  // A hero of the roster at a position.
  halvane::AIActor* Hero(base::Vector3 at) {
    // Joining the roster does not make the hero a monster's enemy by itself: tests that rely on
    // the enemy list call UpdateEnemies() after this, others set the target directly.
    engine::GameObject* object = engine::GameObject::Create("Hero");
    object->transform()->SetPosition(at);
    auto* hero = object->AddComponent<halvane::AIActor>();
    hero->actorType = halvane::GameDefine::AiActorType::Hero;
    roster.heroes.push_back(hero);
    return hero;
  }
  // Null both when no priority skill is set and when the one set is not a pattern, such as the
  // normal attack. Tests therefore assert on it before reading a priority or key.
  Data_SkillPattern* Chosen(Monster* monster) {
    return dynamic_cast<Data_SkillPattern*>(monster->prioritySkill.get());
  }

  const std::string fury = "Mon_Boss_Fire_0_Skill_001";
  const std::string call = "Mon_Boss_Fire_0_Skill_002";
  const std::string treeFury = "Mon_MiddleBoss_Land_1_Skill_001";
  // Draws are pushed just ahead of the call or clock run that uses them; Left() tells how many
  // were not taken.
  halvane::testing::ScriptedRandom draws;
  RecordingCaster caster;
  halvane::testing::RosterScope roster;

 private:
  // Declared after draws, so it is destroyed first and never outlives the source it points to.
  halvane::GameUtils::ScopedRandom scopedRandom_;
};

// With chances 1, 0, 1 the first use casts step 0. The second use fails step 1, since a draw of
// 0.5 does not pass a chance of 0, and goes on to step 2 within the same call.
TEST_F(MonsterSkillsTest, AFailedRollCastsTheNextStepAtOnceAndTheLastStepEndsThePattern) {
  Monster* monster = Up(Fighter(
      "Mon_Test_Three", "[" + Pattern(1, {fury, call, treeFury}, "[1, 0, 1]", "[0.5, 0.5, 0.5]") + "]"));
  ASSERT_NE(nullptr, Chosen(monster));
  draws.Push(0.5);
  EXPECT_TRUE(monster->UsePrioritySkill());
  EXPECT_EQ(std::vector<std::string>{fury}, caster.casts);
  EXPECT_EQ(1, monster->patternSkillIndex);
  draws.Push(0.5);
  // False means that no further step is due, not that nothing was cast: this same call casts
  // treeFury. The index returns to 0 so that the pattern can start over from its first step.
  EXPECT_FALSE(monster->UsePrioritySkill());
  EXPECT_EQ((std::vector<std::string>{fury, treeFury}), caster.casts);
  EXPECT_EQ(0, monster->patternSkillIndex);
  EXPECT_EQ(0u, draws.Left());
}

// Entries follow the order of the JSON list from 1 up: lone is entry 1 and low is entry 2. Entry 0
// belongs to the normal attack and exists even for a fighter that has none.
TEST_F(MonsterSkillsTest, APatternThatNeverStartsRestartsTheOthersButNotItself) {
  const std::string lone = Pattern(2, {fury}, "[0]", "[0.5]");
  const std::string low = Pattern(1, {call}, "[1]", "[0.5]");
  Monster* monster = Up(Fighter("Mon_Test_Lone", "[" + lone + ", " + low + "]"));
  ASSERT_NE(nullptr, Chosen(monster));
  EXPECT_EQ(2, Chosen(monster)->SkillPriority);
  auto& table = monster->monsterSkillController->SkillCoolTimer_Test();
  const double before = table.at(1);
  draws.Push(0.5);
  EXPECT_FALSE(monster->UsePrioritySkill());
  // The only step has chance 0, so the draw of 0.5 ends the pattern before anything is cast.
  EXPECT_TRUE(caster.casts.empty());
  EXPECT_EQ(before, table.at(1));
  EXPECT_GT(table.at(2), before);
  ASSERT_TRUE(table.contains(0));
  // Chosen again at once: its own cool-down never started.
  ASSERT_NE(nullptr, Chosen(monster));
  EXPECT_EQ(2, Chosen(monster)->SkillPriority);
}

// When nothing is ready, the shortest wait decides and not the priority: slow has priority 2 but
// waits 15 seconds, so fury with priority 1 and about 8 seconds is chosen.
TEST_F(MonsterSkillsTest, ANeverUsableNormalAttackLeavesThePatternReadySoonest) {
  // The negative cool time marks an attack that can never be used. Compared as a plain wait, -99
  // would be below 8 and would wrongly win the choice.
  const std::string never = Skill("Mon_Boss_Fire_0_NormalAttack_000", "Mon_Test_Never_NormalAttack", -99);
  const std::string slow = Skill(call, "Mon_Test_Slow_Skill", 15);
  Monster* monster = Up(Fighter(
      "Mon_Test_Never",
      "[" + Pattern(2, {slow}, "[1]", "[0.5]") + ", " + Pattern(1, {fury}, "[1]", "[0.5]") + "]", never));
  ASSERT_NE(nullptr, monster->normalAttack);
  auto* controller = monster->monsterSkillController.Get();
  // Both patterns are marked without running the clock in between, so their waits start from the
  // same moment and differ only by cool time.
  controller->SetSkillOnCoolTime(1);
  controller->SetSkillOnCoolTime(2);
  monster->UpdatePrioritySkill();
  ASSERT_NE(nullptr, Chosen(monster));
  EXPECT_EQ(fury, Chosen(monster)->key);
  EXPECT_NEAR(8, monster->priorityDelay, 0.01);
  EXPECT_FALSE(controller->CanFire(*monster->normalAttack));
}

TEST_F(MonsterSkillsTest, NothingFiresInASafeRoom) {
  Monster* monster = Up("Mon_Normal_Land_1");
  ASSERT_NE(nullptr, monster->prioritySkill);
  auto* controller = monster->monsterSkillController.Get();
  // Lets the wait after Init pass and proves the attack ready first, so the refusal below can come
  // only from the pacific flag.
  host.RunFor(2);
  EXPECT_TRUE(controller->CanFire(*monster->normalAttack));
  stage.pacific = true;
  EXPECT_FALSE(controller->CanFire(*monster->normalAttack));
  EXPECT_FALSE(monster->UsePrioritySkill());
  EXPECT_TRUE(caster.casts.empty());
  stage.pacific = false;
  // Still false although the attack is cast now: a normal attack has no further step. Only the
  // list of casts separates this result from the refusal above.
  EXPECT_FALSE(monster->UsePrioritySkill());
  EXPECT_EQ(std::vector<std::string>{"Mon_Normal_Land_1_NormalAttack_000"}, caster.casts);
}

// The guarded use casts only a registered, ready skill whose clip may start; a refused use marks
// nothing and creates no entry.
TEST_F(MonsterSkillsTest, TheGuardedUseCastsOnlyARegisteredReadySkillWhoseClipMayStart) {
  Monster* monster = Up("Mon_Normal_Land_1");
  auto* controller = monster->monsterSkillController.Get();
  ASSERT_NE(nullptr, monster->normalAttack);
  ASSERT_NE(nullptr, monster->modelAnimator);
  host.RunFor(2);
  auto& table = controller->SkillCoolTimer_Test();

  // Copies the usable normal attack and changes just the index, so the missing table entry is the
  // one reason for the refusal. The lookup must not insert key 99 as a side effect.
  auto stray = std::make_shared<halvane::Data_MonsterSkill>(*monster->normalAttack);
  stray->index = 99;
  EXPECT_FALSE(controller->UseSkill(stray));
  EXPECT_FALSE(table.contains(99));
  EXPECT_TRUE(log.Contains("MonsterSkillController SkillCoolTimer does not contains key 99"));

  // The model is in another skill's clip: not cast, the entry keeps its time.
  const double before = table.at(0);
  monster->modelAnimator->Play("Skill_100");
  EXPECT_FALSE(controller->UseSkill(monster->normalAttack));
  // Exact equality is intended: a refused use must not write the mark at all, or the monster would
  // wait for an attack it never made.
  EXPECT_EQ(before, table.at(0));
  EXPECT_TRUE(caster.casts.empty());

  monster->modelAnimator->Play("Idle");
  EXPECT_TRUE(controller->UseSkill(monster->normalAttack));
  // The clock has not run since the refusal, so the later mark comes from the cast itself.
  EXPECT_GT(table.at(0), before);
  EXPECT_EQ(std::vector<std::string>{"Mon_Normal_Land_1_NormalAttack_000"}, caster.casts);
  // Cooling down now.
  EXPECT_FALSE(controller->UseSkill(monster->normalAttack));
  EXPECT_EQ(1u, caster.casts.size());
}

// Also brackets the first pattern's opening wait of 8 seconds: it is refused after 7.9 and allowed
// after 7.9 + 0.2 = 8.1, which leaves a tenth of a second on either side for clock steps.
TEST_F(MonsterSkillsTest, TheSampleMiddleBossKeepsItsNormalAttackInEntryZero) {
  Monster* monster = Up("Mon_MiddleBoss_Land_1");
  ASSERT_NE(nullptr, monster->normalAttack);
  EXPECT_EQ(0, monster->normalAttack->index);
  EXPECT_EQ(halvane::GameDefine::SkillProperty::NormalAttack, monster->normalAttack->skillProperty);
  auto* controller = monster->monsterSkillController.Get();
  ASSERT_TRUE(controller->SkillCoolTimer_Test().contains(0));
  const auto& patterns = monster->MonsterData->skillData.SkillPatterns;
  ASSERT_FALSE(patterns.empty());
  const Data_SkillPattern& eight = *patterns.front();
  EXPECT_FALSE(controller->CanFire(eight));
  host.RunFor(7.9);
  EXPECT_FALSE(controller->CanFire(eight));
  host.RunFor(0.2);
  EXPECT_TRUE(controller->CanFire(eight));
}

// Two skills share a delay list of one entry, so step 1 has no delay of its own. The loop must log
// this and carry on, not stop or read past the end of the list.
TEST_F(MonsterSkillsTest, AShortStartDelayKeepsTheAttackLoopGoing) {
  Monster* monster =
      Up(Fighter("Mon_Test_Short", "[" + Pattern(1, {fury, treeFury}, "[1, 1]", "[0.5]") + "]"));
  halvane::AIActor* hero = Hero({1, 0, 0});
  monster->monsterAttackType = halvane::GameDefine::MonsterAttackType::AttackFirst;
  monster->UpdateEnemies();
  monster->target = hero;
  draws.Push(0.5);
  monster->UseSkillAndStartTimer();
  EXPECT_EQ(std::vector<std::string>{fury}, caster.casts);
  EXPECT_TRUE(log.Contains("has no start delay for step 1"));
  // Pushed before the clock runs, because the second step is cast by the loop's timer inside
  // RunFor and not by a call from the test.
  draws.Push(0.5);
  host.RunFor(0.35);
  EXPECT_EQ((std::vector<std::string>{fury, treeFury}), caster.casts);
}

TEST_F(MonsterSkillsTest, AMonsterThatDoesNotAttackFirstIgnoresHeroesUntilHit) {
  // The aggro link and its data are static, so the data is cleared before use and both are reset
  // at the end; otherwise hits recorded here would reach later tests.
  halvane::ActorLinks::aggro = &halvane::AggroSystem::Link();
  halvane::AggroSystem::ClearAggroData();
  Monster* monster = Up("Mon_Normal_Land_1");
  halvane::AIActor* near = Hero({2, 0, 0});  // inside the sight of 8
  halvane::AIActor* far = Hero({0, 0, 20});  // 400 squared: outside the sight, inside 1000
  monster->UpdateEnemies();
  // The near hero is in sight, yet without a recorded hit there is no target and the monster stays
  // in StandBy.
  EXPECT_EQ(nullptr, monster->GetPriorityTarget());
  EXPECT_FALSE(monster->CheckStandByFinish());
  EXPECT_EQ(halvane::AIActor::State::StandBy, monster->StandByFinish());

  // Hit from afar: the nearest enemy is chased, in sight or not.
  halvane::AggroSystem::AddAggroData(far, monster, 10);
  // The hit by far only unlocks the hunt; it does not pick the victim. The nearer hero is chosen
  // although it did nothing, and far follows once near is dead.
  EXPECT_EQ(near, monster->GetPriorityTarget());
  near->isAlive = false;
  EXPECT_EQ(far, monster->GetPriorityTarget());
  // Besides returning the next state, StandByFinish() stores the chosen hero in target, which the
  // following check relies on.
  EXPECT_EQ(halvane::AIActor::State::Follow, monster->StandByFinish());
  EXPECT_EQ(far, monster->target);
  halvane::AggroSystem::ClearAggroData();
  halvane::ActorLinks::aggro = nullptr;
}

// The chest does enter the Follow state, but its per-frame follow subscription is not running. The
// slime, given the same target, shows that the subscription does start for a monster that can
// move.
TEST_F(MonsterSkillsTest, AMonsterThatCannotMoveNeverChases) {
  Monster* chest = Up("Mon_Normal_ChestBox_1");
  chest->target = Hero({3, 0, 0});
  chest->FollowStart();
  EXPECT_EQ(halvane::AIActor::State::Follow, chest->state);
  EXPECT_TRUE(chest->followUpdate.IsDisposed());

  Monster* slime = Up("Mon_Normal_Land_1");
  slime->target = chest->target;
  slime->FollowStart();
  EXPECT_FALSE(slime->followUpdate.IsDisposed());
}

TEST_F(MonsterSkillsTest, PushResistanceScalesAndStopsPushes) {
  // Spawns a new monster for each resistance, so pushes do not add up, and returns the distance
  // covered. The distance is force * (1 - resistance): for a force of 2 that is 2 at 0, 1 at 0.5
  // and 0 at 1.
  const auto pushed = [this](float resistance) {
    Monster* monster = Up("Mon_Normal_Land_1");
    monster->MonsterData->ResistPush = resistance;
    const base::Vector3 start = monster->transform()->position();
    monster->BeAppliedPushForce(2, {1, 0, 0});
    host.RunFor(0.3);
    return (monster->transform()->position() - start).magnitude();
  };
  EXPECT_NEAR(2, pushed(0), 0.01);
  EXPECT_NEAR(1, pushed(0.5f), 0.01);
  EXPECT_NEAR(0, pushed(1), 0.0001);
}

// Uses the real graph from the content folder, so a change to that JSON can break this test
// without any change in code.
TEST_F(MonsterSkillsTest, TheContentGraphTakesAnAggressiveMonsterIntoItsAttackLoop) {
  std::ifstream in(testsupport::SourceDir() / "content/ai/AIActorGraph.json");
  ASSERT_TRUE(in);
  std::stringstream graph;
  graph << in.rdbuf();
  Monster* monster = Spawn();
  engine::Task<bool> task = monster->Init("Mon_Normal_Land_1", 1, nullptr);
  ASSERT_TRUE(Finish(task));
  ASSERT_TRUE(monster->aiAgent);
  // The graph has to be in place before TryStartAI(), and the enemy list filled, since the run
  // below gives the monster no further help.
  ASSERT_TRUE(monster->aiAgent->SetGraphJson(graph.str()));
  Hero({0.5f, 0, 0});
  monster->monsterAttackType = halvane::GameDefine::MonsterAttackType::AttackFirst;
  monster->UpdateEnemies();
  monster->TryStartAI();
  host.RunFor(4);
  EXPECT_EQ(halvane::AIActor::State::Attack, monster->state);
  EXPECT_FALSE(caster.casts.empty());
  // The check above does not stop the test, so the empty case is handled here to keep front() from
  // being called on an empty vector.
  EXPECT_EQ("Mon_Normal_Land_1_NormalAttack_000", caster.casts.empty() ? "" : caster.casts.front());
}

TEST_F(MonsterSkillsTest, TheNextAttackWaitsInShortStepsWhileTheModelIsNotIdle) {
  const std::string path = std::string(Monster::ModelFolder) + "Monster_Animated";
  // Registered before Up(), because Init builds the model from the row's Prefab name. Both clips
  // loop and there are no transitions, so the model stays in whichever state the test plays.
  engine::TemplateRegistry::Global().Register(path, [](engine::GameObject& root) {
    auto* model = root.AddComponent<RecordingModel>();
    model->collider = root.AddComponent<engine::SphereCollider>();
    auto controller = engine::AnimatorController::FromJson(R"({"parameters": [],
        "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
                   {"name": "Attack", "clip": {"length": 1, "loop": true}}],
        "default": "Idle", "transitions": []})");
    root.AddComponent<engine::Animator>()->SetController(
        std::make_shared<const engine::AnimatorController>(std::move(controller.value())));
  });
  // The copy keeps the sample's normal attack, which is why the cast expected below carries the
  // Land_1 key.
  auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at("Mon_Normal_Land_1"));
  row->Key = "Mon_Normal_Animated_1";
  row->Prefab = "Monster_Animated";
  balance.SetRow(row->Key.str(), row);
  Monster* monster = Up(row->Key.str());
  ASSERT_NE(nullptr, monster->modelAnimator);
  monster->monsterAttackType = halvane::GameDefine::MonsterAttackType::AttackFirst;
  Hero({0.5f, 0, 0});
  monster->UpdateEnemies();

  monster->modelAnimator->Play("Attack");
  monster->AttackStep();
  // Long enough for repeated waits to run out. A cast here would mean that the loop ignores the
  // Attack clip.
  host.RunFor(0.65);
  EXPECT_TRUE(caster.casts.empty());
  monster->modelAnimator->Play("Idle");
  // AttackStep() is not called again: the cast must come from the loop's own retry, within 0.35
  // seconds of the model going idle.
  host.RunFor(0.35);
  EXPECT_EQ(std::vector<std::string>{"Mon_Normal_Land_1_NormalAttack_000"}, caster.casts);
  engine::TemplateRegistry::Global().Unregister(path);
}

TEST_F(MonsterSkillsTest, AMonsterOffThePathGridWalksBackBeforeItAttacks) {
  auto grid = std::make_shared<engine::PathGrid>(10, 10, 1, base::Vector3{0, 0, 0});
  // The navigation world is global, so the grid set here is taken out again at the end of the
  // test.
  engine::NavigationWorld::Current().SetGrid(grid);
  Monster* monster = Up("Mon_Normal_Land_1");
  monster->monsterAttackType = halvane::GameDefine::MonsterAttackType::AttackFirst;
  monster->transform()->SetPosition({-6, 0, 5});
  // Half a unit from the monster, so distance is no reason to hold the attack back; only the
  // position off the grid is.
  Hero({-5.5f, 0, 5});
  monster->UpdateEnemies();
  // Taken before AttackStep(), from the position the monster will be sent back from, so that both
  // work out the same node.
  const engine::NearestNode nearest = grid->GetNearest(monster->transform()->position());
  ASSERT_TRUE(nearest.found);
  monster->AttackStep();
  EXPECT_TRUE(caster.casts.empty());
  ASSERT_NE(nullptr, monster->monsterNavigation);
  // The follower keeps its goal at ground height.
  EXPECT_FLOAT_EQ(nearest.position.x, monster->monsterNavigation->GetTarget().x);
  EXPECT_FLOAT_EQ(nearest.position.z, monster->monsterNavigation->GetTarget().z);

  // On the grid it attacks at once.
  monster->transform()->SetPosition(nearest.position);
  monster->AttackStep();
  EXPECT_EQ(std::vector<std::string>{"Mon_Normal_Land_1_NormalAttack_000"}, caster.casts);
  engine::NavigationWorld::Current().SetGrid(nullptr);
}

// The box reaches x = 2, so the limit lies at 2 + 4 = 6. From x = 5 a full push of 10 would end at
// 15, yet the monster has to stop shortly after 6.
TEST_F(MonsterSkillsTest, APushEndsOnceTheMonsterIsFourUnitsPastTheRoomBox) {
  struct Room : halvane::ActorMotionLink {
    std::optional<engine::Bounds> StageBox() const override {
      return engine::Bounds(base::Vector3(0, 0, 0), base::Vector3(2, 1, 2));
    }
  } room;
  halvane::ActorMotionLinks::motion = &room;
  Monster* monster = Up("Mon_Normal_Land_1");
  monster->MonsterData->ResistPush = 0;
  monster->transform()->SetPosition({5, 0, 0});
  monster->BeAppliedPushForce(10, {1, 0, 0});
  // The fine step of 0.002 keeps the distance covered between two checks small, so the overshoot
  // past 6 stays well below the upper bound of 7.
  host.RunFor(0.3, 0.002);
  const float x = monster->transform()->position().x;
  EXPECT_GT(x, 6);
  EXPECT_LT(x, 7);
  // The link points to a local object and must be cleared before that object goes out of scope.
  halvane::ActorMotionLinks::motion = nullptr;
}

// Needs no fixture, as the range is worked out from the key text alone.
TEST(MonsterRanges, KeysNameTheirRangeClassInTableOrder) {
  using Range = MonsterDataUtils::MonsterAttackRange;
  // Land_13 and Land_1 guard the order of matching: the longer key begins with the shorter one but
  // belongs to Range, not Melee. A key that fits no class, such as Mon_Normal_Spirit, gives None.
  const std::vector<std::pair<std::string, Range>> cases = {
      {"Mon_Boss_Fire_0", Range::Boss},        {"Mon_MiddleBoss_Land_1", Range::Boss},
      {"Mon_Normal_Land_13", Range::Range},    {"Mon_Normal_Land_1", Range::Melee},
      {"Mon_Normal_Fire_4", Range::Range},     {"Mon_Champion_Land_19", Range::SemiRange},
      {"Mon_Normal_Land_8", Range::SemiRange}, {"Mon_Normal_Spirit", Range::None},
  };
  for (const auto& [key, range] : cases) EXPECT_EQ(range, MonsterDataUtils::GetMonsterRange(key)) << key;
}

}  // namespace
