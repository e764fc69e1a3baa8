#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/shots/ShotFixture.h"
#include "core/EnginePhysicsQueries.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using Kind = GameDefine::AiActorType;

// An actor that only counts. Plain hits and skill hits end in the same counter, so a test need not
// know which of the two calls the projectile chose, and no health is lost however often it is
// struck.
class Struck : public AIActor {
 public:
  int hits = 0;
  void BeHit(GameDefine::HitType, int, const MSP_Status*, AIActor*, float) override { ++hits; }
  void BeHit_Skill(GameDefine::HitType, int, const MSP_Status*, AIActor*, float) override { ++hits; }
};

// Tile objects are the objects named "Tile"; their kind is the number after "Kind_" in the
// obstacle's name.
struct TileMotion : ActorMotionLink {
  // True for the parent object that Obstacle() makes, not for the wall below it that carries the
  // collider, whose name starts with "Kind_".
  bool IsTileObject(const engine::GameObject& object) const override { return object.name() == "Tile"; }
};
struct TileStage : ShotStageStandIn {
  std::optional<int32_t> TileObjectKind(const engine::GameObject& obstacle) const override {
    const std::string& name = obstacle.name();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It must come before stoi, which throws on text without a number. "Kind_7" gives "7" and then
    // 7; "Floor" gives no kind.
    if (name.rfind("Kind_", 0) != 0) return std::nullopt;
    return std::stoi(name.substr(5));
  }
  // Must stay equal to the layer that Ground() gives its floors.
  int32_t GroundLayer() const override { return 9; }
  // Not owned. Empty unless a test fills it, so by default a ricochet is offered no monster to aim
  // at.
  std::vector<AIActor*> monsters;
  std::vector<AIActor*> RoomMonsters() const override { return monsters; }
};

// A projectile that remembers what each relaunch aimed at.
class AimingProjectile : public RecordingProjectile {
 public:
  std::vector<AIActor*> aims;
  // Notes the target before passing the call on, null included, so a relaunch without an aim still
  // leaves an entry. The real relaunch has to run as well, because the test also checks the flight
  // after it.
  void JustThrow(const Vector3& towards, AIActor* target) override {
    aims.push_back(target);
    RecordingProjectile::JustThrow(towards, target);
  }
  using RecordingProjectile::JustThrow;
};

class ProjectileContactsTest : public ShotFixture {
 protected:
  // The members, Owner()'s hero included, are built before this body runs, so the links point at
  // finished objects. The tile stage takes the place of the base fixture's stage as the shot link
  // and therefore needs the same parent.
  ProjectileContactsTest() {
    ActorLinks::stage = &actorStage;
    ActorMotionLinks::motion = &motion;
    tiles.parent = stage.parent;
    ShotLinks::stage = &tiles;
    hero->actorType = Kind::Hero;
  }
  // Both links point at members of this fixture, so they are cleared here, before those members
  // are destroyed.
  ~ProjectileContactsTest() override {
    ActorLinks::stage = nullptr;
    ActorMotionLinks::motion = nullptr;
  }
  // An actor whose body volume carries its model, tagged by its side.
  std::pair<Struck*, engine::Collider*> Body(Kind kind, const char* tag, int team = 0) {
    engine::GameObject* object = engine::GameObject::Create(tag);
    auto* actor = object->AddComponent<Struck>();
    actor->actorType = kind;
    actor->teamIndex = team;
    // The collider, the tag and the link back to the actor sit on a child, not on the actor's own
    // object. A contact hands over only the collider, and the link is what ties it to the actor.
    engine::GameObject* body = engine::GameObject::Create("Body", object);
    body->SetTag(tag);
    auto* volume = body->AddComponent<engine::SphereCollider>();
    body->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, volume};
  }
  engine::Collider* Obstacle(int kind) {
    // Obstacle(3) builds "Tile" with a child "Kind_3". The parent's name satisfies TileMotion and
    // the child's name gives TileStage the kind 3, so changing either name breaks the lookup.
    engine::GameObject* tile = engine::GameObject::Create("Tile");
    engine::GameObject* wall = engine::GameObject::Create("Kind_" + std::to_string(kind), tile);
    wall->SetLayer(GameLayers::InGameObstacles);
    return wall->AddComponent<engine::BoxCollider>();
  }
  engine::Collider* Ground() {
    // A new floor on each call, so two calls in a test are two separate ground objects and not one
    // touched twice.
    engine::GameObject* floor = engine::GameObject::Create("Floor");
    floor->SetLayer(9);
    return floor->AddComponent<engine::BoxCollider>();
  }
  RecordingProjectile* Fired(const std::function<void(MSP_Shot_Bullet&)>& card,
                             std::shared_ptr<Data_Skill> skill = nullptr) {
    // The edit goes to a copy. The fixture's card is shared by later shots, and a change to it
    // would leak into them.
    auto b = std::make_shared<MSP_Shot_Bullet>(*bullet);
    card(*b);
    RecordingProjectile* p = Recording();
    // Init comes before Throw because it hands over the owner, the skill and the cards. The shot
    // then leaves along +x without a target, and a null skill makes it a plain shot.
    p->Init(hero, std::move(skill), type, flight, b);
    p->Throw({}, {1, 0, 0}, {}, nullptr);
    return p;
  }
  RecordingStage actorStage;
  TileMotion motion;
  TileStage tiles;
  AIActor* hero = Owner();
};

