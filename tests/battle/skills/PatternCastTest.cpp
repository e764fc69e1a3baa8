/*
 * Checks where a skill that launches shots ends up: in the actor's own pattern, in a separate
 * shooter, or in a network call that carries the laid-out grid. Recorders note the calls at all
 * three, while a real SkillController is driven either with its clip, whose events are raised by
 * hand, or at once by forcing. With the clip the layout belongs to the cast and the firing to a
 * later event, so the grid has to last from one to the other. Further tests cover passive attacks,
 * the start effect and repeated volumes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillController.h"
#include "battle/skills/SkillShotLinks.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {
namespace {

using Launch = GameDefine::SkillLaunchType;
using Target = GameDefine::SkillTargetType;
using Gimmick = GameDefine::SkillGimmickType;

// The actor's own pattern: records its layouts and firings.
class RecordingPattern : public ShotControllerLink, public SkillShotPattern {
 public:
  std::vector<std::string> calls;
  // The target given at the last layout. It is null before any layout as well as after one without
  // a target, so a check for null needs the call log beside it.
  AIActor* laidOutFor = nullptr;
  // One place is enough: tests compare the grid as a whole or count it, which gives the 1 at the
  // end of "launch Hero_Skill_Test self 1".
  PlacementGrid grid{{Data_PositionDirection({1, 0, 0}, {0, 0, 1}, {})}};
  PlacementGrid InitTypes(AIActor*, std::shared_ptr<const Data_Skill>, AIActor* target) override {
    calls.push_back("layout");
    laidOutFor = target;
    return grid;
  }
  // Logged under its own word, so a layout from a card collection cannot pass for the ordinary
  // one.
  PlacementGrid InitTypes_FromCollection(AIActor*, const Vector3&, const Vector3&,
                                         std::shared_ptr<const Data_Skill>, const std::vector<int32_t>&,
                                         AIActor*) override {
    calls.push_back("collection");
    return grid;
  }
  void ChangePositionDirections(PlacementGrid) override {}
  void Fire(const PlacementGrid& fired, std::function<void()> done) override {
    // The grid fired must equal the grid laid out; any other one is logged as "fire other" and
    // fails the comparison.
    calls.push_back(fired == grid ? "fire" : "fire other");
    // Firing ends at once here. The check is needed because calling an empty std::function throws.
    if (done) done();
  }
  void DrawGuidLines() override {}
  void RemoveGuideLines() override {}
};

// Each way into the separate shooter logs its own words, so a test can tell which overload was
// taken. The place, direction and cards come from the "from caster" call alone, while target is
// written by "at target" as well.
struct RecordingSelfShots : SkillSelfShotLink {
  std::vector<std::string> calls;
  Vector3 from, towards;
  std::vector<int32_t> collection;
  AIActor* target = nullptr;
  void Init(AIActor*, const Vector3& fromPos, const Vector3& fromAngle, std::shared_ptr<const Data_Skill>,
            const std::vector<int32_t>& cards, AIActor* at, const std::string& statusEffect) override {
    // A status effect is appended to the word, so a launch that carries one no longer matches the
    // plain "from caster" of the tests.
    calls.push_back("from caster" + statusEffect);
    from = fromPos;
    towards = fromAngle;
    collection = cards;
    target = at;
  }
  void Init_Only(AIActor*, const Vector3&, const Vector3&, std::shared_ptr<const Data_Skill>,
                 const PlacementGrid&, AIActor*) override {
    calls.push_back("grid");
  }
  void Init(AIActor*, std::shared_ptr<const Data_Skill>, AIActor* at) override {
    calls.push_back("at target");
    target = at;
  }
  SkillShotPattern* Init_ShotController(AIActor*, std::shared_ptr<const Data_Skill>, AIActor*) override {
    return nullptr;
  }
  void Fire_ShotController(SkillShotPattern*, const PlacementGrid&) override {}
  void DrawFireLine_ShotController(SkillShotPattern*) override {}
};

// A caster whose network calls are recorded.
class NetActor : public HitActor {
 public:
  std::vector<std::string> sent;
  // Writes down the skill's key, whether the receiver is the caster itself, whether the flag is
  // set, and the number of places in the grid. The call goes no further, so nothing is fired in
  // answer to it.
  void SendUseLaunchSkillRpc(AIActor* to, const Data_Skill& skill, const PlacementGrid& grid,
                             bool self) override {
    sent.push_back("launch " + skill.key + (to == this ? " self" : " other") + (self ? " shooter" : "") +
                   " " + std::to_string(grid.size()));
  }
  void SendUseSkillRpc(AIActor* to, const Data_Skill& skill, int32_t index) override {
    // Notes whether there is a target, not which one, and then the index.
    sent.push_back("use " + skill.key + (to ? " target " : " none ") + std::to_string(index));
  }
};

class PatternCast : public VolumeFixture {
 protected:
  // The caster gets a body of its own that carries the recording actor, the pattern and the
  // controller together. It stands at (2, 0, 3), away from the origin, so that a launch from the
  // caster cannot be confused with one from the zero point.
  PatternCast() {
    SkillShotLinks::selfShots = &selfShots;
    engine::GameObject* body = engine::GameObject::Create("Caster");
    body->transform()->SetPosition({2, 0, 3});
    actor = body->AddComponent<NetActor>();
    actor->actorType = Kind::Hero;
    pattern = body->AddComponent<RecordingPattern>();
    actor->shotController = pattern;
    caster = body->AddComponent<SkillController>();
    caster->aiActor = actor;
    caster->actorType = Kind::Hero;
    events = AttachCasterModel(body, caster, actor);
    foe = Actor("Foe", Kind::Monster, {0, 0, 9});
    actor->target = foe;
    fire = engine::GameObject::Create("FirePos", body)->transform();
    // A child of the body, half a unit up and one ahead, so an effect placed at the body instead
    // of the fire point would show.
    fire->SetLocalPosition({0, 0.5f, 1});
    actor->SetFirePos(fire);
  }
  // The link is static and would otherwise still point at this fixture's recorder in the next
  // test.
  ~PatternCast() override { SkillShotLinks::selfShots = nullptr; }

  // Launch type and guide lines choose the way the skill goes. The cards {3, 4, 5} show whether
  // the collection is passed on unchanged, and actionFX names the volume used when the launch type
  // is None.
  std::shared_ptr<Data_HeroSkill> Launched(Launch launch, bool guided) {
    auto skill = Skill(Target::AllEnemies);
    skill->skillLaunchType = launch;
    skill->HasGuideLines = guided;
    skill->ShotCollection = {3, 4, 5};
    skill->actionFX = "Volume";
    return skill;
  }

  RecordingSelfShots selfShots;
  NetActor* actor = nullptr;
  RecordingPattern* pattern = nullptr;
  SkillController* caster = nullptr;
  AnimationEventManager* events = nullptr;
  HitActor* foe = nullptr;
  engine::Transform* fire = nullptr;
};

// No clip is played: the call to AnimEvent_FireTo stands for its fire frame. Until then "layout"
// must be the one entry, since shots fired at the cast would come ahead of the animation.
TEST_F(PatternCast, WithItsClipThePatternIsLaidOutAtTheCastAndFiredAtTheFireFrame) {
  caster->UseAttackSkill(Launched(Launch::Launch, false));
  EXPECT_EQ(std::vector<std::string>{"layout"}, pattern->calls);
  EXPECT_EQ(foe, pattern->laidOutFor);
  actor->target = nullptr;  // a target lost before the fire frame changes nothing
  events->AnimEvent_FireTo();
  EXPECT_EQ((std::vector<std::string>{"layout", "fire"}), pattern->calls);

  // A monster's launched skill works the same way, with no warning mark.
  pattern->calls.clear();
  caster->actorType = Kind::Monster;
  auto monster = std::make_shared<Data_MonsterSkill>(*Launched(Launch::Launch, false));
  // The pointer type picks the monster form; actorType was changed above to agree with it.
  caster->UseAttackSkill(std::shared_ptr<const Data_MonsterSkill>(monster));
  events->AnimEvent_FireTo();
  EXPECT_EQ((std::vector<std::string>{"layout", "fire"}), pattern->calls);
}

// Outside network play a hero's guided skill goes to the separate shooter; an unguided one is shot
// at the target for Launch and goes through the own pattern for Both. In the network rows the hero
// lays the grid out and sends it, guided or not, without firing here. A monster sends nothing,
// even in network play: guided skills go to the shooter, unguided ones to its own pattern.
TEST_F(PatternCast, AtOnceTheLaunchGoesByKindGuideLinesAndNetworkPlay) {
  struct Case {
    bool hero;
    Launch launch;
    bool guided, network;
    std::vector<std::string> patternCalls, selfShotCalls, sent;
  } cases[] = {
      {true, Launch::Launch, false, false, {}, {"at target"}, {}},
      {true, Launch::Launch, true, false, {}, {"from caster"}, {}},
      {true, Launch::Both, false, false, {"layout", "fire"}, {}, {}},
      {true, Launch::Both, true, false, {}, {"from caster"}, {}},
      {true, Launch::Launch, false, true, {"layout"}, {}, {"launch Hero_Skill_Test self 1"}},
      {true, Launch::Both, true, true, {"layout"}, {}, {"launch Hero_Skill_Test self 1"}},
      {false, Launch::Launch, false, false, {"layout", "fire"}, {}, {}},
      {false, Launch::Launch, true, true, {}, {"from caster"}, {}},
      {false, Launch::Both, false, true, {"layout", "fire"}, {}, {}},
  };
  for (const Case& c : cases) {
    pattern->calls.clear();
    selfShots.calls.clear();
    actor->sent.clear();
    // The stage type decides whether this counts as network play: Square does, Normal does not.
    roster.stageType = c.network ? GameDefine::StageType::Square : GameDefine::StageType::Normal;
    auto skill = Launched(c.launch, c.guided);
    if (c.hero) {
      caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
    } else {
      // Changed for this one call and put back below, so that the next hero row does not run as a
      // monster.
      caster->actorType = Kind::Monster;
      caster->UseSkill_ForceWithoutAnim(
          std::shared_ptr<const Data_MonsterSkill>(std::make_shared<Data_MonsterSkill>(*skill)), -1);
      caster->actorType = Kind::Hero;
    }
    const std::string row = std::string(c.hero ? "hero " : "monster ") +
                            std::to_string(static_cast<int>(c.launch)) + (c.guided ? " guided" : "") +
                            (c.network ? " network" : "");
    EXPECT_EQ(c.patternCalls, pattern->calls) << row;
    EXPECT_EQ(c.selfShotCalls, selfShots.calls) << row;
    EXPECT_EQ(c.sent, actor->sent) << row;
  }
  // The guide-lined launch comes from a separate shooter at the caster, toward world forward,
  // with the skill's cards and no target.
  roster.stageType = GameDefine::StageType::Normal;
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(Launched(Launch::Launch, true)),
                                    -1);
  EXPECT_EQ(Vector3(2, 0, 3), selfShots.from);
  EXPECT_EQ(Vector3(0, 0, 1), selfShots.towards);
  EXPECT_EQ((std::vector<int32_t>{3, 4, 5}), selfShots.collection);
  EXPECT_EQ(nullptr, selfShots.target);
  // The counterpart without guide lines reaches foe, so the null above comes from the guided
  // launch and not from an actor without a target.
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(Launched(Launch::Launch, false)),
                                    -1);
  EXPECT_EQ(foe, selfShots.target);
}

// The launch type decides again: Launch lays out at the cast and fires at the event, None gives a
// volume, and Both does nothing. Unlike an active cast, the layout gets no target although the
// actor has one.
TEST_F(PatternCast, APassiveAttackFiresItsPatternOrVolumeWithTheClip) {
  auto skill = Launched(Launch::Launch, false);
  caster->UsePassiveAttackSkill(skill);
  EXPECT_EQ(nullptr, pattern->laidOutFor);  // a passive pattern has no target
  events->AnimEvent_FireTo();
  EXPECT_EQ((std::vector<std::string>{"layout", "fire"}), pattern->calls);

  // None: an attack hand-off whose ticking volume hands every attack event its switch.
  foe->transform()->SetPosition(actor->transform()->position());
  auto ticking = Launched(Launch::None, false);
  ticking->skillGimmick_Type = Gimmick::WithTick;
  ticking->skillGimmick_Var = {"1", "0", "0", "0", "0.25"};
  caster->UsePassiveAttackSkill(ticking);
  // The volume comes with this event and not with the cast. Foe stands on the caster's spot, so it
  // has been hit once within two frames.
  events->FX_Action();
  Frames(2);
  EXPECT_EQ(1u, foe->hits.size());
  // The event's 0 switches the volume's hits off. Foe stays where it is for 0.6 s more and the
  // count must remain 1.
  events->AnimEvent_AttackTo(0);
  Seconds(0.6);
  EXPECT_EQ(1u, foe->hits.size());

  // Both: nothing.
  pattern->calls.clear();
  caster->UsePassiveAttackSkill(Launched(Launch::Both, false));
  EXPECT_TRUE(pattern->calls.empty());
}

TEST_F(PatternCast, TheStartEffectSitsAtTheFirePointAndRepeatedVolumesFollowTheirDelay) {
  // The template is registered under the pool's folder, while startFX holds the last part of the
  // name alone. The registry is global, so the entry is taken out again further down.
  engine::TemplateRegistry::Global().Register("InGamePools/FX_Start",
                                              [](engine::GameObject& root) { root.SetLayer(3); });
  auto skill = Launched(Launch::None, false);
  skill->startFX = "FX_Start";
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  // Has to stop the test on failure, because the next lines read the first child.
  ASSERT_EQ(1, fire->childCount());
  EXPECT_EQ(fire->position(), fire->GetChild(0)->position());
  // It goes back to the pool by itself once played.
  EXPECT_EQ((std::vector<engine::Transform*>{fire->GetChild(0)}), effects.selfDespawning);
  engine::TemplateRegistry::Global().Unregister("InGamePools/FX_Start");

  // Three volumes 0.5 s apart (outside network play).
  engine::ObjectPool* objects = static_cast<InGamePools*>(core->inGamePools.Get())->pool();
  skill->skillRepeaet = 3;
  skill->skillRepeaetDelay = 0.5f;
  // Counts are taken from here on, as the cast above used the same skill and volume.
  const size_t before = objects->SpawnedCount("Volume");
  // The repeats run on over later frames, and Forget lets them do so without being awaited.
  // Volumes are due at 0, 0.5 and 1 s: one at the start, still one after 0.45 s, three after 1.1
  // s.
  caster->ShotSKill(skill).Forget();
  EXPECT_EQ(before + 1, objects->SpawnedCount("Volume"));
  Seconds(0.45);
  EXPECT_EQ(before + 1, objects->SpawnedCount("Volume"));
  Seconds(0.65);
  EXPECT_EQ(before + 3, objects->SpawnedCount("Volume"));
  // In network play each repeat is the use call, with no target.
  actor->sent.clear();
  roster.stageType = GameDefine::StageType::BattleRoyal;
  skill->skillRepeaet = 2;
  // Without a delay both calls are due before ShotSKill returns, so no frames are run before the
  // check.
  skill->skillRepeaetDelay = 0;
  caster->ShotSKill(skill).Forget();
  EXPECT_EQ((std::vector<std::string>{"use Hero_Skill_Test none 7", "use Hero_Skill_Test none 7"}),
            actor->sent);
}

}  // namespace
}  // namespace halvane::testing
