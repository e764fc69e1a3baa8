#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

// "UI_PopUp_UpdateReward": thanks the player for updating with Game_Base_UpdateReward's
// diamonds. The game server grants them with the first request of the newer app; the popup
// shows the amount and reads the new total back from the server.
class UI_PopUp_UpdateReward final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_UpdateReward";
  static constexpr std::string_view CountKey = "UI_PopUp_UpdateReward_Count";

  void Awake() override;
  void OnEnable() override { SetView(); }
  void SetView();
  void Click_OK();
  // Game_Base_UpdateReward's Var_0; 0 without the row.
  static int32_t RewardDiamonds();
  // After a diamond grant of the server: the stored amount is read back from it and the lobby's
  // bar shows it (the rating gift does the same).
  static engine::Task<void> RefreshDiamonds();

  engine::Ref<engine::TextMeshText> countText;
};

}  // namespace halvane