TEST_F(ProjectileContactsTest, PenetrationCountsEachActorAndEndsOverTheLimit) {
  // The limit itself is still allowed. With a limit of 2 the first body's entry and re-entry bring
  // the count to 2 and the bullet flies on; the second body is one too many and ends it.
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.CrashReactionType_Mob = 2;
    b.ReactionCountMob = 2;
  });
  auto [first, firstBody] = Body(Kind::Monster, "Monster");
  auto [second, secondBody] = Body(Kind::Monster, "Monster");
  auto [third, thirdBody] = Body(Kind::Monster, "Monster");
  p->ContactEnter(firstBody);
  p->ContactEnter(firstBody);  // still touching: nothing more
  EXPECT_EQ(1, p->ReactionCount_Actor);
  EXPECT_EQ(1, first->hits);
  p->ContactExit(firstBody);
  p->ContactEnter(firstBody);  // a re-entry counts again
  EXPECT_EQ(2, p->ReactionCount_Actor);
  EXPECT_EQ(2, first->hits);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  p->ContactEnter(secondBody);
  EXPECT_EQ(1, second->hits);  // the contact over the limit is hit, then the bullet ends
  EXPECT_FALSE(p->gameObject()->activeSelf());
  // An ended projectile must ignore contacts that still arrive, as they can when several bodies
  // are touched in one step.
  p->ContactEnter(thirdBody);
  EXPECT_EQ(0, third->hits);
}

TEST_F(ProjectileContactsTest, TheActorReactionAndHitTimingDecideTheHits) {
  struct Case {
    int reaction, timing;
    // Hits and counts are kept apart because neither follows from the other: the first row counts
    // an actor without hitting it, the third hits without counting.
    int hits, counted;
    bool ends;
  } cases[] = {
      {2, 0, 0, 1, false},  // Penetration with AnimationEvent: passes without hitting
      {2, 1, 1, 1, false},  // with Always: one hit per counted actor
      {1, 2, 1, 0, true},   // Hit ends on the first actor whatever the timing
      {0, 1, 0, 0, false},  // None
      {8, 1, 0, 0, false},  // PenetrationTick: nothing on entry
      {6, 1, 1, 1, false},  // Stuck: stops and stops reacting
      {7, 1, 1, 1, false},  // StuckWithActive: stops, keeps reacting
  };
  for (const Case& c : cases) {
    RecordingProjectile* p = Fired([&](MSP_Shot_Bullet& b) {
      b.CrashReactionType_Mob = c.reaction;
      b.BulletHitTiming = c.timing;
      // Far above the single contact made here, so a bullet that ends does so because of its
      // reaction and not the limit.
      b.ReactionCountMob = 5;
    });
    auto [monster, body] = Body(Kind::Monster, "Monster");
    p->ContactEnter(body);
    EXPECT_EQ(c.hits, monster->hits) << c.reaction << "/" << c.timing;
    EXPECT_EQ(c.counted, p->ReactionCount_Actor) << c.reaction;
    EXPECT_EQ(c.ends, !p->gameObject()->activeSelf()) << c.reaction;
    // Both stuck reactions leave the object switched on, so activeSelf cannot tell them apart.
    // IsActive can: it is false for 6 and stays true for 7.
    if (c.reaction == 6) {
      EXPECT_FALSE(p->IsActive);
    }
    if (c.reaction == 7) {
      EXPECT_TRUE(p->IsActive);
      EXPECT_FALSE(p->throwTween.IsActive());
    }
  }
}

