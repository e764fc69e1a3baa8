/*
 * Draws a stage's floors as rooms joined by path segments, for the result popup and for the route
 * choice. Both popups take a copy of the saved path with its last room marked, wait until the
 * floor records are cached, then hand the floors they show to a MinimapNodeGroup. For the route
 * choice the group also matches the running room's exits to nodes, and each matching node
 * registers itself with the open popup. A click, the badge or the count-down then ends in Select,
 * which opens the door and hides the popup.
 */
#include "ui/ingame/Minimap.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StageSchemas.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "save/ZF_TileProperty_Type.h"
#include "ui/framework/UITextLocalize.h"
#include "world/maps/MapExits.h"
#include "world/maps/StageMap.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

constexpr float SegmentWidth = 24;
// Segments have fixed lengths, not the measured distance: 36 between rooms with the same x, 48
// between rooms shifted sideways.
constexpr float StraightLength = 36;
constexpr float AsideLength = 48;
constexpr float RadToDeg = 57.29578f;

// True only when all bits of flag are set, so a combined flag doesn't match on a part of it.
bool Has(MinimapNodeState state, MinimapNodeState flag) { return (state & flag) == flag; }

// The anchored position of a node in its group's frame: the lines and the segments' parent
// share that frame.
base::Vector2 GroupPosition(const MinimapNodeItem& node) {
  base::Vector2 p = node.rectTransform() ? node.rectTransform()->anchoredPosition() : base::Vector2{};
  // A node's position is relative to its line, so the line's offset is added: a node at (40, 0) in
  // a line at (0, 120) gives (40, 120). Only this one parent level counts.
  if (engine::Transform* parent = node.transform()->parent())
    if (auto* line = parent->gameObject()->GetComponent<engine::RectTransform>())
      p = p + line->anchoredPosition();
  return p;
}

// Picks one room kind from the view bits. The first match wins, and a view with none of them
// becomes Blind; DrawFloor adds the player's bits afterwards.
MinimapNodeState StateFromView(MSP_TileDataSet::MSP_Enum_MiniMapView view) {
  const auto has = [view](MSP_TileDataSet::MSP_Enum_MiniMapView flag) {
    return (static_cast<int32_t>(view) & static_cast<int32_t>(flag)) != 0;
  };
  using V = MSP_TileDataSet::MSP_Enum_MiniMapView;
  // A room marked both middle boss and boss is drawn as a middle-boss room.
  if (has(V::MiddleBoss)) return MinimapNodeState::MiddleBossStep;
  if (has(V::Boss)) return MinimapNodeState::BossStep;
  if (has(V::Stair)) return MinimapNodeState::StairStep;
  if (has(V::ChestBox)) return MinimapNodeState::BoxStep;
  return MinimapNodeState::Blind;
}

// Every floor of the stage missing from the floor cache is fetched and cached, in turn. Only a
// stage with its own stage row (keyed by the stage's key, "Chapter{0}_Stage{1}") that plays on
// tile maps has floor records; a Normal stage's floor is its default room and has none. The
// records are only cached: the running floor stays the one the party is on.
engine::Task<void> CacheFloors(std::shared_ptr<StageDataSet> stage) {
  StageManager* owner = StageManager::Current();
  Core* hub = Core::Instance();
  if (!owner || !hub || !hub->mspManager) co_return;
  if (!hub->mspManager->NormalStage().count(stage->stageLevel.str())) co_return;
  if (!StageDataUtils::CheckLoadTileMap(stage->stageType)) co_return;
  // The stage manager can go away during a wait, so the raw owner is used again only after this
  // reference is checked. The stage itself stays alive through the shared_ptr taken by value.
  engine::Ref<StageManager> alive(owner);
  const int32_t floors = stage->floorMapDatas ? static_cast<int32_t>(stage->floorMapDatas->size()) : 0;
  // Floor numbers start at 1 in the keys, while floorMapDatas is only asked for its size.
  for (int32_t f = 1; f <= floors; ++f) {
    const std::string key = StageManager::GetFloorDataKey(stage->chapterLevel, stage->level, f);
    if (owner->FloorDatas.count(key)) continue;
    co_await owner->CacheFloor(key);
    if (!alive) co_return;
  }
}

