#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/DateTime.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MapToolSchemas.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingScroller.h"
#include "engine/ui/TextMeshText.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"

namespace halvane {

// The countdown form of the stage screens: whole minutes (past 59 when the span is longer than an
// hour, so a 75-minute window reads "74:59" and not "14:59"), a colon, two-digit seconds.
std::string StageCountdownText(base::TimeSpan span);

// The team sum's colour against the enemies' sum: white when even, turning red as the enemies
// outweigh the team (fully red at twice), green as the team outweighs them.
base::Color TeamPowerColor(double heroPower, double enemyPower);
// The team is weaker than its enemies: the power-up button is highlighted.
bool TeamNeedsPowerUp(double heroPower, double enemyPower);
// A monster's preview power: its three power terms, the third counting a tenth for the boss grades
// (middle boss, boss, raid boss), whose huge health would otherwise dwarf the team.
float PreviewMonsterPower(int32_t monsterGrade, float power1, float power2, float power3);
// The land of a floor theme list ("[9]" is Ingame_Land_010); "Ingame_Land_01" when the list is
// unreadable.
std::string PreviewLandName(const std::string& floorTheme);
// The preview camera's orthographic size and local z for the canvas's width-or-height match.
struct PreviewCameraFit {
  float size = 0;
  float z = 0;
};
PreviewCameraFit FitPreviewCamera(float match);

// A grade plate's colour from the colour row's codes (without "#"), indexed by grade; a grade the
// row has no readable code for keeps the plate's current colour, and is logged.
base::Color PreviewPlateColor(const std::vector<std::string>& codes, int32_t grade, base::Color current);

// One enemy position of the preview: an enemy hero, a monster or nothing, at the level shown.
struct PreviewEnemy {
  enum class Kind { None, Hero, Monster };
  Kind kind = Kind::None;
  std::string key;
  int32_t grade = 0;
  int32_t level = 0;
};
// The first floor's enemies on the five positions: each slot's hero, else its monster; position 3
// shows the floor's boss (hero, else monster) ahead of its own slot. "0" is an empty entry and the
// level shown is one below the entry's maximum.
std::array<PreviewEnemy, 5> PreviewEnemyLayout(const MSP_MapTool_Mob& mob);

class UI_PopUp_StageStartPrepare;
class UI_PopUp_StageStartPrepare_HeroDragHandler;
class Monster;
class Item_Hero;
class UI_Level_Lock;

// The 3D preview behind the line-up: its camera over the stage's land, five team slots of hero
// indexes (-1 empty) with their models and grade plates, the first floor's enemies, the leader,
// the toggles from the hero list and the swaps by drag. It writes the team and its leader to the
// user data store and reports plates and powers to the line-up while that is open.
class InGamePrepare final : public engine::Component {
 public:
  static constexpr std::string_view Name = "InGamePrepare";
  static constexpr std::string_view TemplatePath = "GamePlayLoader/InGamePrepare";
  static constexpr int32_t SlotCount = 5;
  static InGamePrepare* Instance() { return _instance.Get(); }
  static void SetInstance(InGamePrepare* scene) { _instance = scene; }

  void OnEnable() override;
  void OnDestroy() override;

  void InitializeView();
  engine::Task<void> SetHeroViewAsync();
  void RefreshHeroView();
  // The land and the first floor's enemies of the stage; enemy heroes add their power.
  void SetStageView(const MSP_MapTool_Mob& mob);
  // A hero cell was tapped: out of the team when in it, else into the first empty slot.
  void SetHeroUpdate(const RecordPtr<MSP_HeroData>& heroData);
  void OnPointerClick(int32_t index);
  bool OnHeroSlotChanged(int32_t index1, int32_t index2);
  // The slot's model follows the finger (a screen point, depth 0); at the drag's end it goes home.
  void OnHeroDrag(int32_t index, base::Vector3 screenPosition);
  void OnHeroEndDrag(int32_t index);
  // Where a slot's pivot shows on the screen, in pixels, for the line-up's touch areas and plates.
  base::Vector3 GetHeroScreenPosition(int32_t index) const;
  base::Vector3 GetEnemyScreenPosition(int32_t index) const;

  // The scene's parts, taken from its template.
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::SpriteRenderer> MapBG, MapBG_Mini;
  std::vector<engine::Ref<engine::Transform>> HeroPivotPosition, MonsterPivotPosition, HeroDefaultPosition,
      HeroModelPosition, MonsterSpawnPosition;
  std::vector<engine::Ref<engine::SpriteRenderer>> HeroGradeBG, MonsterGradeBG;
  // Takes the parts above from the scene built from the template.
  void Wire();

  std::array<int32_t, SlotCount> heroIndexList{-1, -1, -1, -1, -1};
  bool initialized = false;
  float cameraSize = 0, cameraZ = 0;
  std::string landName;
  std::array<PreviewEnemy, 5> enemies{};

