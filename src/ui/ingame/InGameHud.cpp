/*
 * Connects battle, stage and skill code to the in-game screens: small link objects take a call,
 * look up the live widget and pass the call on. Widgets are reached through the OutGame, InGame
 * and Core instances at call time, so a null step in the chain usually turns the call into a no-op
 * or a result of 0, false or null. The revive offer differs, since without its popup it falls back
 * to the defeat result. RegisterInGameHudComponentTypes binds the widgets' fields to the names
 * used by content templates. InstallInGameScreens puts the links and hooks into the static slots
 * through which the rest of the game calls them.
 */
#include "ui/ingame/InGameHud.h"

#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "core/GameUtils.h"
#include "core/GameUtilsTime.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "nlohmann/json.hpp"
#include "presentation/ActorBuffs.h"
#include "presentation/EffectHelpers.h"
#include "presentation/GameEffectManager.h"
#include "realtime/UI_SquareChatting.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/ComponentListField.h"
#include "ui/framework/GraphicOptionCaches.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_PopUp_GetItemEffect.h"
#include "ui/ingame/ChargeGauge.h"
#include "ui/ingame/DPadManager.h"
#include "ui/ingame/GameResultScreen.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/OutGameStageRun.h"
#include "ui/ingame/SpectateCamera.h"
#include "ui/ingame/UIFollowTarget.h"
#include "ui/ingame/UI_HeroInfoView.h"
#include "ui/ingame/UI_InGame.h"
#include "ui/ingame/UI_LeftArea.h"
#include "ui/ingame/UI_Pause.h"
#include "ui/ingame/UI_PopUp_ResurrectionRequest.h"
#include "ui/ingame/UI_Popup_ContinuePlaying.h"
#include "ui/ingame/UI_Popup_ReturnToMainMenu.h"
#include "ui/ingame/UI_SkillAndPotion.h"
#include "ui/ingame/UI_Top.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenuReturn.h"
#include "ui/lobby/MainMenu_UI_Top.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageResultData.h"

