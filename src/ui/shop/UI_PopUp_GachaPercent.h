#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "data/balance/ShopSchemas.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/ItemCells.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"

namespace halvane {

// One possible result of a box and its chance, a fraction from 0 to 1.
using GachaResult = std::pair<RecordPtr<MSP_ItemData>, float>;
// The results by grade, highest grade first.
using GachaGroups = std::map<int32_t, std::vector<GachaResult>, std::greater<>>;

// A chance as the popup writes it: the fraction in percent with two decimals ("33.33%").
std::string GachaPercentText(float fraction);

// One result row of a group: the item's cell, its name and its chance, on a stripe every other
// row. A pooled object ("Item_GachaItem").
class Item_GachaItem final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Item_GachaItem";

  void SetData(const RecordPtr<MSP_ItemData>& item, float fraction, bool stripe);
  // The name text key of the item's definition row; empty for a schema that is no item.
  static std::string GetI2Key(const MSP_ItemData& item);

  engine::Ref<Item_Item> Item;
  engine::Ref<engine::TextMeshText> Item_Name, Item_Probability;
  engine::Ref<engine::GameObject> BG;
};

// One grade of the list: the grade's jewel and coloured name, the group's summed chance, and a
// row per result spawned from the pool under Content.
class UI_GachaPercent_ItemGroup final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "UI_GachaPercent_ItemGroup";

  void SetData(const std::vector<GachaResult>& results, int32_t grade);
  void SpawnItems();
  void DespawnItems();
  void DespawnItem(Item_GachaItem* row);

  engine::Ref<engine::Image> Jewel;
  engine::Ref<engine::TextMeshText> text_Grade, text_probability;
  engine::Ref<engine::RectTransform> Content;
  std::vector<GachaResult> cellDataSet;
  std::vector<engine::Ref<Item_GachaItem>> scrollItemList;
};

// The draw-rate popup "UI_PopUp_GachaPercent": what a random box can give, one group per grade
// from the highest, each with its summed chance, and a row per result with its own chance. A
// result the box's weights leave at 0 is not listed. Broken box data (missing weights, a row the
// server does not deliver, a grade without a jewel) is logged and the rest is still shown.
class UI_PopUp_GachaPercent final : public GachaPercentPopupLink, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr float RowHeight = 72;

  void Awake() override;

  engine::Task<void> SetData(RecordPtr<MSP_RandomBox> box) override;
  void Hide();
  // The display item of one result: its key, schema and the grade of its definition row; a
  // missing weapon or hero row is fetched from the server first and kept in the store.
  static engine::Task<RecordPtr<MSP_ItemData>> TupleToItemData(std::string key, std::string schema);

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  // The height of a group of that many results: a row each and one for the group's head.
  static float GroupHeight(size_t results) { return RowHeight * static_cast<float>(results) + RowHeight; }

  engine::Ref<engine::RecyclingScroller> _scroller;
  std::string ItemGroup = "PopUpPools/UI_GachaPercent_ItemGroup";
  engine::Ref<engine::TextMeshText> Text_Title, Text_Close;
  GachaGroups Datas;

 private:
  // The grade at a list position, positions counting the grades from the highest.
  const std::vector<GachaResult>* GroupAt(int32_t index, int32_t* grade) const;
  // Bumped by every fill: a fill still waiting for the server when another starts stops there.
  int64_t fillRun_ = 0;
};

// The draw-rate screens' component types, for the templates that name them.
void RegisterGachaPercentTypes();

}  // namespace halvane