// Looks only in the cache and answers null for a floor that isn't there, so callers wait for
// CacheFloors first.
RecordPtr<MSP_PackageData_FloorMapData> CachedFloor(const StageDataSet& stage, int32_t floor) {
  StageManager* owner = StageManager::Current();
  if (!owner) return nullptr;
  const auto it =
      owner->FloorDatas.find(StageManager::GetFloorDataKey(stage.chapterLevel, stage.level, floor));
  return it != owner->FloorDatas.end() ? it->second : nullptr;
}

// The path read for drawing with its last floor's last line marked (never saved).
StageFloorPass MarkedPath(MinimapNodeState mark) {
  Core* hub = Core::Instance();
  StageFloorPass path =
      hub && hub->userSecureDataManager ? hub->userSecureDataManager->GetStageFloorPass() : StageFloorPass{};
  // Only the back entry is marked: if that is floor 2 and its last line is 3, just datas[2][3]
  // changes. An empty path, or a last floor without lines, is returned unmarked.
  if (!path.datas.empty()) {
    const int32_t lastFloor = path.datas.back().first;
    if (!path.datas.back().second.empty()) {
      const int32_t lastLine = path.datas.back().second.back().first;
      path.datas[lastFloor][lastLine].state = mark;
    }
  }
  return path;
}

void BindTitle(engine::TextMeshText* title, const StageDataSet& stage) {
  UiText::I2Format(title, "UI_PopUp_StageStart_Title",
                   {TextValue(stage.chapterLevel), TextValue(stage.level)});
}

}  // namespace

// ---- segment ----

void MinimapLine::Awake() { _rectTransform = gameObject()->GetComponent<engine::RectTransform>(); }

// A reused segment still has the rotation of its last drawing, so each use starts from identity.
void MinimapLine::init() { transform()->SetLocalRotation(base::Quaternion::identity()); }

// ---- node ----

void MinimapNodeItem::Awake() {
  _rectTransform = gameObject()->GetComponent<engine::RectTransform>();
  if (!_bg) _bg = gameObject()->GetComponent<engine::Image>();
  if (!_playerOnCurrent) _playerOnCurrent = gameObject()->FindChild("PlayerOnCurrent");
  if (!item_SelectAuto)
    if (engine::GameObject* badge = gameObject()->FindChild("SelectAuto"))
      item_SelectAuto = badge->GetComponent<Item_SelectAuto>();
  // The click stays subscribed for good; CanClickable decides in the handler whether it counts.
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnNextButtonClicked(); });
}

// Turning a node on also offers it to the route choice under its index. SetPos must run before,
// since it sets both the index and UI_SelectWay; otherwise the node would register under an old
// index or not at all. Turning it off hides the badge too, which ends a running count-down.
void MinimapNodeItem::SetNextClickable(bool on) {
  if (!on && item_SelectAuto) item_SelectAuto->gameObject()->SetActive(false);
  CanClickable = on;
  scaler = on;
  if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetBool("Scaler", on);
  if (on && UI_SelectWay) UI_SelectWay->AddSelectable(index, this);
}

void MinimapNodeItem::SetPos(int32_t floorNumber, int32_t lineNumber, int32_t roomIndex) {
  floor = floorNumber;
  line = lineNumber;
  index = roomIndex;
  // Cleared first, so a node placed while the route choice isn't open has no popup to report to.
  UI_SelectWay = nullptr;
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager)
    if (engine::GameObject* open = hub->uiPopUpManager->GetOpen(UI_PopUp_MiniMap_SelectWay::Name))
      UI_SelectWay = open->GetComponent<UI_PopUp_MiniMap_SelectWay>();
}

