/*
 * Fills the ability catalogue and the relic popups from the balance tables and tells the engine
 * which scripts their layouts carry. InstallRelicScreens attaches the scripts to the templates;
 * each script's Awake then finds its parts by path, and a SetView or InitAbility call supplies the
 * data. The relic list nests two scrolling lists: the popup hands a row of card data to a
 * UI_RelicCardGroup, which hands single entries to UI_RelicCard views. The relic choice instead
 * deals a fixed set of cards and ends through Complete, once enough are taken or when nothing was
 * drawn.
 */
#include "ui/ingame/RelicScreens.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/ingame/UI_Popup_SelectShot.h"

namespace halvane {

namespace {

constexpr float FallbackCellSize = 390;

// Null while the hub or its balance manager is absent, so callers test the result before reading a
// table.
MSPManager* Balance() {
  Core* hub = Core::Instance();
  return hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
}

// Gives null for a null root, an unknown path or an object without the component. The Awake
// methods store the result untested, so later uses check the field first.
template <class T>
T* RelicPart(engine::GameObject* root, std::string_view path) {
  engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A template's length along a list (its height down a column, its width along a row); the
// fallback (with a warning) when it has no rectangle.
float TemplateLength(const std::string& path, const engine::RecyclingScroller& scroller) {
  const bool vertical = scroller.scrollDirection == engine::RecyclingScroller::ScrollDirection::Vertical;
  // Measuring builds and destroys a whole instance, and the scrollers ask for a size per cell, so
  // each result is kept. The direction is part of the key because one template can have two
  // lengths: "PopUpPools/UI_RelicCard|h" holds its width and "PopUpPools/UI_RelicCard|v" its
  // height. The fallback is kept as well, so a template that failed to build is not tried again.
  static std::unordered_map<std::string, float> known;
  const std::string key = path + (vertical ? "|v" : "|h");
  if (const auto it = known.find(key); it != known.end()) return it->second;
  float height = FallbackCellSize;
  if (engine::GameObject* probe = engine::Instantiate(path, nullptr)) {
    if (auto* rect = probe->GetComponent<engine::RectTransform>())
      height = vertical ? rect->sizeDelta().y : rect->sizeDelta().x;
    else
      GameUtils::Warning("RelicScreens: the template " + path + " has no rectangle");
    engine::Destroy(probe);
  }
  known[key] = height;
  return height;
}

// Indexed by card kind, 0 to 3. KindErrors below uses the same order, and the loop in
// UI_AbilityDataList::SetView runs over the same four kinds, so a new kind has to be added in all
// three places.
constexpr std::string_view KindNames[] = {"Shot_Type", "Shot_Flight", "Shot_Bullet", "Buff_Choice"};
constexpr std::string_view KindErrors[] = {
    "[ShotType] Key Not Found :  {0}", "[ShotFlight] Key Not Found :  {0}",
    "[ShotBullet] Key Not Found :  {0}", "[BuffChoice] Key Not Found :  {0}"};

}  // namespace

// ---- the catalogue ----

void UI_AbilityDataList::Awake() {
  // A parent assigned beforehand wins; otherwise the cells go under "Content", or directly under
  // this object when the layout has no such child.
  if (!_parent) {
    engine::GameObject* content = gameObject()->FindChild("Content");
    _parent = content ? content : gameObject();
  }
}

RecordPtr<MSP_ChoiceBuff_Base> UI_AbilityDataList::getChoiceBuffBaseList(GameDefine::StageType type,
                                                                         int32_t chapter, int32_t buffType) {
  MSPManager* balance = Balance();
  if (!balance || buffType < 0 || buffType >= static_cast<int32_t>(std::size(KindNames))) return nullptr;
  const std::string kind(KindNames[buffType]);
  // Normal stages have a row per chapter, while other stage types share one per kind and ignore
  // the chapter. For kind 0, Normal chapter 3 looks up
  // "ChoiceBuff_Base_GroupRandomChapter3_Shot_Type"; another stage type looks up just "Shot_Type".
  const std::string key = type == GameDefine::StageType::Normal
                              ? "ChoiceBuff_Base_GroupRandomChapter" + std::to_string(chapter) + "_" + kind
                              : kind;
  const auto& rows = balance->ChoiceBuff_Base();
  const auto it = rows.find(key);
  return it != rows.end() ? it->second : nullptr;
}

void UI_AbilityDataList::SetView(GameDefine::StageType stageType, int32_t chapter) {
  // The same stage type and chapter keep the present cells. The pair is stored before anything is
  // built, so a repeated call does not retry groups that failed to load.
  if (stageType == _curType && chapter == _curChapter) return;
  _curType = stageType;
  _curChapter = chapter;
  OutGamePools* pool = OutGamePools::Find();
  for (size_t i = 0; i < _abilityDatas.size(); ++i) {
    UI_AbilityData* cell = _abilityDatas[i].Get();
    if (!cell) continue;
    // The listener goes before the cell does: a pooled cell can be spawned again, and with the old
    // subscription it would still open this list at an outdated index.
    if (i < listens_.size()) cell->abilityEvent.Unsubscribe(listens_[i]);
    // Only cells the pool knows as spawned go back to it. Others, such as those instantiated when
    // there was no pool, are just switched off.
    if (pool && pool->IsSpawned(cell->transform()))
      pool->Despawn(cell->transform());
    else
      cell->gameObject()->SetActive(false);
  }
  _abilityDatas.clear();
  listens_.clear();
  engine::Transform* parent = _parent ? _parent->transform() : transform();
  for (int32_t kind = 0; kind < 4; ++kind) {
    const RecordPtr<MSP_ChoiceBuff_Base> row = getChoiceBuffBaseList(stageType, chapter, kind);
    if (!row) continue;
    if (!row->Var_0) continue;
    for (const int32_t group : *row->Var_0) {
      std::vector<UI_AbilityData::SlotData> levels =
          UI_Popup_SelectShot::SlotData::GetGroupDatas(kind, group);
      // A group without level data is reported and skipped, and the remaining groups still get
      // their cells.
      if (levels.empty()) {
        GameUtils::Error(base::Format(std::string(KindErrors[kind]), group));
        continue;
      }
      engine::Transform* piece = nullptr;
      // Both branches use the same layout: without a pool the cell is built from the full template
      // path, the one InstallRelicScreens extends with the UI_AbilityData script.
      if (pool)
        piece = pool->Spawn(CellTemplate, true, parent);
      else if (engine::GameObject* made =
                   engine::Instantiate("PopUpPools/" + std::string(CellTemplate), parent))
        piece = made->transform();
      UI_AbilityData* cell = piece ? piece->GetComponent<UI_AbilityData>() : nullptr;
      if (!cell) {
        GameUtils::Error("no catalogue cell " + std::string(CellTemplate));
        continue;
      }
      // The index is the cell's coming position in _abilityDatas, taken before it is appended.
      // Skipped groups therefore leave no gap: if the second of three groups has no levels, the
      // third gets index 1. showAbilityData relies on this match.
      cell->initAbilityData(std::move(levels), static_cast<int32_t>(_abilityDatas.size()));
      engine::Ref<UI_AbilityDataList> self(this);
      // Token and cell are appended in the same pass, after the last skip, which keeps listens_
      // and _abilityDatas in step for the unsubscribing above.
      listens_.push_back(cell->abilityEvent.Subscribe([self](int32_t index) {
        if (UI_AbilityDataList* list = self.Get()) list->showAbilityData(index);
      }));
      _abilityDatas.emplace_back(cell);
    }
  }
  GameUtils::Log("Load Ability Data");
}

void UI_AbilityDataList::showAbilityData(int32_t index) {
  Core* hub = Core::Instance();
  UIPopUpManagerLink* popUps = hub ? hub->uiPopUpManager.Get() : nullptr;
  auto* panel =
      popUps ? popUps->ShowAndGet<UI_AbilityDataDescription>(UI_AbilityDataDescription::Name, true) : nullptr;
  // The panel receives the address of the live cell vector, not a copy, so a later SetView changes
  // the contents behind that pointer.
  if (panel) panel->setData(&_abilityDatas, _curChapter, index);
}

// ---- a relic card ----

void UI_RelicCard::Awake() {
  engine::GameObject* root = gameObject();
  _text_Titlefield = RelicPart<engine::TextMeshText>(root, "Text_Title");
  _text_DescriptionField = RelicPart<engine::TextMeshText>(root, "Text_Description");
  _text_Grade = RelicPart<engine::TextMeshText>(root, "Text_Grade");
  _image_Card = RelicPart<engine::Image>(root, "Image_Card");
  _image_CardGrade = RelicPart<engine::Image>(root, "Image_CardGrade");
  _image_CardClass = RelicPart<engine::Image>(root, "Image_CardClass");
  WireButton(root, "Button_Card", [this] { OnClicked_Card(); });
}

void UI_RelicCard::SetView(std::shared_ptr<RelicCardData> cardData) {
  // Compares pointers, not contents: editing the data of a card already shown does not redraw it.
  // A null entry is never skipped and falls through to the not-found path, which replaces the
  // previous card's texts in a recycled view.
  if (cardData && cardData == _cardData) return;
  _cardData = std::move(cardData);
  std::string name, description, icon, argument;
  int32_t grade = 0;
  bool found = false;
  // Ordinary buff cards are searched first and boss cards only when that fails, so a key present
  // in both tables shows the ordinary card.
  if (MSPManager* balance = Balance(); balance && _cardData) {
    const auto& cards = balance->Buff_Choice();
    if (const auto it = cards.find(_cardData->ItemKey); it != cards.end() && it->second) {
      name = it->second->NameText_Key.str();
      description = it->second->DescriptionText_Key.str();
      icon = it->second->Icon.str();
      grade = it->second->Grade;
      found = true;
    } else {
      const auto& bosses = balance->Buff_Choice_Boss();
      if (const auto b = bosses.find(_cardData->ItemKey); b != bosses.end() && b->second) {
        name = b->second->NameText_Key.str();
        description = b->second->DescriptionText_Key.str();
        icon = b->second->Icon.str();
        grade = b->second->Grade;
        // A whole-number percentage.
        argument = std::to_string(std::lround(b->second->StatusControl0_Var0 * 100.0)) + "%";
        found = true;
      }
    }
  }
  if (!found) GameUtils::Warning("DB 에 없음.");
  if (_image_Card) _image_Card->SetSprite(icon);
  if (name.empty())
    UiText::SetLocalizeText(_text_Titlefield.Get(), "");
  else
    UiText::I2Format(_text_Titlefield.Get(), name);
  UiText::SetLocalizeText(_text_Grade.Get(), GameUtils::I2Format("Name_Grade") + std::to_string(grade));
  if (description.empty())
    UiText::SetLocalizeText(_text_DescriptionField.Get(), "");
  else if (!argument.empty())
    UiText::I2Format(_text_DescriptionField.Get(), description, {argument});
  else
    UiText::SetLocalizeText(_text_DescriptionField.Get(), GameUtils::I2Format(description));
}

void UI_RelicCard::OnClicked_Card() {
  if (!_cardData) return;
  // The flag lives in the shared card data, not in the view, so a selection survives when the view
  // is recycled for another card. It is flipped before the callback, which thus sees the new
  // state.
  _cardData->IsSelect = !_cardData->IsSelect;
  if (_cardData->OnCardClicked) _cardData->OnCardClicked();
}

// ---- a row of relic cards ----

void UI_RelicCardGroup::Awake() {
  if (!_scroller) _scroller = RelicPart<engine::RecyclingScroller>(gameObject(), "Scroller");
  // Makes this row answer the scroller's three questions: how many cells, how long each is, and
  // which view to draw.
  if (_scroller) _scroller->SetDelegate(this);
}

void UI_RelicCardGroup::SetView(RelicRow datas) {
  _datas = std::move(datas);
  // The scroller reads _datas through the delegate methods, so the new row has to be in place
  // before the reload.
  if (_scroller) _scroller->ReloadData();
}

int32_t UI_RelicCardGroup::GetNumberOfCells(engine::RecyclingScroller& scroller) {
  if (&scroller != _scroller.Get()) {
    GameUtils::Warning("Wrong Scroll");
    return 0;
  }
  return static_cast<int32_t>(_datas.size());
}

float UI_RelicCardGroup::GetCellViewSize(engine::RecyclingScroller& scroller, int32_t /*dataIndex*/) {
  if (&scroller != _scroller.Get()) {
    GameUtils::Warning("Wrong Scroll");
    return 0;
  }
  return TemplateLength(_en_OriginPrefab, scroller);
}

engine::RecyclingCellView* UI_RelicCardGroup::GetCellView(engine::RecyclingScroller& scroller,
                                                          int32_t dataIndex, int32_t /*cellIndex*/) {
  // A foreign scroller and a failed request for a cell both end as null here and share the
  // handling below.
  engine::RecyclingCellView* view =
      &scroller == _scroller.Get() ? scroller.GetCellView(_en_OriginPrefab) : nullptr;
  if (!view) {
    // The scroll list draws nothing for the row rather than stopping the screen.
    GameUtils::Error("cellView is Null");
    GameUtils::Warning("Wrong Scroll");
    return nullptr;
  }
  if (auto* card = dynamic_cast<UI_RelicCard*>(view)) {
    // An index outside the row leaves the recycled view with its former content instead of reading
    // past the vector.
    if (dataIndex >= 0 && dataIndex < static_cast<int32_t>(_datas.size()))
      card->SetView(_datas[static_cast<size_t>(dataIndex)]);
  } else {
    GameUtils::Warning("Card is Null");
  }
  return view;
}

// ---- the relic list ----

void UI_PopUP_ViewRelic::Awake() {
  UI_PopUp_Request::Awake();
  if (!_scroller) _scroller = RelicPart<engine::RecyclingScroller>(gameObject(), "Panel/Scroller");
  if (_scroller) _scroller->SetDelegate(this);
  WireButton(gameObject(), "Panel/Button_Close", [this] { OnClicked_Close(); });
}

void UI_PopUP_ViewRelic::SetView(const std::vector<std::string>& InRelicKey) {
  // An identical key list keeps the existing card data, and with it the IsSelect flags, which a
  // rebuild would reset.
  if (InRelicKey == _relicKeyList) return;
  _relicKeyList = InRelicKey;
  _cardsDatas.clear();
  for (size_t i = 0; i < _relicKeyList.size(); ++i) {
    // Opens a new row at every third key: seven keys give rows of 3, 3 and 1, and an empty list
    // gives none. A key that occurs twice gets two separate cards, each with its own selection.
    if (i % CardsPerRow == 0) _cardsDatas.emplace_back();
    auto card = std::make_shared<UI_RelicCard::RelicCardData>();
    card->ItemKey = _relicKeyList[i];
    _cardsDatas.back().push_back(std::move(card));
  }
  if (_scroller) _scroller->ReloadData();
}

int32_t UI_PopUP_ViewRelic::GetNumberOfCells(engine::RecyclingScroller& scroller) {
  if (&scroller != _scroller.Get()) {
    GameUtils::Warning("Wrong Scroll");
    return 0;
  }
  // Counts rows, not cards; the dataIndex in GetCellView is likewise a row number.
  return static_cast<int32_t>(_cardsDatas.size());
}

float UI_PopUP_ViewRelic::GetCellViewSize(engine::RecyclingScroller& scroller, int32_t /*dataIndex*/) {
  if (&scroller != _scroller.Get()) return 0;
  return TemplateLength(_en_OriginPrefab, scroller);
}

engine::RecyclingCellView* UI_PopUP_ViewRelic::GetCellView(engine::RecyclingScroller& scroller,
                                                           int32_t dataIndex, int32_t /*cellIndex*/) {
  if (&scroller != _scroller.Get()) {
    GameUtils::Warning("Wrong Scroll");
    return nullptr;
  }
  engine::RecyclingCellView* view = scroller.GetCellView(_en_OriginPrefab);
  if (auto* row = dynamic_cast<UI_RelicCardGroup*>(view)) {
    // The row gets a copy of the vector, but its entries are shared pointers, so taps in the row
    // change the same card data this popup holds.
    if (dataIndex >= 0 && dataIndex < static_cast<int32_t>(_cardsDatas.size()))
      row->SetView(_cardsDatas[static_cast<size_t>(dataIndex)]);
  } else {
    GameUtils::Warning("UI_RelicCardGroup is Null");
  }
  return view;
}

void UI_PopUP_ViewRelic::RegisterBackKeyOperations() {
  // The operation is filed under the popup's name and finds the component on the object it is
  // given, so no pointer to a particular instance is stored. The back key then takes the same path
  // as the close button.
  BackKeyManager::RegisterOperation(std::string(Name), "OnClicked_Close", [](engine::GameObject& popup) {
    if (auto* list = popup.GetComponent<UI_PopUP_ViewRelic>()) list->OnClicked_Close();
  });
}

// ---- the party viewer ----

void UI_PopUp_HeroesInfoViewer::Awake() {
  UI_PopUp_Request::Awake();
  _text_title = RelicPart<engine::TextMeshText>(gameObject(), "Panel/Text_Title");
  _panel_heros = gameObject()->transform()->Find("Panel/Panel_Heroes")
                     ? gameObject()->transform()->Find("Panel/Panel_Heroes")->gameObject()
                     : nullptr;
  WireButton(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_HeroesInfoViewer::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
    if (auto* viewer = popup.GetComponent<UI_PopUp_HeroesInfoViewer>()) viewer->OnCloseButtonClicked();
  });
}

// ---- the relic choice ----

void UI_PopUp_SelectRelic::Awake() {
  UI_PopUp_Request::Awake();
  if (engine::GameObject* cards = gameObject()->FindChild("Cards"))
    for (int32_t row = 0;; ++row) {
      engine::GameObject* o = cards->FindChild("Row_" + std::to_string(row));
      if (!o) break;
      _cardList.emplace_back(o->GetComponent<UI_AbilityPopup_CardList>());
    }
}

// Brings the popup back to its starting look on each showing: no badge and no visible card until a
// deal turns them up. Clearing ending_ lets a popup that has already completed be used again.
void UI_PopUp_SelectRelic::ShowCallback() {
  ending_ = false;
  for (const auto& row : _cardList)
    if (row)
      for (int32_t j = 0; j < row->Length(); ++j)
        if (UI_AbilityPopup_Card* card = row->Item(j)) {
          if (card->selectAuto()) card->selectAuto()->gameObject()->SetActive(false);
          card->SetAllCardVisible(false);
        }
}

void UI_PopUp_SelectRelic::Hide() {
  // The callback is taken out of the member before it runs, so a further Hide from inside it finds
  // nothing to run a second time.
  if (auto action = std::exchange(onCompleteShow, nullptr)) action();
  if (Core* hub = Core::Instance(); hub && hub->uiPopUpManager) hub->uiPopUpManager->Hide(Name);
}

void UI_PopUp_SelectRelic::InitAbility(int32_t abilityCnt, int32_t canSelect, int32_t blessType,
                                       bool /*onAdButton*/, std::function<void()> onCompelte) {
  _blessType = blessType;
  _canSelectCount = canSelect;
  _curSelectCount = 0;
  _dataList.clear();
  onComplete = std::move(onCompelte);
  _abilityCnt = abilityCnt;
  // Rounds up to whole rows of three: 6 cards give 5 / 3 + 1 = 2 rows and 7 give 6 / 3 + 1 = 3.
  // Zero is handled apart, as integer division would turn -1 / 3 into 0 and yield one row.
  _abilityLine = abilityCnt > 0 ? (abilityCnt - 1) / UI_PopUP_ViewRelic::CardsPerRow + 1 : 0;
  // Needs to be cleared before the deal; left set from an earlier choice, it would make
  // CardSelectCheck ignore taps and Complete return without effect.
  ending_ = false;

  _dataList = UI_AbilityPopup::DrawOffer(abilityCnt, blessType);
  UI_AbilityPopup::DealCards(
      _cardList, _abilityLine, _dataList, _waitTime, _animTime,
      [this](bool selected, int32_t type, int32_t index) { CardSelectCheck(selected, type, index); });
  if (_dataList.empty()) {
    // Nothing was drawn: with no card to take and no back key the choice could never end, so it
    // ends at once and whoever opened it goes on.
    GameUtils::Warning("UI_PopUp_SelectRelic: the offer holds no card; the choice completes at once");
    Complete();
  }
}

void UI_PopUp_SelectRelic::Complete() {
  // Lets one choice finish a single time, even if the callback below leads back here. The flag
  // stays set until the next ShowCallback or InitAbility.
  if (ending_) return;
  ending_ = true;
  // The opener's callback runs first, then the saved list of selectable cards is emptied, and Hide
  // comes last and runs onCompleteShow. An opener that reads the saved list in its callback thus
  // still finds it filled.
  if (auto action = std::exchange(onComplete, nullptr)) action();
  if (Core* hub = Core::Instance(); hub && hub->userSecureDataManager)
    hub->userSecureDataManager->SetShotSelectableList(base::List<int32_t>(), base::List<int32_t>());
  Hide();
}

void UI_PopUp_SelectRelic::CardSelectCheck(bool selected, int32_t /*type*/, int32_t /*index*/) {
  if (ending_) return;
  // Counts cards now held, not taps: with two allowed, take, put back, take, take gives 1, 0, 1, 2
  // and completes on the fourth tap.
  _curSelectCount += selected ? 1 : -1;
  if (_curSelectCount >= _canSelectCount) Complete();
}

void InstallRelicScreens() {
  // Templates are extended once per process; a second pass would add each script twice.
  static bool extended = false;
  if (!extended) {
    extended = true;
    auto& templates = engine::TemplateRegistry::Global();
    const auto add = [&templates](std::string_view name, std::function<void(engine::GameObject&)> part) {
      templates.Extend("PopUpPools/" + std::string(name), "ui_ingame_relic", std::move(part));
    };
    add(UI_AbilityDataList::CellTemplate,
        [](engine::GameObject& root) { root.AddComponent<UI_AbilityData>(); });
    add(UI_RelicCard::TemplateName, [](engine::GameObject& root) { root.AddComponent<UI_RelicCard>(); });
    add(UI_RelicCardGroup::TemplateName,
        [](engine::GameObject& root) { root.AddComponent<UI_RelicCardGroup>(); });
    add(UI_PopUP_ViewRelic::Name, [](engine::GameObject& root) { root.AddComponent<UI_PopUP_ViewRelic>(); });
    add(UI_PopUp_HeroesInfoViewer::Name,
        [](engine::GameObject& root) { root.AddComponent<UI_PopUp_HeroesInfoViewer>(); });
    add(UI_PopUp_SelectRelic::Name, [](engine::GameObject& root) {
      // Deepest first, so every script finds the parts below it when it wakes.
      if (engine::GameObject* cards = root.FindChild("Cards"))
        for (int32_t r = 0; r < cards->transform()->childCount(); ++r) {
          engine::Transform* row = cards->transform()->GetChild(r);
          for (int32_t c = 0; c < row->childCount(); ++c) {
            engine::Transform* card = row->GetChild(c);
            // The badge script comes before the card, the card before its row, and the rows before
            // the popup, whose Awake collects the row scripts into _cardList.
            if (engine::GameObject* badge = card->gameObject()->FindChild("SelectAuto"))
              badge->AddComponent<Item_SelectAuto>();
            card->gameObject()->AddComponent<UI_AbilityPopup_Card>();
          }
          row->gameObject()->AddComponent<UI_AbilityPopup_CardList>();
        }
      root.AddComponent<UI_PopUp_SelectRelic>();
    });
  }
  // Outside the guard, so each call registers the two close operations again under the same popup
  // names.
  UI_PopUP_ViewRelic::RegisterBackKeyOperations();
  UI_PopUp_HeroesInfoViewer::RegisterBackKeyOperations();
}

}  // namespace halvane
