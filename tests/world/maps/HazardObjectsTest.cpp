// The hazard tiles on a stepped scaled clock: the repeat-hit base, the spike trap's cycle and the
// saw blade's shuttle, with a hero of 1000 HP whose hits are recorded with their time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {
namespace {

using Key = ZF_TilerProperty_Parameter;
using ParamDict = TileScript::ParamDict;

// A hero whose damage only lowers its HP and is remembered with the scaled time it landed.
class ScriptedHero : public AIActor {
 public:
  // Starts at the same 1000 that Hero() puts in maxHp, so a hit with ratio 0.1 leaves 900 and
  // tests can read the damage straight off this value.
  float life = 1000;
  std::vector<float> hits;
  // Doesn't clamp HP or clear isAlive, so a hero can be hit any number of times and dies only when
  // a test sets the flag itself.
  void BeHit(HitType, float damage) override {
    life -= damage;
    hits.push_back(engine::Time::time());
  }
};

// The base with the simplest entry rule: a hero-side actor is tracked and, while harmful, hit.
class TestHazard : public TileHitObject {
 public:
  // Tracking comes before the IsActive check, so an actor that steps on while the tile is harmless
  // is already known when OnActive runs. A second enter for a tracked actor returns early and
  // neither hits again nor restarts its timer.
  void OnTileTriggerEnter(engine::Collider* other) override {
    AIActor* actor = CheckHeroAllies(other);
    if (!actor || Tracked(actor)) return;
    Track(actor);
    if (!IsActive) return;
    Hit(actor, damage);
    SetStartHitTimer(actor);
  }
  void OnTileTriggerExit(engine::Collider* other) override {
    if (AIActor* actor = CheckHeroAllies(other)) Forget(actor);
  }
  // The target is recorded before the Live() check, so struck lists each attempted hit, even one
  // that deals no damage.
  void Hit(AIActor* target, float value) override {
    struck.push_back(target);
    if (AIActor* actor = Live(target)) actor->BeHitRatio(GameDefine::HitType::Melee, value);
  }
  std::vector<AIActor*> struck;  // every hit's target, in order
};

// One looping state with no transitions: the Active flag changes nothing in the animation and is
// there for tests to read back with GetBool.
constexpr const char* kSpikeController = R"({"parameters": [{"name": "Active", "type": "Bool"}],
  "default": "In", "states": [{"name": "In", "clip": {"length": 1, "loop": true}}]})";

class HazardObjectsTest : public ::testing::Test {
 protected:
  struct Body {
    ScriptedHero* actor;
    engine::Collider* collider;
  };
  // The collider sits on a child object and leads back to the actor only through ModelActorLink,
  // so a trigger call given this collider has to resolve the actor through the link.
  Body Hero(GameDefine::AiActorType type = GameDefine::AiActorType::Hero) {
    engine::GameObject* object = engine::GameObject::Create("Hero");
    auto* actor = object->AddComponent<ScriptedHero>();
    actor->actorType = type;
    actor->maxHp = 1000;
    engine::GameObject* model = engine::GameObject::Create("Model", object);
    auto* collider = model->AddComponent<engine::SphereCollider>();
    model->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, collider};
  }
  // The property component goes on before the hazard, so the hazard finds its parameter store on
  // the same object from the start.
  template <class H>
  H* Tile(const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->AddComponent<TileProperty_Component>();
    return object->AddComponent<H>();
  }
  ThornObject* Spikes() {
    auto* thorn = Tile<ThornObject>("Spikes");
    auto* animator = thorn->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(std::make_shared<engine::AnimatorController>(
        *engine::AnimatorController::FromJson(kSpikeController)));
    thorn->animator = animator;
    return thorn;
  }
  // Supplies the four child transforms that dressing positions. Watch() and the layout checks read
  // the blade through its local z under this root.
  SawBladeObject* Saw() {
    auto* saw = Tile<SawBladeObject>("Saw");
    engine::GameObject* root = saw->gameObject();
    saw->TileA = engine::GameObject::Create("TileA", root)->transform();
    saw->TileB = engine::GameObject::Create("TileB", root)->transform();
    saw->rail = engine::GameObject::Create("Rail", root)->transform();
    saw->blade = engine::GameObject::Create("Blade", root)->transform();
    return saw;
  }
  // Steps in frames of 0.05 s until `until` seconds of scaled time.
  void RunTo(float until) {
    while (engine::Time::time() + 1e-4f < until) host.Step(0.05);
  }
  // Both ends are exclusive, so a hit landing exactly on a boundary is not counted. Callers pick
  // bounds away from expected hit times.
  static int HitsBetween(const ScriptedHero* hero, float from, float to) {
    int n = 0;
    for (float t : hero->hits) n += t > from && t < to;
    return n;
  }

  engine::TestHost host;
  AppSwitch::Scoped logging{true};
};

