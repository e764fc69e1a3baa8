// The actor lists by kind, by side and by skill target type, read from a scripted roster.
#include "battle/actors/ActorLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "support/ActorRosterStandIn.h"

using halvane::ActorLists;
using halvane::AIActor;
using Kind = halvane::GameDefine::AiActorType;
using halvane::GameDefine::SkillTargetType;

namespace {

using Names = std::vector<std::string>;

class Lists : public ::testing::Test {
 protected:
  Lists() {
    hero = Hero("Hero", 2, 0);
    mate = Hero("Mate", 2, 0);
    rival = Hero("Rival", 2, 1);
    enemyHero = Hero("EnemyHero", 66, 5);
    downHero = Hero("DownHero", 2, 1);
    downHero->isAlive = false;
    imp = Monster("Imp");
    ogre = Monster("Ogre");
    ogre->isActive = false;
  }

  AIActor* Make(const char* name, int kind, int team) {
    auto* a = engine::GameObject::Create(name)->AddComponent<AIActor>();
    a->actorType = static_cast<Kind>(kind);
    a->teamIndex = team;
    return a;
  }
  AIActor* Hero(const char* name, int kind, int team) {
    AIActor* a = Make(name, kind, team);
    roster.heroes.push_back(a);
    return a;
  }
  AIActor* Monster(const char* name) {
    AIActor* a = Make(name, 8, 0);
    roster.monsters.push_back(a);
    return a;
  }
  static std::vector<std::string> NamesOf(const std::vector<AIActor*>& actors) {
    std::vector<std::string> out;
    for (const AIActor* a : actors) out.push_back(a->name());
    return out;
  }
  template <class Cached>
  static std::vector<std::string> CachedNames(const Cached& cached) {
    std::vector<std::string> out;
    for (const auto& ref : cached) out.push_back(ref ? ref->name() : "<gone>");
    return out;
  }

  engine::TestHost host;
  halvane::testing::RosterScope roster;
  AIActor *hero, *mate, *rival, *enemyHero, *downHero, *imp, *ogre;
};

TEST_F(Lists, ByKind) {
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor()),
            (Names{"Hero", "Mate", "Rival", "EnemyHero", "DownHero", "Imp", "Ogre"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(Kind::Hero)), (Names{"Hero", "Mate", "Rival", "DownHero"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(Kind::Hero | Kind::Enemy)), (Names{"EnemyHero"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(Kind::Monster)), (Names{"Imp", "Ogre"}));
  // Supporter-kind actors are never in the stage's lists.
  EXPECT_TRUE(ActorLists::GetAllActor(Kind::Supporter).empty());
  EXPECT_TRUE(ActorLists::GetAllActor(Kind::MapObject).empty());
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor({Kind::Monster, Kind::Hero | Kind::Enemy})),
            (Names{"Imp", "Ogre", "EnemyHero"}));
}

TEST_F(Lists, BySide) {
  struct Case {
    AIActor* asker;
    Names enemies, allies;
  };
  for (const Case& c : std::vector<Case>{
           // Heroes: the active heroes of other teams, then the active monsters.
           {hero, {"Rival", "EnemyHero", "Imp"}, {"Hero", "Mate"}},
           // The enemy side never counts the monsters as enemies.
           {enemyHero, {"Hero", "Mate", "Rival"}, {"EnemyHero"}},
           // Monsters: the active heroes of the player's side; allies are every monster and
           // every enemy hero, unfiltered.
           {imp, {"Hero", "Mate", "Rival"}, {"Imp", "Ogre", "EnemyHero"}},
       }) {
    SCOPED_TRACE(c.asker->name());
    EXPECT_EQ(NamesOf(ActorLists::GetAllEnemiesOfActor(c.asker)), c.enemies);
    EXPECT_EQ(NamesOf(ActorLists::GetAllAlliesOfActor(c.asker)), c.allies);
  }
  // By kind: the enemies are filtered to active actors, the allies are not.
  EXPECT_EQ(NamesOf(ActorLists::GetAllEnemiesOfActor(Kind::Hero)), (Names{"Imp", "EnemyHero"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllAlliesOfActor(Kind::Hero)),
            (Names{"Hero", "Mate", "Rival", "DownHero"}));
  EXPECT_TRUE(ActorLists::GetAllEnemiesOfActor(nullptr).empty());
}

TEST_F(Lists, SkillTargetsUseTheCachesRefreshedByInitialization) {
  EXPECT_TRUE(ActorLists::GetAllActor(hero, SkillTargetType::AllEnemies).empty());
  hero->Initialization();
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(hero, SkillTargetType::HeroSelf)), (Names{"Hero"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(hero, SkillTargetType::AllAllies)), (Names{"Hero", "Mate"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(hero, SkillTargetType::AllEnemies)),
            (Names{"Rival", "EnemyHero", "Imp"}));
  EXPECT_EQ(CachedNames(hero->GetAllEnemies_Array()), CachedNames(hero->GetAllEnemies()));
  // No target gives an empty list, never a list holding none.
  EXPECT_TRUE(ActorLists::GetAllActor(hero, SkillTargetType::TargetEnemy).empty());
  hero->target = imp;
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(hero, SkillTargetType::TargetEnemy)), (Names{"Imp"}));
  EXPECT_TRUE(ActorLists::GetAllActor(hero, SkillTargetType::AllHero).empty());

  // The cache is a snapshot: a revived actor joins at the next refresh only, and a destroyed
  // one drops out of the answers at once.
  downHero->isAlive = true;
  EXPECT_EQ(ActorLists::GetAllActor(hero, SkillTargetType::AllEnemies).size(), 3u);
  hero->UpdateEnemies();
  EXPECT_EQ(ActorLists::GetAllActor(hero, SkillTargetType::AllEnemies).size(), 4u);
  engine::Destroy(rival->gameObject());
  host.Step();
  EXPECT_EQ(CachedNames(hero->GetAllEnemies()), (Names{"<gone>", "EnemyHero", "DownHero", "Imp"}));
  EXPECT_EQ(NamesOf(ActorLists::GetAllActor(hero, SkillTargetType::AllEnemies)),
            (Names{"EnemyHero", "DownHero", "Imp"}));
}

TEST(ListsWithoutStage, AreEmpty) {
  engine::TestHost host;
  EXPECT_TRUE(ActorLists::GetAllActor().empty());
  auto* a = engine::GameObject::Create("Lone")->AddComponent<AIActor>();
  a->Initialization();
  EXPECT_TRUE(a->GetAllAllies().empty());
  EXPECT_TRUE(ActorLists::GetAllEnemiesOfActor(a).empty());
}

}  // namespace
