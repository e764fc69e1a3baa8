/*
 * Offers one more step of inventory room for diamonds and carries out the purchase. SetView stores
 * the tab and starts GetExpandData, which refreshes the values and hands over to ShowOffer for the
 * texts and the price. The expand button checks the step limit and the diamonds before Expand
 * sends the request, and Answered stores the result and runs the completion. The step count and
 * diamonds live in the user store, the price rule in the balance table, and both are looked up by
 * tab.
 */
#include "ui/heroes/UI_PopUp_ExpandSlot.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

constexpr const char* ExpandDiamondKey = "Item_ETC_Diamond";

// For tab 3 the keys are "InventorySlotExpandCount_3" and "Inventory_3", the same ones the heroes
// window reads for its slot count.
std::string StepKey(int32_t tab) { return "InventorySlotExpandCount_" + std::to_string(tab); }
std::string RowKey(int32_t tab) { return "Inventory_" + std::to_string(tab); }

UserSecureDataManager* ExpandStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

UIPopUpManagerLink* ExpandPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A missing store reads as zero steps, which is also the default for a key never written.
int32_t Steps(int32_t tab) {
  UserSecureDataManager* store = ExpandStore();
  return store ? store->GetData_Int(StepKey(tab), 0) : 0;
}

int32_t Diamonds() {
  UserSecureDataManager* store = ExpandStore();
  return store ? store->GetData_Int(ExpandDiamondKey, 0) : 0;
}

void UpdateCurrencyBar() {
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->UpdateCurrencyView();
}

}  // namespace

// With a base of 50 and 5 slots a step, 4 steps give 50 + 4 * 5 = 70. The sum is done in 64 bits
// and clamped, so extreme table values cannot overflow the result.
int32_t UI_PopUp_ExpandSlot::SlotCount(const MSP_Inventory& row, int32_t steps) {
  const int64_t count = int64_t{row.BaseInventoryCount} + int64_t{steps} * int64_t{row.BuyInventoryCount};
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

// The price of the step after the ones already bought, hence steps + 1. With a base of 100 and 50
// per level, the first step (steps 0) costs 150 and the third (steps 2) costs 250.
int64_t UI_PopUp_ExpandSlot::Price(const MSP_Inventory& row, int32_t steps) {
  return int64_t{row.BuyInventoryCountCost_Base} +
         int64_t{row.BuyInventoryCountCost_LVUp} * (int64_t{steps} + 1);
}

// Returns a copy, so the caller's row stays valid even if the table replaces its record. A missing
// hub, table, key or record all come back empty.
std::optional<MSP_Inventory> UI_PopUp_ExpandSlot::Row(int32_t tab) {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return std::nullopt;
  const auto& rows = balance->Inventory();
  const auto found = rows.find(RowKey(tab));
  if (found == rows.end() || !found->second) return std::nullopt;
  return *found->second;
}

void UI_PopUp_ExpandSlot::SetView(int32_t tabIndex, std::function<void()> onComplete) {
  _tabIndex = tabIndex;
  _onComplete = std::move(onComplete);
  GetExpandData().Forget();
}

engine::Task<void> UI_PopUp_ExpandSlot::GetExpandData() {
  // The popup may be destroyed during the wait. The weak reference is checked afterwards, before
  // any member is touched.
  engine::Ref<UI_PopUp_ExpandSlot> self(this);
  const int32_t tab = _tabIndex;
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) {
    std::vector<REQ_General_GetData_Control> list;
    list.emplace_back(true, base::Text(), base::Text(StepKey(tab)));
    list.emplace_back(true, base::Text(), base::Text(ExpandDiamondKey));
    list.emplace_back(false, base::Text("Inventory"), base::Text(RowKey(tab)));
    // The callback captures the tab only, not the popup, and looks the hub up again because it
    // runs later.
    auto reading = client->GetDataAsync(list, [tab](const RES_General_GetData& answer) {
      Core* hub = Core::Instance();
      MSPManager* balance = hub ? hub->mspManager.Get() : nullptr;
      if (!balance) return;
      // Takes over the balance row alone: the entry must be balance data of the right schema and
      // key with bytes in it. The two user entries are passed over here.
      for (const REQ_General_GetData_Control& entry : answer.data)
        if (!entry.isUserData && entry.schema.str() == "Inventory" && entry.key.str() == RowKey(tab) &&
            entry.balanceData && !entry.balanceData->empty())
          balance->SetRowFromBytes("Inventory", entry.key.str(), *entry.balanceData);
    });
    co_await std::move(reading);
    if (!self) co_return;
  }
  // Reached without a client too, in which case the offer is built from the values already stored.
  ShowOffer();
}

