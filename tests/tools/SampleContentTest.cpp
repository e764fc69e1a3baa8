/*
 * Checks the sample balance sheets against their schemas, against one another and against the
 * English texts. The fixture reads the JSON files of content/balance once into a map from file
 * name without extension to sheet, and the tests only read that map. They reach rows through
 * SheetOf and Has, and use Named to turn a cell into the keys it refers to. Most breaches are
 * reported without ending the test, so one run can list many bad rows; fatal assertions guard the
 * steps that later lines build on. Loops that could run over nothing are often paired with a count
 * or a check for emptiness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/balance/BalanceRecords.h"
#include "data/balance/GameBaseKey.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "halvane-sheets/SheetJson.h"
#include "nlohmann/json.hpp"
#include "platform/AtomicFile.h"
#include "support/TestSupport.h"

using namespace halvane;
namespace fs = std::filesystem;

namespace {

// The committed sample sheets, read once for the suite.
class SampleContentTest : public ::testing::Test {
 protected:
  // The file stem becomes the schema name, so NormalStage.json is found as "NormalStage". A fatal
  // assertion returns from here at once and leaves the map with just the sheets read so far.
  static void SetUpTestSuite() {
    sheets_ = new std::map<std::string, Sheet>();
    for (const auto& entry : fs::directory_iterator(testsupport::SourceDir() / "content" / "balance")) {
      if (entry.path().extension() != ".json") continue;
      auto text = platform::AtomicFile::Read(entry.path());
      ASSERT_TRUE(text) << entry.path();
      std::string error;
      std::optional<Sheet> sheet = sheets::ReadSheetJson(text.value(), &error);
      ASSERT_TRUE(sheet) << entry.path() << ": " << error;
      (*sheets_)[entry.path().stem().string()] = std::move(*sheet);
    }
  }
  static void TearDownTestSuite() {
    delete sheets_;
    sheets_ = nullptr;
  }

  // An unknown schema gives a shared empty sheet instead of a failure. It is static so that the
  // returned reference stays valid. Looping over it checks nothing and passes, so a caller that
  // needs rows has to assert that there are some.
  static const Sheet& SheetOf(const std::string& schema) {
    static const Sheet none;
    auto it = sheets_->find(schema);
    return it == sheets_->end() ? none : it->second;
  }
  static bool Has(const std::string& schema, const std::string& key) {
    return SheetOf(schema).count(key) > 0;
  }

  // The texts a cell names: the text itself, or each text of a list; "0" and "" name nothing.
  static std::vector<std::string> Named(const SheetValue& cell) {
    std::vector<std::string> names;
    // Cells that hold no text are passed over without a failure: a list of "A", "0", "" and the
    // number 5 gives just "A".
    auto add = [&](const SheetValue& v) {
      if (const std::string* t = v.get_if<std::string>(); t && !t->empty() && *t != "0") names.push_back(*t);
    };
    if (const SheetValue::List* items = cell.get_if<SheetValue::List>()) {
      for (const SheetValue& item : *items) add(item);
    } else {
      add(cell);
    }
    return names;
  }

  // Made in SetUpTestSuite and deleted in TearDownTestSuite; rows and cells that tests hold by
  // reference live inside it.
  static std::map<std::string, Sheet>* sheets_;
};

std::map<std::string, Sheet>* SampleContentTest::sheets_ = nullptr;

TEST_F(SampleContentTest, EverySchemaHasASheetThatConvertsAndDecodesBack) {
  // Together with the lookup for each schema below, equal counts also rule out a sheet that
  // belongs to no schema.
  EXPECT_EQ(sheets_->size(), SchemaCount);
  // A fatal assertion inside the lambda returns from the lambda alone, so one bad schema doesn't
  // stop the others from being checked.
  ForEachSchemaType([&]<class T>() {
    const std::string schema(T::SchemaName);
    ASSERT_TRUE(sheets_->count(schema)) << "no sheet for " << schema;
    const Sheet& sheet = sheets_->at(schema);
    EXPECT_FALSE(sheet.empty()) << schema;
    const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, schema);
    ASSERT_TRUE(conversion.HasPayload()) << conversion.Error()->Message();
    std::string error;
    auto decoded = serialization::DecodeSchema<T>(conversion.Payload(), &error);
    ASSERT_TRUE(decoded) << schema << ": " << error;
    // Has to be fatal: the loop below steps through the sheet alongside the decoded rows and would
    // run past the sheet's end if it were shorter.
    ASSERT_EQ(decoded->rows.size(), sheet.size()) << schema;
    // The two containers are walked in step, so the rows must come out of decoding in the sheet's
    // key order; the key comparison in the loop fails if they don't.
    auto sheetRow = sheet.begin();
    for (const auto& [key, record] : decoded->rows) {
      EXPECT_EQ(key, sheetRow->first) << schema;
      ASSERT_TRUE(record) << schema << " " << key;
      EXPECT_EQ(record->Key, base::Text(key)) << schema;
      // Every row carries every column: none is left to the converter to miss.
      for (int i = 0; i < T::ColumnCount; ++i) {
        // An unnamed column is not demanded of the sheet.
        if (!T::ColumnIsUnnamed[i]) {
          EXPECT_TRUE(sheetRow->second && sheetRow->second->count(std::string(T::ColumnNames[i])))
              << schema << " " << key << " lacks " << T::ColumnNames[i];
        }
      }
      ++sheetRow;
    }
  });
}

// Gathers pairs of schema and key, some listed and some built by loops, and looks them all up at
// the end, so that one run reports every row that is absent.
TEST_F(SampleContentTest, RowsTheGameNamesExist) {
  std::vector<std::pair<std::string, std::string>> named = {
      {"MainChapter", "MainChapter_1"},
      {"Inventory_Base", "Inventory_Base_FullWarning"},
      {"Item_Grade_Base", "Item_Grade_Base_SellGoldBonus"},
      {"Shop", "Shop_HeroBox_100"},
      {"StarGet", "StarGet_1_100"},
      {"MailBox", "MailBox_0_1"},
      {"Hero_Base", "Hero_Base_MaxUpgrade"},
      {"Hero_Base", "Hero_Base_MaxLevel"},
      {"Hero_Base", "Hero_Base_MaxGrade"},
      {"Hero_Base", "Hero_Base_Weapon"},
      {"Hero_Base", "Hero_Base_Armor"},
      {"Hero_Base", "Hero_Base_Dissolution_Coin"},
      {"Hero_Base", "Hero_Base_0_StatusList"},
      {"Hero_Base", "Hero_Base_UserLevel"},
      {"ChoiceBuff_Base", "ChoiceBuff_Base_TypeAppearRate"},
      {"ChoiceBuff_Base", "ChoiceBuff_Base_TypeAppearRateUp"},
      {"ChoiceBuff_Base", "ChoiceBuff_Base_Time"},
      {"Reward_Base", "Reward_Base_7Day"},
      {"Reward_Base", "Reward_Base_28Day"},
      {"Reward_Base", "Reward_Base_BattlePass_1"},
      {"Reward_Base", "Reward_Base_Instant_RewardItem"},
      {"AutoReward", "AutoReward_Time_Limit"},
      {"AutoReward", "AutoReward_Quick_Loot_Cnt"},
      {"Status_Type", "Status_Type_HP"},
      {"Status_Type", "Status_Type_HP_Rate"},
      {"Status_Type", "Status_Type_ATK_Base_Rate"},
      {"Status_Type", "Status_Type_SkillAttack_Bonus_Rate"},
      {"Status_Type", "Status_Type_DEF_Base_Rate"},
  };
  for (const char* item : {"Gold", "Diamond", "MileagePoint", "Energy", "Hero_Exp_0", "Hero_Exp_1",
                           "Hero_Coin", "User_Exp", "RuinsCoin", "AncientGold", "ReinforceStoneWeapon_0",
                           "RandomBox_HeroBox_100", "Mode_Temple_Potion", "Portion_0"}) {
    // "Gold" becomes the key "Item_ETC_Gold".
    named.emplace_back("Item_ETC", std::string("Item_ETC_") + item);
  }
  for (const char* final :
       {"FinalNormalMeleeATK", "FinalNormalRangeATK", "FinalNormalMagicATK", "FinalSkillMeleeATK",
        "FinalSkillRangeATK", "FinalSkillMagicATK", "FinalPhysicalMeleeATK", "FinalPhysicalRangeATK",
        "FinalMagicATK", "FinalHit", "FinalCriticalChance", "FinalCriticalATK", "FinalPhysicalMeleeDEF",
        "FinalPhysicalRangeDEF", "FinalMagicDEF", "FinalEvade", "FinalHP", "WeaponATK"}) {
    // These keys carry no schema prefix, unlike the items above.
    named.emplace_back("Status_Calculation", final);
  }
  // Inventory_0 to Inventory_3.
  for (int tab = 0; tab < 4; ++tab) named.emplace_back("Inventory", "Inventory_" + std::to_string(tab));
  for (const char* kind : {"Shot_Type", "Shot_Flight", "Shot_Bullet"}) {
    named.emplace_back(kind, std::string(kind) + "_10000");
  }
  // A stage needs two rows: Chapter1_Stage1 in NormalStage goes with Chapter1_Stage1_MapTool_Mob
  // in MapTool_Mob.
  for (int stage = 1; stage <= 5; ++stage) {
    const std::string key = "Chapter1_Stage" + std::to_string(stage);
    named.emplace_back("NormalStage", key);
    named.emplace_back("MapTool_Mob", key + "_MapTool_Mob");
  }
  for (const auto& entry : GameBaseKey::Catalogue) {
    // Catalogue entries with any other presence may be missing from the sheet without failing the
    // test.
    if (entry.presence == GameBaseKey::Presence::Required)
      named.emplace_back("Game_Base", std::string(entry.key));
  }
  for (const auto& [schema, key] : named) EXPECT_TRUE(Has(schema, key)) << schema << " lacks " << key;
}

// Keys that rows name in other schemas exist there.
TEST_F(SampleContentTest, KeysThatRowsNameExist) {
  // One column whose texts must be row keys elsewhere. With several targets, a key needs to exist
  // in just one of them: SkillKey of SummonSkill may name a Monster_Skill or a Hero_Skill.
  struct Reference {
    std::string schema;
    std::string column;
    std::vector<std::string> targets;
  };
  std::vector<Reference> references = {
      {"Costume", "NormalAttack", {"Hero_Skill"}},
      {"Costume", "RushAttack", {"Hero_Skill"}},
      {"Costume", "ActiveSkill_01", {"Hero_Skill"}},
      {"Costume", "PassiveSkill_01", {"Hero_Skill"}},
      {"Costume", "PassiveSkill_02", {"Hero_Skill"}},
      {"Costume", "PassiveSkill_03", {"Hero_Skill"}},
      {"Costume", "SpecialSkills", {"Hero_Skill"}},
      {"Costume", "StatusTypes", {"Status_Type"}},
      {"Costume", "StatusTypesInc", {"Status_Type"}},
      {"Costume", "StatusTypes10", {"Status_Type"}},
      {"Hero_Skill", "SkillBuff_ID", {"SkillBuff"}},
      {"Hero_Skill", "SummonSkill_ID", {"SummonSkill"}},
      {"Hero_Skill", "StatusEffect_ID", {"StatusEffect"}},
      {"Hero_Skill", "StatusControl0_Status", {"Status_Type"}},
      {"Hero_Skill", "StatusControl1_Status", {"Status_Type"}},
      {"Monster", "NormalAttack", {"Monster_Skill"}},
      {"Monster", "DropID_List", {"Monster_Drop"}},
      {"Monster", "StatusTypes", {"Status_Type"}},
      {"Monster", "StatusTypesInc", {"Status_Type"}},
      {"Monster_Skill", "SkillBuff_ID", {"SkillBuff"}},
      {"Monster_Skill", "SummonSkill_ID", {"SummonSkill"}},
      {"Monster_Skill", "StatusEffect_ID", {"StatusEffect"}},
      {"SummonSkill", "SkillKey", {"Monster_Skill", "Hero_Skill"}},
      {"StatusEffect", "StatusList_Key", {"Status_Type"}},
      {"StatusEffect", "NextLevelDataKey", {"StatusEffect"}},
      {"NormalStage", "DropID_List", {"NormalStage_Drop"}},
      {"NormalStage", "MissionType", {"StarGet"}},
      {"NormalStage", "RetryClearReward_ItemID", {"Item_ETC"}},
      {"NormalStage", "ClearReward_ItemID", {"Item_ETC", "Costume", "Item_Weapon_Pistol"}},
      {"MainChapter", "StageCnt", {"NormalStage"}},
      {"MainChapter", "StartRewardKey", {"StarReward"}},
      {"MainChapter", "AutoRewardKey", {"AutoReward"}},
      {"Item_ETC", "RandomBox_ID", {"RandomBox"}},
      {"Item_ETC", "PotionStatus", {"Status_Type"}},
      {"Item_ETC", "PotionDisabled", {"Item_ETC"}},
      {"Item_Choice_Boss", "ItemID", {"Item_ETC"}},
      {"Item_Prefix", "Status0_Type", {"Status_Type"}},
      {"Buff_Choice", "Skill_ID", {"Hero_Skill"}},
      {"Buff_Choice", "StatusControl0_Status", {"Status_Type"}},
      {"Shop", "Get_ETC_Item_Box_Key", {"Item_ETC"}},
      {"Shop", "Get_Item_List", {"Item_ETC", "Costume"}},
      {"Shop", "AD_MovieID", {"Game_Base"}},
      {"Shop", "ShopItem_ChangeItem", {"Shop"}},
      {"SystemOpen", "TutorialKey", {"Tutorial"}},
      {"Tutorial", "SystemOpenKey", {"SystemOpen"}},
      {"Tutorial", "Tutorial_Item_Key", {"Item_ETC", "Costume"}},
      {"Hero_Base", "ItemKey", {"Item_ETC"}},
      {"Survey", "ItemID", {"Item_ETC"}},
      {"User_Exp", "LvUp_Reward", {"Item_ETC"}},
      {"RandomBox",
       "Mixed_ChangeRandom_ID_List",
       {"Costume", "Item_Weapon_Pistol", "Item_Armor_Helmet", "Item_Armor_Body", "Item_Armor_Pants",
        "Item_Armor_Glove", "Item_Armor_Boot"}},
      {"ChoiceBuff_Base", "Var_2", {"Game_Base"}},  // the pub's rewarded-ad key
  };
  for (const char* armour : {"Item_Armor_Helmet", "Item_Armor_Body", "Item_Armor_Pants", "Item_Armor_Glove",
                             "Item_Armor_Boot", "Item_Weapon_Pistol"}) {
    // Adds BaseStatus0_Type to BaseStatus5_Type for each of the six schemas, 36 references in all.
    for (int k = 0; k < 6; ++k) {
      references.push_back({armour, "BaseStatus" + std::to_string(k) + "_Type", {"Status_Type"}});
    }
  }
  // Builds names such as Floor_1_Mob0_ID and Floor_3_BossHero_ID. Eight monster slots and six hero
  // slots on three floors make 42 references; the two groups are kept apart because they point to
  // different schemas.
  for (int floor = 1; floor <= 3; ++floor) {
    const std::string prefix = "Floor_" + std::to_string(floor) + "_";
    for (const char* slot : {"Mob0", "Mob1", "Mob2", "Mob3", "Mob4", "Mob5", "BossMob", "ChestBox0"}) {
      references.push_back({"MapTool_Mob", prefix + slot + "_ID", {"Monster"}});
    }
    for (const char* slot : {"Hero0", "Hero1", "Hero2", "Hero3", "Hero4", "BossHero"}) {
      references.push_back({"MapTool_Mob", prefix + slot + "_ID", {"Costume"}});
    }
  }

  for (const Reference& ref : references) {
    const Sheet& sheet = SheetOf(ref.schema);
    // SheetOf gives an empty sheet for a misspelt schema, and the loop below would then pass
    // without checking a row.
    ASSERT_FALSE(sheet.empty()) << ref.schema;
    for (const auto& [key, row] : sheet) {
      // Protects the at call below, and also catches a column name misspelt in the table above.
      ASSERT_TRUE(row && row->count(ref.column)) << ref.schema << " " << key << " " << ref.column;
      // A cell holding "" or "0" yields no names, so a row may leave a reference unset.
      for (const std::string& named : Named(row->at(ref.column))) {
        bool found = false;
        for (const std::string& target : ref.targets) found = found || Has(target, named);
        EXPECT_TRUE(found) << ref.schema << " " << key << "." << ref.column << " names " << named
                           << ", which is no row";
      }
    }
  }
}

// Rewarded-ad keys that rows hold as text name ad rows of the global constants.
TEST_F(SampleContentTest, AdKeysNameAdRows) {
  struct Holder {
    const char* schema;
    const char* row;
    const char* column;
  } holders[] = {
      {"AutoReward", "AutoReward_Quick_Loot_AD", "Var_5"},
      {"Reward_Base", "Reward_Base_Instant_AdsKey", "Var_string"},
  };
  for (const Holder& h : holders) {
    const std::string& key = *SheetOf(h.schema).at(h.row)->at(h.column).get_if<std::string>();
    // Existence alone would accept any Game_Base row, so the key must also start with the prefix
    // of the ad rows.
    EXPECT_TRUE(key.starts_with(GameBaseKey::AdMoviePrefix) && Has("Game_Base", key)) << h.row << ": " << key;
  }
  for (const char* event : {"Reward_Base_Chapter01_Event_01", "Reward_Base_Chapter02_Event_01"}) {
    const auto* keys = SheetOf("Reward_Base").at(event)->at("Var_list_string").get_if<SheetValue::List>();
    // Fatal because the next line reads the first item. The items after it are not checked here.
    ASSERT_TRUE(keys && !keys->empty()) << event;
    EXPECT_TRUE(Has("Game_Base", *(*keys)[0].get_if<std::string>())) << event;
  }
}

// Every text key a sheet holds has its English text in the localisation tables.
TEST_F(SampleContentTest, TextKeysHaveEnglishTexts) {
  // The union over all localisation files: a term counts whichever file holds it, as long as its
  // English text isn't empty.
  std::set<std::string> terms;
  for (const auto& entry : fs::directory_iterator(testsupport::SourceDir() / "content" / "localization")) {
    if (entry.path().extension() != ".json") continue;
    auto text = platform::AtomicFile::Read(entry.path());
    ASSERT_TRUE(text) << entry.path();
    // With exceptions turned off, bad JSON gives a discarded value, which is no object, so the
    // assertion below fails and names the file.
    const auto table = nlohmann::json::parse(text.value(), nullptr, false);
    ASSERT_TRUE(table.is_object() && table.contains("terms")) << entry.path();
    for (const auto& [term, languages] : table["terms"].items()) {
      if (languages.contains("English") && !languages["English"].get<std::string>().empty())
        terms.insert(term);
    }
  }
  // Text columns whose names lack the Text_Key ending and so have to be listed.
  const std::set<std::string> textColumns = {"DescriptionText",
                                             "Survey_DescriptionText",
                                             "MailBoxTitleKey",
                                             "MailBoxMessageKey",
                                             "Description_Hero_Element",
                                             "Description_Hero_Class",
                                             "Description_Hero_AttackType"};
  // Two columns count as text in a single schema only. StatusControl0_Status holds a text key in
  // Buff_Choice_Boss, but in Hero_Skill and Buff_Choice the reference test expects it to name a
  // Status_Type row, so matching the column name alone would demand texts for those keys.
  auto isTextColumn = [&](const std::string& schema, const std::string& column) {
    return column.ends_with("Text_Key") || textColumns.count(column) ||
           (schema == "MailBox" && column == "Name") ||
           (schema == "Buff_Choice_Boss" && column == "StatusControl0_Status");
  };
  int checked = 0;
  for (const auto& [schema, sheet] : *sheets_) {
    for (const auto& [key, row] : sheet) {
      if (schema == "Status_Calculation") {
        EXPECT_TRUE(terms.count(key)) << key;  // a final statistic's key is its label's text key
      }
      for (const auto& [column, cell] : *row) {
        if (!isTextColumn(schema, column)) continue;
        for (const std::string& term : Named(cell)) {
          ++checked;
          EXPECT_TRUE(terms.count(term))
              << schema << " " << key << "." << column << ": no English text for " << term;
        }
      }
    }
  }
  // Var_3 is not a text column by name, so the rows that keep text keys in it are checked one by
  // one. They don't add to the count below.
  for (const char* row :
       {"Game_Base_Info_Description", "Game_Base_Shop_Group_Localizing", "Game_Base_Shop_Tab_Localizing"}) {
    for (const std::string& term : Named(SheetOf("Game_Base").at(row)->at("Var_3"))) {
      EXPECT_TRUE(terms.count(term)) << row << ": no English text for " << term;
    }
  }
  // Fails if the column rules stop matching, since a test that looked at hardly any cells would
  // otherwise pass.
  EXPECT_GT(checked, 500);
}

// The shot collections rows name are cards that exist, and change lists name real columns.
// A feature lock fills its text's numbered places ({[0]}, {[1]}) with the level or the chapter
// and stage: a text written with the other braces would show them as they are.
TEST_F(SampleContentTest, FeatureLockTextsUseTheLocalisersPlaces) {
  const auto text =
      platform::AtomicFile::Read(testsupport::SourceDir() / "content/localization/balance.json");
  ASSERT_TRUE(text);
  const auto table = nlohmann::json::parse(text.value(), nullptr, false);
  ASSERT_TRUE(table.is_object());
  int checked = 0;
  for (const auto& [key, row] : SheetOf("SystemOpen")) {
    const std::vector<std::string> names = Named(row->at("DescriptionText"));
    // Exactly one text per row; the next line takes the first name without looking further.
    ASSERT_EQ(1u, names.size()) << key;
    // A missing term or a missing English text falls back to an empty string, which then fails the
    // search for {[0]} instead of throwing.
    const std::string english = table["terms"].value(names[0], nlohmann::json::object()).value("English", "");
    SCOPED_TRACE(key + ": " + english);
    ++checked;
    // The searches don't overlap: "{[0]}" does not contain "{0}", because a bracket follows the
    // brace.
    EXPECT_EQ(std::string::npos, english.find("{0}"));
    EXPECT_EQ(std::string::npos, english.find("{1}"));
    // The first place is required; {[1]} is not, since a text that shows just a level has one
    // number to fill in.
    EXPECT_NE(std::string::npos, english.find("{[0]}"));
  }
  EXPECT_GT(checked, 10);
}

TEST_F(SampleContentTest, ShotCardsAreCoherent) {
  // The order matters: number lists below are matched to these kinds by position.
  const char* kinds[] = {"Shot_Type", "Shot_Flight", "Shot_Bullet"};
  for (const char* schema : {"Hero_Skill", "Monster_Skill"}) {
    for (const auto& [key, row] : SheetOf(schema)) {
      const auto* bullets = row->at("New_Bullet").get_if<SheetValue::List>();
      ASSERT_TRUE(bullets) << key;
      // An empty list is allowed and names no cards.
      if (bullets->empty()) continue;
      ASSERT_EQ(bullets->size(), 3u) << key;
      for (int kind = 0; kind < 3; ++kind) {
        // A New_Bullet of 10000, 10001, 10002 would need the rows Shot_Type_10000,
        // Shot_Flight_10001 and Shot_Bullet_10002.
        const std::string card =
            std::string(kinds[kind]) + "_" + std::to_string(*(*bullets)[kind].get_if<int32_t>());
        EXPECT_TRUE(Has(kinds[kind], card)) << key << " names " << card;
      }
    }
  }
  for (const char* kind : kinds) {
    for (const auto& [key, row] : SheetOf(kind)) {
      // The number in the key has to equal the Index column: a Shot_Type row with Index 10000 must
      // be keyed Shot_Type_10000. Looking up a card by its number, as above, depends on this.
      EXPECT_EQ(key, std::string(kind) + "_" + std::to_string(*row->at("Index").get_if<int32_t>()));
      for (const std::string& column : Named(row->at("ChangeColumns"))) {
        EXPECT_TRUE(FindSchemaColumn(kind, column))
            << key << " changes " << column << ", no column of " << kind;
      }
    }
  }
  // This row holds one number for each kind, in the same order as New_Bullet, but here the list
  // may not be empty.
  const auto& first = SheetOf("ChoiceBuff_Base").at("ChoiceBuff_Base_FirstChoiceIndex")->at("Var_0");
  const auto* numbers = first.get_if<SheetValue::List>();
  ASSERT_TRUE(numbers && numbers->size() == 3);
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_TRUE(Has(kinds[kind],
                    std::string(kinds[kind]) + "_" + std::to_string(*(*numbers)[kind].get_if<int32_t>())));
  }
}

// A stage's time mission names the minutes its HUD timer counts down from: "Clear within 3
// minutes" over a 05:00 timer, or 5 minutes over 03:00, reads as a mistake to the player.
TEST_F(SampleContentTest, StageTimeMissionsNameTheStagesTimer) {
  // The Type value of the StarGet rows compared here; missions of other types are skipped.
  constexpr int32_t TimeAttack = 3;
  int checked = 0;
  for (const auto& [key, row] : SheetOf("NormalStage")) {
    const auto* limits = row->at("PlayLimitTime").get_if<SheetValue::List>();
    for (const std::string& mission : Named(row->at("MissionType"))) {
      // Takes it that the mission has a row in StarGet, which KeysThatRowsNameExist checks
      // separately.
      const SheetRow& goal = SheetOf("StarGet").at(mission);
      if (!goal || *goal->at("Type").get_if<int32_t>() != TimeAttack) continue;
      ++checked;
      // Asked only once a time mission is found, so a stage without one may go without limits.
      ASSERT_TRUE(limits && !limits->empty()) << key;
      // Every limit in the list has to match, not just the first: with Var_2 at 3, limits of 3 and
      // 3 pass, while 3 and 5 fail.
      for (const SheetValue& limit : *limits)
        EXPECT_EQ(*limit.get_if<int32_t>(), *goal->at("Var_2").get_if<int32_t>())
            << key << " with " << mission;
    }
  }
  // Without a single time mission in the sheets the loop would prove nothing.
  EXPECT_GT(checked, 0);
}

// The stats a hero's hit reads from the hero: the hit rate, the attack, and for a critical the
// factor it multiplies the damage by. A hero with a critical chance but no factor above 1 would
// deal no more (or nothing, without the stat) on its criticals; the check names what is missing.
TEST_F(SampleContentTest, HeroesCarryTheStatsTheirHitsAndCriticalsRead) {
  // All four must stand in a hero's StatusTypes before its values are looked at.
  const std::vector<std::string> read = {"Status_Type_Hit", "Status_Type_ATK_Base",
                                         "Status_Type_CriticalChance", "Status_Type_ATK_Critical_Rate"};
  ASSERT_FALSE(SheetOf("Costume").empty());
  for (const auto& [key, row] : SheetOf("Costume")) {
    std::vector<std::string> types;
    if (const auto* list = row->at("StatusTypes").get_if<SheetValue::List>())
      for (const SheetValue& type : *list)
        if (const std::string* text = type.get_if<std::string>()) types.push_back(*text);
    std::vector<std::string> missing;
    for (const std::string& stat : read)
      if (std::find(types.begin(), types.end(), stat) == types.end()) missing.push_back(stat);
    std::string named;
    for (const std::string& stat : missing) named += " " + stat;
    EXPECT_TRUE(missing.empty()) << key << " lacks" << named;
    // The value lookup below is by position. A stat that isn't in the list would get the position
    // just past its end, so such a hero is reported and left there.
    if (!missing.empty()) continue;
    // The cell is text that itself holds JSON: an array with one entry per grade, each with its
    // values in the order of StatusTypes. If Status_Type_CriticalChance is third in StatusTypes,
    // its value for the first grade is grades[0][2].
    const std::string* values = row->at("Status_Var0").get_if<std::string>();
    ASSERT_TRUE(values) << key;
    const nlohmann::json grades = nlohmann::json::parse(*values, nullptr, false);
    ASSERT_TRUE(grades.is_array()) << key;
    const auto at = [&types](const std::string& stat) {
      return static_cast<size_t>(std::find(types.begin(), types.end(), stat) - types.begin());
    };
    for (size_t grade = 0; grade < grades.size(); ++grade) {
      // Values may be written as numbers or as text, so "1.5" and 1.5 both read as 1.5.
      const auto value = [&](const std::string& stat) {
        const nlohmann::json& cell = grades[grade].at(at(stat));
        return cell.is_string() ? std::stod(cell.get<std::string>()) : cell.get<double>();
      };
      // A grade with no critical chance never uses the factor, so it may hold any value there.
      // With a chance of 0.1, a factor of 1.5 passes, while exactly 1 fails.
      if (value("Status_Type_CriticalChance") > 0) {
        EXPECT_GT(value("Status_Type_ATK_Critical_Rate"), 1) << key << " grade " << grade;
      }
    }
  }
}

}  // namespace
