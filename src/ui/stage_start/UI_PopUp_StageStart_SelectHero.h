#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/Record.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/heroes/TeamEditorLink.h"
#include "ui/heroes/UI_PopUp_Heroes.h"

namespace halvane {

class Item_Hero;

// Marks the objects whose touch keeps the team editor's hero panel open (the panel itself).
class FlagScript final : public engine::Component {};

// The team editor: the five team slots of the active team (slot 0 the main hero) over the owned
// heroes in rows of five. A tapped hero opens a small panel (put in, take out, detail); putting a
// hero in, or tapping a team slot, starts placing: every slot offers to take the hero (set on an
// empty slot, change on a filled one, release on the picked member's own). A team never holds two
// heroes of one costume. The automatic choice takes the five strongest heroes of distinct
// costumes. Closing saves the team to the game server, and only then keeps it locally.
class UI_PopUp_StageStart_SelectHero final : public PopUpScript,
                                             public HeroRowSource,
                                             public TeamEditorLink,
                                             public StageStartSelectHeroLink,
                                             public engine::IRecyclingScrollerDelegate,
                                             public engine::IPointerDownHandler {
 public:
  static constexpr std::string_view Name = TeamEditorLink::PopUpName;
  static constexpr int32_t TeamSize = 5;
  static constexpr float RowSize = 86.83333f;
  static constexpr float LastRowSize = 140.0f;
  static constexpr std::string_view DuplicateToast = "UI_PopUp_StageStart_SelectHero_Warning_Text_0";
  using HeroList = std::vector<RecordPtr<MSP_HeroData>>;

  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnEnable() override;
  // While shown the popup canvas leans towards matching the width (canvasScaler at the tallest
  // screens); the portrait match comes back on hide.
  void ShowCallback() override;
  void HideCallback() override;

  // ---- openings ----
  void SetView(std::function<void()> onComplete);
  // The tutorial's: the grid is built before the last slot of the costume key is emptied, so
  // the tutorial can have the player put that hero back.
  engine::Task<void> SetView_Tutorial(std::string key, std::function<void()> onComplete);

  // ---- team slots and grid ----
  void SetView_TopHeroes() override;
  void SetSortButtons();
  engine::Task<void> Protocol_OutGame_GetHeroesSlotCount();
  void SetInventoryItemsWithoutReload() override;
  void OnSortButtonClicked(int32_t type);
  int32_t ReturnHeroIndex(int32_t index, bool isRight) const override;
  const UI_PopUp_Heroes::ScrollCellData* GetRowData(int32_t dataIndex) override;
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;
  // A grid cell was tapped: its hero's panel (none: the panel goes).
  bool OnHeroCellClicked(const RecordPtr<MSP_HeroData>& hero, Item_Hero* cell);

  // ---- placing ----
  bool CheckSelect() const override;
  void SelectCancel() override;
  void SelectObjectOnOff(bool isOn);
  void SelectHeroItem();
  void ReleaseHeroItem();
  void OnHeroReleaseButtonOnOff(int32_t index);
  void OnHeroSetButtonClicked(int32_t index);
  void OnHeroReleaseButtonClicked(int32_t index);
  void Tutorial_SetButtonClicked() { OnHeroSetButtonClicked(2); }
  void OnAutoSelectButtonClicked();
  void OnInfoButtonClicked();
  void SetHeroCampButtonClicked();
  void HideHeroPanel();

  // ---- closing ----
  void OnCloseButtonClicked() override;
  engine::Task<void> Protocol_SetHeroTeamData();
  void OnPointerDown(engine::PointerEventData& data) override;

  // ---- the tutorial's finders ----
  void JumpScrollByItemKey(const std::string& key);
  Item_Hero* GetInventoryItemUIByItemKey(const std::string& key);

  // ---- rules on their own ----
  // The five strongest heroes (by power) of distinct costumes in slots 0 on, -1 for the rest;
  // equal powers keep the set's order.
  static std::array<int32_t, TeamSize> AutoTeam(const UI_PopUp_Heroes::HeroSet& heroes,
                                                const std::function<float(const MSP_HeroData&)>& power);
  // A hero's power: its three power terms.
  static float HeroPower(const MSP_HeroData& hero);
  // The match while shown for the popup canvas's match m.
  static float ShownMatch(float canvasScaler, float m);

  // The five team slot cells, their set, change and release buttons.
  std::vector<engine::Ref<Item_Hero>> heroList;
  std::vector<engine::Ref<engine::GameObject>> btn_HeroSet, btn_HeroChange, btn_HeroRelease;
  HeroSortType _sortType = HeroSortType::Grade;
  engine::Ref<engine::RecyclingScroller> ScrollView;
  UI_PopUp_Heroes::ScrollCellDataSet CellDataSet;
  engine::Ref<engine::GameObject> text_inventoryEmpty, Btn_Sort_Grade, Btn_Sort_Level;
  engine::Ref<engine::TextMeshText> text_count;
  engine::Ref<engine::GameObject> obj_SelectHero, obj_SelectHeroPanel, obj_Highlight;
  engine::Ref<engine::GameObject> btn_Select, btn_Release;
  engine::Ref<Item_Hero> obj_SelectHeroItem;
  // The working team: slot to hero index (-1 empty).
  std::map<int32_t, int32_t> getList;
  std::vector<int32_t> setList;
  RecordPtr<MSP_HeroData> temp_heroData;
  int32_t temp_heroIndex = -1;
  int32_t _slotCount = -1;
  float canvasScaler = 0.44f;
  std::vector<int32_t> heroIndexList;
  const std::function<void()>& completion() const { return _onComplete; }

 private:
  int32_t Slot(int32_t slot) const;
  RecordPtr<MSP_HeroData> TeamHero(int32_t slot) const;
  void ReloadGrid();
  std::function<void()> _onComplete;
};

// A camp slot of the formation editor: a drop target for a hero cell.
class Item_CampSlot final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Item_CampSlot";
};

