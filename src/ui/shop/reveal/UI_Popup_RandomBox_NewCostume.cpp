/*
 * Shows newly owned heroes one at a time, with curCostume as the busy mark and costumeQueue
 * holding those that wait. SetViewAsync hides the showcase, waits for the hero's skill rows,
 * checks that the hero is still wanted, then fills the view and shows it. Closing either starts
 * the next queued hero, handing the close action along, or hides the popup and runs that action.
 * Because the popup can be closed or destroyed during the wait, state read before it has to be
 * tested again afterwards. The skill sub-popup at the end is filled from a cell's row.
 */
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "battle/stats/CoreStats.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsText.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "hub/Core.h"
#include "hub/ShopRules.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/shop/reveal/RevealParts.h"

namespace halvane {

using reveal::Balance;
using reveal::ShowPart;
using reveal::SpriteName;

namespace {

// The first key of a skill list; none for an empty list.
std::optional<std::string> FirstKey(const base::List<base::Text>& list) {
  const auto& keys = base::Items(list);
  if (keys.empty()) return std::nullopt;
  return keys.front().str();
}

// Maps a cell's place to its skill list: 0 is the active skill, 1 to 3 the passives. The pointer
// leads into the costume, so it is valid only as long as that record is. Past 3 the result is
// null, which GetSkillBalanceData need not test because its loop stops at 3.
const base::List<base::Text>* SkillLists(const MSP_Costume& costume, size_t index) {
  switch (index) {
    case 0:
      return &costume.ActiveSkill_01;
    case 1:
      return &costume.PassiveSkill_01;
    case 2:
      return &costume.PassiveSkill_02;
    case 3:
      return &costume.PassiveSkill_03;
    default:
      return nullptr;
  }
}

}  // namespace

// ---- layout by screen shape ----

void UI_Popup_RandomBox_NewCostume::OnEnable() { SetScalePos(); }

void UI_Popup_RandomBox_NewCostume::OnDisable() {
  // Hidden from outside (every popup closed at once, say) rather than while loading the next hero:
  // the showcase starts empty again, so the next hero is shown instead of waiting behind one
  // that is gone.
  if (loading_) return;
  // A load still waiting for its rows compares its hero with curCostume afterwards, so clearing it
  // also stops that load from showing the popup.
  curCostume = nullptr;
  costumeQueue.clear();
  onCloseAction = nullptr;
}

namespace {
// The lobby canvas's match value; a screen without the lobby lays out as a tall one.
float LobbyMatch() {
  MainMenu* lobby = MainMenu::Instance();
  return lobby && lobby->mainMenuCanvasScaler ? lobby->mainMenuCanvasScaler->matchWidthOrHeight : 1.0f;
}
}  // namespace

// Sizes follow the lobby canvas's match value through ShapeFactor. A match of 1 gives factor 0:
// hero scale 1, lift 1, skill scale 1. A match of 0.25 gives factor 1: 1.3, 21 and 1.1. Nothing is
// clamped, so a match of 0 goes further, to a hero scale of 1.4.
void UI_Popup_RandomBox_NewCostume::SetScalePos() {
  SetScaleForViewHeight_Character();
  SetPosForViewHeight_Character();
  SetScaleForViewHeight_Skill();
}

void UI_Popup_RandomBox_NewCostume::SetScaleForViewHeight_Character() {
  const float scale = HeroScale(LobbyMatch());
  if (image_Hero_Scale) image_Hero_Scale->SetLocalScale(base::Vector3(scale, scale, 1));
}

void UI_Popup_RandomBox_NewCostume::SetPosForViewHeight_Character() {
  // Sets the whole local position, so x and z placed in the template are replaced by 0.
  if (image_Hero_Scale) image_Hero_Scale->SetLocalPosition(base::Vector3(0, HeroLift(LobbyMatch()), 0));
}

void UI_Popup_RandomBox_NewCostume::SetScaleForViewHeight_Skill() {
  const float scale = SkillScale(LobbyMatch());
  if (image_Skill_Scale) image_Skill_Scale->SetLocalScale(base::Vector3(scale, scale, 1));
}

// ---- the queue ----

void UI_Popup_RandomBox_NewCostume::SetForceSemiLoading(bool on) {
  Core* core = Core::Instance();
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(on);
}

engine::Task<void> UI_Popup_RandomBox_NewCostume::SetViewAsync(RecordPtr<MSP_Costume> inCostume,
                                                               std::function<void()> closeAction) {
  // Held across the wait below, so that the code after it can tell whether the popup still exists.
  engine::Ref<UI_Popup_RandomBox_NewCostume> self(this);
  // Returns before the sound, the loading cover and the queue are touched; the close action passed
  // with a null hero is dropped.
  if (!inCostume) co_return;
  Core* core = Core::Instance();
  if (core && core->gameSoundManager)
    core->gameSoundManager->PlayFx(GameSoundManager::FX::Sfx_Outgame_Gacha_NewHero);
  SetForceSemiLoading(true);
  if (curCostume) {
    // One hero at a time: the later ones follow in call order, under the first caller's close.
    costumeQueue.push_back(std::move(inCostume));
    SetForceSemiLoading(false);
    co_return;
  }
  // Hiding the object runs OnDisable, which would empty the queue and drop the close action; the
  // flag makes it leave them alone for this one hide.
  loading_ = true;
  ShowPart(gameObject(), false);
  loading_ = false;
  // Set before the wait, so a hero handed over during the load is queued instead of starting a
  // second load.
  curCostume = inCostume;
  onCloseAction = std::move(closeAction);
  try {
    co_await GetSkillBalanceData();
  } catch (const std::exception& e) {
    // A failed request does not hold the hero back: the view is still filled, and skills whose
    // rows are not in the store have their cells hidden.
    GameUtils::LogException(e);
  }
  // The popup was destroyed during the wait, so no member may be touched from here on.
  if (!self) co_return;
  // Closed while the rows came: the hero is no longer wanted.
  core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  // The showcase hid itself for the load, so its own visibility says nothing about a close; the
  // popup manager's record is asked instead, and the clearing matches that in OnDisable.
  if (popUps && !popUps->GetOpen(Name)) {
    curCostume = nullptr;
    costumeQueue.clear();
    onCloseAction = nullptr;
  }
  // Differs when the hero was dropped just above, or when a close during the wait cleared it or
  // moved on to another hero. The view then no longer belongs to this call.
  if (curCostume != inCostume) {
    SetForceSemiLoading(false);
    co_return;
  }
  // Filled while still hidden, so the previous hero's texts and skills are not seen; showing it
  // then runs OnEnable, which applies the layout.
  FillView(*inCostume);
  ShowPart(gameObject(), true);
  SetForceSemiLoading(false);
}

void UI_Popup_RandomBox_NewCostume::FillView(const MSP_Costume& costume) {
  Core* core = Core::Instance();
  if (engine::Image* image = characterImage.Get()) {
    // The picture, not its object, is switched off: the queued load switches the picture back on
    // once it is attached, and an object left inactive would keep the showcase a dark blank.
    ShowPart(image->gameObject(), true);
    image->SetEnabled(false);
    AddressableAssetManager* assets = core ? core->addressableAssetManager.Get() : nullptr;
    if (assets) {
      assets->LoadAndAttachSpriteQueuing(image, costume.Illust_Icon.str(), IllustLoadTimeout);
    } else {
      // Without the asset manager no queued load will switch the picture back on, so it is done
      // here.
      image->SetSprite(costume.Illust_Icon.str());
      image->SetEnabled(true);
    }
  }
  if (characterElementalImage) {
    const std::string path = "Icons/Items/" + costume.Icon_Hero_Element.str();
    characterElementalImage->SetSprite(SpriteName(GameUtils::GetIcon(path), path));
  }
  if (characterAttackType) {
    const std::string type = costume.Icon_Hero_AttackType.str();
    // Both an empty text and "0" mean that there is no attack type to show.
    const bool shown = !type.empty() && type != "0";
    ShowPart(characterAttackType->gameObject(), shown);
    if (shown)
      characterAttackType->SetSprite(
          SpriteName(GameUtils::GetIcon("Icons/Class/" + type), "Icons/Class/" + type));
  }
  if (characterClassImage) {
    const std::string path = "Icons/Class/" + costume.Icon_Hero_Class.str();
    characterClassImage->SetSprite(SpriteName(GameUtils::GetIcon(path), path));
  }

  // The jewel row lists the grades; the jewel and colour rows name each one's picture and colour
  // at the same place.
  MSPManager* balance = Balance();
  const RecordPtr<MSP_Game_Base> jewels =
      balance ? shoprules::FindRow(balance->Game_Base(), "Game_Base_Common_Grade_JewelImage") : nullptr;
  const RecordPtr<MSP_Game_Base> colours =
      balance ? shoprules::FindRow(balance->Game_Base(), "Game_Base_Common_Grade_Text_Color") : nullptr;
  // Optional rather than a plain index, because 0 is a valid place. If the jewel row lists grades
  // 3, 4, 5, a hero of grade 4 gets position 1, and both the picture and the colour are taken from
  // entry 1 of their rows' Var_3.
  std::optional<size_t> position;
  if (jewels && jewels->Var_2) {
    const auto& grades = *jewels->Var_2;
    if (const auto found = std::find(grades.begin(), grades.end(), costume.Grade); found != grades.end())
      position = static_cast<size_t>(found - grades.begin());
  }
  if (!position)
    GameUtils::Error("UI_Popup_RandomBox_NewCostume: no jewel of grade " + std::to_string(costume.Grade));
  if (Jewel) {
    // Clears the previous hero's jewel, which would otherwise remain on the picture when this
    // grade has none.
    Jewel->SetSprite("");
    // The picture list is checked against its own length, since it may be shorter than the list of
    // grades.
    const bool hasJewel = position && jewels->Var_3 && *position < jewels->Var_3->size();
    if (hasJewel) {
      const std::string name = (*jewels->Var_3)[*position].str();
      Jewel->SetSprite(SpriteName(GameUtils::GetPropertyIcon(name), "Icons/Items/" + name));
    }
    ShowPart(Jewel->gameObject(), hasJewel);
  }
  // Grade 4 makes the key "Name_Grade4", which is translated here; the colour is then wrapped
  // around the translated text, and without a colour entry the name stays plain.
  std::string grade = GameUtils::I2Format(base::Format("Name_Grade{0}", costume.Grade));
  if (position && colours && colours->Var_3 && *position < colours->Var_3->size())
    grade = "<color=#" + (*colours->Var_3)[*position].str() + ">" + grade + "</color>";
  UiText::SetLocalizeText(gradeText.Get(), grade);
  UiText::I2Format(characteNameText.Get(), costume.NameText_Key.str());

  for (size_t i = 0; i < skillInfo.size(); ++i) {
    Item_Skill* cell = skillInfo[i].Get();
    const base::List<base::Text>* list = SkillLists(costume, i);
    const std::optional<std::string> key = list ? FirstKey(*list) : std::nullopt;
    if (!cell || !key) continue;
    const RecordPtr<MSP_Hero_Skill> skill =
        balance ? shoprules::FindRow(balance->Hero_Skill(), *key) : nullptr;
    // A key without a row in the store, for example after a failed request, hides its cell instead
    // of showing an empty one.
    ShowPart(cell->gameObject(), skill != nullptr);
    if (!skill) continue;
    cell->SetView(skill, false);
    cell->UpdateViewType(Item_Skill::ViewType::NewCostume);
  }
}

// Brings the hero's skill rows into the balance store, where FillView looks them up. It returns no
// result: whatever could not be fetched simply is not found there.
engine::Task<void> UI_Popup_RandomBox_NewCostume::GetSkillBalanceData() {
  const RecordPtr<MSP_Costume> costume = curCostume;
  if (!costume) co_return;
  // Shared with the answer's handler: the client drops from it the rows the store already holds,
  // and what is left is what the answer is matched to.
  auto requests = std::make_shared<std::vector<REQ_General_GetData_Control>>();
  for (size_t i = 0; i < 4; ++i) {
    const auto& keys = base::Items(*SkillLists(*costume, i));
    // A leading "0" marks a list without a skill, so the whole list is passed over.
    if (keys.empty() || keys.front().str() == "0") continue;
    // Requests every key of the list, although the showcase displays only the first.
    for (const base::Text& key : keys) requests->emplace_back(false, base::Text("Hero_Skill"), key);
  }
  if (requests->empty()) co_return;
  Core* core = Core::Instance();
  // Core holds the connection under a more general type; if it is not this client, the view makes
  // do with the rows already stored.
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  // Captures the shared list and not the popup, so the handler can still run after the showcase is
  // gone.
  const auto keep = [requests](const RES_General_GetData& answer) {
    MSPManager* balance = Balance();
    if (!balance) return;
    for (const REQ_General_GetData_Control& request : *requests)
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == request.schema.str() &&
            entry.key.str() == request.key.str()) {
          // An answer without bytes is passed over silently, while bytes that do not decode are
          // logged; either way the remaining requests are still handled.
          if (entry.balanceData && !entry.balanceData->empty() &&
              !balance->SetRowFromBytes("Hero_Skill", request.key.str(), *entry.balanceData))
            GameUtils::Error("UI_Popup_RandomBox_NewCostume: a Hero_Skill row that does not decode: " +
                             request.key.str());
          // Leaves the search through the answer at the first match and goes on with the next
          // request.
          break;
        }
  };
  // The result is ignored because the rows reach the store through the handler.
  auto pending = client->GetDataAsync(*requests, keep);
  (void)co_await std::move(pending);
}