TEST_F(HazardObjectsTest, TheBaseHitsTrackedActorsOnEveryIntervalWhileHarmful) {
  auto* hazard = Tile<TestHazard>("Hazard");
  hazard->damage = 0.1f;
  Body inside = Hero(), leaver = Hero(), dying = Hero();
  // Three fates for one tile: this hero stays on, the second steps off after the first hit, the
  // third stops being alive without leaving.
  hazard->OnTileTriggerEnter(inside.collider);
  hazard->OnTileTriggerEnter(leaver.collider);
  hazard->OnTileTriggerEnter(dying.collider);
  EXPECT_TRUE(inside.actor->hits.empty());  // harmless: tracked, not hit

  hazard->OnActive();  // hit at once
  EXPECT_EQ(1u, inside.actor->hits.size());
  EXPECT_FLOAT_EQ(900, inside.actor->life);
  hazard->OnTileTriggerExit(leaver.collider);
  EXPECT_EQ(0u, hazard->currentHitTime.count(leaver.actor));  // forgotten at once
  dying.actor->isAlive = false;
  // The extra 0.01 makes RunTo take the frame after 1.0 s as well, so the hit due at 1.0 isn't
  // lost to rounding in the summed frame times.
  RunTo(1.01f);
  EXPECT_EQ(3u, inside.actor->hits.size());  // 0, 0.5, 1.0
  EXPECT_EQ(1u, leaver.actor->hits.size());
  EXPECT_EQ(1u, dying.actor->hits.size());
  EXPECT_EQ(1u, hazard->currentHitTime.count(dying.actor));  // still tracked

  // Harmless keeps the actors; harmful again hits them at once.
  hazard->OnInactive();
  RunTo(2.0f);
  EXPECT_EQ(3u, inside.actor->hits.size());
  EXPECT_EQ(1u, hazard->currentHitTime.count(inside.actor));
  hazard->OnActive();
  EXPECT_EQ(4u, inside.actor->hits.size());

  // A paused stage freezes the timers.
  engine::Time::SetTimeScale(0);
  // RunTo would loop forever here, because scaled time stands still. Forty frames are 2 s of
  // unscaled time, enough for four hits if the timers ignored the scale.
  for (int i = 0; i < 40; ++i) host.Step(0.05);
  EXPECT_EQ(4u, inside.actor->hits.size());
  engine::Time::SetTimeScale(1);
  // No scaled time has passed since the hit from OnActive, so a full 0.5 s interval is still to
  // run before the fifth hit.
  RunTo(engine::Time::time() + 0.51f);
  EXPECT_EQ(5u, inside.actor->hits.size());

  hazard->gameObject()->SetActive(false);  // disabling forgets everyone
  EXPECT_TRUE(hazard->currentHitTime.empty());
}