namespace halvane {

namespace {

// Looks the bar up afresh on each call instead of caching it, so no pointer held here can outlast
// the HUD. Null means that either the HUD or its bar is absent, and the callers below test for it
// before use.
UI_HeroInfoView* PartyBar() {
  OutGame* hud = OutGame::Instance();
  return hud ? hud->ui_HeroInfoView.Get() : nullptr;
}

}  // namespace

// ---- the heroes' HUD ----

bool HeroHud::HasHud() const { return OutGame::Instance() != nullptr; }

// Without a party bar the hero is dropped, not queued: nothing here replays the call once a HUD
// appears. The caller has to add the heroes again, or add them after the HUD exists.
void HeroHud::AddViewHeroes(int32_t actorIndex, Player* player) {
  if (UI_HeroInfoView* bar = PartyBar()) bar->AddViewHeroes(actorIndex, player);
}

// The final argument is fixed at false, so callers that come through this link cannot choose it.
void HeroHud::UpdateHeroHP(int32_t actorIndex, float hp, float maxHp) {
  if (UI_HeroInfoView* bar = PartyBar()) bar->UpdateHeroHP(actorIndex, hp, maxHp, false);
}

void HeroHud::UpdateHeroDPS(int32_t actorIndex, float damage) {
  if (UI_HeroInfoView* bar = PartyBar()) bar->UpdateHeroDPS(actorIndex, damage);
}

// Uses the bar through its UI_SkillAndPotionLink interface, so any implementation in the HUD's
// slot will do. The skill calls of InGameScreens further down need the concrete UI_SkillAndPotion
// instead.
void HeroHud::SetSpecialSkillList(int32_t slot, int32_t heroIndex) {
  OutGame* hud = OutGame::Instance();
  if (UI_SkillAndPotionLink* skills = hud ? hud->SkillAndPotion() : nullptr)
    skills->SetSpecialSkillList(slot, heroIndex);
}

// The pad hangs on the InGame root, not on the HUD, so this works without an OutGame. The slot's
// static type is not DPadManager, hence the dynamic_cast, which gives null both for an empty slot
// and for a component of another type; the press is then ignored.
void HeroHud::DPadOnPressed(bool pressed) {
  InGame* root = InGame::Instance();
  if (auto* pad = root ? dynamic_cast<DPadManager*>(root->dPadManager.Get()) : nullptr)
    pad->OnPressed(pressed);
}

// The function-local static is built on the first call and keeps one address until the program
// ends. InstallInGameScreens stores that address as a raw pointer, so the object must not become a
// local or a temporary. The other Link() functions here follow the same pattern.
HeroHud& HeroHud::Link() {
  static HeroHud link;
  return link;
}

// ---- the load chain's screens ----

void InGameScreens::RefreshHeroInfo() {
  if (UI_HeroInfoView* bar = PartyBar()) bar->UpdateViewHeroes();
}

// Asks nothing of the HUD and goes straight to the lobby code, so it also works when no OutGame
// exists. The callback is moved along, and calling it is left to LobbyReturn.
void InGameScreens::ShowMainMenu(bool isLevelUp, std::function<void()> done) {
  LobbyReturn::ShowMainMenu(isLevelUp, std::move(done));
}

void InGameScreens::ShowMainMenu_And_ShowLevelUpPopup(
    int32_t before, int32_t after, const std::vector<std::pair<std::string, double>>& rewards,
    std::function<void()> onLoadMainMenu) {
  LobbyReturn::ShowMainMenu_And_ShowLevelUpPopup(before, after, rewards, std::move(onLoadMainMenu));
}

namespace {

// Shared first step for the calls that end in a part of the top bar. The callers still have to
// test the part itself, because a top bar can be present while one of its references is empty.
UI_Top* TopBar() {
  OutGame* hud = OutGame::Instance();
  return hud ? hud->Top() : nullptr;
}

// Null if the HUD, its top bar or the duration box is absent; the three calls for duration items
// below treat these cases alike.
UI_Top_DurationItems* DurationBox() {
  UI_Top* top = TopBar();
  return top ? top->uI_Top_DurationItems.Get() : nullptr;
}

}  // namespace

void InGameScreens::RefreshWaveInfo() {
  if (UI_Top* top = TopBar(); top && top->uI_Top_WaveInfo) top->uI_Top_WaveInfo->SetView();
}

void InGameScreens::CheckPlayLimit() {
  if (UI_Top* top = TopBar(); top && top->uI_Top_StageInfo) top->uI_Top_StageInfo->CheckPlayLimitTime();
}

void InGameScreens::CheckLastLine() {
  if (UI_Top* top = TopBar(); top && top->uI_Top_GameInfo) top->uI_Top_GameInfo->CheckLastLine();
}

// The box's currentBuffIndex() serves as a count, not as the index of the last icon: a value of 3
// means that positions 0, 1 and 2 are in use. The two calls below take it as their exclusive upper
// limit.
int32_t InGameScreens::DurationItemCount() const {
  UI_Top_DurationItems* box = DurationBox();
  return box ? box->currentBuffIndex() : 0;
}

// Returns the first half of the cell's duration pair. A result of 0 also stands for no box, a
// position out of range and an empty cell, so a caller cannot tell these from an item with nothing
// left.
float InGameScreens::DurationItemRemain(int32_t position) const {
  UI_Top_DurationItems* box = DurationBox();
  // The range test has to come before the cast to size_t, since -1 would become a huge index. With
  // a count of 3, position 2 passes, while 3 and -1 return 0.
  if (!box || position < 0 || position >= box->currentBuffIndex()) return 0;
  const auto& cell = box->currentIconList[static_cast<size_t>(position)];
  return cell ? cell->GetTotalDuration().first : 0;
}

// The cell receives an end point, not a length: the present game time plus the given seconds. With
// 12 seconds left and 30 passed in, the end lies 30 seconds from now and not 42, because the old
// remainder is not added. Positions outside the count are ignored, as in DurationItemRemain.
void InGameScreens::RestartDurationItem(int32_t position, float seconds) {
  UI_Top_DurationItems* box = DurationBox();
  if (!box || position < 0 || position >= box->currentBuffIndex()) return;
  if (const auto& cell = box->currentIconList[static_cast<size_t>(position)])
    cell->SetTotalDuration(GameUtils::GetGameTime().AddSeconds(seconds));
}

void InGameStageScreens::PauseStageTimer(bool pause) {
  if (UI_Top* top = TopBar(); top && top->uI_Top_StageInfo) top->uI_Top_StageInfo->TryPauseTimer(pause);
}

// The stage info gets a pointer to the caller's own record, not a copy made here, so the record
// must stay alive for at least the length of this call.
void InGameMonsterHud::OnOffAdventInfo(GameDefine::MonsterGrade grade, const MonsterDataSet& data) {
  if (UI_Top* top = TopBar(); top && top->uI_Top_StageInfo)
    top->uI_Top_StageInfo->OnOffAdventInfo(grade, &data);
}

// Null when the HUD, the top bar or its game info is absent, besides whatever the game info itself
// returns, so test the result before using the slider.
HPSliderLink* InGameMonsterHud::GetHPSlider(GameDefine::MonsterGrade grade) {
  UI_Top* top = TopBar();
  return top && top->uI_Top_GameInfo ? top->uI_Top_GameInfo->GetHPSlider(grade) : nullptr;
}

// A static call that needs no HUD. The bar is handed on untested, including a null that
// GetHPSlider may have returned.
void InGameMonsterHud::SetMainSliderOnOff(HPSliderLink* bar, bool onOff) {
  UI_Top_GameInfo::SetMainSliderOnOff(bar, onOff);
}

InGameMonsterHud& InGameMonsterHud::Link() {
  static InGameMonsterHud link;
  return link;
}

namespace {

// Casts the HUD's interface pointer down to the concrete bar, because the timers, the reset and
// the icon lookup are called on that class. If the slot holds another implementation the cast
// gives null, and the calls built on this helper do nothing, although SetSpecialSkillList still
// reaches that implementation.
UI_SkillAndPotion* HudSkillBar() {
  OutGame* hud = OutGame::Instance();
  return hud ? dynamic_cast<UI_SkillAndPotion*>(hud->SkillAndPotion()) : nullptr;
}

Item_SkillIcon* HudSkillIcon(int32_t actorIndex) {
  UI_SkillAndPotion* bar = HudSkillBar();
  return bar ? bar->IconAt(actorIndex) : nullptr;
}

// TeamHero is static, so the hero can be looked up with no skill bar on screen. Icon and hero are
// therefore two separate lookups, and one can succeed while the other fails.
Player* HudPartyHero(int32_t actorIndex) { return UI_SkillAndPotion::TeamHero(actorIndex); }

}  // namespace

// False covers both a popup that is not shown and the absence of the core or its popup manager, so
// false does not prove that popups are available.
bool InGameScreens::IsPopupShown(std::string_view popUpName) const {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  return popUps && popUps->CheckIsView(popUpName);
}

void InGameScreens::StopSpecialSkillTimers() {
  if (UI_SkillAndPotion* bar = HudSkillBar()) bar->StopSpecialSkillTimers();
}

void InGameScreens::ResetSpecialSkillList() {
  if (UI_SkillAndPotion* bar = HudSkillBar()) bar->ResetSpecialSkillList();
}

// Reports only that the slot has an icon. StartCooldownTimer needs the slot's hero as well, so
// true here does not promise that a timer will start.
bool InGameScreens::HasSpecialSkillIcon(int32_t actorIndex) const {
  return HudSkillIcon(actorIndex) != nullptr;
}

// Only the icon decides whether the stop goes through; StartCooldownTimer below also insists on
// the hero.
void InGameScreens::StopCooldownTimer_Force(int32_t actorIndex) {
  if (Item_SkillIcon* icon = HudSkillIcon(actorIndex))
    icon->StopCooldownTimer_Force(HudPartyHero(actorIndex));
}

void InGameScreens::StartCooldownTimer(int32_t actorIndex) {
  Item_SkillIcon* icon = HudSkillIcon(actorIndex);
  Player* hero = HudPartyHero(actorIndex);
  // The same call serves a cast, the caster's set-up and a revive, so the party-bar slot's use
  // effect is not played from here.
  if (icon && hero) icon->StartCooldownTimer(hero);
}

void InGameScreens::HideAllPause() { UI_Pause::HideAllPause(); }

InGameScreens& InGameScreens::Link() {
  static InGameScreens link;
  return link;
}

// The two roads exclude each other: either the popup takes over giveUp, or the offer ends at once
// on the defeat road and giveUp runs before this function returns. A caller must therefore be
// ready for giveUp to be called from inside this call.
void InGameStageScreens::ShowResurrectionRequest(std::function<void()> giveUp, bool flag) {
  Core* hub = Core::Instance();
  if (hub && hub->uiPopUpManager)
    if (auto* offer = hub->uiPopUpManager->ShowAndGet<UI_PopUp_ResurrectionRequest>(
            UI_PopUp_ResurrectionRequest::Name, false)) {
      // The move leaves giveUp in an unspecified state, so the return right after it matters:
      // falling through to the code below would test and perhaps call a function that has been
      // given away.
      offer->Open(std::move(giveUp), flag);
      return;
    }
  // Without the offer's popup the offer ends as declined, which shows the defeat result (and
  // sends its report) before the give-up.
  GameUtils::Warning("InGameStageScreens: no resurrection popup; the offer ends as declined");
  // A null result manager skips only the defeat popup; giveUp below still runs, so the caller's
  // flow goes on.
  if (GameResultManagerLink* results = InGame::GameResultManager())
    results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail), true);
  // Calling an empty std::function throws std::bad_function_call, so a caller that passes no
  // callback depends on this test.
  if (giveUp) giveUp();
}