// Chooses the sprite in a fixed order: dead, boss, middle boss, box, stair, plain. PlayerOnDead is
// compared as the whole value, because DrawFloor replaces the room kind with it. The other kinds
// are bits that combine with PlayerOnStep: StairStep with it shows _stairOnStep, without it
// _stairNotOnStep.
void MinimapNodeItem::SetState(MinimapNodeState state) {
  const bool on = Has(state, MinimapNodeState::PlayerOnStep);
  const std::string* sprite = nullptr;
  if (state == MinimapNodeState::PlayerOnDead)
    sprite = &_playerOnDead;
  else if (Has(state, MinimapNodeState::BossStep))
    sprite = on ? &_bossOnStep : &_bossNotOnStep;
  else if (Has(state, MinimapNodeState::MiddleBossStep))
    sprite = on ? &_middleBossOnStep : &_middleBossNotOnStep;
  else if (Has(state, MinimapNodeState::BoxStep))
    sprite = on ? &_boxOnStep : &_boxNotOnStep;
  else if (Has(state, MinimapNodeState::StairStep))
    sprite = on ? &_stairOnStep : &_stairNotOnStep;
  else
    sprite = on ? &_playerOnStep : &_playerNotOnStep;
  if (_bg && _bg->sprite() != *sprite) _bg->SetSprite(*sprite);
  // Each look also has its own tint, so the kinds read apart where the sprites have no images.
  if (_bg) {
    // Matched below by the address of the chosen member, not by its text, so two looks that hold
    // the same sprite name still get their own tints.
    const std::pair<const std::string*, base::Color> tints[] = {
        {&_playerOnDead, base::Color(0.55f, 0.08f, 0.1f, 1)},
        {&_bossOnStep, base::Color(0.95f, 0.3f, 0.25f, 1)},
        {&_bossNotOnStep, base::Color(0.55f, 0.25f, 0.25f, 1)},
        {&_middleBossOnStep, base::Color(0.98f, 0.6f, 0.2f, 1)},
        {&_middleBossNotOnStep, base::Color(0.6f, 0.4f, 0.25f, 1)},
        {&_boxOnStep, base::Color(0.95f, 0.8f, 0.3f, 1)},
        {&_boxNotOnStep, base::Color(0.55f, 0.5f, 0.3f, 1)},
        {&_stairOnStep, base::Color(0.35f, 0.65f, 0.98f, 1)},
        {&_stairNotOnStep, base::Color(0.3f, 0.4f, 0.55f, 1)},
        {&_playerOnStep, base::Color(0.45f, 0.85f, 0.5f, 1)},
        {&_playerNotOnStep, base::Color(0.45f, 0.47f, 0.52f, 1)}};
    for (const auto& [look, tint] : tints)
      if (look == sprite) _bg->color = tint;
  }
  if (_playerOnCurrent) _playerOnCurrent->SetActive(Has(state, MinimapNodeState::PlayerOnCurrent));
  currentState = state;
}

const std::string& MinimapNodeItem::ShownSprite() const {
  static const std::string none;
  return _bg ? _bg->sprite() : none;
}

// The badge is made active before StartAuto, because its count-down is tied to the badge being
// enabled. A node that can't be clicked may show the badge but starts no count-down.
void MinimapNodeItem::SetAutoSelected(bool on, int32_t time) {
  if (!item_SelectAuto) return;
  item_SelectAuto->gameObject()->SetActive(on);
  if (on && CanClickable) item_SelectAuto->StartAuto(time);
}

// The player's click and the badge's press both arrive here. Clearing CanClickable makes the first
// one count; later ones do nothing until the node is made selectable again.
void MinimapNodeItem::OnNextButtonClicked() {
  if (!CanClickable) return;
  if (UI_SelectWay) UI_SelectWay->Select(index);
  CanClickable = false;
}

// ---- line of nodes ----

void MinimapNode::Awake() {
  // Nodes set beforehand are kept. Otherwise children are read by number up to the first gap: with
  // Node_0, Node_1 and Node_3 the line has two nodes.
  if (!nodes.empty()) return;
  for (int32_t i = 0;; ++i) {
    engine::GameObject* node = gameObject()->FindChild("Node_" + std::to_string(i));
    if (!node) break;
    // A child without the script still takes its place as an empty entry, so the nodes after it
    // keep their positions; DrawFloor skips it.
    nodes.emplace_back(node->GetComponent<MinimapNodeItem>());
  }
}

