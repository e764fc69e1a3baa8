/*
 * Answers icon look-ups from the balance rows and plugs those answers, together with the shared
 * random draws, into two global hooks. A look-up goes from table name to row type, then to the row
 * by key, then to the column by name; a miss at any step gives none. The hooks receive addresses
 * of this component's own members, so OnDestroy has to take them out before those members go.
 */
#include "hub/HubServiceBindings.h"

#include "data/balance/ColumnTable.h"
#include "data/balance/MSPManager.h"

namespace halvane {

namespace {

// The text column `column` of row `key` of one item table; none when the row is missing, and
// none when the table has no text column of that name.
template <BalanceRecord T>
std::optional<std::string> TextColumn(MSPManager& store, std::string_view key, std::string_view column) {
  const auto& rows = store.Schema<T>();
  const auto it = rows.find(std::string(key));
  if (it == rows.end() || !it->second) return std::nullopt;
  const base::Text* text = ColumnPtr<base::Text>(*it->second, column);
  if (!text) return std::nullopt;
  // A null cell in an existing column gives an empty string, so a caller can tell it from a
  // missing row or column, which gives none.
  return text->IsNull() ? std::string() : text->str();
}

}  // namespace

HubServiceBindings::StoreIcons::StoreIcons(MSPManager* store) : store_(store) {}

std::optional<std::string> HubServiceBindings::StoreIcons::ItemColumn(std::string_view schema,
                                                                      std::string_view key,
                                                                      std::string_view column) const {
  MSPManager* store = store_.Get();
  if (!store) return std::nullopt;
  // Only the tables whose rows carry an item icon are asked for one.
  if (schema == MSP_Item_ETC::SchemaName) return TextColumn<MSP_Item_ETC>(*store, key, column);
  // The row type is a template argument, so a runtime table name needs its own branch; a table
  // without one falls through to none.
  if (schema == MSP_Item_Weapon_Pistol::SchemaName)
    return TextColumn<MSP_Item_Weapon_Pistol>(*store, key, column);
  if (schema == MSP_Item_Armor_Helmet::SchemaName)
    return TextColumn<MSP_Item_Armor_Helmet>(*store, key, column);
  if (schema == MSP_Item_Armor_Body::SchemaName) return TextColumn<MSP_Item_Armor_Body>(*store, key, column);
  if (schema == MSP_Item_Armor_Pants::SchemaName)
    return TextColumn<MSP_Item_Armor_Pants>(*store, key, column);
  if (schema == MSP_Item_Armor_Glove::SchemaName)
    return TextColumn<MSP_Item_Armor_Glove>(*store, key, column);
  if (schema == MSP_Item_Armor_Boot::SchemaName) return TextColumn<MSP_Item_Armor_Boot>(*store, key, column);
  return std::nullopt;
}

std::optional<std::string> HubServiceBindings::StoreIcons::CostumeIcon(std::string_view key) const {
  MSPManager* store = store_.Get();
  if (!store) return std::nullopt;
  return TextColumn<MSP_Costume>(*store, key, "Icon");
}

void HubServiceBindings::Awake() {
  GameUtils::SetBalanceIconSource(&icons_);
  SetCurrentDropRandom(&draws_);
}

void HubServiceBindings::OnDestroy() {
  // The hooks are tested separately, so if one was rebound elsewhere, the other is still cleared.
  if (GameUtils::CurrentBalanceIconSource() == &icons_) GameUtils::SetBalanceIconSource(nullptr);
  if (CurrentDropRandom() == &draws_) SetCurrentDropRandom(nullptr);
}

}  // namespace halvane
