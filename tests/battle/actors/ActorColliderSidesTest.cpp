// Friend or foe through a touched 3D or 2D collider: the model on the collider's object
// names its actor, the object's tag says which side it stands on.
#include <gtest/gtest.h>

#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorSides.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/physics/Collider.h"
#include "support/ActorRosterStandIn.h"

using halvane::ActorSides;
using halvane::AIActor;
using halvane::ModelActorLink;
using Kind = halvane::GameDefine::AiActorType;
using halvane::GameDefine::StageType;

namespace {

// An actor with a model child carrying both a 3D and a 2D body volume.
struct Body {
  AIActor* actor;
  engine::Collider* collider3D;
  engine::Collider2D* collider2D;
};

Body MakeBody(int kind, int team, const char* tag) {
  auto* object = engine::GameObject::Create("Actor");
  auto* actor = object->AddComponent<AIActor>();
  actor->actorType = static_cast<Kind>(kind);
  actor->teamIndex = team;
  auto* model = engine::GameObject::Create("Model", object);
  model->SetTag(tag);
  model->AddComponent<ModelActorLink>()->Init(actor);
  return {actor, model->AddComponent<engine::BoxCollider>(), model->AddComponent<engine::BoxCollider2D>()};
}

TEST(ColliderSides, SideTable) {
  struct Case {
    int askerKind, askerTeam, touchedKind, touchedTeam;
    const char* tag;
    StageType stage;
    bool ally3D, enemy3D, ally2D, enemy2D;
  };
  const StageType N = StageType::Normal, BR = StageType::BattleRoyal;
  for (const Case& c : std::vector<Case>{
           {2, 0, 2, 0, "Player", N, true, false, true, false},
           {2, 0, 2, 1, "Player", N, false, true, false, true},
           {2, 0, 4, 0, "Supporter", N, true, false, true, false},
           {2, 0, 8, 0, "Monster", N, false, true, false, true},
           {4, 0, 8, 0, "Monster", N, false, true, false, true},
           // The enemy hero leaves monsters alone in 3D; the 2D test ignores the flag.
           {66, 5, 8, 0, "Monster", N, false, false, false, true},
           {66, 5, 2, 0, "Player", N, false, true, false, true},
           {66, 5, 66, 5, "Player", N, true, false, true, false},
           {8, 0, 2, 0, "Player", N, false, true, false, true},
           {8, 0, 66, 5, "Player", N, false, false, false, true},
           {8, 0, 8, 0, "Monster", N, true, false, true, false},
           // A summon without an owner attacks the player's side in 3D only.
           {16, 0, 2, 0, "Player", N, false, true, false, false},
           {16, 0, 8, 0, "Monster", N, false, false, false, false},
           // Battle royal: same-team "Player" heroes are allies and enemies at once in 3D.
           {2, 0, 2, 0, "Player", BR, true, true, true, false},
           {66, 5, 2, 5, "Player", BR, true, true, true, false},
           {2, 0, 4, 0, "Supporter", BR, true, false, true, false},
       }) {
    SCOPED_TRACE(::testing::Message()
                 << c.askerKind << "/" << c.askerTeam << " touches " << c.touchedKind << "/" << c.touchedTeam
                 << " " << c.tag << " stage " << static_cast<int>(c.stage));
    engine::TestHost host;
    halvane::testing::RosterScope roster;
    roster.stageType = c.stage;
    Body asker = MakeBody(c.askerKind, c.askerTeam, "Untagged");
    Body touched = MakeBody(c.touchedKind, c.touchedTeam, c.tag);
    EXPECT_EQ(ActorSides::CheckAlliesActor(asker.actor, touched.collider3D), c.ally3D);
    EXPECT_EQ(ActorSides::CheckEnemiesActor(asker.actor, touched.collider3D), c.enemy3D);
    EXPECT_EQ(ActorSides::CheckAlliesActor(asker.actor, touched.collider2D), c.ally2D);
    EXPECT_EQ(ActorSides::CheckEnemiesActor(asker.actor, touched.collider2D), c.enemy2D);
    // Every cell needs the touched actor to be active.
    touched.actor->isAlive = false;
    EXPECT_FALSE(ActorSides::CheckAlliesActor(asker.actor, touched.collider3D));
    EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, touched.collider3D));
    EXPECT_FALSE(ActorSides::CheckAlliesActor(asker.actor, touched.collider2D));
    EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, touched.collider2D));
  }
}

TEST(ColliderSides, BattleRoyalNeverMakesAnActorItsOwnEnemy) {
  engine::TestHost host;
  halvane::testing::RosterScope roster;
  roster.stageType = StageType::BattleRoyal;
  Body self = MakeBody(2, 0, "Player");
  EXPECT_TRUE(ActorSides::CheckAlliesActor(self.actor, self.collider3D));
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(self.actor, self.collider3D));
}

TEST(ColliderSides, MissingPiecesAnswerFalse) {
  engine::TestHost host;
  Body asker = MakeBody(2, 0, "Untagged");
  Body monster = MakeBody(8, 0, "Monster");
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(nullptr, monster.collider3D));
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, static_cast<engine::Collider*>(nullptr)));
  // A volume without a model, and a model not bound to an actor.
  auto* bare = engine::GameObject::Create("Rock");
  bare->SetTag("Monster");
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, bare->AddComponent<engine::BoxCollider>()));
  auto* unbound = engine::GameObject::Create("Unbound");
  unbound->SetTag("Monster");
  unbound->AddComponent<ModelActorLink>();
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, unbound->AddComponent<engine::BoxCollider2D>()));
  // Without a running stage there is no battle-royal case.
  Body rival = MakeBody(2, 0, "Player");
  EXPECT_FALSE(ActorSides::CheckEnemiesActor(asker.actor, rival.collider3D));
}

}  // namespace