// Stages without a revive (the plaza, battle royal, temple) end on the lose road.
void InGameStageScreens::ShowDefeatResult() {
  // Makes the same call as the fallback of ShowResurrectionRequest, but takes no give-up callback:
  // whatever follows the defeat is up to the caller. With no result manager nothing is shown.
  if (GameResultManagerLink* results = InGame::GameResultManager())
    results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail), true);
}

InGameStageScreens& InGameStageScreens::Link() {
  static InGameStageScreens link;
  return link;
}

InGameMapScreens& InGameMapScreens::Link() {
  static InGameMapScreens link;
  return link;
}

// ---- install ----

namespace {

// The lobby's top bar holds the HUD's profile widget; the lobby reaches it through these.
void RegisterLobbyTopBarProfile() {
  // The lobby handles the widget as a plain engine::Component: find returns the profile as its
  // base type, and the other callbacks cast it back. Thanks to the cast, a component of another
  // type is ignored or answered with null instead of being misread.
  LobbyProfileWidget& widget = LobbyProfileWidget::Registered();
  widget.find = [](engine::GameObject& o) -> engine::Component* { return o.GetComponent<UI_Top_Profile>(); };
  widget.setView = [](engine::Component& c) {
    if (auto* profile = dynamic_cast<UI_Top_Profile*>(&c)) profile->SetView();
  };
  widget.setNickName = [](engine::Component& c, const std::string& name) {
    if (auto* profile = dynamic_cast<UI_Top_Profile*>(&c)) profile->SetView_NickName(name);
  };
  // Returns the object that holds the picture, not the image component. The image reference is
  // tested first because the profile can exist without one.
  widget.picture = [](engine::Component& c) -> engine::GameObject* {
    auto* profile = dynamic_cast<UI_Top_Profile*>(&c);
    return profile && profile->Img_Profile ? profile->Img_Profile->gameObject() : nullptr;
  };
  widget.nickNameText = [](engine::Component& c) -> engine::TextMeshText* {
    auto* profile = dynamic_cast<UI_Top_Profile*>(&c);
    return profile ? profile->Text_NickName.Get() : nullptr;
  };
}

// The skill bar, the notice area and the pause screen.
void RegisterSkillBarComponentTypes() {
  // The quoted names are the keys under which templates supply the fields, and the member pointers
  // say where the values go. A member can be renamed freely in the code, but a changed string no
  // longer matches templates that use the old key.
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  auto bar = types.Register<UI_SkillAndPotion>("UI_SkillAndPotion");
  bar.ComponentRef("verticalLayoutGroup", &UI_SkillAndPotion::verticalLayoutGroup)
      .Reference("Btn_Auto", &UI_SkillAndPotion::Btn_Auto)
      .Reference("Btn_TimesFaster", &UI_SkillAndPotion::Btn_TimesFaster)
      .Reference("Btn_Assemble", &UI_SkillAndPotion::Btn_Assemble)
      .Reference("Obj_AssembleButtonOn", &UI_SkillAndPotion::Obj_AssembleButtonOn)
      .Reference("Obj_AutoButtonOn", &UI_SkillAndPotion::Obj_AutoButtonOn)
      .Reference("Guide_Assemble", &UI_SkillAndPotion::Guide_Assemble)
      .Reference("Guide_AutoSkill", &UI_SkillAndPotion::Guide_AutoSkill)
      .Reference("Guide_AssemblePlay", &UI_SkillAndPotion::Guide_AssemblePlay)
      .TextList("Sprite_FasterButtons", &UI_SkillAndPotion::Sprite_FasterButtons)
      .ComponentRef("Image_TimesFasterOff", &UI_SkillAndPotion::Image_TimesFasterOff);
  // List fields go through a free function that takes the registration object, so they cannot join
  // the chain above. That is why types with such fields keep their registration in a named
  // variable.
  ComponentListField(bar, "SpecialSkillIconList", &UI_SkillAndPotion::SpecialSkillIconList);
  // Reads an array of object paths by hand. Each path adds one entry in order, so two paths give
  // entries 0 and 1. A path that is not a string makes the JSON library throw.
  bar.Custom("Obj_FasterButtons", engine::FieldKind::TextList,
             [](UI_SkillAndPotion& t, const nlohmann::ordered_json& v, const engine::FieldContext& ctx) {
               // Clearing first makes a second pass over the same component replace the list;
               // without it, two paths read twice would leave four entries.
               t.Obj_FasterButtons.clear();
               for (const auto& path : v)
                 t.Obj_FasterButtons.emplace_back(ctx.Resolve(path.get<std::string>()));
             });
  // Shared by both icon types, since each is registered on its own and needs the common fields
  // bound again. T is fixed to Item_SkillIcon: the members belong to that class, and
  // Item_HeroSkillIcon takes them over from it. A new common field belongs here, while one for
  // heroes alone goes after the second call.
  const auto iconFields = [](auto& icon) {
    using T = Item_SkillIcon;
    icon.ComponentRef("Image_SkillImage", &T::Image_SkillImage)
        .ComponentRef("Image_Cooldown", &T::Image_Cooldown)
        .ComponentRef("Text_SkillName", &T::Text_SkillName)
        .ComponentRef("Effect_UIShiny", &T::Effect_UIShiny)
        .Reference("tooltip", &T::tooltip)
        .ComponentRef("Text_Tooltip_Name", &T::Text_Tooltip_Name)
        .ComponentRef("Text_Tooltip_Description", &T::Text_Tooltip_Description)
        .ComponentRef("Slider_HeroSkill", &T::Slider_HeroSkill)
        .Int("viewType", &T::viewType);
  };
  auto plainIcon = types.Register<Item_SkillIcon>("Item_SkillIcon");
  iconFields(plainIcon);
  auto heroIcon = types.Register<Item_HeroSkillIcon>("Item_HeroSkillIcon");
  iconFields(heroIcon);
  heroIcon.ComponentRef("Item_HeroInfoView", &Item_HeroSkillIcon::Item_HeroInfoView)
      .Reference("Guide_SkillUse", &Item_HeroSkillIcon::Guide_SkillUse);
  auto slots = types.Register<UI_SlotSetList>("UI_SlotSetList");
  slots.Reference("Obj_PartyPlusButton", &UI_SlotSetList::Obj_PartyPlusButton);
  ComponentListField(slots, "SlotSetList", &UI_SlotSetList::SlotSetList);

  types.Register<UI_LeftArea>("UI_LeftArea")
      .ComponentRef("ui_DropNoticeList", &UI_LeftArea::ui_DropNoticeList)
      .ComponentRef("ui_KillNoticeList", &UI_LeftArea::ui_KillNoticeList);
  auto list = types.Register<UI_LeftNoticeList>("UI_LeftNoticeList");
  list.ComponentRef("viewport", &UI_LeftNoticeList::viewport)
      .Vec2("rectPosStart", &UI_LeftNoticeList::rectPosStart)
      .Vec2("rectPosStep", &UI_LeftNoticeList::rectPosStep)
      .Int("maxNoticeCount", &UI_LeftNoticeList::maxNoticeCount)
      .Float("fadeTime", &UI_LeftNoticeList::fadeTime);
  ComponentListField(list, "ItemDropNotices", &UI_LeftNoticeList::ItemDropNotices);
  ComponentListField(list, "KillNotices", &UI_LeftNoticeList::KillNotices);
  // The same arrangement for notices: the fields of Item_DropNotice are bound for both types, then
  // the kill notice adds its killer and victim. Binding them in only one place would leave the
  // other type without its text, image and despawn time.
  const auto noticeFields = [](auto& notice) {
    using T = Item_DropNotice;
    notice.ComponentRef("Text_DropNotice", &T::Text_DropNotice)
        .ComponentRef("image_Item", &T::image_Item)
        .Float("despawnTime", &T::despawnTime);
  };
  auto drop = types.Register<Item_DropNotice>("Item_DropNotice");
  noticeFields(drop);
  auto kill = types.Register<Item_KillNotice>("Item_KillNotice");
  noticeFields(kill);
  kill.ComponentRef("Text_Killer", &Item_KillNotice::Text_Killer)
      .ComponentRef("Text_Victim", &Item_KillNotice::Text_Victim)
      .ComponentRef("image_KillerIcon", &Item_KillNotice::image_KillerIcon)
      .ComponentRef("image_VictimIcon", &Item_KillNotice::image_VictimIcon);
  // The spelling "Dispaly" appears in the class and in the registered string alike. Correcting
  // just the string would register the type under a different name from the one templates may
  // carry.
  types.Register<KillDispalyBoard_ScrollerCellView>("KillDispalyBoard_ScrollerCellView")
      .ComponentRef("text", &KillDispalyBoard_ScrollerCellView::text);
  types.Register<KillDispalyBoard_ScrollerController>("KillDispalyBoard_ScrollerController")
      .ComponentRef("ScrollView", &KillDispalyBoard_ScrollerController::ScrollView)
      .Text("Item", &KillDispalyBoard_ScrollerController::Item)
      .Float("itemHeight", &KillDispalyBoard_ScrollerController::itemHeight);

  auto pause = types.Register<UI_Pause>("UI_Pause");
  pause.Reference("obj_tooltip", &UI_Pause::obj_tooltip)
      .ComponentRef("text_tooltip", &UI_Pause::text_tooltip)
      .ComponentRef("text_stageInfo", &UI_Pause::text_stageInfo)
      .Reference("btn_Home", &UI_Pause::btn_Home);
  ComponentListField(pause, "abilityIcons", &UI_Pause::abilityIcons);
  ComponentListField(pause, "starMissions", &UI_Pause::starMissions);
  types.Register<UI_Pause_AbilityIcon>("UI_Pause_AbilityIcon")
      .ComponentRef("nameText", &UI_Pause_AbilityIcon::nameText)
      .ComponentRef("Image_currentAbilities", &UI_Pause_AbilityIcon::Image_currentAbilities)
      .ComponentRef("Image_currentAbilities_Duration",
                    &UI_Pause_AbilityIcon::Image_currentAbilities_Duration);
  types.Register<UI_Pause_StarMission>("UI_Pause_StarMission")
      .ComponentRef("Image_StarOn", &UI_Pause_StarMission::Image_StarOn)
      .ComponentRef("Image_StarOff", &UI_Pause_StarMission::Image_StarOff)
      .ComponentRef("Text_Mission", &UI_Pause_StarMission::Text_Mission)
      .Int("index", &UI_Pause_StarMission::index);
}

}  // namespace

