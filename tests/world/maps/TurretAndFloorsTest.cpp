// The turret and the interaction floors on a stepped scaled clock, with heroes of 1000 HP whose
// hits are recorded with their kind and time, and the game's stat catalogue for the slows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/AppSwitch.h"
#include "data/balance/StatusCatalogue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/MapStandIns.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using ParamDict = TileScript::ParamDict;
using HitType = GameDefine::HitType;
using testing::RecordingMapPresentation;
using testing::RecordingMapRoot;
using testing::ScopedMapLink;

// Records each hit and applies nothing: the override does not call the base class, so health is
// not reduced here and a hero falls only when a test clears isAlive. The entries of hits and kinds
// share an index, and taken is the running sum of damage.
class ScriptedHero : public AIActor {
 public:
  std::vector<float> hits;
  std::vector<HitType> kinds;
  float taken = 0;
  void BeHit(HitType type, float damage) override {
    taken += damage;
    hits.push_back(engine::Time::time());
    kinds.push_back(type);
  }
};

// Stands in for the game's shot launcher. Each volley keeps its own copy of the shot list and
// vectors with the scaled time of the call; owner is a borrowed pointer, valid only while the
// turret's object lives.
struct RecordingShots : MapShotsLink {
  struct Volley {
    AIActor* owner;
    base::Vector3 origin, direction;
    std::vector<int32_t> shotSet;
    float time;
  };
  std::vector<Volley> volleys;
  void FireSelfShot(AIActor* owner, const base::Vector3& origin, const base::Vector3& direction,
                    const std::vector<int32_t>& shotSet) override {
    volleys.push_back({owner, origin, direction, shotSet, engine::Time::time()});
  }
};

// One looping state and no transitions, so the Active flag changes nothing in playback; tests read
// it back with GetBool to see whether the floor switched it.
constexpr const char* kFloorController = R"({"parameters": [{"name": "Active", "type": "Bool"}],
  "default": "Off", "states": [{"name": "Off", "clip": {"length": 1, "loop": true}}]})";

// Builds the world that all the tests share. Members are destroyed in reverse order, so each
// scoped link goes before the recorder it points to, and the host, declared first, outlives them
// all.
class TurretAndFloorsTest : public ::testing::Test {
 protected:
  TurretAndFloorsTest() { catalogue.AddGameStats(); }

