/*
 * Finds an item's definition row in the current balance store and wraps it in a common view. The
 * typed getters share one lookup by Key, run afresh on each call; ItemCommonData chooses one of
 * them by Schema and keeps the view it builds.
 */
#include "data/balance/MSP_ItemData.h"

#include <string_view>

#include "data/balance/BalanceRows.h"
#include "data/balance/CommonItemDropData.h"

namespace halvane {

namespace {

// T alone decides which schema is searched. The returned pointer shares ownership of the row, so a
// caller can hold it after the store replaces that schema's rows.
template <class T>
RecordPtr<T> Definition(const base::Text& key) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows || key.IsNull()) return nullptr;
  const auto& schema = rows->Rows<T>();
  const auto found = schema.find(key.str());
  return found == schema.end() ? nullptr : found->second;
}

}  // namespace

RecordPtr<MSP_Item_ETC> MSP_ItemData::Item_ETC() const { return Definition<MSP_Item_ETC>(Key); }
RecordPtr<MSP_Costume> MSP_ItemData::Costume() const { return Definition<MSP_Costume>(Key); }
RecordPtr<MSP_Item_Weapon_Pistol> MSP_ItemData::Item_Weapon_Pistol() const {
  return Definition<MSP_Item_Weapon_Pistol>(Key);
}
RecordPtr<MSP_Item_Armor_Helmet> MSP_ItemData::Item_Armor_Helmet() const {
  return Definition<MSP_Item_Armor_Helmet>(Key);
}
RecordPtr<MSP_Item_Armor_Body> MSP_ItemData::Item_Armor_Body() const {
  return Definition<MSP_Item_Armor_Body>(Key);
}
RecordPtr<MSP_Item_Armor_Pants> MSP_ItemData::Item_Armor_Pants() const {
  return Definition<MSP_Item_Armor_Pants>(Key);
}
RecordPtr<MSP_Item_Armor_Glove> MSP_ItemData::Item_Armor_Glove() const {
  return Definition<MSP_Item_Armor_Glove>(Key);
}
RecordPtr<MSP_Item_Armor_Boot> MSP_ItemData::Item_Armor_Boot() const {
  return Definition<MSP_Item_Armor_Boot>(Key);
}

std::shared_ptr<CommonItemDropData> MSP_ItemData::ItemCommonData() const {
  if (itemCommonData_) return itemCommonData_;
  const std::string_view schema = Schema.str();
  // Nothing is cached for a null Schema, so a call made after Schema is filled in still builds the
  // view.
  if (Schema.IsNull()) return itemCommonData_;
  // A getter's null result is wrapped too: with Schema "Item_ETC" and a Key without a row, a view
  // of defaults is cached, so the row must be in the store before the first call.
  if (schema == "Item_Weapon_Pistol") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Weapon_Pistol());
  } else if (schema == "Item_Armor_Helmet") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Armor_Helmet());
  } else if (schema == "Item_Armor_Body") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Armor_Body());
  } else if (schema == "Item_Armor_Pants") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Armor_Pants());
  } else if (schema == "Item_Armor_Boot") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Armor_Boot());
  } else if (schema == "Item_Armor_Glove") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_Armor_Glove());
  } else if (schema == "Item_ETC") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Item_ETC());
  } else if (schema == "Costume") {
    itemCommonData_ = std::make_shared<CommonItemDropData>(Costume());
  }
  return itemCommonData_;
}

}  // namespace halvane
