/*
 * Answers costume, inventory and item text questions from the balance tables behind rows_, which
 * its methods read and don't change. Lookups go through a shared helper that returns null for an
 * unknown key; the methods then log the problem or use a neutral value, such as a zero count, an
 * empty text or white. Costume ownership and grade combine the player's CharacterSkinData with the
 * matching costume row. Item names are built in steps: the grade selects a colour, the colour
 * becomes a rich-text tag, and the localized name and count follow.
 */
#include "hub/CoreSkins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Mathf.h"
#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/MSP_ItemData.h"

namespace halvane {

namespace {

// A row stored as null looks the same as a missing key, so one null test covers both for the
// caller.
template <class T>
RecordPtr<T> Find(IBalanceRows& rows, const std::string& key) {
  const auto& table = rows.Rows<T>();
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

// Adds as unsigned because signed overflow is undefined in C++. Past the maximum, the sum wraps:
// 2147483647 + 1 becomes -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool HasDrop(int32_t difficultyIndex, const base::List<base::Text>& dropIds) {
  const auto& ids = base::Items(dropIds);
  // The negative test must come before the cast, which would turn -1 into a huge index.
  // Difficulties beyond the end of the list have no drop.
  if (difficultyIndex < 0 || static_cast<size_t>(difficultyIndex) >= ids.size()) return false;
  // The text "0" stands for no drop. With the ids "0" and "7", difficulty 0 gives false, 1 gives
  // true and 2 gives false.
  return ids[static_cast<size_t>(difficultyIndex)].str() != "0";
}

// Reads two hex digits in upper or lower case, for example 1A as 1 * 16 + 10 = 26. Text that is
// too short or holds another character gives -1, which no valid pair can produce.
int HexPair(const std::string& text, size_t at) {
  if (at + 2 > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // The search resumes after the inserted value, so a value that contains the placeholder itself
  // isn't replaced again without end. The placeholder must not be empty.
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

// Rounds and limits to 0..255, so that the value fits two hex digits: 127.5 becomes 128, 300
// becomes 255 and -5 becomes 0. The L suffixes match the long that lround returns, as std::clamp
// needs one common type.
int Channel(float value) {
  long rounded = std::lround(value);
  return static_cast<int>(std::clamp(rounded, 0L, 255L));
}

}  // namespace

RecordPtr<MSP_Costume> CoreSkins::Costume(const std::string& key) const {
  return Find<MSP_Costume>(rows_, key);
}

bool CoreSkins::IsSkinOwned(const CharacterSkinData& data) const {
  // A positive count settles it without a table lookup. With a count of zero, a default costume
  // still counts as owned.
  if (data.Count >= 1) return true;
  auto costume = Costume(data.Key);
  if (!costume) {
    GameUtils::Error("IsSkinOwned: no costume row " + data.Key);
    return false;
  }
  return costume->IsDefault == 1;
}

// The lock flag has no effect on a costume that isn't owned.
bool CoreSkins::IsSkinLocked(const CharacterSkinData& data) const { return IsSkinOwned(data) && data.Lock; }

bool CoreSkins::CheckSkinGradeFromAll(int32_t grade) const {
  for (const auto& [key, row] : rows_.Rows<MSP_Costume>()) {
    // Looks through the whole costume table, not the player's own costumes, to see whether the
    // grade is in use.
    if (row && row->Grade == grade) return true;
  }
  return false;
}

std::vector<CharacterSkinData> CoreSkins::CharacterSkinSort(const std::vector<CharacterSkinData>& list,
                                                            GameDefine::SkinDataSortType sortType) const {
  // Sorts a copy, so the caller's list keeps its order; an unknown sort type returns that copy as
  // it is.
  std::vector<CharacterSkinData> sorted = list;
  auto grade = [&](const CharacterSkinData& d) {
    auto costume = Costume(d.Key);
    // A costume without a row sorts as grade 0 instead of failing.
    return costume ? costume->Grade : 0;
  };
  using Sort = GameDefine::SkinDataSortType;
  switch (sortType) {
    case Sort::Owned:
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const auto& a, const auto& b) { return a.Count > b.Count; });
      break;
    case Sort::GradeAscending:
    case Sort::GradeDescending: {
      const bool ascending = sortType == Sort::GradeAscending;
      std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        int32_t ga = grade(a), gb = grade(b);
        if (ga != gb) return ascending ? ga < gb : ga > gb;
        // Within one grade, higher counts come first in both directions. Written as grade and
        // count, (3,1), (1,0), (3,5) becomes (1,0), (3,5), (3,1) ascending and (3,5), (3,1), (1,0)
        // descending. Full ties keep their earlier order because the sort is stable.
        return a.Count > b.Count;
      });
      break;
    }
    default:
      break;
  }
  return sorted;
}

int32_t CoreSkins::GetSkinCount(const std::vector<CharacterSkinData>& datas) {
  int32_t sum = 0;
  for (const auto& d : datas) sum = WrapAdd(sum, d.Count);
  return sum;
}

