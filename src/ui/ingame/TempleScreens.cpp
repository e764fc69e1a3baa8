/*
 * Runs the temple mode: a board of tiles that a token climbs row by row, the popups its tiles
 * open, the fight's card and the result screen. The board owns the tile records and the cells draw
 * them, so a change of state has to be followed by a Refresh. A fight crosses screens through the
 * save store: the card records the tile tried, the result marks it won or not, and the board's
 * next SetView moves the token after a win. The install function adds the scripts and puts the
 * temple result into the clear flow.
 */
#include "ui/ingame/TempleScreens.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "base/LinkStandIns.h"
#include "battle/stats/CoreStats.h"
#include "battle/stats/StatusPresentation.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/CurrencyUtils.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/CommonItemDropData.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/ingame/LinkChain.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/UI_PopUp_HelpInform_DetailDifficulty.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageClearLinks.h"

namespace halvane {

namespace {

constexpr std::string_view LogTag = "#UI_PopUp_Mode_Temple# ";

UIPopUpManagerLink* TemplePopUps() {
  Core* hub = Core::Instance();
  return hub ? hub->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* TempleStore() {
  Core* hub = Core::Instance();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

// Reports a popup that could not be shown, so callers just test the result and need no message of
// their own.
template <class T>
T* ShowTemplePopUp(std::string_view name) {
  UIPopUpManagerLink* popUps = TemplePopUps();
  T* popup = popUps ? popUps->ShowAndGet<T>(name, true) : nullptr;
  if (!popup) GameUtils::Error("no temple popup " + std::string(name));
  return popup;
}

void TempleLog(const std::string& line) {
  if (AppSwitch::IsLog()) GameUtils::Log(line);
}

void Toast(std::string_view key) {
  if (auto* toast = ShowTemplePopUp<UI_Information>(UI_Information::Name)) toast->Show(key, 0.7f);
}

// A missing root, path or component all give null. The Awake methods can therefore bind a layout
// that lacks parts, and the code that uses the fields tests them.
template <class T>
T* Find(engine::GameObject* root, std::string_view path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

engine::GameObject* FindObject(engine::GameObject* root, std::string_view path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// For a component only that component is switched and its object stays active; the overload below
// switches the whole object with its children.
void Show(engine::Component* c, bool on) {
  if (c) c->SetEnabled(on);
}

void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

// A pooled cell of the shared popup pool under parent, or a cell of its own without one.
engine::Transform* SpawnCell(std::string_view name, engine::Transform* parent) {
  engine::Transform* piece = nullptr;
  if (OutGamePools* pool = OutGamePools::Find()) {
    piece = pool->Spawn(name, true, parent);
  } else if (engine::GameObject* made = engine::Instantiate("PopUpPools/" + std::string(name), parent)) {
    piece = made->transform();
  }
  if (piece) {
    // A pooled piece may still have the scale of its last use, such as the 0.8 of a reward cell,
    // so scale and position start over. A caller that wants another scale sets it after this.
    piece->SetLocalScale(base::Vector3::one());
    piece->SetLocalPosition(base::Vector3::zero());
  }
  return piece;
}

std::vector<TextValue> Values(const std::vector<std::string>* args) {
  std::vector<TextValue> values;
  if (args)
    for (const std::string& a : *args) values.emplace_back(a);
  return values;
}

void FormatKey(engine::TextMeshText* text, std::string_view key, const std::vector<std::string>* args) {
  // No list, an empty one or a missing first entry: the key's text without arguments.
  if (!args || args->empty()) {
    // As plain text: a binding would keep the arguments an earlier showing gave the text.
    UiText::SetLocalizeText(text, GameUtils::I2Format(key));
    return;
  }
  // Kept in a named local because TextArgs is built from a pointer to its data.
  const std::vector<TextValue> values = Values(args);
  UiText::I2Format(text, key, TextArgs(values.data(), values.size()));
}

// The popup of that name when it is open and has the component T.
template <class T>
T* OpenTemplePopUp(std::string_view name) {
  // The open object is asked of the concrete manager, so with another implementation behind the
  // link the result is null.
  auto* popUps = dynamic_cast<UIPopUpManager*>(TemplePopUps());
  if (!popUps || !popUps->CheckIsView(name)) return nullptr;
  engine::GameObject* open = popUps->GetOpen(name);
  return open ? open->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- a tile ----

Mode_Temple_TileItem::Temple_TileItemData::Temple_TileItemData(Temple_TileType type) : tileType(type) {
  // The first state follows from the kind: fights begin under fog, an empty place is not drawn,
  // and the others begin with no state, which shows their icon on the closed background.
  switch (type) {
    case Temple_TileType::NormalMonster:
    case Temple_TileType::Boss:
      tileState = Temple_TileState::Fog;
      break;
    case Temple_TileType::None:
      tileState = Temple_TileState::Invisible;
      break;
    default:
      tileState = Temple_TileState::None;
  }
}

void Mode_Temple_TileItem::Awake() {
  engine::GameObject* root = gameObject();
  _image_BG = root->GetComponent<engine::Image>();
  _image_OnObject = Find<engine::Image>(root, "Image_OnObject");
  _image_HightLight = Find<engine::Image>(root, "Image_HightLight");
  // The handler looks at _onClickedCallback when the tap comes, so the board can set the callback
  // long after Awake.
  _obj_select_arrow = FindObject(root, "Obj_SelectArrow");
  if (auto* button = root->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnClickedButton(); });
}

void Mode_Temple_TileItem::SetView(std::shared_ptr<Temple_TileItemData> data) {
  // Null keeps the tile as it was, with its old data.
  if (!data) {
    GameUtils::Warning("Tile Data Is Null.");
    return;
  }
  // The record is shared with the board's own row, not copied: the board changes the state there
  // and calls Refresh to have it drawn.
  _tileData = std::move(data);
  Refresh();
}

void Mode_Temple_TileItem::Refresh() {
  if (!_tileData) return;
  const Temple_TileState state = _tileData->tileState;
  const bool hidden =
      HasState(state, Temple_TileState::Fog | Temple_TileState::Clear | Temple_TileState::Invisible);
  if (_image_OnObject) {
    const bool icon = !hidden && !_tileData->tileIcon.empty();
    if (icon) _image_OnObject->SetSprite(_tileData->tileIcon);
    Show(_image_OnObject.Get(), icon);
  }
  // Switches the whole highlight object, whereas the background is switched as an image only: it
  // sits on the tile's root, which has to stay active.
  const auto highlight = [this](bool on) {
    if (_image_HightLight) Show(_image_HightLight->gameObject(), on);
  };
  if (HasState(state, Temple_TileState::Invisible)) {
    // Nothing of a tile out of play is drawn: an arrow it had as a choice would float over the gap.
    Show(_image_BG.Get(), false);
    Show(_obj_select_arrow.Get(), false);
    highlight(false);
    return;
  }
  if (_image_BG) {
    // An open tile and a closed one differ by their background sprite; when no sprite is named for
    // the state, the image is turned off.
    const std::string& sprite = HasState(state, Temple_TileState::Open) ? _sprite_OpenBG : _sprite_CloseBG;
    _image_BG->SetSprite(sprite);
    Show(_image_BG.Get(), !sprite.empty());
  }
  Show(_obj_select_arrow.Get(), HasState(state, Temple_TileState::Choose));
  highlight(HasState(state, Temple_TileState::OnPlayer));
}

void Mode_Temple_TileItem::OnClickedButton() {
  TempleLog(std::string(LogTag) + (_tileData ? EnumToString(_tileData->tileType) : std::string("None")));
  // The callback answers with a task, which is kept in click_. A tile without a callback, as in
  // the unused places of a row, does nothing beyond the log line.
  if (_onClickedCallback) click_ = _onClickedCallback(_tilePos);
}

// ---- a row ----

void Mode_Temple_TileGroup::Awake() {
  _items.clear();
  // Children without a tile script are left out, so an index into the row counts tiles, not
  // children. The tile scripts must be on the children before this runs, or the row stays empty.
  for (int32_t i = 0; i < transform()->childCount(); ++i)
    if (auto* cell = transform()->GetChild(i)->GetComponent<Mode_Temple_TileItem>())
      _items.emplace_back(cell);
}

void Mode_Temple_TileGroup::SetView(TempleRow& inData) {
  // The data may be shorter than the row: in a row of three cells with one tile, cell 0 shows it
  // and cells 1 and 2 get an invisible tile made here. Those fillers are not added to the board's
  // data, so looking them up there still gives null.
  for (int32_t j = 0; j < Count(); ++j) {
    Mode_Temple_TileItem* cell = (*this)[j];
    if (!cell) continue;
    if (j < static_cast<int32_t>(inData.size()) && inData[static_cast<size_t>(j)])
      cell->SetView(inData[static_cast<size_t>(j)]);
    else
      cell->SetView(
          std::make_shared<Temple_TileItemData>(Temple_TileType::None, Temple_TileState::Invisible));
  }
}

void Mode_Temple_TileGroup::Refresh() {
  for (const auto& cell : _items)
    if (cell) cell->Refresh();
}

// ---- the board ----

UI_PopUp_Mode_Temple::TempleDBData::TempleDBData(std::string_view /*schemaName*/) {
  const std::pair<int32_t, const char*> icons[] = {
      {0, "0"},          {1, "Icon_Battle_N"}, {30, "Icon_Battle_H"}, {99, "Icon_Boss"},
      {100, "Icon_Pub"}, {200, "Icon_Tent"},   {300, "Icon_Goddess"}, {400, "Icon_Wagon"}};
  for (const auto& [key, icon] : icons) {
    const int32_t tile = key;  // a structured binding is not something clang 14 lets a lambda use
    // The list is a plain vector of pairs, so this test is what keeps a key from being entered
    // twice; the first entry stays.
    if (std::none_of(tileIconDic.begin(), tileIconDic.end(), [&](const auto& e) { return e.first == tile; }))
      tileIconDic.emplace_back(key, icon);
  }
  using T = Temple_TileType;
  // Listed from the bottom of the climb to its top: the start first, the pub last. These nineteen
  // tiles exactly fill the nine rows that LayFloor makes of them.
  const T kinds[] = {T::Start,
                     T::Tent,
                     T::NormalMonster,
                     T::NormalMonster,
                     T::Tent,
                     T::NormalMonster,
                     T::Tent,
                     T::Boss,
                     T::NormalMonster,
                     T::NormalMonster,
                     T::NormalMonster,
                     T::Boss,
                     T::NormalMonster,
                     T::NormalMonster,
                     T::Tent,
                     T::Boss,
                     T::Carriage,
                     T::Goddess_Statue,
                     T::Pub};
  floorInfoData.reserve(5);
  // The five floors get the same tiles. The first part of a pair is a running number from 1 to 19;
  // the layout below reads only the kind.
  for (int floor = 0; floor < 5; ++floor) {
    std::vector<std::pair<int32_t, Temple_TileType>> entries;
    for (size_t i = 0; i < std::size(kinds); ++i)
      entries.emplace_back(static_cast<int32_t>(std::lround(1.0 + static_cast<double>(i))), kinds[i]);
    floorInfoData.push_back(std::move(entries));
  }
}

void UI_PopUp_Mode_Temple::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  _text_Title = Find<engine::TextMeshText>(root, "Panel/Text_Title");
  _text_reaminTime = Find<engine::TextMeshText>(root, "Panel/Text_RemainTime");
  _scrollView = Find<engine::ScrollRect>(root, "Panel/ScrollView");
  _panel_content = Find<engine::RectTransform>(root, "Panel/ScrollView/Content");
  _obj_relic = FindObject(root, "Panel/Button_Relic");
  _obj_heroes = FindObject(root, "Panel/Button_Heroes");
  WireButton(root, "Panel/Button_Close", [this] { OnButtonClicked_Close(); });
  WireButton(root, "Panel/Button_Information", [this] { OnButtonClicked_Information(); });
  WireButton(root, "Panel/Button_Potion", [this] { OnButtonClicked_Potion(); });
  WireButton(root, "Panel/Button_Heroes", [this] { OnButtonClicked_Heroes(); });
  WireButton(root, "Panel/Button_Relic", [this] { OnButtonClicked_Relic(); });
  // SetView makes the same data if it finds none, so either of them may come first.
  if (!_templeDBData) _templeDBData = std::make_unique<TempleDBData>("TempleDBData");
  // The token is made once and waits, inactive, under the popup until RefreshPlayPos seats it on a
  // cell.
  if (!_playerUnit)
    if (engine::Transform* unit = SpawnCell(PlayerUnitTemplate, transform())) {
      unit->gameObject()->SetActive(false);
      _playerUnit = unit->gameObject();
    }
}

void UI_PopUp_Mode_Temple::HideCallback() {
  // The countdown ends with the showing; the next SetView starts a new one.
  ClearTimers();
  UI_PopUp_Request::HideCallback();
}

void UI_PopUp_Mode_Temple::OnDestroy() { ClearTimers(); }

int32_t UI_PopUp_Mode_Temple::GetFloorCount(
    const std::vector<std::pair<int32_t, Temple_TileType>>* floorData) {
  if (!floorData) return 0;
  // The rows hold 1, 2, 3, 2, 3 and so on, then 2 and 1, so five tiles more mean a row of two and
  // a row of three more. The division drops the remainder before the doubling: 19 / 5 = 3, times 2
  // plus 3 gives 9 rows. Lists of 4, 9, 14 or 19 tiles fill their rows exactly. An empty list
  // still gives 3 rows, null gives none.
  return static_cast<int32_t>(floorData->size()) / 5 * 2 + 3;
}

std::vector<TempleRow> UI_PopUp_Mode_Temple::LayFloor(
    const std::vector<std::pair<int32_t, Temple_TileType>>* floor) {
  const int32_t rows = GetFloorCount(floor);
  std::vector<TempleRow> laid(static_cast<size_t>(rows));
  // From the end of the list backwards: the pub first, the start last. A list shorter than its
  // rows leaves the rest of them empty (their cells show nothing), never read past its end.
  int32_t next = floor ? static_cast<int32_t>(floor->size()) - 1 : -1;
  for (int32_t r = 0; r < rows; ++r) {
    // Nineteen tiles go into rows of 1, 2, 3, 2, 3, 2, 3, 2 and 1. Row 0 gets the pub, row 1 the
    // statue and the carriage, row 2 a boss, a tent and a monster, and row 8 the start. Row 0 is
    // the goal, so the climb runs towards smaller row numbers.
    const int32_t take = (r == 0 || r == rows - 1) ? 1 : (r % 2 == 1 ? 2 : 3);
    for (int32_t k = 0; k < take && next >= 0; ++k, --next)
      laid[static_cast<size_t>(r)].push_back(
          std::make_shared<Temple_TileItemData>((*floor)[static_cast<size_t>(next)].second));
  }
  return laid;
}

engine::Task<void> UI_PopUp_Mode_Temple::SetView(TempleData data) {
  engine::Ref<UI_PopUp_Mode_Temple> self(this);
  _templeData = data;
  // The tiles are laid while the board has none. A later call keeps them with the progress of the
  // climb and renews just the token's surroundings, the countdown, the title and the scroll
  // position.
  if (_tileDatas.empty()) {
    if (!_templeDBData) _templeDBData = std::make_unique<TempleDBData>("TempleDBData");
    const auto& floors = _templeDBData->floorInfoData;
    // A floor number outside the list gives null, from which LayFloor makes no rows. The board
    // then stays empty, and the next SetView tries to lay it again.
    const auto* floor = data.CurrentFloor >= 0 && data.CurrentFloor < static_cast<int32_t>(floors.size())
                            ? &floors[static_cast<size_t>(data.CurrentFloor)]
                            : nullptr;
    _tileDatas = LayFloor(floor);
    TempleLog(std::string(LogTag) + "Set Floor Data");
    for (const auto& group : _tileGroups)
      if (group) {
        // Only rows that came from the pool can be given back to it.
        if (OutGamePools* pool = OutGamePools::Find(); pool && pool->IsSpawned(group->transform()))
          pool->Despawn(group->transform());
      }
    _tileGroups.clear();
    for (int32_t y = 0; y < static_cast<int32_t>(_tileDatas.size()); ++y) {
      engine::Transform* row = SpawnCell(Mode_Temple_TileGroup::TemplateName,
                                         _panel_content ? _panel_content->transform() : transform());
      Mode_Temple_TileGroup* group = row ? row->GetComponent<Mode_Temple_TileGroup>() : nullptr;
      if (!group) {
        GameUtils::Error("no temple row " + std::string(Mode_Temple_TileGroup::TemplateName));
        // The empty entry keeps _tileGroups in step with _tileDatas: both are indexed by the row
        // number, and without it the later rows would be drawn from the wrong data.
        _tileGroups.emplace_back();
        continue;
      }
      // Named by row, so a finger (or a test) finds each row by its path.
      row->gameObject()->SetName("Row_" + std::to_string(y));
      TempleRow& rowData = _tileDatas[static_cast<size_t>(y)];
      group->SetView(rowData);
      int32_t x = 0;
      // The lists built above hold no tile of kind None and a fresh tile is not cleared, so x runs
      // along with j, and the position given to a cell is also its place in the row's data.
      for (int32_t j = 0; j < group->Count() && j < static_cast<int32_t>(rowData.size()); ++j) {
        const auto& tile = rowData[static_cast<size_t>(j)];
        if (tile->tileType == Temple_TileType::None || tile->tileState == Temple_TileState::Clear) continue;
        Mode_Temple_TileItem* cell = (*group)[j];
        cell->SetTilePos({x++, y});
        // The callback holds a reference instead of this, so a tap that comes after the board is
        // gone finds null and does nothing.
        cell->SetClickedCallBack([self](TemplePos pos) -> engine::Task<void> {
          if (UI_PopUp_Mode_Temple* board = self.Get()) co_await board->PlayerInputCallBack(pos);
        });
      }
      _tileGroups.emplace_back(group);
    }
    TempleLog(std::string(LogTag) + "Set Floor Prefab");
    GetPlayerInitPosition(_playerXPos, _playerYPos);
    // The start counts as already cleared. RefreshPlayPos offers the next tiles only from a
    // cleared tile, so without that state the climb could not begin.
    if (auto tile = GetPlayerTileData())
      tile->tileState = Temple_TileState::Open | Temple_TileState::Clear | Temple_TileState::OnPlayer;
    if (Mode_Temple_TileItem* cell = GetPlayerTile()) cell->Refresh();
    TempleLog(std::string(LogTag) + "Set Floor Player Pos");
  }
  RefreshPlayPos();
  StartRemainTimer();
  // Floors are counted from 0 in the data and from 1 in the title.
  UiText::I2Format(_text_Title.Get(), "UI_Popup_Mode_Temple_Title", {_templeData.CurrentFloor + 1});
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  co_await engine::EndOfFrame();
  // The popup may have been destroyed during the frame, so from here on its members are reached
  // through the reference asked again.
  UI_PopUp_Mode_Temple* board = self.Get();
  if (!board) co_return;
  if (Mode_Temple_TileGroup* row = board->GetPlayerTileGroup())
    board->JumpToScrollRect(row->gameObject()->GetComponent<engine::RectTransform>());
  // Comes last because a move needs the tiles laid and the token placed.
  board->TryClearCheck();
}

void UI_PopUp_Mode_Temple::GetPlayerInitPosition(int16_t& x, int16_t& y) const {
  // Without a start tile the position stays 0, 0. With the built-in floors the start is found at
  // column 0 of row 8.
  x = 0;
  y = 0;
  for (size_t r = 0; r < _tileDatas.size(); ++r)
    for (size_t c = 0; c < _tileDatas[r].size(); ++c)
      if (_tileDatas[r][c] && _tileDatas[r][c]->tileType == Temple_TileType::Start) {
        x = static_cast<int16_t>(c);
        y = static_cast<int16_t>(r);
        return;
      }
}

std::shared_ptr<Temple_TileItemData> UI_PopUp_Mode_Temple::GetPlayerTileData(TemplePos pos) const {
  // Positions off the board give null, so the neighbour search in RefreshPlayPos can ask for
  // columns such as -1 without a test of its own.
  if (pos.y < 0 || pos.y >= static_cast<int32_t>(_tileDatas.size())) return nullptr;
  const TempleRow& row = _tileDatas[static_cast<size_t>(pos.y)];
  if (pos.x < 0 || pos.x >= static_cast<int32_t>(row.size())) return nullptr;
  return row[static_cast<size_t>(pos.x)];
}

TempleRow* UI_PopUp_Mode_Temple::GetPlayerTileDataY() {
  return _playerYPos >= 0 && _playerYPos < static_cast<int32_t>(_tileDatas.size())
             ? &_tileDatas[static_cast<size_t>(_playerYPos)]
             : nullptr;
}

Mode_Temple_TileItem* UI_PopUp_Mode_Temple::GetPlayerTile(TemplePos pos) const {
  if (pos.y < 0 || pos.y >= static_cast<int32_t>(_tileGroups.size())) return nullptr;
  Mode_Temple_TileGroup* group = _tileGroups[static_cast<size_t>(pos.y)].Get();
  return group ? (*group)[pos.x] : nullptr;
}

Mode_Temple_TileGroup* UI_PopUp_Mode_Temple::GetPlayerTileGroup() const {
  return _playerYPos >= 0 && _playerYPos < static_cast<int32_t>(_tileGroups.size())
             ? _tileGroups[static_cast<size_t>(_playerYPos)].Get()
             : nullptr;
}

void UI_PopUp_Mode_Temple::PlayerMove(TemplePos inPos, bool /*MoveToClear*/) {
  // The old tile has to be dealt with before the position changes, because the calls without an
  // argument mean the token's present place. It loses the token but keeps its cleared state.
  if (auto tile = GetPlayerTileData()) tile->tileState = tile->tileState & ~Temple_TileState::OnPlayer;
  if (Mode_Temple_TileItem* cell = GetPlayerTile()) cell->Refresh();
  _playerXPos = static_cast<int16_t>(inPos.x);
  _playerYPos = static_cast<int16_t>(inPos.y);
  if (auto tile = GetPlayerTileData())
    tile->tileState =
        (tile->tileState | Temple_TileState::Clear | Temple_TileState::OnPlayer) & ~Temple_TileState::Choose;
  if (Mode_Temple_TileItem* cell = GetPlayerTile()) cell->Refresh();
  RefreshPlayPos();
}

void UI_PopUp_Mode_Temple::RefreshPlayPos() {
  const int32_t x = _playerXPos, y = _playerYPos;
  const auto refreshRow = [this](int32_t row) {
    if (row >= 0 && row < static_cast<int32_t>(_tileGroups.size()) && _tileGroups[static_cast<size_t>(row)])
      _tileGroups[static_cast<size_t>(row)]->Refresh();
  };
  const auto rowSize = [this](int32_t row) {
    return row >= 0 && row < static_cast<int32_t>(_tileDatas.size())
               ? static_cast<int32_t>(_tileDatas[static_cast<size_t>(row)].size())
               : 0;
  };
  const auto here = GetPlayerTileData();
  // Choices open and fog lifts only from a cleared tile; the rest of the method runs in either
  // case.
  if (here && HasState(here->tileState, Temple_TileState::Clear)) {
    for (int32_t r = y - 1; r >= 0 && r >= y - _playerMoveAmount.y; --r) {
      // Neighbouring rows differ by one tile and lie staggered, so a tile touches two in a wider
      // row above and at most two in a narrower one. With a sideways step of 1, tile 1 in a row of
      // two leads to 1 and 2 of the row of three above; tile 2 in a row of three leads to just 1
      // of the row of two, since 2 is off that row.
      const int32_t aside = rowSize(r) > rowSize(y) ? x + _playerMoveAmount.x : x - _playerMoveAmount.x;
      for (int32_t c : {x, aside}) {
        auto tile = GetPlayerTileData({c, r});
        // A tile already opened or offered keeps its state and its row is not redrawn for it.
        if (!tile || HasState(tile->tileState, Temple_TileState::Open) ||
            HasState(tile->tileState, Temple_TileState::Choose))
          continue;
        tile->tileState = tile->tileState | Temple_TileState::OpenChoose;
        refreshRow(r);
      }
    }
    TempleLog(std::string(LogTag) + "RefreshPlayPos : Choose Tile Set");
    // Fog lifts from the token's own row upwards, over the columns within the visible distance on
    // both sides. Three is the widest row LayFloor makes. Losing its fog does not make a tile a
    // choice: it can be looked at, but entered only if it was opened above.
    for (int32_t r = y; r >= 0 && r >= y - _playerVisibleAmount.y; --r) {
      for (int32_t c = std::max(0, x - _playerVisibleAmount.x); c <= x + _playerVisibleAmount.x && c < 3;
           ++c) {
        auto tile = GetPlayerTileData({c, r});
        if (!tile || !HasState(tile->tileState, Temple_TileState::Fog)) continue;
        tile->tileState = tile->tileState & ~Temple_TileState::Fog;
        refreshRow(r);
      }
    }
    TempleLog(std::string(LogTag) + "RefreshPlayPos : Show Tile Set");
  }
  if (TempleRow* row = GetPlayerTileDataY()) {
    for (int32_t c = 0; c < 3 && c < static_cast<int32_t>(row->size()); ++c) {
      auto& tile = (*row)[static_cast<size_t>(c)];
      if (!tile || HasState(tile->tileState, Temple_TileState::OnPlayer | Temple_TileState::Invisible))
        continue;
      // The token climbs and does not go sideways, so the other tiles of its row leave play. The
      // whole state is replaced, which also ends any choice or fog they had.
      tile->tileState = Temple_TileState::Invisible;
      if (Mode_Temple_TileItem* cell = GetPlayerTile({c, y})) cell->Refresh();
    }
    TempleLog(std::string(LogTag) + "RefreshPlayPos : Visible Tile Set");
  }
  if (Mode_Temple_TileItem* cell = GetPlayerTile(); cell && _playerUnit) {
    // The token becomes a child of its cell, so it scrolls along with the board; with its local
    // position at zero it sits on the cell's origin.
    _playerUnit->transform()->SetParent(cell->transform(), false);
    _playerUnit->transform()->SetLocalPosition(base::Vector3::zero());
    if (!_playerUnit->activeSelf()) _playerUnit->SetActive(true);
    TempleLog(std::string(LogTag) + "RefreshPlayPos : Change Player Pos");
  }
}

void UI_PopUp_Mode_Temple::TryClearCheck() {
  UserSecureDataManager* store = TempleStore();
  if (!store) return;
  const std::optional<TempleTempData> record = store->GetTempleTempData();
  // A win needs both marks: the card's start button sets IsTry and the result screen sets IsClear.
  // An attempt that was not won leaves the token where it is, and the next start overwrites the
  // record.
  if (!record || !record->IsTry || !record->IsClear) return;
  PlayerMove({record->TryPosX, record->TryPosY}, true);
  // Clearing the record uses the win up; otherwise each later SetView would move the token to this
  // tile again.
  store->SetTempleTempData(false, false, 0, 0);
}

void UI_PopUp_Mode_Temple::ShowYesNoMove(Temple_TileType type, TemplePos pos) {
  UIPopUpManagerLink* popUps = TemplePopUps();
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) {
    GameUtils::Error("no yes/no dialog for the temple tile");
    return;
  }
  // The kind's name is part of the text keys, so a kind named Tent asks for
  // Mode_Temple_TileItem_Tent_Title and Mode_Temple_TileItem_Tent_Description.
  const std::string kind = EnumToString(type);
  const std::string title = "Mode_Temple_TileItem_" + kind + "_Title";
  const std::string description = "Mode_Temple_TileItem_" + kind + "_Description";
  const bool withArgument = type == Temple_TileType::Tent || type == Temple_TileType::Goddess_Statue;
  dialog->SetData(title, description, true,
                  withArgument && type == Temple_TileType::Tent ? std::vector<std::string>{"50"}
                                                                : std::vector<std::string>{});
  dialog->AppendDescriptionText("\n" + GameUtils::I2Format("Info_Mode_Temple_TileItem_Choose_Move"));
  // For a pub the dialog gets no yes action, because PlayerInputCallBack moves the token itself as
  // soon as the dialog is up.
  if (type == Temple_TileType::Pub) return;
  engine::Ref<UI_PopUp_Mode_Temple> self(this);
  // The answer comes after this method has returned, so the kind, the position and both keys are
  // captured as copies and the board by reference.
  dialog->SetYesCallBack([self, type, pos, title, description] {
    UI_PopUp_SpecificTile::UI_PopUp_SpecificTileData data;
    data.titleKey = title;
    std::function<void()> yes, no;
    // The tent and the statue show the description in the middle panel with its argument and get
    // an action for the yes button; other kinds show it in the top panel and get no action. The
    // actions themselves just show a message, for the statue one of two picked at random.
    if (type == Temple_TileType::Tent) {
      data.visibleFlag = 53;
      data.middleDescriptionKey = description;
      data.middleDesciprtionList = std::vector<std::string>{"50"};
      yes = [] { Toast("Mode_Temple_TileItem_Tent_UseComplete"); };
    } else if (type == Temple_TileType::Goddess_Statue) {
      data.visibleFlag = 52;
      data.middleDescriptionKey = description;
      data.middleDesciprtionList = std::vector<std::string>{"50"};
      yes = [] {
        Toast(GameUtils::RandomRange(0, 2) == 0 ? "Mode_Temple_TileItem_Goddess_Statue_Resurrect_Complete"
                                                : "Mode_Temple_TileItem_Goddess_Statue_LowestHeal_Complete");
      };
    } else {
      data.visibleFlag = 51;
      data.topDescriptionKey = description;
    }
    if (auto* tile = ShowTemplePopUp<UI_PopUp_SpecificTile>(UI_PopUp_SpecificTile::Name)) {
      tile->SetView(data, std::move(yes), std::move(no), false);
      if (type == Temple_TileType::Carriage) {
        // Both buttons release the hold, so one press closes the popup.
        engine::Ref<UI_PopUp_SpecificTile> held(tile);
        // This works because the buttons run their action before they test the block.
        const auto release = [held] {
          if (UI_PopUp_SpecificTile* t = held.Get()) t->SetHideBlock(false);
        };
        tile->SetYesCallBack(release);
        tile->SetNoCallBack(release);
      }
    }
    // The move follows the agreement given in the dialog, not the tile popup: it happens whatever
    // is pressed there, and also when that popup could not be shown.
    if (UI_PopUp_Mode_Temple* board = self.Get()) board->PlayerMove(pos, true);
  });
}

// A tap on a tile that is open and offered enters it, directly or by way of a dialog or a fight. A
// tap on another visible tile just describes it, with no start button and no action that moves the
// token.
engine::Task<void> UI_PopUp_Mode_Temple::PlayerInputCallBack(TemplePos inPos) {
  const auto tile = GetPlayerTileData(inPos);
  if (!tile) co_return;
  const Temple_TileState state = tile->tileState;
  const bool choosable = HasState(state, Temple_TileState::Open) && HasState(state, Temple_TileState::Choose);
  TempleLog(base::Format("#{0}# PlayerInputCallBack : {1}", Name, choosable ? "True" : "False"));
  // A tile taken out of play by the token's climb is not drawn and answers nothing.
  if (HasState(state, Temple_TileState::Invisible)) co_return;
  const Temple_TileType type = tile->tileType;
  if (choosable) {
    if (inPos == PlayerPos()) co_return;
    switch (type) {
      case Temple_TileType::NormalMonster:
      case Temple_TileType::Boss:
        if (auto* card =
                ShowTemplePopUp<UI_PopUp_Mode_Temple_StageStart>(UI_PopUp_Mode_Temple_StageStart::Name)) {
          const auto x = static_cast<int16_t>(inPos.x), y = static_cast<int16_t>(inPos.y);
          // A fight does not move the token. When its start button is pressed, the tile's position
          // is stored as tried and not yet won; the result screen and TryClearCheck carry it on
          // from there.
          stageStart_ = card->SetView_Async(std::string(FightStageKey), true, [x, y] {
            if (UserSecureDataManager* store = TempleStore()) store->SetTempleTempData(true, false, x, y);
          });
        }
        co_return;
      case Temple_TileType::Pub:
        // The pub is entered at once, without waiting for the dialog's answer. The tent, the
        // statue and the carriage below wait for a yes.
        ShowYesNoMove(type, inPos);
        PlayerMove(inPos, true);
        co_return;
      case Temple_TileType::Tent:
      case Temple_TileType::Goddess_Statue:
      case Temple_TileType::Carriage:
        ShowYesNoMove(type, inPos);
        co_return;
      default:
        PlayerMove(inPos, true);
        co_return;
    }
  }
  if (HasState(state, Temple_TileState::Fog) || HasState(state, Temple_TileState::Clear)) {
    // A fogged tile explains itself with a short message, while a cleared one stays silent.
    if (!HasState(state, Temple_TileState::Clear)) Toast("Mode_Temple_TileItem_Fog_Description");
    co_return;
  }
  const std::string kind = EnumToString(type);
  switch (type) {
    case Temple_TileType::NormalMonster:
    case Temple_TileType::Boss:
      if (auto* card =
              ShowTemplePopUp<UI_PopUp_Mode_Temple_StageStart>(UI_PopUp_Mode_Temple_StageStart::Name))
        stageStart_ = card->SetView_Async(std::string(FightStageKey), false, nullptr);
      break;
    case Temple_TileType::Pub:
    case Temple_TileType::Carriage:
      if (auto* popup = ShowTemplePopUp<UI_PopUp_SpecificTile>(UI_PopUp_SpecificTile::Name)) {
        UI_PopUp_SpecificTile::UI_PopUp_SpecificTileData data;
        // Without actions and without a block, a button press does nothing except close the popup.
        data.visibleFlag = 27;
        data.titleKey = "Mode_Temple_TileItem_" + kind + "_Title";
        data.topDescriptionKey = "Mode_Temple_TileItem_" + kind + "_Description";
        popup->SetView(data, nullptr, nullptr, false);
      }
      break;
    case Temple_TileType::Tent:
    case Temple_TileType::Goddess_Statue:
      if (UIPopUpManagerLink* popUps = TemplePopUps())
        if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
          dialog->SetData("Mode_Temple_TileItem_" + kind + "_Title",
                          "Mode_Temple_TileItem_" + kind + "_Description", false, {"50"});
      break;
    default:
      break;
  }
}

void UI_PopUp_Mode_Temple::JumpToScrollRect(engine::RectTransform* item) {
  if (!item || !_scrollView) return;
  const auto* view = _scrollView->gameObject()->GetComponent<engine::RectTransform>();
  const float a = view ? view->anchorMin().y : 0.f;
  const float b = item->anchoredPosition().y;
  engine::Transform* parent = item->transform()->parent();
  const int32_t count = parent ? parent->childCount() : 1;
  const float s = count > 0 ? static_cast<float>(item->transform()->GetSiblingIndex() / count) : 0.f;
  // Turns the row's offset into a scroll position, a thousand units being the full range. With the
  // anchor at 0, s at 0 and the row at y = -400 the result is 1 - 400 / 1000 = 0.6; rows beyond
  // -1000 are held at 0.
  _scrollView->SetVerticalNormalizedPosition(std::clamp(1.f - (a - b + s) / 1000.f, 0.f, 1.f));
}

int64_t UI_PopUp_Mode_Temple::RemainSeconds(base::DateTime now, int days) {
  // Date cuts the time of day, so the end is a midnight. At 22:00 one day gives the 7200 seconds
  // to the coming midnight, and two days give 7200 + 86400 = 93600.
  const base::DateTime end = now.AddDays(days).Date();
  return (end - now).Ticks() / base::TimeSpan::TicksPerSecond;
}

void UI_PopUp_Mode_Temple::StartRemainTimer() {
  // A second SetView would otherwise leave two timers counting the same number down, two seconds
  // at a time.
  ClearTimers();
  _remainSeconds = RemainSeconds(GameUtils::GetGameTime(), 2);
  engine::Ref<UI_PopUp_Mode_Temple> self(this);
  _remainTimer = engine::Timer(
      0.0, 1.0,
      [self](int64_t) {
        UI_PopUp_Mode_Temple* board = self.Get();
        if (!board) return;
        // When the count has reached 0, it starts again with the time to the next midnight, so a
        // board left open keeps a valid countdown.
        if (board->_remainSeconds >= 1)
          --board->_remainSeconds;
        else
          board->_remainSeconds = RemainSeconds(GameUtils::GetGameTime(), 1);
        const int64_t s = board->_remainSeconds;
        const std::string shown =
            base::Format("{0:00}:{1:00}:{2:00}", (s / 3600) % 24, (s / 60) % 60, s % 60);
        UiText::I2Format(board->_text_reaminTime.Get(), "UI_Popup_Mode_EndTime", {shown});
      },
      engine::TimeKind::Unscaled);
}

void UI_PopUp_Mode_Temple::ClearTimers() { _remainTimer.Dispose(); }

void UI_PopUp_Mode_Temple::OnButtonClicked_Information() {
  if (auto* popup = ShowTemplePopUp<UI_PopUp_Simple_Close>(UI_PopUp_Simple_Close::Name))
    popup->SetView("UI_Popup_Mode_Temple_Information_Title", "UI_Popup_Mode_Temple_Information_Description");
}

void UI_PopUp_Mode_Temple::OnButtonClicked_Potion() {
  TempleLog(std::string(LogTag) + "OnButtonClicked_Potion");
  if (auto* popup = ShowTemplePopUp<UI_Popup_ModeBase_Potion>(UI_Popup_ModeBase_Potion::Name))
    popup->SetView();
}

void UI_PopUp_Mode_Temple::OnButtonClicked_Heroes() {
  TempleLog(std::string(LogTag) + "OnButtonClicked_Heroes");
  ShowPopup("UI_PopUp_HeroesInfoViewer");
}

void UI_PopUp_Mode_Temple::OnButtonClicked_Relic() {
  TempleLog(std::string(LogTag) + "OnButtonClicked_Relic");
  ShowPopup("UI_PopUP_ViewRelic");
}

void UI_PopUp_Mode_Temple::OnButtonClicked_Close() {
  // Hiding is not all: the lobby's footer is told to go to the world view as well. The back key
  // and the fight's start button close the board through this method for the same reason.
  HideSelf();
  if (MainMenuLink* lobby = MainMenuLink::Instance()) lobby->Footer_OnWorldButtonClicked();
}

void UI_PopUp_Mode_Temple::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "OnButtonClicked_Close",
                                    [](engine::GameObject& popup) {
                                      // The operation is registered for the popup's name, not for
                                      // an instance, so the board is looked up on whatever object
                                      // is open when the key is pressed.
                                      if (auto* board = popup.GetComponent<UI_PopUp_Mode_Temple>())
                                        board->OnButtonClicked_Close();
                                    });
}

// ---- the tile popup ----

void UI_PopUp_SpecificTile::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  _text_popupTitle = Find<engine::TextMeshText>(root, "Panel/Text_Title");
  _panel_top_Icon = FindObject(root, "Panel/Panel_TopIcon");
  _image_top_icon = Find<engine::Image>(root, "Panel/Panel_TopIcon/Image_Icon");
  _panel_top_description = FindObject(root, "Panel/Panel_TopDescription");
  _text_top_description = Find<engine::TextMeshText>(root, "Panel/Panel_TopDescription/Text_Description");
  _panel_middle_description = FindObject(root, "Panel/Panel_MiddleDescription");
  _text_middle_description =
      Find<engine::TextMeshText>(root, "Panel/Panel_MiddleDescription/Text_Description");
  _panel_middle_item = FindObject(root, "Panel/Panel_MiddleItem");
  _content_middle_item = FindObject(root, "Panel/Panel_MiddleItem/Content");
  _panel_bottom_buttons = FindObject(root, "Panel/Panel_Buttons");
  _obj_bottom_button_yes = FindObject(root, "Panel/Panel_Buttons/Button_Yes");
  _obj_bottom_button_no = FindObject(root, "Panel/Panel_Buttons/Button_No");
  WireButton(root, "Panel/Panel_Buttons/Button_Yes", [this] { OnClickedButton_Yes(); });
  WireButton(root, "Panel/Panel_Buttons/Button_No", [this] { OnClickedButton_No(); });
  WireButton(root, "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_SpecificTile::ShowCallback() {
  OutGamePools* pool = OutGamePools::Find();
  if (!pool || !_content_middle_item) return;
  engine::Transform* content = _content_middle_item->transform();
  // From the last child to the first, because giving a cell back can take it out of the content
  // and shift the ones behind it. Children that are not from the pool stay.
  for (int32_t i = content->childCount() - 1; i >= 0; --i)
    if (engine::Transform* cell = content->GetChild(i); pool->IsSpawned(cell)) pool->Despawn(cell);
}

void UI_PopUp_SpecificTile::HideCallback() {
  HideSelf();
  // Dropping the actions lets go of what they captured and keeps a later showing from running
  // them.
  _onYesCallback = nullptr;
  _onNoCallback = nullptr;
}

void UI_PopUp_SpecificTile::SetView(const UI_PopUp_SpecificTileData& inData,
                                    std::function<void()> inYesCallback, std::function<void()> inNoCallback,
                                    bool hideLock) {
  _hideBlock = hideLock;
  // A new view replaces both actions, so anything added with AppendYesCallback or AppendNoCallback
  // has to come after this call.
  _onYesCallback = std::move(inYesCallback);
  _onNoCallback = std::move(inNoCallback);
  RefreshVisible(inData.visibleFlag);
  SetTitle(inData.titleKey, nullptr);
  // The flag is a bit mask with one bit for each part. The description and icon of a part whose
  // bit is off are not set: the part keeps what an earlier showing gave it, but RefreshVisible has
  // hidden it. The title has no bit and is set each time.
  const auto has = [&](PopUpVisibleFlag f) { return (inData.visibleFlag & static_cast<int16_t>(f)) != 0; };
  if (has(PopUpVisibleFlag::top_panel_description))
    SetTopDescription(inData.topDescriptionKey,
                      inData.topDesciprtionList ? &*inData.topDesciprtionList : nullptr);
  if (has(PopUpVisibleFlag::middle_panel_description))
    SetMiddleDescription(inData.middleDescriptionKey,
                         inData.middleDesciprtionList ? &*inData.middleDesciprtionList : nullptr);
  if (has(PopUpVisibleFlag::top_panel_icon) && _image_top_icon)
    _image_top_icon->SetSprite(inData.titleIconKey);
}

void UI_PopUp_SpecificTile::RefreshVisible(int16_t inFlag) {
  const auto has = [inFlag](PopUpVisibleFlag f) { return (inFlag & static_cast<int16_t>(f)) != 0; };
  Show(_panel_top_Icon.Get(), has(PopUpVisibleFlag::top_panel_icon));
  Show(_panel_top_description.Get(), has(PopUpVisibleFlag::top_panel_description));
  Show(_panel_middle_description.Get(), has(PopUpVisibleFlag::middle_panel_description));
  Show(_panel_middle_item.Get(), has(PopUpVisibleFlag::middle_panel_item));
  Show(_obj_bottom_button_yes.Get(), has(PopUpVisibleFlag::bottom_obj_button_yes));
  Show(_obj_bottom_button_no.Get(), has(PopUpVisibleFlag::bottom_obj_button_no));
  // The buttons' panel stays as long as one of the two buttons is on.
  Show(_panel_bottom_buttons.Get(),
       has(PopUpVisibleFlag::bottom_obj_button_yes) || has(PopUpVisibleFlag::bottom_obj_button_no));
}

void UI_PopUp_SpecificTile::SetTitle(std::string_view titleKey, const std::vector<std::string>* args) {
  FormatKey(_text_popupTitle.Get(), titleKey, args);
}

void UI_PopUp_SpecificTile::SetTopDescription(std::string_view key, const std::vector<std::string>* args) {
  FormatKey(_text_top_description.Get(), key, args);
}

void UI_PopUp_SpecificTile::SetMiddleDescription(std::string_view key, const std::vector<std::string>* args) {
  FormatKey(_text_middle_description.Get(), key, args);
}

void UI_PopUp_SpecificTile::AppendYesCallback(std::function<void()> action) {
  // The earlier action moves into the new one and runs first. Either may be empty, so both are
  // tested before the call.
  _onYesCallback = [first = std::move(_onYesCallback), then = std::move(action)] {
    if (first) first();
    if (then) then();
  };
}

void UI_PopUp_SpecificTile::AppendNoCallback(std::function<void()> action) {
  _onNoCallback = [first = std::move(_onNoCallback), then = std::move(action)] {
    if (first) first();
    if (then) then();
  };
}

void UI_PopUp_SpecificTile::OnClickedButton_Yes() {
  GameUtils::Log(
      base::Format("#{0}# OnClickedButton_Yes hideLock : {1}", Name, _hideBlock ? "True" : "False"));
  // A copy: the action may set the popup up again.
  if (const std::function<void()> action = _onYesCallback) action();
  // Tested after the action on purpose: the action can release the block and have this same press
  // close the popup. While the block holds, the popup stays open after the action has run.
  if (!_hideBlock) HideSelf();
}

void UI_PopUp_SpecificTile::OnClickedButton_No() {
  GameUtils::Log(
      base::Format("#{0}# OnClickedButton_No hideLock : {1}", Name, _hideBlock ? "True" : "False"));
  if (const std::function<void()> action = _onNoCallback) action();
  if (!_hideBlock) HideSelf();
}

void UI_PopUp_SpecificTile::OnCloseButtonClicked() {
  GameUtils::Log(
      base::Format("#{0}# OnCloseButtonClicked hideLock : {1}", Name, _hideBlock ? "True" : "False"));
  // The close button runs neither action, and while the block holds it does nothing.
  if (!_hideBlock) HideSelf();
}

void UI_PopUp_SpecificTile::RegisterBackKeyOperations() {
  // The back key counts as a no: it runs the no action and keeps to the block, unlike a plain
  // close.
  BackKeyManager::RegisterOperation(std::string(Name), "OnClickedButton_No", [](engine::GameObject& popup) {
    if (auto* tile = popup.GetComponent<UI_PopUp_SpecificTile>()) tile->OnClickedButton_No();
  });
}

// ---- the potion popup ----

void UI_Popup_ModeBase_Potion::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  _text_PotionRemainCount = Find<engine::TextMeshText>(root, "Panel/Text_PotionRemainCount");
  WireButton(root, "Panel/Button_Yes", [this] { OnClicked_Yes(); });
  WireButton(root, "Panel/Button_No", [this] { OnClicked_No(); });
  WireButton(root, "Panel/Button_Information", [this] { OnClicked_Infomation(); });
}

// The task is kept in refresh_; until it has the count, the text shows what it had before.
void UI_Popup_ModeBase_Potion::SetView() { refresh_ = RefreshPotionCount(); }

engine::Task<void> UI_Popup_ModeBase_Potion::RefreshPotionCount() {
  engine::Ref<UI_Popup_ModeBase_Potion> self(this);
  UserSecureDataManager* store = TempleStore();
  if (!store) co_return;
  const int32_t count = co_await store->GetData_IntAsync(
      UserSecureDataManager::GetDataFirstType::ServerDataFirst, PotionName, 0, false);
  // The popup may have gone while the count was fetched. The popup is then not touched, and the
  // count is dropped.
  if (UI_Popup_ModeBase_Potion* popup = self.Get())
    UiText::SetLocalizeText(popup->_text_PotionRemainCount.Get(), CurrencyUtils::ToCostString(count));
}

void UI_Popup_ModeBase_Potion::OnClicked_Infomation() {
  if (auto* popup = ShowTemplePopUp<UI_PopUp_Simple_Close>(UI_PopUp_Simple_Close::Name))
    popup->SetView("UI_Popup_ModeBase_Potion_Title", "UI_Popup_ModeBase_Potion_Information");
}

void UI_Popup_ModeBase_Potion::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
    if (auto* potion = popup.GetComponent<UI_Popup_ModeBase_Potion>()) potion->OnCloseButtonClicked();
  });
}

