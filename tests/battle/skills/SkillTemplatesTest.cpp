#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "battle/skills/SkillComponentTypes.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/templates/DataTemplates.h"
#include "support/TestSupport.h"

namespace halvane::testing {
namespace {

class SkillTemplates : public VolumeFixture {
 protected:
  ~SkillTemplates() override { engine::DataTemplates::UnloadAll(); }
};

// Every ActionFX the sample skill rows name is a pooled template; attack rows get a hit volume
// whose relays the template lists, support rows a plain effect.
TEST_F(SkillTemplates, EveryActionEffectOfTheSampleSkillsIsAPooledTemplate) {
  ASSERT_TRUE(LoadSkillTemplates(testsupport::SourceDir() / "content"));
  int volumes = 0;
  for (const char* sheet : {"content/balance/Hero_Skill.json", "content/balance/Monster_Skill.json"}) {
    std::ifstream file(testsupport::SourceDir() / sheet);
    ASSERT_TRUE(file) << sheet;
    const nlohmann::json rows = nlohmann::json::parse(file);
    for (const auto& [key, row] : rows.items()) {
      const std::string name = row.value("ActionFX", "0");
      if (name == "0" || name.empty()) continue;
      engine::Transform* t = core->inGamePools->Spawn(name);
      ASSERT_NE(nullptr, t) << key << " names " << name;
      auto* volume = t->GetComponent<SkillParticle>();
      const int property = row.value("SkillProperty", -1);
      if (property == 0 || property == 1) {
        ASSERT_NE(nullptr, volume) << key;
        auto skill = Skill(GameDefine::SkillTargetType::AllEnemies);
        skill->key = key;
        volume->Init_HitTo(owner, skill);
        EXPECT_FALSE(volume->colliders.empty()) << name;
        EXPECT_EQ(volume->colliders.size(), volume->hitActors.size());
        EXPECT_NE(nullptr, volume->particleSystem.Get()) << name;
        ++volumes;
      } else {
        EXPECT_EQ(nullptr, volume) << key;
      }
      core->inGamePools->Despawn(t);
    }
  }
  EXPECT_GE(volumes, 4);
}

// Every volume a sample skill buff names (its Prefab) is a pooled hit volume with a relay, as the
// buff objects spawn it; a card's buff whose volume is missing does nothing in play.
TEST_F(SkillTemplates, EverySkillBuffVolumeOfTheSampleIsAPooledHitVolume) {
  ASSERT_TRUE(LoadSkillTemplates(testsupport::SourceDir() / "content"));
  std::ifstream file(testsupport::SourceDir() / "content/balance/SkillBuff.json");
  ASSERT_TRUE(file);
  const nlohmann::json rows = nlohmann::json::parse(file);
  int volumes = 0;
  for (const auto& [key, row] : rows.items()) {
    const std::string name = row.value("Prefab", "0");
    if (name == "0" || name.empty()) continue;
    engine::Transform* t = core->inGamePools->Spawn(name);
    ASSERT_NE(nullptr, t) << key << " names " << name;
    auto* volume = t->GetComponent<SkillParticleHit>();
    ASSERT_NE(nullptr, volume) << key << " names " << name;
    EXPECT_FALSE(volume->colliders.empty()) << name;
    core->inGamePools->Despawn(t);
    ++volumes;
  }
  EXPECT_GE(volumes, 2);
}

// The presentation registers the skill types again after the skill templates were read: the
// templates still build their volumes with every field.
TEST_F(SkillTemplates, RegisteringTheTypesAgainKeepsTheLoadedTemplatesWhole) {
  ASSERT_TRUE(LoadSkillTemplates(testsupport::SourceDir() / "content"));
  RegisterSkillComponentTypes();
  engine::Transform* t = core->inGamePools->Spawn("FX_Mon_Slam");
  ASSERT_NE(nullptr, t);
  auto* volume = t->GetComponent<SkillParticle>();
  ASSERT_NE(nullptr, volume);
  EXPECT_TRUE(volume->HitUntilDuration);
  EXPECT_EQ(2u, volume->colliders.size());
  core->inGamePools->Despawn(t);
}

TEST_F(SkillTemplates, TheSlamHitsAnActorInBothRingsTwice) {
  ASSERT_TRUE(LoadSkillTemplates(testsupport::SourceDir() / "content"));
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  SkillParticle* v = Volume(Skill(GameDefine::SkillTargetType::AllEnemies), Vector3(0, 0, 0),
                            Timing::AnimationEvent, "FX_Mon_Slam");
  EXPECT_TRUE(v->HitUntilDuration);
  Frames(2);
  hitAction(0);
  EXPECT_EQ(2u, m->hits.size());
}

}  // namespace
}  // namespace halvane::testing
