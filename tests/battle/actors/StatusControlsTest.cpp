// Timed stat changes of skills, potions and cards, heals over time and the bulk expiry, on a
// stepped clock with a heal period of 1 s.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BuffTestFixture.h"
#include "battle/actors/AIActor.h"
#include "core/GameUtilsTime.h"
#include "save/SaveJson.h"

using halvane::AIActor;

namespace halvane::testing {
namespace {

// Applies timed stat changes and heals to one actor and reads back the lists in which it keeps
// them. A timed change adds a stat delta, a duration item and a timer; RunTo steps the clock, and
// when the timer ends the three should be gone and the callback counted once. Other tests end
// changes by hand or in bulk and check which of these parts stay behind. The constructor sets the
// heal period before a test starts a heal, and its skill and potion are the sources that most
// tests share.
class StatusControls : public BuffFixture {
 protected:
  StatusControls() {
    SetRecoveryTic(1);
    skill.key = "Hero_Skill_Guard";
    skill.Icon = "Icon_Guard";
    skill.hitFX = "FX_Skill_Heal";
    potion.key = "Item_ETC_Potion_1";
    potion.duration = 5;
  }
  Data_Skill skill;
  Data_Potion potion;
};

TEST_F(StatusControls, HPRateBuffRaisesAndLowersMaximumHP) {
  int completed = 0;
  auto delta = actor->BuffStatus(caster, skill, "Status_Type_HP_Rate", 0.2f, 0, 5, [&] { ++completed; });
  ASSERT_NE(nullptr, delta);
  // The rate works on the 1000 HP of the fixture: 1000 * (1 + 0.2) = 1200. Current HP rises along
  // with the maximum, so a full actor stays full.
  EXPECT_FLOAT_EQ(1200, actor->maxHp);
  EXPECT_FLOAT_EQ(1200, actor->hp);
  ASSERT_EQ(1u, actor->durationDatas.size());
  EXPECT_EQ("Hero_Skill_Guard", actor->durationDatas[0]->key);
  EXPECT_FALSE(actor->durationDatas[0]->CheckDateTime);
  EXPECT_TRUE(actor->IsActivatingDuration("Hero_Skill_Guard"));
  // The clock moves in 50 ms frames, so the checks stand 0.1 s to either side of the 5 s end and
  // not on it.
  RunTo(4.9);
  EXPECT_FLOAT_EQ(1200, actor->maxHp);
  RunTo(5.1);
  EXPECT_FLOAT_EQ(1000, actor->maxHp);
  EXPECT_EQ(1, completed);
  EXPECT_TRUE(actor->durationDatas.empty());
  EXPECT_TRUE(actor->buffDictionary.empty());
  EXPECT_TRUE(actor->buffTimer.empty());
  EXPECT_FALSE(actor->IsActivatingDuration("Hero_Skill_Guard"));
}

// A duration of -1 (a passive skill's buff) is endless, however a duration bonus scaled it; a
// duration of 0 ends on the next frame.
TEST_F(StatusControls, ANegativeDurationIsEndlessAndZeroEndsAtOnce) {
  struct Case {
    const char* name;
    float duration;
    bool endless;
  };
  for (const Case& c : {Case{"-1", -1, true}, Case{"scaled -1", -1.25f, true}, Case{"0", 0, false}}) {
    SCOPED_TRACE(c.name);
    // The clock runs on from case to case and RunTo counts from start. Without this line the
    // second RunTo(600) would return at once, as 600 s have already passed.
    start = host.engine().time();
    int completed = 0;
    auto delta = actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.1f, 0, c.duration,
                                   [&] { ++completed; });
    ASSERT_NE(nullptr, delta);
    ASSERT_EQ(1u, actor->durationDatas.size());
    // The item is flagged endless for exactly -1. The scaled -1.25 lasts just as long with the
    // flag unset, so the flag alone does not tell whether a buff will end.
    EXPECT_EQ(c.duration == -1, actor->durationDatas[0]->EndLess);
    RunTo(600);
    EXPECT_FLOAT_EQ(c.endless ? 0.1f : 0, MoveRate(actor));
    EXPECT_EQ(c.endless ? 0 : 1, completed);
    EXPECT_EQ(c.endless ? 1u : 0u, actor->buffDictionary.size());
    // This takes off the endless buffs, which have no end of their own; the next case counts on
    // finding an empty list before it adds its one item.
    actor->BuffAllExpired();
    EXPECT_FLOAT_EQ(0, MoveRate(actor));
    EXPECT_TRUE(actor->durationDatas.empty());
  }
}

TEST_F(StatusControls, DeltasOfOneAndTwoValueStatsAddUpAndEndApart) {
  auto pair = actor->BuffStatus(caster, skill, "Status_Type_ATK_Base", 10, 20, 3, nullptr);
  // A two-value stat is stored under its name with _0 and _1 added, while a one-value stat such as
  // the move speed rate is read under its plain name.
  EXPECT_FLOAT_EQ(10, pair->StoredValue("Status_Type_ATK_Base_0"));
  EXPECT_FLOAT_EQ(20, pair->StoredValue("Status_Type_ATK_Base_1"));
  // An unknown stat adds nothing, but its item and timer are still made.
  auto none = actor->BuffStatus(caster, skill, "Status_Type_Nothing", 1, 1, 3, nullptr);
  EXPECT_EQ(0, none->Count());

  actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.1f, 0, 2, nullptr);
  actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.2f, 0, 4, nullptr);
  EXPECT_FLOAT_EQ(0.3f, MoveRate(actor));
  // The four entries are the attack pair, the empty delta of the unknown stat and the two move
  // speed deltas.
  EXPECT_EQ(4u, actor->buffDictionary.size());
  RunTo(2.1);
  // The delta of 0.1 ended at 2 s and took only its own share along: 0.3 - 0.1 = 0.2.
  EXPECT_FLOAT_EQ(0.2f, MoveRate(actor));
  RunTo(4.1);
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(actor->buffDictionary.empty());
  EXPECT_TRUE(actor->_buffedStatus.empty());

  // A selection-buff card puts all its controls into one delta.
  Data_SelectionBuffSkill card;
  card.key = "Card";
  card.skillStatusControlList = {
      {"Status_Type_MoveSpeed_Rate", GameDefine::SkillStatusControlType::BuffStatus, 0.1f, 0},
      {"Status_Type_HP_Rate", GameDefine::SkillStatusControlType::BuffStatus, 0.5f, 0}};
  // The card starts at about 4.1 s and lasts 2 s, so the check at 6.2 s falls just after its end.
  auto both = actor->BuffStatus(caster, card, 2, nullptr);
  EXPECT_FLOAT_EQ(0.1f, MoveRate(actor));
  EXPECT_FLOAT_EQ(1500, actor->maxHp);
  // Two stats changed, yet there is one entry, so both end together on one timer.
  EXPECT_EQ(1u, actor->buffDictionary.size());
  RunTo(6.2);
  EXPECT_FLOAT_EQ(1000, actor->maxHp);
}