 private:
  UI_PopUp_StageStartPrepare* Ui();
  void ClearHeroSlot(int32_t index);
  void ShowHero(int32_t index, const RecordPtr<MSP_HeroData>& hero);
  void StoreTeam();
  // The models: made from the hero, enemy hero and monster templates under their slot, and
  // destroyed with it.
  void ClearHeroModel(int32_t index);
  void ClearEnemyPosition(int32_t index);
  void SpawnHeroModel(int32_t index, const RecordPtr<MSP_HeroData>& hero);
  void SpawnEnemies();
  void SpawnEnemyHero(int32_t index, const PreviewEnemy& enemy);
  void SpawnEnemyMonster(int32_t index, const PreviewEnemy& enemy);
  void SetPlate(engine::SpriteRenderer* plate, int32_t grade, bool monster);
  // The camera's size and depth for the canvas's width-or-height match of this screen.
  void FitCamera();
  // The stage's land on the two background sprites.
  void ShowLand();
  // The two slots' holders change places (each stands at its new slot's anchor), and so do their
  // plates' looks.
  void SwapHolders(int32_t index1, int32_t index2);
  std::vector<std::string> PlateColours() const;
  static inline engine::Ref<InGamePrepare> _instance;
  engine::Subscription _timeScaleGuard;
};

// The line-up before a chapter stage: its cost, the player's energy and its regeneration, the team
// and enemy plates with both power sums, and the owned heroes in rows of five that add and remove
// team heroes.
class UI_PopUp_StageStartPrepare final : public engine::Component,
                                         public StageLineUpLink,
                                         public HeroRowSource,
                                         public engine::IRecyclingScrollerDelegate {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStartPrepare";
  static constexpr float RowSize = 86.83333f;
  enum class HeroSortType { Grade = 0, Level = 1 };

  void Awake() override;
  void OnEnable() override;

  engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage, std::function<void()> onComplete) override;
  void UpdateTickView();
  void UpdateEnergyView();
  void SetSortButtons();
  void OnSortButtonClicked(int32_t type);
  void SetHeroListView(bool reload);
  void ResetView();

  // Called by the preview.
  void SetInfo_Hero(int32_t index, const RecordPtr<MSP_HeroData>& heroData);
  void UpdateLeader_Hero();
  void SetPower_Hero(int32_t index, const RecordPtr<MSP_HeroData>& heroData);
  void SetEnemyPower(int32_t index, float power);
  // A first-floor monster's power: its three power terms, boss grades counting a tenth of the third.
  void SetPower_EnemyMonster(int32_t index, const Monster& monsterData);
  void SetLoading_Hero(int32_t index, bool isOn);
  // The tutorial's hooks: the first row holding a hero of that costume key brought into view at
  // once, and the cell on show with such a hero (none while its row is out of view).
  void JumpScrollByItemKey(const std::string& key);
  Item_Hero* GetInventoryItemUIByItemKey(const std::string& key);
  void SetLoading_Monster(int32_t index, bool isOn);
  void SetActive_Info_Hero(int32_t index, bool isOn);
  void SetActive_Info_Enemy(int32_t index, bool isOn);
  void SetInfo_EnemyMonster(int32_t index, const std::string& key, int32_t level);
  void SetInfo_EnemyHero(int32_t index, const std::string& key, int32_t level);
  void OnHeroDrag(int32_t index, base::Vector3 position);

  // Touches on a team slot, passed to the preview only while the slot's model is not loading.
  void OnPointerClick(int32_t index);
  void OnHeroEndDrag(int32_t index);
  bool OnHeroSlotChanged(int32_t index1, int32_t index2);
  // A slot's model is still loading: its touches are ignored.
  std::array<bool, 5> heroLoading{};
  std::array<bool, 5> monsterLoading{};

  void OnEnergyButtonClicked();
  // The energy shop without the charge hint, once the shop is open; else the lock tells why not.
  void OnHeartButtonClicked();
  engine::Ref<UI_Level_Lock> Lock_Energy;
  void OnPowerUpButtonClicked();
  void OnCloseButtonClicked();

  // The start: energy, loading models, an empty team and the power check on the press, then the
  // stage package, the inventory room and the enter request in a task of their own.
  void OnStartButtonClicked();
  engine::Task<void> StartSequenceAsync();
  // Sends the enter request with the stored team and applies the server's answer; ends once it
  // has been answered.
  engine::Task<void> CheckCanEnter_ChapterStage(int32_t chapter, int32_t stage);
  void OnEnterStageAnswer(NetworkDefine::ResponseCode code, const std::optional<RES_InGame_EnterStage_v2>& body,
                          const std::vector<int32_t>& sentTeam);
  // The completion of a line-up opened without one: the stage as the Normal position, then in.
  static std::function<void()> DefaultCompletion(int32_t chapter, int32_t stage);
  // An attempt ended: the button takes presses again and the forced overlay goes.
  void EndStartAttempt();
  // Told of every answer to the enter request (the program's stage run reports it).
  std::function<void(NetworkDefine::ResponseCode, const std::optional<RES_InGame_EnterStage_v2>&)>
      onEnterAnswered;
  // The stage an entry is for and its completion, without drawing the screen (the program's
  // stage run enters through here).
  void SetEntry(int32_t chapter, int32_t stage, std::function<void()> onComplete);
  int32_t chapter() const { return _chapter; }
  int32_t stage() const { return _stage; }

