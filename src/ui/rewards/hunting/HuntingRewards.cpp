/*
 * Turns reward amounts and server records into item lists, formats times and rates, and gives the
 * hunting popups null-tolerant access to the hub's managers. A reward passes through
 * CurrencyEntries and ItemsOf into a plain list, which Shared then copies into the records the
 * item grids take. No state is kept here: each call asks Core again, so a missing hub or manager
 * yields null, an empty result or no action. After a grant, ReloadItemsAndLobby starts a coroutine
 * that nobody waits for.
 */
#include "ui/rewards/hunting/HuntingRewards.h"

#include <cstdio>
#include <exception>

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_InventoryButton.h"

namespace halvane {

namespace {

// Sets only key, schema and count; the other fields keep their defaults.
MSP_ItemData Currency(const char* key, double amount) {
  MSP_ItemData item;
  item.Key = std::string(key);
  item.Schema = std::string("Item_ETC");
  item.Count = amount;
  return item;
}

// The reload is awaited before either view is touched, so the redraw sees the new amounts. With no
// client the reload is skipped, and the redraw still runs.
engine::Task<void> ReloadAndRedraw() {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (client) {
    try {
      auto reload = client->Protocol_OutGame_InitItemDataSet();
      co_await std::move(reload);
    } catch (const std::exception& e) {
      // The lobby still redraws from what it holds.
      GameUtils::LogException(e);
    }
  }
  if (MainMenu* lobby = MainMenu::Instance())
    if (MainMenu_UI_InventoryButton* inventory = lobby->ui_Inventory.Get()) inventory->SetWarningObj();
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance()) top->UpdateCurrencyView();
}

}  // namespace

// Gold 500, exp0 0 and exp1 20 give two entries, gold and then Item_ETC_Hero_Exp_1. Zero and
// negative amounts leave no entry at all, so the list can be empty.
std::vector<MSP_ItemData> HuntingRewards::CurrencyEntries(double gold, double exp0, double exp1) {
  std::vector<MSP_ItemData> items;
  if (gold > 0) items.push_back(Currency("Item_ETC_Gold", gold));
  if (exp0 > 0) items.push_back(Currency("Item_ETC_Hero_Exp_0", exp0));
  if (exp1 > 0) items.push_back(Currency("Item_ETC_Hero_Exp_1", exp1));
  return items;
}

std::vector<MSP_ItemData> HuntingRewards::ItemsOf(const RES_OutGame_AutoReward_Lookup_Data& reward) {
  std::vector<MSP_ItemData> items = CurrencyEntries(
      reward.reward_Item_ETC_Gold, reward.reward_Item_ETC_Hero_Exp_0, reward.reward_Item_ETC_Hero_Exp_1);
  for (const RecordBytes& entry : reward.reward_Equipments) {
    // Absent or empty records are skipped without a log line; only bytes that fail to decode are
    // worth a warning.
    if (!entry || entry->empty()) continue;
    std::string error;
    if (std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*entry, &error))
      items.push_back(std::move(*item));
    else
      GameUtils::Warning("HuntingRewards / an equipment entry that does not decode is left out: " + error);
  }
  return items;
}

// Each record is a separately allocated copy, so the grids may outlive the list passed in.
std::vector<std::shared_ptr<MSP_ItemData>> HuntingRewards::Shared(const std::vector<MSP_ItemData>& items) {
  std::vector<std::shared_ptr<MSP_ItemData>> shared;
  shared.reserve(items.size());
  for (const MSP_ItemData& item : items) shared.push_back(std::make_shared<MSP_ItemData>(item));
  return shared;
}

// Hours take no modulo, unlike minutes and seconds: 90061 seconds give 25:01:01. A countdown that
// has already run out shows 00:00:00.
std::string HuntingRewards::Clock(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// The midpoint of the range times the multiplier: [100, 200, 1.5] gives 150 * 1.5 = 225. The size
// check must come first, as all three entries are read.
float HuntingRewards::PerMinute(const std::vector<float>& rate) {
  if (rate.size() < 3) return 0;
  return (rate[0] + rate[1]) * 0.5f * rate[2];
}

std::string HuntingRewards::RateText(float perMinute) { return base::ToString(perMinute) + "/m"; }

// A missing hub, a missing balance store and an unknown key all come back as the same null, so
// callers need just one check.
RecordPtr<MSP_AutoReward> HuntingRewards::Row(std::string_view key) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return nullptr;
  const auto& rows = core->mspManager->AutoReward();
  const auto it = rows.find(std::string(key));
  return it != rows.end() ? it->second : nullptr;
}

UIPopUpManagerLink* HuntingRewards::PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

UserSecureDataManager* HuntingRewards::Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// A wrong path or a node without a Button is logged and the action is dropped; the popup itself
// goes on working.
void HuntingRewards::OnTap(engine::GameObject& root, std::string_view path, std::function<void()> action) {
  engine::Transform* node = root.transform()->Find(path);
  auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
  if (button)
    button->onClick.Subscribe(std::move(action));
  else
    GameUtils::Error("HuntingRewards / no button " + std::string(path) + " on " + root.name());
}

void HuntingRewards::HideOpened(const engine::GameObject& object) {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(PopUpNameOf(object));
}

void HuntingRewards::ForceSemiLoading(bool on) {
  Core* core = Core::Instance();
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(on);
}

// Returns before the reload has finished, so code after the call can't count on the new item data.
void HuntingRewards::ReloadItemsAndLobby() { ReloadAndRedraw().Forget(); }

}  // namespace halvane