TEST_F(ProjectileContactsTest, TheSkillsTargetFiltersWhoIsTouched) {
  auto allies = std::make_shared<Data_Skill>();
  allies->skillTarget = GameDefine::SkillTargetType::AllAllies;
  allies->skillProperty = GameDefine::SkillProperty::Attack;
  // Copied from the first skill so that the two differ in their target alone.
  auto single = std::make_shared<Data_Skill>(*allies);
  single->skillTarget = GameDefine::SkillTargetType::TargetEnemy;
  auto onEnemy = [](MSP_Shot_Bullet& b) {
    b.CrashReactionType_Mob = 2;
    b.ReactionCountMob = 9;
  };
  RecordingProjectile* healing = Fired(onEnemy, allies);
  RecordingProjectile* picky = Fired(onEnemy, single);
  RecordingProjectile* plain = Fired(onEnemy);
  auto [monster, monsterBody] = Body(Kind::Monster, "Monster");
  auto [friendly, friendlyBody] = Body(Kind::Hero, "Player");
  // The three shots meet the same two bodies. The plain one counts only the monster, the one for
  // allies only the friendly hero, and the one for a target enemy, thrown without a target, counts
  // neither.
  for (RecordingProjectile* p : {healing, picky, plain}) {
    p->ContactEnter(monsterBody);
    p->ContactEnter(friendlyBody);
  }
  EXPECT_EQ(1, plain->ReactionCount_Actor);
  EXPECT_EQ(1, healing->ReactionCount_Actor);
  ASSERT_EQ(1u, healing->currentReactActors.size());
  EXPECT_EQ(friendly, healing->currentReactActors[0].Get());
  EXPECT_EQ(0, picky->ReactionCount_Actor);
  // One hit over all three shots: only the plain one struck the monster.
  EXPECT_EQ(1, monster->hits);
}

TEST_F(ProjectileContactsTest, ObstaclesOutsideTheCardsKindsArePassedAndPenetrationEndsOverTheLimit) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    // The two lists are read in pairs by position: kind 3 reacts with 5, kind 4 with 1. Kind 7 is
    // not listed, so its wall is passed without being counted.
    b.ObjectType = std::vector<int32_t>{3, 4};
    b.CrashReactionType_Obj = std::vector<int32_t>{5, 1};
    b.ReactionCountObj = 1;
  });
  p->ContactEnter(Obstacle(7));
  EXPECT_EQ(0, p->ReactionCount_Obj);
  engine::Collider* wall = Obstacle(3);
  p->ContactEnter(wall);
  EXPECT_EQ(1, p->ReactionCount_Obj);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  // Leaving empties the list of touched colliders but not the counter. The next wall of kind 3 is
  // therefore the second against a limit of 1 and ends the bullet.
  p->ContactExit(wall);
  EXPECT_TRUE(p->currentReactColliders.empty());
  p->ContactEnter(Obstacle(3));
  EXPECT_FALSE(p->gameObject()->activeSelf());

  RecordingProjectile* q = Fired([](MSP_Shot_Bullet& b) {
    b.ObjectType = std::vector<int32_t>{3, 4};
    b.CrashReactionType_Obj = std::vector<int32_t>{5, 1};
  });
  q->ContactEnter(Obstacle(4));  // Disappear
  EXPECT_FALSE(q->gameObject()->activeSelf());

  // A card whose reactions are shorter than its kinds gives no reaction.
  RecordingProjectile* shortCard = Fired([](MSP_Shot_Bullet& b) {
    b.ObjectType = std::vector<int32_t>{3, 4};
    b.CrashReactionType_Obj = std::vector<int32_t>{5};
  });
  // Kind 4 stands second among the kinds, but there is only one reaction. The lookup must treat
  // that as no reaction and not read past the end of the shorter list.
  shortCard->ContactEnter(Obstacle(4));
  EXPECT_TRUE(shortCard->gameObject()->activeSelf());
}

