// The draw-rate popup on the content's templates over the real popup manager: small boxes made
// here over heroes of known grades, the grade rows as the content has them, and the drawn
// groups and rows read back from the recycling list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/UI_PopUp_GachaPercent.h"
#include "window/GameWindow.h"

namespace halvane {
namespace drawratestest {

// Fills the draw-rate popup from small boxes and compares what the player would read with chances
// worked out by hand. Heroes and Box write rows into the hub's store, Fill opens the popup and
// waits until its data is set, and Drawn reads the texts back from the cells of the list. The
// store has to be filled before Fill, since the popup looks up each result's grade there. Later
// fills in a test go over the popup that is already open, which is how leftovers of an earlier box
// would show. The last test opens a window and measures where the rows lie.
std::string TermOf(engine::TextMeshText* text) {
  platform::Localize* bound = text ? UITextLocalize::Of(text)->textObject.GetLocalize() : nullptr;
  return bound ? bound->Term() : std::string();
}

// What one drawn group shows: its grade name, its summed chance, and each row's chance and stripe.
struct DrawnGroup {
  std::string name, chance;
  std::vector<std::string> rows;
  std::vector<bool> stripes;
  // Compares all four members, so one EXPECT_EQ on two lists checks the order of groups and rows,
  // the texts and the stripes together.
  bool operator==(const DrawnGroup&) const = default;
};

// Lets gtest print a group when a comparison fails. The stripes are not printed, so two groups
// that look the same in the message differ in their stripes.
std::ostream& operator<<(std::ostream& out, const DrawnGroup& g) {
  out << "{" << g.name << ", " << g.chance << ", [";
  for (const std::string& row : g.rows) out << row << " ";
  return out << "]}";
}

class DrawRatesTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    // Item cells read their definitions from the hub's store.
    SetCurrentBalanceRows(core->mspManager.Get());
    InstallShopScreens();
    // The grade rows as the content has them: jewels for grades 1 to 6, colours at the same place.
    auto jewels = std::make_shared<MSP_Game_Base>();
    jewels->Key = base::Text("Game_Base_Common_Grade_JewelImage");
    // The grades and the jewels are matched by position: grade 3 is third in this list, so it
    // takes the third image.
    jewels->Var_2 = std::vector<int32_t>{1, 2, 3, 4, 5, 6};
    jewels->Var_3 = std::vector<base::Text>{"Img_Grade_Jewel_1", "Img_Grade_Jewel_2", "Img_Grade_Jewel_3",
                                            "Img_Grade_Jewel_4", "Img_Grade_Jewel_5", "Img_Grade_Jewel_6"};
    core->mspManager->SetRow(jewels->Key.str(), jewels);
    auto colours = std::make_shared<MSP_Game_Base>();
    colours->Key = base::Text("Game_Base_Common_Grade_Text_Color");
    // This row has no grade list of its own and relies on the order of the jewel row. Grade 3
    // stands third there, so its colour is 3FA9F5, the one the tests expect in its name.
    colours->Var_3 = std::vector<base::Text>{"FFFFFF", "4CD964", "3FA9F5", "B46CFF", "FFB400", "FF4B4B"};
    core->mspManager->SetRow(colours->Key.str(), colours);
  }
  void TearDown() override {
    // The current rows are a pointer into the hub's store, so it is cleared before the base class
    // takes the hub down.
    SetCurrentBalanceRows(nullptr);
    PopUpHubTest::TearDown();
  }
  // Heroes Hero_0, Hero_1 ... of the given grades.
  void Heroes(const std::vector<int32_t>& grades) {
    for (size_t i = 0; i < grades.size(); ++i) {
      auto row = std::make_shared<MSP_Costume>();
      row->Key = base::Text("Hero_" + std::to_string(i));
      row->Grade = grades[i];
      row->NameText_Key = base::Text("Name_Costume_1_1001");
      // The keys start again at Hero_0 with each call, so a later list replaces the heroes of an
      // earlier one. Heroes beyond the end of a shorter list stay in the store.
      core->mspManager->SetRow(row->Key.str(), row);
    }
  }
  // A box over Hero_0 ... Hero_{n-1} with these version entries.
  RecordPtr<MSP_RandomBox> Box(const std::string& key, size_t results, const std::string& versions) {
    auto box = std::make_shared<MSP_RandomBox>();
    box->Key = base::Text(key);
    // The two lists run side by side, one type for each key. The number of results may exceed the
    // heroes stored, which is how a test names a hero that is in no store.
    std::vector<base::Text> keys, types;
    for (size_t i = 0; i < results; ++i) {
      keys.emplace_back("Hero_" + std::to_string(i));
      types.emplace_back("Costume");
    }
    box->Mixed_ChangeRandom_ID_List = keys;
    box->Mixed_ChangeRandom_ID_Type = types;
    box->Mixed_ChangeRandom_Chance_VersionList = base::Text(versions);
    core->mspManager->SetRow(box->Key.str(), box);
    return box;
  }
  // Wraps a plain list as a single entry for version 0, so that the app's own version plays no
  // part. "[1,1]" becomes [{"Version":0,"Datas":[1,1]}].
  static std::string Weights(const std::string& list) { return R"([{"Version":0,"Datas":)" + list + "}]"; }