// Declares types and fields only; no screen is created or shown here. The top bar, the skill bar
// and the popups keep their field lists in functions of their own, which are called at the end, so
// a new widget of theirs is registered there.
void RegisterInGameHudComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<OutGame>("OutGame")
      .Reference("ui_Top", &OutGame::ui_Top)
      .Reference("ui_LeftArea", &OutGame::ui_LeftArea)
      .Reference("ui_SkillAndPotion", &OutGame::ui_SkillAndPotion)
      .Reference("ui_StageMoveIndicator", &OutGame::ui_StageMoveIndicator)
      .ComponentRef("ui_SquareChatting", &OutGame::ui_SquareChatting)
      .ComponentRef("CanvasScalerHelperPortrait", &OutGame::CanvasScalerHelperPortrait)
      .ComponentRef("CanvasScaler", &OutGame::CanvasScaler)
      .ComponentRef("ui_OutGameEffect", &OutGame::ui_OutGameEffect)
      .ComponentRef("ChargeGaugeManager", &OutGame::ChargeGaugeManager)
      .ComponentRef("ui_HeroInfoView", &OutGame::ui_HeroInfoView);
  types.Register<UI_OutGameEffect>("UI_OutGameEffect")
      .Reference("_effectPivot", &UI_OutGameEffect::_effectPivot);
  types.Register<UI_SquareChattingStandIn>("UI_SquareChattingStandIn");
  // The chat slot holds the plaza's chat panel.
  UI_SquareChatting::RegisterComponentTypes();
  auto bar = types.Register<UI_HeroInfoView>("UI_HeroInfoView");
  bar.ComponentRef("horizontalLayoutGroup", &UI_HeroInfoView::horizontalLayoutGroup)
      .ComponentRef("BG", &UI_HeroInfoView::BG)
      .ComponentRef("viewTypeButton", &UI_HeroInfoView::viewTypeButton);
  ComponentListField(bar, "HeroViewItems", &UI_HeroInfoView::HeroViewItems);
  types.Register<Item_HeroInfoView>("Item_HeroInfoView")
      .ComponentRef("Img_Hero", &Item_HeroInfoView::Img_Hero)
      .ComponentRef("Img_HeroIllust", &Item_HeroInfoView::Img_HeroIllust)
      .ComponentRef("Img_HeroGrade", &Item_HeroInfoView::Img_HeroGrade)
      .ComponentRef("Img_DeadBG", &Item_HeroInfoView::Img_DeadBG)
      .ComponentRef("Text_HeroInfo", &Item_HeroInfoView::Text_HeroInfo)
      .ComponentRef("Slider_HeroHP", &Item_HeroInfoView::Slider_HeroHP)
      .ComponentRef("Slider_HeroSkill", &Item_HeroInfoView::Slider_HeroSkill)
      .ComponentRef("Effect_UIShiny", &Item_HeroInfoView::Effect_UIShiny)
      .Reference("Obj_Leader", &Item_HeroInfoView::Obj_Leader)
      .Reference("Obj_HeroBaseView", &Item_HeroInfoView::Obj_HeroBaseView)
      .Reference("Obj_HeroBigView", &Item_HeroInfoView::Obj_HeroBigView)
      .ComponentRef("_animator", &Item_HeroInfoView::_animator)
      .Colour("beHitColor", &Item_HeroInfoView::beHitColor);
  // The manager and the segmented gauge hold lists of components, so both need a named variable
  // for ComponentListField; the single-slider gauge below can be registered in one chain.
  auto gauges = types.Register<ChargeGaugeManager>("ChargeGaugeManager");
  gauges.Reference("_chargeGuagePanel", &ChargeGaugeManager::_chargeGuagePanel);
  ComponentListField(gauges, "_gaugeItems", &ChargeGaugeManager::_gaugeItems);
  auto segments = types.Register<UI_ChargeGauge_Type_0>("UI_ChargeGauge_Type_0");
  ComponentListField(segments, "_items", &UI_ChargeGauge_Type_0::_items);
  types.Register<UI_ChargeGauge_Type_0_Item>("UI_ChargeGauge_Type_0_Item")
      .ComponentRef("_slider", &UI_ChargeGauge_Type_0_Item::_slider)
      .Reference("_gaugeEffect", &UI_ChargeGauge_Type_0_Item::_gaugeEffect)
      .Reference("_effectPos", &UI_ChargeGauge_Type_0_Item::_effectPos);
  types.Register<UI_ChargeGauge_Type_1>("UI_ChargeGauge_Type_1")
      .ComponentRef("_slider", &UI_ChargeGauge_Type_1::_slider)
      .Reference("_effectPos", &UI_ChargeGauge_Type_1::_effectPos)
      .Reference("_increaseEffect", &UI_ChargeGauge_Type_1::_increaseEffect)
      .Reference("_completeEffect", &UI_ChargeGauge_Type_1::_completeEffect)
      .Reference("_maskObject", &UI_ChargeGauge_Type_1::_maskObject)
      .Float("_increaseDespawnTime", &UI_ChargeGauge_Type_1::_increaseDespawnTime)
      .Float("_lerpSpeed", &UI_ChargeGauge_Type_1::_lerpSpeed);
  types.Register<UIFollowTarget>("UIFollowTarget")
      .Bool("once", &UIFollowTarget::once)
      .Bool("update", &UIFollowTarget::update)
      .ComponentRef("uiCanvas", &UIFollowTarget::uiCanvas);
  types.Register<GamePlayUIHelper>("GamePlayUIHelper").ComponentRef("uiCanvas", &GamePlayUIHelper::uiCanvas);
  types.Register<UI_InGame>("UI_InGame")
      .ComponentRef("CoinCountText", &UI_InGame::CoinCountText)
      .ComponentRef("UserRankingText", &UI_InGame::UserRankingText)
      .ComponentRef("MyRankingText", &UI_InGame::MyRankingText)
      .ComponentRef("TimerText", &UI_InGame::TimerText)
      .Reference("DashAbled", &UI_InGame::DashAbled)
      .Reference("DashDisabled", &UI_InGame::DashDisabled)
      .ComponentRef("DashCooldown", &UI_InGame::DashCooldown)
      .Reference("Top_Count", &UI_InGame::Top_Count);
  // Registered without fields: a template can name the type, but no values are bound to it here.
  // BoxCaster below is treated the same way.
  types.Register<UI_RightArea>("UI_RightArea");
  types.Register<CameraLookAtTarget>("CameraLookAtTarget")
      .Float("followDistance", &CameraLookAtTarget::followDistance)
      .Float("followHeight", &CameraLookAtTarget::followHeight)
      .Bool("smoothedFollow", &CameraLookAtTarget::smoothedFollow)
      .Float("smoothSpeed", &CameraLookAtTarget::smoothSpeed);
  types.Register<BoxCaster>("BoxCaster");
  RegisterTopBarComponentTypes();
  RegisterLobbyTopBarProfile();
  RegisterSkillBarComponentTypes();
  UI_PopUp_ResurrectionRequest::RegisterComponentType();
  UI_Popup_ReturnToMainMenu::RegisterComponentType();
  UI_Popup_ContinuePlaying::RegisterComponentType();
  RegisterGameResultComponentTypes();
}