MinimapNodeItem* MinimapNode::Item(int32_t i) const {
  if (i < 0 || i >= Length()) {
    GameUtils::Error("MinimapNode: no node " + std::to_string(i));
    return nullptr;
  }
  return nodes[static_cast<size_t>(i)].Get();
}

// ---- floor ----

void MinimapNodeGroup::Awake() {
  if (engine::GameObject* o = gameObject()->FindChild("Text_Floor"))
    _floorText = o->GetComponent<engine::TextMeshText>();
  if (engine::GameObject* o = gameObject()->FindChild("Lines"))
    _line = o->GetComponent<engine::RectTransform>();
  if (_nodesLine.empty())
    for (int32_t r = 0;; ++r) {
      engine::GameObject* o = gameObject()->FindChild("Line_" + std::to_string(r));
      if (!o) break;
      _nodesLine.emplace_back(o->GetComponent<MinimapNode>());
    }
}

// Segments are hidden and parked for TakeLine instead of destroyed, so a redraw can reuse them.
// Those whose object is already gone are dropped.
void MinimapNodeGroup::ClearVariable() {
  for (const auto& segment : _minimapLines)
    if (segment) {
      segment->gameObject()->SetActive(false);
      parked_.push_back(segment);
    }
  _minimapLines.clear();
  _linkedplayerStepNode.clear();
}

// Hands out a parked segment, skipping any destroyed meanwhile, and builds a new one only when
// none is left. The caller has to add it to _minimapLines, or ClearVariable can't park it again.
MinimapLine* MinimapNodeGroup::TakeLine() {
  while (!parked_.empty()) {
    engine::Ref<MinimapLine> segment = parked_.back();
    parked_.pop_back();
    if (segment) {
      segment->gameObject()->SetActive(true);
      return segment.Get();
    }
  }
  engine::GameObject* object = engine::GameObject::Create("MinimapLine");
  object->transform()->SetParent(_line ? _line->transform() : transform(), false);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin(base::Vector2{0.5f, 0.5f});
  rect->SetAnchorMax(base::Vector2{0.5f, 0.5f});
  auto* image = object->AddComponent<engine::Image>();
  image->SetSprite("UI_MiniMap_Line");
  // Segments run from room to room; taking pointer hits, they could catch clicks meant for a node.
  image->raycastTarget = false;
  // Added last, so the RectTransform that its Awake looks up is already on the object.
  return object->AddComponent<MinimapLine>();
}

MinimapNodeGroup::NextRooms MinimapNodeGroup::CurrentExits() {
  NextRooms next;
  StageManager* owner = StageManager::Current();
  StageMap* room = StageManager::CurrentMap();
  if (!owner || !room || !owner->stageData() ||
      !room->CheckHasTile(ZF_TileProperty_Type::Map_Object_Stage_Load))
    return next;
  const StageDataSet& stage = *owner->stageData();
  for (const auto& [parameters, tile] :
       room->GetPropertiesFromType(ZF_TileProperty_Type::Map_Object_Stage_Load)) {
    MapLoadObject* exit = tile ? tile->gameObject()->GetComponent<MapLoadObject>() : nullptr;
    if (!exit) continue;
    if (exit->customID.empty()) {
      GameUtils::Error(
          base::Format("{0}Chapter {1}Stage {2}Floor {3}Line StageLoadObject CustomID 없음 오류!",
                       stage.chapterLevel, stage.level, stage.floorLevel, stage.lineLevel));
      continue;
    }
    next.emplace(stage.lineLevel + 1, exit->mapIndex);
  }
  return next;
}