// ---- the fight's card ----

void UI_PopUp_Mode_Temple_StageStart::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  _text_Status = Find<engine::TextMeshText>(root, "Panel/Text_Status");
  _panel_rewardItem = FindObject(root, "Panel/Panel_RewardItem");
  _panel_monsterInfo = FindObject(root, "Panel/Panel_MonsterInfo");
  _panel_startButton = FindObject(root, "Panel/Panel_StartButton");
  _panel_heroes = FindObject(root, "Panel/Panel_Heroes");
  WireButton(root, "Panel/Button_Camp", [this] { OnClicked_Camp(); });
  WireButton(root, "Panel/Button_Team", [this] { OnClciked_Team(); });
  WireButton(root, "Panel/Panel_StartButton/Button_Start", [this] { OnClicked_StartStage(); });
  WireButton(root, "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

// Fills the card in two independent parts, the team and the stage. Both run as tasks kept in
// members, and this task ends without waiting for them, so the card is visible before its contents
// are complete.
engine::Task<void> UI_PopUp_Mode_Temple_StageStart::SetView_Async(std::string inStageKey,
                                                                  bool visibleStartKey,
                                                                  std::function<void()> OnYeAction) {
  _onYesButton = std::move(OnYeAction);
  Show(_panel_startButton.Get(), visibleStartKey);
  // Read anew for each showing, because the team may have changed since the last one.
  team_ = SetHeroTeam_Async();
  // The stage's cells stay on the card between showings, so for the same stage they are neither
  // cleared nor loaded again.
  if (inStageKey != _stageKey) {
    // Stored before the loading starts, because the loading compares its own key with this one to
    // see whether it is still wanted.
    _stageKey = std::move(inStageKey);
    ClearStageInfo();
    info_ = SetStageItemInfo_Async(_stageKey);
  }
  co_return;
}

void UI_PopUp_Mode_Temple_StageStart::ClearStageInfo() {
  OutGamePools* pool = OutGamePools::Find();
  for (engine::GameObject* panel : {_panel_rewardItem.Get(), _panel_monsterInfo.Get()}) {
    if (!panel) continue;
    engine::Transform* content = panel->transform();
    // Backwards, because both ways of removing a cell can shorten the list of children.
    for (int32_t i = content->childCount() - 1; i >= 0; --i) {
      engine::Transform* cell = content->GetChild(i);
      if (pool && pool->IsSpawned(cell)) {
        pool->Despawn(cell);
      } else {
        // Cells that SpawnCell made without a pool are destroyed. They leave the panel first, so
        // new cells are not laid out among them, whenever the destruction takes effect.
        cell->SetParent(nullptr, false);
        engine::Destroy(cell->gameObject());
      }
    }
  }
}

namespace {

Item_Item* RewardCell(engine::GameObject* panel) {
  engine::Transform* piece = panel ? SpawnCell(Item_Item::TemplateName, panel->transform()) : nullptr;
  if (!piece) return nullptr;
  // Comes after SpawnCell, which sets the scale back to one.
  piece->SetLocalScale(base::Vector3(0.8f, 0.8f, 0.8f));
  if (auto* rect = piece->gameObject()->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({95, 95});
  return piece->gameObject()->GetComponent<Item_Item>();
}

RecordPtr<MSP_ItemData> RewardRecord(const std::string& id, const std::string& schema, double count) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = base::Text(id);
  item->Schema = base::Text(schema);
  item->Count = count;
  return item;
}

// The possible counts of a repeat reward, written as a JSON list of whole numbers.
std::vector<float> CountChoices(std::string_view text) {
  std::vector<float> counts;
  // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
  // array, and so an empty list. Entries that are not numbers are skipped: [1, "x", 3] gives 1 and
  // 3.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_array())
    for (const auto& v : doc)
      if (v.is_number()) counts.push_back(v.get<float>());
  return counts;
}

// The consumable's detail with the counts a reward may give.
void ShowConsumableDetail(const MSP_ItemData& item, const std::vector<double>& counts) {
  UIPopUpManagerLink* popUps = TemplePopUps();
  auto* detail =
      popUps ? popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true) : nullptr;
  if (!detail) {
    GameUtils::Error("no item detail " + std::string(ETCDescriptionLink::PopUpName));
    return;
  }
  detail->SetView(std::make_shared<MSP_ItemData>(item), counts);
}

}  // namespace