  struct Body {
    ScriptedHero* actor;
    engine::Collider* collider;
  };
  // Actor and collider sit on different objects, the collider on a child model whose
  // ModelActorLink leads back to the actor. Tests pass the collider to the trigger handlers, so
  // that link is how a handler can find the hero. With 1000 maxHp a damage ratio is easy to read:
  // 0.1 is 100 a hit.
  Body Hero(GameDefine::AiActorType type = GameDefine::AiActorType::Hero, base::Vector3 at = {}) {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    object->transform()->SetPosition(at);
    auto* actor = object->AddComponent<ScriptedHero>();
    actor->actorType = type;
    actor->maxHp = 1000;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    auto* collider = model->AddComponent<engine::SphereCollider>();
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, collider};
  }
  // Assembles a turret by hand. The muzzle is a child of the head, so turning the head also swings
  // the muzzle and its offset; the detection box hangs under the root and does not turn with the
  // head.
  TurretObject* Turret() {
    engine::GameObject* object = engine::GameObject::Create("Turret");
    object->AddComponent<TileProperty_Component>();
    object->AddComponent<AIObject>();
    auto* turret = object->AddComponent<TurretObject>();
    turret->Head = engine::GameObject::Create("Head", object)->transform();
    engine::GameObject* muzzle = engine::GameObject::Create("FirePos", turret->Head->gameObject());
    muzzle->transform()->SetLocalPosition({0, 1, 0.5f});
    turret->FirePos = muzzle->transform();
    turret->CheckCollider = engine::GameObject::Create("Check", object)->AddComponent<engine::BoxCollider>();
    return turret;
  }
  // Builds a floor of the requested type on tile 38, the id that gives footprints on a swamp
  // floor. The animator is assigned by hand after both components exist.
  template <class F>
  F* Floor() {
    engine::GameObject* object = engine::GameObject::Create("Floor");
    auto* property = object->AddComponent<TileProperty_Component>();
    auto tile = std::make_shared<MSP_Tile>();
    tile->Data = 38;
    property->MspTile = tile;
    auto* floor = object->AddComponent<F>();
    auto* animator = object->AddComponent<engine::Animator>();
    animator->SetController(std::make_shared<engine::AnimatorController>(
        *engine::AnimatorController::FromJson(kFloorController)));
    floor->animator = animator;
    return floor;
  }
  // The argument is an absolute time, not a duration, and a time already reached steps nothing.
  // The clock stops at the first multiple of 0.05 at or past it, so 2.01 ends at 2.05; the small
  // tolerance keeps float drift from adding a step.
  void RunTo(float until) {
    while (engine::Time::time() + 1e-4f < until) host.Step(0.05);
  }
  // Both ends are exclusive, so callers place the bounds between expected hit times: 4.9 to 5.1
  // isolates the hit at 5.0.
  static int HitsBetween(const ScriptedHero* hero, float from, float to) {
    int n = 0;
    for (float t : hero->hits) n += t > from && t < to;
    return n;
  }
  // Zero means no change of speed and a slow is negative: a 5 % slow reads -0.05.
  static float MoveRate(AIActor* actor) { return actor->status().StoredValue("Status_Type_MoveSpeed_Rate"); }

  engine::TestHost host;
  AppSwitch::Scoped logging{true};
  testing::StatusCatalogue catalogue;
  RecordingMapRoot root;
  ScopedMapLink<MapRootLink> rootLink{MapLinks::root, &root};
  RecordingMapPresentation presentation;
  ScopedMapLink<MapPresentationLink> presentationLink{MapLinks::presentation, &presentation};
  // Footprints go to the same recorder as the effects, through a second link.
  ScopedMapLink<MapFootPrintLink> footPrintLink{MapLinks::footPrints, &presentation};
  RecordingShots shots;
  ScopedMapLink<MapShotsLink> shotsLink{MapLinks::shots, &shots};
};

// ---- turret ----

TEST_F(TurretAndFloorsTest, ATurretReadsItsKeysOverItsTemplateValues) {
  TurretObject* turret = Turret();
  EXPECT_FLOAT_EQ(2, turret->attackCoolTime);  // before Init
  EXPECT_FLOAT_EQ(80, turret->rotateInitAngle);
  EXPECT_FLOAT_EQ(0.8f, turret->rotateDuration);
  EXPECT_EQ("ActionFX_FireBreath_0", turret->EffectName);
  EXPECT_EQ((std::vector<int32_t>{10000, 10000, 10000}), turret->ShotSet);

  // A missing key does not keep the template value: Init writes its own default, so the angle
  // falls from 80 to 0.
  turret->Init(
      {{Key::Map_Object_AreaAttack_0_Effect_Prefab, ""}, {Key::Map_Object_AreaAttack_0_Shot_Type, "0"}});
  EXPECT_FLOAT_EQ(0, turret->rotateInitAngle);
  EXPECT_EQ("ActionFX_FireBreath_1", turret->EffectName);  // empty text is the default
  EXPECT_EQ((std::vector<int32_t>{60100, 60100, 60100}), turret->ShotSet);
  EXPECT_FLOAT_EQ(0.5f, turret->rotateTowardAngle);
  EXPECT_EQ(GameDefine::TurretTriggerType::OnTrigger, turret->triggerType);

  // A second Init on the same turret replaces the first one's values, and spaces inside a list are
  // accepted.
  turret->Init({{Key::Map_Object_AreaAttack_0_Damage, "0.3"},
                {Key::Map_Object_AreaAttack_0_Shot_Type, "[1, 2,3]"},
                {Key::Map_Object_AreaAttack_0_Trigger_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Attack_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Effect_Prefab, "FX_Ice"}});
  EXPECT_FLOAT_EQ(0.3f, turret->Object()->damage);  // handed to its actor
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), turret->ShotSet);
  EXPECT_EQ(GameDefine::TurretLaunchType::Projectile, turret->launchType);
  EXPECT_EQ("FX_Ice", turret->EffectName);

  // The tool's pair: settings out and back; the trigger type is not written.
  turret->rotateInitAngle = 45;
  turret->SetDatasToTileParameters();
  const ParamDict& d = turret->gameObject()->GetComponent<TileProperty_Component>()->GetDictionary();
  EXPECT_EQ(10u, d.size());
  // The list is written back without the space it was read with.
  EXPECT_EQ("[1,2,3]", d.at(Key::Map_Object_AreaAttack_0_Shot_Type));
  EXPECT_EQ("45", d.at(Key::Map_Object_AreaAttack_0_Direction));
  turret->GetDatasFromTileParameters();
  EXPECT_FLOAT_EQ(45, turret->rotateInitAngle);
  // The second Init had set trigger type 1. With no such key in the dictionary, reading back falls
  // to the default, OnTrigger.
  EXPECT_EQ(GameDefine::TurretTriggerType::OnTrigger, turret->triggerType);
}