TEST_F(StatusControls, TheDebugBuffPutsTenThousandOnEveryKeyOfTheFirstControl) {
  int completed = 0;
  // The 10 and 20 given here must not reach the delta; they differ from each other and from 10000,
  // so a value copied from the control would show.
  skill.skillStatusControl0 = {"Status_Type_ATK_Base", GameDefine::SkillStatusControlType::BuffStatus, 10,
                               20};
  auto pair = actor->Test_BuffStatus(caster, skill, 3, [&] { ++completed; });
  ASSERT_NE(nullptr, pair);
  EXPECT_FLOAT_EQ(10000, pair->StoredValue("Status_Type_ATK_Base_0"));
  EXPECT_FLOAT_EQ(10000, pair->StoredValue("Status_Type_ATK_Base_1"));
  ASSERT_EQ(1u, actor->durationDatas.size());
  EXPECT_EQ("Hero_Skill_Guard", actor->durationDatas[0]->key);
  RunTo(3.1);
  EXPECT_EQ(1, completed);
  EXPECT_TRUE(actor->buffDictionary.empty());
}

TEST_F(StatusControls, HealsOverTimeTickWithinTheirSpan) {
  struct Case {
    const char* name;
    int kind;  // 0 skill amount, 1 skill amount too short to tick, 2 saved potion 2.5 s left, 3 ratio card
    float value;
    // The times must rise within a case, because RunTo cannot step back.
    std::vector<std::pair<double, float>> expectedHp;  // (seconds, HP) in order
    bool item;
    int completions;
  };
  // With a period of 1 s, 100 HP over 5 s makes five ticks of 20, the first on the next frame. A
  // span of 0.5 s is shorter than the period, so the 100 HP come at once, with no item and no
  // callback. The potion with 2.5 s left gives two ticks of 50 after waiting out the odd 0.5 s.
  // The card's ratio 0.1 of 1000 HP is 100, in two ticks of 50 over its 2 s.
  const Case cases[] = {
      {"five ticks", 0, 100, {{0.06, 520}, {1.06, 540}, {3.06, 580}, {4.06, 600}, {6, 600}}, true, 1},
      {"at once", 1, 100, {{0.0, 600}, {3, 600}}, false, 0},
      {"potion left", 2, 100, {{0.4, 500}, {0.56, 550}, {1.56, 600}, {4, 600}}, true, 1},
      {"card", 3, 0.1f, {{0.06, 550}, {1.06, 600}, {3, 600}}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Half of the maximum leaves room for the 100 HP that each case heals, so the cap cannot hide
    // a wrong amount.
    actor->hp = 500;
    start = host.engine().time();
    int completed = 0;
    auto done = [&] { ++completed; };
    switch (c.kind) {
      case 0:
        actor->HealHPPerSeconds(caster, skill, c.value, 5, done);
        break;
      case 1:
        actor->HealHPPerSeconds(caster, skill, c.value, 0.5f, done);
        break;
      case 2:
        actor->HealHPPerSeconds(caster, potion, c.value, GameUtils::GetGameTimeAddedSecond(2.5f), done);
        break;
      default: {
        MSP_Buff_Choice_Boss card;
        card.NameText_Key = "Card_Heal";
        card.Duration = 2;
        card.StatusControl0_Var0 = c.value;
        actor->HealHPRatioPerSeconds(caster, card, done);
        break;
      }
    }
    // Read before the clock moves: the item and the timer must exist as soon as the call returns,
    // or not at all for the instant heal.
    EXPECT_EQ(c.item, actor->durationDatas.size() == 1);
    EXPECT_EQ(c.item, actor->buffTimer.size() == 1);
    for (const auto& [at, hp] : c.expectedHp) {
      RunTo(at);
      EXPECT_FLOAT_EQ(hp, actor->hp) << "at " << at;
    }
    EXPECT_EQ(c.completions, completed);
    EXPECT_TRUE(actor->durationDatas.empty());
    EXPECT_TRUE(actor->buffTimer.empty());
    EXPECT_TRUE(buff.spawnedNow.empty() || c.kind == 1);  // a held heal effect goes back to the pool
  }
  // The instant skill heal shows its effect once, left to despawn itself.
  EXPECT_EQ(1u, buff.selfDespawned.size());
}

TEST_F(StatusControls, NothingIsAppliedWhenDeadOrAlreadyOver) {
  int completed = 0;
  auto done = [&] { ++completed; };
  const base::DateTime past = GameUtils::GetGameTimeAddedSecond(-1);
  EXPECT_EQ(nullptr, actor->BuffStatus(caster, potion, "Status_Type_MoveSpeed_Rate", 0.5f, 0, past, done));
  // The duration of 5 s does not help here: the end time that comes with it has passed, and that
  // decides.
  EXPECT_EQ(nullptr, actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.5f, 0, 5, past, done));
  actor->hp = 500;
  actor->HealHPPerSeconds(caster, potion, 100, past, done);
  actor->HealHPRatioPerSeconds(caster, potion, 0.5f, past, done);
  // The actor dies only after the calls above, so those were turned down for their end time and
  // this last heal for the death.
  actor->isAlive = false;
  actor->HealHPPerSeconds(caster, skill, 100, 5, done);
  RunTo(6);
  EXPECT_FLOAT_EQ(500, actor->hp);
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(actor->durationDatas.empty());
  EXPECT_TRUE(actor->buffTimer.empty());
  // A refused call does not report completion either, so a caller must not wait for the callback.
  EXPECT_EQ(0, completed);
}

