/*
 * Runs the pause screen: its buttons, the abilities held in the run, the stage's star missions and
 * a tooltip shared by the ability icons. Awake hooks the popup's show and hide events once, and
 * each show then refills the screen from the save store, the balance tables and the current stage.
 * Ability icons keep a pointer to the screen so that a click can open the tooltip there. Opening
 * and closing of popups goes through the popup manager, and outside an active InGame the screen
 * shows neither the home button nor fresh stage details.
 */
#include "ui/ingame/UI_Pause.h"

#include <memory>
#include <string>

#include "battle/heroes/PlayerController.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/StageSchemas.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/CurrentShotData.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Null while there is no Core or no manager; the button handlers check for it and then do nothing.
UIPopUpManagerLink* PausePopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

template <class T>
std::shared_ptr<const T> PauseRowByKey(const SchemaDictionary<T>& rows, const std::string& key) {
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : nullptr;
}

void PauseSubscribe(engine::GameObject* object, std::function<void()> action) {
  if (!object) return;
  if (auto* button = object->GetComponent<engine::Button>()) button->onClick.Subscribe(std::move(action));
}

// The card's remaining seconds, when the saved list has one for its place (never expiring else).
float PauseRemainAt(const std::vector<float>& remains, size_t i) {
  return i < remains.size() ? remains[i] : kShotNeverExpires;
}

}  // namespace

// ---- an ability icon ----

void UI_Pause_AbilityIcon::Awake() {
  core = Core::Instance();
  PauseSubscribe(gameObject(), [this] { OnButtonClicked(); });
}

// The part of the duration already used up, for the fill image: 10 seconds with 4 left gives 0.6.
// A duration of 0 or less gives 0, which also avoids a division by zero.
float UI_Pause_AbilityIcon::ElapsedShare(int32_t duration, float remainTime) {
  if (duration <= 0) return 0;
  return (static_cast<float>(duration) - remainTime) / static_cast<float>(duration);
}

template <class T>
void UI_Pause_AbilityIcon::Show(UI_Pause* owner, const T& record, float remainTime) {
  parent = owner;
  if (nameText)
    nameText->SetText(record.NameText_Key.IsNullOrEmpty() ? std::string()
                                                          : GameUtils::I2Format(record.NameText_Key.str()));
  if (Image_currentAbilities) Image_currentAbilities->SetSprite(record.Icon.str());
  if (Image_currentAbilities_Duration)
    Image_currentAbilities_Duration->SetFillAmount(ElapsedShare(record.Duration, remainTime));
}

void UI_Pause_AbilityIcon::SetView(UI_Pause* owner, const MSP_Shot_Type& record, float remainTime) {
  Show(owner, record, remainTime);
}
void UI_Pause_AbilityIcon::SetView(UI_Pause* owner, const MSP_Shot_Flight& record, float remainTime) {
  Show(owner, record, remainTime);
}
void UI_Pause_AbilityIcon::SetView(UI_Pause* owner, const MSP_Shot_Bullet& record, float remainTime) {
  Show(owner, record, remainTime);
}
void UI_Pause_AbilityIcon::SetView(UI_Pause* owner, const MSP_Buff_Choice& record, float remainTime) {
  Show(owner, record, remainTime);
}

void UI_Pause_AbilityIcon::OnButtonClicked() {
  if (parent) parent->ShowTooltip(this, nameText ? nameText->text() : std::string());
}

// ---- a star mission row ----

void UI_Pause_StarMission::Init(bool on, const std::string& key) {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  // A key missing from the star table leaves the row as it was, stars and text alike.
  if (!balance || !balance->StarGet().contains(key)) return;
  // Has to be set before SetStarMission, which builds the row's text from _missionData.
  _missionData = InGameMissionData(base::Text(key));
  SetStarOnOff(on);
  SetStarMission(on);
}

void UI_Pause_StarMission::SetStarOnOff(bool on) {
  if (Image_StarOn) Image_StarOn->gameObject()->SetActive(on);
  if (Image_StarOff) Image_StarOff->gameObject()->SetActive(!on);
}