// Two volumes work together here: the ready range decides whether the turret attacks, the tile
// trigger decides who is hit. The monster enters both and the supporter just the second, so each
// filter is seen on its own.
TEST_F(TurretAndFloorsTest, AnOnTriggerTurretBreathesWhenAHeroIsInRangeAndItsCoolDownIsOver) {
  TurretObject* turret = Turret();
  turret->Init({{Key::Map_Object_AreaAttack_0_Damage_Interval, "0.4"}});
  Body hero = Hero(), supporter = Hero(GameDefine::AiActorType::Supporter),
       monster = Hero(GameDefine::AiActorType::Monster);
  RunTo(0.5f);
  turret->OnReadyTriggerEnter(hero.collider);  // cooling: no attack yet
  turret->OnReadyTriggerEnter(monster.collider);
  turret->OnTileTriggerEnter(hero.collider);
  turret->OnTileTriggerEnter(supporter.collider);
  turret->OnTileTriggerEnter(monster.collider);
  // The monster entered the range too; a count of one shows that it was turned away.
  EXPECT_EQ(1u, turret->ReadyActor.size());
  RunTo(1.9f);
  EXPECT_TRUE(hero.actor->hits.empty());
  // At 2 s it breathes for a second without a particle system, hitting at once, then every 0.4 s.
  RunTo(3.1f);
  // The next hit would fall at 3.2, after the breath has ended at 3.0.
  EXPECT_EQ(3, HitsBetween(hero.actor, 1.9f, 3.1f));  // 2.0, 2.4, 2.8
  EXPECT_EQ(3u, supporter.actor->hits.size());
  EXPECT_TRUE(monster.actor->hits.empty());
  EXPECT_EQ(HitType::Magic, hero.actor->kinds.front());
  // Three hits of 0.1 x 1000.
  EXPECT_FLOAT_EQ(300, hero.actor->taken);  // 0.1 of maximum HP a hit
  // The cool-down starts when the attack ends, not when it begins: 3.0 plus 2 gives the next
  // attack at 5.0.
  EXPECT_FALSE(turret->IsActive);
  // Cooling until 5 s, the hero still in range: again at once.
  RunTo(5.1f);
  EXPECT_EQ(1, HitsBetween(hero.actor, 4.9f, 5.1f));

  // In range when it is ready: it waits, then attacks on entry.
  turret->OnReadyTriggerExit(hero.collider);
  EXPECT_TRUE(turret->ReadyActor.empty());
  RunTo(9);
  // True here means that the cool-down is over and the attack is waiting for a target; starting
  // the attack clears it.
  EXPECT_TRUE(turret->IsReadyToCool);
  // The window opens at 6.1 because the breath begun at 5 s lasts until 6 s, and its hits do not
  // count against the wait.
  EXPECT_EQ(0, HitsBetween(hero.actor, 6.1f, 9));
  turret->OnReadyTriggerEnter(hero.collider);
  // No step lies between the entry and this check, so the handler itself must start the attack.
  // The first hit lands in the same call, since the hero is still in the damage volume.
  EXPECT_TRUE(turret->IsActive);
  EXPECT_EQ(1, HitsBetween(hero.actor, 8.9f, 9.1f));
  EXPECT_FALSE(turret->IsReadyToCool);

  // Leaving the damage volume ends the hits; a fallen hero leaving the range is let go.
  turret->OnTileTriggerExit(hero.collider);
  // Without the exit, hits would follow at 9.4 and 9.8.
  RunTo(9.9f);
  EXPECT_EQ(1, HitsBetween(hero.actor, 8.9f, 10));
  hero.actor->isAlive = false;
  turret->OnReadyTriggerExit(hero.collider);
  EXPECT_TRUE(turret->ReadyActor.empty());

  // The supporter has not left the damage volume, so disabling has a tracked actor to clear as
  // well as a timer to dispose of.
  turret->gameObject()->SetActive(false);
  EXPECT_TRUE(turret->attackCoolTimer.IsDisposed());
  EXPECT_TRUE(turret->currentHitTime.empty());
}