  // Returns null if the template carries another script, so callers check the result before using
  // it.
  UI_PopUp_GachaPercent* Fill(const RecordPtr<MSP_RandomBox>& box) {
    auto* popup = popUps->ShowAndGet<GachaPercentPopupLink>(GachaPercentPopupLink::Name, true);
    auto* rates = dynamic_cast<UI_PopUp_GachaPercent*>(popup);
    EXPECT_NE(nullptr, rates) << "the popup's template names another script";
    if (!rates) return nullptr;
    // SetData returns before its work is done. The task is kept and the host is run until it
    // completes, with a limit so that a fill that hangs fails the test; the extra step afterwards
    // is for the list to place its cells.
    engine::Task<void> filling = rates->SetData(box);
    EXPECT_TRUE(host.RunUntil([&] { return filling.IsCompleted(); }, 5));
    host.Step();
    return rates;
  }
  // Reads from the cells and not from the popup's data, so it sees what is on screen. A group
  // without a live cell becomes "<not shown>", which keeps the positions right and makes the
  // comparison fail with a readable text.
  static std::vector<DrawnGroup> Drawn(UI_PopUp_GachaPercent* rates) {
    std::vector<DrawnGroup> out;
    for (int32_t i = 0; i < rates->_scroller->NumberOfCells(); ++i) {
      auto* cell = dynamic_cast<UI_GachaPercent_ItemGroup*>(rates->_scroller->GetCellViewAtDataIndex(i));
      if (!cell) {
        out.push_back({"<not shown>", "", {}, {}});
        continue;
      }
      DrawnGroup group{Shown(cell->text_Grade.Get()), Shown(cell->text_probability.Get()), {}, {}};
      for (const auto& row : cell->scrollItemList) {
        group.rows.push_back(Shown(row->Item_Probability.Get()));
        // A row counts as striped only if its background exists and is switched on.
        group.stripes.push_back(row->BG && row->BG->activeSelf());
      }
      out.push_back(group);
    }
    return out;
  }
};