// Turning harmful hits the party in the order it stepped on, whatever their addresses: the same
// seed then plays the same hits on any heap. One who stepped off and on again comes last.
TEST_F(HazardObjectsTest, TurningHarmfulHitsThePartyInTheOrderItSteppedOn) {
  // Both address orders are tried because a container sorted by pointer would give the right
  // sequence in one of them by luck.
  for (const bool higherFirst : {true, false}) {
    SCOPED_TRACE(higherFirst);
    auto* hazard = Tile<TestHazard>("Hazard");
    Body a = Hero(), b = Hero(), c = Hero();
    // Swaps the two heroes when needed, so that a has the higher address in the first pass and the
    // lower in the second.
    if ((a.actor > b.actor) != higherFirst) std::swap(a, b);
    // Entry order is a, c, b. Once c has left and returned, the expected order is a, b, c, which
    // also shows that a return doesn't give c its old place back.
    for (const Body& body : {a, c, b}) hazard->OnTileTriggerEnter(body.collider);
    hazard->OnTileTriggerExit(c.collider);
    hazard->OnTileTriggerEnter(c.collider);
    hazard->OnActive();
    EXPECT_EQ((std::vector<AIActor*>{a.actor, b.actor, c.actor}), hazard->struck);
  }
}

TEST_F(HazardObjectsTest, AZeroOrNonFiniteIntervalHitsAtMostOnceAFrame) {
  for (float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(interval);
    auto* hazard = Tile<TestHazard>("Hazard");
    hazard->damageWaitingTime = interval;
    // One HP per hit, so even a hit in each frame barely dents the 1000 HP.
    hazard->damage = 0.001f;
    Body hero = Hero();
    // Harmful before anyone enters, so the first hit comes from the entry itself and not from
    // OnActive.
    hazard->OnActive();
    hazard->OnTileTriggerEnter(hero.collider);
    EXPECT_EQ(1u, hero.actor->hits.size());  // the entry hit only
    // Five frames of 0.1 s make 0.5 s. Intervals 0 and -1 give the entry hit plus five, so 6; NaN
    // gives the entry hit plus one at 0.5 s, so 2.
    host.StepFrames(5, 0.1);
    // Five frames: a zero interval hits once in each, NaN falls back to 0.5 s.
    EXPECT_EQ(std::isnan(interval) ? 2u : 6u, hero.actor->hits.size());
    engine::Destroy(hazard->gameObject());
    host.StepFrames(1);
  }
}

TEST_F(HazardObjectsTest, AnIntegerListThatDoesNotConvertGivesTheFallbackAndOneLogEntry) {
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), TileHitObject::GetDataFromSerializeString("[1, 2,3]"));
  engine::LogCapture log;
  // One bad element discards the whole list, including the 1 and 2 that did convert; the result is
  // the fixed fallback of three entries.
  EXPECT_EQ((std::vector<int32_t>{60100, 60100, 60100}),
            TileHitObject::GetDataFromSerializeString("[1,2,x]"));
  // Counts matching lines rather than just looking for one, so a parser that logged once per
  // element would fail.
  int entries = 0;
  for (const auto& line : log.Lines())
    entries += line.text.find("TileHitObject.GetDataFromSerializeString") != std::string::npos;
  EXPECT_EQ(1, entries);
}

TEST_F(HazardObjectsTest, RegistryKeepsEachHitTileOnce) {
  auto* manager = engine::GameObject::Create("Manager")->AddComponent<TileHitObjectManager>();
  auto* a = Tile<TestHazard>("A");
  manager->AddObject(a);
  manager->AddObject(a);
  EXPECT_EQ(1u, manager->hitObjectList.size());
  manager->RemoveObject(a);
  // Removing an object that is no longer listed must leave the registry empty and do no harm.
  manager->RemoveObject(a);
  EXPECT_TRUE(manager->hitObjectList.empty());
}

