#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"

// Rows and taps the shop suites share: a free box on sale, the game-base rows the shop lays its
// tabs out by, and a press on a named button.
namespace halvane::shoptest {

// One game-base row, set on the client.
inline void SetBase(MSPManager& msp, const std::string& key, std::vector<int32_t> var2,
                    std::vector<base::Text> var3) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = base::Text(key);
  row->Var_2 = std::move(var2);
  row->Var_3 = std::move(var3);
  msp.SetRow(key, row);
}

// A one-tab shop with one group (10) on every server, and three grades' jewels and colours.
inline void SetOneTabShopBase(MSPManager& msp) {
  SetBase(msp, "Game_Base_ServerChange", {}, {"[0,3]"});
  SetBase(msp, "Game_Base_Shop_Tab_Array", {}, {"[0]", "[0]", "[0]", "[0]"});
  SetBase(msp, "Game_Base_Shop_Group_Array", {}, {"[10]", "[10]", "[10]", "[10]"});
  SetBase(msp, "Game_Base_Shop_Group_Localizing", {10}, {"UI_Shop_Group_10"});
  SetBase(msp, "Game_Base_Common_Grade_JewelImage", {1, 2, 3}, {"Jewel_1", "Jewel_2", "Jewel_3"});
  SetBase(msp, "Game_Base_Common_Grade_Text_Color", {1, 2, 3}, {"aaaaaa", "55ff55", "5599ff"});
}

// A box for free in the shop's first tab (group 10) on every server: buying it opens `popup` and
// hands out the item `boxKey`.
inline RecordPtr<MSP_Shop> FreeBoxProduct(const std::string& key, const std::string& popup,
                                          const std::string& boxKey) {
  auto product = std::make_shared<MSP_Shop>();
  product->Key = base::Text(key);
  product->OS_ID = std::vector<int32_t>{0};
  product->Server_ID_List = std::vector<int32_t>{0, 1, 2, 3};
  product->NameText_Key = base::Text("Name_Shop_HeroBox_100");
  product->DescriptionText_Key = base::Text("Description_Shop_HeroBox_100");
  product->ItemIcon = base::Text("0");
  product->PrefabName = base::Text("UI_Shop_Item_Cell");
  product->PrefabBG = base::Text("0");
  product->PrefabBG_Pattern = base::Text("0");
  product->AD_MovieID = base::Text("0");
  product->Specific_Popup = base::Text(popup);
  product->Get_ETC_Item_Box_Key = base::Text(boxKey);
  product->Get_Item_List = std::vector<base::Text>{base::Text("0")};
  product->Get_ItemCount_List = std::vector<float>{0};
  product->PopupPrefabName = base::Text("UI_Popup_Shop_Description_Halvane_Normal");
  product->PopupPrefabSetting = base::Text("{}");
  product->CombineVisible = 1;
  product->ShopType = 0;
  product->GroupType = 10;
  product->ShopItemSize = 1;
  product->SoldOutViewType = 1;
  product->UseGoodsType = 0;
  product->UseGoodsCount = 0;
  return product;
}

// Presses the button at `path` under `root`; false where there is none or it is hidden.
inline bool TapButton(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
  if (!button || !button->gameObject()->activeInHierarchy()) return false;
  button->Press();
  return true;
}

}  // namespace halvane::shoptest