// Each chance is the weight divided by the sum of all weights. For [50,50,100] over two heroes the
// sum is 200, so each has 25.00% and their group 50.00%. The thirds show that a group is summed
// before rounding: three rows of 33.33% stand under 100.00%, not 99.99%.
TEST_F(DrawRatesTest, GroupsByGradeFromTheHighestWithEachGroupsAndEachResultsChance) {
  // The expected names carry the colour tag around the grade's text, so a wrong colour fails the
  // comparison just like a wrong grade.
  const std::string g3 = "<color=#3FA9F5>Grade 3</color>", g2 = "<color=#4CD964>Grade 2</color>",
                    g1 = "<color=#FFFFFF>Grade 1</color>";
  struct Case {
    const char* name;
    std::vector<int32_t> grades;
    std::string weights;
    std::vector<DrawnGroup> groups;
  } cases[] = {
      {"a zero weight leaves its result out",
       {3, 3, 2, 1},
       "[50,30,20,0]",
       {{g3, "80.00%", {"50.00%", "30.00%"}, {true, false}}, {g2, "20.00%", {"20.00%"}, {true}}}},
      {"thirds of one grade",
       {2, 2, 2},
       "[1,1,1]",
       {{g2, "100.00%", {"33.33%", "33.33%", "33.33%"}, {true, false, true}}}},
      {"weights beyond the results still count toward the sum",
       {1, 1},
       "[50,50,100]",
       {{g1, "50.00%", {"25.00%", "25.00%"}, {true, false}}}},
      {"four results: stripes on the first and third rows",
       {4, 4, 4, 4},
       "[1,1,1,1]",
       {{"<color=#B46CFF>Grade 4</color>", "100.00%", {"25.00%", "25.00%", "25.00%", "25.00%"},
         {true, false, true, false}}}},
  };
  for (const Case& c : cases) {
    Heroes(c.grades);
    UI_PopUp_GachaPercent* rates = Fill(Box("RandomBox_Case", c.grades.size(), Weights(c.weights)));
    ASSERT_NE(nullptr, rates) << c.name;
    EXPECT_EQ(c.groups, Drawn(rates)) << c.name;
    // A group is as high as its rows plus one more unit of 72: two rows give 72 * 2 + 72 = 216.
    // The list places its cells by this size, so a wrong one would make groups overlap or leave
    // gaps.
    for (int32_t i = 0; i < static_cast<int32_t>(c.groups.size()); ++i)
      EXPECT_EQ(72.0f * static_cast<float>(c.groups[static_cast<size_t>(i)].rows.size()) + 72.0f,
                rates->GetCellViewSize(*rates->_scroller, i))
          << c.name;
  }
}

TEST_F(DrawRatesTest, TheAppVersionPicksTheWeightsAndAReopenedPopupShowsOnlyTheNewBox) {
  const std::string versions = R"([{"Version":100,"Datas":[1,0]},{"Version":120,"Datas":[0,1]}])";
  // The entry with the highest version not above the app's is taken: 110 lies between the two and
  // gets the weights of 100, while 120 matches its own entry exactly.
  EXPECT_EQ((std::vector<int32_t>{1, 0}), Core::GetVersionData(versions, 110));
  EXPECT_EQ((std::vector<int32_t>{0, 1}), Core::GetVersionData(versions, 120));
  // This app is past both: the entry 120 lists the second hero only.
  Heroes({5, 2});
  UI_PopUp_GachaPercent* rates = Fill(Box("RandomBox_Versions", 2, versions));
  ASSERT_NE(nullptr, rates);
  // With the weights [0,1] Hero_0 drops out, and its grade 5 must not appear as an empty group.
  // What is left is Hero_1 with grade 2.
  ASSERT_EQ(1u, rates->Datas.size());
  EXPECT_EQ(2, rates->Datas.begin()->first);
  EXPECT_EQ("Hero_1", rates->Datas.begin()->second.at(0).first->Key.str());

  // Another box over the same popup: its own groups only, and the rows of the first went back.
  Heroes({6, 6, 1});
  // The weights add up to 4. The two heroes of grade 6 hold 2 + 1 of them, which is 75.00%, and
  // the one of grade 1 holds 25.00%.
  rates = Fill(Box("RandomBox_Other", 3, Weights("[2,1,1]")));
  ASSERT_NE(nullptr, rates);
  const std::vector<DrawnGroup> groups = Drawn(rates);
  ASSERT_EQ(2u, groups.size());
  EXPECT_EQ("75.00%", groups[0].chance);
  EXPECT_EQ("25.00%", groups[1].chance);
  // Datas is ordered from the highest grade down, so its first entry is also the top group on
  // screen.
  EXPECT_EQ((std::vector<int32_t>{6, 1}), (std::vector<int32_t>{rates->Datas.begin()->first,
                                                                 std::next(rates->Datas.begin())->first}));
  // A row shows the hero's cell and name.
  auto* top = dynamic_cast<UI_GachaPercent_ItemGroup*>(rates->_scroller->GetCellViewAtDataIndex(0));
  ASSERT_TRUE(top && !top->scrollItemList.empty());
  Item_GachaItem* row = top->scrollItemList[0].Get();
  EXPECT_EQ("Name_Costume_1_1001", TermOf(row->Item_Name.Get()));
  ASSERT_NE(nullptr, row->Item.Get());
  EXPECT_EQ("Hero_0", row->Item->data()->Key.str());
  EXPECT_EQ("Icons/Items/Img_Grade_Jewel_6", top->Jewel->sprite());
  // Counts the row objects under both groups: two for grade 6 and one for grade 1. Rows of the
  // first box still hanging there would raise the number.
  EXPECT_EQ(3, static_cast<int>(top->Content->transform()->childCount() +
                                dynamic_cast<UI_GachaPercent_ItemGroup*>(rates->_scroller->GetCellViewAtDataIndex(1))
                                    ->Content->transform()
                                    ->childCount()));
  // The close button hides it.
  engine::Transform* close = rates->transform()->Find("Panel/Button_Close");
  ASSERT_NE(nullptr, close);
  // Goes through the button itself, so the template's wiring of the close button is tested along
  // with the popup.
  close->GetComponent<engine::Button>()->Press();
  host.Step();
  EXPECT_FALSE(Open(GachaPercentPopupLink::Name));
}