TEST_F(ProjectileContactsTest, GroundPenetrationCountsTwicePerGroundObject) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.CrashReactionType_Ground = 5;
    // The counter cannot be compared with this limit by eye: after two floors it reads 4, already
    // above 3, and the bullet still flies.
    b.ReactionCountGround = 3;
  });
  p->ContactEnter(Ground());
  EXPECT_EQ(2, p->ReactionCount_Ground);
  p->ContactEnter(Ground());
  EXPECT_EQ(4, p->ReactionCount_Ground);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  p->ContactEnter(Ground());  // the third ends it
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileContactsTest, AnIgnoreWindowDefersOnlyTheLastContactStillTouched) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.ObjectType = std::vector<int32_t>{3};
    b.CrashReactionType_Obj = std::vector<int32_t>{5};
    b.ReactionCountObj = 9;
  });
  // For the next 0.3 s a contact is not handled but kept in ActionAfterIgnore. The run of 0.35 s
  // below goes just past the end of that window.
  p->StartIgnoreTimer(0.3f);
  engine::Collider* wall = Obstacle(3);
  p->ContactEnter(wall);
  EXPECT_EQ(0, p->ReactionCount_Obj);
  EXPECT_TRUE(static_cast<bool>(p->ActionAfterIgnore));
  Run(0.35);
  // The wall was never counted as touched, so the deferred contact does not run.
  EXPECT_EQ(0, p->ReactionCount_Obj);
  EXPECT_FALSE(p->IsIgnore);
  // No exit is needed first. The wall was not recorded as touched during the window, so this entry
  // is new and counts at once.
  p->ContactEnter(wall);
  EXPECT_EQ(1, p->ReactionCount_Obj);
}

TEST_F(ProjectileContactsTest, APullDrawsTheActorInAndLetsGoOnExit) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.CrashReactionType_Mob = 9;
    b.ReactionCountMob_Gimmick = std::vector<float>{4};
    // Nearly standing still, so the bullet stays close to the origin during the frames below and
    // the pull keeps drawing the monster from x 5 towards smaller x.
    b.BulletSpeed = 0.001f;
  });
  auto [monster, body] = Body(Kind::Monster, "Monster");
  monster->transform()->SetPosition({5, 0, 0});
  p->ContactEnter(body);
  EXPECT_EQ(1u, p->_aiactorInteraction.size());
  EXPECT_EQ(0, monster->hits);
  host.StepFrames(30, 0.02);
  EXPECT_LT(monster->transform()->position().x, 5);
  p->ContactExit(body);
  EXPECT_TRUE(p->_aiactorInteraction.empty());
  const float left = monster->transform()->position().x;
  // The same 0.6 s that moved the monster before. Once the contact has ended it must not move at
  // all.
  host.StepFrames(30, 0.02);
  EXPECT_FLOAT_EQ(left, monster->transform()->position().x);

  // Every end lets go: the bullet's end, or its switch-off.
  p->ContactEnter(body);
  ASSERT_EQ(1u, p->_aiactorInteraction.size());
  // Called directly, so the test does not have to wait for the slow flight to end.
  p->ThrowComplete();
  EXPECT_TRUE(p->_aiactorInteraction.empty());
  RecordingProjectile* other = Fired([](MSP_Shot_Bullet& b) {
    b.CrashReactionType_Mob = 10;
    b.ReactionCountMob = 5;
    b.ReactionCountMob_Gimmick = std::vector<float>{4};
  });
  other->ContactEnter(body);
  ASSERT_EQ(1u, other->_aiactorInteraction.size());
  // Switching the object off skips ThrowComplete, so this checks a second way out. A pull left
  // behind would keep hold of an actor after its bullet is gone.
  other->gameObject()->SetActive(false);
  EXPECT_TRUE(other->_aiactorInteraction.empty());

  // A card without a pull speed pulls nothing.
  RecordingProjectile* none = Fired([](MSP_Shot_Bullet& b) { b.CrashReactionType_Mob = 9; });
  none->ContactEnter(body);
  EXPECT_TRUE(none->_aiactorInteraction.empty());
}

