/*
 * Merges packages of balance rows into a store and checks which rows end up there, in what order
 * and as which record. A package carries optional maps of rows, and the merge functions write them
 * to the store's dictionaries by key, adding to what is there. Most tests use BalanceRowsTable as
 * the store; the last one goes through an adapter over a store that has one accessor per schema.
 * Record pointers are compared to tell a replaced row from one left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/PackageMerge.h"
#include "platform/LogSink.h"

using namespace halvane;

namespace {

// Sets the key and leaves the other fields at their defaults, so two rows with the same key differ
// by pointer alone unless a test changes one.
template <class T>
RecordPtr<T> Row(const char* key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

// Returns the keys in iteration order, which lets a test check places as well as presence.
template <class T>
std::vector<std::string> Keys(const SchemaDictionary<T>& rows) {
  std::vector<std::string> keys;
  for (const auto& [key, row] : rows) keys.push_back(key);
  return keys;
}

// Files each record under its own key, so every pointer must be non-null and carry a key. A later
// record with the same key replaces the earlier one. The result counts as present even for an
// empty list.
template <class T>
PackageRows<T> RowsOf(std::initializer_list<RecordPtr<T>> rows) {
  SchemaDictionary<T> map;
  for (const auto& row : rows) map[row->Key.str()] = row;
  return map;
}

}  // namespace

TEST(PackageMerge, StagePackageInsertsOrReplacesRowsAndKeepsTheRest) {
  BalanceRowsTable store;
  // This reference is read again after the merge, so the merge has to work on the same dictionary
  // object.
  auto& monsters = store.Rows<MSP_Monster>();
  monsters["Monster_1"] = Row<MSP_Monster>("Monster_1");
  const auto kept = Row<MSP_Monster>("Monster_2");
  monsters["Monster_2"] = kept;
  store.Rows<MSP_NormalStage>()["Chapter1_Stage1"] = Row<MSP_NormalStage>("Chapter1_Stage1");

  MSP_PackageData_StageBalanceData package;
  // Filed under the row's own key, whatever the package was fetched by.
  package.NormalStage = Row<MSP_NormalStage>("Chapter1_Stage2");
  // The package lists Monster_3 before this replacement for Monster_1, yet the store ends as 1, 2,
  // 3: an existing key keeps its place and the new one goes to the end.
  const auto replacement = Row<MSP_Monster>("Monster_1");
  replacement->Modified_Date = base::DateTime(2022, 3, 4, 0, 0, 0, 0, base::DateTimeKind::Utc);
  package.Monster = RowsOf<MSP_Monster>({Row<MSP_Monster>("Monster_3"), replacement});
  package.Monster_Skill = RowsOf<MSP_Monster_Skill>({Row<MSP_Monster_Skill>("Monster_Skill_1")});
  package.StatusEffect = RowsOf<MSP_StatusEffect>({Row<MSP_StatusEffect>("StatusEffect_1")});
  package.SummonSkill = RowsOf<MSP_SummonSkill>({Row<MSP_SummonSkill>("SummonSkill_1")});
  package.SkillBuff = RowsOf<MSP_SkillBuff>({Row<MSP_SkillBuff>("SkillBuff_1")});
  package.Shot_Type = RowsOf<MSP_Shot_Type>({Row<MSP_Shot_Type>("Shot_Type_1")});
  package.Shot_Flight = RowsOf<MSP_Shot_Flight>({Row<MSP_Shot_Flight>("Shot_Flight_1")});
  package.Shot_Bullet = RowsOf<MSP_Shot_Bullet>({Row<MSP_Shot_Bullet>("Shot_Bullet_1")});
  package.Buff_Choice = RowsOf<MSP_Buff_Choice>({Row<MSP_Buff_Choice>("Buff_Choice_1")});
  package.Costume = RowsOf<MSP_Costume>({Row<MSP_Costume>("Costume_1")});
  package.Hero_Skill = RowsOf<MSP_Hero_Skill>({Row<MSP_Hero_Skill>("Hero_Skill_1")});
  MergeStagePackage(store, package);

  EXPECT_EQ((std::vector<std::string>{"Chapter1_Stage1", "Chapter1_Stage2"}),
            Keys(store.Rows<MSP_NormalStage>()));
  // The store shares the package's record, so a later change through either pointer shows in both.
  EXPECT_EQ(package.NormalStage, store.Rows<MSP_NormalStage>().at("Chapter1_Stage2"));
  // The replaced row keeps its place; the untouched one stays the same record.
  EXPECT_EQ((std::vector<std::string>{"Monster_1", "Monster_2", "Monster_3"}), Keys(monsters));
  EXPECT_EQ(replacement, monsters.at("Monster_1"));
  EXPECT_EQ(kept, monsters.at("Monster_2"));
  EXPECT_EQ(1u, store.Rows<MSP_Monster_Skill>().count("Monster_Skill_1"));
  EXPECT_EQ(1u, store.Rows<MSP_StatusEffect>().count("StatusEffect_1"));
  EXPECT_EQ(1u, store.Rows<MSP_SummonSkill>().count("SummonSkill_1"));
  EXPECT_EQ(1u, store.Rows<MSP_SkillBuff>().count("SkillBuff_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Type>().count("Shot_Type_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Flight>().count("Shot_Flight_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Bullet>().count("Shot_Bullet_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Buff_Choice>().count("Buff_Choice_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Costume>().count("Costume_1"));
  EXPECT_EQ(1u, store.Rows<MSP_Hero_Skill>().count("Hero_Skill_1"));
}

// The first merge has nothing set at all. The second has a stage row, but its null key leaves
// nothing to file it under, so it is dropped and no blank entry appears.
TEST(PackageMerge, NilMapsAndAStageRowWithoutKeyBringNothing) {
  BalanceRowsTable store;
  MSP_PackageData_StageBalanceData package;
  MergeStagePackage(store, package);
  package.NormalStage = std::make_shared<MSP_NormalStage>();  // Key null
  MergeStagePackage(store, package);
  EXPECT_TRUE(store.Rows<MSP_NormalStage>().empty());
  EXPECT_TRUE(store.Rows<MSP_Monster>().empty());
}

// A null pointer in a package map means no row, not a deletion. Monster_1 keeps its stored record,
// Monster_9 is not added, and the skipped key is logged.
TEST(PackageMerge, NilRowsAreSkippedAndLeaveTheStoredRow) {
  AppSwitch::Scoped logs(true);
  platform::LogCapture log;
  BalanceRowsTable store;
  const auto kept = Row<MSP_Monster>("Monster_1");
  store.Rows<MSP_Monster>()["Monster_1"] = kept;
  // Built by hand because RowsOf reads the key from the record and cannot take a null one.
  SchemaDictionary<MSP_Monster> monsters;
  monsters.emplace("Monster_1", nullptr);
  monsters.emplace("Monster_9", nullptr);
  MSP_PackageData_ChapterMonsterData package;
  package.Monster = monsters;
  MergeChapterMonsterPackage(store, package);
  // One row proves that Monster_9 did not get in as a null entry, which a reader of the dictionary
  // would then have to guard against.
  ASSERT_EQ(1u, store.Rows<MSP_Monster>().size());
  EXPECT_EQ(kept, store.Rows<MSP_Monster>().at("Monster_1"));
  EXPECT_TRUE(log.Contains("Monster_9"));
}

// Unlike a stage package, which merges its costume map, a hero package's single costume row is not
// written to the store. Packages are applied in call order, so for a shared key the later one
// decides.
TEST(PackageMerge, HeroPackagesLeaveTheCostumeAloneAndTheLastOneWins) {
  BalanceRowsTable store;
  MSP_PackageData_IngameHeroData first;
  first.Costume = Row<MSP_Costume>("Costume_1");
  const auto firstSkill = Row<MSP_Hero_Skill>("Hero_Skill_1");
  first.Hero_Skill = RowsOf<MSP_Hero_Skill>({firstSkill, Row<MSP_Hero_Skill>("Hero_Skill_A")});
  first.Shot_Type = RowsOf<MSP_Shot_Type>({Row<MSP_Shot_Type>("Shot_Type_1")});
  first.Shot_Flight = RowsOf<MSP_Shot_Flight>({Row<MSP_Shot_Flight>("Shot_Flight_1")});
  first.Shot_Bullet = RowsOf<MSP_Shot_Bullet>({Row<MSP_Shot_Bullet>("Shot_Bullet_1")});
  first.StatusEffect = RowsOf<MSP_StatusEffect>({Row<MSP_StatusEffect>("StatusEffect_1")});
  first.SummonSkill = RowsOf<MSP_SummonSkill>({Row<MSP_SummonSkill>("SummonSkill_1")});
  first.SkillBuff = RowsOf<MSP_SkillBuff>({Row<MSP_SkillBuff>("SkillBuff_1")});
  MSP_PackageData_IngameHeroData second;
  second.Costume = Row<MSP_Costume>("Costume_2");
  const auto secondSkill = Row<MSP_Hero_Skill>("Hero_Skill_1");
  // The second package leaves its other maps unset. Unset maps must not clear what the first
  // package brought, hence the sizes of 1 further down.
  second.Hero_Skill = RowsOf<MSP_Hero_Skill>({secondSkill});

  MergeHeroPackage(store, first);
  MergeHeroPackage(store, second);
  EXPECT_TRUE(store.Rows<MSP_Costume>().empty());
  EXPECT_EQ(secondSkill, store.Rows<MSP_Hero_Skill>().at("Hero_Skill_1"));
  // Hero_Skill_1 now holds the second package's record but keeps its first place, and Hero_Skill_A
  // remains from the first package.
  EXPECT_EQ((std::vector<std::string>{"Hero_Skill_1", "Hero_Skill_A"}), Keys(store.Rows<MSP_Hero_Skill>()));
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Type>().size());
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Flight>().size());
  EXPECT_EQ(1u, store.Rows<MSP_Shot_Bullet>().size());
  EXPECT_EQ(1u, store.Rows<MSP_StatusEffect>().size());
  EXPECT_EQ(1u, store.Rows<MSP_SummonSkill>().size());
  EXPECT_EQ(1u, store.Rows<MSP_SkillBuff>().size());
}

// A store with one read property per schema, as the balance store has; the adapter reaches
// each schema's own dictionary through it.
struct PropertyStore {
// For the name Monster this makes a field Monster_rows and a method Monster(), which counts the
// call and returns the field by reference. Tests look at the fields directly, so their own checks
// do not change the count.
#define HALVANE_TEST_PROPERTY_(name)        \
  SchemaDictionary<MSP_##name> name##_rows; \
  SchemaDictionary<MSP_##name>& name() {    \
    ++reads;                                \
    return name##_rows;                     \
  }
  // Expands the macro once for each schema in the shared list, so a schema added there gets its
  // field and method here without an edit.
  HALVANE_BALANCE_SCHEMAS(HALVANE_TEST_PROPERTY_)
#undef HALVANE_TEST_PROPERTY_
  int reads = 0;
};

TEST(PackageMerge, ChapterPackageReachesAStoreThroughItsSchemaProperties) {
  PropertyStore properties;
  // The adapter works on this very object: rows merged through it are then found in the fields of
  // properties.
  BalanceRowsOf<PropertyStore> store(properties);
  MSP_PackageData_ChapterMonsterData chapter;
  chapter.Monster = RowsOf<MSP_Monster>({Row<MSP_Monster>("Monster_9")});
  chapter.Monster_Skill = RowsOf<MSP_Monster_Skill>({Row<MSP_Monster_Skill>("Monster_Skill_9")});
  MergeChapterMonsterPackage(store, chapter);
  EXPECT_EQ(1u, properties.Monster_rows.count("Monster_9"));
  EXPECT_EQ(1u, properties.Monster_Skill_rows.count("Monster_Skill_9"));
  // One read for Monster and one for Monster_Skill, so the merge fetches each dictionary once.
  // Check this before the Rows calls below, which read through the accessors too.
  EXPECT_EQ(2, properties.reads);
  EXPECT_TRUE(properties.Hero_Skill_rows.empty());
  // Equal addresses mean that Rows returns the store's own dictionary and not a copy.
  EXPECT_EQ(&properties.MailBox_rows, &store.Rows<MSP_MailBox>());
  EXPECT_EQ(&properties.Game_Base_rows, &store.Rows<MSP_Game_Base>());
}
