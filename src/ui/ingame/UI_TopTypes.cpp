// The top bar's component types, for the HUD template.
#include <string>
#include <vector>

#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "nlohmann/json.hpp"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"

namespace halvane {

// Ties each component type to its name in the HUD template and each template field to a member
// pointer, so that the template can fill the references. A string and its member are linked by
// nothing but these lines: when a member is renamed, the string must stay as the template has it.
// GameObject fields go through Reference and component fields through ComponentRef.
void RegisterTopBarComponentTypes() {
  // Held by reference, so that the registrations land in the shared registry and outlive this
  // function.
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  // ui_BonusRewardButton is typed as the link class, so a component that implements
  // UI_BonusRewardButtonLink fits it. The similarly named bonusRewardButton, a list of numbers,
  // has no template field.
  types.Register<UI_Top>("UI_Top")
      .ComponentRef("uI_Top_Currency", &UI_Top::uI_Top_Currency)
      .ComponentRef("uI_Top_Profile", &UI_Top::uI_Top_Profile)
      .ComponentRef("uI_Top_DurationItems", &UI_Top::uI_Top_DurationItems)
      .ComponentRef("uI_Top_StageInfo", &UI_Top::uI_Top_StageInfo)
      .ComponentRef("uI_Top_WaveInfo", &UI_Top::uI_Top_WaveInfo)
      .ComponentRef("uI_Top_GameInfo", &UI_Top::uI_Top_GameInfo)
      .ComponentRef("ui_BonusRewardButton", &UI_Top::ui_BonusRewardButton)
      .ComponentRef("uiGoldAnimator", &UI_Top::uiGoldAnimator)
      .ComponentRef("uiProfileAnimator", &UI_Top::uiProfileAnimator);
  // Registered without fields, since its methods only record their calls. It derives from
  // UI_BonusRewardButtonLink, the type of the button slot in UI_Top.
  types.Register<UI_BonusRewardButtonStandIn>("UI_BonusRewardButtonStandIn");
  // timerList, IsInitialized and InitializeAction are run-time state and stay out of the template.
  types.Register<UI_Top_Currency>("UI_Top_Currency")
      .Reference("GoldPos", &UI_Top_Currency::GoldPos)
      .ComponentRef("Text_Gold", &UI_Top_Currency::Text_Gold)
      .ComponentRef("Text_Diamond", &UI_Top_Currency::Text_Diamond)
      .ComponentRef("Lock_Energy", &UI_Top_Currency::Lock_Energy)
      .ComponentRef("Lock_Diamond", &UI_Top_Currency::Lock_Diamond)
      .ComponentRef("Lock_Gold", &UI_Top_Currency::Lock_Gold);
  // loading_ has no field: it holds the SetViewAsync task that SetView starts.
  types.Register<UI_Top_Profile>("UI_Top_Profile")
      .Reference("CharacterPos", &UI_Top_Profile::CharacterPos)
      .ComponentRef("Text_Level", &UI_Top_Profile::Text_Level)
      .ComponentRef("Text_NickName", &UI_Top_Profile::Text_NickName)
      .ComponentRef("Img_Profile", &UI_Top_Profile::Img_Profile);
  // The builder needs a name here, unlike the chains above, because ComponentListField is a free
  // function that takes it as an argument.
  auto box = types.Register<UI_Top_DurationItems>("UI_Top_DurationItems");
  // The class starts maxBuffCount at 12. CheckIsMax compares it with the icon count plus one: 11
  // icons give 12 < 12, so there is still room, and 12 icons give 12 < 13, which is full.
  box.Int("maxBuffCount", &UI_Top_DurationItems::maxBuffCount);
  // Only the prepared cells come from the template; currentIconList, whose size is the count of
  // icons in use, is built at run time.
  ComponentListField(box, "iconList", &UI_Top_DurationItems::iconList);
  // The two backgrounds are whole objects and so use Reference. The bound item, its box and the
  // subscription belong to the running icon and are not template fields.
  types.Register<Item_DurationIcon>("Item_DurationIcon")
      .ComponentRef("Image_Icon", &Item_DurationIcon::Image_Icon)
      .ComponentRef("Image_RemainTime", &Item_DurationIcon::Image_RemainTime)
      .Reference("BG_Buff", &Item_DurationIcon::BG_Buff)
      .Reference("BG_Debuff", &Item_DurationIcon::BG_Debuff)
      .ComponentRef("Text_Cooldown", &Item_DurationIcon::Text_Cooldown);
  // The advent banners of UI_Top_StageInfo share this type. Which grade a banner stands for
  // depends on the field it is bound to in the next registration, not on anything set here.
  types.Register<UI_Top_StageMonsterAdvent>("UI_Top_StageMonsterAdvent")
      .ComponentRef("Text_StageInfo_Level", &UI_Top_StageMonsterAdvent::Text_StageInfo_Level)
      .ComponentRef("Text_StageInfo_Monster", &UI_Top_StageMonsterAdvent::Text_StageInfo_Monster);
  // The notices and timers have one field for the object and another for its text. The code
  // switches the two separately, so both need binding for a notice to be shown and hidden as a
  // whole.
  types.Register<UI_Top_StageInfo>("UI_Top_StageInfo")
      .ComponentRef("Text_StageType_Stage", &UI_Top_StageInfo::Text_StageType_Stage)
      .ComponentRef("Text_StageLevel_Stage", &UI_Top_StageInfo::Text_StageLevel_Stage)
      .Reference("normalStage", &UI_Top_StageInfo::normalStage)
      .Reference("Button_DemoExit", &UI_Top_StageInfo::Button_DemoExit)
      .ComponentRef("UI_ChampionMonsterAdvent", &UI_Top_StageInfo::UI_ChampionMonsterAdvent)
      .ComponentRef("UI_RareMonsterAdvent", &UI_Top_StageInfo::UI_RareMonsterAdvent)
      .ComponentRef("UI_MiddleBossMonsterAdvent", &UI_Top_StageInfo::UI_MiddleBossMonsterAdvent)
      .ComponentRef("UI_BossMonsterAdvent", &UI_Top_StageInfo::UI_BossMonsterAdvent)
      .ComponentRef("UI_RaidBossMonsterAdvent", &UI_Top_StageInfo::UI_RaidBossMonsterAdvent)
      .Reference("Obj_StageTimer", &UI_Top_StageInfo::Obj_StageTimer)
      .ComponentRef("Slider_StageTimer", &UI_Top_StageInfo::Slider_StageTimer)
      .ComponentRef("Text_StageTimer", &UI_Top_StageInfo::Text_StageTimer)
      .ComponentRef("Animator_StageTimer", &UI_Top_StageInfo::Animator_StageTimer)
      .Reference("Obj_RightNotice", &UI_Top_StageInfo::Obj_RightNotice)
      .ComponentRef("Text_RightNotice", &UI_Top_StageInfo::Text_RightNotice)
      .ComponentRef("Text_MainTopNotice", &UI_Top_StageInfo::Text_MainTopNotice)
      .Reference("Obj_MainTopNotice", &UI_Top_StageInfo::Obj_MainTopNotice)
      .Reference("Obj_SceenTimer", &UI_Top_StageInfo::Obj_SceenTimer)
      .ComponentRef("Text_ScreenTimer", &UI_Top_StageInfo::Text_ScreenTimer)
      .Reference("Obj_LeftNotice", &UI_Top_StageInfo::Obj_LeftNotice)
      .ComponentRef("Text_LeftNotice", &UI_Top_StageInfo::Text_LeftNotice)
      .ComponentRef("Slider_LeftDPS", &UI_Top_StageInfo::Slider_LeftDPS);
  // The sprite fields hold names as text, in three on/off pairs. SetFloorOnOff has SetImg choose a
  // pair only for a marker with CheckLast set.
  types.Register<Item_TopFloorInfo>("Item_TopFloorInfo")
      .Reference("Obj_BattleFloor", &Item_TopFloorInfo::Obj_BattleFloor)
      .Reference("Obj_OnOff", &Item_TopFloorInfo::Obj_OnOff)
      .Reference("Obj_OnOffLine", &Item_TopFloorInfo::Obj_OnOffLine)
      .ComponentRef("Image_Line", &Item_TopFloorInfo::Image_Line)
      .Bool("CheckLast", &Item_TopFloorInfo::CheckLast)
      .ComponentRef("Img_On", &Item_TopFloorInfo::Img_On)
      .ComponentRef("Img_Off", &Item_TopFloorInfo::Img_Off)
      .Text("Sprite_DoorOn", &Item_TopFloorInfo::Sprite_DoorOn)
      .Text("Sprite_DoorOff", &Item_TopFloorInfo::Sprite_DoorOff)
      .Text("Sprite_NormalOn", &Item_TopFloorInfo::Sprite_NormalOn)
      .Text("Sprite_NormalOff", &Item_TopFloorInfo::Sprite_NormalOff)
      .Text("Sprite_BossOn", &Item_TopFloorInfo::Sprite_BossOn)
      .Text("Sprite_BossOff", &Item_TopFloorInfo::Sprite_BossOff);
  // The code tests each of these references before using it, so a bar may do without some of its
  // parts.
  types.Register<UI_Top_MonsterHPSlider>("UI_Top_MonsterHPSlider")
      .Reference("hpBar", &UI_Top_MonsterHPSlider::hpBar)
      .Reference("BG_Nickname", &UI_Top_MonsterHPSlider::BG_Nickname)
      .ComponentRef("gaugeSlider", &UI_Top_MonsterHPSlider::gaugeSlider)
      .ComponentRef("Img_Elemental", &UI_Top_MonsterHPSlider::Img_Elemental)
      .ComponentRef("gauge_Deco", &UI_Top_MonsterHPSlider::gauge_Deco)
      .ComponentRef("hpValue", &UI_Top_MonsterHPSlider::hpValue)
      .ComponentRef("Text_Nickname", &UI_Top_MonsterHPSlider::Text_Nickname);
  // GetHPSlider picks among the four bars by monster grade, so a bar's role follows from the field
  // it is bound to.
  auto info = types.Register<UI_Top_GameInfo>("UI_Top_GameInfo");
  info.ComponentRef("Main_HPSlider", &UI_Top_GameInfo::Main_HPSlider)
      .ComponentRef("MainRareMob_HPSlider", &UI_Top_GameInfo::MainRareMob_HPSlider)
      .ComponentRef("MainMiddleBoss_HPSlider", &UI_Top_GameInfo::MainMiddleBoss_HPSlider)
      .ComponentRef("MainBoss_HPSlider", &UI_Top_GameInfo::MainBoss_HPSlider);
  // The order of this list matters: the last entry is the goal marker and those before it are
  // floors 1, 2, 3 and so on. Six markers make five floors and the goal, and a marker added at the
  // end becomes the new goal.
  ComponentListField(info, "Obj_FloorOpen", &UI_Top_GameInfo::Obj_FloorOpen);
  // WaveSpawnSecKey is a localization key, not display text: WriteSeconds formats it with the
  // seconds left.
  types.Register<UI_Top_StageWaveInfo>("UI_Top_StageWaveInfo")
      .ComponentRef("Text_WaveCount", &UI_Top_StageWaveInfo::Text_WaveCount)
      .ComponentRef("Text_WaveSpawnSec", &UI_Top_StageWaveInfo::Text_WaveSpawnSec)
      .ComponentRef("Text_WaveTooltip", &UI_Top_StageWaveInfo::Text_WaveTooltip)
      .Text("WaveSpawnSecKey", &UI_Top_StageWaveInfo::WaveSpawnSecKey);
  // One arrow for each pair of view type and direction. SetView tells them apart by field alone,
  // so two swapped bindings would show the wrong arrow.
  types.Register<UI_StageMoveIndicator>("UI_StageMoveIndicator")
      .Reference("normal_Right", &UI_StageMoveIndicator::normal_Right)
      .Reference("middleBoss_Right", &UI_StageMoveIndicator::middleBoss_Right)
      .Reference("mainBoss_Right", &UI_StageMoveIndicator::mainBoss_Right)
      .Reference("normal_Up", &UI_StageMoveIndicator::normal_Up)
      .Reference("middleBoss_Up", &UI_StageMoveIndicator::middleBoss_Up)
      .Reference("mainBoss_Up", &UI_StageMoveIndicator::mainBoss_Up);
  // bossImage is switched on or off as a whole object, while the other three receive a sprite or a
  // text from SetView.
  types.Register<Item_Monster>("Item_Monster")
      .Reference("bossImage", &Item_Monster::bossImage)
      .ComponentRef("monsterImage", &Item_Monster::monsterImage)
      .ComponentRef("monsterProperty", &Item_Monster::monsterProperty)
      .ComponentRef("monsterLevel", &Item_Monster::monsterLevel);
}

}  // namespace halvane
