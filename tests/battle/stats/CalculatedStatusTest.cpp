// The live summed status: pooling by id, combining by OptionType, lazy and forced summing.
#include "battle/stats/CalculatedStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/balance/StatusCatalogue.h"

using halvane::CalculatedStatus;
using halvane::MSP_Status;
using halvane::GameDefine::StatusOwnerType;
using halvane::testing::StatusCatalogue;

namespace {

// The number beside each name is the stat's OptionType, which decides how a sum treats it: 0 and 1
// add up, 2 multiplies what is left to 1, and 3 stays out of the sum.
class Summing : public ::testing::Test {
 protected:
  Summing() {
    catalogue.AddGameStats();
    catalogue.One("CriticalChance", 2);
    catalogue.One("Evade", 0);
    catalogue.One("Hit", 1);
    catalogue.One("MoveSpeed", 3);
  }
  StatusCatalogue catalogue;

  static std::shared_ptr<MSP_Status> With(const char* name, float value) {
    auto s = std::make_shared<MSP_Status>();
    s->SetValue(std::string("Status_Type_") + name, value);
    return s;
  }
  // Each value gets a status of its own, because the pool keeps one entry per id and the same
  // status added twice would count once.
  static float Sum(const char* name, const std::vector<float>& values) {
    CalculatedStatus sum;
    for (float v : values) sum.AddStatus(With(name, v));
    sum.ForceUpdate();
    return sum.ValueAt(MSP_Status::ConvertStringKeyToIndex(std::string("Status_Type_") + name));
  }
};

}  // namespace

TEST_F(Summing, ValuesCombineByTheirRowsOptionType) {
  struct Case {
    std::vector<float> values;
    float chance;  // OptionType 2
    float added;   // OptionType 0 and 1
  };
  // Under OptionType 2 the sum is 1 minus the product of (1 - v), held between -1 and 1: 0.5 and
  // -0.5 give 1 - 0.5 x 1.5 = 0.25, three times 0.9 gives 1 - 0.001, and a lone -3 stops at -1.
  // The other column is plain addition.
  const Case cases[] = {
      {{0.5f, 0.5f}, 0.75f, 1}, {{0.5f, -0.5f}, 0.25f, 0},          {{1.5f}, 1, 1.5f},
      {{-3}, -1, -3},           {{0.9f, 0.9f, 0.9f}, 0.999f, 2.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.values.size() << " values from " << c.values[0]);
    EXPECT_FLOAT_EQ(c.chance, Sum("CriticalChance", c.values));
    EXPECT_FLOAT_EQ(c.added, Sum("Evade", c.values));
    EXPECT_FLOAT_EQ(c.added, Sum("Hit", c.values));
  }
  CalculatedStatus sum;
  sum.AddStatus(With("MoveSpeed", 5));
  sum.ForceUpdate();
  EXPECT_EQ(0, sum.Count()) << "other option types never enter a sum";
}

TEST_F(Summing, ThePoolChangesOnlyWhenSummedAndEntriesStay) {
  CalculatedStatus sum;
  auto base = With("HP", 100);
  auto buff = With("Evade", 3);
  sum.AddStatus(base);
  sum.AddStatus(base);
  // Copying a status keeps its id, so adding this copy after buff makes no new entry.
  auto sameId = std::make_shared<MSP_Status>(*buff);
  sum.AddStatus(buff);
  sum.AddStatus(sameId);
  EXPECT_EQ(2u, sum.Pools().size()) << "one entry per id";
  EXPECT_TRUE(sum.isChange);
  EXPECT_EQ(0, sum.Count()) << "not summed yet";
  sum.Calculate();
  EXPECT_FALSE(sum.isChange);
  EXPECT_EQ(100.0f, sum.GetStatus_Type_HP(0));
  EXPECT_EQ(3.0f, sum.PlainRead("Status_Type_Evade", 0));

  // A pooled status is shared: a change reaches the sum at its next summation.
  buff->BuffStatus("Status_Type_Evade", 1);
  sum.Calculate();
  EXPECT_EQ(3.0f, sum.PlainRead("Status_Type_Evade", 0)) << "nothing changed in the pool";
  sum.ForceUpdate();
  // 3 + 1 shows that buff itself is still the pooled object. Had the copy taken its place, the sum
  // would have stayed at 3.
  EXPECT_EQ(4.0f, sum.PlainRead("Status_Type_Evade", 0));

  sum.RemoveStatus(*sameId);  // same id as buff
  EXPECT_EQ(1u, sum.Pools().size());
  // The flag is cleared by hand so that the check below sees the effect of the second removal
  // alone. With it cleared, Calculate would skip the work, hence the ForceUpdate that follows.
  sum.isChange = false;
  sum.RemoveStatus(*buff);
  EXPECT_FALSE(sum.isChange) << "nothing pooled under that id";
  sum.ForceUpdate();
  EXPECT_EQ(0.0f, sum.PlainRead("Status_Type_Evade", 0));
  EXPECT_EQ(2, sum.Count()) << "the emptied stat keeps its entry";

  // Emptying the pools zeroes the values at once, with no summation in between, while both entries
  // remain.
  sum.ResetPools();
  EXPECT_TRUE(sum.Pools().empty());
  EXPECT_EQ(2, sum.Count());
  EXPECT_EQ(0.0f, sum.GetStatus_Type_HP(0));
}

TEST_F(Summing, PooledValuesAreReadThroughTheTableAndTakeTheSumsOwner) {
  auto item = std::make_shared<MSP_Status>();
  item->SetValue("Status_Type_HP", 100);
  item->SetValue("Status_Type_HP_Rate", 0.5f);
  item->SetValue("FinalHP", 7);                   // a derived key computes on the pooled status alone
  item->SetValue("Status_Type_DEF_Physical", 9);  // no getter: an entry of 0
  // A rate of 1 doubles the keys named as affected: HP reads 100 x (1 + 1) = 200, while HP_Rate is
  // not named and stays 0.5.
  item->reinforceBonusRate = 1;
  item->SetItemReinforceAffected({"Status_Type_HP"});
  item->statusOwnerType = StatusOwnerType::Item;

  CalculatedStatus sum;
  sum.statusOwnerType = StatusOwnerType::Hero;
  sum.AddStatus(item);
  sum.ForceUpdate();
  EXPECT_EQ(200.0f, sum.GetStatus_Type_HP(0));
  EXPECT_EQ(0.5f, sum.GetStatus_Type_HP_Rate(0));
  EXPECT_EQ(150.0f, sum.StoredValue("FinalHP")) << "HP x (1 + HP_Rate) of the item, read plainly";
  EXPECT_EQ(0.0f, sum.StoredValue("Status_Type_DEF_Physical"));
  EXPECT_EQ(4, sum.Count());
  EXPECT_EQ(StatusOwnerType::Hero, item->statusOwnerType) << "the summation writes the sum's owner";

  // A copy sums the plain values: no flags, no rate, none of the owner's fields.
  CalculatedStatus copy;
  // The copy is pooled as a new object and summed straight away, which is why no update call is
  // needed before reading. HP is 100 here, not 200.
  copy.CopyStatusValue(*item);
  EXPECT_EQ(1u, copy.Pools().size());
  EXPECT_NE(item.get(), copy.Pools()[0].get());
  EXPECT_FALSE(copy.isChange);
  EXPECT_EQ(100.0f, copy.GetStatus_Type_HP(0));
  EXPECT_EQ(150.0f, copy.StoredValue("FinalHP"));
}