TEST_F(StatusControls, SavedPotionBuffRunsForTheTimeLeft) {
  auto delta = actor->BuffStatus(caster, potion, "Status_Type_MoveSpeed_Rate", 0.5f, 0,
                                 GameUtils::GetGameTimeAddedSecond(2), nullptr);
  ASSERT_NE(nullptr, delta);
  ASSERT_EQ(1u, actor->durationDatas.size());
  EXPECT_TRUE(actor->durationDatas[0]->CheckDateTime);
  // The item keeps the potion's full 5 s although 2 s are left. The end comes from the end time,
  // so duration minus elapsed time would give a wrong rest.
  EXPECT_FLOAT_EQ(5, actor->durationDatas[0]->duration);
  // A potion's delta is also listed apart from the others, and its end has to clear that list as
  // well.
  EXPECT_EQ(1u, actor->_buffedStatus_ByPotion.size());
  RunTo(1.9);
  EXPECT_FLOAT_EQ(0.5f, MoveRate(actor));
  RunTo(2.1);
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(actor->_buffedStatus_ByPotion.empty());
}

TEST_F(StatusControls, BulkExpiryWithAndWithoutPotions) {
  for (bool exceptPotion : {false, true}) {
    SCOPED_TRACE(exceptPotion);
    actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.1f, 0, 10, nullptr);
    auto drunk = actor->BuffStatus(caster, potion, "Status_Type_MoveSpeed_Rate", 0.2f, 0, 10, nullptr);
    EXPECT_FLOAT_EQ(0.3f, MoveRate(actor));
    // The recording link lives through both rounds, so the clears are compared with the count
    // before the call and not with a fixed number.
    const int clearsBefore = buff.appliedPotionClears;
    if (exceptPotion) {
      actor->BuffAllExpired_ExceptPotion();
      // The skill's 0.1 is gone and the potion's 0.2 remains.
      EXPECT_FLOAT_EQ(0.2f, MoveRate(actor));
      EXPECT_EQ(1u, actor->buffDictionary.count(drunk));
      EXPECT_EQ(clearsBefore, buff.appliedPotionClears);
      // The returned delta is the handle by which a single buff is ended early.
      actor->BuffExpired(drunk);
      actor->BuffExpired(drunk);  // a second end changes nothing
    } else {
      actor->BuffAllExpired();
      // The full expiry also clears the record of applied potions, once; the variant that spares
      // potions must leave that record alone.
      EXPECT_EQ(clearsBefore + 1, buff.appliedPotionClears);
    }
    EXPECT_FLOAT_EQ(0, MoveRate(actor));
    EXPECT_TRUE(actor->buffDictionary.empty());
    EXPECT_TRUE(actor->buffDurationDictionary.empty());
    EXPECT_TRUE(actor->durationDatas.empty());
    EXPECT_TRUE(actor->buffTimer.empty());
  }
}