// The key is taken by value because the task outlives its caller's string. Monsters and rewards
// are loaded one after the other, with a wait before each part.
engine::Task<void> UI_PopUp_Mode_Temple_StageStart::SetStageItemInfo_Async(std::string stageKey) {
  engine::Ref<UI_PopUp_Mode_Temple_StageStart> self(this);
  Core* hub = Core::Instance();
  // The monsters come with the stage's balance package; without one only they are missing.
  std::optional<MSP_PackageData_StageBalanceData> package;
  if (auto* server = hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr)
    package = co_await server->GetPackageData_StageBalanceDataAsync(stageKey, false);
  // After a wait the card may be gone or may show another stage. Going on would then add this
  // stage's cells to the other stage's panels.
  if (!self.Get() || self->_stageKey != stageKey) co_return;
  // Reported without leaving: the rewards come from the local balance tables and can still be
  // shown.
  if (!package) {
    GameUtils::Error("UI_PopUp_Mode_Temple_StageStart: the balance data of " + stageKey +
                     " was not refreshed");
  } else if (package->Monster && self->_panel_monsterInfo) {
    std::vector<RecordPtr<MSP_Monster>> monsters;
    for (const auto& [key, monster] : *package->Monster)
      if (monster) monsters.push_back(monster);
    // The highest grade comes first. The sort is stable, so monsters of equal grade keep the order
    // of the stage's table.
    std::stable_sort(monsters.begin(), monsters.end(),
                     [](const auto& a, const auto& b) { return a->Grade > b->Grade; });
    for (const auto& monster : monsters)
      if (engine::Transform* piece = SpawnCell("Item_Monster", self->_panel_monsterInfo->transform()))
        if (auto* cell = piece->gameObject()->GetComponent<Item_Monster>()) cell->SetView(*monster, 1);
  }
  MSPManager* balance = hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
  if (!balance) co_return;
  const auto& stages = balance->NormalStage();
  const auto it = stages.find(stageKey);
  if (it == stages.end() || !it->second) co_return;
  // A shared copy, so the record lives through the wait below even if the table is replaced
  // meanwhile.
  const RecordPtr<MSP_NormalStage> stage = it->second;
  // Stays false without a store, so the first-clear rewards are then shown as still to be won.
  bool received = false;
  if (UserSecureDataManager* store = TempleStore())
    received = co_await store->GetData_BoolAsync(UserSecureDataManager::GetDataFirstType::LocalDataFirst,
                                                 "IsStageFirstClearRewardAcquired" + stageKey, false, false);
  UI_PopUp_Mode_Temple_StageStart* card = self.Get();
  if (!card || card->_stageKey != stageKey) co_return;
  if (!received && stage->ClearReward_ItemID) {
    const auto& ids = *stage->ClearReward_ItemID;
    // Costumes first, then equipment, then consumables.
    std::vector<RecordPtr<MSP_ItemData>> costumes, equipment, etc;
    // The types and counts are separate lists beside the ids and may be shorter. An id without a
    // type counts as a consumable, and one without a count gets 0.
    for (size_t i = 0; i < ids.size(); ++i) {
      const std::string type = stage->ClearReward_ItemID_Type && i < stage->ClearReward_ItemID_Type->size()
                                   ? (*stage->ClearReward_ItemID_Type)[i].str()
                                   : std::string("Item_ETC");
      const double count = stage->ClearReward_ItemCount && i < stage->ClearReward_ItemCount->size()
                               ? (*stage->ClearReward_ItemCount)[i]
                               : 0;
      auto record = RewardRecord(ids[i].str(), type, count);
      (type == "Item_ETC" ? etc : type == "Costume" ? costumes : equipment).push_back(std::move(record));
    }
    for (const auto& costume : costumes) card->ShowCostumeReward(costume->Key.str());
    for (const auto& record : equipment)
      if (Item_Item* cell = RewardCell(card->_panel_rewardItem.Get())) {
        // An equipment reward's grade is its definition's; the card opens no detail for it.
        if (const auto common = record->ItemCommonData()) record->Grade = common->SpecialType_Grade;
        cell->SetView(record, false, nullptr);
        cell->SetView_isFirstReward(true);
      }
    for (const auto& record : etc)
      if (Item_Item* cell = RewardCell(card->_panel_rewardItem.Get())) {
        // The count is captured apart from the record, so the detail opens with a list of exactly
        // one possible count.
        cell->SetView(record, true, [count = record->Count](const MSP_ItemData& tapped) {
          ShowConsumableDetail(tapped, {count});
          return true;
        });
        cell->SetView_isFirstReward(true);
      }
  }
  if (stage->RetryClearReward_ItemID) {
    const auto& ids = *stage->RetryClearReward_ItemID;
    for (size_t i = 0; i < ids.size(); ++i)
      if (Item_Item* cell = RewardCell(card->_panel_rewardItem.Get())) {
        // A repeat reward has a list of possible counts instead of a fixed one. Its record
        // therefore carries 0, and the list goes to the cell and to the detail. With no readable
        // list, the cell gets no count preview and the detail an empty list.
        std::vector<float> counts;
        if (stage->RetryClearReward_Count && i < stage->RetryClearReward_Count->size())
          counts = CountChoices((*stage->RetryClearReward_Count)[i].str());
        // The same counts as doubles, the type the detail takes.
        const std::vector<double> preview(counts.begin(), counts.end());
        cell->SetView(RewardRecord(ids[i].str(), "Item_ETC", 0), false,
                      [preview](const MSP_ItemData& tapped) {
                        ShowConsumableDetail(tapped, preview);
                        return true;
                      });
        cell->SetView_isFirstReward(false);
        if (!counts.empty()) cell->SetView_isCountPreview(counts, "~");
      }
  }
}