// Exits are read only for the route choice; a result draws with an empty set, so none of its rooms
// becomes clickable.
void MinimapNodeGroup::SetFloorData(int32_t floorNumber, const MiniMapViews& miniMapViews,
                                    const std::optional<serialization::StringGrid>& minimapRoom,
                                    const StageFloorPass& passWay, GameDefine::MiniMapType miniMapType,
                                    bool markNextRooms) {
  DrawFloor(
      floorNumber, miniMapViews, minimapRoom, passWay,
      markNextRooms && miniMapType == GameDefine::MiniMapType::SelectWay ? CurrentExits() : NextRooms{});
}

// Redraws the floor from scratch. The grid's columns are the lines and its rows the places within
// a line. Each filled cell gets its room kind, then the marks of exits and path. Path rooms are
// collected line by line, which gives the segments their order. At the first room without a view
// it returns false, before any segment is drawn.
bool MinimapNodeGroup::DrawFloor(int32_t floorNumber, const MiniMapViews& miniMapViews,
                                 const std::optional<serialization::StringGrid>& minimapRoom,
                                 const StageFloorPass& passWay, const NextRooms& nextRooms) {
  ClearVariable();
  UiText::I2Format(_floorText.Get(), "UI_Popup_MiniMap_Description_Floor", {TextValue(floorNumber)});
  const auto floorPath = passWay.datas.find(floorNumber);
  std::vector<MinimapNodeItem*> taken;
  for (size_t r = 0; r < _nodesLine.size(); ++r) {
    MinimapNode* lineNodes = _nodesLine[r].Get();
    if (!lineNodes) continue;
    const int32_t lineNumber = static_cast<int32_t>(r) + 1;
    // Counts filled cells only, and exits and path are compared with this number, not with the
    // node's place. In a line of empty, A, B, the nodes sit at places 0, 1 and 2, but A is room 0
    // and B is room 1.
    int32_t roomIndex = 0;
    for (int32_t i = 0; i < lineNodes->Length(); ++i) {
      MinimapNodeItem* node = lineNodes->Item(i);
      if (!node) continue;
      const bool inGrid = minimapRoom && static_cast<int32_t>(r) < minimapRoom->cols && i < minimapRoom->rows;
      const base::Text* name = inGrid ? &minimapRoom->At(i, static_cast<int32_t>(r)) : nullptr;
      if (!name || name->IsNullOrEmpty()) {
        node->SetActive(false);
        continue;
      }
      const auto view = miniMapViews.find(name->str());
      if (view == miniMapViews.end()) {
        GameUtils::Error("MinimapNodeGroup: room " + name->str() + " of floor " +
                         std::to_string(floorNumber) + " has no minimap view");
        return false;
      }
      // Nodes are reused between drawings, so the clickable state, badge and animation of the last
      // one are cleared before exits are matched.
      node->SetNextClickable(false);
      MinimapNodeState state = StateFromView(view->second);
      // An exit room gets the same OnStep look as a visited one, but it isn't added to taken, so
      // no segment leads to it.
      if (nextRooms.count({lineNumber, roomIndex})) {
        node->SetActive(true);
        node->SetPos(floorNumber, static_cast<int32_t>(r), roomIndex);
        node->SetNextClickable(true);
        state |= MinimapNodeState::PlayerOnStep;
      }
      if (floorPath != passWay.datas.end()) {
        const auto saved = floorPath->second.find(lineNumber);
        if (saved != floorPath->second.end() && saved->second.index == roomIndex) {
          // The current room needs both bits: PlayerOnStep picks the sprite, PlayerOnCurrent shows
          // the marker. A death overwrites the state instead, so the room's kind is no longer
          // shown.
          if (saved->second.state == MinimapNodeState::PlayerOnCurrent)
            state |= MinimapNodeState::PlayerOnCurrent | MinimapNodeState::PlayerOnStep;
          else if (saved->second.state == MinimapNodeState::PlayerOnDead)
            state = MinimapNodeState::PlayerOnDead;
          else
            state |= MinimapNodeState::PlayerOnStep;
          taken.push_back(node);
        }
      }
      node->SetActive(true);
      node->SetState(state);
      ++roomIndex;
    }
  }
  for (MinimapNodeItem* node : taken) _linkedplayerStepNode.push_back(GroupPosition(*node));
  // Each path room is joined to the one before it: four rooms give three segments, a single room
  // gives none.
  for (size_t k = 1; k < _linkedplayerStepNode.size(); ++k) {
    const base::Vector2 a = _linkedplayerStepNode[k - 1];
    const base::Vector2 b = _linkedplayerStepNode[k];
    MinimapLine* segment = TakeLine();
    segment->init();
    _minimapLines.emplace_back(segment);
    if (engine::RectTransform* rect = segment->rectTransform()) {
      rect->SetSizeDelta(base::Vector2{SegmentWidth, a.x == b.x ? StraightLength : AsideLength});
      // The midpoint of the two rooms: between (0, 0) and (40, 100) that is (20, 50).
      rect->SetAnchoredPosition(a + (b - a) / 2.0f);
    }
    // A segment's length lies along its y axis, so straight up, which atan2 gives as 90 degrees,
    // has to become 0. A step from (0, 0) to (48, 48) gives 45 - 90 = -45, a tilt to the right.
    const float degrees = std::atan2(b.y - a.y, b.x - a.x) * RadToDeg - 90.0f;
    segment->transform()->SetLocalRotation(base::Quaternion::Euler(0, 0, degrees));
  }
  return true;
}