TEST_F(TurretAndFloorsTest, AParticleAttackLastsItsFirstParticleSystemUnderTheMuzzle) {
  // The effect is fetched by name from the in-game pools, so this test needs a hub object with a
  // Core and its pools.
  engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
  Core* core = hub->AddComponent<Core>();
  auto* pool = hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder));
  core->inGamePools = hub->AddComponent<InGamePools>(pool);
  // The particle system sits on a child, not on the effect's root, so the turret has to search
  // downwards for the duration of 0.6 s.
  engine::TemplateRegistry::Global().Register("InGamePools/FX_Test_Breath", [](engine::GameObject& root) {
    engine::GameObject::Create("Flame", &root)->AddComponent<engine::ParticleSystem>()->duration = 0.6f;
  });
  TurretObject* turret = Turret();
  turret->Init({{Key::Map_Object_AreaAttack_0_Effect_Prefab, "FX_Test_Breath"},
                {Key::Map_Object_AreaAttack_0_Trigger_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Damage_Interval, "0.25"}});
  Body hero = Hero();
  // No ready-range entry is made: a turret of trigger type 1 attacks when its timer ends.
  turret->OnTileTriggerEnter(hero.collider);
  // Ends at 2.05, one step into the attack, while the effect still hangs under the muzzle.
  RunTo(2.01f);
  ASSERT_EQ(1u, turret->FirePos->childCount());
  engine::Transform* effect = turret->FirePos->GetChild(0);
  EXPECT_EQ((base::Vector3{0, 0, 0}), effect->localPosition());
  EXPECT_EQ(std::vector<engine::GameObject*>{effect->gameObject()}, root.layered);
  RunTo(2.9f);
  EXPECT_EQ(3u, hero.actor->hits.size());  // 2.0, 2.25, 2.5: harmless again from 2.6
  EXPECT_FALSE(turret->IsActive);
  // The registry is global, so the template would otherwise stay registered for later tests.
  engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Test_Breath");
  engine::Destroy(hub);
}