void UI_PopUp_Mode_Temple_StageStart::ShowCostumeReward(const std::string& costumeKey) {
  engine::Transform* piece =
      _panel_rewardItem ? SpawnCell(HeroRewardCellTemplate, _panel_rewardItem->transform()) : nullptr;
  if (!piece) {
    GameUtils::Error("UI_PopUp_Mode_Temple_StageStart: no hero cell " + std::string(HeroRewardCellTemplate) +
                     " for the reward " + costumeKey);
    return;
  }
  piece->SetLocalScale(base::Vector3(0.85f, 0.85f, 0.85f));
  // A hero the player may not own yet: a level-1 preview of the costume at its own grade.
  auto hero = std::make_shared<MSP_HeroData>();
  hero->UniqueID = base::Text("dummy_" + costumeKey);
  hero->Key = base::Text(costumeKey);
  Core* hub = Core::Instance();
  // A costume missing from the table leaves the grade at the record's own default.
  if (MSPManager* balance = hub && hub->mspManager ? hub->mspManager.Get() : nullptr)
    if (const auto it = balance->Costume().find(costumeKey); it != balance->Costume().end() && it->second)
      hero->Grade = it->second->Grade;
  hero->Level = 1;
  const std::optional<CoreStats> stats = hub ? hub->Stats() : std::nullopt;
  // The status is computed from the grade, so the grade has to be set first. Without stats the
  // hero still gets an empty status, not a null one.
  hero->Status = stats ? std::make_shared<MSP_Status>(static_cast<const MSP_Status&>(
                             stats->GetLocalHeroStatus(costumeKey, 1, hero->Grade)))
                       : std::make_shared<MSP_Status>();
  engine::Ref<UI_PopUp_Mode_Temple_StageStart> self(this);
  TempleHeroScreensLink::Current().ShowRewardHero(*piece->gameObject(), hero, [self, hero] {
    // The task is kept on the card, so another tap on a reward hero replaces it.
    if (UI_PopUp_Mode_Temple_StageStart* card = self.Get()) card->preview_ = card->ShowHeroPreview(hero);
  });
}

