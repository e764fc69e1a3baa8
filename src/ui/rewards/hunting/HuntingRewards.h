#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/Record.h"
#include "engine/GameObject.h"
#include "net/ProtocolBodies.h"

// What the idle-hunting claim, the quick loot and the chapter chests share: the reward lists they
// show, the time texts, the rows they read and the refresh after a grant.
namespace halvane {

class UIPopUpManagerLink;
class UserSecureDataManager;

namespace HuntingRewards {

// The currency entries ("Item_ETC_Gold", "Item_ETC_Hero_Exp_0", "Item_ETC_Hero_Exp_1", schema
// "Item_ETC") of the amounts above 0, in that order.
std::vector<MSP_ItemData> CurrencyEntries(double gold, double exp0, double exp1);
// The currency entries of a hunt's reward, then its equipment as the server sent it; an
// equipment record that does not decode is left out (logged).
std::vector<MSP_ItemData> ItemsOf(const RES_OutGame_AutoReward_Lookup_Data& reward);
// The same entries as records for the dialogs' item grids.
std::vector<std::shared_ptr<MSP_ItemData>> Shared(const std::vector<MSP_ItemData>& items);

// Seconds as "hh:mm:ss"; the hours run on past a day rather than wrapping to 00.
std::string Clock(int64_t seconds);
// A rate row's [low, high, multiplier] as per-minute amount, in single precision; 0 for a row
// with fewer entries.
float PerMinute(const std::vector<float>& rate);
// "{0}/m" with the rate's general text form.
std::string RateText(float perMinute);

// The AutoReward row of that key in the balance store; none when absent.
RecordPtr<MSP_AutoReward> Row(std::string_view key);

UIPopUpManagerLink* PopUps();
UserSecureDataManager* Store();
// Runs action on each tap of the button at path below root.
void OnTap(engine::GameObject& root, std::string_view path, std::function<void()> action);
// Hides the popup the object was opened as.
void HideOpened(const engine::GameObject& object);
// The semi network overlay forced on or off.
void ForceSemiLoading(bool on);

// After a grant: the player's item data set is reloaded (its consumables rewrite the stored
// currency amounts), then the lobby's inventory-full marker and the top bar's currencies redraw.
void ReloadItemsAndLobby();

}  // namespace HuntingRewards

// The component types of the hunting and chest popups, for the templates.
void RegisterHuntingRewardComponentTypes();

}  // namespace halvane