TEST_F(TurretAndFloorsTest, AnOnTimerTurretFiresItsVolleysOwnedByItsActorAndLooksAhead) {
  TurretObject* turret = Turret();
  turret->Object()->InitStatus(false);
  EXPECT_EQ(GameDefine::AiActorType::MapObject, turret->Object()->actorType);
  turret->Init({{Key::Map_Object_AreaAttack_0_Trigger_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Attack_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Targeting_Type, "1"},
                {Key::Map_Object_AreaAttack_0_Damage, "0.2"},
                {Key::Map_Object_AreaAttack_0_Shot_Type, "[60100,10000,60100]"}});
  // Stands 45 degrees off the forward axis, so a head that followed this hero would fail the angle
  // checks below.
  Body hero = Hero(GameDefine::AiActorType::Hero, {5, 0, 5});
  turret->OnReadyTriggerEnter(hero.collider);  // detection is ignored
  EXPECT_TRUE(turret->ReadyActor.empty());
  RunTo(1);  // the set-up turn is over
  // Turned away by hand, because a head that had simply stayed put would also be looking forward
  // at the end.
  turret->Head->SetRotation(base::Quaternion::Euler(0, 90, 0));
  RunTo(6.1f);
  // An instant volley lets the cool-down restart at once, giving a period of 2 s; a one-second
  // breath with the same cool-down repeats every 3 s.
  ASSERT_EQ(3u, shots.volleys.size());  // 2, 4, 6: a volley is instant
  const RecordingShots::Volley& v = shots.volleys[0];
  EXPECT_EQ(turret->Object(), v.owner);
  EXPECT_FLOAT_EQ(0.2f, turret->Object()->damage);  // the projectiles' Magic ratio
  EXPECT_EQ((std::vector<int32_t>{60100, 10000, 60100}), v.shotSet);
  EXPECT_NEAR(2, v.time, 1e-3);
  EXPECT_EQ(std::vector<std::string>(3, TurretObject::MuzzleEffect), presentation.hitEffects);
  // With nobody in the ready list the head turns to Euler (0, 0, 0).
  EXPECT_NEAR(0, base::Vector3::Angle(base::Vector3::forward(), turret->Head->forward()), 1e-2);
  // The second volley is checked, at 4 s, when the head has had time to turn back from 90 degrees.
  EXPECT_NEAR(0, base::Vector3::Angle(base::Vector3::forward(), shots.volleys[1].direction), 1e-2);
}

// A target 90 degrees to the side gives a turn of half a degree in total, not half a degree a
// frame, over 20 frames.
TEST_F(TurretAndFloorsTest, AimingTurnsTheHeadAtMostItsTowardAngle) {
  struct Case {
    base::Vector3 hero;
    float turn;
    bool logged;
  };
  // Beside: half a degree. Straight ahead and straight behind leave no axis: no turn, no NaN.
  for (const Case& c :
       {Case{{10, 0, 0}, 0.5f, true}, Case{{0, 0, 10}, 0, false}, Case{{0, 0, -10}, 0, false}}) {
    SCOPED_TRACE(c.hero.x + c.hero.z);
    // The recorder is shared by the cases, and the check below looks at the first line of its log.
    root.log.clear();
    TurretObject* turret = Turret();
    turret->Init({{Key::Map_Object_AreaAttack_0_Targeting_Type, "1"},
                  {Key::Map_Object_AreaAttack_0_Attack_Type, "1"},
                  {Key::Map_Object_AreaAttack_0_Attack_Cooldown, "0.5"}});
    // The clock runs on from case to case, so the wait is counted from now; 0.6 s covers the
    // cool-down of 0.5.
    RunTo(engine::Time::time() + 0.6f);
    ASSERT_TRUE(turret->IsReadyToCool);
    Body hero = Hero(GameDefine::AiActorType::Hero, c.hero);
    turret->OnReadyTriggerEnter(hero.collider);
    host.StepFrames(20, 0.05);
    const base::Vector3 forward = turret->Head->forward();
    EXPECT_TRUE(std::isfinite(forward.x) && std::isfinite(forward.z));
    EXPECT_NEAR(c.turn, base::Vector3::Angle(base::Vector3::forward(), forward), 0.02f);
    // Finding the text at position 0 makes this a prefix test. The log line must appear exactly in
    // the case that turns.
    EXPECT_EQ(c.logged, !root.log.empty() && root.log[0].rfind("TurretObject RotateCheck", 0) == 0);
    // A turret left alive would keep running on the shared clock beside the next case's turret.
    engine::Destroy(turret->gameObject());
    engine::Destroy(hero.actor->gameObject());
  }
}

