/*
 * Shows what idle hunting has piled up, counts the hunting time up to a cap, and claims the
 * rewards from the server. SetView fills the popup: it puts the rewards into CellDataSet, which
 * the scroller reads back through the delegate methods, and sorts the equipment into the two lists
 * that the receive button checks against inventory space. If both tabs have room, the claim task
 * sends the request, runs the stored completion callback, lists what the server answered and hides
 * the popup. The semi loading screen is raised by the button and lowered by whichever path ends
 * the claim.
 */
#include "ui/rewards/hunting/UI_Popup_Hunting_Autometic_Reward.h"

#include <exception>
#include <utility>

#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Layout.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"
#include "ui/rewards/hunting/HuntingRewards.h"

namespace halvane {

namespace {

// A missing image, manager or row leaves the current sprite as it is.
void SetIcon(engine::Image* image, std::string_view etcKey) {
  Core* core = Core::Instance();
  if (!image || !core || !core->mspManager) return;
  const auto& rows = core->mspManager->Item_ETC();
  const auto row = rows.find(std::string(etcKey));
  if (row == rows.end() || !row->second) return;
  image->SetSprite("Icons/" + row->second->ItemIcon.str());
}

}  // namespace

void UI_Popup_Hunting_Autometic_Reward::Awake() {
  if (ScrollView) ScrollView->SetDelegate(this);
  if (auto* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    // The popup's own hooks replace whatever the template left on the events.
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
    view->ShowCallback->Subscribe([this] { gameObject()->SetActive(true); });
    // Hiding stops the clock; the next SetView starts a fresh one.
    view->HideCallback->Subscribe([this] { timer.Dispose(); });
  }
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_Receive", [this] { OnReceiveButtonClicked(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_Close", [this] { OnCloseButtonClicked(); });
}

void UI_Popup_Hunting_Autometic_Reward::OnDestroy() { timer.Dispose(); }

// May be called again on a popup already in use: rows, equipment lists, callback and timer are all
// replaced, not added to.
void UI_Popup_Hunting_Autometic_Reward::SetView(int64_t overSecond, double gold, double exp0, double exp1,
                                                const std::vector<MSP_ItemData>& itemDatas,
                                                std::function<void()> OnComplete) {
  // Both reads only refresh the stores for later showings.
  getStageDataItem().Forget();
  getAutoHuntingItem().Forget();

  std::vector<MSP_ItemData> entries = HuntingRewards::CurrencyEntries(gold, exp0, exp1);
  entries.insert(entries.end(), itemDatas.begin(), itemDatas.end());
  CellDataSet.Clear();
  std::vector<RecordPtr<MSP_ItemData>> records;
  // The rows get their own shared copies, so they do not depend on the caller's vector after this
  // call.
  for (const MSP_ItemData& item : entries) records.push_back(std::make_shared<MSP_ItemData>(item));
  FillItemRows(CellDataSet, records);
  if (engine::GameObject* empty = obj_emptyPanel.Get()) empty->SetActive(entries.empty());
  // The reload must follow the filling, because the scroller takes its row count from CellDataSet.
  if (ScrollView) ScrollView->ReloadData(0);

  _itemList_Weapon.clear();
  _itemList_Armor.clear();
  // Only the equipment is sorted, since currencies play no part in the room check. Every schema
  // other than the pistol one counts as armour, that is, for tab 1.
  for (const MSP_ItemData& item : itemDatas)
    (item.Schema.str() == "Item_Weapon_Pistol" ? _itemList_Weapon : _itemList_Armor).push_back(item);

  _onComplete = std::move(OnComplete);

  UserSecureDataManager* store = HuntingRewards::Store();
  const int32_t chapter = store ? store->GetData_Int("MaxClearedChapter", 1) : 1;
  float goldRate = 0, expRate = 0;
  // For chapter 3 the key is "AutoReward_Chapter_3". Without that row both rates stay 0 and are
  // shown as such.
  if (auto row = HuntingRewards::Row(std::string(ChapterKeyPrefix) + std::to_string(chapter))) {
    goldRate = HuntingRewards::PerMinute(base::Items(row->Var_1));
    expRate = HuntingRewards::PerMinute(base::Items(row->Var_2));
  }
  UiText::SetLocalizeText(text_costGold.Get(), HuntingRewards::RateText(goldRate));
  UiText::SetLocalizeText(text_exp0.Get(), HuntingRewards::RateText(expRate));
  SetIcon(image_costGold.Get(), "Item_ETC_Gold");
  SetIcon(image_exp0.Get(), "Item_ETC_Hero_Exp_0");

  // Without the cap row the time counts on without a cap.
  const auto capRow = HuntingRewards::Row(TimeLimitKey);
  if (!capRow) GameUtils::Error("UI_Popup_Hunting_Autometic_Reward / no row " + std::string(TimeLimitKey));
  // The cap is in minutes. A negative value becomes 0, which holds the clock at zero; the fallback
  // times 60 still fits in 64 bits.
  const int64_t cap = capRow ? std::max(0, capRow->Var_0) : INT32_MAX;
  // The old timer has to go first, or a second SetView would leave two timers counting the same
  // field.
  timer.Dispose();
  elapsedSeconds = std::max<int64_t>(0, overSecond);
  // With a cap of 480 minutes and 30000 seconds, 30000 / 60 = 500 is past the cap, so the clock
  // shows 28800 seconds and no timer is started.
  if (elapsedSeconds / 60 >= cap) {
    elapsedSeconds = cap * 60;
    ShowTime();
    return;
  }
  ShowTime();
  // The tick reaches the popup through a Ref instead of a raw this, and does nothing when the Ref
  // gives null.
  engine::Ref<UI_Popup_Hunting_Autometic_Reward> self(this);
  timer = engine::Timer(
      0.0, 1.0,
      [self, cap](int64_t) {
        UI_Popup_Hunting_Autometic_Reward* popup = self.Get();
        if (!popup) return;
        // At the cap this returns the same value, so further ticks only redraw the same time.
        popup->elapsedSeconds = NextElapsed(popup->elapsedSeconds, cap);
        popup->ShowTime();
      },
      engine::TimeKind::Unscaled);
  timer.AddTo(this);
}

