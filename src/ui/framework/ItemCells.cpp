/*
 * Fills item cells and the rows, detail view, tabs and slots around them. A row takes its records
 * from ItemRowData, puts one Item_Item under each parent and calls SetView, which resets the marks
 * and picks frame and icon by schema; the row then adds the wearer and improvement marks, so those
 * calls must follow SetView. Cells come from OutGamePools when it is found and from Instantiate
 * otherwise, and ReturnRowCell handles both kinds. Tabs keep whether they are opened apart from
 * whether they are selected, and UI_Tab clears the old selection before it makes a new one.
 */
#include "ui/framework/ItemCells.h"

#include <string>
#include <utility>

#include "base/NumberFormat.h"
#include "battle/stats/StatusPresentation.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/CommonItemDropData.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

constexpr std::string_view DiamondKey = "Item_ETC_Diamond";

// The item grade frame and the hero grade frame of a grade.
std::string ItemGradeFrame(int32_t grade) { return "Icons/Grade_Bg/Img_Hero_Grade_" + std::to_string(grade); }
std::string HeroGradeFrame(int32_t grade) { return "Grade_Bg/Img_Hero_Grade_" + std::to_string(grade); }

// The icon column of an equipment definition: the weapon and the five armour schemas only.
std::optional<std::string> EquipmentIcon(const MSP_ItemData& item) {
  const std::string& schema = item.Schema.str();
  if (schema == "Item_Weapon_Pistol") {
    if (auto row = item.Item_Weapon_Pistol()) return row->ItemIcon_0.str();
  } else if (schema == "Item_Armor_Helmet") {
    if (auto row = item.Item_Armor_Helmet()) return row->ItemIcon_0.str();
  } else if (schema == "Item_Armor_Body") {
    if (auto row = item.Item_Armor_Body()) return row->ItemIcon_0.str();
  } else if (schema == "Item_Armor_Pants") {
    if (auto row = item.Item_Armor_Pants()) return row->ItemIcon_0.str();
  } else if (schema == "Item_Armor_Boot") {
    if (auto row = item.Item_Armor_Boot()) return row->ItemIcon_0.str();
  } else if (schema == "Item_Armor_Glove") {
    if (auto row = item.Item_Armor_Glove()) return row->ItemIcon_0.str();
  }
  // Reached by other schemas and also by a gear schema whose definition row is not found, so the
  // caller handles one empty result for both.
  return std::nullopt;
}

// The power the improvement mark compares: attack, defence and HP together.
float PowerSum(const MSP_ItemData& item) {
  // A record without a status counts as zero power, so any worn item with a positive sum beats it.
  if (!item.Status) return 0;
  return GetHeroPower(*item.Status, 1) + GetHeroPower(*item.Status, 2) + GetHeroPower(*item.Status, 3);
}

// The slot the hero wears an item of this schema in, with its equipment tab; none for a schema
// that is not worn.
std::optional<std::pair<int32_t, int32_t>> WornSlot(const MSP_HeroData& hero, std::string_view schema) {
  // The pair is the equipment tab (0 for the weapon, 1 for armour) and the index of the item worn
  // there, where -1 means the slot is empty.
  if (schema == "Item_Weapon_Pistol") return std::pair{0, hero.EquippedItemIndex_Weapon};
  if (schema == "Item_Armor_Helmet") return std::pair{1, hero.EquippedItemIndex_Helmet};
  if (schema == "Item_Armor_Body") return std::pair{1, hero.EquippedItemIndex_Body};
  if (schema == "Item_Armor_Pants") return std::pair{1, hero.EquippedItemIndex_Pants};
  if (schema == "Item_Armor_Glove") return std::pair{1, hero.EquippedItemIndex_Glove};
  if (schema == "Item_Armor_Boot") return std::pair{1, hero.EquippedItemIndex_Boot};
  return std::nullopt;
}