// Stands in for both services and only notes what was asked of it. No volume or projectile is
// created, so nothing extra can touch the bodies of a test.
struct RecordingShotServices : ShotExplosionLink, ShotFollowUpLink {
  std::vector<std::string> explosions;
  std::vector<std::vector<int32_t>> followUps;
  void SpawnParticleFrom(AIActor*, const std::shared_ptr<const Data_Skill>&, const std::string& name,
                         const Vector3&, const std::string&) override {
    explosions.push_back(name);
  }
  void RespawnProjectile(Projectile&, const std::vector<int32_t>& collection, const Vector3&,
                         const std::string&) override {
    followUps.push_back(collection);
  }
};

class ProjectileReactionsTest : public ProjectileContactsTest {
 protected:
  ProjectileReactionsTest() {
    ShotLinks::explosion = &services;
    ShotLinks::followUp = &services;
  }
  // The recorder is a member of this derived fixture and dies before the base destructor runs, so
  // its links have to be cleared here.
  ~ProjectileReactionsTest() override {
    ShotLinks::explosion = nullptr;
    ShotLinks::followUp = nullptr;
  }
  // A wall of the given kind whose near face stands at x.
  engine::Collider* Wall(float x, int kind = 3) {
    // The cast holds because Obstacle() creates a BoxCollider.
    auto* box = static_cast<engine::BoxCollider*>(Obstacle(kind));
    box->size = {1, 4, 4};
    // The box is 1 deep, so its centre lies half a unit behind the face: Wall(4.5) is centred on 5
    // and reaches from 4.5 to 5.5.
    box->transform()->SetPosition({x + 0.5f, 0, 0});
    return box;
  }
  RecordingShotServices services;
};