// With a cap of 2 minutes, 119 goes to 120 because 119 / 60 is 1, and 120 stays because 120 / 60
// is 2. The count thus ends on exactly cap * 60, the value SetView clamps to.
int64_t UI_Popup_Hunting_Autometic_Reward::NextElapsed(int64_t elapsed, int64_t capMinutes) {
  return elapsed / 60 < capMinutes ? elapsed + 1 : elapsed;
}

void UI_Popup_Hunting_Autometic_Reward::ShowTime() {
  UiText::SetLocalizeText(text_time.Get(), HuntingRewards::Clock(elapsedSeconds));
}

engine::Task<void> UI_Popup_Hunting_Autometic_Reward::getStageDataItem() {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(true, base::Text(), base::Text("StageClearData"));
  try {
    // The answer handler is empty because the popup itself uses nothing from this reading.
    auto reading = client->GetDataAsync(list, [](const RES_General_GetData&) {});
    co_await std::move(reading);
  } catch (const std::exception& e) {
    // SetView forgets this task, so a failure is logged here and goes no further.
    GameUtils::LogException(e);
  }
}

engine::Task<void> UI_Popup_Hunting_Autometic_Reward::getAutoHuntingItem() {
  engine::Ref<UI_Popup_Hunting_Autometic_Reward> self(this);
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  UserSecureDataManager* store = HuntingRewards::Store();
  if (!client || !store) co_return;
  // The row of the chapter whose rates the popup shows.
  const std::string key =
      std::string(ChapterKeyPrefix) + std::to_string(store->GetData_Int("MaxClearedChapter", 1));
  // A row already held locally is not asked for again.
  if (HuntingRewards::Row(key)) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(false, base::Text(std::string(MSP_AutoReward::SchemaName)), base::Text(key));
  try {
    auto reading = client->GetDataAsync(list, [self, key](const RES_General_GetData& answer) {
      // The hub is looked up anew because the answer arrives later than the request.
      Core* hub = Core::Instance();
      MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
      if (!balance) return;
      // An entry counts only if it is balance data for the requested key, has bytes, and is
      // accepted by the manager. The row is stored even when the popup is gone; only
      // autoRewardItem needs the popup.
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.key.str() == key && entry.balanceData && !entry.balanceData->empty() &&
            balance->SetRowFromBytes(MSP_AutoReward::SchemaName, key, *entry.balanceData))
          if (UI_Popup_Hunting_Autometic_Reward* popup = self.Get())
            popup->autoRewardItem = HuntingRewards::Row(key);
    });
    co_await std::move(reading);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// A base of 50 with 2 expansions of 10 slots gives 50 + 2 * 10 = 70. Without a store the bought
// expansions count as 0.
std::optional<int64_t> UI_Popup_Hunting_Autometic_Reward::Capacity(int32_t tab) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return std::nullopt;
  const auto& rows = core->mspManager->Inventory();
  const auto row = rows.find("Inventory_" + std::to_string(tab));
  if (row == rows.end() || !row->second) return std::nullopt;
  UserSecureDataManager* store = HuntingRewards::Store();
  const int64_t bought = store ? store->GetData_Int("InventorySlotExpandCount_" + std::to_string(tab), 0) : 0;
  return int64_t{row->second->BaseInventoryCount} + bought * int64_t{row->second->BuyInventoryCount};
}

