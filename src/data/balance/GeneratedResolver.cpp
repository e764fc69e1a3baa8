/*
 * Answers a request for a type's formatter from a fixed table that pairs each type with a builder
 * function. A request goes first to the resolver's slots; on a miss, the helper finds the type's
 * index through a hash map derived from the table and calls the builder at that index. The new
 * formatter, or an empty pointer for an unknown type, is then stored in the slot. Table, hash map
 * and resolver are function-local statics, each built on first use.
 */
#include "data/balance/GeneratedResolver.h"

#include <cstdint>
#include <string>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/GeneratedFormatters.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/MSP_TileMonsterDataSet.h"
#include "data/serialization/StringGrid.h"

namespace halvane {

namespace {

using serialization::IFormatter;

struct TableEntry {
  std::type_index type;
  // A plain function pointer, so filling the table builds no formatter; that happens when a type
  // is asked for.
  std::unique_ptr<IFormatter> (*make)();
};

template <class T>
TableEntry Entry() {
  // Taking the builder's address needs only its declaration, which keeps the record formatters
  // from being compiled here. typeid still needs T to be complete, hence the record headers above.
  return {std::type_index(typeid(T)), &generated::MakeFormatter<T>};
}
template <class T>
TableEntry Rows() {
  // The schema's dictionary from row key to record, an entry separate from the record's own
  // further down.
  return Entry<SchemaDictionary<T>>();
}

// In index order: containers first (maps, lists, the string grid), then the records sorted by
// type name, then the record base and the set of all schemas: 134 types.
const std::vector<TableEntry>& Table() {
  // A type's position here is the index IndexOf returns: the first map is 0, the second 1, the
  // MSP_AutoReward dictionary 2. Inserting or moving an entry renumbers those behind it, while the
  // hash map follows by itself because it is derived from this list.
  static const std::vector<TableEntry> table = {
      Entry<base::OrderedMap<int32_t, base::List<int32_t>>>(),
      Entry<base::OrderedMap<int32_t, base::Text>>(),
      Rows<MSP_AutoReward>(),
      Rows<MSP_Buff_Choice_Boss>(),
      Rows<MSP_Buff_Choice>(),
      Rows<MSP_ChoiceBuff_Base>(),
      Rows<MSP_Costume>(),
      Rows<MSP_Drop_Base>(),
      Rows<MSP_Game_Base>(),
      Rows<MSP_Hero_Base>(),
      Rows<MSP_Hero_EXP>(),
      Rows<MSP_Hero_Skill>(),
      Rows<MSP_Inventory_Base>(),
      Rows<MSP_Inventory>(),
      Rows<MSP_Item_Armor_Body>(),
      Rows<MSP_Item_Armor_Boot>(),
      Rows<MSP_Item_Armor_Glove>(),
      Rows<MSP_Item_Armor_Helmet>(),
      Rows<MSP_Item_Armor_Pants>(),
      Rows<MSP_Item_Choice_Boss>(),
      Rows<MSP_Item_ETC>(),
      Rows<MSP_Item_Grade_Base>(),
      Rows<MSP_Item_Grade_Status>(),
      Rows<MSP_Item_Prefix>(),
      Rows<MSP_Item_Weapon_Pistol>(),
      Rows<MSP_MailBox>(),
      Rows<MSP_MainChapter>(),
      Rows<MSP_Map_Object>(),
      Rows<MSP_MapTool_Mob>(),
      Rows<MSP_Monster_Drop>(),
      Rows<MSP_Monster_Skill>(),
      Rows<MSP_Monster>(),
      Rows<MSP_NormalStage_Drop>(),
      Rows<MSP_NormalStage>(),
      Rows<MSP_RandomBox>(),
      Rows<MSP_Reward_Base>(),
      Rows<MSP_Shop>(),
      Rows<MSP_Shot_Bullet>(),
      Rows<MSP_Shot_Flight>(),
      Rows<MSP_Shot_Type>(),
      Rows<MSP_SkillBuff>(),
      Rows<MSP_StarGet>(),
      Rows<MSP_StarReward>(),
      Rows<MSP_Status_Calculation>(),
      Rows<MSP_Status_Type>(),
      Rows<MSP_StatusEffect>(),
      Rows<MSP_SummonSkill>(),
      Rows<MSP_Survey>(),
      Rows<MSP_SystemOpen>(),
      Rows<MSP_TileDataSet>(),
      Rows<MSP_Tutorial>(),
      Rows<MSP_User_Exp>(),
      Rows<MSP_UserProfile>(),
      Entry<base::OrderedMap<std::string, MSP_ItemDataList>>(),
      Entry<base::OrderedMap<std::string, MSP_MailDataList>>(),
      Entry<base::OrderedMap<uint16_t, float>>(),
      Entry<std::vector<float>>(),
      Entry<std::vector<RecordPtr<MSP_HeroData>>>(),
      Entry<std::vector<RecordPtr<MSP_ItemData>>>(),
      Entry<std::vector<RecordPtr<MSP_MailData>>>(),
      Entry<std::vector<RecordPtr<MSP_Status>>>(),
      Entry<std::vector<RecordPtr<MSP_Tile>>>(),
      Entry<std::vector<RecordPtr<MSP_TileMonster>>>(),
      Entry<std::vector<int32_t>>(),
      Entry<std::vector<base::Text>>(),
      Entry<serialization::StringGrid>(),
      Entry<MSP_AutoReward>(),
      Entry<MSP_Buff_Choice>(),
      Entry<MSP_Buff_Choice_Boss>(),
      Entry<MSP_ChoiceBuff_Base>(),
      Entry<MSP_Costume>(),
      Entry<MSP_Drop_Base>(),
      Entry<MSP_Game_Base>(),
      Entry<MSP_Hero_Base>(),
      Entry<MSP_Hero_EXP>(),
      Entry<MSP_Hero_Skill>(),
      Entry<MSP_HeroData>(),
      Entry<MSP_HeroDataList>(),
      Entry<MSP_Inventory>(),
      Entry<MSP_Inventory_Base>(),
      Entry<MSP_Item_Armor_Body>(),
      Entry<MSP_Item_Armor_Boot>(),
      Entry<MSP_Item_Armor_Glove>(),
      Entry<MSP_Item_Armor_Helmet>(),
      Entry<MSP_Item_Armor_Pants>(),
      Entry<MSP_Item_Choice_Boss>(),
      Entry<MSP_Item_ETC>(),
      Entry<MSP_Item_Grade_Base>(),
      Entry<MSP_Item_Grade_Status>(),
      Entry<MSP_Item_Prefix>(),
      Entry<MSP_Item_Weapon_Pistol>(),
      Entry<MSP_ItemData>(),
      Entry<MSP_ItemDataDictionary>(),
      Entry<MSP_MailBox>(),
      Entry<MSP_MailData>(),
      Entry<MSP_MailDataDictionary>(),
      Entry<MSP_MainChapter>(),
      Entry<MSP_Map_Object>(),
      Entry<MSP_MapTool_Mob>(),
      Entry<MSP_Monster>(),
      Entry<MSP_Monster_Drop>(),
      Entry<MSP_Monster_Skill>(),
      Entry<MSP_NormalStage>(),
      Entry<MSP_NormalStage_Drop>(),
      Entry<MSP_PackageData_ChapterMonsterData>(),
      Entry<MSP_PackageData_FloorMapData>(),
      Entry<MSP_PackageData_IngameHeroData>(),
      Entry<MSP_PackageData_StageBalanceData>(),
      Entry<MSP_RandomBox>(),
      Entry<MSP_Reward_Base>(),
      Entry<MSP_Shop>(),
      Entry<MSP_Shot_Bullet>(),
      Entry<MSP_Shot_Flight>(),
      Entry<MSP_Shot_Type>(),
      Entry<MSP_SkillBuff>(),
      Entry<MSP_StarGet>(),
      Entry<MSP_StarReward>(),
      Entry<MSP_Status>(),
      Entry<MSP_Status_Calculation>(),
      Entry<MSP_Status_Type>(),
      Entry<MSP_StatusEffect>(),
      Entry<MSP_SummonSkill>(),
      Entry<MSP_Survey>(),
      Entry<MSP_SystemOpen>(),
      Entry<MSP_Tile>(),
      Entry<MSP_TileDataSet>(),
      Entry<MSP_TileMonster>(),
      Entry<MSP_TileMonsterDataSet>(),
      Entry<MSP_TileProperty>(),
      Entry<MSP_Tutorial>(),
      Entry<MSP_User_Exp>(),
      Entry<MSP_UserProfile>(),
      Entry<MSPBase>(),
      Entry<MSPDictionarySet>(),
  };
  return table;
}

const std::unordered_map<std::type_index, int>& Lookup() {
  static const std::unordered_map<std::type_index, int> lookup = [] {
    // Calling Table() inside the initializer completes the table before the hash map, whatever
    // function is called first.
    const std::vector<TableEntry>& table = Table();
    std::unordered_map<std::type_index, int> map;
    map.reserve(table.size());
    // emplace keeps the first entry for a key, so a type listed twice would resolve to its lower
    // index, while Types() would still report both.
    for (size_t i = 0; i < table.size(); ++i) map.emplace(table[i].type, static_cast<int>(i));
    return map;
  }();
  return lookup;
}

}  // namespace

int GeneratedResolverGetFormatterHelper::IndexOf(std::type_index type) {
  const auto& lookup = Lookup();
  auto it = lookup.find(type);
  // -1 stands for a type outside the table; it cannot clash with a real index, as those start at
  // 0.
  return it == lookup.end() ? -1 : it->second;
}

std::unique_ptr<IFormatter> GeneratedResolverGetFormatterHelper::GetFormatter(std::type_index type) {
  const int index = IndexOf(type);
  // Has to come before the cast below, which would turn -1 into a huge position.
  if (index < 0) return nullptr;
  // Each call builds a new object that the caller owns. Sharing one object per type is left to
  // GeneratedResolver.
  return Table()[static_cast<size_t>(index)].make();
}

std::vector<std::type_index> GeneratedResolverGetFormatterHelper::Types() {
  std::vector<std::type_index> types;
  // Walks the table rather than the hash map, whose iteration order is unspecified, so that
  // position i in the result is the type with index i.
  for (const TableEntry& entry : Table()) types.push_back(entry.type);
  return types;
}

const GeneratedResolver& GeneratedResolver::Instance() {
  static const GeneratedResolver resolver;
  return resolver;
}

const IFormatter* GeneratedResolver::GetFormatter(std::type_index type) const {
  // A slot that exists but is empty counts as found: it records that the type is not in the table.
  auto it = slots_.find(type);
  if (it == slots_.end()) {
    // A type outside the table keeps its empty slot too, so it is looked up once as well.
    it = slots_.emplace(type, GeneratedResolverGetFormatterHelper::GetFormatter(type)).first;
  }
  // Null for an empty slot. Other results stay valid as the map grows, because rehashing does not
  // move the formatter objects and no slot is ever erased or replaced.
  return it->second.get();
}

}  // namespace halvane
