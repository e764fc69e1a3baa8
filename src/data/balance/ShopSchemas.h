#pragma once

#include <cstdint>

#include "data/balance/Record.h"

namespace halvane {

// Inventory constants; the game reads the row "Inventory_Base_FullWarning".
#define MSP_Inventory_Base_COLUMNS(X) \
  X(float, Var_0)                     \
  X(base::List<float>, Var_1)
HALVANE_BALANCE_RECORD(MSP_Inventory_Base, "Inventory_Base", MSP_Inventory_Base_COLUMNS);

// Slot limits of one inventory tab, row "Inventory_{0}" with the tab number (3: the hero list).
#define MSP_Inventory_COLUMNS(X)         \
  X(int32_t, BaseInventoryCount)         \
  X(int32_t, BuyInventoryCount)          \
  X(int32_t, BuyInventoryCountCost_Base) \
  X(int32_t, BuyInventoryCountCost_LVUp) \
  X(int32_t, BuyMaxCount)
HALVANE_BALANCE_RECORD(MSP_Inventory, "Inventory", MSP_Inventory_COLUMNS);

// One shop product cell. Element 24 carries a value the game has no member for: it keeps its
// place on the wire, is skipped when read and written empty. Elements 25 and 26 are the sale
// factor and the text key of its description, which the shop cells show.
#define MSP_Shop_COLUMNS(X)                         \
  X(base::List<int32_t>, OS_ID)                     \
  X(base::List<int32_t>, Server_ID_List)            \
  X(int32_t, OpenType)                              \
  X(base::Text, OpenCondition)                      \
  X(base::Text, PrefabName)                         \
  X(base::Text, PrefabBG)                           \
  X(base::Text, PrefabBG_Pattern)                   \
  X(base::Text, NameText_Key)                       \
  X(base::Text, DescriptionText_Key)                \
  X(base::Text, MailBoxTitleKey)                    \
  X(base::Text, MailBoxMessageKey)                  \
  X(base::Text, ItemIcon)                           \
  X(base::List<float>, ItemIconPosition)            \
  X(float, ItemIconScale)                           \
  X(int32_t, ShopType)                              \
  X(int32_t, GroupType)                             \
  X(int32_t, TabTypeItemIndex)                      \
  X(float, ShopItemSize)                            \
  X(int32_t, PackageType)                           \
  X(float, VIP_GetEXP)                              \
  X(int32_t, UseGoodsType)                          \
  X(float, UseGoodsCount)                           \
  X(::halvane::Unnamed<base::Text>, Unnamed_24)     \
  X(float, InApp_Sale)                              \
  X(base::Text, InApp_SaleDescription)              \
  X(int32_t, ShopItem_ChangeType)                   \
  X(base::Text, ShopItem_ChangeItem)                \
  X(int32_t, BuyType)                               \
  X(int32_t, BuyCount)                              \
  X(int32_t, SoldOutViewType)                       \
  X(int32_t, FlatRate)                              \
  X(int32_t, BuyType2_WaitingTime)                  \
  X(int32_t, LimitedPeriodSeason)                   \
  X(base::List<int32_t>, BuyType6_LimitedPeriod)    \
  X(base::Text, Get_ETC_Item_Box_Key)               \
  X(base::List<base::Text>, Get_Item_List)          \
  X(base::List<float>, Get_ItemCount_List)          \
  X(int32_t, Get_Item_Piece)                        \
  X(int32_t, FlatRate_DayCount)                     \
  X(base::List<base::Text>, FlatRate_Get_Item_List) \
  X(base::List<float>, FlatRate_Get_ItemCount_List) \
  X(int32_t, PostType)                              \
  X(base::Text, AD_MovieID)                         \
  X(int32_t, CombineVisible)                        \
  X(base::List<base::Text>, CombineButton)          \
  X(int32_t, MiniShopSticker)                       \
  X(base::Text, Specific_Popup)                     \
  X(int32_t, OpenDuration)                          \
  X(int32_t, ShowWhenTurnOn)                        \
  X(base::Text, PopupPrefabName)                    \
  X(base::Text, PopupPrefabSetting)                 \
  X(base::List<base::Text>, Get_ItemSchema_List)
HALVANE_BALANCE_RECORD(MSP_Shop, "Shop", MSP_Shop_COLUMNS);

}  // namespace halvane
