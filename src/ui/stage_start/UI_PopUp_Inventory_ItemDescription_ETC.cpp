/*
 * Fills the consumable's detail popup, sends its use to the game server and turns the answer into
 * stored counts and reward popups. SetView keeps the item and its balance row, and the slider
 * handler keeps _useCount, the number of uses the request will carry. Protocol_UseETCItemData
 * checks room for boxes first, then passes the answer to ApplyUseResult. _newCostumeList ties one
 * use to the hero showcase: it is cleared when a use starts, filled by FirstTimeCheck and cleared
 * again by the showcase's callback. The use and probability coroutines hold an engine::Ref, since
 * the popup may be gone when a wait ends.
 */
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_ETC.h"

#include <cmath>
#include <string>
#include <utility>

#include "base/Format.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/GameResultLinks.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"

namespace halvane {

namespace {

void EtcSetOn(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

// The arguments go on as pointer and count, so the vector is taken by value and lives until
// I2Format has returned.
void EtcKeyed(const engine::Ref<engine::TextMeshText>& text, std::string_view key, std::vector<TextValue> args = {}) {
  if (engine::TextMeshText* t = text.Get()) UiText::I2Format(t, key, TextArgs(args.data(), args.size()));
}

// The description with the item's own values in its placeholders ("Summons {[0]} hero.").
void EtcDescription(const engine::Ref<engine::TextMeshText>& text, const MSP_Item_ETC& row) {
  if (engine::TextMeshText* t = text.Get())
    UiText::SetLocalizeText(t, CoreSkins::InventoryGetEtcItemDescription(row));
}

UIPopUpManagerLink* EtcPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* EtcStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

void Toast(std::string_view key, float alpha) {
  if (UIPopUpManagerLink* popUps = EtcPopUps())
    if (auto* info = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true)) info->Show(key, alpha);
}

}  // namespace

void UI_PopUp_Inventory_ItemDescription_ETC::SetView(RecordPtr<MSP_ItemData> itemData,
                                                      const std::vector<double>& previewCount) {
  // With no item or no row _itemBalance stays null, which is what makes the use and probability
  // handlers return at once.
  _itemBalance = itemData ? itemData->Item_ETC() : nullptr;
  if (!itemData || !_itemBalance) {
    HideSelf();
    return;
  }
  _itemData = *itemData;
  const MSP_Item_ETC& row = *_itemBalance;
  if (Item_Item* cell = itemIcon.Get()) cell->SetView(itemData, false, nullptr);
  EtcKeyed(text_ItemName, row.NameText_Key.str());

  // A preview joins its counts with "~", so {3, 5} reads "3~5" and a single {3} reads "3"; the
  // cast drops fractions. It returns before the slider is touched and shows the panel without a
  // use button, whatever the item's type.
  if (!previewCount.empty()) {
    std::string shown;
    for (size_t i = 0; i < previewCount.size(); ++i)
      shown += (i ? "~" : "") + base::ToString(static_cast<int64_t>(previewCount[i]));
    if (engine::TextMeshText* t = text_ItemCount.Get()) UiText::SetLocalizeText(t, shown);
    EtcSetOn(panel_itemUseable, false);
    EtcSetOn(panel_itemCantUse, true);
    EtcSetOn(btn_Probability, false);
    EtcDescription(text_ItemDescription_CantUse, row);
    return;
  }

  const double count = _itemData.Count;
  EtcKeyed(text_ItemCount, CountKey, {base::ToString(count, "N0")});
  // Pieces need one whole combination: with RequiredStoneCnt 10, 25 pieces give 25 / 10 = 2 and
  // can be used, while 9 give 0 and cannot. Without that requirement just the three listed types
  // can be used, and only with a count above zero.
  const bool canUse = [&] {
    if (row.RequiredStoneCnt >= 1) return static_cast<int64_t>(count) / row.RequiredStoneCnt > 0;
    return (row.ETCType == RandomBox || row.ETCType == Exchange || row.ETCType == HeroBox) && count > 0;
  }();
  EtcSetOn(panel_itemUseable, canUse);
  EtcSetOn(panel_itemCantUse, !canUse);
  EtcDescription(canUse ? text_ItemDescription_CanUse : text_ItemDescription_CantUse, row);
  engine::Slider* slider = slider_ItemUse.Get();
  if (row.RequiredStoneCnt < 1) {
    EtcSetOn(btn_Probability, canUse && row.ETCType == RandomBox);
    SetView_ItemUseable();
    // With one item there is nothing to choose, so the slider panel shows from two up.
    EtcSetOn(panel_itemUseSlider, count > 1);
    if (slider) {
      // The slider keeps its place, clamped into the new range.
      slider->minValue = 1;
      // The upper end never falls below 1, so a count of 0 gives the range 1 to 1 and not an
      // inverted one.
      slider->maxValue = static_cast<float>(std::max(1.0, count));
      slider->SetValue(slider->value());
    }
    return;
  }
  // A piece: whole combinations of RequiredStoneCnt pieces.
  SetView_ItemUseable();
  // The divisor is at least 1 here, because smaller values returned above. 25 pieces at 10 each
  // make 2 combinations, so the slider runs from 1 to 2 and counts combinations, not pieces.
  const int64_t combinations = static_cast<int64_t>(count) / row.RequiredStoneCnt;
  // With no whole combination the panel for items that cannot be used is already on, so the slider
  // is left alone.
  if (combinations == 0) return;
  EtcSetOn(panel_itemUseSlider, combinations >= 2);
  // Set directly, so the count is 1 even when there is no slider to report it.
  _useCount = 1;
  if (slider) {
    slider->minValue = 1;
    slider->maxValue = static_cast<float>(combinations);
    slider->SetValue(1);
  }
  SetView_ItemUseable();
}

void UI_PopUp_Inventory_ItemDescription_ETC::OnSliderValueChanged(float value) {
  // The slider moves in fractions but uses are whole: 2.4 becomes 2 and 2.5 becomes 3.
  const float whole = std::round(value);
  // Snapping the handle without a notification keeps this handler from being called again by its
  // own correction.
  if (engine::Slider* slider = slider_ItemUse.Get(); slider && slider->value() != whole)
    slider->SetValueWithoutNotify(whole);
  _useCount = whole;
  SetView_ItemUseable();
}

void UI_PopUp_Inventory_ItemDescription_ETC::SetView_ItemUseable() {
  EtcKeyed(text_ItemUseCount, UseManyKey, {_useCount});
}

// A missing balance table or row counts as enough room, so unknown limits do not block a use. With
// a base of 100, 2 expansion steps of 10 and 100 records owned, the room is 120: 5 uses of 4 fit
// exactly, 6 uses make 124 and do not.
bool UI_PopUp_Inventory_ItemDescription_ETC::RoomFits(double uses, int32_t boxCount, size_t owned, int32_t tab) {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  UserSecureDataManager* store = EtcStore();
  if (!balance) return true;
  const auto row = balance->Inventory().find("Inventory_" + std::to_string(tab));
  if (row == balance->Inventory().end() || !row->second) return true;
  // Without a store or a saved value no expansion is counted and the base room alone applies.
  const int32_t steps = store ? store->GetData_Int("InventorySlotExpandCount_" + std::to_string(tab), 0) : 0;
  const int32_t room = row->second->BaseInventoryCount + steps * row->second->BuyInventoryCount;
  return uses * boxCount + static_cast<double>(owned) <= room;
}

// Asks the server for one RandomBox row and stores it in the balance tables. The result tells
// whether the row is there afterwards, so a row loaded earlier still counts when there is no
// client or the answer lacks it. The key is taken by value because the coroutine's own copy has to
// survive the wait.
engine::Task<bool> UI_PopUp_Inventory_ItemDescription_ETC::RefreshBoxRow(std::string key) {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) {
    std::vector<REQ_General_GetData_Control> list;
    list.emplace_back(false, base::Text("RandomBox"), base::Text(key));
    auto reading = client->GetDataAsync(list, [key](const RES_General_GetData& answer) {
      Core* hub = Core::Instance();
      MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
      if (!balance) return;
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == "RandomBox" && entry.key.str() == key && entry.balanceData &&
            !entry.balanceData->empty())
          balance->SetRowFromBytes("RandomBox", key, *entry.balanceData);
    });
    co_await std::move(reading);
  }
  // Fetched again after the wait, as the earlier pointer may be out of date.
  core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) co_return false;
  const auto found = balance->RandomBox().find(key);
  co_return found != balance->RandomBox().end() && found->second;
}

