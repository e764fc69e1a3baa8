/*
 * Fills catalogue cells with an ability's levels and shows a chosen cell in a panel with its
 * neighbours and a level slider. A cell reports a tap by its index alone, through abilityEvent;
 * the panel holds references to the cells and reads their data from there. The previous and next
 * buttons run setData again for the index beside the current one, while the slider changes just
 * the icon and texts of the current entry.
 */
#include "ui/ingame/UI_AbilityDataDescription.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "ui/framework/UIPopUpManager.h"

namespace halvane {

namespace {

// A missing child gives null. The callers test each part before using it, so a layout may leave
// parts out.
template <class T>
T* Part(engine::GameObject* root, std::string_view name) {
  engine::GameObject* o = root->FindChild(name);
  return o ? o->GetComponent<T>() : nullptr;
}

// When switched off, the image keeps its old sprite and the name passed in is ignored.
void Show(engine::Image* image, const std::string& sprite, bool on) {
  if (!image) return;
  image->SetEnabled(on);
  if (on) image->SetSprite(sprite);
}

}  // namespace

// ---- the catalogue cell ----

void UI_AbilityData::Awake() {
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  if (!icon) icon = Part<engine::Image>(gameObject(), "Image_Icon");
  if (button) button->onClick.Subscribe([this] { onClickEvent(); });
}

void UI_AbilityData::initAbilityData(std::vector<SlotData> levels, int32_t inIndex) {
  index = inIndex;
  // Copied before levels is moved from below. An empty vector keeps the previously shown data but
  // still empties levelDatas.
  if (!levels.empty()) data = levels.front();
  if (icon) icon->SetSprite(data.icon);
  levelDatas = std::move(levels);
}

void UI_AbilityData::initAbilityData(const SlotData& inData, int32_t inIndex) {
  index = inIndex;
  data = inData;
  if (icon) icon->SetSprite(data.icon);
}

void UI_AbilityData::initAbilityData(int32_t inIndex, int32_t buffGroup, int32_t buffType) {
  // GetGroupDatas takes the type first and the group second, the reverse of this method's own
  // parameters.
  levelDatas = SlotData::GetGroupDatas(buffType, buffGroup);
  if (levelDatas.empty()) return;
  index = inIndex;
  data = levelDatas.front();
  if (icon) icon->SetSprite(data.icon);
}

void UI_AbilityData::onClickEvent() {
  if (abilityEvent.Count() > 0) abilityEvent.Invoke(index);
}

// ---- the description panel ----

void UI_AbilityDataDescription::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  abilityTitle = Part<engine::TextMeshText>(root, "Text_Title");
  abilityDescription = Part<engine::TextMeshText>(root, "Text_Description");
  abilityPreviousIcon = Part<engine::Image>(root, "Image_PreviousIcon");
  abilityPreviousIconBG = Part<engine::Image>(root, "Image_PreviousIconBG");
  abilityCurrentIcon = Part<engine::Image>(root, "Image_CurrentIcon");
  abilityNextIcon = Part<engine::Image>(root, "Image_NextIcon");
  abilityNextIconBG = Part<engine::Image>(root, "Image_NextIconBG");
  prevButton = Part<engine::Button>(root, "Button_Previous");
  nextButton = Part<engine::Button>(root, "Button_Next");
  // Both names refer to the image on the button object itself, so the sprite ShowNeighbour sets
  // changes the look of the button.
  prevButtonBG = abilityPreviousBtnBG = Part<engine::Image>(root, "Button_Previous");
  nextButtonBG = abilityNextBtnBG = Part<engine::Image>(root, "Button_Next");
  slider = Part<engine::Slider>(root, "Slider_Level");
  if (prevButton) prevButton->onClick.Subscribe([this] { moveLeft(); });
  if (nextButton) nextButton->onClick.Subscribe([this] { moveRight(); });
  // The value passed by the event is ignored because setSliderValue reads the slider itself.
  if (slider) slider->onValueChanged.Subscribe([this](float) { setSliderValue(); });
  if (auto* close = Part<engine::Button>(root, "Button_Close"))
    close->onClick.Subscribe([this] { hideView(); });
}