TEST_F(StatusControls, RemoveAllBuffStatusLeavesTimersThatStillEnd) {
  int completed = 0;
  actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.1f, 0, 2, [&] { ++completed; });
  // This takes the stat change off the actor but leaves the dictionary entry, the duration item
  // and the timer. The timer still runs to 2 s, calls back and clears up the rest.
  actor->RemoveAllBuffStatus();
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_EQ(1u, actor->buffDictionary.size());
  EXPECT_EQ(1u, actor->durationDatas.size());
  RunTo(2.1);
  EXPECT_EQ(1, completed);
  EXPECT_TRUE(actor->durationDatas.empty());

  // A handle that is not in the list is still disposed.
  engine::Subscription stray = engine::Timer(5, [] {});
  actor->RemoveBuffTimer(stray);
  EXPECT_TRUE(stray.IsDisposed());
}

TEST_F(StatusControls, SlowingTileDebuffIsToldApartFromABuff) {
  Data_Skill tile;
  tile.Icon = "Icon_Slow";
  // DebuffStatus takes no stat or amount of its own: both come from this first control, and the
  // call adds just the duration.
  tile.skillStatusControl0 = {"Status_Type_MoveSpeed_Rate", GameDefine::SkillStatusControlType::BuffStatus,
                              -0.3f, 0};
  EXPECT_FALSE(actor->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));
  actor->DebuffStatus(tile, 2, nullptr);
  EXPECT_TRUE(actor->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));
  EXPECT_FALSE(actor->CheckHasBuffStatus("Status_Type_MoveSpeed_Rate"));
  EXPECT_FALSE(actor->CheckHasDebuffStatus("Status_Type_HP_Rate"));
  EXPECT_FLOAT_EQ(-0.3f, MoveRate(actor));

  // Both changes now sit on the same stat, and each check must find its own kind. At 2.1 s the
  // debuff of 2 s is over while the buff of 4 s still runs.
  actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.1f, 0, 4, nullptr);
  EXPECT_TRUE(actor->CheckHasBuffStatus("Status_Type_MoveSpeed_Rate"));
  RunTo(2.1);
  EXPECT_FALSE(actor->CheckHasDebuffStatus("Status_Type_MoveSpeed_Rate"));
  EXPECT_TRUE(actor->CheckHasBuffStatus("Status_Type_MoveSpeed_Rate"));
  EXPECT_FALSE(actor->CheckHasBuffStatus("Status_Type_Unknown"));
}