// Only an item nobody wears can be marked. An empty slot makes any wearable item an improvement;
// otherwise the worn item is looked up by tab and index, and a failed lookup gives no mark. The
// comparison is strict: against a worn sum of 100, a power of 100 stays unmarked and 101 is
// marked.
bool IsImprovement(const MSP_ItemData& item, const MSP_HeroData& hero, float power) {
  if (item.EquippedHeroIndex != -1) return false;
  const auto slot = WornSlot(hero, item.Schema.str());
  if (!slot) return false;
  if (slot->second == -1) return true;
  Core* core = Core::Instance();
  if (!core) return false;
  const auto& tabs = core->EquipmentDataSet();
  const auto tab = tabs.find(slot->first);
  if (tab == tabs.end()) return false;
  const auto worn = tab->second.find(slot->second);
  if (worn == tab->second.end() || !worn->second) return false;
  return PowerSum(*worn->second) < power;
}

}  // namespace

void FillItemRows(ItemRowDataSet& rows, const std::vector<RecordPtr<MSP_ItemData>>& items) {
  // The last row is asked for again for every item, because adding one can change which row takes
  // the next. Items keep their order, and rows already in the set are continued.
  for (const RecordPtr<MSP_ItemData>& item : items) rows.GetLastOrAdd().Add(item);
}

// Looks the pools up by object name under the pop-up manager on every call and keeps no pointer.
// Null is a normal answer while the hub, the manager or the child is absent, and the cell
// functions below fall back on it.
OutGamePools* OutGamePools::Find() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  if (!popUps) return nullptr;
  engine::Transform* child = popUps->transform()->Find(ObjectName);
  return child ? child->GetComponent<OutGamePools>() : nullptr;
}

// ---- Item_Item ----

void Item_Item::Awake() {
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnButtonClicked(0); });
}

void Item_Item::Show(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void Item_Item::SetSprite(engine::Image* image, std::string_view path) {
  if (image) image->SetSprite(std::string(path));
}

void Item_Item::LoadPortrait(engine::Image* image, const std::string& address) {
  if (!image) return;
  Core* core = Core::Instance();
  if (core && core->addressableAssetManager) {
    // The load is queued, so the picture may not be on the image yet when this returns.
    core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, address, PortraitTimeoutSeconds);
    return;
  }
  // Without the asset delivery (a test hub) the address is the sprite's name.
  image->SetSprite(address);
}

void Item_Item::SetView(RecordPtr<MSP_ItemData> data, bool countView, TapAction onClickExcept) {
  _data = std::move(data);
  _onClickExcept = std::move(onClickExcept);
  // The count panel is set before SetIcon runs because SetIcon has the last word: with countView
  // true an Item_ETC cell keeps its panel, while a costume or a piece of gear ends with it hidden.
  Show(countPanel.Get(), countView);
  if (_data && countView && itemCount) {
    itemCount->SetText(_data->Key == DiamondKey ? base::ToString(_data->Count, "N0")
                                                : CurrencyUtils::ToCostString(_data->Count));
  }
  GameUtils::Log("Item_Item SetView() " + (_data ? _data->Key.str() : std::string()));
  SetIcon();
}