TEST_F(ProjectileReactionsTest, AWallRicochetReflectsOnceAndTheNextWallEndsTheBullet) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.ObjectType = std::vector<int32_t>{3};
    b.CrashReactionType_Obj = std::vector<int32_t>{3};
    b.ReactionCountObj = 1;
  });
  engine::Collider* first = Wall(4.5f);
  // Placed by hand just short of the face, so the rays cast on contact find the wall 0.1 ahead.
  p->transform()->SetPosition({4.4f, 0, 0});
  p->ContactEnter(first);
  EXPECT_EQ(1, p->ReactionCount_Obj);
  EXPECT_NEAR(4.5f, p->currentStartPosition.x, 1e-3f);
  EXPECT_NEAR(-1, p->direction.x, 1e-3f);  // the nearest of the five rays may run off-centre
  EXPECT_NEAR(4.5f, p->transform()->position().x, 1e-3f);
  // While it still touches the first wall a second one does not turn it.
  engine::Collider* second = Wall(-3);
  p->ContactEnter(second);
  EXPECT_EQ(1, p->ReactionCount_Obj);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  // Letting go of the first wall lets the next contact count. It would be the second bounce
  // against a limit of 1, so the bullet ends instead of turning again.
  p->ContactExit(first);
  p->ContactEnter(second);
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileReactionsTest, AWallRicochetAimsOnlyAtAMonsterWithinTenDegreesOfItsBounce) {
  // The fixture's own projectiles do not record their aims, so this type needs a template. It also
  // supplies the model and shadow children that the projectile's fields refer to.
  engine::TemplateRegistry::Global().Register("Test/AimingProjectile", [](engine::GameObject& root) {
    auto* p = root.AddComponent<AimingProjectile>();
    p->ModelPos = engine::GameObject::Create("ModelPos", &root)->transform();
    engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root);
    engine::GameObject::Create("Sprite", shadow)->AddComponent<engine::SpriteRenderer>();
    p->shadowObj = shadow->transform();
  });
  auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
  card->ObjectType = std::vector<int32_t>{3};
  card->CrashReactionType_Obj = std::vector<int32_t>{3};
  card->ReactionCountObj = 1;
  // The bounce leaves the wall at x 4.5 along -x; a monster 3 away at these angles off it.
  struct Case {
    float degrees;
    bool aimed;
  };
  for (const Case c : {Case{5, true}, Case{20, false}}) {
    SCOPED_TRACE(c.degrees);
    auto* monster = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
    const float rad = c.degrees * 3.14159265f / 180;
    // Measured from the bounce point, with the angle turned off -x. At 5 degrees the monster
    // stands near (1.51, 0, 0.26), at 20 degrees near (1.68, 0, 1.03).
    monster->transform()->SetPosition({4.5f - 3 * std::cos(rad), 0, 3 * std::sin(rad)});
    // Replaces the list, so the monster of the first case cannot be picked in the second.
    tiles.monsters = {monster};
    auto* p = engine::Instantiate("Test/AimingProjectile")->GetComponent<AimingProjectile>();
    p->Init(hero, nullptr, type, flight, card);
    p->Throw({}, {1, 0, 0}, {}, nullptr);
    engine::Collider* wall = Wall(4.5f);
    p->transform()->SetPosition({4.4f, 0, 0});
    p->ContactEnter(wall);
    // The launch itself leaves no entry; the single one comes from the bounce. The check must stop
    // the test here, as the next line reads the first element.
    ASSERT_EQ(1u, p->aims.size());
    EXPECT_EQ(c.aimed ? monster : nullptr, p->aims[0]);
    // Aimed or not, it flies on along the bounce.
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_NEAR(-1, p->direction.x, 1e-3f);
    EXPECT_NEAR(4.5f, p->transform()->position().x, 1e-3f);
  }
  engine::TemplateRegistry::Global().Unregister("Test/AimingProjectile");
}

