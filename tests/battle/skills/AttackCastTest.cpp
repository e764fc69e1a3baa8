#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/skills/SkillController.h"
#include "battle/skills/VolumeFixture.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {
namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;
using Launch = GameDefine::SkillLaunchType;

class AttackCaster : public SkillController {
 public:
  std::vector<std::string> attacks, buffs;
  void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) override {
    // Recorded before the real method runs, so a skill that casts follow-ups from inside it
    // appears ahead of them in attacks.
    attacks.push_back(skill->key);
    SkillController::UseAttackSkill_WithoutAnim(skill);
  }
  // Only records; the real method is not called, so no buff is spawned.
  void SpawnSkillBuff(const std::shared_ptr<const Data_Skill>& skill) override {
    buffs.push_back(skill->key);
  }
};

struct RecordingMarks : SkillMarkLink {
  std::vector<double> marks;
  // Only this short form is overridden. With it in place the clip starts through time alone, with
  // nobody calling a callback.
  void SpawnMarkToActor(AIActor*, double seconds) override { marks.push_back(seconds); }
};

// A mark that runs the caster's wait itself, as the stage's mark manager does.
struct WaitingMarks : SkillMarkLink {
  int shown = 0;
  std::function<void()> next, complete;
  void SpawnMarkToActor(AIActor*, double) override {}
  bool SpawnMarkToActor(AIActor*, std::shared_ptr<const Data_Skill>, std::function<void()> onNext,
                        std::function<void()> onComplete, double) override {
    ++shown;
    next = std::move(onNext);
    complete = std::move(onComplete);
    // True tells the caster that the mark runs the wait, so the clip starts only when the stored
    // next is called.
    return true;
  }
};

struct RecordingLines : SkillGuideLineLink {
  int drawn = 0, removed = 0;
  std::function<void()> DrawLine(AIActor*, const Data_Skill&, float length) override {
    // Counts only lines of length 100, so a line drawn with another length shows up as a missing
    // draw; removed counts every line.
    if (length == 100) ++drawn;
    return [this] { ++removed; };
  }
};

class AttackCast : public VolumeFixture {
 protected:
  AttackCast() {
    SkillLinks::mark = &marks;
    SkillLinks::guideLines = &lines;
    owner->transform()->SetPosition(Vector3(0, 0, 0));
    caster = owner->gameObject()->AddComponent<AttackCaster>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
    events = AttachCasterModel(owner->gameObject(), caster, owner);
  }
  ~AttackCast() override {
    // Also covers a test that has put its own mark link in place of the fixture's.
    SkillLinks::mark = nullptr;
    SkillLinks::guideLines = nullptr;
  }

  std::shared_ptr<Data_HeroSkill> Ticking(const char* mode) {
    auto skill = Skill(Target::AllEnemies);
    skill->skillGimmick_Type = Gimmick::WithTick;
    // The first value selects the mode and the last is the tick interval in seconds.
    skill->skillGimmick_Var = {mode, "0", "0", "0", "0.25"};
    skill->actionFX = "Volume";
    return skill;
  }

  RecordingMarks marks;
  RecordingLines lines;
  AttackCaster* caster = nullptr;
  AnimationEventManager* events = nullptr;
};

TEST_F(AttackCast, ATickingSkillOfMode1RunsByItselfFromTheEffectFrame) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(Ticking("1")));
  Frames(2);
  EXPECT_TRUE(m->hits.empty());
  events->FX_Action();
  Frames(2);
  EXPECT_EQ(1u, m->hits.size());
  events->AnimEvent_AttackTo(0);  // ignored in this mode
  // Ticks every 0.25 s: one hit at the start, then at 0.25 and 0.5 within these 0.6 s, which makes
  // 3.
  Seconds(0.6);
  EXPECT_EQ(3u, m->hits.size());
}

TEST_F(AttackCast, ATickingSkillOfMode0IsSwitchedByTheAttackEvents) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(Ticking("0")));
  events->FX_Action();
  Frames(2);
  EXPECT_EQ(1u, m->hits.size());
  events->AnimEvent_AttackTo(0);
  // Long enough for two more ticks at 0.25 s, so a count still at 1 shows that the 0 stopped the
  // ticking.
  Seconds(0.6);
  EXPECT_EQ(1u, m->hits.size());
  events->AnimEvent_AttackTo(1);
  // No frame passes between the event and this check: switching on hits within the call itself.
  EXPECT_EQ(2u, m->hits.size());
}