TEST_F(TurretAndFloorsTest, TheTurretRowTurnsTheHeadAndSizesTheDetectionBox) {
  TurretObject* turret = Turret();
  auto* property = turret->gameObject()->GetComponent<TileProperty_Component>();
  property->Type = ZF_TileProperty_Type::Map_Object_AreaAttack_0;
  // Starts tilted on all three axes, so the check shows that the direction replaces the rotation:
  // 90 must give a level head facing right, with no pitch or roll kept from before.
  turret->Head->SetLocalRotation(base::Quaternion::Euler(10, 20, 30));
  property->GetDictionary() = {{Key::Map_Object_AreaAttack_0_Direction, "90"},
                               {Key::Map_Object_AreaAttack_0_Detection_Center, "1,0,2"},
                               {Key::Map_Object_AreaAttack_0_Detection_Size, "3,1,4"}};
  // The task is not awaited, yet the results are read on the next line, so the dressing has to
  // finish within the call.
  property->UpdateTileObject(nullptr).Forget();
  EXPECT_NEAR(0, base::Vector3::Distance(base::Vector3::right(), turret->Head->forward()), 1e-4);
  EXPECT_EQ((base::Vector3{1, 0, 2}), turret->CheckCollider->center);
  EXPECT_EQ((base::Vector3{3, 1, 4}), turret->CheckCollider->size);

  // A turret without a head ends its dressing with an error line.
  turret->Head = nullptr;
  engine::LogCapture log;
  property->GetDictionary() = {{Key::Map_Object_AreaAttack_0_Direction, "45"},
                               {Key::Map_Object_AreaAttack_0_Detection_Size, "5,5,5"}};
  property->UpdateTileObject(nullptr).Forget();
  EXPECT_TRUE(log.Contains("UpdateTileObject ended"));
  // The head is turned before the box is sized, so the failure leaves the old size and the
  // requested 5,5,5 is not applied.
  EXPECT_EQ((base::Vector3{3, 1, 4}), turret->CheckCollider->size);
}

// ---- interaction floors ----

TEST_F(TurretAndFloorsTest, AFloorOfDamageAndSlowTakesItsShareAndSlowsByTheFirstValue) {
  auto* floor = Floor<StatusControlObject>();
  EXPECT_FLOAT_EQ(1, floor->startDelayTime);  // before Init
  EXPECT_TRUE(floor->interactionType.empty());
  // Type 1 is damage and 0 is the slow. Two effects share a single value here, so both work with
  // 0.05: 50 HP a hit and a rate of -0.05.
  floor->Init({{Key::Map_Object_FieldCrowdControl_0_Effect_Type, "[1, 0]"},
               {Key::Map_Object_FieldCrowdControl_0_Effect_Quantity, "[0.05]"}});
  EXPECT_FLOAT_EQ(0.3f, floor->interactWaitingTime);
  Body hero = Hero(), leaver = Hero();
  floor->OnTileTriggerEnter(hero.collider);
  floor->OnTileTriggerEnter(leaver.collider);
  host.Step(0.05);  // the start delay of 0 ends on the next frame: on, applied at once
  EXPECT_TRUE(floor->IsActive);
  EXPECT_TRUE(floor->animator->GetBool("Active"));
  ASSERT_EQ(1u, hero.actor->hits.size());
  EXPECT_FLOAT_EQ(50, hero.actor->taken);  // 5 % of 1000
  EXPECT_EQ(HitType::Melee, hero.actor->kinds[0]);
  EXPECT_FLOAT_EQ(-0.05f, MoveRate(hero.actor));
  EXPECT_TRUE(hero.actor->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));

  // Leaving stops the applications; the last slow runs out on its own.
  floor->OnTileTriggerExit(leaver.collider);
  // Leaving drops the actor from tracking at once, though the slow already applied lasts a little
  // longer.
  EXPECT_FALSE(floor->currentHitTime.count(leaver.actor));
  RunTo(2.0f);
  EXPECT_EQ(1u, leaver.actor->hits.size());
  EXPECT_FLOAT_EQ(0, MoveRate(leaver.actor));
  // On for 2 s: every 0.3 s, then off for 2 s with the actors still tracked.
  EXPECT_EQ(7u, hero.actor->hits.size());  // 0.05, 0.35 ... 1.85
  RunTo(3.9f);
  EXPECT_FALSE(floor->IsActive);
  EXPECT_EQ(7u, hero.actor->hits.size());
  EXPECT_TRUE(floor->currentHitTime.count(hero.actor));
  // The floor comes on again at about 4.05. The hero made no new entry, so the eighth hit depends
  // on the tracking kept through the off phase.
  RunTo(4.2f);
  EXPECT_EQ(8u, hero.actor->hits.size());  // on again: at once

  floor->gameObject()->SetActive(false);
  EXPECT_TRUE(floor->currentHitTime.empty());
  EXPECT_TRUE(floor->typeChangeTimer.IsDisposed());
}