void UI_Pause_StarMission::SetStarMission(bool /*starGet*/) {
  if (!Text_Mission) return;
  UITextLocalize* localize = UITextLocalize::Of(Text_Mission.Get());
  InGameMissionData::SetMissionI2String(&localize->textObject, _missionData);
  localize->Sync();
}

// ---- the screen ----

void UI_Pause::Awake() {
  core = Core::Instance();
  // Wiring the buttons a second time would run each handler twice per click.
  if (hooked_) return;
  hooked_ = true;
  if (auto* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    // The screen's own hooks replace whatever the template left on the events.
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
    view->ShowCallback->Subscribe([this] {
      // The object is switched on before it is filled, so OnEnable has already closed the tooltip
      // by the time ShowCallback runs.
      gameObject()->SetActive(true);
      ShowCallback();
    });
    view->HideCallback->Subscribe([this] { HideCallback(); });
  }
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/Button_Resume", [this] { ButtonClicked(); });
  WireButton(root, "Panel/Button_Option", [this] { GameOptionButtonClicked(); });
  WireButton(root, "Panel/Button_Home", [this] { HomeButtonClicked(); });
}

void UI_Pause::OnEnable() { HideTooltip(); }

void UI_Pause::Update() {
  // A press anywhere closes the tooltip; an icon's click, which comes on release, opens the next.
  engine::EventSystem* events = engine::EventSystem::current();
  const engine::PointerEventData* pointer = events ? events->Pointer(0) : nullptr;
  if (pointer && pointer->eligibleForClick) HideTooltip();
}

void UI_Pause::OnDisable() {
  // A drag held when the pause opened must not keep walking the hero after it.
  PlayerActions::ResetJoyStick();
  HideTooltip();
}

void UI_Pause::ShowCallback() {
  InGame* root = InGame::Instance();
  // Without an active InGame there is no run to go home from and no stage to describe, so the
  // button is hidden and the rest is skipped.
  if (!root || !root->gameObject()->activeInHierarchy()) {
    if (btn_Home) btn_Home->SetActive(false);
    return;
  }
  if (btn_Home) btn_Home->SetActive(true);
  ShowCurrentAbilities();
  ShowCurrentStarMissions();
  RefreshText();
}

void UI_Pause::ButtonClicked() {
  if (UIPopUpManagerLink* popUps = PausePopUps()) popUps->Hide(Name);
}

void UI_Pause::GameOptionButtonClicked() {
  if (UIPopUpManagerLink* popUps = PausePopUps()) popUps->Show("UI_GameOption");
}

void UI_Pause::HomeButtonClicked() {
  UIPopUpManagerLink* popUps = PausePopUps();
  if (!popUps) return;
  InGame* root = InGame::Instance();
  // While InGame is changing over, the return popup is held back and a short message is shown in
  // its place.
  if (root && root->IsTransiting()) {
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(CantReturnKey, 0.8f);
    return;
  }
  popUps->Show("UI_Popup_ReturnToMainMenu");
}

// Closes the two popups that this screen's buttons open, then the screen itself.
void UI_Pause::HideAllPause() {
  UIPopUpManagerLink* popUps = PausePopUps();
  if (!popUps) return;
  popUps->Hide("UI_GameOption");
  popUps->Hide("UI_Popup_ReturnToMainMenu");
  popUps->Hide(Name);
}

void UI_Pause::ShowTooltip(engine::Component* item, const std::string& text) {
  if (!obj_tooltip || !item) return;
  obj_tooltip->SetActive(true);
  engine::Transform* tip = obj_tooltip->transform();
  // The tip is first made a child of the icon so that (0, 70, 0) means 70 units above it. It then
  // goes back under the screen with its world position kept, so it stays there without depending
  // on the icon.
  tip->SetParent(item->transform(), false);
  tip->SetLocalScale({1, 1, 1});
  tip->SetLocalPosition({0, 70, 0});
  tip->SetParent(transform(), true);
  if (text_tooltip) UiText::SetLocalizeText(text_tooltip.Get(), text);
}

void UI_Pause::HideTooltip() {
  if (obj_tooltip) obj_tooltip->SetActive(false);
}