engine::Task<void> UI_PopUp_Inventory_ItemDescription_ETC::Protocol_UseETCItemData() {
  engine::Ref<UI_PopUp_Inventory_ItemDescription_ETC> self(this);
  // Heroes left from an earlier use must not appear in this one's showcase.
  _newCostumeList.clear();
  if (!_itemBalance) co_return;
  // Row, key and count are copied before the first wait, so the request describes the item as it
  // was when the button was pressed.
  const RecordPtr<MSP_Item_ETC> row = _itemBalance;
  const std::string itemKey = _itemData.Key.str();
  const double uses = _useCount;
  Core* core = Core::Instance();
  if (!core) co_return;
  // Tab 3 counts heroes, other tabs count equipment, and a tab without an entry counts as empty.
  // core is captured by reference, so the pointer fetched again after a wait is the one read here.
  const auto roomFor = [&](int32_t tab) {
    size_t owned = 0;
    if (tab == 3) {
      owned = core->HeroesDataSet().size();
    } else if (const auto slots = core->EquipmentDataSet().find(tab); slots != core->EquipmentDataSet().end()) {
      owned = slots->second.size();
    }
    return RoomFits(uses, row->RandomBox_Count, owned, tab);
  };
  if (row->ETCType == RandomBox) {
    auto refreshing = RefreshBoxRow(row->RandomBox_ID.str());
    const bool hasBox = co_await std::move(refreshing);
    if (!self || !hasBox) co_return;
    core = Core::Instance();
    if (!core) co_return;
    // RefreshBoxRow has just confirmed this key, which the unchecked at() relies on.
    const RecordPtr<MSP_RandomBox> box = core->mspManager->RandomBox().at(row->RandomBox_ID.str());
    bool givesHeroes = false;
    for (const base::Text& type : base::Items(box->Mixed_ChangeRandom_ID_Type))
      givesHeroes = givesHeroes || type.str() == "Costume";
    // A box that lists a Costume type is measured against the hero tab alone. Otherwise tabs 0 and
    // 1 must each have room for the whole yield, since what comes out is not known beforehand: 10
    // uses of 1 need 10 free places in both.
    const bool fits = givesHeroes ? roomFor(3) : roomFor(0) && roomFor(1);
    if (!fits) {
      Toast(NoRoomKey, 1.0f);
      co_return;
    }
  } else if (row->ETCType == HeroBox) {
    if (UserSecureDataManager* store = EtcStore()) {
      // The value itself is dropped here; the read comes first because RoomFits then looks up the
      // same key without waiting.
      auto reading = store->GetData_IntAsync(UserSecureDataManager::GetDataFirstType::LocalDataFirst,
                                             "InventorySlotExpandCount_3", 0, false);
      co_await std::move(reading);
      if (!self) co_return;
      core = Core::Instance();
      if (!core) co_return;
    }
    if (!roomFor(3)) {
      Toast(NoRoomKey, 1.0f);
      co_return;
    }
  }
  // Types other than RandomBox and HeroBox arrive here without a room check.
  auto request = RequestBase::GetRequest<REQ_OutGame_Inventory_UseETCItem>();
  request.useItemKey = itemKey;
  request.useItemCount = uses;
  auto sending = CallProtocolAsync<RES_OutGame_Inventory_UseETCItem>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  ApplyUseResult(code, body ? &*body : nullptr, row->ETCType);
}

