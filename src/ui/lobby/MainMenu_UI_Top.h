#pragma once

// The lobby's top bar: energy with the count-down to the next point, gold, diamonds and the
// profile, with the profile and option buttons. Energy regenerates here between server updates;
// every server answer replaces the stored count and charge time before the timer starts again.

#include <cstdint>
#include <functional>
#include <string>

#include "base/DateTime.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "ui/framework/MainMenuUITopLink.h"

namespace engine {
class Animator;
class GameObject;
class TextMeshText;
class Transform;
}  // namespace engine

namespace halvane {

// The profile box is the HUD's shared widget (level, nickname, portrait). The HUD's screens sit
// above the lobby, so the HUD tells the bar how to reach its widget when it registers its
// component types; without it the bar shows no profile.
struct LobbyProfileWidget {
  std::function<engine::Component*(engine::GameObject&)> find;
  std::function<void(engine::Component&)> setView;
  std::function<void(engine::Component&, const std::string&)> setNickName;
  std::function<engine::GameObject*(engine::Component&)> picture;
  std::function<engine::TextMeshText*(engine::Component&)> nickNameText;
  static LobbyProfileWidget& Registered();
};

class MainMenu_UI_Top final : public MainMenuUITopLink {
 public:
  static constexpr const char* EnergyKey = "Item_ETC_Energy";
  static constexpr const char* ChargeTicksKey = "LatestEnergyChargingTicks";
  static constexpr const char* ChargeMaxCountKey = "Game_Base_Energy_ChargeMaxCount";
  static constexpr const char* ChargeDelayKey = "Game_Base_Energy_ChargeDelayTime";

  engine::Ref<engine::TextMeshText> Text_Energy;
  engine::Ref<engine::GameObject> Obj_EnergyTimer;
  engine::Ref<engine::TextMeshText> Text_EnergyTimer;
  engine::Ref<engine::TextMeshText> Text_Diamond;
  engine::Ref<engine::TextMeshText> Text_Gold;
  engine::Ref<engine::Transform> goldPos;  // "Obj_Gold_Pos" in the template
  engine::Ref<engine::Animator> uiGoldAnimator;
  engine::Ref<engine::Animator> uiProfileAnimator;
  engine::Ref<engine::Component> ui_top_profile;  // a UI_Top_Profile
  engine::Ref<engine::Transform> CurrencyEnergyTr;
  engine::Subscription energyTimer;

  void Awake() override;
  void OnDestroy() override;

  // ---- MainMenuUITopLink ----
  void UpdateViewAsync() override { UpdateViewTask().Forget(); }
  void UpdateCurrencyView() override;
  void UpdateEnergyView() override;
  engine::Transform* GetCharacterPosRect() override;
  engine::Transform* Obj_Gold_Pos() override { return goldPos.Get(); }
  void Play_GetGoldEffect() override;
  void Play_GetEXPEffect() override;
  void SetView_NickName(const std::string& nickName) override;
  void ApplyNickNameFont() override;

  // Gold, diamonds, level, nickname and profile icon from the game server first (whatever the
  // answer, the bar then shows what is stored), then the currencies, the energy and the profile.
  engine::Task<void> UpdateViewTask();
  // The same refreshes from the stored values only.
  void UpdateView();
  // The stored energy at once, then the server's count and charge time, then the timer.
  engine::Task<void> UpdateEnergyViewAsync();
  // Writes the count-down to the next point once.
  void UpdateTickView();

  void OnProfileButtonClicked();
  void OnSettingButtonClicked();

  // The minutes and seconds of the span, two digits each, without sign or hours ("mm\:ss").
  static std::string CountdownText(base::TimeSpan span);
  // The stored energy (a whole number) and charge time (ticks; 0 when none is stored).
  static int32_t StoredEnergy();
  static int64_t StoredChargeTicks();

 private:
  void ShowEnergy(int32_t energy);
  void SetTimerShown(bool shown);
};

// Registers the bar's component type for the lobby's template.
void RegisterMainMenuUITopComponentType();

// The lobby views' component types (the top bar, the chapter carousel and its parts).
void RegisterLobbyComponentTypes();

}  // namespace halvane