void UI_Pause::ShowCurrentAbilities() {
  // All icons go off first, so slots left unused by this fill, or by an early return below, do not
  // show cards from the last time.
  for (const auto& icon : abilityIcons)
    if (icon) icon->gameObject()->SetActive(false);
  Core* hub = core ? core : Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  if (!store || !balance) return;
  const CurrentShotData shots = store->GetCurrentShotData();
  const std::string leaderCostume = store->GetCurrentCostumeData();

  size_t slot = 0;
  // Fills the next slot; false once the slots have run out.
  const auto place = [&](const auto& record, float remain) {
    while (slot < abilityIcons.size() && !abilityIcons[slot]) ++slot;
    if (slot >= abilityIcons.size()) return false;
    UI_Pause_AbilityIcon* icon = abilityIcons[slot++].Get();
    icon->gameObject()->SetActive(true);
    icon->SetView(this, record, remain);
    return true;
  };
  const auto kind = [&](const auto& rows, const char* prefix, const std::vector<int32_t>& owned,
                        const std::vector<float>& remains, auto skip) {
    // The index i pairs an owned number with its remaining time, so it counts skipped cards too.
    // Owned number 3 under "Shot_Type_" looks up "Shot_Type_3". An unknown or skipped card uses no
    // slot, and false comes back only when the slots have run out.
    for (size_t i = 0; i < owned.size(); ++i) {
      const auto record = PauseRowByKey(rows, prefix + std::to_string(owned[i]));
      if (!record || skip(*record)) continue;
      if (!place(*record, PauseRemainAt(remains, i))) return false;
    }
    return true;
  };
  // The base cards every hero fires with are no held ability.
  const auto isBase = [](const auto& record) { return record.IsBase == 1; };
  // The leader's own buff is part of the hero, not a card the run gave.
  const auto leadersOwn = [&](const MSP_Buff_Choice& record) {
    // The check for an empty costume is needed because find with an empty string matches at 0,
    // which would hide every buff.
    return !leaderCostume.empty() && record.Skill_ID.str().find(leaderCostume) != std::string::npos;
  };
  // The order of the calls sets who gets a slot when there are too few: shot types, flights,
  // bullets, then buffs. The first group that runs out ends the fill.
  if (!kind(balance->Shot_Type(), "Shot_Type_", shots.currentShotType, shots.shotTypeRemainTime, isBase))
    return;
  if (!kind(balance->Shot_Flight(), "Shot_Flight_", shots.currentShotFlight, shots.shotFlightRemainTime,
            isBase))
    return;
  if (!kind(balance->Shot_Bullet(), "Shot_Bullet_", shots.currentShotBullet, shots.shotBulletRemainTime,
            isBase))
    return;
  kind(balance->Buff_Choice(), "Buff_Choice_", shots.currentBuffChoice, shots.buffChoiceRemainTime,
       leadersOwn);
}

void UI_Pause::ShowCurrentStarMissions() {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  Core* hub = core ? core : Core::Instance();
  UserSecureDataManager* store = hub ? hub->userSecureDataManager.Get() : nullptr;
  MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
  if (!stage || !store || !balance) return;
  const std::string stageKey = stage->stageLevel.str();
  const auto row = PauseRowByKey(balance->NormalStage(), stageKey);
  if (!row) return;
  const Data_StageStar stars = store->GetStageStarData(stageKey);
  const bool flags[] = {stars.star_A, stars.star_B, stars.star_C};
  const auto& keys = base::Items(row->MissionType);
  // Star and mission are paired by position, star_A with the first key. The shortest of three
  // flags, the rows and the keys sets the limit, so rows beyond it stay untouched.
  for (size_t i = 0; i < 3 && i < starMissions.size() && i < keys.size(); ++i)
    if (starMissions[i]) starMissions[i]->Init(flags[i], keys[i].str());
}

void UI_Pause::RefreshText() {
  if (!text_stageInfo) return;
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  // With no stage the label is hidden, so it cannot show the title of an earlier one.
  text_stageInfo->gameObject()->SetActive(stage != nullptr);
  if (stage)
    UiText::I2Format(text_stageInfo.Get(), "UI_PopUp_StageStart_Title",
                     {TextValue(stage->chapterLevel), TextValue(stage->level)});
}

}  // namespace halvane