// ---- result minimap ----

void UI_Popup_MiniMap::Awake() {
  UI_PopUp_Request::Awake();
  if (engine::GameObject* o = gameObject()->FindChild("Text_Title"))
    _titleText = o->GetComponent<engine::TextMeshText>();
  if (_groups.empty())
    if (engine::GameObject* content = gameObject()->FindChild("Content"))
      for (int32_t g = 0;; ++g) {
        engine::GameObject* o = content->FindChild("Group_" + std::to_string(g));
        if (!o) break;
        _groups.emplace_back(o->GetComponent<MinimapNodeGroup>());
      }
}

void UI_Popup_MiniMap::Init(std::shared_ptr<StageDataSet> stageDataSet, bool isFail) {
  if (!Core::Instance() || !stageDataSet || !StageManager::Current()) {
    GameUtils::Error("[UI_Popup_MiniMap] : Core or Stage Data Is Null");
    return;
  }
  // Before the first drawing all groups are hidden, so no unfilled floor shows while the records
  // load. Stages are compared by pointer: a second call with the same object returns without
  // looking at isFail.
  if (!_stageDataSet) {
    for (const auto& group : _groups)
      if (group) group->gameObject()->SetActive(false);
  } else if (_stageDataSet == stageDataSet) {
    return;  // this result is drawn already
  }
  _floorToLine.clear();
  Draw(stageDataSet, isFail).Forget();
  BindTitle(_titleText.Get(), *stageDataSet);
}

engine::Task<void> UI_Popup_MiniMap::Draw(std::shared_ptr<StageDataSet> stage, bool isFail) {
  engine::Ref<UI_Popup_MiniMap> self(this);
  _stageDataSet = stage;
  ++drawings;
  // A defeat marks where the party fell; the drawing never changes the saved path.
  _playerWay = MarkedPath(isFail ? MinimapNodeState::PlayerOnDead : MinimapNodeState::PlayerOnStep);
  co_await CacheFloors(stage);
  // The popup may be destroyed while the floors load, so none of its members is touched before
  // this check.
  if (!self) co_return;
  const int32_t floors = stage->floorMapDatas ? static_cast<int32_t>(stage->floorMapDatas->size()) : 0;
  for (size_t g = 0; g < _groups.size(); ++g) {
    MinimapNodeGroup* group = _groups[g].Get();
    if (!group) continue;
    // Group g shows floor g + 1. With five groups and three floors, groups 0 to 2 take floors 1 to
    // 3 and the other two are hidden. A floor without a cached record hides its group as well.
    const int32_t floor = static_cast<int32_t>(g) + 1;
    RecordPtr<MSP_PackageData_FloorMapData> record =
        static_cast<int32_t>(g) < floors ? CachedFloor(*stage, floor) : nullptr;
    if (!record) {
      group->gameObject()->SetActive(false);
      continue;
    }
    group->gameObject()->SetActive(true);
    // A lost result draws only where the party fell: the exits of that room are no next rooms.
    group->SetFloorData(
        floor, record->GetMiniMapViews(), record->minimapRoom, _playerWay,
        isFail ? GameDefine::MiniMapType::GameResult_Lose : GameDefine::MiniMapType::GameResult_Win, false);
  }
}