bool UI_PopUp_ExpandSlot::ShowOffer() {
  const std::optional<MSP_Inventory> row = Row(_tabIndex);
  if (!row) {
    GameUtils::Error("UI_PopUp_ExpandSlot / mspManager.Inventory " + RowKey(_tabIndex) + " is null");
    return false;
  }
  const int32_t steps = Steps(_tabIndex);
  const int32_t owned = Diamonds();
  const int64_t price = Price(*row, steps);
  // Kept for the expand button, which compares the diamonds with the price that was shown.
  _cost = static_cast<float>(price);
  if (engine::TextMeshText* cost = text_cost.Get()) {
    UiText::SetLocalizeText(cost, CurrencyUtils::ToCostString(owned) + "/" +
                                      CurrencyUtils::ToCostString(static_cast<float>(price)));
    const engine::TextMeshText* description = text_description.Get();
    // Red only when the price is above what is owned; an exact match is affordable. Otherwise the
    // colour is taken from the description, so a red left by an earlier offer goes away.
    cost->color = price > owned ? base::Color(1, 0, 0, 1) : description ? description->color : cost->color;
  }
  // The room now and after one more step, for example 70 and 75.
  UiText::I2Format(text_description.Get(), DescriptionKey,
                   {SlotCount(*row, steps), SlotCount(*row, steps + 1)});
  return true;
}

void UI_PopUp_ExpandSlot::OnExpandButtonClicked() {
  UIPopUpManagerLink* popUps = ExpandPopUps();
  const std::optional<MSP_Inventory> row = Row(_tabIndex);
  if (!row) {
    GameUtils::Error("UI_PopUp_ExpandSlot / mspManager.Inventory " + RowKey(_tabIndex) + " is null");
    return;
  }
  // The limit is tested before the money, so a player with every step bought sees the notice and
  // not a request for diamonds. With a limit of 10, 9 steps still go on and 10 stop here.
  if (Steps(_tabIndex) >= row->BuyMaxCount) {
    if (popUps) popUps->Show(WarningName);
    HideSelf();
    return;
  }
  if (static_cast<double>(_cost) > Diamonds()) {
    if (popUps)
      if (auto* prompt = popUps->ShowAndGet<UI_PopUp_CurrencyRequest>(UI_PopUp_CurrencyRequest::Name, true))
        prompt->SetView(CurrencyIndex::Diamond);
    // Closes this popup as well; the player opens it again after getting diamonds.
    HideSelf();
    return;
  }
  Expand().Forget();
}

engine::Task<void> UI_PopUp_ExpandSlot::Expand() {
  engine::Ref<UI_PopUp_ExpandSlot> self(this);
  // The hero list has its own request without a tab index, and its answer names the step count
  // differently. Both branches end in Answered.
  if (_tabIndex == HeroTab) {
    auto sending = CallProtocolAsync<RES_OutGame_Hero_ExpandSlot>(
        RequestBase::GetRequest<REQ_OutGame_Hero_ExpandSlot>(), NetworkDefine::LoadingType::Semi);
    auto [code, body] = co_await std::move(sending);
    if (!self) co_return;
    // The body is read only when the code, the body and its own flag all agree; otherwise zeros
    // are passed, which Answered ignores.
    const bool success = code == NetworkDefine::ResponseCode::Success && body && body->isSuccess;
    Answered(success, success ? body->InventorySlotExpandCount_3 : 0, success ? body->Item_ETC_Diamond : 0);
    co_return;
  }
  REQ_OutGame_Inventory_ExpandSlot request = RequestBase::GetRequest<REQ_OutGame_Inventory_ExpandSlot>();
  request.tabIndex = _tabIndex;
  auto sending =
      CallProtocolAsync<RES_OutGame_Inventory_ExpandSlot>(request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  const bool success = code == NetworkDefine::ResponseCode::Success && body && body->isSuccess;
  Answered(success, success ? body->InventorySlotExpandCount : 0, success ? body->Item_ETC_Diamond : 0);
}

// The granted count and balance replace the stored ones rather than being added to them. They are
// written before the currency bar and the completion run, as both may read the store. The
// completion is called through a local copy, so it stays alive if a new SetView replaces the
// member meanwhile.
void UI_PopUp_ExpandSlot::Answered(bool success, int32_t steps, double diamonds) {
  if (success) {
    if (UserSecureDataManager* store = ExpandStore()) {
      store->SetData(StepKey(_tabIndex), steps);
      store->SetData(ExpandDiamondKey, diamonds);
    }
  }
  HideSelf();
  if (!success) return;
  UpdateCurrencyBar();
  // The opener's completion tells the player about the new room and redraws its list.
  if (std::function<void()> done = _onComplete) done();
}

// Leaving without buying redraws the currency bar but does not run the completion.
void UI_PopUp_ExpandSlot::OnCloseButtonClicked() {
  UpdateCurrencyBar();
  HideSelf();
}

}  // namespace halvane