// Bad data must neither stop the fill nor pass in silence: each case expects the usable results
// and an error in the log. A result without a weight is left out, weights that add up to 0 give no
// groups at all, and a hero that cannot be found is listed under grade 0.
TEST_F(DrawRatesTest, BrokenBoxDataIsLoggedAndTheRestIsShown) {
  Heroes({3, 9});
  struct Case {
    const char* name;
    size_t results;
    std::string weights;
    std::vector<std::pair<int32_t, std::vector<std::string>>> groups;  // grade, result keys
  } cases[] = {
      // Hero_1's grade has no jewel: listed under its grade with its name uncoloured.
      {"a grade without a jewel", 2, "[1,1]", {{9, {"Hero_1"}}, {3, {"Hero_0"}}}},
      {"fewer weights than results", 2, "[1]", {{3, {"Hero_0"}}}},
      {"no weights at all", 2, "[]", {}},
      {"weights that sum to nothing", 2, "[0,0]", {}},
      // Hero_2 is in no store, and no server delivers it here.
      {"a row the server does not deliver", 3, "[1,1,1]", {{9, {"Hero_1"}}, {3, {"Hero_0"}}, {0, {"Hero_2"}}}},
  };
  for (const Case& c : cases) {
    // Errors are written in log builds.
    AppSwitch::Scoped logBuild(true);
    // A new capture for each case, so an error logged by one case cannot satisfy the check of the
    // next.
    engine::LogCapture log;
    UI_PopUp_GachaPercent* rates = Fill(Box("RandomBox_Broken", c.results, Weights(c.weights)));
    ASSERT_NE(nullptr, rates) << c.name;
    std::vector<std::pair<int32_t, std::vector<std::string>>> listed;
    for (const auto& [grade, results] : rates->Datas) {
      std::vector<std::string> keys;
      // The key is read for the hero without a stored row as well, so its entry must still hold a
      // row with the key asked for.
      for (const GachaResult& result : results) keys.push_back(result.first->Key.str());
      listed.emplace_back(grade, keys);
    }
    EXPECT_EQ(c.groups, listed) << c.name;
    EXPECT_EQ(static_cast<int32_t>(c.groups.size()), rates->_scroller->NumberOfCells()) << c.name;
    // Either source will do, because some faults are noticed by the popup and others by the
    // group's cell.
    EXPECT_TRUE(log.Contains("UI_PopUp_GachaPercent") || log.Contains("UI_GachaPercent_ItemGroup")) << c.name;
  }
  // The uncoloured name of the grade without a jewel.
  Fill(Box("RandomBox_Broken", 2, Weights("[1,1]")));
  auto* rates = dynamic_cast<UI_PopUp_GachaPercent*>(popUps->GetOpen(GachaPercentPopupLink::Name)
                                                         ->GetComponent<GachaPercentPopupLink>());
  ASSERT_NE(nullptr, rates);
  const std::vector<DrawnGroup> groups = Drawn(rates);
  ASSERT_EQ(2u, groups.size());
  // There is no text for grade 9 here, so the placeholder for a missing term is shown. It has no
  // colour tag around it, which is the point of the check.
  EXPECT_EQ("I2 key: \"Name_Grade9\" is null", groups[0].name);
  // The jewel must be empty and not keep an image from a group that used the cell before. A
  // missing cell gives "<not shown>", so the comparison fails without a null access.
  EXPECT_EQ("", rates->_scroller->GetCellViewAtDataIndex(0)
                    ? dynamic_cast<UI_GachaPercent_ItemGroup*>(rates->_scroller->GetCellViewAtDataIndex(0))
                          ->Jewel->sprite()
                    : std::string("<not shown>"));
}