// Records an acquisition count of 1 and queues the costume's row for the showcase. Keys without a
// row, and those IsNewCostume turns down, change nothing.
void UI_PopUp_Inventory_ItemDescription_ETC::FirstTimeCheck(const std::string& costumeKey) {
  Core* core = Core::Instance();
  UserSecureDataManager* store = EtcStore();
  if (!core || !core->mspManager || !store) return;
  const auto costume = core->mspManager->Costume().find(costumeKey);
  if (costume == core->mspManager->Costume().end() || !costume->second) return;
  if (!store->IsNewCostume(costumeKey)) return;
  store->SetData("HeroAcquisitionCount_" + costumeKey, int32_t{1});
  _newCostumeList.push_back(costume->second);
}

void UI_PopUp_Inventory_ItemDescription_ETC::ApplyUseResult(NetworkDefine::ResponseCode code,
                                                            const RES_OutGame_Inventory_UseETCItem* answer,
                                                            int32_t type) {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = EtcPopUps();
  // A failed or empty answer skips the whole block: no counts are written and no rewards shown,
  // but the popup still hides below.
  if (code == NetworkDefine::ResponseCode::Success && answer && answer->isSuccess && core) {
    if (popUps && popUps->CheckIsView(UI_PopUp_Inventory::Name))
      if (auto* inventory = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name)) inventory->SetView().Forget();
    std::vector<MSP_ItemData> rewards;
    std::vector<std::string> dissolvedKeys;
    if (type == HeroBox) {
      for (const auto& [index, bytes] : answer->GetHeroData) {
        if (!bytes) continue;
        std::optional<MSP_HeroData> hero = serialization::Decode<MSP_HeroData>(*bytes);
        if (!hero) continue;
        // The bytes are stored only after they decoded, so an unreadable hero reaches neither the
        // hub nor the reward list.
        core->SetHeroData(index, *bytes);
        MSP_ItemData reward;
        reward.Key = hero->Key;
        reward.Count = 1;
        reward.Schema = std::string("Costume");
        rewards.push_back(std::move(reward));
        FirstTimeCheck(hero->Key.str());
      }
    } else if (type == Exchange) {
      MSP_ItemData reward;
      reward.Key = answer->GetEtcItemKey;
      reward.Count = answer->GetEtcItemCount;
      reward.Schema = std::string("Item_ETC");
      rewards.push_back(std::move(reward));
    } else if (type == RandomBox) {
      for (const RecordBytes& bytes : answer->RandomBoxRewardData) {
        std::optional<MSP_ItemData> item = bytes ? serialization::Decode<MSP_ItemData>(*bytes) : std::nullopt;
        if (!item) continue;
        if (item->Schema.str() == "Costume") FirstTimeCheck(item->Key.str());
        rewards.push_back(std::move(*item));
      }
    }
    UserSecureDataManager* store = EtcStore();
    const bool autoOn = store && store->GetData("HeroAutoDissolution").str() == "True";
    if ((type == RandomBox || type == HeroBox) && autoOn && !answer->autoDissolutionRewardIndex.empty()) {
      for (const int32_t at : answer->autoDissolutionRewardIndex) {
        // The indexes come from the answer and point into RandomBoxRewardData; one outside it is
        // skipped. With 3 rewards, 0 to 2 are valid.
        if (at < 0 || static_cast<size_t>(at) >= answer->RandomBoxRewardData.size()) continue;
        const RecordBytes& bytes = answer->RandomBoxRewardData[static_cast<size_t>(at)];
        if (!bytes) continue;
        // The same reward list is decoded as hero records for a HeroBox and as item records for a
        // RandomBox, where entries other than costumes are passed over.
        if (type == HeroBox) {
          if (auto hero = serialization::Decode<MSP_HeroData>(*bytes)) dissolvedKeys.push_back(hero->Key.str());
        } else if (auto item = serialization::Decode<MSP_ItemData>(*bytes); item && item->Schema.str() == "Costume") {
          dissolvedKeys.push_back(item->Key.str());
        }
      }
    }
    // What the use gave: the consumables held now.
    if (store) {
      // Both counts are totals from the server and replace the stored ones; nothing is added up
      // locally.
      if (type == Exchange) store->SetData(answer->GetEtcItemKey.str(), answer->TotalEtcItemCount);
      store->SetData(_itemData.Key.str(), answer->remainItemCount);
      core->SetEquipmentData(_itemData.Key.str(), answer->remainItemCount);
    }
    if (type == RandomBox || type == HeroBox || type == Exchange) {
      if (auto* list = popUps ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                              : nullptr) {
        list->SetData(rewards, nullptr);
        // The dissolution result is added to the list already shown, and only when a key was
        // actually collected.
        if (!dissolvedKeys.empty()) list->SetData(dissolvedKeys, answer->autoDissolutionRewardItems);
      }
    }
  }
  HideSelf();
  // After a failed use the list is still empty from the start of the use, so no showcase opens.
  if (_newCostumeList.empty() || !popUps) return;
  auto* showcase = popUps->ShowAndGet<NewCostumeShowcaseLink>(NewCostumeShowcaseLink::PopUpName, true);
  if (!showcase) {
    GameUtils::Warning("UI_PopUp_Inventory_ItemDescription_ETC: no new-hero showcase");
    return;
  }
  // The callback may run after this popup is gone, so it holds a Ref and tests it before clearing
  // the list.
  engine::Ref<UI_PopUp_Inventory_ItemDescription_ETC> owner(this);
  for (const RecordPtr<MSP_Costume>& costume : _newCostumeList)
    showcase->SetViewAsync(costume, [owner] {
      if (owner) owner->_newCostumeList.clear();
    }).Forget();
}

void UI_PopUp_Inventory_ItemDescription_ETC::OnProbabilityButtonClicked() {
  if (!_itemBalance || _itemBalance->ETCType != RandomBox) return;
  // The lambda captures nothing and takes its values as parameters, because those are copied into
  // the coroutine. Captures would live in the temporary closure, which is destroyed while the
  // coroutine is still waiting.
  [](engine::Ref<UI_PopUp_Inventory_ItemDescription_ETC> self, std::string key) -> engine::Task<void> {
    auto refreshing = self->RefreshBoxRow(key);
    const bool hasBox = co_await std::move(refreshing);
    if (!self || !hasBox) co_return;
    Core* core = Core::Instance();
    UIPopUpManagerLink* popUps = EtcPopUps();
    if (!core || !popUps) co_return;
    auto* rates = popUps->ShowAndGet<GachaPercentPopupLink>(GachaPercentPopupLink::Name, true);
    if (!rates) co_return;
    auto filling = rates->SetData(core->mspManager->RandomBox().at(key));
    co_await std::move(filling);
  }(engine::Ref<UI_PopUp_Inventory_ItemDescription_ETC>(this), _itemBalance->RandomBox_ID.str())
      .Forget();
}

}  // namespace halvane
