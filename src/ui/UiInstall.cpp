#include "ui/UiInstall.h"

#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/AbilityRouteScreens.h"
#include "ui/ingame/CardBoardScreens.h"
#include "ui/ingame/InGameHud.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenuReturn.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "ui/rewards/daily/UI_PopUp_ConnectionReward.h"
#include "ui/rewards/event/UI_PopUp_BattlePass.h"
#include "ui/rewards/hottime/UI_PopUp_HotTime_Reward.h"
#include "ui/rewards/hunting/HuntingRewards.h"
#include "ui/rewards/instant/UI_PopUp_Instance_Ads_Reward.h"
#include "ui/rewards/mail/UI_PopUp_MailBox.h"
#include "ui/rewards/notice/UI_PopUp_GMMessage.h"
#include "ui/rewards/survey/UI_PopUp_Survey.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/model3d/Model3DScreens.h"
#include "ui/shop/reveal/RevealScreens.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"

namespace halvane {

void RegisterUiComponentTypes() {
  RegisterUiFrameworkComponentTypes();
  RegisterInGameHudComponentTypes();
  RegisterLobbyComponentTypes();
  RegisterShopComponentTypes();
  RegisterNoticeComponentTypes();
  RegisterSurveyComponentTypes();
  RegisterMailBoxComponentTypes();
  RegisterHotTimeComponentTypes();
  RegisterInstantAdsComponentTypes();
  RegisterDailyRewardComponentTypes();
  RegisterHuntingRewardComponentTypes();
  RegisterEventRewardComponentTypes();
}

std::string InstallUiLayer(const LayerInstall& install) {
  if (install.stage == InstallStage::ComponentTypes) {
    RegisterUiComponentTypes();
    return {};
  }
  // The in-game screens: the HUD's links, the control canvas of every in-game root, the spectator
  // camera, and the stage flow's screen slots.
  InstallInGameScreens();
  // The ability card choice and the route choice answer the stage flow's screen slots.
  InstallAbilityRouteScreens();
  // The slot-reel card choices answer the stage owner's choice and the map's two-of-six board.
  InstallSelectShotScreens();
  // The card boards and the boss choices answer the map NPCs' boards and the final-boss choice.
  InstallCardBoardScreens();
  // The temple side mode's board, tile popups, fight card and result.
  InstallTempleScreens();
  // The shop window, the mini shop and the purchase popups answer the hub's shop rules.
  InstallShopScreens();
  // The model-in-UI renderer answers the lobby's diorama.
  InstallModel3DScreens();
  // The box reveals and the new-hero showcase answer the purchase and the reward screens.
  InstallRevealScreens();
  // The stage card the lobby's road opens, and the shared hero cells (the temple card's too).
  InstallStageStartScreens();
  // The operators' notice list answers the hub's notice cache and the lobby's daily test.
  InstallNoticeScreens();
  // The questionnaire answers the hub's survey offer.
  InstallSurveyScreens();
  // The data reset manager, the popup and effect roots and the back key of the hub: popups are
  // shown by name from their templates, and the back key follows the content's table.
  if (std::string problem; !LoadBackKeyTable(install.contentDir, &problem)) return problem;
  InstallUiFramework();
  // The lobby "MainMenu" (it replaces the boot's empty one), and its answer to the stage flow's
  // return to the lobby.
  InstallLobby();
  LobbyReturnScreens::Install();
  return {};
}

}  // namespace halvane