TEST_F(ProjectileReactionsTest, ARicochetWhoseSideRayMissesBouncesOffTheNearestRayThatHits) {
  RecordingProjectile* p = Fired([](MSP_Shot_Bullet& b) {
    b.ObjectType = std::vector<int32_t>{3};
    b.CrashReactionType_Obj = std::vector<int32_t>{3};
    b.ReactionCountObj = 1;
  });
  // A wall whose edge lies between the rays: of the five (z 0.1, 0.05, 0, -0.05, -0.1 for the
  // default radius 0.1) the first passes beside it. A miss does not cancel the bounce: the
  // nearest of the four that hit the wall decides it (the first of them on a tie).
  auto* box = static_cast<engine::BoxCollider*>(Obstacle(3));
  // Along z the wall reaches from -0.5 to 0.08, which leaves the ray at 0.1 outside and the one at
  // 0.05 inside.
  box->size = {1, 4, 0.58f};
  box->transform()->SetPosition({5, 0, -0.21f});
  p->transform()->SetPosition({4.4f, 0, 0});
  p->ContactEnter(box);
  EXPECT_EQ(1, p->ReactionCount_Obj);
  const Vector3 start(4.5f, 0, 0.05f);  // where the ray at z 0.05 meets the face
  EXPECT_NEAR(start.x, p->currentStartPosition.x, 1e-4f);
  EXPECT_NEAR(start.z, p->currentStartPosition.z, 1e-4f);
  EXPECT_NEAR(start.x, p->transform()->position().x, 1e-4f);
  // The way in runs from the launch point at the origin to the point that was hit, (4.5, 0, 0.05).
  // Mirroring it on the face turns only x round, which gives about (-1, 0, 0.011) at length one.
  const Vector3 bounce = Vector3(-start.x, 0, start.z).normalized();  // off the face's normal -x
  EXPECT_NEAR(bounce.x, p->direction.x, 1e-4f);
  EXPECT_NEAR(bounce.z, p->direction.z, 1e-4f);
  EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileReactionsTest, ExplosionsNeedANamedVolumeAndFollowUpsFireOncePerLaunch) {
  // All three cards end the bullet without a direct hit on the monster, but only FX_Boom reaches
  // the explosion service.
  for (const char* fx : {"0", "", "FX_Boom"}) {
    RecordingProjectile* p = Fired([&](MSP_Shot_Bullet& b) {
      b.CrashReactionType_Mob = 3;
      b.ExplosionFX = std::string(fx);
    });
    auto [monster, body] = Body(Kind::Monster, "Monster");
    p->ContactEnter(body);
    EXPECT_FALSE(p->gameObject()->activeSelf()) << fx;
    EXPECT_EQ(0, monster->hits);
  }
  ASSERT_EQ(1u, services.explosions.size());
  EXPECT_EQ("FX_Boom", services.explosions[0]);

  RecordingProjectile* p = Fired([](MSP_Shot_Bullet&) {});
  p->RespawnProjectile({1, 2, 3}, {1, 0, 0}, "");
  p->RespawnProjectile({1, 2, 3}, {1, 0, 0}, "");
  EXPECT_EQ(1u, services.followUps.size());
  RecordingProjectile* stopped = Fired([](MSP_Shot_Bullet&) {});
  // Stopping the flight also uses up the right to a follow-up, so the request after it leaves the
  // count at 1.
  stopped->KillTweeners(false);
  stopped->RespawnProjectile({1, 2, 3}, {1, 0, 0}, "");
  EXPECT_EQ(1u, services.followUps.size());
  // A relaunch of the same slot may fire again.
  p->Init(hero, nullptr, type, flight, bullet);
  // Init alone opens the follow-up again, without a new Throw.
  p->RespawnProjectile({4, 5, 6}, {1, 0, 0}, "");
  EXPECT_EQ(2u, services.followUps.size());
}

TEST_F(ProjectileReactionsTest, AGroundBounceOfAnArcLandsBackTheWayItCame) {
  auto arc = std::make_shared<MSP_Shot_Flight>(*flight);
  arc->FlightType = 2;
  arc->Trajectory_BaseDistance = 3;
  arc->Trajectory_RicochetType = 0;
  auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
  card->CrashReactionType_Ground = 3;
  card->ReactionCountGround = 2;
  RecordingProjectile* p = Recording();
  p->Init(hero, nullptr, type, arc, card);
  // Thrown from x 0 to land at x 6. The bullet is then set down there by hand, so no flight time
  // has to pass before the ground contact.
  p->Throw({0, 0, 0}, {1, 0, 0}, {6, 0, 0}, nullptr);
  p->transform()->SetPosition({6, 0, 0});
  p->ContactEnter(Ground());
  // One call for the throw and one for the relaunch off the ground. The new aim lies 3 back from
  // the contact, 6 - 3 = 3, and the contact point becomes the new start.
  ASSERT_EQ(2u, p->calls.size());
  EXPECT_NEAR(3, p->arcAim.x, 1e-4f);
  EXPECT_EQ(Vector3(6, 0, 0), p->currentStartPosition);
}

}  // namespace
}  // namespace halvane::testing