TEST_F(StatusControls, ResetTimersCutHealsAndLeaveDeltasToTheBulkExpiry) {
  actor->hp = 500;
  int completed = 0;
  actor->HealHPPerSeconds(caster, skill, 100, 5, [&] { ++completed; });
  actor->BuffStatus(caster, skill, "Status_Type_MoveSpeed_Rate", 0.2f, 0, 2, [&] { ++completed; });
  RunTo(0.06);
  EXPECT_FLOAT_EQ(520, actor->hp);
  // Dropping the timers stops the heal after its first tick of 100 / 5 = 20. It also takes away
  // what would have ended the move speed delta, which therefore outlives its 2 s until the bulk
  // expiry, and neither callback comes.
  actor->ResetBuffTimers();
  RunTo(6);
  EXPECT_FLOAT_EQ(520, actor->hp);
  EXPECT_FLOAT_EQ(0.2f, MoveRate(actor));
  EXPECT_EQ(0, completed);
  actor->BuffAllExpired();
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(actor->buffDictionary.empty());
}

// A drunk potion is saved under its JSON text, so that text must stay as it is.
TEST(PotionIdentity, JsonTextKeepsItsMembersAndOrder) {
  Data_Potion potion;
  potion.key = "Item_ETC_Potion_1";
  potion.duration = 5;
  potion.delay = 1.5f;
  potion.noDuplication = {"Item_ETC_Potion_2"};
  // The potion type is written as its number, here 1, so renumbering the enum would change the
  // text of potions already saved.
  potion.potionStatusControls = {{"Status_Type_HP", GameDefine::PotionType::HealPerSec, 10, 0, 0, 0}};
  const std::string text = SaveJson::Serialize(potion);
  EXPECT_EQ(
      "{\"key\":\"Item_ETC_Potion_1\",\"duration\":5.0,\"delay\":1.5,\"noDuplication\":[\"Item_ETC_Potion_"
      "2\"],"
      "\"potionStatusControls\":[{\"name\":\"Status_Type_HP\",\"potionType\":1,\"var0\":10.0,\"var1\":0.0,"
      "\"var2\":0.0,\"var3\":0.0}]}",
      text);
  // The text must also read back, since a saved potion is found and rebuilt from it.
  const std::optional<Data_Potion> back = SaveJson::Deserialize<Data_Potion>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(potion.key, back->key);
  EXPECT_EQ(potion.noDuplication, back->noDuplication);
  ASSERT_EQ(1u, back->potionStatusControls.size());
  EXPECT_EQ(GameDefine::PotionType::HealPerSec, back->potionStatusControls[0].potionType);
}

}  // namespace
}  // namespace halvane::testing
