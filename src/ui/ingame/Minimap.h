#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Vector2.h"
#include "common/GameDefine.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"
#include "save/StageFloorPass.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/ingame/Item_SelectAuto.h"

namespace halvane {

class StageDataSet;
class UI_PopUp_MiniMap_SelectWay;

// One path segment between two room nodes.
class MinimapLine : public engine::Component {
 public:
  void Awake() override;
  void init();
  engine::RectTransform* rectTransform() const { return _rectTransform.Get(); }
  float defaultWidth = 24;
  float defaultHegiht = 36;
  engine::Ref<engine::RectTransform> _rectTransform;
};

// One room node of a floor drawing.
class MinimapNodeItem : public engine::Component {
 public:
  void Awake() override;

  void SetNextClickable(bool on);
  void SetActive(bool on) { gameObject()->SetActive(on); }
  void SetPos(int32_t floorNumber, int32_t lineNumber, int32_t roomIndex);
  void SetState(MinimapNodeState state);
  void SetAutoSelected(bool on, int32_t time);
  void OnNextButtonClicked();
  engine::RectTransform* rectTransform() const { return _rectTransform.Get(); }
  // The sprite the node shows now.
  const std::string& ShownSprite() const;

  engine::Ref<engine::Image> _bg;
  std::string _playerOnStep = "UI_MiniMap_Player_OnStep", _playerNotOnStep = "UI_MiniMap_Player_NotOnStep",
              _playerOnDead = "UI_MiniMap_Player_OnDead", _boxOnStep = "UI_MiniMap_Box_OnStep",
              _boxNotOnStep = "UI_MiniMap_Box_NotOnStep", _bossOnStep = "UI_MiniMap_Boss_OnStep",
              _bossNotOnStep = "UI_MiniMap_Boss_NotOnStep",
              _middleBossOnStep = "UI_MiniMap_MiddleBoss_OnStep",
              _middleBossNotOnStep = "UI_MiniMap_MiddleBoss_NotOnStep",
              _stairOnStep = "UI_MiniMap_Stair_OnStep", _stairNotOnStep = "UI_MiniMap_Stair_NotOnStep";
  engine::Ref<engine::GameObject> _playerOnCurrent;
  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Ref<Item_SelectAuto> item_SelectAuto;
  MinimapNodeState currentState = MinimapNodeState::Blind;
  bool CanClickable = false;
  // Whether the node pulses as a next room (the animator's "Scaler").
  bool scaler = false;
  int32_t floor = 0, line = 0, index = 0;
  engine::Ref<UI_PopUp_MiniMap_SelectWay> UI_SelectWay;
};

// One line of room nodes, left to right.
class MinimapNode : public engine::Component {
 public:
  void Awake() override;
  // Node i; a negative i (or one past the end) is an error and gives none.
  MinimapNodeItem* Item(int32_t i) const;
  int32_t Length() const { return static_cast<int32_t>(nodes.size()); }
  std::vector<engine::Ref<MinimapNodeItem>> nodes;
};

// One floor: its lines of room nodes, bottom first, and the path segments between the rooms taken.
class MinimapNodeGroup : public engine::Component {
 public:
  using NextRooms = std::set<std::pair<int32_t, int32_t>>;  // (line from 1, room index)

  void Awake() override;
  // Draws the floor; in the route-choice mode the current room's exits are the next rooms.
  void SetFloorData(int32_t floorNumber, const MiniMapViews& miniMapViews,
                    const std::optional<serialization::StringGrid>& minimapRoom,
                    const StageFloorPass& passWay, GameDefine::MiniMapType miniMapType,
                    bool markNextRooms = true);
  // The drawing with the next rooms given; false (logged) when the floor data is faulty.
  bool DrawFloor(int32_t floorNumber, const MiniMapViews& miniMapViews,
                 const std::optional<serialization::StringGrid>& minimapRoom, const StageFloorPass& passWay,
                 const NextRooms& nextRooms);
  // The exits of the running stage's current room as next-room pairs.
  static NextRooms CurrentExits();
  void ClearVariable();
  const std::vector<engine::Ref<MinimapLine>>& Lines() const { return _minimapLines; }

  engine::Ref<engine::TextMeshText> _floorText;
  std::vector<engine::Ref<MinimapNode>> _nodesLine;
  engine::Ref<engine::RectTransform> _line;
  std::vector<base::Vector2> _linkedplayerStepNode;
  std::vector<engine::Ref<MinimapLine>> _minimapLines;

 private:
  MinimapLine* TakeLine();
  // Segments handed back, parked inactive for the next drawing.
  std::vector<engine::Ref<MinimapLine>> parked_;
};

// The result screen's minimap: every floor of the finished stage with the path taken and, after a
// defeat, where the party fell.
class UI_Popup_MiniMap : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_MiniMap";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;

  void Init(std::shared_ptr<StageDataSet> stageDataSet, bool isFail);
  void ClearVariable();
  // Times the drawing ran (a second Init for the same result draws nothing).
  int32_t drawings = 0;

  engine::Ref<engine::TextMeshText> _titleText;
  std::vector<engine::Ref<MinimapNodeGroup>> _groups;
  std::shared_ptr<StageDataSet> _stageDataSet;
  StageFloorPass _playerWay;
  std::map<int32_t, int32_t> _floorToLine;

 private:
  engine::Task<void> Draw(std::shared_ptr<StageDataSet> stage, bool isFail);
};

// The route choice after a cleared room with several ways on: the current floor with the rooms
// the party may go to next; a tap, the countdown or the automatic badge picks one.
class UI_PopUp_MiniMap_SelectWay : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_PopUp_MiniMap_SelectWay";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void ShowCallback() override;
  void OnDisable() override { ResetTimers(); }

  void Init(std::shared_ptr<StageDataSet> stageDataSet);
  engine::Task<void> InitAsync(std::shared_ptr<StageDataSet> stageDataSet);
  void Select(int32_t roomIndex);
  void AddSelectable(int32_t roomIndex, MinimapNodeItem* item);
  void StartAutoSelect();
  void Select_Delayed(int32_t position);
  static bool IsAutoSelect();
  void ResetTimers();

  engine::Ref<engine::TextMeshText> _titleText;
  engine::Ref<engine::TextMeshText> Text_countdown;
  engine::Ref<engine::GameObject> Obj_AutoSelect;
  engine::Ref<MinimapNodeGroup> _groups;
  std::shared_ptr<StageDataSet> _stageDataSet;
  StageFloorPass _playerWay;
  int32_t countdown = 999;
  float timer = 0;
  std::map<int32_t, int32_t> _floorToLine;
  engine::Subscription _disposable;
  std::vector<std::pair<int32_t, engine::Ref<MinimapNodeItem>>> minimapNodeItems;
  bool immediateSelect = false;
  // The room the last pick asked the current room to open (-1 before one).
  int32_t selected = -1;
};

}  // namespace halvane
