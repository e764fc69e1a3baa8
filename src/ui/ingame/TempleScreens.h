#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/GameDefine.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MonsterSchemas.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "world/stage/flow/GameResultManager.h"

namespace halvane {

using Temple_TileType = GameDefine::Temple_TileType;
using Temple_TileState = GameDefine::Temple_TileState;

// A board position: x the index within the row, y the row (0 at the top).
struct TemplePos {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TemplePos&) const = default;
};

inline bool HasState(Temple_TileState state, Temple_TileState flag) {
  return (state & flag) != Temple_TileState::None;
}

// One tile of the temple board.
class Mode_Temple_TileItem final : public engine::Component {
 public:
  struct Temple_TileItemData {
    Temple_TileType tileType = Temple_TileType::None;
    Temple_TileState tileState = Temple_TileState::Invisible;
    std::string tileIcon;

    Temple_TileItemData() = default;
    // Monsters and bosses start fogged, an empty slot invisible, every other kind plain.
    explicit Temple_TileItemData(Temple_TileType type);
    Temple_TileItemData(Temple_TileType type, Temple_TileState state) : tileType(type), tileState(state) {}
  };
  using PlayerInputDelegate = std::function<engine::Task<void>(TemplePos)>;

  void Awake() override;
  void SetView(std::shared_ptr<Temple_TileItemData> data);
  void Refresh();
  void OnClickedButton();
  void SetTilePos(TemplePos pos) { _tilePos = pos; }
  void SetClickedCallBack(PlayerInputDelegate callback) { _onClickedCallback = std::move(callback); }
  const std::shared_ptr<Temple_TileItemData>& tileData() const { return _tileData; }
  TemplePos tilePos() const { return _tilePos; }

  engine::Ref<engine::Image> _image_BG, _image_OnObject, _image_HightLight;
  std::string _sprite_OpenBG = "UI_Temple_Tile_Open", _sprite_CloseBG = "UI_Temple_Tile_Close";
  engine::Ref<engine::GameObject> _obj_select_arrow;
  std::shared_ptr<Temple_TileItemData> _tileData;
  TemplePos _tilePos;
  PlayerInputDelegate _onClickedCallback;

 private:
  engine::Task<void> click_;
};

using Temple_TileItemData = Mode_Temple_TileItem::Temple_TileItemData;
using TempleRow = std::vector<std::shared_ptr<Temple_TileItemData>>;

// One row of the board, pooled as "Mode_Temple_TileGroup": at least three cells.
class Mode_Temple_TileGroup final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "Mode_Temple_TileGroup";
  void Awake() override;
  int32_t Count() const { return static_cast<int32_t>(_items.size()); }
  Mode_Temple_TileItem* operator[](int32_t i) const {
    return i >= 0 && i < Count() ? _items[static_cast<size_t>(i)].Get() : nullptr;
  }
  // Cell j shows entry j while entries last; every further cell gets an empty invisible tile,
  // which is also added to the row, so the row and its cells stay the same length.
  void SetView(TempleRow& inData);
  void Refresh();

  std::vector<engine::Ref<Mode_Temple_TileItem>> _items;
};