size_t UI_Popup_Hunting_Autometic_Reward::HeldInTab(int32_t tab) {
  Core* core = Core::Instance();
  if (!core) return 0;
  const auto found = core->EquipmentDataSet().find(tab);
  return found == core->EquipmentDataSet().end() ? 0 : found->second.size();
}

void UI_Popup_Hunting_Autometic_Reward::OnReceiveButtonClicked() {
  HuntingRewards::ForceSemiLoading(true);
  const std::optional<int64_t> weapons = Capacity(0), armour = Capacity(1);
  // Both tabs must fit, so one full tab holds back the whole claim, currencies included. With
  // capacity 70 and 68 held, 2 accrued items pass and 3 do not.
  const bool room = (!weapons || HasRoom(*weapons, HeldInTab(0), _itemList_Weapon.size())) &&
                    (!armour || HasRoom(*armour, HeldInTab(1), _itemList_Armor.size()));
  if (room) {
    // The loading screen stays up here; the task lowers it when the answer is in.
    OnReceiveButtonTaskAsync().Forget();
    return;
  }
  HuntingRewards::ForceSemiLoading(false);
  if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(NoRoomToast, 1);
}

engine::Task<void> UI_Popup_Hunting_Autometic_Reward::OnReceiveButtonTaskAsync() {
  engine::Ref<UI_Popup_Hunting_Autometic_Reward> self(this);
  auto sending = CallProtocolAsync<RES_OutGame_AutoReward_GetReward>(
      RequestBase::GetRequest<REQ_OutGame_AutoReward_GetReward>(), NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  // The popup may be destroyed during the wait, so no member is touched before this check. The
  // loading screen must still be lowered, as nothing else on this path does it.
  if (!self) {
    HuntingRewards::ForceSemiLoading(false);
    co_return;
  }
  // The call can succeed while the server refuses the claim, so both the response code and the
  // result in the body are checked.
  if (code == NetworkDefine::ResponseCode::Success && body &&
      body->resultType == ReceiveItemResultType::Success) {
    const std::vector<MSP_ItemData> items =
        HuntingRewards::ItemsOf(body->reward.value_or(RES_OutGame_AutoReward_Lookup_Data{}));
    // The callback is taken out before it runs, so it runs at most once per SetView, and a new one
    // set from inside it is kept.
    if (std::function<void()> done = std::exchange(_onComplete, nullptr)) done();
    if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
      if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
        // The list's one button confirms: its caption is set here, as the dialog's item form
        // keeps whatever an earlier use left (nothing at all on its first use).
        dialog->SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close)
            .SetData(HuntingRewards::Shared(items), std::string(RewardTitle), false);
    HuntingRewards::ReloadItemsAndLobby();
  }
  // Reached after a failed claim too: the popup closes, but without the callback, the reward list
  // or the reload.
  HuntingRewards::HideOpened(*gameObject());
  HuntingRewards::ForceSemiLoading(false);
}

// Closing claims nothing and leaves the completion callback uncalled.
void UI_Popup_Hunting_Autometic_Reward::OnCloseButtonClicked() { HuntingRewards::HideOpened(*gameObject()); }

int32_t UI_Popup_Hunting_Autometic_Reward::GetNumberOfCells(engine::RecyclingScroller&) {
  // Counts rows, not items: 7 entries in rows of five make 2.
  return CellDataSet.Count();
}

float UI_Popup_Hunting_Autometic_Reward::GetCellViewSize(engine::RecyclingScroller&, int32_t) {
  return RowHeight;
}

engine::RecyclingCellView* UI_Popup_Hunting_Autometic_Reward::GetCellView(engine::RecyclingScroller& list,
                                                                          int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(list.GetCellView(RowCellView));
  // An index outside the data returns the row unfilled.
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  // A single row is centred; from two rows on they align left, so that a part-filled last row
  // lines up with the columns above.
  if (auto* group = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>())
    group->SetChildAlignment(CellDataSet.Count() < 2 ? engine::TextAnchor::UpperCenter
                                                     : engine::TextAnchor::UpperLeft);
  // A hero entry opens the hero's description, not the equipment's.
  row->SetData(dataIndex, CellDataSet.Item(dataIndex), nullptr, [](const MSP_ItemData& item) {
    OpenItemDetail(item, true);
    return true;
  });
  row->gameObject()->SetActive(true);
  return row;
}

}  // namespace halvane
