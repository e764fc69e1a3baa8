/*
 * Turns grades, keys and enum values into resource paths and loads the sprites at them. Most
 * getters only put a fixed folder or file prefix before their argument and pass the result to one
 * loader. Item and costume icons take a detour: their names come from the balance data, read
 * through a source that is bound at run time and shared by the lookups. Until SetBalanceIconSource
 * has been called, those lookups find nothing.
 */
#include "core/GameUtilsSprite.h"

#include <array>

#include "common/GameUtilsLog.h"

namespace halvane::GameUtils {

namespace {
// Returns a reference to the static pointer itself, so the setter can assign through it and the
// lookups read the same variable.
const BalanceIconSource*& IconSource() {
  static const BalanceIconSource* source = nullptr;
  return source;
}

// The fixed key of the base hero costume, the fallback of every hero icon.
constexpr std::string_view kBaseCostume = "Costume_2_1000";

constexpr std::array<std::string_view, 6> kEquipmentSchemas = {
    "Item_Weapon_Pistol", "Item_Armor_Helmet", "Item_Armor_Body",
    "Item_Armor_Pants",   "Item_Armor_Glove",  "Item_Armor_Boot",
};

// The match is exact and case-sensitive, so a new equipment table must be added to the list above
// before its icons resolve.
bool IsEquipment(std::string_view schema) {
  for (std::string_view s : kEquipmentSchemas)
    if (s == schema) return true;
  return false;
}

SpritePtr Load(std::string path) { return platform::Resources::Instance().LoadSprite(path); }

// The number is appended without padding: "BG/Img_ItemBg_Grade_" and 7 give
// "BG/Img_ItemBg_Grade_7".
std::string WithNumber(std::string_view prefix, int32_t n) { return std::string(prefix) + std::to_string(n); }
}  // namespace

// Only the pointer is kept. The source must outlive its use here, or be replaced by null first.
void SetBalanceIconSource(const BalanceIconSource* source) { IconSource() = source; }
const BalanceIconSource* CurrentBalanceIconSource() { return IconSource(); }

SpritePtr GetIcon(std::string_view path) { return Load(std::string(path)); }
SpritePtr GetIllustIcon(std::string_view path) { return Load(std::string(path)); }
SpritePtr GetIconPath(std::string_view path) { return Load("Icons/" + std::string(path)); }
SpritePtr GetBGIcon(std::string_view path) { return Load("BG/" + std::string(path)); }
SpritePtr GetShopIcon(std::string_view path) { return Load("Icons/Shop/" + std::string(path)); }
SpritePtr GetHeroSkinIcon(std::string_view hero) { return Load("Icons/Hero/" + std::string(hero)); }
SpritePtr GetHeroIcon(std::string_view iconKey) { return Load("Icons/Hero/" + std::string(iconKey)); }
SpritePtr GetPropertyIcon(std::string_view property) { return Load("Icons/Items/" + std::string(property)); }
SpritePtr GetGrowthButtonIcon(std::string_view name) { return Load("Icons/IngameBtn/" + std::string(name)); }
SpritePtr GetETCIcon(std::string_view iconKey) { return Load("Icons/ETC/" + std::string(iconKey)); }
SpritePtr GetItemBG(int32_t grade) { return Load(WithNumber("BG/Img_ItemBg_Grade_", grade)); }
SpritePtr GetSkinBG(int32_t grade) { return Load(WithNumber("Icons/Hero/Img_Hero_Grade_", grade)); }
SpritePtr GetOutGameHeroGradeBG(int32_t grade) { return Load(WithNumber("Grade_Bg/Img_Hero_Grade_", grade)); }
SpritePtr GetOutGameItemGradeBG(int32_t grade) {
  return Load(WithNumber("Icons/Grade_Bg/Img_Hero_Grade_", grade));
}
SpritePtr GetHeroInGameBG(int32_t grade) {
  return Load(WithNumber("Icons/Hero/Img_Hero_InGameGrade_", grade));
}
SpritePtr GetAtkTypeIcon(int32_t classes) {
  return Load(WithNumber("Icons/Class/Icon_Class_Hero_", classes));
}

SpritePtr GetElementalIcon(GameDefine::ElementalType elementalType) {
  return Load(WithNumber("Icons/Items/Icon_Elemental_", ToInt(elementalType)));
}

SpritePtr GetInGameElementalIcon(GameDefine::ElementalType elementalType) {
  return Load(WithNumber("Icons/Items/Ingame_Icon_Elemental_", ToInt(elementalType)));
}

// Grade 4 with isBackView and isHero set gives
// "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_Back_4".
SpritePtr GetRandomBoxBG(int32_t grade, bool isBackView, bool isHero) {
  const std::string side = isBackView ? "Back" : "Front";
  const std::string stem = isHero ? "Icons/Items/RandomBoxCard/Img_Hero_RandomBox_Card_"
                                  : "Icons/Items/RandomBoxCard/Img_RandomBox_Card_";
  return Load(stem + side + "_" + std::to_string(grade));
}

// Uses the same path as GetItemBG but returns the load request instead of the sprite, so the two
// paths must change together.
SpriteRequest GetItemBGAsync(int32_t grade) {
  return platform::Resources::Instance().LoadSpriteAsync(WithNumber("BG/Img_ItemBg_Grade_", grade));
}

SpriteRequest GetItemIconFromTypeAsync(std::string_view type) {
  return platform::Resources::Instance().LoadSpriteAsync("Icons/Items/" + std::string(type));
}

SpritePtr GetIconToSchema(std::string_view schema, std::string_view icon) {
  if (!IsEquipment(schema)) return nullptr;
  return Load("Icons/" + std::string(icon));
}

// The schema decides which column holds the icon name. An unsupported schema returns an empty
// record silently, while a missing row also logs an error.
ItemInfo GetItemInfoData(std::string_view schema, std::string_view key) {
  std::string_view column;
  if (schema == "Item_ETC") {
    column = "ItemIcon";
  } else if (IsEquipment(schema)) {
    column = "ItemIcon_0";
  } else {
    return {};
  }
  const BalanceIconSource* source = IconSource();
  // An unbound source is treated like a missing row, so it ends in the same error line.
  std::optional<std::string> icon = source ? source->ItemColumn(schema, key, column) : std::nullopt;
  if (!icon) {
    Error("Is Key Not Found " + std::string(key));
    return {};
  }
  return {std::move(*icon)};
}

SpritePtr GetSkinIcon(std::string_view key) {
  const BalanceIconSource* source = IconSource();
  if (!source) return nullptr;
  // An empty key skips the first query and goes straight to the base costume.
  std::optional<std::string> icon = key.empty() ? std::nullopt : source->CostumeIcon(key);
  if (!icon) icon = source->CostumeIcon(kBaseCostume);
  if (!icon) return nullptr;  // not even the base costume: no picture, and no search for it
  // The costume's icon text is used as the complete path; no "Icons/" prefix is added, unlike in
  // GetIconToSchema.
  return GetIcon(*icon);
}

// Only grades 2, 4, 7 and 15 have their own colour; others, such as 3, keep the grey 696969.
base::Color GetBGColor(int32_t grade) {
  std::string_view hex = "696969";
  switch (grade) {
    case 2:
      hex = "fff9c4";
      break;
    case 4:
      hex = "92BE86";
      break;
    case 7:
      hex = "1d7fa8";
      break;
    case 15:
      hex = "a33b3b";
      break;
    default:
      break;
  }
  return base::Color::ParseHtmlString("#" + std::string(hex)).value_or(base::Color::black());
}

}  // namespace halvane::GameUtils