void UI_Popup_MiniMap::ClearVariable() {
  for (const auto& group : _groups)
    if (group) group->ClearVariable();
}

// ---- route choice ----

void UI_PopUp_MiniMap_SelectWay::Awake() {
  UI_PopUp_Notice::Awake();
  auto find = [this](std::string_view name) { return gameObject()->FindChild(name); };
  if (engine::GameObject* o = find("Text_Title")) _titleText = o->GetComponent<engine::TextMeshText>();
  if (engine::GameObject* o = find("Text_countdown"))
    Text_countdown = o->GetComponent<engine::TextMeshText>();
  Obj_AutoSelect = find("Obj_AutoSelect");
  if (engine::GameObject* o = find("Group_0")) _groups = o->GetComponent<MinimapNodeGroup>();
}

void UI_PopUp_MiniMap_SelectWay::ShowCallback() {
  // Cleared at each showing, because a request left from an earlier one would make StartAutoSelect
  // choose at once and close the popup.
  immediateSelect = false;
  UI_PopUp_Notice::ShowCallback();
}

// Only the combat-and-select mode chooses by badge; without a running InGame the answer is false
// and the plain count-down is shown.
bool UI_PopUp_MiniMap_SelectWay::IsAutoSelect() {
  InGame* inGame = InGame::Instance();
  return inGame && inGame->AutoType == GameDefine::AutomaticCombatType::CombatAndSelect;
}

void UI_PopUp_MiniMap_SelectWay::ResetTimers() {
  _disposable.Dispose();
  _disposable = engine::Subscription();
}

void UI_PopUp_MiniMap_SelectWay::Init(std::shared_ptr<StageDataSet> stageDataSet) {
  InitAsync(std::move(stageDataSet)).Forget();
}

engine::Task<void> UI_PopUp_MiniMap_SelectWay::InitAsync(std::shared_ptr<StageDataSet> stageDataSet) {
  Core* hub = Core::Instance();
  StageManager* owner = StageManager::Current();
  if (!hub || !stageDataSet || !owner) {
    GameUtils::Error("[UI_PopUp_MiniMap_SelectWay] : Core or Stage Data Is Null");
    co_return;
  }
  engine::Ref<UI_PopUp_MiniMap_SelectWay> self(this);
  // Var_1 is cut to whole seconds; without the row, countdown keeps the value it had.
  if (hub->mspManager)
    if (const auto row = hub->mspManager->ChoiceBuff_Base().find("ChoiceBuff_Base_SelectWay_Base_Time");
        row != hub->mspManager->ChoiceBuff_Base().end() && row->second)
      countdown = static_cast<int32_t>(row->second->Var_1);
  _floorToLine.clear();
  // Emptied before the drawing, because SetFloorData fills the list again through SetNextClickable
  // and AddSelectable. Entries left over could make the random draw choose a room of an earlier
  // choice.
  minimapNodeItems.clear();
  _stageDataSet = stageDataSet;
  _playerWay = MarkedPath(MinimapNodeState::PlayerOnCurrent);
  // Read before the wait, so the floor drawn is the one the party was on when the choice opened.
  const int32_t floor = owner->CurrentFloor();
  co_await CacheFloors(stageDataSet);
  if (!self) co_return;
  // Without a record no node registers, and StartAutoSelect then takes its way for an empty list,
  // so the choice still ends.
  if (RecordPtr<MSP_PackageData_FloorMapData> record = CachedFloor(*stageDataSet, floor); record && _groups)
    _groups->SetFloorData(floor, record->GetMiniMapViews(), record->minimapRoom, _playerWay,
                          GameDefine::MiniMapType::SelectWay);
  else
    GameUtils::Error("UI_PopUp_MiniMap_SelectWay 에러!");
  BindTitle(_titleText.Get(), *stageDataSet);
  StartAutoSelect();
}