namespace {

void ShowHeroDetail(const RecordPtr<MSP_HeroData>& hero) {
  UIPopUpManagerLink* popUps = TemplePopUps();
  auto* detail =
      popUps ? popUps->ShowAndGet<HeroDescriptionLink>(HeroDescriptionLink::PopUpName, true) : nullptr;
  if (!detail) {
    GameUtils::Error("no hero detail " + std::string(HeroDescriptionLink::PopUpName));
    return;
  }
  detail->SetView(hero, true, 0);
}

}  // namespace

engine::Task<void> UI_PopUp_Mode_Temple_StageStart::ShowHeroPreview(RecordPtr<MSP_HeroData> hero) {
  // The detail reads the hero's skills, which come with its package.
  Core* hub = Core::Instance();
  if (auto* server = hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr) {
    // The keys are copied into a vector of their own, which moves into the request.
    std::vector<std::string> keys{hero->Key.str()};
    co_await server->GetPackageData_IngameHeroDataAsync(std::move(keys));
  }
  // After the wait only the hero is used, and the task holds it by value. The card may have gone
  // by then, so nothing of it is touched here.
  ShowHeroDetail(hero);
}

TempleHeroScreensLink& TempleHeroScreensLink::Current() {
  // Static because a reference to it may be returned and has to stay valid after the call. It is
  // used through StandInOf when no link is registered.
  static RecordingTempleHeroScreens standIn;
  return registered ? *registered : base::StandInOf<TempleHeroScreensLink>("TempleHeroScreensLink", standIn);
}

