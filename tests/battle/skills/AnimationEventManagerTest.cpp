/*
 * Drives AnimationEventManager through clip frames and checks which actions run, how often and in
 * what order. The EventBridge fixture puts a manager on a model under the owner, and Play sends
 * frames by name through the model's receiver. A test registers a record with SetSkillEvent, plays
 * frames, then reads counters and logs filled by the recording links and by lambdas inside the
 * record. The links are reached through pointers that outlive a test, so the fixture sets them on
 * the way in and clears them on the way out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillLinks.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {
namespace {

using Type = AnimationEvent::Type;
using Property = GameDefine::SkillProperty;

struct RecordingGuides : SkillGuideLineLink {
  int drawn = 0, removed = 0;
  float length = 0;
  std::function<void()> DrawLine(AIActor*, const Data_Skill&, float l) override {
    ++drawn;
    length = l;
    // Removal is counted when the returned function runs, not when it is dropped, so a guide that
    // is merely forgotten leaves removed at 0.
    return [this] { ++removed; };
  }
};

struct RecordingCues : AnimationEventCueLink {
  std::vector<std::string> shown;
  void SpawnStartEffect(AIActor*, const std::string& name) override { shown.push_back("start " + name); }
  void SpawnWarningEffect(AIActor*, const std::string& name, const Data_Skill&) override {
    shown.push_back("warn " + name);
  }
};

class TurnActor : public HitActor {
 public:
  bool turnedOff = false;
  void SetCanRotate(bool on) override {
    // Latches: a later SetCanRotate(true) does not clear it, so a test can ask afterwards whether
    // turning was ever switched off.
    if (!on) turnedOff = true;
    HitActor::SetCanRotate(on);
  }
};

// The manager on a model under the owner, bound to it; a clip is a list of frames (function
// name and integer) sent through the model's clip-event receiver.
class EventBridge : public VolumeFixture {
 protected:
  EventBridge() {
    SkillLinks::guideLines = &guides;
    AnimationEvent::cues = &cues;
    model = engine::GameObject::Create("Model", owner->gameObject());
    events = model->AddComponent<AnimationEventManager>();
    events->Init(owner);
  }
  // The links point at members of this fixture, which die with it; left set, they would dangle
  // into the next test.
  ~EventBridge() override {
    SkillLinks::guideLines = nullptr;
    AnimationEvent::cues = nullptr;
  }

  struct Frame {
    const char* name;
    // Defaults to 0, so a frame written as {"FX_Action"} sends the integer 0.
    int32_t value = 0;
  };
  void Play(const std::vector<Frame>& clip) {
    auto* receiver = model->GetComponent<engine::AnimationEventReceiver>();
    for (const Frame& f : clip) {
      engine::AnimationEvent e;
      e.functionName = f.name;
      e.intParameter = f.value;
      receiver->OnAnimationEvent(e);
    }
  }
  std::shared_ptr<Data_HeroSkill> Cast(Property property) {
    auto skill = Skill(GameDefine::SkillTargetType::HeroSelf, property);
    skill->startFX = "FX_Start_A";
    skill->warnFX = "FX_Warn_A";
    skill->soundFX = "0";
    // Without this flag the guide tests would have no line to count.
    skill->HasGuideLines = true;
    return skill;
  }
  // An attack record whose hit action records the frames' integers.
  AnimationEvent Attack(const std::shared_ptr<const Data_Skill>& skill) {
    return AnimationEvent::GetAttackEvent(skill, Type::AttackTo, [this]() -> SkillHitAction {
      // Counts how often the hit action is built, apart from how often it is called: one action
      // frame followed by two attack frames gives volumes 1 and hits {1, 2}.
      ++volumes;
      return [this](int32_t n) { hits.push_back(n); };
    });
  }

  RecordingGuides guides;
  RecordingCues cues;
  engine::GameObject* model = nullptr;
  AnimationEventManager* events = nullptr;
  int volumes = 0;
  std::vector<int32_t> hits;
};

TEST_F(EventBridge, AnAttackLandsOnlyAtFramesAfterItsActionFrameAndEndsAtEndEvent) {
  auto skill = Cast(Property::Attack);
  events->SetSkillEvent(skill, Attack(skill));
  EXPECT_EQ(owner->animationEventManager.Get(), events);
  EXPECT_TRUE(events->IsAnimating());
  EXPECT_TRUE(events->IsSkillAnimating());
  // The 9 arrives before FX_Action has built a hit action, so it must be missing from hits. The
  // later 1 and 2 must both be there, in order.
  Play({{"AnimEvent_AttackTo", 9},
        {"FX_Warning"},
        {"FX_Start"},
        {"SFX_Start"},
        {"AnimEvent_GuideAttackTo"},
        {"AnimEvent_GuideAttackTo"},
        {"FX_Action"},
        {"AnimEvent_AttackTo", 1},
        {"AnimEvent_AttackTo", 2}});
  // The early frame hit nothing; two guide frames drew one guide, gone at the action frame.
  EXPECT_EQ(hits, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(1, volumes);
  EXPECT_EQ(1, guides.drawn);
  EXPECT_EQ(1, guides.removed);
  EXPECT_FLOAT_EQ(100, guides.length);
  // "0" for the sound sets no sound action; the named effects play at their frames.
  EXPECT_EQ(cues.shown, (std::vector<std::string>{"warn FX_Warn_A", "start FX_Start_A"}));
  Play({{"EndEvent"}});
  EXPECT_FALSE(events->IsAnimating());
  EXPECT_FALSE(events->IsSkillAnimating());
  // The actions stay for late frames until the next registration.
  Play({{"AnimEvent_AttackTo", 3}});
  EXPECT_EQ(3u, hits.size());
}

TEST_F(EventBridge, ANormalAttackDuringASkillClearsTheSkillAndRegistersNothing) {
  auto skill = Cast(Property::Attack);
  events->SetSkillEvent(skill, Attack(skill));
  // Builds the skill's hit action first, so the empty hits below show that the normal attack
  // removed a live action and not that none existed yet.
  Play({{"FX_Action"}});
  int fired = 0;
  auto normal = Cast(Property::NormalAttack);
  events->SetSkillEvent(normal, AnimationEvent::GetFireEvent(normal, Type::FireTo, [&fired] { ++fired; }));
  Play({{"AnimEvent_AttackTo", 1}, {"AnimEvent_FireTo"}});
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(0, fired);
  EXPECT_FALSE(events->HasRegistration());
  // The refused registration does not end the skill: this stays true until EndEvent, and only then
  // can a normal attack register.
  EXPECT_TRUE(events->IsSkillAnimating());
  // After the skill's end a normal attack, with a skill record or none, registers and fires
  // at each fire frame.
  Play({{"EndEvent"}});
  // A null skill counts as a normal attack, so the manager is animating but not skill animating.
  events->SetSkillEvent(nullptr, AnimationEvent::GetFireEvent(nullptr, Type::FireTo, [&fired] { ++fired; }));
  Play({{"AnimEvent_FireTo"}, {"AnimEvent_FireTo"}});
  EXPECT_EQ(2, fired);
  EXPECT_TRUE(events->IsAnimating());
  EXPECT_FALSE(events->IsSkillAnimating());
}

TEST_F(EventBridge, AFireGuideDrawsOnceAndOnlyForAnActiveActor) {
  auto skill = Cast(Property::Attack);
  int drawn = 0;
  // Registers anew on each call, so the draw-once rule starts over; the two guide frames then test
  // it within a single registration.
  auto fire = [&](bool active) {
    owner->isActive = active;
    events->SetSkillEvent(skill, AnimationEvent::GetFireEvent(
                                     skill, Type::FireTo, [] {}, [&drawn](AIActor*) { ++drawn; }));
    Play({{"AnimEvent_GuideFireTo"}, {"AnimEvent_GuideFireTo"}});
  };
  fire(false);
  EXPECT_EQ(0, drawn);
  fire(true);
  EXPECT_EQ(1, drawn);
  // An attack record's guide is not used by a fire record and the other way round.
  events->SetSkillEvent(skill, Attack(skill));
  // The actor is still active from fire(true), so the unchanged count comes from the kind of
  // record and not from the activity check.
  Play({{"AnimEvent_GuideFireTo"}});
  EXPECT_EQ(1, drawn);
}

TEST_F(EventBridge, AGuideOutlivesAResetButNotTheNextActionFrameOrTryDespawnGuide) {
  auto skill = Cast(Property::Attack);
  events->SetSkillEvent(skill, Attack(skill));
  Play({{"AnimEvent_GuideAttackTo"}});
  // A reset drops the registration but leaves the drawn line standing; its removal function is
  // still held and has not run.
  events->ResetEvent();
  EXPECT_TRUE(events->HasGuide());
  EXPECT_EQ(0, guides.removed);
  events->TryDespawnGuide();
  EXPECT_EQ(1, guides.removed);
  // Calling again with no guide left does nothing; the removal function runs once per guide.
  events->TryDespawnGuide();
  EXPECT_EQ(1, guides.removed);
}

TEST_F(EventBridge, TheSubSupportIsEndedWithZeroBeforeItIsReplacedAndOnReset) {
  auto skill = Cast(Property::Support);
  std::vector<std::string> log;
  int made = 0;
  std::function<void()> done;
  events->SetSkillEvent(skill, AnimationEvent::GetSupportEvent(
                                   skill, Type::SupportTo,
                                   [&]() -> SkillHitAction {
                                     // Numbers the sub-supports in the order they are built, so a
                                     // log entry such as "2:0" reads as the second one receiving
                                     // 0.
                                     const int n = ++made;
                                     return [&log, n](int32_t v) {
                                       log.push_back(std::to_string(n) + ":" + std::to_string(v));
                                     };
                                   },
                                   [&done](std::function<void()> d) { done = std::move(d); }));
  Play({{"FX_Action"}, {"AnimEvent_SupportTo", 4}});
  ASSERT_TRUE(done);
  done();  // the caster applied its support
  Play({{"FX_Action"}});
  // The completion keeps the 4 of its support frame but looks up the sub-support when it runs. The
  // second FX_Action has by then ended number 1 with 0 and built number 2, so this logs "2:4"; the
  // reset adds "2:0".
  done();  // a late completion runs the sub-support of that moment
  events->ResetEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"1:4", "1:0", "2:4", "2:0"}));
}

TEST_F(EventBridge, ATickingAttackSwitchesAtItsTriggerFramesAndAChargingMonsterStopsTurning) {
  auto skill = Cast(Property::Attack);
  skill->skillGimmick_Type = GameDefine::SkillGimmickType::Charge;
  std::vector<int32_t> ticks;
  int moved = 0;
  events->SetSkillEvent(
      skill, AnimationEvent::GetBehaviourAttackTickTo(
                 skill, Type::BehaviourAttackTickTo, [&moved] { ++moved; },
                 [&ticks]() -> SkillHitAction { return [&ticks](int32_t v) { ticks.push_back(v); }; }));
  // The first start frame precedes the action frame and leaves no tick. After FX_Action the start
  // frame sends 1 and the end frame 0, while FX_Behaviour runs the move once.
  Play({{"AnimEvent_AttackTriggerStart"},
        {"FX_Action"},
        {"FX_Behaviour"},
        {"AnimEvent_AttackTriggerStart"},
        {"AnimEvent_AttackTriggerEnd"},
        {"FX_Warning"}});
  EXPECT_EQ(ticks, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(1, moved);
  // A hero keeps turning; a monster of the same charge does not.
  auto turnsOff = [&](Kind kind) {
    auto* object = engine::GameObject::Create("Charger");
    auto* actor = object->AddComponent<TurnActor>();
    actor->actorType = kind;
    auto* events2 = engine::GameObject::Create("Model", object)->AddComponent<AnimationEventManager>();
    events2->Init(actor);
    // Uses the Charge skill set up above, so the two calls differ only in the actor's kind. The
    // tick action may be null because only the warning frame is sent.
    events2->SetSkillEvent(skill, AnimationEvent::GetBehaviourAttackTickTo(
                                      skill, Type::BehaviourAttackTickTo, [] {}, nullptr));
    events2->FX_Warning();
    return actor->turnedOff;
  };
  EXPECT_FALSE(turnsOff(Kind::Hero));
  EXPECT_TRUE(turnsOff(Kind::Monster));
}

}  // namespace
}  // namespace halvane::testing
