/*
 * Checks how currency amounts are kept as text under item keys, and which analytics events a
 * change of them sends. The first test is a table: each row starts from a reset store, may plant a
 * starting text, makes one call, then compares the stored text and the recorded events. The later
 * tests cover reads of missing and damaged amounts, the lookup of a currency's balance row, and
 * the notice list, which is kept as JSON. All of them share the fixture's `store`, and the table
 * also relies on its `analytics` recorder being cleared before each step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "save/KeyFamilyStore.h"

using halvane::RecordingAnalyticsEvents;
using halvane::UserSecureDataManager;
using Event = RecordingAnalyticsEvents::Event;

namespace {

class CurrencyKeysTest : public savetest::KeyFamilyStore {};

// The count is compared as text, so a row pins its formatting as well as its value: "5" and "5.0"
// would be different events.
Event Got(const char* key, const char* count) {
  return {"GET_ITEM", {{"GetItemKey", key}, {"GetCount", count}, {"Where", ""}}};
}
// Spending keeps its minus sign in the event: taking 500 gold is expected as "-500".
Event Used(const char* key, const char* count) {
  return {"USE_ITEM", {{"UseItemKey", key}, {"UseCount", count}, {"Where", ""}}};
}

struct AmountCase {
  const char* name;
  const char* key;
  const char* before;  // stored text before the step; null for never written
  std::function<void(UserSecureDataManager&)> step;
  const char* after;  // stored text after; null for still never written
  std::vector<Event> events;
};

}  // namespace

TEST_F(CurrencyKeysTest, TextFormsAndAdderEvents) {
  constexpr const char* kGold = "Item_ETC_Gold";
  constexpr const char* kDiamond = "Item_ETC_Diamond";
  constexpr const char* kMileage = "Item_ETC_MileagePoint";
  constexpr const char* kRuins = "Item_ETC_RuinsCoin";
  // The rules differ by currency. Gold is rounded to a whole number and reports only spending.
  // Diamonds and mileage drop the fraction of the amount, so 2.9 adds 2 and -4.5 takes 4. Ruins
  // coins and energy keep fractions: 1 + 2.5 gives 3.5. `AddRuinsCoin` is silent, yet
  // `AddCurrency` on the same key reports the gain. A diamond sum stops at 2147483647, while its
  // event still carries the amount asked for.
  const AmountCase cases[] = {
      {"gold rounds halves away from zero", kGold, nullptr, [](auto& s) { s.SetGold(1234.5); }, "1235", {}},
      {"negative gold too", kGold, nullptr, [](auto& s) { s.SetGold(-2.5); }, "-3", {}},
      {"large gold has no exponent",
       kGold,
       nullptr,
       [](auto& s) { s.SetGold(1e20); },
       "100000000000000000000",
       {}},
      {"gold gain sends nothing", kGold, "1000", [](auto& s) { s.AddGold(500); }, "1500", {}},
      {"gold spending", kGold, "1000", [](auto& s) { s.AddGold(-500); }, "500", {Used(kGold, "-500")}},
      {"gold below zero", kGold, "1000", [](auto& s) { s.AddGold(-2000); }, "-1000", {Used(kGold, "-2000")}},
      {"no gold added writes nothing", kGold, nullptr, [](auto& s) { s.AddGold(0); }, nullptr, {}},
      {"diamond gain", kDiamond, "10", [](auto& s) { s.AddDiamond(5); }, "15", {Got(kDiamond, "5")}},
      {"diamond add truncates",
       kDiamond,
       "10",
       [](auto& s) { s.AddCurrency("Item_ETC_Diamond", 2.9); },
       "12",
       {Got(kDiamond, "2")}},
      {"diamond add truncating to zero does nothing",
       kDiamond,
       "10",
       [](auto& s) { s.AddCurrency("Item_ETC_Diamond", -0.5); },
       "10",
       {}},
      {"diamond sum saturates",
       kDiamond,
       "5",
       [](auto& s) { s.AddDiamond(2147483647); },
       "2147483647",
       {Got(kDiamond, "2147483647")}},
      {"diamond set truncates",
       kDiamond,
       nullptr,
       [](auto& s) { s.SetCurrency("Item_ETC_Diamond", -7.8); },
       "-7",
       {}},
      {"mileage reads truncated",
       kMileage,
       "12.9",
       [](auto& s) { s.AddMileagePoint(3); },
       "15",
       {Got(kMileage, "3")}},
      {"mileage spending",
       kMileage,
       "12",
       [](auto& s) { s.AddCurrency("Item_ETC_MileagePoint", -4.5); },
       "8",
       {Used(kMileage, "-4")}},
      {"mileage add of zero still writes", kMileage, nullptr, [](auto& s) { s.AddMileagePoint(0); }, "0", {}},
      {"other currency from nothing",
       kRuins,
       nullptr,
       [](auto& s) { s.AddCurrency("Item_ETC_RuinsCoin", 5); },
       "5",
       {Got(kRuins, "5")}},
      {"ruins coins send nothing", kRuins, "1", [](auto& s) { s.AddRuinsCoin(2.5); }, "3.5", {}},
      {"other currency spending",
       "Item_ETC_Energy",
       "4",
       [](auto& s) { s.AddCurrency("Item_ETC_Energy", -1.5); },
       "2.5",
       {Used("Item_ETC_Energy", "-1.5")}},
      {"gold through the currency setter",
       kGold,
       nullptr,
       [](auto& s) { s.SetCurrency("Item_ETC_Gold", 0.4); },
       "0",
       {}},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows share a key, so without the reset one row's result would be the next one's
    // start, and a null `before` would no longer mean never written.
    store.ResetAllData();
    if (c.before) store.SetData(c.key, c.before);
    // Cleared after the starting text is planted, so that only events sent by the step itself are
    // compared.
    analytics.events.clear();
    c.step(store);
    // A null `after` is compared as a default-built `Text`, so the row that adds no gold would
    // fail if even "0" were written.
    EXPECT_EQ(c.after ? base::Text(c.after) : base::Text(), Stored(c.key));
    EXPECT_EQ(c.events, analytics.events);
  }
}

TEST_F(CurrencyKeysTest, ReadsOfMissingEmptyAndDamagedAmounts) {
  EXPECT_EQ(0, store.GetGold());
  // Reading gold leaves a missing key missing, unlike the diamond read further down.
  EXPECT_FALSE(Written("Item_ETC_Gold"));
  store.SetData("Item_ETC_Gold", "");
  EXPECT_EQ(0, store.GetGold());

  // A fresh diamond count is stored as 0 by its first read.
  EXPECT_EQ(0, store.GetDiamond());
  EXPECT_EQ(base::Text("0"), Stored("Item_ETC_Diamond"));

  store.SetData("Item_ETC_MileagePoint", "12.9");
  EXPECT_EQ(12, store.GetMileagePoint());
  // The same stored text has two readings: `GetMileagePoint` cuts 12.9 to 12, while `GetCurrency`
  // returns the fraction too.
  EXPECT_EQ(12.9, store.GetCurrency("Item_ETC_MileagePoint"));

  // Damaged text reads as nothing, and stays as it was for a later repair.
  store.SetData("Item_ETC_Gold", "12abc");
  // The text has to be a number as a whole; the leading 12 is not taken on its own.
  EXPECT_EQ(0, store.GetGold());
  EXPECT_EQ(base::Text("12abc"), Stored("Item_ETC_Gold"));
}

TEST_F(CurrencyKeysTest, CurrencyRowsComeFromTheBalanceData) {
  EXPECT_EQ(nullptr, store.GetCurrencyData("Item_ETC_Gold"));
  auto gold = std::make_shared<halvane::MSP_Item_ETC>();
  PutRow("Item_ETC_Gold", gold);
  // Shared pointers compare by address, so this expects the very row that was put in, not an equal
  // copy.
  EXPECT_EQ(gold, store.GetCurrencyData("Item_ETC_Gold"));
}

TEST_F(CurrencyKeysTest, NoticeStatesReplaceTheFirstOfAnIdOrAppend) {
  using halvane::GMNoticeData;
  // Two notices share id 7, which shows that a replacement stops at the first match.
  store.SetJson("GMNoticeDatas",
                std::vector<GMNoticeData>{{3, base::Text("a")}, {7, base::Text("b")}, {7, base::Text("c")}});
  // The id searched for and the id of the new notice are separate: the entry found by 7 is
  // overwritten with one of id 70 and keeps its place.
  store.SetGMNoticeData(7, GMNoticeData(70, base::Text("new")));
  EXPECT_EQ((std::vector<GMNoticeData>{{3, base::Text("a")}, {70, base::Text("new")}, {7, base::Text("c")}}),
            store.GetGMNoticeDats());
  store.SetGMNoticeData(9, GMNoticeData(9, base::Text()));
  EXPECT_EQ(
      R"([{"noticeID":3,"JsonUser":"a"},{"noticeID":70,"JsonUser":"new"},{"noticeID":7,"JsonUser":"c"},)"
      R"({"noticeID":9,"JsonUser":null}])",
      Stored("GMNoticeDatas"));

  const base::Text before = Stored("GMNoticeDatas");
  // An unknown id reads as a notice built with that id, and the read must not add it to the list.
  EXPECT_EQ(GMNoticeData(11, base::Text()), store.GetGMNoticeData(11));
  EXPECT_EQ(before, Stored("GMNoticeDatas"));

  // An unreadable list is left alone rather than replaced by a one-element list.
  store.SetData("GMNoticeDatas", "[{");
  store.SetGMNoticeData(1, GMNoticeData(1, base::Text()));
  EXPECT_EQ(base::Text("[{"), Stored("GMNoticeDatas"));
}
