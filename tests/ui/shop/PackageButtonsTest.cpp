// The lobby's package buttons and the day strip: the sale and worth labels, the recommended
// package's choice among its candidates (timed offers by their buy records), its title and
// countdown, the region's package, the strip's colours, and the purchase popup a tap opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameTimeDebugClock.h"
#include "core/GameUtilsTime.h"
#include "core/StaticSet.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Templates.h"
#include "engine/ui/Graphic.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/UI_Button_Package.h"
#include "ui/shop/UI_DayOfWeek_PlayedDays.h"

namespace halvane {
// Named: the suite's unity batches hold other files' file-local helpers of the same names.
namespace package_buttons_test {

using base::DateTime;

TEST(PackageLabelsRule, TheSaleFactorPicksOneLabelOrNone) {
  const struct {
    float sale;
    const char* saleText;   // none: hidden
    const char* worthText;  // none: hidden
  } cases[] = {{0, nullptr, nullptr}, {-1, nullptr, nullptr},  {0.3f, "30%", nullptr},
               {1, "100%", nullptr},  {1.5f, nullptr, "1.5x"}, {2, nullptr, "2x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sale);
    const PackageLabels::Labels labels = PackageLabels::Of(c.sale);
    EXPECT_EQ(c.saleText != nullptr, labels.sale.has_value());
    // The presence check above does not stop the test, so the label is read only if it is there. A
    // missing label then fails as an expectation and an empty optional is never dereferenced.
    if (c.saleText && labels.sale) {
      EXPECT_EQ(c.saleText, *labels.sale);
    }
    EXPECT_EQ(c.worthText != nullptr, labels.worth.has_value());
    if (c.worthText && labels.worth) {
      EXPECT_EQ(c.worthText, *labels.worth);
    }
  }
}

class PackageButtonsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    RegisterShopComponentTypes();
    InstallShopScreens();
    // The server records are static and outlive a test, so they are cleared here and again in
    // TearDown. A record left behind could put a timed product of the same key on sale.
    Core::Shop_serverData.clear();
    StaticSet::ClientDateTime = StaticSet::ServerDateTime;
    clock.test_dateTime_enabled = true;
    clock.test_dateTime = Now;
    // The source hands out the address of this fixture's clock, so a test moves time by assigning
    // test_dateTime. TearDown has to remove the source before the fixture is gone, or it would
    // point at a dead clock.
    GameUtils::SetDebugClockSource([this] { return &clock; });
  }
  void TearDown() override {
    GameUtils::SetDebugClockSource({});
    ShopScreensLink::SetInstance(nullptr);
    Core::Shop_serverData.clear();
    PopUpHubTest::TearDown();
  }
  // Stores a product row under its key, and a second call with the same key replaces the row. An
  // openDuration of 0 makes a plain product; the tests pass 60 for a timed one, which also needs a
  // running buy record to be taken.
  RecordPtr<MSP_Shop> Product(const std::string& key, int32_t openDuration, float sale = 0,
                              const char* popup = "UI_Popup_Shop_Description_Halvane_Detail") {
    auto row = std::make_shared<MSP_Shop>();
    row->Key = base::Text(key);
    row->NameText_Key = base::Text("Name_Shop_HeroBox_100");
    row->PopupPrefabName = base::Text(popup);
    row->PopupPrefabSetting = base::Text("0");
    row->OpenDuration = openDuration;
    row->InApp_Sale = sale;
    row->UseGoodsType = 0;
    core->mspManager->SetRow(key, row);
    return row;
  }
  // Writes the candidate list as parallel columns: product key, icon, icon scale and a flag for
  // showing the title, matched by position. The icons are one JSON text, so their list can be
  // shorter than the keys without touching the other columns.
  void Candidates(std::vector<base::Text> keys, const char* icons, std::vector<int32_t> titles) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = base::Text(UI_Button_RecommendedPackage::ListRow);
    // Counted before the move below, after which the size of `keys` can't be relied on. The count
    // gives each candidate its scale of 1.2.
    const size_t n = keys.size();
    row->Var_3 = std::move(keys);
    row->Var_5 = base::Text(icons);
    row->Var_4 = std::vector<float>(n, 1.2f);
    row->Var_2 = std::move(titles);
    core->mspManager->SetRow(row->Key.str(), row);
  }
  // Sets the moment a timed offer ends, as absolute ticks. Recording the same key again replaces
  // the earlier end.
  void Record(const std::string& key, DateTime end) {
    RES_OutGame_Shop_GetItemBuyInfoData info;
    info.expireTimeTicks = end.Ticks();
    Core::Shop_serverData.insert_or_assign(key, info);
  }
  // The lobby's button as its template makes it.
  UI_Button_RecommendedPackage* Button() {
    // Made on the first call and kept, so later calls return the same button. The tests add their
    // rows before that first call, so the rows are in place if the button checks them as it
    // appears.
    if (!lobby) lobby = engine::Instantiate("UI/Lobby/MainMenu");
    engine::Transform* node =
        lobby ? lobby->transform()->Find("SafeArea/ui_Button_RecommendedPackage") : nullptr;
    return node ? node->GetComponent<UI_Button_RecommendedPackage>() : nullptr;
  }
  static std::string Key(engine::TextMeshText* text) {
    platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
    return bound ? bound->Term() : std::string();
  }
  // An unassigned reference counts as not active. It reads the object's own flag, so a label can
  // count as active under a hidden parent.
  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