TEST_F(HazardObjectsTest, SpikesWithTheirDefaultsHitAHeroStandingOnThem) {
  ThornObject* thorn = Spikes();
  EXPECT_FLOAT_EQ(1, thorn->startDelayTime);  // before Init
  EXPECT_FLOAT_EQ(2, thorn->typeChangeTimeToOutside);
  Body hero = Hero(), monster = Hero(GameDefine::AiActorType::Monster);
  // An empty dictionary starts the spikes outside with the first hit at 0, without waiting out the
  // 1 s delay read above.
  thorn->Init({});
  thorn->OnTileTriggerEnter(hero.collider);
  thorn->OnTileTriggerEnter(monster.collider);
  RunTo(1.6f);
  // Four hits of 10 % of 1000 HP: 1000 - 4 * 100 = 600.
  EXPECT_FLOAT_EQ(600, hero.actor->life);  // out at the start: 0, 0.5, 1.0, 1.5
  EXPECT_TRUE(thorn->animator->GetBool("Active"));
  RunTo(3.9f);
  // The spikes are in from about 2 s to 4 s. The window stops 0.1 s short of both changes, so a
  // hit on the frame of a change doesn't count.
  EXPECT_EQ(0, HitsBetween(hero.actor, 2.1f, 3.9f));
  EXPECT_FALSE(thorn->animator->GetBool("Active"));
  EXPECT_EQ(GameDefine::ObjectInOutType::Inside, thorn->currentObjectInOutType);
  RunTo(4.2f);
  // The window is shorter than the 0.5 s hit interval, so it holds just the hit made on coming
  // out.
  EXPECT_EQ(1, HitsBetween(hero.actor, 3.9f, 4.2f));  // out again at about 4 s
  EXPECT_TRUE(monster.actor->hits.empty());
  EXPECT_TRUE(thorn->currentHitTime.count(hero.actor));
  EXPECT_FALSE(thorn->currentHitTime.count(monster.actor));
}

TEST_F(HazardObjectsTest, SpikesStartingInsideAfterADelayAndSpikesThatStayOut) {
  ThornObject* thorn = Spikes();
  Body hero = Hero();
  // Start type "0" means inside, and the delay is added to the first inside phase: 1.5 + 2 = 3.5
  // s, bracketed by the checks at 3.4 and 3.7.
  thorn->Init(
      {{Key::Map_Object_SpearField_0_Start_Type, "0"}, {Key::Map_Object_SpearField_0_Start_Delay, "1.5"}});
  thorn->OnTileTriggerEnter(hero.collider);
  RunTo(3.4f);
  EXPECT_TRUE(hero.actor->hits.empty());  // 1.5 s waiting, then 2 s in
  RunTo(3.7f);
  EXPECT_EQ(1u, hero.actor->hits.size());

  ThornObject* stuck = Spikes();
  Body other = Hero();
  stuck->Init({{Key::Map_Object_SpearField_0_Change_Delay_1_to_0, "0.05"}});
  stuck->OnTileTriggerEnter(other.collider);
  // The clock already stands near 3.7 s from the first half, so the second half measures from
  // here.
  const float from = engine::Time::time();
  RunTo(from + 10);
  EXPECT_TRUE(stuck->IsActive);  // never retracts
  // Hits 0.5 s apart put about four in these last 2 s; asking for three leaves room for one
  // falling on an excluded boundary.
  EXPECT_GE(HitsBetween(other.actor, from + 8, from + 10), 3);
}

TEST_F(HazardObjectsTest, ASpikeParameterThatDoesNotConvertKeepsItsDefaultAndTheCycleRuns) {
  ThornObject* thorn = Spikes();
  Body hero = Hero();
  engine::LogCapture log;
  thorn->Init({{Key::Map_Object_SpearField_0_Damage, "lots"}});
  EXPECT_FLOAT_EQ(0.1f, thorn->damage);
  EXPECT_TRUE(log.Contains("lots"));
  thorn->OnTileTriggerEnter(hero.collider);
  RunTo(0.3f);
  // One hit at the default ratio. The next is due at 0.5 s, after the 0.3 s this test runs.
  EXPECT_FLOAT_EQ(900, hero.actor->life);
}