// Without a core, a popup manager or the toast itself the message is dropped silently, unlike the
// revive offer, which logs a warning and takes another road. The text key is passed on as it came.
void InGamePotionNotices::ShowInformation(const std::string& textKey, float peak) {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (auto* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr)
    toast->Show(textKey, peak);
}

InGamePotionNotices& InGamePotionNotices::Link() {
  static InGamePotionNotices link;
  return link;
}

// Fills two kinds of slots. The function hooks are assigned outright and replace whatever was
// there, while the link pointers further down are set only where they are still null.
void InstallInGameScreens() {
  SpectateCamera::RegisterTemplate();
  // ---- the reward effect's pooled coins and orbs carry the drop item's shadow ----
  UI_PopUp_GetItemEffect::ShadowSwitch = [](engine::GameObject& item, bool onOff) {
    // An item without a DropItem component is left as it is, so the reward effect may pass any of
    // its pooled objects.
    if (auto* drop = item.GetComponent<DropItem>()) drop->OnOffShadow(onOff);
  };
  // ---- the options popup's graphics levels go straight into the effect manager's caches ----
  GraphicOptionCaches::Refresh = [](GraphicOptionCaches::Category category, int32_t level) {
    using C = GraphicOptionCaches::Category;
    // Each case returns the void result of its call, which ends the case without a break. There is
    // no default, so a category without a case here does nothing; a new one needs its own line.
    switch (category) {
      case C::HitEffect:
        // The names are easily swapped: the HitEffect category goes to RefreshHitTextEffect, while
        // HitText goes to RefreshHitText.
        return GameEffectManager::RefreshHitTextEffect(level);
      case C::HitText:
        return GameEffectManager::RefreshHitText(level);
      case C::ItemEffect:
        return GameEffectManager::RefreshItemEffect(level);
      case C::SkillEffect:
        return GameEffectManager::RefreshSkillEffect(level);
      case C::Shadow:
        return GameEffectManager::RefreshShadow(level);
      case C::ETCEffect:
        return GameEffectManager::RefreshETCEffect(level);
    }
  };
  // ---- the duration icons of the top bar follow the controlled hero's timed buffs ----
  ActorBuffs::RefreshHudDurationIcons = [] {
    // The HUD is looked up when the hook fires, not when it is installed, because the hook stays
    // in place while the HUD may not exist yet or may be gone.
    OutGame* hud = OutGame::Instance();
    UI_Top* top = hud ? hud->Top() : nullptr;
    if (top && top->uI_Top_DurationItems) top->uI_Top_DurationItems->SetView();
  };
  // Handed over as a callback because the pad needs an InGame root to be attached to, and the root
  // is supplied only when the callback runs. HeroHud::DPadOnPressed later looks for the pad on
  // that root.
  InGame::AddRootPart([](InGame& root) { DPadManager::AddTo(root); });
  // An implementation that was set earlier wins: if HeroLinks::hud already points to a substitute,
  // it stays, and only the empty slots receive the links from this file. To put in another link,
  // set it before this function runs or overwrite the slot afterwards.
  if (!HeroLinks::hud) HeroLinks::hud = &HeroHud::Link();
  if (!InGameLoadScreens::registered) InGameLoadScreens::registered = &InGameScreens::Link();
  if (!StageOwnerLinks::screens) StageOwnerLinks::screens = &InGameStageScreens::Link();
  if (!StageRunLinks::hud) StageRunLinks::hud = &OutGameStageRun::Link();
  if (!MapLinks::screens) MapLinks::screens = &InGameMapScreens::Link();
  if (!MonsterStageLinks::hud) MonsterStageLinks::hud = &InGameMonsterHud::Link();
  if (!SkillLinks::potions) SkillLinks::potions = &InGamePotionNotices::Link();
  GameResultScreens::Install();
}

}  // namespace halvane