// The temple side mode's board "UI_PopUp_Mode_Temple": a floor of tile rows climbed from the
// start at the bottom to the pub at the top.
class UI_PopUp_Mode_Temple final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Mode_Temple";
  static constexpr std::string_view PlayerUnitTemplate = "Temple_PlayerUnit";
  static constexpr std::string_view FightStageKey = "Chapter1_Stage8";
  std::string_view PopUpName() const override { return Name; }

  struct TempleData {
    int32_t CurrentFloor = 0;
  };
  // The mode's rules, fixed in the client.
  struct TempleDBData {
    explicit TempleDBData(std::string_view schemaName = {});
    int32_t resetTime = 48;
    float monsterPowerRatio = 0.7f, tentHealRatio = 0.5f;
    int32_t reviavalCount = 1;
    float reviavalHealRatio = 0.5f, battleHard = 0.2f;
    std::vector<std::pair<int32_t, std::string>> tileIconDic;
    // Per floor: (order, tile kind) in climbing order.
    std::vector<std::vector<std::pair<int32_t, Temple_TileType>>> floorInfoData;
  };

  void Awake() override;
  void HideCallback() override;
  void OnDestroy() override;

  engine::Task<void> SetView(TempleData data);
  engine::Task<void> PlayerInputCallBack(TemplePos inPos);
  void PlayerMove(TemplePos inPos, bool MoveToClear = true);
  void RefreshPlayPos();
  void TryClearCheck();

  std::shared_ptr<Temple_TileItemData> GetPlayerTileData() const { return GetPlayerTileData(PlayerPos()); }
  std::shared_ptr<Temple_TileItemData> GetPlayerTileData(TemplePos pos) const;
  TempleRow* GetPlayerTileDataY();
  Mode_Temple_TileItem* GetPlayerTile() const { return GetPlayerTile(PlayerPos()); }
  Mode_Temple_TileItem* GetPlayerTile(TemplePos pos) const;
  Mode_Temple_TileGroup* GetPlayerTileGroup() const;
  void GetPlayerInitPosition(int16_t& x, int16_t& y) const;
  static int32_t GetFloorCount(const std::vector<std::pair<int32_t, Temple_TileType>>* floorData);
  // Lays a floor list into rows (row 0 the top): rows fill while entries last.
  static std::vector<TempleRow> LayFloor(const std::vector<std::pair<int32_t, Temple_TileType>>* floor);
  void JumpToScrollRect(engine::RectTransform* item);
  void StartRemainTimer();
  void ClearTimers();
  // The seconds shown: from now to the game day's midnight two days ahead.
  static int64_t RemainSeconds(base::DateTime now, int days);

  void OnButtonClicked_Information();
  void OnButtonClicked_Potion();
  void OnButtonClicked_Heroes();
  void OnButtonClicked_Relic();
  void OnButtonClicked_Close();
  static void RegisterBackKeyOperations();

  TemplePos PlayerPos() const { return {_playerXPos, _playerYPos}; }
  engine::GameObject* Obj_relic() const { return _obj_relic.Get(); }
  engine::GameObject* Obj_heores() const { return _obj_heroes.Get(); }

  engine::Ref<engine::TextMeshText> _text_Title, _text_reaminTime;
  engine::Ref<engine::ScrollRect> _scrollView;
  engine::Ref<engine::RectTransform> _panel_content;
  engine::Ref<engine::GameObject> _obj_relic, _obj_heroes;
  std::vector<engine::Ref<Mode_Temple_TileGroup>> _tileGroups;
  std::vector<TempleRow> _tileDatas;
  TempleData _templeData;
  engine::Subscription _remainTimer;
  int64_t _remainSeconds = 0;
  TemplePos _playerMoveAmount{1, 1};
  TemplePos _playerVisibleAmount{1, 2};
  int16_t _playerXPos = 0, _playerYPos = 0;
  engine::Ref<engine::GameObject> _playerUnit;
  std::unique_ptr<TempleDBData> _templeDBData;

 private:
  void ShowYesNoMove(Temple_TileType type, TemplePos pos);
  engine::Task<void> stageStart_;
};

