/*
 * Copies the rows of fetched packages into the store's dictionaries, one schema at a time. Each
 * public function picks the package maps to write, and MergeRows does the work, with the record
 * type of the map selecting the target dictionary.
 */
#include "data/balance/PackageMerge.h"

#include "base/OrderedMap.h"

namespace halvane {

namespace {

template <class T>
void MergeRows(IBalanceRows& store, const PackageRows<T>& rows) {
  // An absent map ends here; an empty one passes and simply loops zero times.
  if (!rows) return;
  SchemaDictionary<T>& target = store.Rows<T>();
  for (const auto& [key, record] : *rows) {
    if (record) {
      base::InsertOrReplace(target, key, record);
    } else {
      // A nil row is only reported, so a record already stored under that key stays.
      ReportNilRow(T::SchemaName, key);
    }
  }
}

}  // namespace

void MergeStagePackage(IBalanceRows& store, const MSP_PackageData_StageBalanceData& package) {
  // The pointer test must come first, since Key is read through it.
  if (package.NormalStage && !package.NormalStage->Key.IsNull()) {
    base::InsertOrReplace(store.Rows<MSP_NormalStage>(), package.NormalStage->Key.str(), package.NormalStage);
  }
  MergeRows(store, package.Monster);
  MergeRows(store, package.Monster_Skill);
  MergeRows(store, package.StatusEffect);
  MergeRows(store, package.SummonSkill);
  MergeRows(store, package.SkillBuff);
  MergeRows(store, package.Shot_Type);
  MergeRows(store, package.Shot_Flight);
  MergeRows(store, package.Shot_Bullet);
  MergeRows(store, package.Buff_Choice);
  MergeRows(store, package.Costume);
  MergeRows(store, package.Hero_Skill);
}

void MergeHeroPackage(IBalanceRows& store, const MSP_PackageData_IngameHeroData& package) {
  MergeRows(store, package.Hero_Skill);
  MergeRows(store, package.Shot_Type);
  MergeRows(store, package.Shot_Flight);
  MergeRows(store, package.Shot_Bullet);
  MergeRows(store, package.StatusEffect);
  MergeRows(store, package.SummonSkill);
  MergeRows(store, package.SkillBuff);
}

void MergeChapterMonsterPackage(IBalanceRows& store, const MSP_PackageData_ChapterMonsterData& package) {
  MergeRows(store, package.Monster);
  MergeRows(store, package.Monster_Skill);
}

}  // namespace halvane