void RecordingTempleHeroScreens::ShowTeam(engine::GameObject& /*panel*/,
                                          const std::vector<RecordPtr<MSP_HeroData>>& slots) {
  std::string line = "ShowTeam";
  // A slot is written as its hero's index or as a dash: heroes 4 and 7 around an empty slot give
  // "ShowTeam 4 - 7".
  for (const auto& hero : slots) line += hero ? " " + std::to_string(hero->Index) : std::string(" -");
  calls.push_back(line);
}

void RecordingTempleHeroScreens::ShowHero(engine::GameObject& /*cell*/, const RecordPtr<MSP_HeroData>& hero) {
  calls.push_back("ShowHero " + (hero ? std::to_string(hero->Index) : std::string("-")));
}

// ---- a side mode's actor cell ----

ModeItem_ActorInfo::ModeItem_HeroInfoData::ModeItem_HeroInfoData(RecordPtr<MSP_HeroData> hero, float maxHp,
                                                                 float inHp)
    : heroDataData(std::move(hero)) {
  maxhp = maxHp;
  hp = inHp;
  // Without a hero the status keeps its default.
  if (heroDataData) status = heroDataData->Status;
}

ModeItem_ActorInfo::ModeItem_MonsterInfoData::ModeItem_MonsterInfoData(RecordPtr<MSP_Monster> monster,
                                                                       float maxHp, float inHp)
    : monsterData(std::move(monster)) {
  maxhp = maxHp;
  hp = inHp;
}

