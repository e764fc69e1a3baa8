/*
 * Draws one hero into a pooled cell and reports clicks on it to the screen that filled it. Both
 * fills look the costume up by the hero's key first and store the record, costume and handler only
 * once it is found, so those three stay in step. The ordinary fill then resets the marks, while
 * the material fill sets up a dimmed slot. The mark setters change a filled cell, so they belong
 * after the fill, which would otherwise wipe them. A click hands the stored record to the one
 * handler the last successful fill kept.
 */
#include "ui/heroes/Item_Hero.h"

#include <utility>

#include "boot/AddressableAssetManager.h"
#include "core/GameUtilsSprite.h"
#include "data/balance/MSPManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"

namespace halvane {

// Null also covers a missing hub or balance manager, so callers test the result before reading the
// row.
RecordPtr<MSP_Costume> FindCostume(std::string_view key) {
  if (key.empty()) return nullptr;
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return nullptr;
  const auto& rows = balance->Costume();
  const auto it = rows.find(std::string(key));
  return it != rows.end() ? it->second : nullptr;
}

namespace {

// The grade frame's sprite; its name where the content has no picture, so the window still
// labels the frame.
std::string HeroGradeFrame(int32_t grade) {
  // Without a sprite, grade 3 gives "Grade_Bg/Img_Hero_Grade_3".
  if (const GameUtils::SpritePtr sprite = GameUtils::GetOutGameHeroGradeBG(grade)) return sprite->path;
  return "Grade_Bg/Img_Hero_Grade_" + std::to_string(grade);
}

std::string IconPath(const std::string& path) {
  if (const GameUtils::SpritePtr sprite = GameUtils::GetIcon(path)) return sprite->path;
  return path;
}

}  // namespace

void Item_Hero::Awake() {
  // Paths are resolved only while the list is empty; overlays already assigned are kept and not
  // doubled.
  if (lockedBG.empty())
    for (const std::string& path : lockedBGPaths) {
      engine::Transform* t = transform()->Find(path);
      // An unresolved path leaves a null entry, which Show skips when the overlays are switched.
      lockedBG.emplace_back(t ? t->gameObject() : nullptr);
    }
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnButtonClicked(); });
}

