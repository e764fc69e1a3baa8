// The actor and obstacle tags: tag tests relative to the asker and bullets through blocks.
#include "battle/actors/CheckManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/actors/AIActor.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"

using halvane::CheckManager;
using Tag = halvane::CheckManager::Tag;

namespace {

// Checks how actors, sides and bullets are judged by an object's tag. Tagged makes bare objects
// that carry a tag and no actor component, so the answers rest on the tag. The first test asks
// with and without an asking actor, and the second feeds pairs of block tag and reaction list to
// the penetration check. Each test puts up its own TestHost before it makes an object.
engine::GameObject* Tagged(const char* tag) {
  auto* o = engine::GameObject::Create(tag);
  o->SetTag(tag);
  return o;
}

TEST(CheckManager, TagTests) {
  engine::TestHost host;
  auto *player = Tagged("Player"), *supporter = Tagged("Supporter"), *monster = Tagged("Monster"),
       *map = Tagged("MapObject");
  EXPECT_TRUE(CheckManager::CheckTagActor(player));
  EXPECT_TRUE(CheckManager::CheckTagActor(monster));
  EXPECT_FALSE(CheckManager::CheckTagActor(map));
  EXPECT_FALSE(CheckManager::CheckTagActor(nullptr));
  // The second argument names a tag to leave out: with "Player" the player object fails while the
  // monster still counts as an actor.
  EXPECT_FALSE(CheckManager::CheckTagActor(player, "Player"));
  EXPECT_TRUE(CheckManager::CheckTagActor(monster, "Player"));
  EXPECT_TRUE(CheckManager::CheckTagActor(supporter, ""));

  // With no asker the sides are seen from the heroes: a supporter is an ally and a monster an
  // enemy.
  EXPECT_TRUE(CheckManager::CheckTag(Tag::Allies, supporter));
  EXPECT_FALSE(CheckManager::CheckTag(Tag::Allies, monster));
  EXPECT_TRUE(CheckManager::CheckTag(Tag::Enemies, monster));

  auto* heroActor = engine::GameObject::Create("Hero")->AddComponent<halvane::AIActor>();
  auto* monsterActor = engine::GameObject::Create("Imp")->AddComponent<halvane::AIActor>();
  // The hero keeps its default type, and this type on the asker is what swaps the two sides.
  monsterActor->actorType = halvane::GameDefine::AiActorType::Monster;
  EXPECT_TRUE(CheckManager::CheckTag(Tag::Enemies, heroActor, monster));
  // A monster sees the heroes as its enemies and the monsters as its allies.
  EXPECT_TRUE(CheckManager::CheckTag(Tag::Enemies, monsterActor, player));
  EXPECT_TRUE(CheckManager::CheckTag(Tag::Allies, monsterActor, monster));
  EXPECT_FALSE(CheckManager::CheckTag(Tag::Allies, monsterActor, player));
}

TEST(CheckManager, BulletsThroughObstacleBlocks) {
  engine::TestHost host;
  struct Case {
    const char* tag;
    std::optional<std::vector<int32_t>> reactions;
    bool passes;
  };
  // The order of the list matters: Block_5000 lets {1, 5} through but stops {5, 1}. An empty list
  // and an unset one both stop the bullet.
  for (const Case& c : std::vector<Case>{{"Map_Object_Block_5", std::vector<int32_t>{5}, true},
                                         {"Map_Object_Block_5", std::vector<int32_t>{1, 5}, false},
                                         {"Map_Object_Block_7", std::vector<int32_t>{1}, true},
                                         {"Map_Object_Block_7", std::vector<int32_t>{}, false},
                                         {"Map_Object_Block_7", std::nullopt, false},
                                         {"Map_Object_Block_5000", std::vector<int32_t>{5}, false},
                                         {"Map_Object_Block_5000", std::vector<int32_t>{1, 5}, true},
                                         {"Map_Object_Block_5000", std::vector<int32_t>{5, 1}, false},
                                         {"Wall", std::vector<int32_t>{5, 5}, false}}) {
    SCOPED_TRACE(c.tag);
    halvane::MSP_Shot_Bullet bullet;
    bullet.CrashReactionType_Obj = c.reactions;
    EXPECT_EQ(CheckManager::CheckObjectPenetrate(Tagged(c.tag), bullet), c.passes);
  }
  halvane::MSP_Shot_Bullet bullet;
  bullet.CrashReactionType_Obj = std::vector<int32_t>{5};
  // The same list {5} passes Block_5 above, so the refusal here comes from the null object.
  EXPECT_FALSE(CheckManager::CheckObjectPenetrate(nullptr, bullet));
}

}  // namespace
