#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class TextMeshText;
}  // namespace engine

namespace halvane {

// A panel of an earlier HUD layout (coins, rankings, timer, dash): kept for the templates that
// still carry it; it hides itself when it starts.
class UI_InGame final : public engine::Component {
 public:
  engine::Ref<engine::TextMeshText> CoinCountText;
  engine::Ref<engine::TextMeshText> UserRankingText;
  engine::Ref<engine::TextMeshText> MyRankingText;
  engine::Ref<engine::TextMeshText> TimerText;
  engine::Ref<engine::GameObject> DashAbled;
  engine::Ref<engine::GameObject> DashDisabled;
  engine::Ref<engine::Image> DashCooldown;
  engine::Ref<engine::GameObject> Top_Count;
  engine::Ref<engine::Component> killDisplayBoard;

  void Start() override;
  void SetCoinCountText(const std::string& msg);
  void SetUserRankingText(const std::string& msg);
  void SetMyRankingText(const std::string& msg);
  void SetTimerText(const std::string& msg);
  void SetDashCooldown(float value);
  void SetDashAbled(bool able);
  void SetActiveTop_Count(bool active);
  void AddKillDisplay(const std::string& /*attacker*/, const std::string& /*player*/) {}
  void AddKillDisplay(const std::string& /*player*/) {}
  // Names of 10 characters or more are cut to 8 and "...".
  static std::string Substring(const std::string& str);
};

// The HUD's right-hand panel: a place in the layout, with no behaviour of its own.
class UI_RightArea final : public engine::Component {};

}  // namespace halvane
