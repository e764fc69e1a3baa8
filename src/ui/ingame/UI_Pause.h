#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "world/stage/flow/InGameMissionData.h"

namespace halvane {

class Core;
class UI_Pause;
struct MSP_Buff_Choice;
struct MSP_Shot_Bullet;
struct MSP_Shot_Flight;
struct MSP_Shot_Type;

// One held ability card on the pause screen: its name, icon and how much of its time has run.
class UI_Pause_AbilityIcon final : public engine::Component {
 public:
  Core* core = nullptr;
  engine::Ref<UI_Pause> parent;
  engine::Ref<engine::TextMeshText> nameText;
  engine::Ref<engine::Image> Image_currentAbilities;
  engine::Ref<engine::Image> Image_currentAbilities_Duration;

  void Awake() override;
  void SetView(UI_Pause* owner, const MSP_Shot_Type& record, float remainTime);
  void SetView(UI_Pause* owner, const MSP_Shot_Flight& record, float remainTime);
  void SetView(UI_Pause* owner, const MSP_Shot_Bullet& record, float remainTime);
  void SetView(UI_Pause* owner, const MSP_Buff_Choice& record, float remainTime);
  // The icon's button: its name in the screen's tooltip.
  void OnButtonClicked();

  // The share of a card's time already run: 0 for a card without a limit (-1) or a non-positive
  // one, else (duration - remaining) / duration.
  static float ElapsedShare(int32_t duration, float remainTime);

 private:
  template <class T>
  void Show(UI_Pause* owner, const T& record, float remainTime);
};

// One star mission row: the star earned or not and the mission's line.
class UI_Pause_StarMission final : public engine::Component {
 public:
  engine::Ref<engine::Image> Image_StarOn;
  engine::Ref<engine::Image> Image_StarOff;
  engine::Ref<engine::TextMeshText> Text_Mission;
  int32_t index = 0;
  InGameMissionData _missionData;

  // Nothing when "StarGet" has no row key: the row keeps what it showed last.
  void Init(bool on, const std::string& key);
  void SetStarOnOff(bool on);
  // Writes the row's line again from its stored mission (the argument is not read).
  void SetStarMission(bool starGet);
};

// The pause screen ("UI_Pause") over a paused stage: the held cards, the star missions and the
// stage line, with resume, options and return-to-lobby buttons. The popup manager pauses and
// resumes the stage because the popup is open; this screen only shows and routes.
class UI_Pause final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Pause";
  static constexpr std::string_view CantReturnKey = "UI_Tooltip_CanNotReturnToMainMenu";

  Core* core = nullptr;
  std::vector<engine::Ref<UI_Pause_AbilityIcon>> abilityIcons;
  std::vector<engine::Ref<UI_Pause_StarMission>> starMissions;
  engine::Ref<engine::GameObject> obj_tooltip;
  engine::Ref<engine::TextMeshText> text_tooltip;
  engine::Ref<engine::TextMeshText> text_stageInfo;
  engine::Ref<engine::GameObject> btn_Home;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void ShowCallback();
  void HideCallback() {}
  // Resume.
  void ButtonClicked();
  void GameOptionButtonClicked();
  // The return prompt, or a toast while a floor or room transition runs.
  void HomeButtonClicked();
  // The options, the return prompt and this screen, in that order (the stage's way back).
  static void HideAllPause();

  void ShowTooltip(engine::Component* item, const std::string& text);
  void HideTooltip();

  void ShowCurrentAbilities();
  void ShowCurrentStarMissions();
  void RefreshText();

 private:
  bool hooked_ = false;
};

}  // namespace halvane
