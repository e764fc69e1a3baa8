/*
 * Checks which resource path each sprite getter asks for and whether a sprite comes back. Sprites
 * come from the project's real manifest, and the resource store records each request, so a path
 * can be checked even when nothing exists there. Icons named in balance tables go through a fake
 * source that the fixture installs before a test and removes afterwards. Grade colours need
 * neither, so their test runs without the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/AppSwitch.h"
#include "core/GameUtilsSprite.h"
#include "platform/LogSink.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using GameDefine::ElementalType;

// Stands in for the balance tables with two maps that a test fills by hand. An absent entry gives
// nullopt, which stays distinct from an entry holding an empty text.
class FakeBalance final : public BalanceIconSource {
 public:
  std::map<std::string, std::string, std::less<>> columns;  // "schema/key/column" -> text
  // The transparent comparator lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> costumes;
  std::optional<std::string> ItemColumn(std::string_view schema, std::string_view key,
                                        std::string_view column) const override {
    const auto it = columns.find(std::string(schema) + "/" + std::string(key) + "/" + std::string(column));
    return it == columns.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<std::string> CostumeIcon(std::string_view key) const override {
    const auto it = costumes.find(key);
    return it == costumes.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

class SpritePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources.Reset();
    // If the manifest cannot be loaded, this ASSERT makes the framework skip the test body, though
    // TearDown still runs.
    ASSERT_TRUE(resources.LoadManifestFile(testsupport::SourceDir() / "content/resources/manifest.json"));
    GameUtils::SetBalanceIconSource(&balance);
  }
  void TearDown() override {
    // The helpers hold a pointer to a member of this fixture, so it is cleared before the member
    // is destroyed.
    GameUtils::SetBalanceIconSource(nullptr);
    resources.Reset();
  }
  // Gives the most recent request, found or not, and an empty text when there was none. Call it
  // before another load replaces the answer.
  std::string LastPath() const { return resources.Requests().empty() ? "" : resources.Requests().back(); }

  platform::Resources& resources = platform::Resources::Instance();
  FakeBalance balance;
};

TEST_F(SpritePathTest, GettersBuildTheirPaths) {
  using GameUtils::SpritePtr;
  struct Case {
    // Loading is wrapped in a function so that it happens inside the loop, right before its path
    // is read. Calls made while filling the table would leave just the last path to look at.
    std::function<SpritePtr()> load;
    std::string_view path;
    bool exists;
  } cases[] = {
      {[] { return GameUtils::GetIcon("Icons/Items/Icon_Gold"); }, "Icons/Items/Icon_Gold", true},
      {[] { return GameUtils::GetIconPath("Items/Icon_Gold"); }, "Icons/Items/Icon_Gold", true},
      {[] { return GameUtils::GetBGIcon("Img_ItemBg_Grade_1"); }, "BG/Img_ItemBg_Grade_1", true},
      {[] { return GameUtils::GetShopIcon("Icon_Shop_HeroBox"); }, "Icons/Shop/Icon_Shop_HeroBox", true},
      {[] { return GameUtils::GetHeroIcon("Icon_Hero_Costume_3_1000"); },
       "Icons/Hero/Icon_Hero_Costume_3_1000", true},
      {[] { return GameUtils::GetPropertyIcon("Icon_Diamond"); }, "Icons/Items/Icon_Diamond", true},
      {[] { return GameUtils::GetGrowthButtonIcon("Btn_Growth_Attack"); },
       "Icons/IngameBtn/Btn_Growth_Attack", true},
      {[] { return GameUtils::GetETCIcon("Icon_Ticket"); }, "Icons/ETC/Icon_Ticket", true},
      {[] { return GameUtils::GetItemBG(7); }, "BG/Img_ItemBg_Grade_7", true},
      {[] { return GameUtils::GetSkinBG(2); }, "Icons/Hero/Img_Hero_Grade_2", true},
      {[] { return GameUtils::GetOutGameHeroGradeBG(4); }, "Grade_Bg/Img_Hero_Grade_4", true},
      {[] { return GameUtils::GetOutGameItemGradeBG(4); }, "Icons/Grade_Bg/Img_Hero_Grade_4", false},
      {[] { return GameUtils::GetHeroInGameBG(1); }, "Icons/Hero/Img_Hero_InGameGrade_1", true},
      {[] { return GameUtils::GetAtkTypeIcon(3); }, "Icons/Class/Icon_Class_Hero_3", true},
      {[] { return GameUtils::GetElementalIcon(ElementalType::Water); }, "Icons/Items/Icon_Elemental_2",
       true},
      {[] { return GameUtils::GetInGameElementalIcon(ElementalType::Darkness); },
       "Icons/Items/Ingame_Icon_Elemental_6", true},
      {[] { return GameUtils::GetRandomBoxBG(3, true, false); },
       "Icons/Items/RandomBoxCard/Img_RandomBox_Card_Back_3", true},
      {[] { return GameUtils::GetRandomBoxBG(1, false, true); },
       "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_Front_1", true},
      {[] { return GameUtils::GetItemBG(99); }, "BG/Img_ItemBg_Grade_99", false},
  };
  for (const auto& c : cases) {
    const SpritePtr sprite = c.load();
    // The path is compared before the sprite, so the rows with exists set to false still prove
    // what was asked for. GetOutGameItemGradeBG(4) asks below "Icons/Grade_Bg", where the manifest
    // has no such sprite, while the hero form finds the same name below "Grade_Bg".
    EXPECT_EQ(c.path, LastPath());
    EXPECT_EQ(c.exists, sprite != nullptr) << c.path;
    if (sprite) {
      EXPECT_EQ(c.path, sprite->path);
    }
  }
}

TEST_F(SpritePathTest, AsyncLoadsCompleteOnTheNextFrame) {
  const auto request = GameUtils::GetItemBGAsync(2);
  const auto missing = GameUtils::GetItemIconFromTypeAsync("Icon_None");
  int called = 0;
  // The callback is added while the request is still pending; a single Update then runs it exactly
  // once.
  request->completed.push_back([&called](const auto&) { ++called; });
  EXPECT_FALSE(request->isDone);
  resources.Update();
  EXPECT_TRUE(request->isDone);
  EXPECT_EQ(1, called);
  ASSERT_NE(nullptr, request->asset);
  EXPECT_EQ("BG/Img_ItemBg_Grade_2", request->asset->path);
  // A load that finds nothing still completes, so waiting code has to test the asset and not only
  // isDone.
  EXPECT_TRUE(missing->isDone);
  EXPECT_EQ(nullptr, missing->asset);
  // Finishing a request adds no new one to the record: the path is that of the second load,
  // started before Update.
  EXPECT_EQ("Icons/Items/Icon_None", LastPath());
}

TEST_F(SpritePathTest, IconsFromBalanceRows) {
  AppSwitch::Scoped switches(true);
  platform::LogCapture log;
  // The schema decides which column is read: "ItemIcon" for Item_ETC, but "ItemIcon_0" for
  // Item_Armor_Boot.
  balance.columns["Item_ETC/Item_ETC_Gold/ItemIcon"] = "Items/Icon_Gold";
  balance.columns["Item_Armor_Boot/Boot_1/ItemIcon_0"] = "Equip/Boot_1";

  EXPECT_EQ("Items/Icon_Gold", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_Gold").Icon);
  EXPECT_EQ("Equip/Boot_1", GameUtils::GetItemInfoData("Item_Armor_Boot", "Boot_1").Icon);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ("", GameUtils::GetItemInfoData("Costume", "Costume_2_1000").Icon);
  EXPECT_TRUE(log.Lines().empty());  // an unlisted schema is not an error
  // This schema is listed but the row is absent, so the icon is empty as before and, this time,
  // the key is logged.
  EXPECT_EQ("", GameUtils::GetItemInfoData("Item_ETC", "Item_ETC_None").Icon);
  EXPECT_TRUE(log.Contains("Is Key Not Found Item_ETC_None"));

  EXPECT_NE(nullptr, GameUtils::GetIconToSchema("Item_Weapon_Pistol", "Equip/Icon_Weapon_Pistol_001"));
  // Null comes back although GetIconPath loads the same relative path, so callers cannot use this
  // getter for Item_ETC icons.
  EXPECT_EQ(nullptr, GameUtils::GetIconToSchema("Item_ETC", "Items/Icon_Gold"));
}

// An empty or unknown key is looked up a second time as Costume_2_1000. When that row is absent
// too, the result is null and the search ends, so callers still need a null check.
TEST_F(SpritePathTest, SkinIconFallsBackToBaseCostumeOnce) {
  balance.costumes["Costume_3_1000"] = "Icons/Hero/Icon_Hero_Costume_3_1000";
  balance.costumes["Costume_2_1000"] = "Icons/Hero/Icon_Hero_Costume_2_1000";
  struct Case {
    std::string_view key, path;
  } cases[] = {{"Costume_3_1000", "Icons/Hero/Icon_Hero_Costume_3_1000"},
               {"", "Icons/Hero/Icon_Hero_Costume_2_1000"},
               {"Costume_9_9999", "Icons/Hero/Icon_Hero_Costume_2_1000"}};
  for (const auto& c : cases) {
    const auto sprite = GameUtils::GetSkinIcon(c.key);
    ASSERT_NE(nullptr, sprite) << c.key;
    EXPECT_EQ(c.path, sprite->path);
  }
  balance.costumes.clear();
  EXPECT_EQ(nullptr, GameUtils::GetSkinIcon("Costume_9_9999"));
}

// Grey 696969 covers grade 0 as well as gaps inside the coloured range: 3 is grey although 2 and 4
// have colours.
TEST(GradeColourTest, GradesWithoutAColourAreGrey) {
  struct Case {
    int32_t grade;
    std::string_view hex;
  } cases[] = {{1, "696969"}, {2, "FFF9C4"},  {3, "696969"}, {4, "92BE86"},
               {7, "1D7FA8"}, {15, "A33B3B"}, {0, "696969"}};
  for (const auto& c : cases) {
    const base::Color color = GameUtils::GetBGColor(c.grade);
    EXPECT_EQ(c.hex, base::ToHtmlStringRGB(color)) << c.grade;
    // The hex text carries no alpha, so full opacity is checked separately.
    EXPECT_EQ(1.0f, color.a);
  }
}

}  // namespace
}  // namespace halvane
