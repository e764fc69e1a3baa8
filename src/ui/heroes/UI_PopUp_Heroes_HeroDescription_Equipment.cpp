// The hero detail's equipment tab: the worn places, the fitting items, auto-equip and
// unequip-all, and the hero's lock sent when the player leaves the hero.
#include <algorithm>
#include <utility>

#include "battle/stats/StatusPresentation.h"
#include "core/GameUtils.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"

namespace halvane {

namespace {

// Both keys are used twice, in the request and its answer filter in Protocol_GetHeroBaseData and
// in the lookups through ClassRow, so the rows fetched are the rows read.
constexpr const char* WeaponRowKey = "Hero_Base_Weapon";
constexpr const char* ArmorRowKey = "Hero_Base_Armor";
// The slot cells are item cells drawn smaller, so eight fit across the tab.
constexpr float SlotCellScale = 0.62f;

// Gives null without a hub or a popup manager, so each caller tests the result before opening or
// finding a popup.
UIPopUpManagerLink* EquipPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Accepts an unset reference, and calls SetActive only on a real change, so a redraw that alters
// nothing leaves the object alone.
void ShowEquipPart(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

// The pointer does not own the row, so it is meant for immediate use and not for keeping across a
// wait. A missing hub, store or key gives null, which KindForClass accepts as "no kind".
const MSP_Hero_Base* ClassRow(const char* key) {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return nullptr;
  const auto found = balance->Hero_Base().find(key);
  return found != balance->Hero_Base().end() ? found->second.get() : nullptr;
}

// What the tab's list and choice are built from: an item with the place its kind is worn in.
enum class WornKind { Weapon, Body, Boot, Glove, Helmet, Pants };
// This order carries over to autoEquipList and from there to the item list of the auto-equip
// request. A kind left out here would be weighed but never sent.
constexpr WornKind ChoiceOrder[] = {WornKind::Weapon, WornKind::Body,   WornKind::Boot,
                                    WornKind::Glove,  WornKind::Helmet, WornKind::Pants};

// The armour kind by the first definition row the item has, in the order body, boot, glove,
// helmet, pants, with that row's armour type.
std::optional<std::pair<WornKind, int32_t>> ArmorKindOf(const MSP_ItemData& item) {
  // The first row found decides, so an item with both a body and a boot row counts as body and
  // takes the body row's armour type.
  if (auto row = item.Item_Armor_Body()) return std::pair{WornKind::Body, row->ArmorType};
  if (auto row = item.Item_Armor_Boot()) return std::pair{WornKind::Boot, row->ArmorType};
  if (auto row = item.Item_Armor_Glove()) return std::pair{WornKind::Glove, row->ArmorType};
  if (auto row = item.Item_Armor_Helmet()) return std::pair{WornKind::Helmet, row->ArmorType};
  if (auto row = item.Item_Armor_Pants()) return std::pair{WornKind::Pants, row->ArmorType};
  // An item without an armour row has no place to be worn in, and the list building passes over
  // it.
  return std::nullopt;
}

// The schema the slot filter (an equipmentSortType) lists; none for "everything".
std::optional<std::string_view> FilterSchema(int32_t sortType) {
  // The value is the slot cell's position plus one, in the order of SlotValues: the weapon in cell
  // 0 gives 1, the helmet in cell 4 gives 5. A change of the cell order has to be made in both
  // places.
  switch (sortType) {
    case 1:
      return Core::WeaponSchema;
    case 2:
      return "Item_Armor_Glove";
    case 3:
      return "Item_Armor_Boot";
    case 5:
      return "Item_Armor_Helmet";
    case 6:
      return "Item_Armor_Body";
    case 7:
      return "Item_Armor_Pants";
    // 0 means no filter. 4 and 8 would be the two locked cells, 3 and 7, which hold no kind, so
    // they list everything as well.
    default:
      return std::nullopt;
  }
}

}  // namespace

// ---- the rules ----

float UI_PopUp_Heroes_HeroDescription::ItemPower(const MSP_ItemData& item) {
  if (!item.Status) return 0;
  float power = 0;
  for (int32_t kind : {1, 2, 3}) power += GetHeroPower(*item.Status, kind);
  return power;
}

std::optional<int32_t> UI_PopUp_Heroes_HeroDescription::KindForClass(const MSP_Hero_Base* row,
                                                                     int32_t heroClass) {
  // A null row or a row lacking either list is an ordinary "no kind", so callers need not check
  // the row first.
  if (!row || !row->Var_1 || !row->Var_2) return std::nullopt;
  const std::vector<int32_t>& classes = *row->Var_1;
  const auto at = std::find(classes.begin(), classes.end(), heroClass);
  if (at == classes.end()) return std::nullopt;
  // The two lists are parallel: the class's place in Var_1 picks the kind in Var_2. With classes
  // {3, 5} and kinds {1, 2}, class 5 is at place 1 and wears kind 2.
  const auto place = static_cast<size_t>(at - classes.begin());
  // Nothing forces the lists to be equally long, so a class past the end of the kinds gets none
  // instead of a read out of range.
  if (place >= row->Var_2->size()) return std::nullopt;
  return (*row->Var_2)[place];
}

std::array<int32_t, UI_PopUp_Heroes_HeroDescription::SlotCells> UI_PopUp_Heroes_HeroDescription::SlotValues(
    const MSP_HeroData& hero) {
  // Cell 0 must stay the weapon, because SetView_Top_Equipment looks that cell up in equipment tab
  // 0 and the others in tab 1. The negative LockedSlot marks cells 3 and 7 as places without an
  // item index.
  return {
      hero.EquippedItemIndex_Weapon, hero.EquippedItemIndex_Glove, hero.EquippedItemIndex_Boot,  LockedSlot,
      hero.EquippedItemIndex_Helmet, hero.EquippedItemIndex_Body,  hero.EquippedItemIndex_Pants, LockedSlot};
}

// ---- the class rows ----

engine::Task<void> UI_PopUp_Heroes_HeroDescription::Protocol_GetHeroBaseData() {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  // Without the SignalR client nothing is requested and the tab goes on with the rows the store
  // already has.
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(false, base::Text("Hero_Base"), base::Text(WeaponRowKey));
  list.emplace_back(false, base::Text("Hero_Base"), base::Text(ArmorRowKey));
  // The handler captures nothing and looks the hub up again when the answer arrives, so it does
  // not depend on this popup still being there.
  auto reading = client->GetDataAsync(list, [](const RES_General_GetData& answer) {
    Core* hub = Core::Instance();
    MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
    if (!balance) return;
    // An entry without bytes keeps the row the store holds.
    for (const REQ_General_GetData_Control& entry : answer.data)
      if (!entry.isUserData && entry.schema.str() == "Hero_Base" &&
          (entry.key.str() == WeaponRowKey || entry.key.str() == ArmorRowKey) && entry.balanceData &&
          !entry.balanceData->empty())
        balance->SetRowFromBytes("Hero_Base", entry.key.str(), *entry.balanceData);
  });
  co_await std::move(reading);
}

// ---- slot cells ----

void UI_PopUp_Heroes_HeroDescription::SetView_Top_Equipment() {
  Core* core = Core::Instance();
  if (!core) return;
  const auto& heroes = core->HeroesDataSet();
  // The hub's record is taken afresh because a server answer may have put a new one in its place.
  // If the hub has none under this index, the record already held is shown.
  if (const auto found = heroes.find(index); found != heroes.end() && found->second) _data = found->second;
  if (!_data) return;
  ShowEquipPart(obj_ItemSelect, false);
  const std::array<int32_t, SlotCells> values = SlotValues(*_data);
  auto& equipment = core->EquipmentDataSet();
  for (size_t j = 0; j < values.size(); ++j) {
    const int32_t value = values[j];
    RecordPtr<MSP_ItemData> item;
    // Only negative values are markers, so 0 is a valid item index and has to be looked up.
    if (value >= 0) {
      // Equipment is stored in two tabs: 0 for weapons, 1 for every kind of armour.
      const auto tab = equipment.find(j == 0 ? 0 : 1);
      if (tab != equipment.end())
        if (const auto found = tab->second.find(value); found != tab->second.end()) item = found->second;
      // A worn place naming no item of the set shows as empty rather than as a blank cell.
      if (!item)
        GameUtils::Log("UI_PopUp_Heroes_HeroDescription / no item at worn slot " + std::to_string(value));
    }
    const bool shown = value >= 0 && item;
    // The cell is spawned at the first redraw that finds its entry empty and is then kept in
    // list_ItemItem, so later redraws reuse it and only change its content.
    if (j < list_ItemItem.size() && !list_ItemItem[j] && j < list_ItemSlot.size() && list_ItemSlot[j])
      if (engine::Transform* piece = SpawnRowCell(list_ItemSlot[j]->transform(), Item_Item::TemplateName)) {
        piece->SetLocalScale({SlotCellScale, SlotCellScale, 1});
        list_ItemItem[j] = piece->GetComponent<Item_Item>();
      }
    if (j < list_ItemItem.size())
      if (Item_Item* cell = list_ItemItem[j].Get()) {
        if (cell->gameObject()->activeSelf() != shown) cell->gameObject()->SetActive(shown);
        // Cell 0 filters with 1 and cell 6 with 7, the numbering FilterSchema expects.
        if (shown) {
          // A tap on the cell filters like a tap on its place.
          const int32_t filter = static_cast<int32_t>(j) + 1;
          // The tap handler keeps a Ref and asks it for the popup at the time of the tap; when it
          // gives none, the tap is still reported as handled but changes nothing.
          engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
          cell->SetView(item, false, [self, filter](const MSP_ItemData&) {
            if (UI_PopUp_Heroes_HeroDescription* detail = self.Get()) detail->OnEquipButtonClicked(filter);
            return true;
          });
          cell->SetView_isHeroEquipped(false, false, -1);
        }
      }
    // The add mark and the lock mark exclude each other. Value -1 shows the add mark, -2 the lock,
    // 7 with a found item neither, and 7 without one the add mark again.
    if (j < list_ItemAdd.size()) ShowEquipPart(list_ItemAdd[j], value == EmptySlot || (value >= 0 && !item));
    if (j < list_ItemLock.size()) ShowEquipPart(list_ItemLock[j], value == LockedSlot);
  }
}

// ---- the list and the auto-equip choice ----

void UI_PopUp_Heroes_HeroDescription::SetInventoryItemsWithoutReload() {
  // Both results are emptied before the early return, so without a hub or a hero the list has no
  // rows and auto-equip has nothing to send, instead of keeping the last hero's items.
  CellDataSet.Clear();
  autoEquipList.clear();
  Core* core = Core::Instance();
  if (!core || !_data) return;
  // Without a costume the class is -1. Unless a class row names that value, both kinds stay empty
  // and nothing fits.
  const int32_t heroClass = _costume ? _costume->Class : -1;
  const std::optional<int32_t> weaponKind = KindForClass(ClassRow(WeaponRowKey), heroClass);
  const std::optional<int32_t> armorKind = KindForClass(ClassRow(ArmorRowKey), heroClass);

  struct Choice {
    RecordPtr<MSP_ItemData> item;
    float power = 0;
  };
  // Holds one candidate per place, so at most six items can reach autoEquipList.
  std::map<WornKind, Choice> choice;
  const auto consider = [this, &choice](WornKind kind, const RecordPtr<MSP_ItemData>& item) {
    // Another hero's item is never chosen; among the rest the first of the highest power stays.
    if (item->EquippedHeroIndex != -1 && item->EquippedHeroIndex != index) return;
    const float power = ItemPower(*item);
    auto& current = choice[kind];
    // The comparison is strict, so of powers 120, 150 and 150 the second item stays. The test for
    // an empty entry lets the first item in even when its power is 0.
    if (!current.item || power > current.power) current = {item, power};
  };

  std::vector<RecordPtr<MSP_ItemData>> fits;
  // fits holds weapons and armour together for the unfiltered list; these two keep them apart so
  // the filter can start again from one group.
  std::vector<RecordPtr<MSP_ItemData>> weapons, armour;  // in the set's order, for the filter
  auto& equipment = core->EquipmentDataSet();
  if (const auto tab = equipment.find(0); tab != equipment.end())
    for (const auto& [slot, item] : tab->second) {
      if (!item) continue;
      const RecordPtr<MSP_Item_Weapon_Pistol> row = item->Item_Weapon_Pistol();
      // A weapon needs its definition row and exactly the type this class wears. When the class
      // has no weapon kind, none is listed.
      if (!row || !weaponKind || row->WeaponType != *weaponKind) continue;
      fits.push_back(item);
      weapons.push_back(item);
      consider(WornKind::Weapon, item);
    }
  if (const auto tab = equipment.find(1); tab != equipment.end())
    for (const auto& [slot, item] : tab->second) {
      if (!item) continue;
      const auto kind = ArmorKindOf(*item);
      // One armour kind covers all five armour places of a class; each piece is compared by the
      // type in its own definition row.
      if (!kind || !armorKind || kind->second != *armorKind) continue;
      fits.push_back(item);
      armour.push_back(item);
      consider(kind->first, item);
    }
  // The item the hero already wears competes above but is left out here. With a worn weapon of
  // power 200 and a free one of 150 the place yields nothing and stays as it is; a free one of 250
  // is added.
  for (WornKind kind : ChoiceOrder)
    if (const auto found = choice.find(kind);
        found != choice.end() && found->second.item && found->second.item->EquippedHeroIndex == -1)
      autoEquipList.push_back(found->second.item);

  // The empty note answers whether anything fits at all, whatever the filter shows.
  ShowEquipPart(text_Empty, fits.empty());
  ShowEquipPart(panel_Scroll, !fits.empty());

  // The filter runs after the choice is made, so it narrows what is shown without changing what
  // auto-equip sends.
  if (const std::optional<std::string_view> schema = FilterSchema(sortType)) {
    // Filter 1 is the only weapon filter; the other values with a schema all name armour.
    const std::vector<RecordPtr<MSP_ItemData>>& pool = sortType == 1 ? weapons : armour;
    fits.clear();
    for (const RecordPtr<MSP_ItemData>& item : pool)
      if (item->Schema.str() == *schema) fits.push_back(item);
  }
  // The cell count is fixed: 12 fitting items give 12 filled cells and 38 empty ones. Items past
  // the fiftieth are not shown, though auto-equip can still choose them.
  for (int32_t i = 0; i < ListedCells; ++i)
    CellDataSet.GetLastOrAdd().Add(static_cast<size_t>(i) < fits.size() ? fits[static_cast<size_t>(i)]
                                                                        : nullptr);
}

void UI_PopUp_Heroes_HeroDescription::ReloadItemList() {
  engine::RecyclingScroller* list = ScrollView.Get();
  if (!list) return;
  // The delegate is set before the reload, since the scroller gets its row count, heights and rows
  // from this object.
  list->SetDelegate(this);
  // A list that is not active in the hierarchy is not reloaded here, so it needs another call once
  // it is visible.
  if (list->gameObject()->activeInHierarchy()) list->ReloadData(0);
}

void UI_PopUp_Heroes_HeroDescription::OnEquipButtonClicked(int32_t sort) {
  HideDescription();
  // A second tap on the same place removes the filter, and -1 removes it from any state.
  if (sort == -1 || sort == sortType) {
    ShowEquipPart(obj_ItemSelect, false);
    sortType = 0;
  } else {
    // Turns the filter number back into the cell position, so filter 5 puts the frame on cell 4.
    const auto cell = static_cast<size_t>(sort - 1);
    if (engine::GameObject* frame = obj_ItemSelect.Get())
      if (cell < list_ItemSlot.size() && list_ItemSlot[cell])
        frame->transform()->SetPosition(list_ItemSlot[cell]->transform()->position());
    ShowEquipPart(obj_ItemSelect, true);
    sortType = sort;
  }
  // sortType is set before the tab is opened again, so a list rebuilt from here on follows the new
  // filter.
  OnTabButtonClicked(2);
}

bool UI_PopUp_Heroes_HeroDescription::OnItemClicked(const MSP_ItemData& tapped) {
  RecordPtr<MSP_ItemData> item;
  // The tap brings only a bare reference, while the detail popups are given the shared record. The
  // listed cell is found by address, not by content, so a copy of an item would match nothing;
  // empty cells never match.
  for (int32_t r = 0; r < CellDataSet.Count() && !item; ++r)
    for (const RecordPtr<MSP_ItemData>& cell : CellDataSet.Item(r)._data)
      if (cell.get() == &tapped) item = cell;
  UIPopUpManagerLink* popUps = EquipPopUps();
  // The tap counts as handled even when there is nothing to open.
  if (!item || !popUps) return true;
  if (item->Schema.str() == Core::ConsumableSchema) {
    if (auto* detail = popUps->ShowAndGet<ETCDescriptionLink>(ETCDescriptionLink::PopUpName, true))
      detail->SetView(item, {});
    return true;
  }
  if (auto* detail = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true))
    detail->SetView(item, false, index);
  return true;
}

// ---- the list's source ----

const ItemRowData* UI_PopUp_Heroes_HeroDescription::GetRowData(int32_t dataIndex) const {
  // The pointer leads into CellDataSet, so it holds only until the next
  // SetInventoryItemsWithoutReload.
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return nullptr;
  return &CellDataSet.Item(dataIndex);
}

int32_t UI_PopUp_Heroes_HeroDescription::GetNumberOfCells(engine::RecyclingScroller&) {
  // Counts rows, not items, and includes rows made up only of empty cells.
  return CellDataSet.Count();
}

float UI_PopUp_Heroes_HeroDescription::GetCellViewSize(engine::RecyclingScroller&, int32_t) {
  return RowHeight;
}

engine::RecyclingCellView* UI_PopUp_Heroes_HeroDescription::GetCellView(engine::RecyclingScroller& scroller,
                                                                        int32_t dataIndex, int32_t) {
  // The cast gives null when the template at RowCellView is not a row of five, and null is then
  // returned to the scroller.
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(scroller.GetCellView(RowCellView));
  const ItemRowData* data = GetRowData(dataIndex);
  if (!row || !data) return row;
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  row->SetData(dataIndex, *data, _data, [self](const MSP_ItemData& item) {
    UI_PopUp_Heroes_HeroDescription* detail = self.Get();
    return detail ? detail->OnItemClicked(item) : true;
  });
  row->gameObject()->SetActive(true);
  return row;
}

// ---- the buttons ----

namespace {

// Reads the hub's record and not the popup's _data, so calling it before and after a request gives
// the two sides of the stat change. A missing hero or one without stats gives empty lists.
StatusValueLists HeroStats(int32_t heroIndex) {
  Core* core = Core::Instance();
  if (!core) return {};
  const auto hero = core->HeroesDataSet().find(heroIndex);
  if (hero == core->HeroesDataSet().end() || !hero->second || !hero->second->Status) return {};
  return GetAllAvailableStatusDictionary(*hero->second->Status);
}

// Stores an auto-equip or unequip-all answer and opens the detail again on the new hero at
// the equipment tab. False, nothing changed, for an answer without the hero.
bool ApplyEquipmentAnswer(int32_t heroIndex, const RES_OutGame_Hero_UnequipAllItems& body) {
  Core* core = Core::Instance();
  // An answer without the hero is turned down before any of its items is stored.
  if (!core || !body.heroData) return false;
  for (const auto& [tab, slot, bytes] : body.itemData) {
    // A bad entry is logged and skipped, and the remaining entries are still applied.
    if (!bytes) {
      GameUtils::Log("UI_PopUp_Heroes_HeroDescription / an item entry without a record");
      continue;
    }
    auto item = serialization::Decode<MSP_ItemData>(*bytes);
    if (!item) {
      GameUtils::Log("UI_PopUp_Heroes_HeroDescription / an item entry that does not decode");
      continue;
    }
    core->SetItemData(tab, slot, std::make_shared<MSP_ItemData>(std::move(*item)));
  }
  // The items are stored first, so when the detail is redrawn below, both the hero's new slot
  // values and the items they name are in the hub.
  if (!core->SetHeroData(heroIndex, *body.heroData)) return false;
  const auto hero = core->HeroesDataSet().find(heroIndex);
  UIPopUpManagerLink* popUps = EquipPopUps();
  auto* detail =
      popUps ? popUps->Get<UI_PopUp_Heroes_HeroDescription>(UI_PopUp_Heroes_HeroDescription::Name) : nullptr;
  if (detail && hero != core->HeroesDataSet().end()) {
    // SetView comes first because it hands over the new hero record and asks for tab 0; the second
    // call then moves on to the equipment tab.
    detail->SetView(hero->second, false, 0);
    detail->OnTabButtonClicked(2);
  }
  // The answer counts as applied even when no detail popup was there to redraw, since the hub
  // already holds the data.
  return true;
}

}  // namespace

void UI_PopUp_Heroes_HeroDescription::OnAutoEquipButtonClicked() {
  HideDescription();
  // The task runs on its own and the button handler returns without waiting for the answer.
  HeroAutoEquip().Forget();
}

engine::Task<void> UI_PopUp_Heroes_HeroDescription::HeroAutoEquip() {
  // Kept in a local because the arrows can change index while the request is under way; the answer
  // belongs to the hero it was sent for.
  const int32_t heroIndex = index;
  // Has to be read before sending, because applying the answer replaces the hub's record.
  const StatusValueLists before = HeroStats(heroIndex);
  // Empty when nothing fits, or when each place with a fitting item already has its best one worn.
  // The player gets a toast and no request is sent.
  if (autoEquipList.empty()) {
    if (UIPopUpManagerLink* popUps = EquipPopUps())
      if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
        toast->Show(NothingToEquipToast, 0.8f);
  } else {
    Core* core = Core::Instance();
    auto request = RequestBase::GetRequest<REQ_OutGame_Hero_AutoEquipItems>();
    request.heroIndex = heroIndex;
    for (const RecordPtr<MSP_ItemData>& item : autoEquipList) {
      // The same tab numbers as in EquipmentDataSet: 0 for the weapon, 1 for armour.
      const int32_t tab = item->Schema.str() == Core::WeaponSchema ? 0 : 1;
      request.itemList.emplace_back(tab, core ? core->GetEquipmentDataIndex(*item) : -1);
    }
    auto sending =
        CallProtocolAsync<RES_OutGame_Hero_AutoEquipItems>(request, NetworkDefine::LoadingType::Semi);
    // After this wait the code uses only locals, static members and free functions, so it does not
    // read the popup's own fields again.
    auto [code, body] = co_await std::move(sending);
    // A success without item entries is taken as no change, and the detail is not opened again.
    if (code == NetworkDefine::ResponseCode::Success && body && !body->itemData.empty())
      ApplyEquipmentAnswer(heroIndex, *body);
  }
  // Whatever came of it: with nothing changed the popup has no line.
  if (showStatusChanges) showStatusChanges(before, HeroStats(heroIndex));
}

void UI_PopUp_Heroes_HeroDescription::OnAutoReleaseButtonClicked() {
  HideDescription();
  HeroAutoRelease().Forget();
  SetInventoryItemsWithoutReload();
}

engine::Task<void> UI_PopUp_Heroes_HeroDescription::HeroAutoRelease() {
  const int32_t heroIndex = index;
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_UnequipAllItems>();
  request.heroIndex = heroIndex;
  auto sending =
      CallProtocolAsync<RES_OutGame_Hero_UnequipAllItems>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // An empty item list is no obstacle here, unlike in HeroAutoEquip; ApplyEquipmentAnswer only
  // requires the hero. No stat-change popup follows.
  if (code == NetworkDefine::ResponseCode::Success && body) ApplyEquipmentAnswer(heroIndex, *body);
}

void UI_PopUp_Heroes_HeroDescription::OnSellButtonClicked() {
  HideDescription();
  if (openBulkSell) {
    openBulkSell();
  } else {
    GameUtils::Log("UI_PopUp_Heroes_HeroDescription / no bulk sale to open");
  }
}

void UI_PopUp_Heroes_HeroDescription::OnHoldButtonClicked() {
  HideDescription();
  // Only the local mark changes. Protocol_HoldHeroesData sends it later, so tapping twice ends at
  // the stored state and costs no request.
  isLock = !isLock;
  ShowEquipPart(obj_Lock, isLock);
  ShowEquipPart(obj_UnLock, !isLock);
}

engine::Task<void> UI_PopUp_Heroes_HeroDescription::Protocol_HoldHeroesData() {
  // Taken before the wait so that the code after it can test whether the popup is still there.
  engine::Ref<UI_PopUp_Heroes_HeroDescription> self(this);
  if (_isPreview || !_data) co_return;
  const bool shown = obj_Lock && obj_Lock->activeSelf();
  // With a stored flag of false, one tap shows the lock and a request goes out; after two taps
  // shown and stored agree and the task ends here.
  if (shown == _data->IsLocked) co_return;
  // The answer is matched to this hero, whatever index has become by then.
  const int32_t heroIndex = index;
  auto request = RequestBase::GetRequest<REQ_OutGame_Hero_SetLock>();
  request.heroIndex = heroIndex;
  request.isLock = shown;
  auto sending = CallProtocolAsync<RES_OutGame_Hero_SetLock>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // The hub and the hero are looked up only after the wait, because the record may have been
  // replaced in the meantime.
  Core* core = Core::Instance();
  if (!core) co_return;
  const auto& heroes = core->HeroesDataSet();
  const auto hero = heroes.find(heroIndex);
  if (code == NetworkDefine::ResponseCode::Success && body) {
    if (hero != heroes.end() && hero->second) {
      // The flag in the answer is stored, not the one requested, so the hub follows the server.
      hero->second->IsLocked = body->isLock;
      // The arrows may have moved on to another hero while the answer was on its way.
      if (self && self->index == heroIndex) self->_data = hero->second;
    }
    if (UIPopUpManagerLink* popUps = EquipPopUps())
      if (auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name)) window->OnTabButtonClicked(0);
    co_return;
  }
  // After a failed request there is nothing to redraw if the popup is gone or already shows
  // another hero.
  if (!self || self->index != heroIndex) co_return;
  if (hero != heroes.end() && hero->second) self->_data = hero->second;
  // The marks keep the player's choice (isLock); the next departure tries again.
  self->SetView_Top();
  // Both views are drawn again from the record just taken from the hub, whose IsLocked this failed
  // request has not changed.
  self->SetView_GrowthPanel();
}

}  // namespace halvane