void Item_Item::SetIcon() {
  // Cells are reused for other records, so every mark goes off first, even when there is no
  // record. Marks set from outside are lost here and have to be set again after each SetView.
  for (engine::GameObject* mark : {equipObj.Get(), equipHeroObj.Get(), lockObj.Get(), improveObj.Get(),
                                   disablePanel.Get(), firstrewardObj.Get()})
    Show(mark, false);
  if (equipElementalIcon) Show(equipElementalIcon->gameObject(), false);
  if (!_data) return;
  const MSP_ItemData& item = *_data;
  SetSprite(equipmentIcon.Get(), "");
  if (item.Schema == "Item_ETC") {
    // These items take the grade 1 frame whatever Grade the record carries.
    SetSprite(equipmentGrade.Get(), ItemGradeFrame(1));
    if (auto row = item.Item_ETC()) {
      SetSprite(equipmentIcon.Get(), "Icons/" + row->ItemIcon.str());
      // The icon object is renamed to the item key, so looking it up by its former name fails
      // after this.
      if (equipmentIcon) equipmentIcon->gameObject()->SetName(item.Key.str());
    }
    return;
  }
  if (item.Schema == "Costume") {
    if (equipElementalIcon) Show(equipElementalIcon->gameObject(), true);
    Show(countPanel.Get(), false);
    auto row = item.Costume();
    // With no costume row the frame falls back to the record's own grade, and neither portrait nor
    // element picture is requested.
    if (!row) {
      SetSprite(equipmentGrade.Get(), ItemGradeFrame(item.Grade));
      return;
    }
    SetSprite(equipmentGrade.Get(), ItemGradeFrame(row->Grade));
    LoadPortrait(equipmentIcon.Get(), row->Icon.str());
    SetSprite(equipElementalIcon.Get(), "Icons/Items/" + row->Icon_Hero_Element.str());
    return;
  }
  Show(countPanel.Get(), false);
  SetSprite(equipmentGrade.Get(), ItemGradeFrame(item.Grade));
  // Hero indices start at 0 here; -1 marks an item nobody wears.
  Show(equipObj.Get(), item.EquippedHeroIndex >= 0);
  Show(lockObj.Get(), item.IsLocked);
  if (std::optional<std::string> icon = EquipmentIcon(item)) SetSprite(equipmentIcon.Get(), "Icons/" + *icon);
}

void Item_Item::OnButtonClicked(int32_t) {
  if (_onClickExcept && _data) {
    // A copy: the action may fill this cell again.
    const TapAction action = _onClickExcept;
    // The record pointer is copied too: if the action calls SetView on this cell, _data is
    // replaced while the action still uses the reference it was given.
    const RecordPtr<MSP_ItemData> data = _data;
    (void)action(*data);
  }
}

// Overrides the equipped mark SetIcon made and shows the wearer instead. The hero mark needs a
// hero that is really found: isEquipHeroOn true with heroIndex -1, as for an unworn item, still
// ends with it hidden.
void Item_Item::SetView_isHeroEquipped(bool isEquipOn, bool isEquipHeroOn, int32_t heroIndex) {
  Show(equipObj.Get(), isEquipOn);
  Show(equipHeroObj.Get(), isEquipHeroOn);
  Core* core = Core::Instance();
  RecordPtr<MSP_HeroData> hero;
  if (core && heroIndex != -1 && isEquipHeroOn) {
    const auto& heroes = core->HeroesDataSet();
    if (auto it = heroes.find(heroIndex); it != heroes.end()) hero = it->second;
  }
  if (!hero) {
    Show(equipHeroObj.Get(), false);
    return;
  }
  // A temporary record holding just the hero's key is enough to reach the costume row, so this
  // relies on heroes and their costumes sharing keys.
  MSP_ItemData definition;
  definition.Key = hero->Key;
  if (RecordPtr<MSP_Costume> row = definition.Costume()) LoadPortrait(equipHeroIcon.Get(), row->Icon.str());
  SetSprite(equipHeroGradeIcon.Get(), HeroGradeFrame(hero->Grade));
}

void Item_Item::SetView_isCanImprove(bool isOn) { Show(improveObj.Get(), isOn); }
void Item_Item::SetView_isdisablePanelOn(bool isOn) { Show(disablePanel.Get(), isOn); }
void Item_Item::SetView_isFirstReward(bool isOn) { Show(firstrewardObj.Get(), isOn); }

// Joins the counts with str between them, so one count shows no separator. It turns the count
// panel on again, which matters for schemas where SetIcon hid it. With "/" the counts 3 and 10
// read red, while 10 and 10 read white.
void Item_Item::SetView_isCountPreview(const std::vector<float>& countList, std::string_view str) {
  Show(countPanel.Get(), true);
  if (!itemCount) return;
  std::string text;
  for (size_t i = 0; i < countList.size(); ++i) {
    if (i) text += str;
    text += CurrencyUtils::ToCostString(countList[i]);
  }
  itemCount->SetText(text);
  // A count against what is needed: short of it reads red. Fewer than two counts have nothing
  // to compare and keep the colour.
  if (str == "/" && countList.size() >= 2)
    itemCount->color = countList[0] < countList[1] ? base::Color::red() : base::Color::white();
}