void ModeItem_ActorInfo::Awake() {
  engine::GameObject* root = gameObject();
  _itemHero = FindObject(root, "Item_Hero");
  _panel_disable = FindObject(root, "Panel_Disable");
  _hpslider = Find<engine::Slider>(root, "Slider_HP");
  _skillSlider = Find<engine::Slider>(root, "Slider_Skill");
}

void ModeItem_ActorInfo::SetView(std::shared_ptr<ModeItem_ActorInfoData> data) {
  if (!data) return;
  _actorInfoData = std::move(data);
  // The data's own type decides: hero data fills the hero cell, while monster data leaves that
  // cell as it was. The sliders below are filled for both.
  if (const auto* hero = dynamic_cast<const ModeItem_HeroInfoData*>(_actorInfoData.get()); hero && _itemHero)
    TempleHeroScreensLink::Current().ShowHero(*_itemHero, hero->heroDataData);
  if (_hpslider) {
    // The maximum goes in before the value, so the value is set against its own range and not that
    // of an earlier actor.
    _hpslider->maxValue = _actorInfoData->maxhp;
    _hpslider->SetValue(_actorInfoData->hp);
  }
  if (_skillSlider) {
    _skillSlider->maxValue = _actorInfoData->maxMana;
    _skillSlider->SetValue(_actorInfoData->mana);
  }
}

void RecordingTempleHeroScreens::OpenCamp(const std::vector<RecordPtr<MSP_HeroData>>& heroes) {
  calls.push_back("OpenCamp " + std::to_string(heroes.size()));
}

void RecordingTempleHeroScreens::OpenTeam(std::function<void()> onDone) {
  calls.push_back("OpenTeam");
  // The recorder does not run the action. It keeps it, so that whoever reads the calls can run it
  // as the team screen's end.
  lastOnDone = std::move(onDone);
}

void RecordingTempleHeroScreens::ShowRewardHero(engine::GameObject& /*cell*/,
                                                const RecordPtr<MSP_HeroData>& hero,
                                                std::function<void()> onClick) {
  // The line holds the id, the grade and the level in this order, so a level 1 preview of grade 3
  // ends in "3 1".
  calls.push_back("ShowRewardHero " + (hero ? hero->UniqueID.str() + " " + std::to_string(hero->Grade) + " " +
                                                  std::to_string(hero->Level)
                                            : std::string("-")));
  lastRewardClick = std::move(onClick);
}

engine::Task<void> UI_PopUp_Mode_Temple_StageStart::SetHeroTeam_Async() {
  engine::Ref<UI_PopUp_Mode_Temple_StageStart> self(this);
  UserSecureDataManager* store = TempleStore();
  Core* hub = Core::Instance();
  if (!store || !hub) co_return;
  const std::vector<int32_t> team = co_await store->GetCurrentHeroTeamAsync();
  // Asked again after the wait, since the popup may have been destroyed during it.
  UI_PopUp_Mode_Temple_StageStart* card = self.Get();
  if (!card) co_return;
  const auto& heroes = hub->HeroesDataSet();
  card->_heroDataList.clear();
  for (const int32_t index : team) {
    // An index of -1 stands for an empty slot, and an index without a hero is treated alike. Both
    // keep their place as null, so a team of 4, -1 and 7 gives a hero, null and a hero. The loop
    // below fills a short team up with nulls.
    const auto it = index == -1 ? heroes.end() : heroes.find(index);
    card->_heroDataList.push_back(it != heroes.end() ? it->second : nullptr);
  }
  while (card->_heroDataList.size() < static_cast<size_t>(UserSecureDataManager::HeroTeamSize))
    card->_heroDataList.push_back(nullptr);
  const bool full = team.size() == static_cast<size_t>(UserSecureDataManager::HeroTeamSize) &&
                    std::all_of(card->_heroDataList.begin(), card->_heroDataList.end(),
                                [](const auto& hero) { return hero != nullptr; });
  // Marks the first time the team is full. The store is read only for a full team, and the mark is
  // written only if it is not there yet.
  if (full && !co_await store->GetData_BoolAsync(UserSecureDataManager::GetDataFirstType::LocalDataFirst,
                                                 "FirstHeroFullSetData", false, false))
    store->SetData("FirstHeroFullSetData", "True");
  // The read above may have waited, so the card is looked up once more before it is filled.
  card = self.Get();
  if (!card) co_return;
  if (card->_panel_heroes)
    TempleHeroScreensLink::Current().ShowTeam(*card->_panel_heroes, card->_heroDataList);
  double power = 0;
  for (const auto& hero : card->_heroDataList)
    if (hero && hero->Status)
      for (int32_t kind : {1, 2, 3}) power += GetHeroPower(*hero->Status, kind);
  // The cast cuts the fraction and does not round: a sum of 12345.9 is shown as 12345 with its
  // separators.
  UiText::SetLocalizeText(card->_text_Status.Get(), base::Format("{0:N0}", static_cast<int64_t>(power)));
}

void UI_PopUp_Mode_Temple_StageStart::OnClicked_Camp() {
  std::vector<RecordPtr<MSP_HeroData>> present;
  // The camp gets only the heroes present, without the nulls that mark empty slots.
  for (const auto& hero : _heroDataList)
    if (hero) present.push_back(hero);
  TempleHeroScreensLink::Current().OpenCamp(present);
}

void UI_PopUp_Mode_Temple_StageStart::OnClciked_Team() {
  engine::Ref<UI_PopUp_Mode_Temple_StageStart> self(this);
  TempleHeroScreensLink::Current().OpenTeam([self] {
    // The team is read from the store again when the team screen is done, which brings both the
    // slots and the power up to date.
    if (UI_PopUp_Mode_Temple_StageStart* card = self.Get()) card->team_ = card->SetHeroTeam_Async();
  });
}

void UI_PopUp_Mode_Temple_StageStart::OnClicked_StartStage() {
  GameUtils::Log(std::string(LogTag) + "OnClicked_StartStage");
  // Taken out before it runs, so a second press finds no action and does not record the attempt
  // twice. It runs ahead of everything else, because the tile has to be stored before the fight is
  // under way.
  if (std::function<void()> action = std::exchange(_onYesButton, nullptr)) action();
  // Outside the lobby the attempt is recorded, but the card and the board stay open.
  if (!MainMenuLink::Instance()) return;
  if (auto* board = OpenTemplePopUp<UI_PopUp_Mode_Temple>(UI_PopUp_Mode_Temple::Name))
    board->OnButtonClicked_Close();
  HideSelf();
}

void UI_PopUp_Mode_Temple_StageStart::OnCloseButtonClicked() {
  HideSelf();
  // Closing without a start drops the action, so no attempt is recorded.
  _onYesButton = nullptr;
}

void UI_PopUp_Mode_Temple_StageStart::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
    if (auto* card = popup.GetComponent<UI_PopUp_Mode_Temple_StageStart>()) card->OnCloseButtonClicked();
  });
}

// ---- the result ----