// Null for an index outside the list is what stops paging at the ends: moveLeft at index 0 calls
// setData(-1), which finds no entry and leaves the panel unchanged.
UI_AbilityData* UI_AbilityDataDescription::Entry(int32_t at) const {
  if (at < 0 || at >= static_cast<int32_t>(_abilityDatsList.size())) return nullptr;
  return _abilityDatsList[static_cast<size_t>(at)].Get();
}

void UI_AbilityDataDescription::setData(const std::vector<engine::Ref<UI_AbilityData>>* list, int32_t chapter,
                                        int32_t currentIndex) {
  if (!list || currentIndex < 0 || currentIndex >= static_cast<int32_t>(list->size())) return;
  // The entry already shown in this chapter's catalogue stays as it is, slider and all.
  if (chapter == _curChapter && currentIndex == _currentIndex) return;
  // The vector is copied, so the panel does not depend on the caller's list living on; the cells
  // themselves are still shared by reference.
  _abilityDatsList = *list;
  _curChapter = chapter;
  setData(currentIndex);
}

void UI_AbilityDataDescription::ShowNeighbour(int32_t at, engine::Image* iconImage, engine::Image* frame,
                                              engine::Image* buttonBG) {
  UI_AbilityData* neighbour = Entry(at);
  // The button changes its sprite to show whether there is a neighbour but is not disabled; a
  // press towards a missing one simply finds no entry.
  if (buttonBG) buttonBG->SetSprite(neighbour ? notNullBtnBG : nullBtnBG);
  if (neighbour && frame) frame->color = notSelectIconColor;
  Show(iconImage, neighbour ? neighbour->data.icon : std::string(), neighbour != nullptr);
}

void UI_AbilityDataDescription::setData(int32_t currentIndex) {
  UI_AbilityData* entry = Entry(currentIndex);
  if (!entry) return;
  _currentIndex = currentIndex;
  ShowNeighbour(currentIndex - 1, abilityPreviousIcon.Get(), abilityPreviousIconBG.Get(),
                abilityPreviousBtnBG.Get());
  ShowNeighbour(currentIndex + 1, abilityNextIcon.Get(), abilityNextIconBG.Get(), abilityNextBtnBG.Get());
  if (abilityCurrentIcon) abilityCurrentIcon->SetSprite(entry->data.icon);
  if (abilityTitle) abilityTitle->SetText(entry->data.name);
  if (abilityDescription) abilityDescription->SetText(entry->data.description);
  if (!slider) return;
  // One level leaves nothing to slide over, so the slider shows from two levels up.
  const bool levels = entry->levelDatas.size() > 1;
  slider->gameObject()->SetActive(levels);
  if (levels) {
    // Slider values are positions in levelDatas: four levels give a range from 0 to 3.
    slider->maxValue = static_cast<float>(entry->levelDatas.size() - 1);
    // Reset silently, since the icon and texts were set from the entry just above and the change
    // event would only run setSliderValue over them.
    slider->SetValueWithoutNotify(0);
  }
}

void UI_AbilityDataDescription::setSliderValue() {
  UI_AbilityData* entry = Entry(_currentIndex);
  if (!entry || entry->levelDatas.empty() || !slider) return;
  // The cast drops the fraction, so 1.8 shows position 1, and the clamp keeps the position inside
  // the list: with three levels a value of 5 would give 2.
  const int32_t level = std::clamp(static_cast<int32_t>(slider->value()), 0,
                                   static_cast<int32_t>(entry->levelDatas.size()) - 1);
  const UI_Popup_SelectShot::SlotData& shown = entry->levelDatas[static_cast<size_t>(level)];
  if (abilityCurrentIcon) abilityCurrentIcon->SetSprite(shown.icon);
  if (abilityTitle) abilityTitle->SetText(shown.name);
  if (abilityDescription) abilityDescription->SetText(shown.description);
}

// Deactivating the object here closes the panel even when there is no hub or popup manager. The
// chapter and index are kept, so choosing the same cell again takes the early return in setData.
void UI_AbilityDataDescription::hideView() {
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
  gameObject()->SetActive(false);
}

}  // namespace halvane