// The confirmation and information popup of a board tile "UI_PopUp_SpecificTile".
class UI_PopUp_SpecificTile final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_SpecificTile";
  std::string_view PopUpName() const override { return Name; }

  enum class PopUpVisibleFlag : int16_t {
    none = 0,
    top_panel_icon = 1,
    top_panel_description = 2,
    middle_panel_description = 4,
    middle_panel_item = 8,
    bottom_obj_button_yes = 16,
    bottom_obj_button_no = 32,
    bottom_obj_yes_noButton = 48,
  };
  struct UI_PopUp_SpecificTileData {
    int16_t visibleFlag = 0;
    std::string titleKey, titleIconKey, topDescriptionKey, middleDescriptionKey;
    // A missing list formats its key without arguments.
    std::optional<std::vector<std::string>> topDesciprtionList, middleDesciprtionList;
  };

  void Awake() override;
  void ShowCallback() override;
  void HideCallback() override;
  void OnCloseButtonClicked() override;

  void SetView(const UI_PopUp_SpecificTileData& inData, std::function<void()> inYesCallback,
               std::function<void()> inNoCallback, bool hideLock);
  void RefreshVisible(int16_t inFlag);
  void SetTitle(std::string_view titleKey, const std::vector<std::string>* args);
  void SetTopDescription(std::string_view key, const std::vector<std::string>* args);
  void SetMiddleDescription(std::string_view key, const std::vector<std::string>* args);
  void SetYesCallBack(std::function<void()> action) { _onYesCallback = std::move(action); }
  void SetNoCallBack(std::function<void()> action) { _onNoCallback = std::move(action); }
  void AppendYesCallback(std::function<void()> action);
  void AppendNoCallback(std::function<void()> action);
  void SetHideBlock(bool value) { _hideBlock = value; }
  void OnClickedButton_Yes();
  void OnClickedButton_No();
  static void RegisterBackKeyOperations();

  engine::Ref<engine::TextMeshText> _text_popupTitle, _text_top_description, _text_middle_description;
  engine::Ref<engine::Image> _image_top_icon;
  engine::Ref<engine::GameObject> _panel_top_Icon, _panel_top_description, _panel_middle_description,
      _panel_middle_item, _panel_bottom_buttons, _content_middle_item, _obj_bottom_button_yes,
      _obj_bottom_button_no;
  bool _hideBlock = false;
  std::function<void()> _onYesCallback, _onNoCallback;
};

// The temple potion count "UI_Popup_ModeBase_Potion".
class UI_Popup_ModeBase_Potion final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_Popup_ModeBase_Potion";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void SetView();
  engine::Task<void> RefreshPotionCount();
  void OnClicked_Yes() {}
  void OnClicked_No() { OnCloseButtonClicked(); }
  void OnClicked_Infomation();
  static void RegisterBackKeyOperations();

  engine::Ref<engine::TextMeshText> _text_PotionRemainCount;
  std::string PotionName = "Item_ETC_Mode_Temple_Potion";

 private:
  engine::Task<void> refresh_;
};

// What the fight card needs of the hero screens: the shared hero cells it shows the team in, and
// the camp and team editors. A recording stand-in answers until the hero screens register theirs.
class TempleHeroScreensLink {
 public:
  virtual ~TempleHeroScreensLink() = default;
  // The team's slots in order, a missing hero as none (an empty slot).
  virtual void ShowTeam(engine::GameObject& panel, const std::vector<RecordPtr<MSP_HeroData>>& slots) = 0;
  // One hero cell (a side mode's actor cell) showing the hero.
  virtual void ShowHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero) = 0;
  // "UI_PopUp_StageStart_SelectCamp" with the team's heroes.
  virtual void OpenCamp(const std::vector<RecordPtr<MSP_HeroData>>& heroes) = 0;
  // "UI_PopUp_StageStart_SelectHero"; onDone runs when the team may have changed.
  virtual void OpenTeam(std::function<void()> onDone) = 0;
  // A first-clear hero reward in a pooled hero cell: the preview hero drawn with its grade and
  // the first-reward mark; a tap on the cell runs onClick.
  virtual void ShowRewardHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero,
                              std::function<void()> onClick) = 0;

  static TempleHeroScreensLink& Current();
  static inline TempleHeroScreensLink* registered = nullptr;
};

class RecordingTempleHeroScreens final : public TempleHeroScreensLink {
 public:
  void ShowTeam(engine::GameObject& panel, const std::vector<RecordPtr<MSP_HeroData>>& slots) override;
  void ShowHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero) override;
  void OpenCamp(const std::vector<RecordPtr<MSP_HeroData>>& heroes) override;
  void OpenTeam(std::function<void()> onDone) override;
  void ShowRewardHero(engine::GameObject& cell, const RecordPtr<MSP_HeroData>& hero,
                      std::function<void()> onClick) override;
  std::vector<std::string> calls;
  std::function<void()> lastOnDone;
  std::function<void()> lastRewardClick;
};