std::string CoreSkins::GetRandomCostumeKey(int32_t grade) const {
  std::vector<std::string> keys;
  for (const auto& [key, row] : rows_.Rows<MSP_Costume>()) {
    // Grade -1 lets costumes of any grade in; rows stored as null are left out.
    if (row && (grade == -1 || row->Grade == grade)) keys.push_back(key);
  }
  // Guards the draw below, which needs at least one key. The index also relies on RandomRange
  // leaving out its upper bound.
  if (keys.empty()) return BaseCostumeKey;
  return keys[static_cast<size_t>(GameUtils::RandomRange(0, static_cast<int32_t>(keys.size())))];
}

std::vector<std::pair<std::string, float>> CoreSkins::GetSkinChangeMaterialList(
    const std::string& key) const {
  std::vector<std::pair<std::string, float>> materials;
  auto costume = Costume(key);
  if (!costume) {
    GameUtils::Error("GetSkinChangeMaterialList: no costume row " + key);
    return materials;
  }
  // Negative grades are raised to 0 before the cast, so they read the first entry.
  const auto g = static_cast<size_t>(std::max(costume->Grade, 0));
  for (const char* row : {"Game_Base_Costume_Change_Material_0", "Game_Base_Costume_Change_Material_1"}) {
    // This variable doesn't hide the namespace of the same name: before a double colon, C++ lookup
    // ignores variables.
    auto base = Find<MSP_Game_Base>(rows_, row);
    const auto& items = base ? base::Items(base->Var_3) : base::Items(base::List<base::Text>{});
    const auto& amounts = base ? base::Items(base->Var_4) : base::Items(base::List<float>{});
    // Item names and amounts are parallel lists indexed by grade, so both must reach that far. A
    // row that doesn't is logged and skipped, and the result can therefore hold two, one or no
    // materials.
    if (g >= items.size() || g >= amounts.size()) {
      GameUtils::Error(std::string("GetSkinChangeMaterialList: ") + row + " has no entry for grade " +
                       std::to_string(g));
      continue;
    }
    materials.emplace_back(items[g].str(), amounts[g]);
  }
  return materials;
}

std::pair<int32_t, int32_t> CoreSkins::SystemOpen(const std::string& key) const {
  auto row = Find<MSP_SystemOpen>(rows_, key);
  const auto& level = row ? base::Items(row->StageLV) : base::Items(base::List<int32_t>{});
  // Both values are needed, the chapter first and then the stage. A missing row ends up here as
  // well and gives {0, 0}.
  if (level.size() < 2) {
    GameUtils::Error("system open row " + key + " has no chapter and stage");
    return {0, 0};
  }
  return {level[0], level[1]};
}

std::pair<int32_t, int32_t> CoreSkins::GetSystemOpenLevel_AutoSkill() const {
  return SystemOpen("SystemOpen_Ingame_001");
}
std::pair<int32_t, int32_t> CoreSkins::GetSystemOpenLevel_Assemble() const {
  return SystemOpen("SystemOpen_Ingame_002");
}

int32_t CoreSkins::GetInventorySlotCount(int32_t tab, int32_t expandCount) const {
  auto row = Find<MSP_Inventory>(rows_, "Inventory_" + std::to_string(tab));
  if (!row) {
    GameUtils::Error("GetInventorySlotCount: no row Inventory_" + std::to_string(tab));
    return 0;
  }
  // The base count plus the bought expansions times their size: a base of 50 with 3 expansions of
  // 10 gives 80. The product is also taken as unsigned, so a huge expandCount wraps instead of
  // overflowing.
  return WrapAdd(row->BaseInventoryCount,
                 static_cast<int32_t>(static_cast<uint32_t>(expandCount) *
                                      static_cast<uint32_t>(row->BuyInventoryCount)));
}

std::pair<std::string, std::string> CoreSkins::GetItemI2Key_ItemType_N_DetailType(
    const MSP_ItemData& item) const {
  const std::string& schema = item.Schema.str();
  // The row parameter is auto so that one lambda serves the row types of the different armour
  // accessors. A missing row still yields the type key, with an empty detail key.
  auto armor = [&](const char* type, auto row) -> std::pair<std::string, std::string> {
    if (!row) return {type, ""};
    return {type, "ItemType_detail_Armor_" + std::to_string(row->ArmorType)};
  };
  if (schema == "Item_Armor_Body") return armor("ItemType_Body", item.Item_Armor_Body());
  if (schema == "Item_Armor_Boot") return armor("ItemType_Boot", item.Item_Armor_Boot());
  if (schema == "Item_Armor_Glove") return armor("ItemType_Glove", item.Item_Armor_Glove());
  if (schema == "Item_Armor_Helmet") return armor("ItemType_Helmet", item.Item_Armor_Helmet());
  if (schema == "Item_Armor_Pants") return armor("ItemType_Pants", item.Item_Armor_Pants());
  if (schema == "Item_Weapon_Pistol") {
    auto row = item.Item_Weapon_Pistol();
    if (!row) return {"ItemType_Pistol", ""};
    return {"ItemType_Pistol", "ItemType_detail_weapon_" + std::to_string(row->WeaponType)};
  }
  // Schemas not matched above give two empty keys, so callers must be ready for an item without a
  // type text.
  return {"", ""};
}