void Item_Item::UpdateCountWithKeyCheck(const MSP_ItemData& data) {
  // An empty key never matches, so two records without keys are not taken for the same item.
  if (!_data || _data->Key.IsNullOrEmpty() || !(_data->Key == data.Key)) return;
  _data->Count = data.Count;
  if (itemCount) itemCount->SetText(CurrencyUtils::ToCostString(_data->Count));
}

// ---- UI_Item_ItemRow_5 ----

void UI_Item_ItemRow_5::Awake() { ResolvePaths(); }

void UI_Item_ItemRow_5::ResolvePaths() {
  // Runs once, and not at all when either list was filled beforehand, so calling it from both
  // Awake and SetData is harmless.
  if (!Slots.empty() || !ItemParents.empty()) return;
  for (const std::string& path : slotPaths) {
    engine::Transform* t = transform()->Find(path);
    // A path that is not found still adds an empty entry, which keeps each list position equal to
    // its column number.
    Slots.emplace_back(t ? t->gameObject() : nullptr);
  }
  for (const std::string& path : parentPaths) ItemParents.emplace_back(transform()->Find(path));
}

// The caller gets a cell from the pool or a fresh instance of the same template and need not know
// which. Null means neither could be made.
engine::Transform* SpawnRowCell(engine::Transform* parent, std::string_view cellTemplate) {
  engine::Transform* piece = nullptr;
  if (OutGamePools* pool = OutGamePools::Find()) {
    piece = pool->Spawn(cellTemplate, true, parent);
  } else if (engine::GameObject* made =
                 engine::Instantiate("PopUpPools/" + std::string(cellTemplate), parent)) {
    piece = made->transform();
  }
  if (!piece) return nullptr;
  // A pooled cell may still carry the scale and position of its last use, so both are reset under
  // the new parent.
  piece->SetLocalScale(base::Vector3::one());
  piece->SetLocalPosition(base::Vector3::zero());
  return piece;
}

void ReturnRowCell(engine::Transform* cell) {
  if (!cell) return;
  cell->gameObject()->SetActive(false);
  // Detached before it is given back, so a later scan of the old parent's children no longer meets
  // it. A cell the pool does not know, such as one SpawnRowCell instantiated, is destroyed
  // instead.
  cell->SetParent(nullptr, false);
  OutGamePools* pool = OutGamePools::Find();
  if (pool && pool->IsSpawned(cell)) {
    pool->Despawn(cell);
  } else {
    engine::Destroy(cell->gameObject());
  }
}

Item_Item* UI_Item_ItemRow_5::SpawnPiece(engine::Transform* parent, std::string_view cellTemplate) {
  if (!parent) return nullptr;
  // A cell already under the parent is reused whatever its template, which keeps one cell per
  // parent when a row is filled again.
  for (int32_t i = 0; i < parent->childCount(); ++i)
    if (auto* cell = parent->GetChild(i)->GetComponent<Item_Item>()) return cell;
  engine::Transform* piece = SpawnRowCell(parent, cellTemplate);
  return piece ? piece->GetComponent<Item_Item>() : nullptr;
}

void UI_Item_ItemRow_5::DespawnPiece(engine::Transform* parent) {
  if (!parent) return;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (!child->GetComponent<Item_Item>()) continue;
    ReturnRowCell(child);
    // Stops after the first cell: SpawnPiece adds no second one, and the return has just changed
    // the child list this loop walks.
    return;
  }
}