// The formation editor: the team's heroes in formation order (order 0 the leader) on a 5 x 5 grid
// of camp positions, moved by dragging onto a slot or swapped by dropping on another hero; saving
// sends the positions to the game server and keeps them for the active team. Undo lays out the
// stored positions again.
class UI_PopUp_StageStart_SelectCamp final : public PopUpScript,
                                             public engine::IPointerDownHandler,
                                             public engine::IDragHandler,
                                             public engine::IPointerUpHandler {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart_SelectCamp";
  static constexpr int32_t Side = 5;
  static constexpr float SlotStep = 92.0f;  // canvas units between slot centres
  static constexpr float HeroScale = 0.96f;
  using Position = std::pair<int32_t, int32_t>;

  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnDestroy() override;

  void SetView(std::vector<RecordPtr<MSP_HeroData>> heroData);
  engine::Task<void> SetViewAsync(std::vector<RecordPtr<MSP_HeroData>> heroData);
  void SetView_Tutorial() { SetView(_heroData); }
  void OnSaveButtonClicked();
  engine::Task<void> Protocol_SetHeroCampData();
  void OnUndoButtonClicked() { SetView(_heroData); }
  void OnCloseButtonClicked() override;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  // The 25 camp slots under slotParents, made once.
  void SpawnSlots();

  // Slot s stands for (s mod 5 - 2, s div 5 - 2); positions off the grid have no slot.
  static Position SlotPosition(int32_t slot);
  static std::optional<int32_t> PositionSlot(Position position);
  // Each order's position: the stored one while every order before it has one, the default from
  // the first order the stored map lacks (which then counts as cleared).
  static std::map<int32_t, Position> Layout(int32_t heroCount,
                                            const base::OrderedMap<int32_t, Position>& stored, bool* cleared);

  engine::Ref<engine::Transform> slotParents, heroParents;
  std::vector<RecordPtr<MSP_HeroData>> _heroData;
  std::vector<engine::Ref<Item_CampSlot>> slotList;
  std::vector<engine::Ref<Item_Hero>> heroList;
  std::map<int32_t, Position> campData;
  std::array<Position, Side * Side> array{};
  engine::Ref<engine::GameObject> obj_Drag;
  base::Vector3 obj_prevPosition;  // the dragged cell's anchored position at the press
  bool laidOut = false;  // the last layout has ended

 private:
  void ClearHeroes();
  void PlaceOn(Item_Hero& cell, int32_t slot);
  int32_t OrderOf(const engine::GameObject* cell) const;
  base::Vector2 SlotAnchor(int32_t slot) const;
  uint64_t layouts_ = 0;  // a newer layout makes an older one stop
};

// The team and formation editors behind their "PopUpPools/" templates, and the temple card's
// openings of them. Run by InstallStageStartScreens.
void InstallTeamEditors();

}  // namespace halvane