TEST_F(HazardObjectsTest, SpikeSettingsGoToTheTileAndBack) {
  ThornObject* thorn = Spikes();
  thorn->startObjectInOutType = GameDefine::ObjectInOutType::Inside;
  thorn->startDelayTime = 1.5f;
  thorn->damage = 0.25f;
  thorn->SetDatasToTileParameters();
  auto* property = thorn->gameObject()->GetComponent<TileProperty_Component>();
  const ParamDict& d = property->GetDictionary();
  // All six settings are written, including those still at their defaults.
  EXPECT_EQ(6u, d.size());
  EXPECT_EQ("0", d.at(Key::Map_Object_SpearField_0_Start_Type));
  EXPECT_EQ("1.5", d.at(Key::Map_Object_SpearField_0_Start_Delay));
  // A value that differs from the stored text, so the check below passes only if reading back
  // really overwrites the field.
  thorn->startDelayTime = 9;
  thorn->GetDatasFromTileParameters();
  EXPECT_FLOAT_EQ(1.5f, thorn->startDelayTime);
  EXPECT_FLOAT_EQ(0.25f, thorn->damage);
}

// The times the blade leaves and reaches its ends, sampled each frame.
struct Trip {
  std::vector<float> departures, arrivals;
};
// The blade must be at rest when this is called, since moving starts as false. It steps the host
// itself. A departure is stamped at the end of the first frame with movement and an arrival at the
// end of the first frame without, so both lag by up to a frame and the lag largely cancels in
// their differences.
Trip Watch(engine::TestHost& host, SawBladeObject* saw, float until) {
  Trip trip;
  float last = saw->blade->localPosition().z;
  bool moving = false;
  while (engine::Time::time() + 1e-4f < until) {
    host.Step(0.05);
    const float z = saw->blade->localPosition().z;
    const bool now = std::fabs(z - last) > 1e-5f;
    if (now && !moving) trip.departures.push_back(engine::Time::time());
    if (!now && moving) trip.arrivals.push_back(engine::Time::time());
    moving = now;
    last = z;
  }
  return trip;
}

TEST_F(HazardObjectsTest, TheSawBladeRestsItsOwnTimeAtEachEnd) {
  SawBladeObject* saw = Saw();
  EXPECT_FLOAT_EQ(4, saw->SpeedAtoB);  // before Init
  saw->Dress(2, 0);
  saw->Init({{Key::Map_Object_FloorSawBlade_0_Distance, "2"},
             {Key::Map_Object_FloorSawBlade_0_Change_Delay_0_to_1, "1"},
             {Key::Map_Object_FloorSawBlade_0_Change_Delay_1_to_0, "3"}});
  EXPECT_FLOAT_EQ(0, saw->APos);
  EXPECT_FLOAT_EQ(2, saw->BPos);
  // Departures fall near 1, 5, 7 and 11 s and arrivals near 2, 6, 8 and 12 s, so 12.5 s covers
  // every index used below.
  Trip trip = Watch(host, saw, 12.5f);
  // Rest 1, travel 1 (2 units at 2/s), rest 3, travel 1, rest 1 ...
  ASSERT_GE(trip.departures.size(), 3u);
  ASSERT_GE(trip.arrivals.size(), 2u);
  // Departure is seen one 0.05 s frame after the 1 s rest ends. The tolerance of 0.11 allows about
  // two frames either way.
  EXPECT_NEAR(1.05f, trip.departures[0], 0.11f);
  EXPECT_NEAR(1.0f, trip.arrivals[0] - trip.departures[0], 0.11f);
  EXPECT_NEAR(3.0f, trip.departures[1] - trip.arrivals[0], 0.11f);
  EXPECT_NEAR(1.0f, trip.departures[2] - trip.arrivals[1], 0.11f);
}