void UI_PopUp_Mode_Temple_GameResult::Awake() {
  engine::GameObject* root = gameObject();
  _text_playTime = Find<engine::TextMeshText>(root, "Panel/Panel_PlayTime/Text_PlayTime");
  _obj_rewardText = FindObject(root, "Panel/Obj_RewardText");
  _obj_winRibbon = FindObject(root, "Panel/Obj_WinRibbon");
  _obj_loseRibbon = FindObject(root, "Panel/Obj_LoseRibbon");
  _obj_loseTimeOutRibbon = FindObject(root, "Panel/Obj_LoseTimeOutRibbon");
  _panel_playTime = FindObject(root, "Panel/Panel_PlayTime");
  _panel_Reward = FindObject(root, "Panel/Panel_Reward");
  _panel_RewardContent = FindObject(root, "Panel/Panel_Reward/Content");
  _panel_LoseButtons = FindObject(root, "Panel/Panel_LoseButtons");
  WireButton(root, "Panel/Button_Confirm", [this] { OnConfirmButtonClicked(); });
  WireButton(root, "Panel/Panel_LoseButtons/Button_HeroLevelUp", [this] { OnClicked_HeroLevelUp(); });
  WireButton(root, "Panel/Panel_LoseButtons/Button_Equipment", [this] { OnClicked_Equipment(); });
  WireButton(root, "Panel/Panel_LoseButtons/Button_HeroAdvance", [this] { OnClicked_HeroAdvance(); });
}

void UI_PopUp_Mode_Temple_GameResult::SetView(std::shared_ptr<StageResultData> data,
                                              std::function<void()> onClose) {
  _onComplete = std::move(onClose);
  // A result without data counts as None, and the tests below decide from that how it is shown.
  const StageResultType type = data ? data->resultType : StageResultType::None;
  const bool lost = IsLostResult(type), timeOut = IsTimeOutResult(type);
  if (Core* hub = Core::Instance(); hub && hub->gameSoundManager)
    hub->gameSoundManager->PlayFx(lost ? GameSoundManager::FX::Sfx_Inagame_Result_Defeat
                                       : GameSoundManager::FX::Sfx_Inagame_Result_Victory);
  // Without a played run the time is empty, but the sentence around it is still written.
  const std::string played = data && data->ingameResult ? data->ingameResult->GetTotalPlayedTimeString() : "";
  std::string shown = GameUtils::I2Format("UI_Popup_Gameresult_PlayTime", {played});
  if (timeOut) shown = "<color=red>" + shown + "</color>";
  UiText::SetLocalizeText(_text_playTime.Get(), shown);
  Show(_obj_winRibbon.Get(), !lost);
  // A lost run shows one of two ribbons: the time-out ribbon if the time ran out, otherwise the
  // plain one.
  Show(_obj_loseRibbon.Get(), lost && !timeOut);
  Show(_obj_loseTimeOutRibbon.Get(), lost && timeOut);
  // The reward and the play time belong to a win in time. In the other cases the text and the
  // buttons that lead to stronger heroes take their place.
  Show(_panel_Reward.Get(), !lost && !timeOut);
  Show(_panel_playTime.Get(), !lost && !timeOut);
  Show(_obj_rewardText.Get(), lost || timeOut);
  Show(_panel_LoseButtons.Get(), lost || timeOut);
  if (UserSecureDataManager* store = TempleStore())
    if (const std::optional<TempleTempData> record = store->GetTempleTempData(); record && record->IsTry)
      store->SetTempleTempData(true, !lost && !timeOut, record->TryPosX, record->TryPosY);
  // Nothing fills the reward list yet: cells a earlier showing left go back to the pool.
  if (OutGamePools* pool = OutGamePools::Find(); pool && _panel_RewardContent) {
    engine::Transform* content = _panel_RewardContent->transform();
    for (int32_t i = content->childCount() - 1; i >= 0; --i)
      if (engine::Transform* cell = content->GetChild(i); pool->IsSpawned(cell)) pool->Despawn(cell);
  }
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void UI_PopUp_Mode_Temple_GameResult::OnConfirmButtonClicked() { Leave(0); }

void UI_PopUp_Mode_Temple_GameResult::Leave(int32_t then) {
  // The popup goes first. The step below runs after the change of scene, when this object may be
  // gone, so it captures just the number and nothing of the popup.
  if (UIPopUpManagerLink* popUps = TemplePopUps()) popUps->Hide(Name);
  std::function<void()> step = [then] {
    MainMenu* lobby = MainMenu::Instance();
    // Zero is the plain confirmation and goes back to the mode page. Other values open the hero
    // detail: 1 becomes tab 0, and higher values are passed on as they are.
    if (then == 0) {
      if (lobby && lobby->ui_Footer) lobby->ui_Footer->OnModeButtonClicked();
      auto* popUps = dynamic_cast<UIPopUpManager*>(TemplePopUps());
      if (AppSwitch::IsLog() && (!popUps || !popUps->GetOpen(UI_PopUp_Mode_Temple::Name)))
        GameUtils::Warning("Popup is Null");
      return;
    }
    // Level-up, equipment and advance: the team leader's detail on the matching tab.
    OpenHeroDetail(CurrentTeamLeaderHero(), then == 1 ? 0 : then);
  };
  // The destination comes first and the caller's completion after it. The completion moves into
  // this action, since it too must outlast the popup.
  std::function<void()> done = [step = std::move(step), complete = std::move(_onComplete)] {
    step();
    if (complete) complete();
  };
  // Cleared by hand because a moved-from std::function need not be empty; a second press must not
  // run the completion again.
  _onComplete = nullptr;
  // With a running game the action waits for the change to the main menu; without one it runs at
  // once.
  if (InGame* root = InGame::Instance())
    root->LoadMainMenu_CheckTransition(nullptr, std::move(done));
  else
    done();
}

// ---- the clear flow's temple result ----

namespace {

// Takes over just the temple result and passes the other screens on. It also works in a slot that
// held nothing, since inner is tested before each use.
class TempleClearScreens final : public ChainedLink<StageClearScreensLink> {
 public:
  void ShowSelectWay(const StageDataSet& stage, bool immediateSelect) override {
    if (inner) inner->ShowSelectWay(stage, immediateSelect);
  }
  void HideSelectWay() override {
    if (inner) inner->HideSelectWay();
  }
  void ShowGameResult(const StageResultRecord& record, std::function<void()> onComplete) override {
    if (inner)
      inner->ShowGameResult(record, std::move(onComplete));
    else if (onComplete)
      onComplete();
  }
  void ShowTempleGameResult(const StageResultRecord& record) override {
    UIPopUpManagerLink* popUps = TemplePopUps();
    auto* screen =
        popUps ? popUps->ShowAndGet<TempleResultScreenLink>(UI_PopUp_Mode_Temple_GameResult::Name, true)
               : nullptr;
    if (!screen) {
      // If the temple popup cannot be made, the earlier link gets its chance, and the result is
      // not kept here.
      if (inner) inner->ShowTempleGameResult(record);
      return;
    }
    // The headless run reports the last temple result it saw.
    GameResultScreens::KeepTempleResult(record);
    // Any kind other than Win is shown as a failure, so this path does not report a time-out as
    // one.
    const StageResultType type =
        record.kind == StageResultRecord::Kind::Win ? StageResultType::Win : StageResultType::Fail;
    screen->SetView(
        std::make_shared<StageResultData>(type, record.stage, GameResultManager::SharedDataInGameResult()),
        nullptr);
  }
};

void AddScript(std::string_view name, std::function<void(engine::GameObject&)> part) {
  engine::TemplateRegistry::Global().Extend("PopUpPools/" + std::string(name), "ui_ingame_temple",
                                            std::move(part));
}

}  // namespace

void InstallTempleScreens() {
  // Without the flag a second call would add the scripts to the layouts again, and a popup would
  // carry them twice.
  static bool extended = false;
  if (!extended) {
    extended = true;
    AddScript(Mode_Temple_TileGroup::TemplateName, [](engine::GameObject& row) {
      // The tiles get their scripts before the row does, because the row collects its tiles in
      // Awake and would find none otherwise.
      for (int32_t i = 0; i < row.transform()->childCount(); ++i)
        row.transform()->GetChild(i)->gameObject()->AddComponent<Mode_Temple_TileItem>();
      row.AddComponent<Mode_Temple_TileGroup>();
    });
    AddScript(UI_PopUp_Mode_Temple::Name,
              [](engine::GameObject& root) { root.AddComponent<UI_PopUp_Mode_Temple>(); });
    AddScript(UI_PopUp_SpecificTile::Name,
              [](engine::GameObject& root) { root.AddComponent<UI_PopUp_SpecificTile>(); });
    AddScript(UI_Popup_ModeBase_Potion::Name,
              [](engine::GameObject& root) { root.AddComponent<UI_Popup_ModeBase_Potion>(); });
    AddScript(UI_PopUp_Mode_Temple_StageStart::Name,
              [](engine::GameObject& root) { root.AddComponent<UI_PopUp_Mode_Temple_StageStart>(); });
    AddScript("Item_Monster", [](engine::GameObject& root) {
      // The monster cell's fields are bound here from its layout; parts the layout lacks stay
      // null.
      auto* cell = root.AddComponent<Item_Monster>();
      cell->bossImage = FindObject(&root, "Image_Boss");
      cell->monsterImage = Find<engine::Image>(&root, "Image_Monster");
      cell->monsterProperty = Find<engine::Image>(&root, "Image_Property");
      cell->monsterLevel = Find<engine::TextMeshText>(&root, "Text_Level");
    });
    AddScript(ModeItem_ActorInfo::TemplateName,
              [](engine::GameObject& root) { root.AddComponent<ModeItem_ActorInfo>(); });
    AddScript(UI_PopUp_Mode_Temple_GameResult::Name,
              [](engine::GameObject& root) { root.AddComponent<UI_PopUp_Mode_Temple_GameResult>(); });
  }
  InstallRelicScreens();
  InstallDifficultyHelpScreens();
  UI_PopUp_Mode_Temple::RegisterBackKeyOperations();
  UI_PopUp_SpecificTile::RegisterBackKeyOperations();
  UI_Popup_ModeBase_Potion::RegisterBackKeyOperations();
  UI_PopUp_Mode_Temple_StageStart::RegisterBackKeyOperations();
  // Static so that it outlives this function: the slot refers to it from now on.
  static TempleClearScreens clear;
  WrapLinkSlot(StageClearScreensLink::registered, clear);
}

}  // namespace halvane
