#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/balance/StageSchemas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/lobby/LobbyLinks.h"

namespace halvane {

// Where the card's start hands the chosen stage on: the line-up screen
// "UI_PopUp_StageStartPrepare", which starts the stage and then runs the lobby's completion.
// The line-up registers its link; until then a recording stand-in keeps the completion.
class StageLineUpLink {
 public:
  static constexpr std::string_view PopupName = "UI_PopUp_StageStartPrepare";
  virtual ~StageLineUpLink() = default;
  virtual engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage,
                                          std::function<void()> completion) = 0;

  static StageLineUpLink& Current();
  static inline StageLineUpLink* registered = nullptr;
};

class StageLineUpStandIn final : public StageLineUpLink, public RecordingStandIn {
 public:
  StageLineUpStandIn() : RecordingStandIn("stageLineUp") {}
  static StageLineUpStandIn& Instance();
  engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage, std::function<void()> completion) override;
  // Runs the kept completion once; false when there is none.
  bool Start();
  std::function<void()> completion;
};

// The stage card between the lobby's choice of a chapter stage and the line-up: title, the star
// missions with the stars earned, the first floor's enemies and the first-clear and repeat-clear
// rewards. While open it fetches the stage's balance package, which the stage entry reads later.
class UI_PopUp_StageStart final : public engine::Component, public StageStartCardLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart";
  static constexpr std::string_view TemplatePath = "PopUpPools/UI_PopUp_StageStart";
  // Each fill returns at most this many cells of each row to the pool.
  static constexpr int32_t MaxCellsReturned = 100;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  engine::Task<void> SetViewAsync(int32_t chapter, int32_t stage, std::function<void()> onComplete) override;
  // Starts the fill (not awaited beyond its rewards) and shows the missions; false when the stage
  // has no NormalStage row, which stops the fill after the title.
  engine::Task<bool> Protocol_StageStart();
  // Title, rewards and the package fetch; false without the stage's row.
  bool LoadStageData();
  void LoadStarData(const std::string& key);
  // A package fetch returned (none when it yielded nothing).
  void OnStagePackage(std::optional<MSP_PackageData_StageBalanceData> package);
  void SpawnEnemyMonster(engine::Transform* parent, const std::string& key, int32_t level);
  void SpawnEnemyHero(engine::Transform* parent, const std::string& key, int32_t grade, int32_t level);

  // The start button: nothing until the package is in, then the line-up.
  void OnStartButtonClicked_();
  // The tutorial's start, without the package test; ends when the line-up is set up.
  engine::Task<void> OnStartButtonClickedAsync();
  // The tutorial's forced-touch target: the touch alone does nothing.
  void OnStartButtonClicked() {}
  void OnEnergyButtonClicked();
  void OnCloseButtonClicked();

  const std::optional<MSP_PackageData_StageBalanceData>& GetBalanceData() const { return BalanceData; }
  const std::string& key() const { return _key; }
  int32_t chapter() const { return _chapter; }
  int32_t stage() const { return _stage; }

  engine::Ref<engine::TextMeshText> text_Chapter;
  std::vector<engine::Ref<engine::Image>> image_Star;
  std::vector<engine::Ref<engine::TextMeshText>> text_Star;
  engine::Ref<engine::Transform> monsterPrefabParnet, itemPrefabParnet;
  engine::Ref<engine::GameObject> button_StarInfo, panel_StarInfo;
  engine::Ref<engine::Button> obj_StartButton;
  engine::Ref<engine::Transform> unmaskTr;

 private:
  engine::Task<void> FetchPackage(std::string key);
  void LayOutEnemies();
  void LayOutRewards(const MSP_NormalStage& row, bool firstClear);
  void ReturnChildren(engine::Transform* parent);
  engine::Transform* Spawn(std::string_view name, engine::Transform* parent);
  engine::Task<void> ShowHeroDetail(RecordPtr<MSP_HeroData> hero);
  engine::Task<void> HandOver();

  int32_t _chapter = 1;
  int32_t _stage = 1;
  std::string _key;
  std::function<void()> _onComplete;
  std::optional<MSP_PackageData_StageBalanceData> BalanceData;
  bool _watching = false;  // the star-info watcher, alive while the card is visible
};

// The stage's property popup: its content is the template's.
class UI_PopUp_StageStart_Property final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_StageStart_Property";
  void OnCloseButtonClicked();
};

// Tells the player the Normal stages moved to the next difficulty.
class UI_PopUp_NextDifficultyNotice final : public UI_PopUp_Notice {
 public:
  static constexpr std::string_view Name = "UI_PopUp_NextDifficultyNotice";
  std::string_view PopUpName() const override { return Name; }
  void OnEnable() override;
  // Binds the text to "DifficultyType_" and the Normal difficulty's name.
  void Refresh();

  engine::Ref<engine::TextMeshText> Text_DifficultyType;
};

// The card's and its two popups' scripts behind their templates; the lobby's road then finds
// the real card. Safe to run more than once.
void InstallStageStartScreens();

}  // namespace halvane