TEST_F(AttackCast, AMonstersClipWaitsForItsWarningMark) {
  caster->actorType = Kind::Monster;
  // The monster record is built from the fixture's Skill record, so it shares the basic values of
  // the hero tests.
  auto skill = std::make_shared<Data_MonsterSkill>(*Skill(Target::AllEnemies));
  skill->actionFX = "Volume";
  caster->UseSkill(std::shared_ptr<const Data_MonsterSkill>(skill));
  EXPECT_EQ(std::vector<double>{SkillController::WarningMarkSeconds}, marks.marks);
  // The two waits bracket the mark's time: nothing is registered after 0.6 s, and the clip is
  // running by 0.7 s.
  Seconds(0.6);
  EXPECT_FALSE(events->HasRegistration());
  Seconds(0.1);
  EXPECT_TRUE(events->HasRegistration());

  // A launched skill shows no mark.
  marks.marks.clear();
  // The caster is handed a pointer to this same record, so the change applies to the next cast
  // without building a new one.
  skill->skillLaunchType = Launch::Launch;
  caster->UseSkill(std::shared_ptr<const Data_MonsterSkill>(skill));
  EXPECT_TRUE(marks.marks.empty());
}

TEST_F(AttackCast, AMarkThatRunsTheWaitStartsTheClipAndNothingElseDoes) {
  WaitingMarks waiting;
  SkillLinks::mark = &waiting;
  caster->actorType = Kind::Monster;
  auto skill = std::make_shared<Data_MonsterSkill>(*Skill(Target::AllEnemies));
  skill->actionFX = "Volume";
  caster->UseSkill(std::shared_ptr<const Data_MonsterSkill>(skill));
  EXPECT_EQ(1, waiting.shown);
  // The caster keeps no timer of its own: a wait the actor's reset cancels never starts the clip.
  Seconds(1);
  EXPECT_FALSE(events->HasRegistration());
  ASSERT_TRUE(waiting.next);
  // The caster passes no completion callback, only the one that starts the clip.
  EXPECT_FALSE(waiting.complete);
  waiting.next();
  EXPECT_TRUE(events->HasRegistration());
}

TEST_F(AttackCast, AnAttackAtOnceHitsWhateverIsInItsVolume) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  auto skill = Skill(Target::AllEnemies);
  skill->actionFX = "Volume";
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  Frames(2);
  EXPECT_EQ(1u, m->hits.size());
  // A forced cast leaves the cool-down timers untouched.
  EXPECT_TRUE(caster->SkillCoolTimer.empty());
}

TEST_F(AttackCast, AGuideLinedAttackStrikesAfterItsLineHasShownForASecond) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  auto skill = Skill(Target::AllEnemies);
  skill->actionFX = "Volume";
  skill->HasGuideLines = true;
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  EXPECT_EQ(1, lines.drawn);
  Seconds(0.9);
  EXPECT_TRUE(m->hits.empty());
  EXPECT_EQ(0, lines.removed);
  Seconds(0.2);
  EXPECT_EQ(1, lines.removed);
  // The strike needs a moment after the line goes: the volume is given two frames to find M.
  Frames(2);
  EXPECT_EQ(1u, m->hits.size());

  // A caster destroyed while the line shows casts nothing, and the line still goes.
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  // The caster pointer is dead from here on; the checks below use only the lines and M, which
  // belong to others.
  engine::DestroyImmediate(caster);
  Seconds(1.1);
  Frames(2);
  EXPECT_EQ(2, lines.removed);
  EXPECT_EQ(1u, m->hits.size());
}

TEST_F(AttackCast, FollowUpSkillsAreCastAtOnceAndASelfListingOneEnds) {
  ScopedBalanceRows scope(catalogue.Rows());
  HeroSkill("Hero_Skill_Buff", 21, 10, static_cast<int32_t>(Property::SkillBuff));
  auto& loop = HeroSkill("Hero_Skill_Loop", 22, 10);
  loop.SkillGimmick_Type = static_cast<int32_t>(Gimmick::OtherSKillAction);
  loop.SkillGimmick_Var = std::vector<base::Text>{base::Text("Hero_Skill_Loop")};
  auto skill = Skill(Target::AllEnemies);
  skill->key = "Hero_Skill_Chain";
  skill->skillGimmick_Type = Gimmick::OtherSKillAction;
  // The three entries take different paths: the first has the SkillBuff property and goes to
  // SpawnSkillBuff, the second matches no skill and is skipped, the third is cast as an attack. It
  // names itself as its own follow-up, yet appears in attacks once.
  skill->skillGimmick_Var = {"Hero_Skill_Buff", "not a skill", "Hero_Skill_Loop"};
  caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  EXPECT_EQ(std::vector<std::string>{"Hero_Skill_Buff"}, caster->buffs);
  EXPECT_EQ((std::vector<std::string>{"Hero_Skill_Chain", "Hero_Skill_Loop"}), caster->attacks);
  EXPECT_TRUE(caster->SkillCoolTimer.empty());
}

}  // namespace
}  // namespace halvane::testing