void Item_Hero::Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void Item_Hero::Show(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

void Item_Hero::SetLockedBG(bool on) {
  for (const auto& overlay : lockedBG) Show(overlay.Get(), on);
}

void Item_Hero::SetButton(bool enabled) {
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = enabled;
}

bool Item_Hero::clickable() const {
  const auto* button = gameObject()->GetComponent<engine::Button>();
  return button && button->interactable;
}

void Item_Hero::SetObjectActive(bool isOn) {
  Show(heroLevelPanel.Get(), isOn);
  Show(heroGrade.Get(), isOn);
  Show(heroImage.Get(), isOn);
  Show(heroProperty.Get(), isOn);
  Show(leaderIcon.Get(), isOn);
  Show(lockIcon.Get(), isOn);
}

void Item_Hero::SetGrade(int32_t grade) {
  if (heroGrade) heroGrade->SetSprite(HeroGradeFrame(grade));
}

// The icon takes the cell's size and is asked of the queued loader only when the image does not
// show it yet: grids refill their cells on every scroll.
void Item_Hero::SetIcon() {
  if (!heroImage || !_costume) return;
  auto* own = gameObject()->GetComponent<engine::RectTransform>();
  auto* image = heroImage->gameObject()->GetComponent<engine::RectTransform>();
  // Sizing comes before the early return, so a cell that keeps its icon still follows a changed
  // cell size.
  if (own && image) image->SetSizeDelta(own->sizeDelta());
  const std::string& icon = _costume->Icon.str();
  if (heroImage->sprite() == icon || _requestedIcon == icon) return;
  // Remembered before the load is queued: a refill with the same hero while it is pending stops at
  // the check above, and a different icon passes it and replaces the name.
  _requestedIcon = icon;
  Core* core = Core::Instance();
  if (core && core->addressableAssetManager) {
    heroImage->SetSprite("");
    core->addressableAssetManager->LoadAndAttachSpriteQueuing(heroImage.Get(), icon, IconTimeoutSeconds);
    return;
  }
  heroImage->SetSprite(icon);  // no asset delivery (a test hub): the address is the sprite's name
}

void Item_Hero::SetView(RecordPtr<MSP_HeroData> data, bool /*clickEnabled*/, bool /*equipInfoEnabled*/,
                        bool /*gradeEnabled*/, ClickHandler onClickExcept) {
  // The key is read here because data is moved from further down.
  RecordPtr<MSP_Costume> costume =
      data && !data->Key.IsNullOrEmpty() ? FindCostume(data->Key.str()) : nullptr;
  if (!costume) {
    // SetObjectActive does not cover the first reward mark, so it is hidden separately.
    Show(firstrewardObj.Get(), false);
    SetObjectActive(false);
    return;
  }
  _data = std::move(data);
  _costume = std::move(costume);
  _onClickExcept = std::move(onClickExcept);
  // A pooled cell may have been another screen's material slot: its handler must not answer here.
  _onClickExcept_Advance = nullptr;
  // Tests the member, since the parameter has already been moved from.
  SetButton(static_cast<bool>(_onClickExcept));
  SetObjectActive(true);
  // Must follow SetObjectActive(true), which has just switched the leader icon on along with the
  // hero's parts.
  for (engine::GameObject* mark :
       {selectedIcon.Get(), canSelectIcon.Get(), cantSelectIcon.Get(), cantSelectIcon_Equipped.Get(),
        cantSelectIcon_EquippedSmall.Get(), firstrewardObj.Get(), leaderIcon.Get()})
    Show(mark, false);
  Show(plusImage.Get(), false);
  SetLockedBG(false);
  // Overrides the lock icon that SetObjectActive(true) lit, so only a locked hero keeps it.
  Show(lockIcon.Get(), _data->IsLocked);
  if (heroLevel) heroLevel->SetText("Lv." + std::to_string(_data->Level));
  SetGrade(_data->Grade);
  SetIcon();
  if (heroProperty) heroProperty->SetSprite(IconPath("Icons/Items/" + _costume->Icon_Hero_Element.str()));
}

void Item_Hero::SetView(RecordPtr<MSP_HeroData> data, int32_t advanceType, ClickHandler onClickExcept) {
  RecordPtr<MSP_Costume> costume = data ? FindCostume(data->Key.str()) : nullptr;
  // Returning before anything is stored leaves the cell exactly as it was, unlike the ordinary
  // fill, which hides its parts.
  if (!costume) return;  // a material slot always names a known costume
  _data = std::move(data);
  _costume = std::move(costume);
  _onClickExcept_Advance = std::move(onClickExcept);
  // The ordinary handler would be called first: a cell reused as a material slot drops it.
  _onClickExcept = nullptr;
  SetButton(static_cast<bool>(_onClickExcept_Advance));
  for (engine::GameObject* mark : {firstrewardObj.Get(), cantSelectIcon.Get(), leaderIcon.Get(),
                                   heroLevelPanel.Get(), selectedIcon.Get(), canSelectIcon.Get()})
    Show(mark, false);
  Show(plusImage.Get(), false);
  SetLockedBG(true);
  if (advanceType == 2) {
    Show(heroImage.Get(), true);
    SetGrade(_data->Grade);
    SetIcon();
    if (heroProperty) {
      const GameUtils::SpritePtr element = GameUtils::GetPropertyIcon(_costume->Icon_Hero_Element.str());
      heroProperty->SetSprite(element ? element->path : "Icons/Items/" + _costume->Icon_Hero_Element.str());
    }
  } else if (advanceType == 1) {
    // An open slot has no hero to picture, so the plus takes the image's place and the grade frame
    // tells which grade is wanted.
    Show(heroImage.Get(), false);
    Show(plusImage.Get(), true);
    SetGrade(_data->Grade);
    Show(heroProperty.Get(), false);
  }
}

void Item_Hero::SetView_isSelected(bool isOn) { Show(selectedIcon.Get(), isOn); }
void Item_Hero::SetView_isCanSelect(bool isOn) { Show(canSelectIcon.Get(), isOn); }

void Item_Hero::SetView_isCantSelect(bool isOn) {
  SetLockedBG(isOn);
  Show(cantSelectIcon.Get(), isOn);
}

// Calling SetView_isCantSelect(true) and then this with false leaves the first mark lit but the
// overlays off, so the call that switches a mark on goes last.
void Item_Hero::SetView_isCantSelect_Equipped(bool isOn) {
  SetLockedBG(isOn);
  Show(cantSelectIcon_Equipped.Get(), isOn);
}

// Leaves the dimming overlays alone, unlike the two setters above.
void Item_Hero::SetView_isCanSelect_EquippedSmall(bool isOn) {
  Show(cantSelectIcon_EquippedSmall.Get(), isOn);
}
void Item_Hero::SetView_isFirstReward(bool isOn) { Show(firstrewardObj.Get(), isOn); }
void Item_Hero::SetLeaderIcon(bool isOn) { Show(leaderIcon.Get(), isOn); }

// Writes into the level text, so 3 reads "3" and not "Lv.3"; the next ordinary fill puts the level
// back.
void Item_Hero::SetView_HeroCount(int32_t count) {
  if (heroLevel) heroLevel->SetText(std::to_string(count));
}

void Item_Hero::OnButtonClicked() {
  // Each successful fill clears the other handler, so at most one is set; the bool it returns is
  // ignored.
  if (_onClickExcept) {
    _onClickExcept(_data);
  } else if (_onClickExcept_Advance) {
    _onClickExcept_Advance(_data);
  }
}

}  // namespace halvane