// A cell for an actor of a side mode: its hero cell, HP bar and skill bar.
class ModeItem_ActorInfo final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "ModeItem_ActorInfo";
  struct ModeItem_ActorInfoData {
    float hp = 0, maxhp = 0, mana = 0, maxMana = 0;
    RecordPtr<MSP_Status> status;
    virtual ~ModeItem_ActorInfoData() = default;
  };
  struct ModeItem_HeroInfoData final : ModeItem_ActorInfoData {
    RecordPtr<MSP_HeroData> heroDataData;
    ModeItem_HeroInfoData(RecordPtr<MSP_HeroData> hero, float maxHp, float inHp);
  };
  struct ModeItem_MonsterInfoData final : ModeItem_ActorInfoData {
    RecordPtr<MSP_Monster> monsterData;
    ModeItem_MonsterInfoData(RecordPtr<MSP_Monster> monster, float maxHp, float inHp);
  };

  void Awake() override;
  void SetView(std::shared_ptr<ModeItem_ActorInfoData> data);
  void Refresh() {}
  const std::shared_ptr<ModeItem_ActorInfoData>& actorInfoData() const { return _actorInfoData; }

  engine::Ref<engine::GameObject> _itemHero, _panel_disable;
  engine::Ref<engine::Slider> _hpslider, _skillSlider;
  std::shared_ptr<ModeItem_ActorInfoData> _actorInfoData;
};

// The card of a temple fight "UI_PopUp_Mode_Temple_StageStart": its start button records the try.
class UI_PopUp_Mode_Temple_StageStart final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Mode_Temple_StageStart";
  // The pooled cell a hero reward is shown in.
  static constexpr std::string_view HeroRewardCellTemplate = "Item_Hero";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnCloseButtonClicked() override;

  engine::Task<void> SetView_Async(std::string inStageKey, bool visibleStartKey,
                                   std::function<void()> OnYeAction);
  // The stage's monsters (from its balance package) and rewards: the first-clear ones until they
  // were received, then the repeat ones.
  engine::Task<void> SetStageItemInfo_Async(std::string stageKey);
  void ClearStageInfo();
  // A first-clear costume as a hero cell previewing the hero at level 1; a tap fetches the
  // hero's package and opens its detail.
  void ShowCostumeReward(const std::string& costumeKey);
  engine::Task<void> ShowHeroPreview(RecordPtr<MSP_HeroData> hero);
  // The current team's heroes and power; a full team of five sets "FirstHeroFullSetData" once.
  engine::Task<void> SetHeroTeam_Async();
  void OnClicked_Camp();
  void OnClciked_Team();
  void OnClicked_StartStage();
  bool IsAliveAnyHeroes() const { return true; }
  static void RegisterBackKeyOperations();

  engine::Ref<engine::TextMeshText> _text_Status;
  engine::Ref<engine::GameObject> _panel_rewardItem, _panel_monsterInfo, _panel_startButton;
  engine::Ref<engine::GameObject> _panel_heroes;
  std::vector<RecordPtr<MSP_HeroData>> _heroDataList;
  std::string _stageKey;
  std::function<void()> _onYesButton;

 private:
  engine::Task<void> info_, team_, preview_;
};

// The result of a temple stage "UI_PopUp_Mode_Temple_GameResult".
class UI_PopUp_Mode_Temple_GameResult final : public TempleResultScreenLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Mode_Temple_GameResult";
  void Awake() override;
  void SetView(std::shared_ptr<StageResultData> data, std::function<void()> onClose) override;
  void OnConfirmButtonClicked();
  void OnClicked_HeroLevelUp() { Leave(1); }
  void OnClicked_Equipment() { Leave(2); }
  void OnClicked_HeroAdvance() { Leave(3); }

  engine::Ref<engine::TextMeshText> _text_playTime;
  engine::Ref<engine::GameObject> _obj_rewardText, _obj_winRibbon, _obj_loseRibbon, _obj_loseTimeOutRibbon;
  engine::Ref<engine::GameObject> _panel_playTime, _panel_Reward, _panel_LoseButtons, _panel_RewardContent;
  std::function<void()> _onComplete;

 private:
  // Closes, returns to the lobby and then runs the button's own step (0 the mode tab, 1 to 3 a
  // hero screen tab).
  void Leave(int32_t then);
};

// The temple's screens (with the relic views, the catalogue and the difficulty guide holding it):
// adds their scripts to the popups' layouts and answers the clear flow's temple result; run again,
// it changes nothing.
void InstallTempleScreens();

}  // namespace halvane
