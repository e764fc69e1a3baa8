#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/MSPBase.h"
#include "data/balance/ShopSchemas.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "hub/ShopLinks.h"
#include "ui/framework/ScrollerCellDataSet.h"

namespace halvane {

class UI_Shop_Item_Halvane;

// One entry of a shop row: a product, or none for an empty place.
using ShopEntry = RecordPtr<MSP_Shop>;
using ShopRows = ScrollerCellDataSet<ShopEntry>;
using ShopRow = ScrollerCellRow<ShopEntry>;

// The shop's layout of one tab: its groups in display order, each with rows of three units.
struct ShopGroupRows {
  int32_t groupType = 0;
  ShopRows rows{3};
};

// Packs the products of one tab into the listed groups, three units to a row. A product's row
// is taken (and a row that cannot hold it closed) before its visibility is asked, so a hidden
// product still shapes the rows; groups that got no row are left out.
std::vector<ShopGroupRows> LayoutShopTab(const std::vector<int32_t>& groups,
                                         const std::vector<ShopEntry>& products,
                                         const std::function<bool(const MSP_Shop&)>& isShown);
// Whether the shop window lists the product now: always for a product that stays in view
// while sold out; else not once its count is used up (a product without a limit never is),
// nor while its ad cannot be watched today or in this ad period.
bool IsShopProductListed(const MSP_Shop& product);
// The height of a group element: its rows, the taller three-unit rows and its title bar.
float ShopGroupHeight(const ShopRows& rows);
// The height of one row element.
float ShopRowHeight(const ShopRow& row);
bool IsThreeUnitCell(const MSP_Shop& product);

// A tab of the shop window's bar.
class UI_Shop_TabButton_Halvane final : public engine::Component {
 public:
  void Awake() override;
  void SetView(int32_t shopType);
  void SetOn(int32_t selectedShopType);
  void OnButtonClicked();

  int32_t _shopType = -1;
  engine::Ref<engine::GameObject> normal, selected;
  engine::Ref<engine::TextMeshText> normal_text, selected_text;
};

// One row of up to three product cells inside a group element, made from the pooled template.
class UI_Shop_ItemRow_Halvane final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "UI_Shop_ItemRow_Halvane";
  static constexpr std::string_view EmptySlotName = "Shop_EmptySlot";
  void SetView(const ShopRow& row);
  UI_Shop_Item_Halvane* SpawnItem(std::string_view name);
  void SpawnEmptySlot();
};

// A group element of the shop's list: its title bar and its rows.
class UI_Shop_ItemGroup_Halvane final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplatePath = "PopUpPools/UI_Shop_ItemGroup_Halvane";
  void Awake() override;
  void OnDestroy() override { DespawnItems(); }
  void SetView(int32_t groupType, const ShopRows& rows);
  void SetGroupInfo();
  void TitleOFF();
  void SpawnItems();
  void DespawnItems();
  void RefreshView(std::string_view) {}

  engine::Ref<engine::GameObject> Obj_TabInfo;
  engine::Ref<engine::TextMeshText> text_ShopTabName;
  engine::Ref<engine::Image> Img_ShopTab;
  engine::Ref<engine::Transform> contentParent;
  ShopRows cellDataSet{3};
  std::vector<engine::Ref<UI_Shop_ItemRow_Halvane>> scrollItemList;
  int32_t _groupType = 0;

 private:
  // The pool's hand-out of each row of scrollItemList, at the same position: a row the pool took
  // back and handed to someone else since is no longer this group's to return.
  std::vector<uint64_t> rowHandOuts_;
};

// The shop window "UI_Shop_Halvane": the tab bar and the list of product groups of one tab.
class UI_Shop_Halvane : public ShopPageLink, public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_Shop_Halvane";
  static constexpr std::string_view LastTabKey = "LatestSelectedUpShopTabIndex";
  static constexpr std::string_view TabButtonTemplate = "PopUpPools/UI_Shop_TabButton_Halvane";

  void Awake() override;
  void OnEnable() override;
  // The footer's shop page ends at the footer's top (FooterPage.h).
  void LateUpdate() override;

  engine::Task<void> RefreshView() override;
  void SetView();
  void SetTab(int32_t shopType, std::optional<int32_t> groupType = std::nullopt);
  void Click_TabButton(int32_t shopType);
  void UpdateGroupAsync(int32_t groupType);
  void JumpToGroup(int32_t groupType);
  void SaveLastBuyGroupType(int32_t groupType) { saveGroupType = groupType; }
  void JumpScrollByItemKey(int32_t index, std::string_view key);
  UI_Shop_Item_Halvane* GetInventoryItemUIByItemKey(std::string_view key) const;
  void UpdateItems();
  void Click_ProbabilityOfDisclosure();
  int32_t GetPrevTabIndex() const { return prevTabIndex; }

  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  // Run once with the window after its next SetView, then dropped.
  static inline std::function<void(UI_Shop_Halvane&)> shopAdActionCallback;

  engine::Ref<engine::Image> profileImage;
  engine::Ref<engine::Transform> parent_tab;
  engine::Ref<engine::GameObject> origin_btn_tab;
  std::vector<engine::Ref<UI_Shop_TabButton_Halvane>> tabButtons;
  engine::Ref<engine::RecyclingScroller> scrollView;
  std::vector<ShopGroupRows> dataSet;
  bool initialized = false;
  int32_t prevTabIndex = -1;
  int32_t saveGroupType = -1;
  bool GroupTitle = true;

 protected:
  void InitializeTab();
  // The stored tab, or the first tab when none is stored.
  int32_t StoredTab() const;
  void StoreTab(int32_t shopType) const;
  virtual void OnShown();
  // Whether the window is the lobby footer's shop page; the mini shop stands over any screen.
  virtual bool IsFooterPage() const { return true; }
};

}  // namespace halvane