void UI_PopUp_MiniMap_SelectWay::StartAutoSelect() {
  if (minimapNodeItems.empty()) {
    // No exit matched a room of the next line: waiting would strand the party in a cleared
    // room, so the room's first way on opens and the choice closes.
    GameUtils::Warning("UI_PopUp_MiniMap_SelectWay: no selectable room; the first way on opens");
    // The exits are asked for again because no node matched them. If there are none either, -1
    // makes Select open the door without an index.
    const MinimapNodeGroup::NextRooms exits = MinimapNodeGroup::CurrentExits();
    Select(exits.empty() ? -1 : exits.begin()->second);
    return;
  }
  // Answers a room index, not a place in the list: with rooms 0 and 2 selectable, place 1 gives
  // room 2. Select takes the room index, Select_Delayed the place.
  const auto draw = [this] {
    return minimapNodeItems[static_cast<size_t>(
                                GameUtils::RandomRange(0, static_cast<int32_t>(minimapNodeItems.size())))]
        .first;
  };
  if (Text_countdown) Text_countdown->SetText(std::to_string(countdown));
  if (immediateSelect) {
    Select(draw());
    return;
  }
  timer = static_cast<float>(countdown);
  ResetTimers();
  // With a countdown of 5 the text goes from 5 to 4, 3, 2, 1, 0, and the fifth tick chooses a
  // random room. Unscaled time keeps it running while the stage is paused.
  _disposable = engine::Interval(
      1.0,
      [this, draw](int64_t) {
        timer -= 1;
        if (Text_countdown) Text_countdown->SetText(std::to_string(static_cast<int32_t>(std::ceil(timer))));
        if (timer <= 0) Select(draw());
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(this, engine::EndOn::Disable);
  const bool automatic = IsAutoSelect();
  if (Text_countdown) Text_countdown->gameObject()->SetActive(!automatic);
  if (Obj_AutoSelect) Obj_AutoSelect->SetActive(automatic);
  // The badge's 3 seconds run beside the interval, each with its own random room. The badge
  // reaches Select through the node's button, which stops the interval; a countdown below 3 would
  // choose first.
  if (automatic) Select_Delayed(GameUtils::RandomRange(0, static_cast<int32_t>(minimapNodeItems.size())));
}

void UI_PopUp_MiniMap_SelectWay::Select_Delayed(int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(minimapNodeItems.size())) {
    GameUtils::Error(base::Format("{0}가 오버해서 들어옴!", position));
    return;
  }
  if (MinimapNodeItem* node = minimapNodeItems[static_cast<size_t>(position)].second.Get())
    node->SetAutoSelected(true, 3);
}

// Clicks, the count-down, an immediate pick and the way for an empty list all end here. The
// interval is stopped first, so it can't choose a second time. A negative index opens the door
// without naming a room; without a current map the popup is only hidden.
void UI_PopUp_MiniMap_SelectWay::Select(int32_t roomIndex) {
  ResetTimers();
  selected = roomIndex;
  if (StageMap* room = StageManager::CurrentMap())
    (roomIndex >= 0 ? room->OpenDoor(roomIndex) : room->OpenDoor()).Forget();
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
}

// A pair already listed isn't added again, since a double entry would make that room twice as
// likely in the random draw.
void UI_PopUp_MiniMap_SelectWay::AddSelectable(int32_t roomIndex, MinimapNodeItem* item) {
  for (const auto& [i, node] : minimapNodeItems)
    if (i == roomIndex && node.Get() == item) return;
  minimapNodeItems.emplace_back(roomIndex, item);
}

}  // namespace halvane
