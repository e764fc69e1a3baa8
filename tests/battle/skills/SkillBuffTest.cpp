/*
 * Checks the buffs a skill puts on its caster: rings of volumes that turn round it, casts repeated
 * at an interval, and a volume that stays until it is removed. Each test writes a balance row
 * whose type and text values describe the buff, spawns it through a skill that names the row, then
 * runs frames or physics steps and looks at the caster's list of live buffs. The values are read
 * by position and mean something different for each buff type. Casts made by a buff end in a
 * recording override, and network tests look at the calls sent instead.
 */
#include <gtest/gtest.h>

#include "core/GameUtilsGeometry.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillBuffObject.h"
#include "battle/skills/SkillComponentTypes.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillShotLinks.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/Time.h"
#include "engine/network/NetworkView.h"

namespace halvane::testing {
namespace {

using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;
using BuffType = GameDefine::SkillBuffType;

// Ends a cast at the attack step and keeps its key, so that the casts of an interval buff can be
// counted without making volumes.
class BuffCaster : public SkillController {
 public:
  std::vector<std::string> casts;
  void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) override {
    casts.push_back(skill->key);
  }
};

// Turn about the vertical axis in degrees, brought into one turn. fmod keeps the sign, so -90
// comes out as 270. A value just short of a full turn is taken back to about 0, or rounding could
// give 359.999 where a test expects 0.
float Yaw(const engine::Transform* t) {
  float y = std::fmod(t->localEulerAngles().y, 360.0f);
  if (y < 0) y += 360;
  if (y > 359.99f) y -= 360;
  return y;
}

class SkillBuffs : public VolumeFixture {
 protected:
  SkillBuffs() : scope(catalogue.Rows()) {
    RegisterSkillObjectTemplates();
    // "Orb": a hit volume with a sphere of radius 0.5 and a scale object.
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "Orb",
                                                [](engine::GameObject& root) {
                                                  root.AddComponent<SkillParticleHit>();
                                                  auto* sphere = root.AddComponent<engine::SphereCollider>();
                                                  sphere->isTrigger = true;
                                                  // Differs from each range the loop test asks for (3,
                                                  // 2.5 and 1), so a volume left at its own size can
                                                  // be recognised.
                                                  sphere->radius = 0.5f;
                                                  engine::GameObject::Create("ScaleObject", &root);
                                                });
    // An empty effect: what counts is that the pool can find it by name.
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "Aura",
                                                [](engine::GameObject&) {});
    owner->transform()->SetPosition(Vector3(0, 0, 0));
    caster = owner->gameObject()->AddComponent<BuffCaster>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
    owner->skillController = caster;
    HeroSkill("Hero_Skill_Tick", 50, 1);
    MonsterSkill("Mon_Skill_Tick", 51, 1);
  }

  // Writes a row of the given type and returns it, so that a test can set more fields, such as
  // Duration, which is not touched here. Calling it again with the same key changes the values for
  // the next spawn.
  MSP_SkillBuff& Buff(const std::string& key, BuffType type, std::vector<std::string> values,
                      int32_t group = 1) {
    auto& row = Row<MSP_SkillBuff>(key);
    row.SkillBuffType = static_cast<int32_t>(type);
    row.Group = group;
    row.Prefab = base::Text("Orb");
    std::vector<base::Text> texts;
    for (const std::string& v : values) texts.emplace_back(v);
    row.TypeValues = texts;
    return row;
  }
  // The skill finds its row through SkillBuffKey, while its own key is the one that forced removal
  // goes by. The two are given apart, so several skills can share a row.
  std::shared_ptr<const Data_HeroSkill> BuffSkill(const std::string& buffKey,
                                                  const std::string& key = "Hero_Skill_Buff") {
    auto skill = Skill(Target::AllEnemies, Property::SkillBuff);
    skill->key = key;
    skill->SkillBuffKey = buffKey;
    return skill;
  }
  // Turns of the live buffs in the order they were spawned. An entry whose object is gone gives
  // -1, which Yaw does not return.
  std::vector<float> Yaws() const {
    std::vector<float> out;
    for (const auto& [object, timer] : caster->RotationBuffObjects)
      out.push_back(object ? Yaw(object->transform()) : -1);
    return out;
  }
  // Long waits in frames of a tenth of a second (a longer frame is cut to a third).
  void Wait(double seconds) { host.RunFor(seconds, 0.1); }
  // Rings turn in the fixed step. A test that measures a turn has to advance by exactly that step,
  // not by frames.
  void Physics(int steps = 1) {
    for (int i = 0; i < steps; ++i) host.Step(engine::Time::fixedDeltaTime());
  }

  ScopedBalanceRows scope;
  BuffCaster* caster = nullptr;
};

