#include "engine/templates/ComponentTypes.h"
#include "ui/rewards/hunting/HuntingRewards.h"
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"

namespace halvane {

void RegisterHuntingRewardComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  using Claim = UI_Popup_Hunting_Autometic_Reward;
  types.Register<Claim>("UI_Popup_Hunting_Autometic_Reward")
      .ComponentRef("text_costGold", &Claim::text_costGold)
      .ComponentRef("image_costGold", &Claim::image_costGold)
      .ComponentRef("text_exp0", &Claim::text_exp0)
      .ComponentRef("image_exp0", &Claim::image_exp0)
      .ComponentRef("text_time", &Claim::text_time)
      .Reference("obj_emptyPanel", &Claim::obj_emptyPanel)
      .ComponentRef("ScrollView", &Claim::ScrollView)
      .Text("RowCellView", &Claim::RowCellView);
}

}  // namespace halvane