bool CoreSkins::IsDropData(int32_t difficultyIndex, const MSP_NormalStage& data) {
  return HasDrop(difficultyIndex, data.DropID_List);
}
bool CoreSkins::IsDropData(int32_t difficultyIndex, const MSP_Monster& monsterData) {
  return HasDrop(difficultyIndex, monsterData.DropID_List);
}

bool CoreSkins::IsWorldNotice(const MSP_ItemData& itemData, HowGetType getType) const {
  // The way an item was obtained is tested first; ways not listed here are turned down whatever
  // the grade.
  switch (getType) {
    case HowGetType::Drop:
    case HowGetType::DungeonDrop:
    case HowGetType::RandomBox:
    case HowGetType::Compose_GradeUp:
    case HowGetType::Craft:
    case HowGetType::Costume_Compose_GradeUp:
    case HowGetType::MagicDoll_Compose_GradeUp:
    case HowGetType::ArrowQuiver_Compose_GradeUp:
      break;
    default:
      return false;
  }
  auto base = Find<MSP_Game_Base>(rows_, "Game_Base_Grade");
  if (!base) {
    GameUtils::Error("IsWorldNotice: no row Game_Base_Grade");
    return false;
  }
  // The threshold itself counts: with Var_0 at 5, an item of grade 5 is announced and one of grade
  // 4 isn't.
  return itemData.Grade >= base->Var_0;
}

std::string CoreSkins::InventoryGetEtcItemDescription(const MSP_Item_ETC& item) {
  std::string text = GameUtils::I2Format(item.DescriptionText_Key.str());
  ReplaceAll(text, "{[0]}", base::ToString(item.MakingUseCount));
  ReplaceAll(text, "{[1]}", base::ToString(item.PotionDuration));
  const auto& values = base::Items(item.PotionVar_0);
  // Placeholders for potion values are replaced just as far as the item has values; the others
  // stay in the text. The plain and the P0 form are distinct strings, so the order of replacement
  // doesn't matter. P0 is the percent format without decimals.
  if (!values.empty()) {
    ReplaceAll(text, "{[2]}", base::ToString(values[0]));
    ReplaceAll(text, "{[2:P0]}", base::ToString(values[0], "P0"));
  }
  if (values.size() >= 2) {
    ReplaceAll(text, "{[3]}", base::ToString(values[1]));
    ReplaceAll(text, "{[3:P0]}", base::ToString(values[1], "P0"));
  }
  return text;
}

std::string CoreSkins::GetItemExpressionName(const MSP_ItemData& itemData) const {
  // The parts are joined in display order. An item with reinforcement 5 and count 3 reads as the
  // grade's colour tag, "+5 ", the name, the white tag and " 3".
  std::string name = GetTextMeshProColor(GetInGameTextColorFromGrade(itemData.Grade));
  if (itemData.Reinforce > 0) name += "+" + std::to_string(itemData.Reinforce) + " ";
  if (auto definition = itemData.ItemCommonData()) {
    name += GameUtils::I2Format(definition->NameText_Key.str());
  } else {
    GameUtils::Error("GetItemExpressionName: no item schema " + itemData.Schema.str());
  }
  // Switches to white instead of closing the grade's tag, so the count and text appended later
  // don't take the grade's colour.
  name += "<color=\"white\">";
  // A count of 1 isn't shown. ETC items use the cost format; others are cut to a whole number, so
  // 3.9 shows as 3.
  if (itemData.Count > 1) {
    name += " ";
    name += itemData.IsETCType() ? CurrencyUtils::ToCostString(itemData.Count)
                                 : std::to_string(base::TruncateToInt(itemData.Count));
  }
  return name;
}

base::Color CoreSkins::GetInGameTextColorFromGrade(int32_t grade) const {
  auto row = Find<MSP_Drop_Base>(rows_, "Drop_Base_ItemGrade_InGameTextColor");
  const auto& colours = row ? base::Items(row->Var_0) : base::Items(base::List<base::Text>{});
  // Grades below 1 use entry 1, so entry 0 of the list isn't read here.
  const auto at = static_cast<size_t>(std::max(grade, 1));
  const std::string text = at < colours.size() ? colours[at].str() : std::string();
  int r = HexPair(text, 0), g = HexPair(text, 2), b = HexPair(text, 4);
  // A missing row, a short list and a malformed text all arrive here, because HexPair gives -1 for
  // text it can't read. White is the fallback.
  if (r < 0 || g < 0 || b < 0) {
    GameUtils::Error("GetInGameTextColorFromGrade: no colour for grade " + std::to_string(grade));
    return {255, 255, 255, 255};
  }
  // Channels run from 0 to 255, as GetTextMeshProColor expects: FF8000 becomes 255, 128, 0.
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 255};
}

std::string CoreSkins::GetTextMeshProColor(const base::Color& color) {
  // Six digits and the terminator fit because Channel limits each value to two digits. The alpha
  // value isn't written to the tag.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b));
  return std::string("<color=#") + hex + ">";
}

}  // namespace halvane