TEST_F(HazardObjectsTest, TheSawBladesTravelGrowsWithItsRailAndAZeroRailNeverMoves) {
  auto travel = [&](float distance) {
    SawBladeObject* saw = Saw();
    saw->Dress(distance, 0);
    const std::string text = std::to_string(distance);
    saw->Init({{Key::Map_Object_FloorSawBlade_0_Distance, text}});
    // The clock carries on from one saw to the next, so the limit is relative to now.
    Trip trip = Watch(host, saw, engine::Time::time() + 8);
    engine::Destroy(saw->gameObject());
    return trip;
  };
  Trip none = travel(0);
  EXPECT_TRUE(none.departures.empty());
  Trip two = travel(2), four = travel(4);
  ASSERT_FALSE(two.arrivals.empty());
  ASSERT_FALSE(four.arrivals.empty());
  // Speed stays at 2 units per second whatever the rail: 2 units take 1 s and 4 units take 2 s.
  EXPECT_NEAR(1.0f, two.arrivals[0] - two.departures[0], 0.11f);
  EXPECT_NEAR(2.0f, four.arrivals[0] - four.departures[0], 0.11f);
}

TEST_F(HazardObjectsTest, TheSawBladeHitsOnContactWhileResting) {
  SawBladeObject* saw = Saw();
  saw->Dress(2, 0);
  // A 10 s rest outlasts the whole test, so the hits can't depend on the blade moving.
  saw->Init({{Key::Map_Object_FloorSawBlade_0_Change_Delay_0_to_1, "10"}});
  Body hero = Hero(), ally = Hero(GameDefine::AiActorType::Supporter);
  host.Step(0.05);
  saw->OnTileTriggerEnter(hero.collider);
  saw->OnTileTriggerEnter(ally.collider);
  EXPECT_FLOAT_EQ(980, hero.actor->life);  // 2 % on contact
  RunTo(1.1f);
  // Contact at 0.05 s, then repeats at about 0.55 and 1.05 s. The supporter is hit like the hero.
  EXPECT_EQ(3u, hero.actor->hits.size());
  EXPECT_EQ(3u, ally.actor->hits.size());
  saw->OnTileTriggerExit(hero.collider);
  RunTo(2.1f);
  EXPECT_EQ(3u, hero.actor->hits.size());
}

TEST_F(HazardObjectsTest, SawBladeDressingLaysOutTheRailFromItsParameters) {
  SawBladeObject* saw = Saw();
  auto* property = saw->gameObject()->GetComponent<TileProperty_Component>();
  property->Type = ZF_TileProperty_Type::Map_Object_FloorSawBlade_0;
  property->GetDictionary() = {{Key::Map_Object_FloorSawBlade_0_Distance, "4"},
                               {Key::Map_Object_FloorSawBlade_0_Start_Type, "1"},
                               {Key::Map_Object_FloorSawBlade_0_Direction, "90"}};
  // The checks that follow step no frame, so the layout has to be complete by the time this call
  // returns.
  property->UpdateTileObject(nullptr).Forget();
  EXPECT_FLOAT_EQ(4, saw->TileB->localPosition().z);
  // The rail is centred between the ends, at 4 / 2 = 2, and its z scale exceeds the distance by
  // 0.6.
  EXPECT_FLOAT_EQ(2, saw->rail->localPosition().z);
  EXPECT_FLOAT_EQ(4.6f, saw->rail->localScale().z);
  // Start type "1" puts the blade at the B end, so it shares TileB's z of 4.
  EXPECT_FLOAT_EQ(4, saw->blade->localPosition().z);
  EXPECT_FLOAT_EQ(0, saw->TileA->localPosition().z);
  // Turned to lie flat, then by the angle about its own up axis.
  const base::Vector3 forward = saw->transform()->localRotation() * base::Vector3{0, 0, 1};
  // The absolute value accepts a turn to either side; what matters is that the rail now runs along
  // x.
  EXPECT_NEAR(1, std::fabs(forward.x), 1e-4f);

  saw->Init(property->GetDictionary());
  EXPECT_FLOAT_EQ(4, saw->BPos);
  saw->SetDatasToTileParameters();
  // Writing back fills in the full set of ten parameters, though only three were given.
  EXPECT_EQ(10u, property->GetDictionary().size());
  EXPECT_EQ("1", property->GetDictionary().at(Key::Map_Object_FloorSawBlade_0_Start_Type));
}

}  // namespace
}  // namespace halvane
