#pragma once

// The lobby's chapter carousel: a page per opened chapter and a coming-soon page, each with its
// stage nodes (normal, middle-boss and boss icons, stars, locks, the marker on the stage to play
// next, dots between them), the cloud fog over chapters not reached yet, the star bar with its
// chests and the flight of newly won stars to the end of the bar. The start button under it
// starts the next stage to play; a tap on a node starts that stage. Both go through the lobby's
// road into a stage, which enforces the unlock rule: the locks here are only shown.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"
#include "save/Data_StageStar.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Slider;
class SnapCarousel;
class TextMeshText;
class Transform;
}  // namespace engine

namespace halvane {

class MSP_MainChapter;
class MainMenu_UI_Chapter;

// One stage node, named after its stage key; its icon children are "Clear" (normal stage),
// "MiddleBoss", "Boss" and "Lock".
class MainMenu_UI_Chapter_StageButton final : public engine::Component {
 public:
  static constexpr int32_t LockState = -1;

  std::map<int32_t, engine::Ref<engine::GameObject>> IconSetting;
  engine::Ref<engine::TextMeshText> StageKey;
  std::vector<engine::Ref<engine::GameObject>> Stars;
  engine::Ref<engine::GameObject> Effect;
  engine::Ref<engine::GameObject> Star;
  int32_t Chapter = 0;
  int32_t Stage = 0;

  void Awake() override;
  // state: 0 normal, 1 middle boss, 2 boss, -1 locked; stageLevel is the number shown.
  void SetView(int32_t state, const std::string& stageKey, const Data_StageStar& starData,
               int32_t stageLevel);
  // The marker on the stage to play next.
  void SetCurrentLevel(bool onOff);
  // Starts the stage through the lobby (the road checks that it is open).
  engine::Task<void> ClickSelf();
  // The icon shown now (its state), or none.
  std::optional<int32_t> ShownState() const;

 private:
  void BuildIconSetting();
};

// One star chest of a page's bar.
class MainMenu_UI_Chapter_StarReward final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Effect;
  engine::Ref<engine::TextMeshText> RewardCount;
  engine::Ref<engine::Image> Btn_Img;
  std::string StarClear_Sprite;
  std::string StarClear_Sprite_Disable;
  bool _AlreadyGet = false;
  bool _CanGet = false;
  int32_t _CurrentStarCount = 0;
  int32_t _index = -1;
  std::string _ChapterKey;
  std::string _StarRewardKey;

  bool AlreadyGet() const { return _AlreadyGet; }

  void Awake() override;
  void SetView(const std::string& chapterKey, int32_t index, int32_t starCount);
  // Draws the chest again from the stored flag (after a claim).
  void UpdateView();
  void SetEffectActive(bool isActive);
  // A claimable chest opens the claim popup; any other shows its contents.
  void ClickSelf();
};

// One page of the carousel.
class MainMenu_UI_ChapterItem final : public engine::Component {
 public:
  static constexpr float BackgroundGrey = 0.5943396f;
  static constexpr const char* ComingSoonBackground = "BG_ComingSoon";
  static constexpr const char* ComingSoonNameKey = "UI_MainMenu_Chapter_WillbeOpen";
  static constexpr float FlightSeconds = 1;

  engine::Ref<engine::GameObject> View;
  engine::Ref<engine::Image> Img_ChapterBG;
  engine::Ref<engine::TextMeshText> Text_ChapterName;
  engine::Ref<engine::Slider> ChapterProcess;
  engine::Ref<engine::TextMeshText> ChapterProcess_text;
  std::vector<engine::Ref<MainMenu_UI_Chapter_StarReward>> StarReward;
  std::string StageButtonPrefab;
  std::vector<engine::Ref<MainMenu_UI_Chapter_StageButton>> StageList;
  engine::Ref<engine::Transform> Line;
  engine::Ref<engine::Transform> Content;
  engine::Ref<engine::GameObject> CloudGroup;
  engine::Ref<engine::GameObject> ClearAniStar;
  std::vector<engine::Ref<engine::Image>> Rewardstarts;
  engine::Ref<engine::GameObject> EndingPos;
  engine::Subscription _disposable;
  std::vector<engine::Tween> fadeTweener;
  engine::Ref<engine::Image> FogLine;
  engine::Tween LinefadeTweener;
  int32_t chapterIndex = 0;
  // The carousel that owns the page (it scrolls on after the last stage's flight).
  engine::Ref<MainMenu_UI_Chapter> carousel;

  void Start() override;

  void Initialize(int32_t chapter);
  engine::Task<void> UpdateViewBGOnlyAsync(int32_t chapter);
  engine::Task<void> UpdateViewAsync(int32_t chapter);
  void DisableView();
  void ChapterLock() { SetAlpha(1); }
  void DisableFog() { SetAlpha(0); }
  void SetAlpha(float alpha);
  // The fog's alpha now (that of its images); 0 without fog images.
  float FogAlpha() const;
  void Scorlling();
  void Scorlling_End();
  void SetScaleForViewHeight();
  // The page's scale for the lobby canvas scaler's width-or-height match value.
  static float ScaleForMatch(float match);
  void LineSpawn(float x, float y);
  void DespawnAllLine();
  void GetStar(const std::string& mainChapterKey, int32_t stage, const Data_StageStar& starData,
               float duration);

  // The node positions of the row ([x, y] pairs, integers); an unreadable list is empty.
  static std::vector<std::pair<float, float>> StageLocations(const MSP_MainChapter& row);
  // The stage to play next as the pages mark it: the stage after the furthest cleared one.
  static std::string NextStageKey();

 private:
  void SetBackground(const std::string& key);
  void SetProgressInteractable(bool interactable);
  void Redraw(const MSP_MainChapter& row);
  std::vector<engine::Tween> flights_;
};

// The carousel, on the lobby as ui_Chapter.
class MainMenu_UI_Chapter final : public engine::Component {
 public:
  static constexpr const char* CurrentViewKey = "Current_View_Chapter";

  engine::Ref<engine::SnapCarousel> ScrollRect;
  engine::Ref<engine::Transform> ScrollRectViewport;
  std::string ChapterItemPrefab;
  std::map<int32_t, engine::Ref<MainMenu_UI_ChapterItem>> chapterItems;
  std::vector<int32_t> availableChapters{1};
  int32_t selectedChapter = -1;
  std::set<int32_t> latestUpdatedChapters;
  bool onSelectionChangeFlag = false;

  void Awake() override;

  engine::Task<void> InitializeViewBGOnlyAsync();
  engine::Task<void> UpdateViewAsync(bool force);
  void OnScrolling();
  void OnSelectionChange();
  // The start button: the stage after the furthest cleared one, through the lobby's road.
  engine::Task<void> OnStartButtonClicked();
  MainMenu_UI_ChapterItem* GetOrAdd();

  bool IsAvailable(int32_t chapter) const;
  // The opened-chapter list (one entry per chapter, positive when playable).
  static std::vector<int32_t> OpenedChapters();
  // The chapter and stage the start button picks; none when the button does nothing.
  std::optional<std::pair<int32_t, int32_t>> QuickStartChoice() const;

 private:
  engine::Task<void> Redraw(bool force);
};

// Registers the carousel's, the pages', the nodes' and the chests' component types.
void RegisterMainMenuChapterComponentTypes();

}  // namespace halvane