  const DateTime Now = DateTime(2026, 3, 10, 12, 0, 0);  // a Tuesday
  GameTimeDebugClock clock;
  engine::GameObject* lobby = nullptr;
};

TEST_F(PackageButtonsTest, TheFirstCandidateForSaleIsTakenTimedOnesOnlyWhileTheirRecordRuns) {
  Product("Shop_Timed_Missing", 60);
  Product("Shop_Timed_Expired", 60);
  Product("Shop_Plain", 0, 0);
  // Four candidates, tried in order: the first has no product row, the second is timed but has no
  // record, the third has a record that has ended, and the fourth is plain and needs none. It is
  // the one taken.
  Candidates({"Shop_Unknown", "Shop_Timed_Missing", "Shop_Timed_Expired", "Shop_Plain"},
             R"(["Shop/A","Shop/B","Shop/C","Shop/D"])", {0, 0, 0, 1});
  // One tick past the end is the smallest possible lateness, so this pins the boundary from the
  // expired side.
  Record("Shop_Timed_Expired", DateTime(Now.Ticks() - 1));
  UI_Button_RecommendedPackage* button = Button();
  ASSERT_NE(nullptr, button);
  button->CheckEnable();
  EXPECT_EQ("Shop_Plain", button->ShopKey);
  EXPECT_TRUE(button->gameObject()->activeSelf());
  // The fourth icon goes with the fourth candidate, so places are counted in the full list and not
  // among the candidates that passed.
  EXPECT_EQ("Icons/Shop/D", button->Image_Icon->sprite());
  EXPECT_FLOAT_EQ(1.2f, button->Image_Icon->transform()->localScale().x);
  // Sale 0: neither label; the name as the title.
  EXPECT_FALSE(Active(button->obj_sale));
  EXPECT_FALSE(Active(button->obj_worth));
  EXPECT_TRUE(Active(button->obj_Title));
  EXPECT_EQ("Name_Shop_HeroBox_100", Key(button->Text_Title.Get()));

  // Nothing for sale: the button hides.
  Candidates({"Shop_Unknown", "Shop_Timed_Missing"}, "[]", {});
  button->CheckEnable();
  EXPECT_FALSE(button->gameObject()->activeSelf());
  EXPECT_TRUE(button->ShopKey.empty());
}