TEST_F(DrawRatesTest, TheGroupsAreDrawnInsideThePanel) {
  // The last argument 0 keeps a video driver already set in the environment. It has to be set
  // before the window opens, as SDL reads it when its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::Instantiate(UiFrameworkTemplates::EventSystem);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  // Gives three groups: grade 3 with 5%, grade 2 with 30% + 15% = 45%, and grade 1 with 50%.
  Heroes({1, 2, 2, 3});
  UI_PopUp_GachaPercent* rates = Fill(Box("RandomBox_Drawn", 4, Weights("[50,30,15,5]")));
  ASSERT_NE(nullptr, rates);
  // A few full frames, so that the layout has settled before the picture is taken and the
  // positions are measured.
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "draw-rates.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // If the variable is set, the picture is copied to the path it names, replacing an older one, so
  // that it can be looked at after the run.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  // Every group and every row lies inside the panel, where the player reads them.
  const std::string popup = "Core/UIPopUpManager/SafeArea/UI_PopUp_GachaPercent/Panel";
  const auto panel = engine::UiDriver::ScreenRect(popup);
  ASSERT_TRUE(panel);
  for (int32_t i = 0; i < rates->_scroller->NumberOfCells(); ++i) {
    auto* group = dynamic_cast<UI_GachaPercent_ItemGroup*>(rates->_scroller->GetCellViewAtDataIndex(i));
    // Every group needs a live cell here, so all three have to fit into the visible part of the
    // list.
    ASSERT_NE(nullptr, group);
    for (const auto& row : group->scrollItemList) {
      // The path uses the names of the live objects, since the list creates its cells at run time
      // and their names are not fixed in the template.
      const std::string path = popup + "/ScrollView/Viewport/Content/" + group->gameObject()->name() +
                               "/Content/" + row->gameObject()->name() + "/Item_Probability";
      EXPECT_TRUE(engine::UiDriver::IsShown(path)) << path;
      const auto rect = engine::UiDriver::ScreenRect(path);
      ASSERT_TRUE(rect) << path;
      // Only the left and right edges are compared with the panel; for the height the test relies
      // on IsShown.
      EXPECT_GE(rect->xMin(), panel->xMin()) << path;
      EXPECT_LE(rect->xMax(), panel->xMax()) << path;
    }
  }
}

}  // namespace drawratestest
}  // namespace halvane