void UI_Item_ItemRow_5::SetData(int32_t index, const ItemRowData& scrollData,
                                RecordPtr<MSP_HeroData> openHero, Item_Item::TapAction onClickExcept) {
  // SetData may come before Awake, so the paths are resolved here as well.
  ResolvePaths();
  dataIndex = index;
  _onClickExcept = std::move(onClickExcept);
  _openHero = std::move(openHero);
  GameUtils::Log("UI_Item_ItemRow_5 / SetData() " + std::to_string(index));
  const int32_t count = scrollData.Count();
  // With a count of 3, slots 0 to 2 are on and the rest off. Cells under the switched-off slots
  // are left in place for the next fill.
  for (size_t i = 0; i < Slots.size(); ++i)
    if (Slots[i]) Slots[i]->SetActive(static_cast<int32_t>(i) < count);
  Core* core = Core::Instance();
  const int32_t openHeroIndex = _openHero && core ? core->GetHeroDataIndex(*_openHero) : -1;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(ItemParents.size()); ++i) {
    engine::Transform* parent = ItemParents[static_cast<size_t>(i)].Get();
    const RecordPtr<MSP_ItemData>& item = scrollData.Item(i);
    if (!item) {
      // A gap in the row gives back the cell an earlier fill left there, so no old item stays
      // visible.
      DespawnPiece(parent);
      continue;
    }
    Item_Item* cell = SpawnPiece(parent, cellTemplate);
    if (!cell) continue;
    cell->SetView(item, true, _onClickExcept);
    // Without an open hero there is nothing to compare with, so cells show just who wears the
    // item.
    if (!_openHero) {
      cell->SetView_isCanImprove(false);
      cell->SetView_isHeroEquipped(false, true, item->EquippedHeroIndex);
      continue;
    }
    if (item->EquippedHeroIndex == openHeroIndex) continue;  // its own: the equipped mark only
    const float power = PowerSum(*item);
    cell->SetView_isHeroEquipped(false, true, item->EquippedHeroIndex);
    // Only switched on here, since SetView has already cleared the mark.
    if (IsImprovement(*item, *_openHero, power)) cell->SetView_isCanImprove(true);
  }
}

// Fills the row again from the inventory's current data, with the hero and tap action of the last
// SetData. Nothing changes when the inventory pop-up is not found or has no row at this index.
void UI_Item_ItemRow_5::RefreshCellView() {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  InventoryRowsLink* inventory = popUps ? popUps->Get<InventoryRowsLink>(InventoryPopUp) : nullptr;
  if (!inventory) return;
  if (const ItemRowData* row = inventory->GetRowData(dataIndex))
    SetData(dataIndex, *row, _openHero, _onClickExcept);
}

// ---- Item_ItemDetail ----

void Item_ItemDetail::SetView(const std::string& key, double count, bool countDesc) {
  // A new record is made on each call, so changes to the count shown here touch no inventory
  // record.
  _record = std::make_shared<MSP_ItemData>();
  _record->Key = key;
  _record->Schema = "Item_ETC";
  // The key is tried as Item_ETC first and becomes a costume only when that row is missing and a
  // costume row exists; an unknown key stays Item_ETC.
  if (!_record->Item_ETC() && _record->Costume()) _record->Schema = "Costume";
  _record->Count = count;
  // The count is asked for in one place: in the description when countDesc is true, otherwise on
  // the cell.
  if (item_Item) item_Item->SetView(_record, !countDesc, nullptr);
  const std::shared_ptr<CommonItemDropData> common = _record->ItemCommonData();
  if (Text_Name) {
    if (common && !common->NameText_Key.IsNullOrEmpty() && GameUtils::CheckI2Key(common->NameText_Key.str()))
      UiText::I2Format(Text_Name.Get(), common->NameText_Key.str());
    else
      Text_Name->gameObject()->SetActive(false);
  }
  if (!Text_Description) return;
  if (countDesc) {
    // The cast drops the fraction, so 2.7 reads as 2.
    UiText::I2Format(Text_Description.Get(), "UI_Tooltip_CountInfo", {static_cast<int32_t>(count)});
  } else if (common && !common->DescriptionText_Key.IsNullOrEmpty() &&
             GameUtils::CheckI2Key(common->DescriptionText_Key.str())) {
    // A consumable's description carries its own values ("Summons {[0]} hero."): they are filled in.
    if (const RecordPtr<MSP_Item_ETC> etc = _record->Item_ETC())
      UiText::SetLocalizeText(Text_Description.Get(), CoreSkins::InventoryGetEtcItemDescription(*etc));
    else
      UiText::I2Format(Text_Description.Get(), common->DescriptionText_Key.str());
  } else {
    Text_Description->gameObject()->SetActive(false);
  }
}