TEST_F(PackageButtonsTest, ATimedOfferCountsDownAndAtItsEndMovesOnToTheNext) {
  Product("Shop_Timed", 60, 2.0f);
  Product("Shop_Plain", 0, 0.3f);
  // A short icon list keeps the template's icon for the second candidate.
  Candidates({"Shop_Timed", "Shop_Plain"}, R"(["Shop/Timed"])", {1, 0});
  // Fifteen seconds from now, in ticks, so the offer is running at the first check and the title
  // slot shows the countdown's term in place of the product name.
  const DateTime end(Now.Ticks() + 15 * base::TimeSpan::TicksPerSecond);
  Record("Shop_Timed", end);
  UI_Button_RecommendedPackage* button = Button();
  ASSERT_NE(nullptr, button);
  // Read before the first CheckEnable, which puts the timed offer's icon in its place.
  const std::string templateIcon = button->Image_Icon->sprite();
  button->CheckEnable();
  EXPECT_EQ("Shop_Timed", button->ShopKey);
  EXPECT_TRUE(Active(button->obj_worth));
  EXPECT_EQ("2x", Shown(button->Text_Worth.Get()));
  EXPECT_TRUE(Active(button->obj_Title));
  EXPECT_EQ("UI_PopUp_Shop_PartTimePackageEnd", Key(button->Text_Title.Get()));

  // At its exact end the offer is still taken, with the plain title.
  clock.test_dateTime = end;
  button->CheckEnable();
  EXPECT_EQ("Shop_Timed", button->ShopKey);
  EXPECT_EQ("Name_Shop_HeroBox_100", Key(button->Text_Title.Get()));

  // Past it, the countdown's next look moves on to the next candidate.
  clock.test_dateTime = Now;
  button->CheckEnable();
  clock.test_dateTime = DateTime(end.Ticks() + 1);
  // A little longer than the countdown's interval, so that at least one of its looks falls inside
  // the run.
  Run(UI_Button_RecommendedPackage::CountdownSeconds + 0.1);
  EXPECT_EQ("Shop_Plain", button->ShopKey);
  EXPECT_TRUE(Active(button->obj_sale));
  EXPECT_EQ("30%", Shown(button->Text_Sale.Get()));
  // The second candidate's title flag is 0, so its title stays hidden though the product has a
  // name.
  EXPECT_FALSE(Active(button->obj_Title));
  // The icon list has one entry and this candidate is at place 1, so the template's icon must come
  // back in place of the timed offer's.
  EXPECT_EQ(templateIcon, button->Image_Icon->sprite());
}

TEST_F(PackageButtonsTest, ATapOpensTheProductsPurchasePopup) {
  Product("Shop_Starter_Package", 0);
  Candidates({"Shop_Starter_Package"}, R"(["Shop/Icon_Shop_Starter_Package"])", {1});
  UI_Button_RecommendedPackage* button = Button();
  ASSERT_NE(nullptr, button);
  button->CheckEnable();
  button->OnButtonClicked();
  host.Step();
  EXPECT_TRUE(Open("UI_Popup_Shop_Description_Halvane_Detail"));
  // A product whose popup is no purchase popup opens nothing.
  popUps->Hide("UI_Popup_Shop_Description_Halvane_Detail");
  // The row is replaced under the key the button already holds, with no new CheckEnable. The popup
  // from the first tap was hidden before, so it can't be mistaken for a result of this tap.
  Product("Shop_Starter_Package", 0, 0, "UI_Some_Other_Popup");
  button->OnButtonClicked();
  host.Step();
  EXPECT_FALSE(Open("UI_Some_Other_Popup"));
}

TEST_F(PackageButtonsTest, TheRegionsPackageNeedsAnEntryOfItsOwn) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text("Game_Base_Shop_RecommendPackage");
  // The region number is the place in this list. A region without a package can hold "0" or an
  // empty text, and both read as no key, as do numbers outside the list on either side.
  row->Var_3 = std::vector<base::Text>{"Shop_Starter_Package", "0", ""};
  core->mspManager->SetRow(row->Key.str(), row);
  EXPECT_EQ("Shop_Starter_Package", UI_Button_Package::RecommendedKey(0));
  EXPECT_EQ("", UI_Button_Package::RecommendedKey(1));
  EXPECT_EQ("", UI_Button_Package::RecommendedKey(2));
  EXPECT_EQ("", UI_Button_Package::RecommendedKey(3));   // past the row's entries
  EXPECT_EQ("", UI_Button_Package::RecommendedKey(-1));  // an unknown region

  auto object = engine::GameObject::Create("PackageButton");
  // Kept inactive while the component is added, so that its check does not run before the button
  // type is set. On an active object the check would see the default type.
  object->SetActive(false);
  auto* button = object->AddComponent<UI_Button_Package>();
  button->packageButtonType = UI_Button_Package::PackageButtonType::RecommendPackage;
  object->SetActive(true);  // its check runs as it shows
  // This hub's region has no purchasable package here: the button hides.
  EXPECT_FALSE(object->activeSelf());
}