  // The double-speed window bought with a rewarded video.
  engine::Task<void> SetX2SpeedViewAsync();
  void SetX2SpeedView();
  void OnX2SpeedButtonClicked();
  static constexpr const char* X2SpeedAdKey = "Game_Base_AD_Movie_2xSpeedInGamePlay";
  // The window's end (none when it never opened) and whether it is open at `now`.
  static base::DateTime X2SpeedEnd();
  static bool X2SpeedOpen(base::DateTime now);

  const UI_PopUp_Heroes::ScrollCellData* GetRowData(int32_t dataIndex) override;
  int32_t GetNumberOfCells(engine::RecyclingScroller& scroller) override;
  float GetCellViewSize(engine::RecyclingScroller& scroller, int32_t dataIndex) override;
  engine::RecyclingCellView* GetCellView(engine::RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) override;

  engine::Ref<engine::TextMeshText> text_Chapter, text_Energy, energy_text, text_EnergyTimer;
  engine::Ref<engine::GameObject> Obj_EnergyTimer;
  engine::Ref<engine::TextMeshText> text_hero_power, text_monster_power;
  engine::Ref<engine::GameObject> obj_powerUp, obj_powerUpHighlight, Btn_Sort_Grade, Btn_Sort_Level;
  std::vector<engine::Ref<engine::GameObject>> obj_heroInfo_child, obj_heroLeader;
  std::vector<engine::Ref<UI_PopUp_StageStartPrepare_HeroDragHandler>> HeroDragHanderList,
      MonsterDragHanderList;
  std::vector<engine::Ref<engine::TextMeshText>> text_heroLevel;
  std::vector<engine::Ref<engine::GameObject>> obj_heroInfo_parent, obj_monsterInfo;
  std::vector<engine::Ref<engine::TextMeshText>> text_monsterLevel;
  // The element icon on each team and enemy plate; a swap carries it with its plate.
  std::vector<engine::Ref<engine::Image>> img_heroPropertyIcon, img_monsterPropertyIcon;
  // The plate's element icon of a Costume or Monster row's element.
  static void SetElementIcon(engine::Image* icon, int32_t elemental);
  engine::Ref<engine::RecyclingScroller> scroller;
  engine::Ref<engine::Button> btn_StartButton;
  engine::Ref<engine::GameObject> x2speed_button, x2speed_enabled, x2speed_disabled;
  engine::Ref<engine::TextMeshText> x2speed_text;
  engine::Subscription x2speedTimer;

  std::array<float, 5> heroPowers{}, enemyPowers{};
  HeroSortType _sortType = HeroSortType::Level;
  UI_PopUp_Heroes::ScrollCellDataSet CellDataSet;
  std::vector<RecordPtr<MSP_HeroData>> heroDataList;
  const std::function<void()>& completion() const { return _onComplete; }
  const std::string& key() const { return _key; }

 private:
  void ShowEnergy(int32_t energy);
  int32_t _chapter = 1, _stage = 1;
  std::string _key;
  std::function<void()> _onComplete;
  engine::Subscription energyTimer;
};

// The touch area over a team slot: a short still tap picks the leader, a drag moves the slot's
// model and a drop on another area swaps the two slots. Times are the local clock's seconds.
class UI_PopUp_StageStartPrepare_HeroDragHandler final : public engine::Component,
                                                         public engine::IPointerDownHandler,
                                                         public engine::IPointerUpHandler,
                                                         public engine::IDragHandler,
                                                         public engine::IEndDragHandler {
 public:
  static constexpr float TapSeconds = 0.3f;
  static constexpr float TapPixels = 20.0f;
  static constexpr float deltaPosY = 25.0f;

  void OnPointerDown(float time, base::Vector2 position);
  void OnPointerUp(float time, base::Vector2 position);
  void OnDrag(base::Vector2 position);
  // The drop: the area under the pointer, none over empty space.
  void OnEndDrag(UI_PopUp_StageStartPrepare_HeroDragHandler* under);
  // The pointer events of the window, timed by the real-time clock.
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  // The area stands over its slot's pivot in the preview, raised by deltaPosY.
  void SetPosition_Hero();
  void SetPosition_Monster();

  int32_t index = 0;
  bool isDummy = false;

 private:
  float _downTime = 0;
  base::Vector2 _downPosition;
};

// The card's hand-over in the running game: the lobby steps aside, the preview comes up (made from
// its template on the first start) and the line-up opens for the stage.
class StageLineUpHandOver final : public StageLineUpLink {
 public:
  static StageLineUpHandOver& Instance();
  engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage, std::function<void()> completion) override;
};

}  // namespace halvane