TEST_F(TurretAndFloorsTest, AnExistingMoveSpeedDebuffBlocksTheSlowButNotTheDamage) {
  auto* floor = Floor<StatusControlObject>();
  // The order is reversed here: damage comes second and takes the second value, 0.1, which gives 4
  // x 100 = 400. The first value, 0.2, would have given 800.
  floor->Init({{Key::Map_Object_FieldCrowdControl_0_Effect_Type, "[0,1]"},
               {Key::Map_Object_FieldCrowdControl_0_Effect_Quantity, "[0.2,0.1]"}});
  Body hero = Hero();
  Data_Skill web;
  web.skillStatusControl0 = {"Status_Type_MoveSpeed_Rate", GameDefine::SkillStatusControlType::BuffStatus,
                             -0.5f, 0};
  // Applied before the hero steps on the floor, so that the debuff is already there at the first
  // application.
  hero.actor->DebuffStatus(web, 10, nullptr);
  floor->OnTileTriggerEnter(hero.collider);
  RunTo(1);
  // Adding the floor's 0.2 would have given -0.7.
  EXPECT_FLOAT_EQ(-0.5f, MoveRate(hero.actor));  // only the web's slow
  EXPECT_EQ(4u, hero.actor->hits.size());        // 0.05, 0.35, 0.65, 0.95
  EXPECT_FLOAT_EQ(400, hero.actor->taken);
}

TEST_F(TurretAndFloorsTest, AnEmptyOrBrokenListIsLoggedAndNeverReadPast) {
  auto* floor = Floor<StatusControlObject>();
  engine::LogCapture log;
  floor->Init({{Key::Map_Object_FieldCrowdControl_0_Effect_Type, "[1]"},
               {Key::Map_Object_FieldCrowdControl_0_Effect_Quantity, "[]"}});
  // An empty list is valid text and stays empty; it is not replaced by the default as a broken one
  // is.
  EXPECT_TRUE(floor->interactValues.empty());
  EXPECT_TRUE(log.Contains("value list is empty"));
  Body hero = Hero();
  floor->OnTileTriggerEnter(hero.collider);
  RunTo(1);
  // The floor still runs its on and off cycle; with no value to use, its applications do nothing.
  EXPECT_TRUE(floor->IsActive);
  EXPECT_TRUE(hero.actor->hits.empty());

  // One unreadable item rejects the whole list: the good 1 and 0.5 are dropped too, and the
  // defaults SpeedControl and 0.1 take their place.
  floor->Init({{Key::Map_Object_FieldCrowdControl_0_Effect_Type, "[1,x]"},
               {Key::Map_Object_FieldCrowdControl_0_Effect_Quantity, "[0.5,abc]"}});
  EXPECT_EQ(std::vector<GameDefine::ObjectInteractionType>{GameDefine::ObjectInteractionType::SpeedControl},
            floor->interactionType);
  EXPECT_EQ(std::vector<float>{0.1f}, floor->interactValues);
  EXPECT_TRUE(log.Contains("[1,x]"));
  EXPECT_EQ((std::optional<std::vector<float>>{{0.5f, 2}}),
            TileBaseObject::GetDataFromSerializeString_Float("[0.5, 2]"));

  floor->SetDatasToTileParameters();
  const ParamDict& d = floor->gameObject()->GetComponent<TileProperty_Component>()->GetDictionary();
  EXPECT_EQ(7u, d.size());
  // SpeedControl is written as its number, 0.
  EXPECT_EQ("[0]", d.at(Key::Map_Object_FieldCrowdControl_0_Effect_Type));
  EXPECT_EQ("[0.1]", d.at(Key::Map_Object_FieldCrowdControl_0_Effect_Quantity));
}