// After the first, the values here are radius, degrees per second, direction and number of
// volumes. Three volumes on a radius of 2 stand at 0, 120 and 240 degrees, measured from z towards
// x, so the second is at about x 1.73, z -1.
TEST_F(SkillBuffs, ARingPlacesItsVolumesEvenlyAndTurnsByItsDirection) {
  Buff("Buff_Ring", BuffType::Rotation, {"0", "2", "90", "0", "3"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Ring"));
  ASSERT_EQ(1u, caster->RotationBuffObjects.size());
  auto* ring = dynamic_cast<RotationBuffObject*>(caster->RotationBuffObjects[0].first.Get());
  ASSERT_NE(nullptr, ring);
  // The ring is a child of the caster and so moves along with it.
  EXPECT_EQ(owner->transform(), ring->transform()->parent());
  ASSERT_EQ(3u, ring->skillParticles.size());
  for (size_t i = 0; i < 3; ++i) {
    const float a = 120.0f * static_cast<float>(i) * GameUtils::kDeg2Rad;
    const Vector3 p = ring->skillParticles[i]->transform()->localPosition();
    EXPECT_NEAR(2 * std::sin(a), p.x, 1e-4) << i;
    EXPECT_NEAR(2 * std::cos(a), p.z, 1e-4) << i;
  }
  // The row has no seventh value, and -1 stands for no respawn time.
  EXPECT_FLOAT_EQ(-1, ring->respawnTime);
  const float step = 90 * engine::Time::fixedDeltaTime();
  Physics();
  EXPECT_NEAR(step, Yaw(ring->transform()), 1e-3);

  // Direction 1 turns the other way at the same speed.
  caster->RemoveAllSkillBuff();
  // Two more values: the sixth is the duration, 5 s, and the seventh the respawn time, 4 s.
  Buff("Buff_Ring", BuffType::Rotation, {"0", "2", "90", "1", "3", "5", "4"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Ring"));
  auto* back = dynamic_cast<RotationBuffObject*>(caster->RotationBuffObjects[0].first.Get());
  ASSERT_NE(nullptr, back);
  EXPECT_FLOAT_EQ(4, back->respawnTime);
  Physics();
  // One step back from 0 is negative, and Yaw adds a full turn. If the fixed step were 0.02 s, the
  // turn would be 1.8 degrees and the result 358.2.
  EXPECT_NEAR(360 - step, Yaw(back->transform()), 1e-3);
}

// A speed of 0 keeps the rings still, so their yaw is nothing but the place they got in the group.
TEST_F(SkillBuffs, ThreeRingsOfAGroupStandHalfATurnApartAndKeepTheirPlacesAfterAnExpiry) {
  Buff("Buff_Short", BuffType::Rotation, {"0", "2", "0", "0", "1", "1"});
  Buff("Buff_Long", BuffType::Rotation, {"0", "2", "0", "0", "1", "50"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Short"));
  caster->SpawnSkillBuff(BuffSkill("Buff_Long"));
  caster->SpawnSkillBuff(BuffSkill("Buff_Long"));
  EXPECT_EQ((std::vector<float>{0, 60, 120}), Yaws());
  // Just past the short ring's 1 s. The other two keep 60 and 120: the place that came free is not
  // filled and the rings are not spread anew.
  Seconds(1.1);
  ASSERT_EQ(2u, caster->RotationBuffObjects.size());
  EXPECT_EQ((std::vector<float>{60, 120}), Yaws());
  ASSERT_EQ(1u, caster->RotationGroups.size());
  // The group is kept apart from the list of live buffs, so the expired ring has to leave both.
  EXPECT_EQ(2u, caster->RotationGroups.at(1).size());
}

// A sixth value above 0 is the duration in seconds. Without one, or with "0", the buff lasts 100 s
// here.
TEST_F(SkillBuffs, DurationsComeFromTheRowTheCallerOrTheMonstersRow) {
  struct Case {
    std::vector<std::string> values;
    double lasts;
  };
  for (const Case& c : {Case{{"0", "2", "0", "0", "1"}, 100}, Case{{"0", "2", "0", "0", "1", "12.5"}, 12.5},
                        Case{{"0", "2", "0", "0", "1", "0"}, 100}}) {
    Buff("Buff_Time", BuffType::Rotation, c.values);
    caster->SpawnSkillBuff(BuffSkill("Buff_Time"));
    // Looks half a second before and half a second after the expected end: for 100 s the buff must
    // still be there at 99.5 and gone at 100.5.
    Wait(c.lasts - 0.5);
    EXPECT_EQ(1u, caster->RotationBuffObjects.size()) << c.lasts;
    Wait(1);
    EXPECT_TRUE(caster->RotationBuffObjects.empty()) << c.lasts;
  }
  // Not a number: nothing is created.
  Buff("Buff_Time", BuffType::Rotation, {"0", "2", "0", "0", "1", "soon"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Time"));
  EXPECT_TRUE(caster->RotationBuffObjects.empty());

  // A monster's interval buff lasts the row's Duration, whatever its values say.
  caster->actorType = Kind::Monster;
  owner->actorType = Kind::Monster;
  // The second value is the interval. At 100 s no cast falls within the 8.5 s watched, so the test
  // is about the lifetime alone.
  auto& row = Buff("Buff_Mon", BuffType::IntervalSkill, {"Mon_Skill_Tick", "100", "0", "0", "0", "50"});
  row.Duration = 8;
  caster->SpawnSkillBuff(std::make_shared<const Data_MonsterSkill>(*BuffSkill("Buff_Mon")));
  Wait(7.5);
  EXPECT_EQ(1u, caster->RotationBuffObjects.size());
  Wait(1);
  EXPECT_TRUE(caster->RotationBuffObjects.empty());

  // The caller's duration wins over the row's: an endless card's 3000000 s outlasts the row's 100.
  Buff("Buff_Time", BuffType::Rotation, {"0", "2", "0", "0", "1"});
  caster->UseSkillBuff_Force(BuffSkill("Buff_Time"), 3000000);
  // Ten times the row's 100 s. Frames of a third of a second bring that down to 3000 frames.
  host.RunFor(1000, 1.0 / 3);
  EXPECT_EQ(1u, caster->RotationBuffObjects.size());
}

// Two rings share one skill key, and one removal must take the older ring and no more.
TEST_F(SkillBuffs, ForcedRemovalTakesTheFirstOfTheKeyAndALoopStaysUntilRemoved) {
  Buff("Buff_Ring", BuffType::Rotation, {"0", "2", "0", "0", "1"});
  Buff("Buff_Loop", BuffType::LoopSkill, {"2"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Ring", "Hero_Skill_A"));
  caster->SpawnSkillBuff(BuffSkill("Buff_Ring", "Hero_Skill_A"));
  caster->SpawnSkillBuff(BuffSkill("Buff_Loop", "Hero_Skill_L"));
  ASSERT_EQ(3u, caster->RotationBuffObjects.size());
  // Just the address is compared later, to show that the ring left in front is the one spawned
  // second.
  SkillBuffObject* second = caster->RotationBuffObjects[1].first.Get();
  caster->RemoveSkillBuff_Force("Hero_Skill_A");
  ASSERT_EQ(2u, caster->RotationBuffObjects.size());
  EXPECT_EQ(second, caster->RotationBuffObjects[0].first.Get());

  // The remaining ring runs out after its 100 s. A loop buff has no end of its own, so it alone is
  // left after 1000 s.
  host.RunFor(1000, 1.0 / 3);
  ASSERT_EQ(1u, caster->RotationBuffObjects.size());
  EXPECT_NE(nullptr, dynamic_cast<LoopSkillBuffObject*>(caster->RotationBuffObjects[0].first.Get()));
  caster->RemoveAllSkillBuff();
  EXPECT_TRUE(caster->RotationBuffObjects.empty());
  EXPECT_TRUE(caster->RotationGroups.empty());
  // The lists are empty as soon as the buffs are removed, but the component is looked for one
  // frame later, when its destruction has gone through.
  Frames(1);
  EXPECT_EQ(nullptr, owner->GetComponent<LoopSkillBuffObject>());
}

TEST_F(SkillBuffs, AnIntervalBuffCastsAfterTheShortenedIntervalReadAnewEachTime) {
  Buff("Buff_Every", BuffType::IntervalSkill, {"Hero_Skill_Tick", "4"});
  // The stat takes a share off the interval: 4 * (1 - 0.25) = 3 s, so there is no cast by 2.9 s
  // and one by 3.1 s.
  owner->status().SetStatus_Type_SkillCoolTimeDown(0.25f);
  caster->SpawnSkillBuff(BuffSkill("Buff_Every"));
  Wait(2.9);
  EXPECT_TRUE(caster->casts.empty());
  Wait(0.2);
  EXPECT_EQ(1u, caster->casts.size());
  // The pending interval was read before; the one after it uses the new stat: 2 s.
  owner->status().SetStatus_Type_SkillCoolTimeDown(0.5f);
  // The second wait began at 3 s with the old stat and ends at 6 s, before the 6.1 s reached here.
  // The third is 4 * (1 - 0.5) = 2 s long: no cast by 7.9 s, one by 8.2 s.
  Wait(3);
  EXPECT_EQ(2u, caster->casts.size());
  Wait(1.8);
  EXPECT_EQ(2u, caster->casts.size());
  Wait(0.3);
  EXPECT_EQ(3u, caster->casts.size());

  // With the whole interval taken away, one cast a frame.
  caster->RemoveAllSkillBuff();
  caster->casts.clear();
  owner->status().SetStatus_Type_SkillCoolTimeDown(1);
  caster->SpawnSkillBuff(BuffSkill("Buff_Every"));
  // The interval is now 4 * (1 - 1) = 0, which must not lead to endless casts within one frame.
  // Two or three casts are accepted, so it is left open whether the first frame already casts.
  Frames(3);
  EXPECT_LE(caster->casts.size(), 3u);
  EXPECT_GE(caster->casts.size(), 2u);
}

TEST_F(SkillBuffs, AnIntervalBuffOnAnotherClientsActorCastsNothing) {
  links.stage.network = true;
  // This view was not made for the local player, so in network play the actor belongs to another
  // client.
  owner->photonView = owner->gameObject()->AddComponent<engine::NetworkView>();
  Buff("Buff_Every", BuffType::IntervalSkill, {"Hero_Skill_Tick", "1"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Every"));
  Wait(3.5);
  // The buff itself must exist here: what is withheld on this client is the casting, not the buff.
  auto* buff = owner->GetComponent<IntervalSkillBuffObject>();
  ASSERT_NE(nullptr, buff);
  EXPECT_EQ(0, buff->castCount);
  EXPECT_TRUE(caster->casts.empty());
}

// The owner's shot grid, laid out for the launched skill of an interval buff.
class GridPattern : public ShotControllerLink, public SkillShotPattern {
 public:
  // Shows that the grid is laid out once for the one call sent.
  int layouts = 0;
  PlacementGrid grid{{Data_PositionDirection({1, 0, 0}, {0, 0, 1}, {})}};
  PlacementGrid InitTypes(AIActor*, std::shared_ptr<const Data_Skill>, AIActor*) override {
    ++layouts;
    return grid;
  }
  PlacementGrid InitTypes_FromCollection(AIActor*, const Vector3&, const Vector3&,
                                         std::shared_ptr<const Data_Skill>, const std::vector<int32_t>&,
                                         AIActor*) override {
    return grid;
  }
  void ChangePositionDirections(PlacementGrid) override {}
  void Fire(const PlacementGrid&, std::function<void()>) override {}
  void DrawGuidLines() override {}
  void RemoveGuideLines() override {}
};

// In network play the owner's device sends a launched skill with its shot grid, so every client
// fires the same shots; another skill goes by its key.
TEST_F(SkillBuffs, AnIntervalBuffOfTheOwnersDeviceSendsALaunchedSkillWithItsGrid) {
  links.stage.network = true;
  engine::ScriptedRoom room;
  engine::NetworkRoom::Bind(&room);
  // The view is made with the room's own actor number, which makes this client the owner's device.
  owner->photonView = room.AddView(owner->gameObject(), room.localActorNumber());
  auto* pattern = owner->gameObject()->AddComponent<GridPattern>();
  owner->shotController = pattern;
  // LaunchType 1 makes this a launched skill, the kind that is sent together with its grid.
  HeroSkill("Hero_Skill_Volley", 52, 1).LaunchType = 1;
  Buff("Buff_Volley", BuffType::IntervalSkill, {"Hero_Skill_Volley", "1"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Volley"));
  // Covers one interval of 1 s and ends before the second, so exactly one call is expected.
  Wait(1.2);
  std::vector<std::string> names;
  for (const auto& call : room.sent()) names.push_back(call.name);
  EXPECT_EQ(std::vector<std::string>{"UseLaunchSkillRpc"}, names);
  EXPECT_EQ(1, pattern->layouts);
  EXPECT_TRUE(caster->casts.empty());  // nothing cast here before the call comes back

  caster->RemoveAllSkillBuff();
  Buff("Buff_Every", BuffType::IntervalSkill, {"Hero_Skill_Tick", "1"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Every"));
  Wait(1.2);
  // The room's list still holds the volley's call, so the new one is at the back.
  ASSERT_EQ(2u, room.sent().size());
  EXPECT_EQ("UseSkillForceRpc", room.sent().back().name);
  // The room and its view end with this function, so the actor lets go of the view and the global
  // binding is cleared first.
  owner->photonView = nullptr;
  engine::NetworkRoom::Bind(nullptr);
}

// The one value is the range. "0" keeps the template's size and "3" sets both radius and scale to
// 3. "-1" takes the skill's base attack range of 2.5 for a hero, but 1 for a monster.
TEST_F(SkillBuffs, ALoopVolumeTakesItsRangeOrTheHerosAttackRange) {
  struct Case {
    const char* range;
    Kind kind;
    float radius;  // 0.5: the template's own
    float scale;
  };
  // Range 0 first: pooled volumes come back as the last buff left them.
  for (const Case& c : {Case{"0", Kind::Hero, 0.5f, 1}, Case{"3", Kind::Hero, 3, 3},
                        Case{"-1", Kind::Hero, 2.5f, 2.5f}, Case{"-1", Kind::Monster, 1, 1}}) {
    SCOPED_TRACE(c.range);
    owner->actorType = c.kind;
    Buff("Buff_Loop", BuffType::LoopSkill, {c.range});
    // A copy, because BuffSkill returns a const record and the range has to be set before the buff
    // is spawned.
    auto skill = std::make_shared<Data_HeroSkill>(*BuffSkill("Buff_Loop"));
    skill->skillAttackRange_Base = 2.5f;
    caster->SpawnSkillBuff(skill);
    auto* loop = owner->GetComponent<LoopSkillBuffObject>();
    ASSERT_NE(nullptr, loop);
    ASSERT_EQ(1u, loop->skillParticles.size());
    SkillParticleHit* volume = loop->skillParticles[0].Get();
    EXPECT_FLOAT_EQ(c.radius, volume->GetComponent<engine::SphereCollider>()->radius);
    EXPECT_FLOAT_EQ(c.scale, volume->gameObject()->FindChild("ScaleObject")->transform()->localScale().x);
    EXPECT_TRUE(volume->hitTickActive);
    caster->RemoveAllSkillBuff();
    // Gives the removed component a frame to go, so that GetComponent in the next case does not
    // find the old buff.
    Frames(1);
  }
}

TEST_F(SkillBuffs, AMissingRowOrAnEffectThePoolLacksCreatesNothing) {
  caster->SpawnSkillBuff(BuffSkill("Buff_None"));
  // The third value names an effect to show. If the pool has none of that name the whole buff is
  // dropped, not just its effect.
  Buff("Buff_Fx", BuffType::IntervalSkill, {"Hero_Skill_Tick", "1", "NoSuchEffect"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Fx"));
  EXPECT_TRUE(caster->RotationBuffObjects.empty());
  // An effect that exists is shown on the caster for the buff's life.
  Buff("Buff_Fx", BuffType::IntervalSkill, {"Hero_Skill_Tick", "1", "Aura", "2"});
  caster->SpawnSkillBuff(BuffSkill("Buff_Fx"));
  ASSERT_EQ(1u, caster->RotationBuffObjects.size());
  EXPECT_EQ(1u, caster->RotationBuffObjects[0].first->skillParticlesEffect.size());
}

}  // namespace
}  // namespace halvane::testing

namespace halvane::testing {
namespace {

TEST_F(SkillBuffs, TheTestIntervalBuffCastsTheTestSkillEverySecondFor20Seconds) {
  // Without a key, or with one that names no skill, nothing starts.
  for (const std::string key : {"", "No_Such_Skill"}) {
    // Either key must fail before a buff is made, which the empty list after the loop confirms.
    caster->Test_SkillKey = key;
    EXPECT_EQ(nullptr, caster->Test_UseIntervalSkillBuff()) << key;
  }
  EXPECT_TRUE(caster->RotationBuffObjects.empty());

  // A game row of the same shape is left alone: the test writes its own.
  Buff("Buff_Game", BuffType::Rotation, {"0", "2", "90", "0", "3"});
  caster->Test_SkillKey = "Hero_Skill_Tick";
  ASSERT_NE(nullptr, caster->Test_UseIntervalSkillBuff());
  ASSERT_EQ(1u, caster->RotationBuffObjects.size());
  // The row under another key still has its own type, so the test buff did not write over it.
  EXPECT_EQ(static_cast<int32_t>(BuffType::Rotation),
            catalogue.Rows().Rows<MSP_SkillBuff>().at("Buff_Game")->SkillBuffType);
  // A cast falls at each full second: one by 1.05 s and 19 by 19.55 s. By 20.55 s the 20 s are
  // over and the buff has left the list.
  Wait(1.05);
  EXPECT_EQ(std::vector<std::string>{"Hero_Skill_Tick"}, caster->casts);
  Wait(18.5);
  EXPECT_EQ(19u, caster->casts.size());
  Wait(1);
  EXPECT_TRUE(caster->RotationBuffObjects.empty());
  // The count is read after the end instead of being fixed at 19 or 20, which leaves open whether
  // a cast falls on the last second itself. What must hold is that none comes in the 3 s that
  // follow.
  const size_t last = caster->casts.size();
  Wait(3);
  EXPECT_EQ(last, caster->casts.size());
}

}  // namespace
}  // namespace halvane::testing