TEST_F(PackageButtonsTest, TheDayStripMarksItsDaysAndTodayIsWhiteOnlyWhenMarked) {
  auto strip = engine::GameObject::Create("Strip")->AddComponent<UI_DayOfWeek>();
  std::vector<engine::GameObject*> marks;
  for (int i = 0; i < 7; ++i) {
    auto day = engine::GameObject::Create("Day_" + std::to_string(i));
    auto* item = day->AddComponent<UI_DayOfWeek_Item>();
    item->Text_Day = day->AddComponent<engine::TextMeshText>();
    auto mark = engine::GameObject::Create("Selected");
    item->Obj_Selected = mark;
    marks.push_back(mark);
    strip->UiDayOfWeekItems.emplace_back(item);
  }
  // The expectations below rest on this: days count from Sunday as 0, so Tuesday is 2.
  ASSERT_EQ(2, GameUtils::GetGameTime().DayOfWeek());  // Tuesday
  // Marks Monday, Tuesday and Friday. Today and marked gives white, marked on another day gives
  // the blue, and unmarked gives the grey, which is what Sunday shows.
  strip->SetView({1, 2, 5});
  const auto text = [&](int i) {
    return Shown(strip->UiDayOfWeekItems[static_cast<size_t>(i)]->Text_Day.Get());
  };
  EXPECT_EQ("<color=#FFFFFF>Tue</color>", text(2));
  EXPECT_EQ("<color=#004A80>Mon</color>", text(1));
  EXPECT_EQ("<color=#6D7680>Sun</color>", text(0));
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(i == 1 || i == 2 || i == 5, marks[static_cast<size_t>(i)]->activeSelf()) << i;
  // A new set replaces the old one. Tuesday is still today but no longer marked, so it drops from
  // white to the unmarked grey.
  strip->SetView({0});
  EXPECT_EQ("<color=#6D7680>Tue</color>", text(2));
  EXPECT_EQ(0, strip->UiDayOfWeekItems[0]->currentindex);
  EXPECT_EQ(6, strip->UiDayOfWeekItems[6]->currentindex);
}

// The lobby's strip counts the days of this game week the player came: today once, the week's
// earlier days kept, and a record of another week or one that does not read starts afresh.
TEST_F(PackageButtonsTest, TheLobbysStripKeepsTheDaysOfThisWeekThePlayerCame) {
  using Played = UI_DayOfWeek_PlayedDays;
  ASSERT_EQ(2, GameUtils::GetGameTime().DayOfWeek());  // Tuesday
  // A record is the ticks of the game week's start, a bar, then the days. Comparing the first part
  // with the present week tells whether the days still count.
  const std::string week = std::to_string(GameUtils::GetFlooredGameTime_Week().Ticks());
  const std::string lastWeek =
      std::to_string(GameUtils::GetFlooredGameTime_Week().Ticks() - 7 * base::TimeSpan::TicksPerDay);
  // For example "5,0,0" of this week gains today's 2, loses the repeated 0 and is kept as "0,2,5".
  // One bad day, such as x or 7 in a range of 0 to 6, discards the whole list, so "0,7" leaves
  // just today and not "0,2".
  struct Case {
    std::string stored, days, kept;
  } cases[] = {
      {"", "2", week + "|2"},
      {week + "|2", "2", week + "|2"},
      {week + "|0,5", "0,2,5", week + "|0,2,5"},
      {week + "|5,0,0", "0,2,5", week + "|0,2,5"},
      {lastWeek + "|0,1,3", "2", week + "|2"},
      {week + "|0,x", "2", week + "|2"},
      {week + "|0,7", "2", week + "|2"},
      {"not a record", "2", week + "|2"},
  };
  UserSecureDataManager& store = *core->userSecureDataManager;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store.SetData(Played::StoreKey, base::Text(c.stored));
    std::string days;
    // Joined in the order returned, so the comparison also checks that the days come sorted and
    // without repeats.
    for (int32_t day : Played::RecordToday(store)) days += (days.empty() ? "" : ",") + std::to_string(day);
    EXPECT_EQ(c.days, days);
    // The returned days and the stored record are checked separately: the record has to be written
    // back with this week's ticks, or the next call would start from the old one.
    EXPECT_EQ(c.kept, store.GetData(Played::StoreKey).str());
  }
}

}  // namespace package_buttons_test
}  // namespace halvane