// Each case changes the tile word, whose low bits hold the id. In 38 << 16 the low 16 bits are
// zero, so a floor that looked for 38 elsewhere in the word would wrongly leave footprints.
TEST_F(TurretAndFloorsTest, SwampFootprintsFollowTheTileIdAndOnlyHeroes) {
  struct Case {
    uint32_t word;
    bool footprints;
  };
  // 38 flipped and brushed is still a swamp; 39 and a word of 38 in other bits are not.
  for (const Case& c :
       {Case{38, true}, Case{38u | (1u << 31) | (5u << 16), true}, Case{39, false}, Case{38u << 16, false}}) {
    SCOPED_TRACE(c.word);
    presentation.footprints.clear();
    auto* swamp = Floor<SwampStatusControlObject>();
    swamp->gameObject()->GetComponent<TileProperty_Component>()->MspTile->Data = c.word;
    // With no keys the floor falls back to its default slow, which the supporter check relies on.
    swamp->Init({});
    Body hero = Hero(), supporter = Hero(GameDefine::AiActorType::Supporter);
    swamp->OnTileTriggerEnter(hero.collider);
    swamp->OnTileTriggerEnter(supporter.collider);
    // Two frames are 0.1 s: enough for the slow to be applied, too short for a footprint change to
    // come due.
    host.StepFrames(2, 0.05);
    EXPECT_LT(MoveRate(supporter.actor), 0);  // supporters are slowed all the same
    swamp->OnTileTriggerExit(hero.collider);
    swamp->OnTileTriggerExit(supporter.collider);
    EXPECT_TRUE(presentation.footprints.empty());  // each waits 0.2 s
    // Six more frames bring the time since entry to 0.4 s. The entry change is due at 0.2 and the
    // exit change at 0.3, so both have arrived; leaving early does not cancel the first.
    host.StepFrames(6, 0.05);
    if (c.footprints) {
      using FP = MapPresentationLink::FootPrintType;
      // Two entries, both the hero's: the supporter crossed the same floor and added none.
      ASSERT_EQ(2u, presentation.footprints.size());
      EXPECT_EQ(std::make_pair(static_cast<AIActor*>(hero.actor), FP::Swamp), presentation.footprints[0]);
      EXPECT_EQ(std::make_pair(static_cast<AIActor*>(hero.actor), FP::Base), presentation.footprints[1]);
    } else {
      EXPECT_TRUE(presentation.footprints.empty());
    }
    engine::Destroy(swamp->gameObject());
  }

  // A floor disabled before the trail changes cancels it.
  presentation.footprints.clear();
  auto* swamp = Floor<SwampStatusControlObject>();
  swamp->Init({});
  Body hero = Hero();
  swamp->OnTileTriggerEnter(hero.collider);
  // Disabled in the same frame as the entry, with the whole 0.2 s wait still to run; the 0.3 s
  // stepped next would have been enough for the trail to change.
  swamp->gameObject()->SetActive(false);
  host.StepFrames(6, 0.05);
  EXPECT_TRUE(presentation.footprints.empty());
}

}  // namespace
}  // namespace halvane