// ---- tabs and slots ----

void Item_Tab::Open() {
  // Visibility follows isOpened, and any selection is cleared, so a tab that should stay selected
  // needs Select afterwards.
  gameObject()->SetActive(isOpened);
  Selected(false);
}

void Item_Tab::Selected(bool select) {
  if (Obj_Normal) Obj_Normal->SetActive(!select);
  if (Obj_Selected) Obj_Selected->SetActive(select);
}

void Item_Tab::Select() {
  // Shows the tab even if isOpened is false.
  gameObject()->SetActive(true);
  Selected(true);
}

void Item_Tab::SetText(std::string_view key) {
  // Both labels get the text because selection only swaps which one is visible.
  UiText::I2Format(Text_Normal.Get(), key);
  UiText::I2Format(Text_Selected.Get(), key);
}

void UI_Tab::Awake() {
  // A list filled beforehand is kept and the paths are then ignored.
  if (TabList.empty()) {
    for (const std::string& path : tabPaths) {
      engine::Transform* t = transform()->Find(path);
      TabList.emplace_back(t ? t->GetComponent<Item_Tab>() : nullptr);
    }
  }
  for (size_t i = 0; i < TabList.size(); ++i) {
    Item_Tab* tab = TabList[i].Get();
    if (!tab) continue;
    if (auto* button = tab->gameObject()->GetComponent<engine::Button>()) {
      const int32_t slot = static_cast<int32_t>(i);
      button->onClick.Subscribe([this, slot] { OnTabButtonClicked(slot); });
    }
    // Every tab starts closed; only the current one is shown, by SelectTab below, until
    // Init_TabOpened opens more.
    tab->isOpened = false;
    tab->Open();
  }
  SelectTab(currentTab);
}

// Opens the first count tabs, so 2 of 4 shows tabs 0 and 1. It leaves none selected, and SelectTab
// has to follow.
void UI_Tab::Init_TabOpened(int32_t count) {
  for (size_t i = 0; i < TabList.size(); ++i) {
    if (!TabList[i]) continue;
    TabList[i]->isOpened = static_cast<int32_t>(i) < count;
    TabList[i]->Open();
  }
}

void UI_Tab::Init_TabList() {
  for (const auto& tab : TabList)
    if (tab) tab->Open();
}

// Does not deselect the previous tab. A slot outside the list is still stored in currentTab but
// selects nothing.
void UI_Tab::SelectTab(int32_t slot) {
  currentTab = slot;
  if (slot >= 0 && slot < static_cast<int32_t>(TabList.size()) && TabList[static_cast<size_t>(slot)])
    TabList[static_cast<size_t>(slot)]->Select();
}

void UI_Tab::SetText(int32_t index, std::string_view key) {
  if (index >= 0 && index < static_cast<int32_t>(TabList.size()) && TabList[static_cast<size_t>(index)])
    TabList[static_cast<size_t>(index)]->SetText(key);
}

void UI_Tab::OnTabButtonClicked(int32_t slot) {
  // Clearing comes first; in the other order Open would wipe the new selection.
  Init_TabList();
  SelectTab(slot);
}

// Unlike Item_Tab, a slot set has no opened flag and is shown unconditionally.
void Item_SlotSet::Open() {
  gameObject()->SetActive(true);
  Selected(false);
}

void Item_SlotSet::Selected(bool select) {
  if (Obj_Normal) Obj_Normal->SetActive(!select);
  if (Obj_Selected) Obj_Selected->SetActive(select);
}

void Item_SlotSet::Select() {
  gameObject()->SetActive(true);
  Selected(true);
}

void Item_SlotSet::Close() { gameObject()->SetActive(false); }

}  // namespace halvane
