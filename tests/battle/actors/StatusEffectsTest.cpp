// Status effects on an actor: chance, stacking, level-up, replacement, expiry, stat deltas,
// tick damage and the battle-royal corrections, on a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuffTestFixture.h"
#include "battle/actors/AIActor.h"
#include "battle/stats/CoreStats.h"
#include "engine/network/NetworkView.h"

using halvane::AIActor;
using halvane::MSP_StatusEffect;

namespace halvane::testing {
namespace {

// Puts effect rows on an actor through AppendBuff and follows them through the chance draw,
// stacking or replacement, ticks and expiry. The actor keeps one record for each group, holding
// the row, the stack, the stat delta, the duration item and the timers. Those parts also stand in
// lists of the actor, and ExpectInvariants compares the two sides. Draws are scripted before the
// append that uses them, in the order they are taken, so a surplus draw fails the test. RunTo
// moves the clock between the checks.
class StatusEffects : public BuffFixture {
 protected:
  // Looks with find, so asking for an absent group gives null and adds no record. The pointer must
  // not be kept across a step that may remove the record; the tests ask again each time.
  const AIActor::BuffData* Record(int32_t group) {
    auto it = actor->currentBuffList.find(group);
    return it == actor->currentBuffList.end() ? nullptr : &it->second;
  }
  // Every record's delta is pooled, its item listed, its timers in the actor's list.
  void ExpectInvariants() {
    for (const auto& [group, record] : actor->currentBuffList) {
      EXPECT_EQ(group, record.data->Group);
      EXPECT_GE(record.currentStack, 1);
      // A row without stat columns has no delta, so the pool and the item's dictionary entry are
      // checked just for records that have one.
      if (record.buffStatus) {
        int pooled = 0;
        // Counted and not merely found, so that a delta pooled twice fails as well.
        for (const auto& p : actor->status().Pools()) pooled += p == record.buffStatus;
        EXPECT_EQ(1, pooled);
        EXPECT_EQ(record.durationItem, actor->buffDurationDictionary.at(record.buffStatus));
      }
      EXPECT_NE(std::find(actor->durationDatas.begin(), actor->durationDatas.end(), record.durationItem),
                actor->durationDatas.end());
      // This looks from the record to the actor's list only. A timer left behind in the actor's
      // list goes unnoticed here, which is why tests also check that buffTimer is empty at the
      // end.
      for (const auto& timer : record.disposable) {
        EXPECT_NE(std::find(actor->buffTimer.begin(), actor->buffTimer.end(), timer), actor->buffTimer.end());
      }
    }
  }
  // Names and values belong together by position. The second name is no known stat, and its 9 must
  // leave the move rate untouched.
  void WithMoveRate(MSP_StatusEffect& row, float value) {
    row.StatusList_Key = std::vector<base::Text>{"Status_Type_MoveSpeed_Rate", "Status_Type_NotAStat"};
    row.StatusList_Var_0 = std::vector<float>{value, 9};
  }
};

TEST_F(StatusEffects, FailedChanceChangesNothingAndShowsNoScreenEffect) {
  auto row = Row("Slow", 1);
  row->ApplyChance = 0.5f;
  row->UI_EffectPrefab = "UI_FX_Slow";
  WithMoveRate(*row, -0.3f);
  // Against a chance of 0.5 the draw 0.9 misses, and 0.4 below hits.
  draws.Push({0.9});
  actor->AppendBuff(row, caster);
  EXPECT_TRUE(actor->currentBuffList.empty());
  EXPECT_TRUE(actor->durationDatas.empty());
  EXPECT_TRUE(buff.screenEffects.empty());
  EXPECT_FLOAT_EQ(0, MoveRate(actor));

  draws.Push({0.4});
  actor->AppendBuff(row, caster);
  ASSERT_NE(nullptr, Record(1));
  EXPECT_FLOAT_EQ(-0.3f, MoveRate(actor));
  EXPECT_EQ(std::vector<std::string>{"UI_FX_Slow"}, buff.screenEffects);
  EXPECT_GT(buff.interactionUpdates, 0);
  ExpectInvariants();

  // In a room only the client that owns the caster shows it.
  links.stage.network = true;
  draws.Push({0.1});
  actor->AppendBuff(row, nullptr);
  EXPECT_EQ(1u, buff.screenEffects.size());
}

TEST_F(StatusEffects, RepeatWithStackZeroRestartsTheLifetimeAndAddsTheDeltaOnce) {
  auto row = Row("Haste", 1);
  row->Duration = 4;
  WithMoveRate(*row, 0.5f);
  // One draw for each append: a repeat has to pass the chance again.
  draws.Push({0, 0});
  actor->AppendBuff(row, caster);
  RunTo(3);
  // The repeat comes at 3 s and the lifetime is 4 s, so the new end is 7 s. The stack grows to 2
  // while the delta stays at 0.5 and does not become 1.0.
  actor->AppendBuff(row, caster);
  ASSERT_NE(nullptr, Record(1));
  EXPECT_EQ(2, Record(1)->currentStack);
  EXPECT_EQ(2u, actor->status().Pools().size());  // own stats and one delta
  EXPECT_FLOAT_EQ(0.5f, MoveRate(actor));
  ExpectInvariants();
  RunTo(6.9);
  EXPECT_NE(nullptr, Record(1));  // the first lifetime would have ended at 4 s
  RunTo(7.1);
  EXPECT_EQ(nullptr, Record(1));
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(actor->durationDatas.empty());
  EXPECT_TRUE(actor->buffDurationDictionary.empty());
  EXPECT_TRUE(actor->buffTimer.empty());
}

TEST_F(StatusEffects, StacksLevelUpOnAHitOfTheNextRowsChance) {
  auto poison = Row("Poison_1", 2);
  // The level-up is tried once the stack has reached 3 and again on later appends, so the count is
  // a threshold and not an exact match.
  poison->StackCountForLevelUp = 3;
  poison->NextLevelDataKey = "Poison_2";
  auto next = Row("Poison_2", 2, 2);
  // The chance of the row to come decides the level-up, not that of the row that is stacking.
  next->ApplyChance = 0.5f;

  draws.Push({0, 0, 0, 0.9});  // three appends, the third also draws the level-up: a miss
  for (int i = 0; i < 3; ++i) actor->AppendBuff(poison, caster);
  EXPECT_EQ("Poison_1", Record(2)->data->Key);
  EXPECT_EQ(3, Record(2)->currentStack);

  draws.Push({0, 0.1});  // the fourth tries again and hits
  actor->AppendBuff(poison, caster);
  EXPECT_EQ("Poison_2", Record(2)->data->Key);
  // The new level starts over with a stack of 1 in the same group, and its item takes the place of
  // the old one.
  EXPECT_EQ(1, Record(2)->currentStack);
  EXPECT_EQ(1u, actor->durationDatas.size());
  ExpectInvariants();
  // Together with the failure on an unscripted draw this fixes the number of draws exactly,
  // neither more nor fewer.
  EXPECT_EQ(0u, draws.Left());
}

TEST_F(StatusEffects, ANextLevelKeyNamingNoRowKeepsTheStack) {
  auto row = Row("Burn_1", 3);
  // With a count of 2 both the second and the third append reach the threshold, and neither finds
  // a row to move to.
  row->StackCountForLevelUp = 2;
  row->NextLevelDataKey = "Burn_Missing";
  draws.Push({0, 0, 0});  // only the appends' own chances: nothing is drawn for the missing row
  for (int i = 0; i < 3; ++i) actor->AppendBuff(row, caster);
  EXPECT_EQ("Burn_1", Record(3)->data->Key);
  EXPECT_EQ(3, Record(3)->currentStack);
  // Stacking never restarts it: it ends at its first expiry.
  RunTo(10.1);
  EXPECT_EQ(nullptr, Record(3));
}

TEST_F(StatusEffects, LevelsDecideReplacementAndLowLevelStacking) {
  auto mid = Row("Armor_2", 4, 2);
  // The stack in this test gets no further than 3, so a count of 5 keeps level-ups out of it.
  mid->StackCountForLevelUp = 5;
  auto high = Row("Armor_3", 4, 3);
  auto low = Row("Armor_1", 4, 1);
  low->UI_EffectPrefab = "UI_FX_Armor";
  auto lowStacking = Row("Armor_1b", 4, 1);
  // This flag lets a lower row add to the stack of the higher one. The stack runs 1, 2 for the two
  // mid rows, stays 2 through low and same, and becomes 3 here; the held row remains Armor_2.
  lowStacking->LevelUpByLowLevel = 1;
  auto same = Row("Armor_2b", 4, 2);

  draws.Push({0, 0, 0, 0, 0, 0, 0});
  actor->AppendBuff(mid, caster);
  actor->AppendBuff(mid, caster);
  actor->AppendBuff(low, caster);  // lower, no low-level stacking: nothing, no screen effect
  EXPECT_EQ("Armor_2", Record(4)->data->Key);
  EXPECT_EQ(2, Record(4)->currentStack);
  // The draw of the low row hit, yet its screen effect stays away because the append itself
  // changed nothing.
  EXPECT_TRUE(buff.screenEffects.empty());
  actor->AppendBuff(same, caster);  // equal level counts as lower
  EXPECT_EQ(2, Record(4)->currentStack);
  actor->AppendBuff(lowStacking, caster);
  EXPECT_EQ("Armor_2", Record(4)->data->Key);
  EXPECT_EQ(3, Record(4)->currentStack);
  actor->AppendBuff(high, caster);  // higher replaces whatever the stack
  EXPECT_EQ("Armor_3", Record(4)->data->Key);
  EXPECT_EQ(1, Record(4)->currentStack);
  EXPECT_EQ(1u, actor->durationDatas.size());
  ExpectInvariants();
}

TEST_F(StatusEffects, EndlessEffectNeverTicksNorExpires) {
  auto row = Row("Curse", 5);
  row->Duration = -1;
  row->EffectList_Type = "[10010]";
  // On a finite lifetime these five ticks would take half of the HP. With no end there is no span
  // to divide among them, so no timer is made at all.
  row->EffectList_Var = "[[0.5,5]]";
  draws.Push({0});
  actor->AppendBuff(row, caster);
  ASSERT_NE(nullptr, Record(5));
  EXPECT_TRUE(Record(5)->disposable.empty());
  EXPECT_TRUE(Record(5)->durationItem->EndLess);
  RunTo(30);
  EXPECT_NE(nullptr, Record(5));
  EXPECT_FLOAT_EQ(1000, actor->hp);
  // Without an expiry timer the effect has to be taken off by hand.
  actor->RemoveBuff(5);
  EXPECT_TRUE(actor->currentBuffList.empty());
  EXPECT_TRUE(actor->durationDatas.empty());
}

TEST_F(StatusEffects, RelativeTicksFallInsideTheLifetime) {
  struct Case {
    float duration;
    int ticks;
    std::vector<double> tickTimes;
  };
  // The period is the lifetime divided by the ticks, 5 / 5 = 1 s and 10 / 2 = 5 s. The first tick
  // falls at the start, so the last one lands a whole period before the end.
  const Case cases[] = {{5, 5, {0, 1, 2, 3, 4}}, {10, 2, {0, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    actor->hp = 1000;
    start = host.engine().time();
    auto row = Row("Bleed", 6);
    row->Duration = c.duration;
    // Types and parameters pair up by position; type 0 with its empty array makes no timer.
    row->EffectList_Type = "[0,10010]";
    row->EffectList_Var = "[[],[0.5," + std::to_string(c.ticks) + "]]";
    // The share 0.5 is for the whole lifetime: 500 of the 1000 HP, split into ticks of 100 or of
    // 250.
    const float perTick = 500.0f / static_cast<float>(c.ticks);
    draws.Push({0});
    actor->AppendBuff(row, nullptr);  // a relative tick needs no caster
    // One timer is the expiry and the other the ticks.
    ASSERT_EQ(2u, Record(6)->disposable.size());
    for (size_t k = 0; k < c.tickTimes.size(); ++k) {
      RunTo(c.tickTimes[k] + 0.06);
      EXPECT_FLOAT_EQ(1000 - perTick * static_cast<float>(k + 1), actor->hp) << "tick " << k;
    }
    RunTo(c.duration - 0.1);
    EXPECT_NE(nullptr, Record(6));
    RunTo(c.duration + 0.1);
    EXPECT_EQ(nullptr, Record(6));
    EXPECT_FLOAT_EQ(500, actor->hp);
    EXPECT_TRUE(actor->buffTimer.empty());
  }
}

TEST_F(StatusEffects, EveryTickOfTheCountLandsBeforeTheEffectEnds) {
  // Spans whose period D / n does not come back to n when divided into D in single precision
  // (1 / (1/7) is 6.99999 there) among them: each tick was sized as 1/n, so all n must land.
  struct Case {
    float duration;
    int ticks;
  };
  const Case cases[] = {{1, 7}, {2, 13}, {4, 7}, {5, 5}, {10, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration);
    actor->hp = 1000;
    start = host.engine().time();
    auto row = Row("Poison", 7);
    row->Duration = c.duration;
    row->EffectList_Type = "[10010]";
    row->EffectList_Var = "[[0.7," + std::to_string(c.ticks) + "]]";
    draws.Push({0});
    actor->AppendBuff(row, nullptr);
    RunTo(c.duration + 0.2);
    // The share 0.7 takes 700 of 1000 HP if every tick lands; one lost tick of 13 would leave
    // about 354. The tolerance takes up the rounding of uneven parts such as 700 / 13.
    EXPECT_NEAR(300, actor->hp, 0.01);
    EXPECT_EQ(nullptr, Record(7));
    EXPECT_TRUE(actor->buffTimer.empty());
    EXPECT_TRUE(actor->durationDatas.empty());
  }
}

TEST_F(StatusEffects, AbsoluteTicksDealTheCastersAttackShare) {
  caster->status().SetValue("Status_Type_ATK_Base_0", 200);
  caster->status().SetValue("Status_Type_ATK_Base_1", 200);
  // The expected attack comes from the stats code itself, so the test follows a change of that
  // formula.
  const float melee = CoreStats::GetFinalNormalMeleeATK_ExceptSkillATK(caster->status(), nullptr, 0);
  // With an attack of 0 the HP checks below would hold even if no tick landed.
  ASSERT_GT(melee, 0);
  auto row = Row("Fire", 7);
  row->Duration = 2;
  row->EffectList_Type = "[10000]";
  // The parameters are the attack kind, the list of ratios and the tick count. Half of the attack
  // is spread over two ticks, so each deals a quarter.
  row->EffectList_Var = "[[0,[0.5],2]]";
  draws.Push({0});
  actor->AppendBuff(row, caster);
  RunTo(0.06);
  EXPECT_FLOAT_EQ(1000 - melee * 0.5f / 2, actor->hp);
  RunTo(2.1);
  EXPECT_FLOAT_EQ(1000 - melee * 0.5f, actor->hp);
}

TEST_F(StatusEffects, TickColumnsThatCannotMakeATimerOnlyLoseTheirTicks) {
  struct Case {
    const char* types;
    std::string values;
    bool withCaster;
  };
  const Case cases[] = {
      {"not json", "[[0.5,5]]", true},
      {"{\"a\":1}", "[[0.5,5]]", true},
      {"[10010]", "[]", true},                                       // fewer parameter arrays than types
      {"[10010]", "[[0.5]]", true},                                  // a short parameter array
      {"[10010]", "[[0.5,0]]", true},                                // no ticks
      {"[10000]", "[[0,[0.5],5]]", false},                           // no caster to take the attack from
      {"[10000]", "[[3,[0.5],5]]", true},                            // two attack kinds, one ratio
      {"[10001]", "[[0,\"x\",5]]", true},                            // ratios that are no list
      {"[10011]", "[[0.5,5]]", true},                                // declared, never a tick
      {"[10010]", "[[[[[[[0.5,5]]]]]]]", true},                      // nested too deeply
      {"[10010]", "[[0.5,5]" + std::string(5000, ' ') + "]", true},  // too long
  };
  // Every row gets a group of its own, so the broken effects live side by side and cannot stack on
  // or replace one another.
  int group = 10;
  for (const auto& c : cases) {
    // Cut to 40 characters because the last case carries 5000 blanks.
    SCOPED_TRACE(c.types + std::string(" ") + c.values.substr(0, 40));
    auto row = Row("Broken_" + std::to_string(group), group);
    row->Duration = 3;
    row->EffectList_Type = c.types;
    row->EffectList_Var = c.values;
    draws.Push({0});
    actor->AppendBuff(row, c.withCaster ? caster : nullptr);
    ASSERT_NE(nullptr, Record(group));
    EXPECT_EQ(1u, Record(group)->disposable.size());  // the expiry only
    ++group;
  }
  RunTo(3.1);
  // A single run past the 3 s covers all the rows: had any of them ticked, HP would be below 1000
  // by now.
  EXPECT_FLOAT_EQ(1000, actor->hp);
  EXPECT_TRUE(actor->currentBuffList.empty());
}

TEST_F(StatusEffects, BattleRoyalCorrectsLifetimeTicksAndStats) {
  buff.stageType = GameDefine::StageType::BattleRoyal;
  auto row = Row("PvP", 8);
  row->Duration = 4;
  // The lifetime becomes 4 * 0.5 = 2 s, and the two ticks share that shorter span, at 0 and 1 s.
  row->PvP_Duration_Correction = 0.5f;
  // This halves the stat change, 0.4 * 0.5 = 0.2, but not the share of HP: the ticks still take
  // 0.5 of 1000.
  row->PvP_Damage_Correction = 0.5f;
  WithMoveRate(*row, 0.4f);
  row->EffectList_Type = "[10010]";
  row->EffectList_Var = "[[0.5,2]]";
  draws.Push({0});
  actor->AppendBuff(row, caster);
  EXPECT_FLOAT_EQ(0.2f, MoveRate(actor));
  EXPECT_FLOAT_EQ(2, Record(8)->durationItem->duration);
  RunTo(1.06);
  EXPECT_FLOAT_EQ(500, actor->hp);  // both ticks within the 2 s
  RunTo(1.9);
  EXPECT_NE(nullptr, Record(8));
  RunTo(2.1);
  EXPECT_EQ(nullptr, Record(8));
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
}

TEST_F(StatusEffects, GroupsCoexistAndRemoveAllTakesEverythingBack) {
  auto slow = Row("Slow", 1);
  WithMoveRate(*slow, -0.2f);
  slow->EffectType = 1;
  slow->EffectPrefab = "FX_Slow";
  auto haste = Row("Haste", 2);
  WithMoveRate(*haste, 0.5f);
  actor->IsPlayer = true;
  draws.Push({0, 0});
  actor->AppendBuff(slow, caster);
  actor->AppendBuff(haste, caster);
  // Deltas of different groups add up: -0.2 + 0.5 = 0.3.
  EXPECT_FLOAT_EQ(0.3f, MoveRate(actor));
  EXPECT_EQ(2u, actor->durationDatas.size());
  EXPECT_EQ(2, buff.durationRefreshes);
  ExpectInvariants();
  // Only the slow row names an effect prefab, so one effect is out for two records.
  ASSERT_EQ(1u, buff.spawnedNow.size());

  actor->RemoveAllBuff();
  EXPECT_TRUE(actor->currentBuffList.empty());
  EXPECT_TRUE(actor->durationDatas.empty());
  EXPECT_TRUE(actor->buffTimer.empty());
  EXPECT_TRUE(actor->_buffedStatus.empty());
  // What remains is the actor's own status, which must survive the clearing.
  EXPECT_EQ(1u, actor->status().Pools().size());
  EXPECT_FLOAT_EQ(0, MoveRate(actor));
  EXPECT_TRUE(buff.spawnedNow.empty());
  // Two refreshes from the appends and two from the removals.
  EXPECT_EQ(4, buff.durationRefreshes);
}

TEST_F(StatusEffects, ModelEffectsHangOnTheirAnchor) {
  auto* wing = engine::GameObject::Create("Wing")->transform();
  auto* rotation = engine::GameObject::Create("RotationPos")->transform();
  struct Case {
    int appearType;
    bool model;
    bool rotationPart;
    engine::Transform* parent;
  };
  // Type 1 hangs on the wing when there is a model and falls back to the actor without one. Type 3
  // has no such fallback: a model without the rotation point gives a null parent. The unlisted
  // type 7 ends on the actor.
  const Case cases[] = {
      {0, false, false, actor->transform()}, {1, true, false, wing},    {1, false, false, actor->transform()},
      {2, true, false, actor->transform()},  {3, true, true, rotation}, {3, true, false, nullptr},
      {7, true, true, actor->transform()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appearType);
    buff.model = c.model;
    // Assigning the whole map drops the rotation point of an earlier case, which the null-parent
    // row depends on.
    buff.points = {{ActorBuffLink::ModelPoint::Wing, wing}};
    if (c.rotationPart) buff.points[ActorBuffLink::ModelPoint::RotationPos] = rotation;
    auto row = Row("Shine", 9);
    row->EffectType = 2;
    row->EffectPrefab = "FX_Shine";
    row->EffectAppearType = c.appearType;
    draws.Push({0});
    actor->AppendBuff(row, caster);
    ASSERT_FALSE(buff.pooled.empty());
    EXPECT_EQ(c.parent, buff.pooled.back().second);
    // Taken off in each round so that the next append of group 9 is a first one and not a repeat.
    actor->RemoveBuff(9);
  }
  // No effect when skill effects are hidden, for other effect types and for "0".
  const size_t before = buff.pooled.size();
  buff.cantShowSkillEffect = true;
  auto row = Row("Hidden", 9);
  row->EffectType = 1;
  row->EffectPrefab = "FX_Hidden";
  draws.Push({0});
  actor->AppendBuff(row, caster);
  EXPECT_EQ(before, buff.pooled.size());
  // The record is still made; hiding touches the visible effect and not the rule.
  EXPECT_EQ(nullptr, actor->currentBuffList.at(9).effect);
}

TEST_F(StatusEffects, InARoomOnlyTheCastersOwnerShowsTheScreenEffect) {
  links.stage.network = true;
  engine::OfflineRoom room;
  engine::NetworkRoom::Bind(&room);
  AIActor* other = Make("OtherClientsCaster");
  // Ownership is told by the actor number of the view: the caster has the local one, the other
  // caster the next.
  caster->photonView = room.AddView(caster->gameObject(), room.localActorNumber());
  other->photonView = room.AddView(other->gameObject(), room.localActorNumber() + 1);
  auto row = Row("Mark", 1);
  row->UI_EffectPrefab = "UI_FX_Mark";
  draws.Push({0, 0, 0});
  actor->AppendBuff(row, other);
  actor->AppendBuff(row, nullptr);
  EXPECT_TRUE(buff.screenEffects.empty());
  // By now the record exists and this is its third append, so a repeat shows the effect too when
  // the local client owns the caster.
  actor->AppendBuff(row, caster);
  EXPECT_EQ(std::vector<std::string>{"UI_FX_Mark"}, buff.screenEffects);
  // Without the HUD or the stage nothing is shown.
  buff.hud = false;
  draws.Push({0});
  actor->AppendBuff(row, caster);
  EXPECT_EQ(1u, buff.screenEffects.size());
  // The room is a local object, so it is unbound before it goes out of scope and leaves a dangling
  // pointer behind.
  engine::NetworkRoom::Bind(nullptr);
}

TEST_F(StatusEffects, DisablingTheActorEndsExpiryAndAttackTicksWithoutFiring) {
  caster->status().SetValue("Status_Type_ATK_Base_0", 200);
  caster->status().SetValue("Status_Type_ATK_Base_1", 200);
  auto row = Row("Venom", 1);
  row->Duration = 3;
  row->EffectList_Type = "[10000,10010]";
  row->EffectList_Var = "[[0,[1],3],[0.3,3]]";
  draws.Push({0});
  actor->AppendBuff(row, caster);
  // The expiry, the attack ticks and the HP-share ticks have a timer each.
  ASSERT_EQ(3u, actor->currentBuffList.at(1).disposable.size());
  RunTo(0.06);
  // Taken after the first tick of both kinds, so the later check needs no attack figure.
  const float afterFirst = actor->hp;
  actor->gameObject()->SetActive(false);
  RunTo(5);
  // The record waits for the despawn's RemoveAllBuff; the HP-share ticks ran on.
  ASSERT_NE(nullptr, Record(1));
  // The HP share is 0.3 * 1000 / 3 = 100 a tick, and the two ticks still due at 1 and 2 s make
  // 200. Further attack ticks would have taken more.
  EXPECT_FLOAT_EQ(afterFirst - 200, actor->hp);
  EXPECT_TRUE(actor->currentBuffList.at(1).disposable[0].IsDisposed());
  EXPECT_TRUE(actor->currentBuffList.at(1).disposable[1].IsDisposed());
  // Disabling leaves the record and its place in the lists, so this call is still needed to empty
  // them.
  actor->RemoveAllBuff();
  EXPECT_TRUE(actor->buffTimer.empty());
}

}  // namespace
}  // namespace halvane::testing