void UI_Popup_RandomBox_NewCostume::OnCloseButtonClicked() {
  SetForceSemiLoading(true);
  // Must come before SetViewAsync below: with curCostume still set, the next hero would be put
  // back at the end of the queue instead of being shown.
  curCostume = nullptr;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (costumeQueue.empty()) {
    // Taken out before the hide, because hiding runs OnDisable, which clears onCloseAction.
    std::function<void()> action = std::exchange(onCloseAction, nullptr);
    if (popUps) popUps->Hide(Name);
    if (action) action();
    // Asked after the action, which may itself have opened a popup; the tutorial check then has to
    // wait.
    if (popUps && !popUps->IsViewPopUps())
      if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance())
        tutorial->CheckAndPlayTutorialAsync(false);
  } else {
    RecordPtr<MSP_Costume> next = std::move(costumeQueue.front());
    costumeQueue.pop_front();
    // The first caller's action travels with the queue: with heroes A, B and C, closing A and then
    // B passes it on, and closing C runs it.
    SetViewAsync(std::move(next), std::exchange(onCloseAction, nullptr)).Forget();
  }
  SetForceSemiLoading(false);
}

void UI_Popup_RandomBox_NewCostume::OnSkillButtonClicked(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= skillInfo.size() || !skillInfo[index]) return;
  const RecordPtr<MSP_Hero_Skill>& skill = skillInfo[index]->data();
  // A cell that was not given a skill has no row, and tapping it opens nothing.
  if (!skill) return;
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (auto* popup = popUps ? popUps->ShowAndGet<UI_Popup_RandomBox_NewCostume_HeroSkill>(
                                 UI_Popup_RandomBox_NewCostume_HeroSkill::Name, true)
                           : nullptr)
    popup->SetView(skill);
}

// ---- the skill sub-popup ----

void UI_Popup_RandomBox_NewCostume_HeroSkill::SetView(const RecordPtr<MSP_Hero_Skill>& skill) {
  skillData = skill;
  // A null skill is stored, but the texts are left as they were.
  if (!skill) return;
  UiText::I2Format(titleText.Get(), skill->NameText_Key.str());
  // Type 1 takes the first label; any other value takes the second.
  UiText::I2Format(typeText.Get(), skill->SkillType == 1 ? "UI_Popup_RandomBox_NewCostume_HeroSkill_Type1"
                                                         : "UI_Popup_RandomBox_NewCostume_HeroSkill_Type2");
  // The description arrives as finished text, so it is set directly, while the name and type above
  // are passed as keys.
  UiText::SetLocalizeText(descriptionText.Get(), CoreStats::GetSkillLocalizedDescription(*skill, 0));
}

void UI_Popup_RandomBox_NewCostume_HeroSkill::OnCloseButtonClicked() {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(Name);
}

}  // namespace halvane
