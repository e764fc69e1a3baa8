#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/balance/MSP_HeroData.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/ui/RecyclingScroller.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"

namespace halvane {

// One row of five hero cells in a recycling list. Each slot's cell comes from the "OutGamePools"
// pool under the slot's anchor and is reused on every fill; the four fills differ only in the
// marks they put on the cells.
class UI_Hero_HeroRow_5 final : public engine::RecyclingCellView {
 public:
  static constexpr std::string_view TemplateName = "UI_Hero_HeroRow_5";
  static constexpr std::string_view SelectHeroPopUp = "UI_PopUp_StageStart_SelectHero";
  static constexpr std::string_view StageStartPreparePopUp = "UI_PopUp_StageStartPrepare";
  using HeroList = std::vector<RecordPtr<MSP_HeroData>>;

  void Awake() override;
  void OnDisable() override;

  // Plain row (hero list, team editor): a hero is selected exactly when selectedList holds that
  // very record. spacing -1 keeps the layout's own.
  void SetData(int32_t dataIndex, const UI_PopUp_Heroes::ScrollCellData& scrollData,
               Item_Hero::ClickHandler onClickExcept, const HeroList* selectedList, int32_t spacing);
  // Dissolution tab: team members cannot be chosen; then the selection as in SetData.
  void SetData_Dissolution(int32_t dataIndex, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                           Item_Hero::ClickHandler onClickExcept, const HeroList* selectedList,
                           int32_t spacing);
  // Line-up screen: team members are selected.
  void SetData_StageStartPrepare(int32_t dataIndex, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                                 Item_Hero::ClickHandler onClickExcept);
  // Advance tab: marks by unique id against the target and the three lists, which the row keeps
  // for its refresh.
  void SetData_Advance(int32_t dataIndex, const UI_PopUp_Heroes::ScrollCellData& scrollData,
                       Item_Hero::ClickHandler onClickExcept, RecordPtr<MSP_HeroData> advanceItem,
                       HeroList selectedList, HeroList canSelectList, HeroList cantSelectList);
  // Reads the row again from the first open screen that owns hero rows.
  void RefreshCellView() override;

  // The cell under the anchor: the one already there, else one from the pool.
  Item_Hero* SpawnPiece(engine::Transform* parent, std::string_view cellTemplate);
  // Sends the anchor's cell back to the pool.
  void DespawnPiece(engine::Transform* parent);

  std::vector<std::string> slotPaths, parentPaths;    // from the template, below the row
  std::string cellTemplate{Item_Hero::TemplateName};  // the template of Items' first cell
  std::vector<engine::Ref<engine::GameObject>> Slots;
  std::vector<engine::Ref<engine::Transform>> ItemParents;

  const RecordPtr<MSP_HeroData>& materialItem() const { return _materialItem; }
  // The advance tab's target as the row marks it; cleared when the tab is left.
  void SetMaterialItem(RecordPtr<MSP_HeroData> item) { _materialItem = std::move(item); }
  void ClearMaterialItem() { _materialItem = nullptr; }

 private:
  void ResolvePaths();
  void SetSpacing(int32_t spacing);
  // The common fill; mark runs on each hero cell after its SetView.
  template <class Mark>
  void Fill(int32_t index, const UI_PopUp_Heroes::ScrollCellData& scrollData, Mark mark);

  RecordPtr<MSP_HeroData> _materialItem;
  HeroList _selectedList, _canselectedList, _cantselectedList;
  Item_Hero::ClickHandler _onClickExcept;
};

// Whether the hero is in the account's current team (by its index in the hero data set).
bool IsTeamMember(const MSP_HeroData& hero);

}  // namespace halvane
