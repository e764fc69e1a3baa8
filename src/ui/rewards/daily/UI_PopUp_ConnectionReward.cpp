/*
 * Runs the play-time rewards: the popup with its steps, the cells that claim them and the lobby
 * button that counts the minutes. The stored record of a schedule, with the seconds played and one
 * row of received flags each for free and pass rewards, is what they share. The button's timer
 * brings it up to date, the popup draws from a copy, and a claim replaces both from the server's
 * answer. Opening loads the data first, then draws through SetView, SetConnectionTime and SetItems
 * in that order. Records count in seconds, the schedule's steps in minutes.
 */
#include "ui/rewards/daily/UI_PopUp_ConnectionReward.h"

#include <utility>

#include "base/NumberFormat.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "hub/OutGameProtocol.h"
#include "hub/RewardProgress.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/daily/RewardViews.h"
#include "ui/rewards/daily/UI_PopUp_DailyBonus.h"
#include "ui/rewards/grant/RewardGrant.h"

namespace halvane {

// Named apart: the library is built in unity batches.
namespace playtime_view {
namespace {

constexpr std::string_view ResetTimeKey = "UI_PopUp_Connection_Reward_ResetTimeDesc";
constexpr std::string_view ConnectionTimeKey = "UI_PopUp_Connection_Reward_ConnectionTime";
constexpr std::string_view StepTimeKey = "DurationInfo_Minutes";
constexpr std::string_view CantAcquireKey = "UI_PopUp_Connection_Reward_CantAcquire";
constexpr std::string_view CanAcquireKey = "UI_PopUp_Connection_Reward_CanAcquire";
constexpr std::string_view CompleteAcquireKey = "UI_PopUp_Connection_Reward_CompleteAcquire";

// The focused seconds so far go into the saved records.
void MovePlayTime() {
  ApplicationLifecycleClock::UpdateFocusTime();
  ApplicationLifecycleClock::UpdateConnectionTime();
}

// Pads with a zero, so 7 is shown as "07".
std::string TwoDigits(int64_t value) { return base::ToString(value, "00"); }

// A row shorter than the step list counts as not received for the steps it lacks.
bool FlagAt(const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }

// Asks the schedule with progress built on the store at each call, not with the popup's copy, so
// the answer follows the play time last saved. Without a store no step counts as reached.
bool Reached(const ConnectionRewardDataset& schedule, int32_t index) {
  UserSecureDataManager* store = reward_views::Store();
  if (!store) return false;
  Core* core = Core::Instance();
  StoredRewardProgress progress(*store, core ? core->mspManager.Get() : nullptr);
  return schedule.CheckCanGet(progress, index);
}

}  // namespace
}  // namespace playtime_view

using namespace playtime_view;
using namespace reward_views;

// ---- Item_ConnectionReward ----

void Item_ConnectionReward::Awake() {
  engine::GameObject* root = gameObject();
  // References that are already set are kept; only the empty ones are looked up by path.
  if (!item) item = ComponentAt<Item_Item>(root, "Cell/Item");
  if (!BG_CheckReward) BG_CheckReward = ComponentAt<engine::Image>(root, "BG_CheckReward");
  if (!Text_CheckReward)
    Text_CheckReward = ComponentAt<engine::TextMeshText>(root, "BG_CheckReward/Text_CheckReward");
  if (!Text_ConnectionTime)
    Text_ConnectionTime = ComponentAt<engine::TextMeshText>(root, "Text_ConnectionTime");
  if (!FX_CanGetItem)
    if (engine::Transform* fx = FindNode(root, "FX_CanGetItem")) FX_CanGetItem = fx->gameObject();
  if (!FX_GetItem)
    if (engine::Transform* fx = FindNode(root, "FX_GetItem")) FX_GetItem = fx->gameObject();
  OnTap(root, "BG_CheckReward", [this] { Click_Btn_Checkin(); });
}

void Item_ConnectionReward::SetView(int32_t index, const std::string& itemKey, const std::string& itemSchema,
                                    float count) {
  // Kept for later, because a tap uses it to pick the step to check and claim.
  itemIndex = index;
  // The minutes come from the popup's schedule, so the popup has to set itself on the cell and
  // have its schedule loaded before this call. Otherwise the label keeps its text.
  UI_PopUp_ConnectionReward* owner = popup.Get();
  if (Text_ConnectionTime && owner && owner->connectionRewardDataset) {
    // The fraction is cut off: a step at 7.5 minutes is labelled with 7.
    const auto minutes = static_cast<int64_t>(FloatAt(owner->connectionRewardDataset->ConnectionTime, index));
    UiText::I2Format(Text_ConnectionTime.Get(), StepTimeKey, {minutes});
  }
  auto record = std::make_shared<MSP_ItemData>();
  // The id is made from the step number, as in "connection_3". The free and the pass cell of one
  // step therefore share the same id.
  record->UniqueID = base::Text("connection_" + std::to_string(index));
  record->Key = base::Text(itemKey);
  record->Schema = base::Text(itemSchema);
  record->Count = count;
  if (itemSchema == "Costume") {
    // Key and Schema are filled in before the costume is asked for. When no costume is found the
    // grade keeps its default.
    if (RecordPtr<MSP_Costume> costume = record->Costume()) record->Grade = costume->Grade;
  }
  itemData_ = record;
  if (item)
    item->SetView(record, count > 1, [this](const MSP_ItemData&) {
      Click_Btn_Checkin();
      return true;
    });
}

void Item_ConnectionReward::SetView_Received(ViewType viewType) {
  viewType_ = viewType;
  // Only CanReceive has the highlighted sprite; a received step and one not yet reached share the
  // other, and the text and effects tell them apart.
  if (BG_CheckReward)
    BG_CheckReward->SetSprite(viewType == ViewType::CanReceive ? Sprite_CanGetItem : Sprite_CantGetItem);
  if (Text_CheckReward) {
    const std::string_view key = viewType == ViewType::CannotReceive ? CantAcquireKey
                                 : viewType == ViewType::CanReceive  ? CanAcquireKey
                                                                     : CompleteAcquireKey;
    UiText::I2Format(Text_CheckReward.Get(), key);
  }
  SetShown(FX_CanGetItem, viewType == ViewType::CanReceive);
  SetShown(FX_GetItem, viewType == ViewType::Received);
}

void Item_ConnectionReward::Click_Btn_Checkin() {
  UI_PopUp_ConnectionReward* owner = popup.Get();
  if (!owner || !owner->connectionRewardDataset) return;
  // A first check on the play time already saved. A step that cannot be claimed shows the item's
  // description instead, so a tap always has some result once the popup has its schedule.
  if (!owner->CheckCanReceive(itemIndex, isBattlePassItem)) {
    ShowDescription();
    return;
  }
  // Saves the latest seconds before the record is read, because the request below sends that
  // record's time to the server.
  MovePlayTime();
  const std::optional<ConnectionRewardData> saved = owner->SavedRecord();
  // Checked again on the fresh record: the update above may have changed it since the first check.
  if (!saved || !Reached(*owner->connectionRewardDataset, itemIndex) ||
      FlagAt(isBattlePassItem ? saved->receivedReward_BattlePass : saved->receivedReward,
             static_cast<size_t>(itemIndex))) {
    ShowDescription();
    return;
  }
  // Claim takes the record by value, so its copy lives in the coroutine for as long as the request
  // runs.
  Claim(*saved).Forget();
}

engine::Task<void> Item_ConnectionReward::Claim(ConnectionRewardData saved) {
  engine::Ref<Item_ConnectionReward> self(this);
  UI_PopUp_ConnectionReward* owner = popup.Get();
  Core* core = Core::Instance();
  OutGameServerLink* server = core ? core->outGameServer.Get() : nullptr;
  if (!owner || !server) co_return;
  // Shares ownership, so the schedule stays valid even if the popup moves on to another one.
  const std::shared_ptr<ConnectionRewardDataset> schedule = owner->connectionRewardDataset;
  // Taken before the request, so the stored date is the moment of the claim and not the arrival of
  // the answer.
  const base::DateTime claimTime = GameUtils::GetGameTime();
  REQ_OutGame_MainMenu_GetConnectionReward request;
  // Both cells of a step send the same index; the request type alone tells the free reward from
  // the pass reward.
  request.requestType = isBattlePassItem
                            ? REQ_OutGame_MainMenu_GetConnectionReward::RequestType::GetReward_BattlePass
                            : REQ_OutGame_MainMenu_GetConnectionReward::RequestType::GetReward;
  request.eventKey = schedule->EventKey.str();
  request.eventPeriodIndex = schedule->EventPeriodIndex;
  request.rewardTargetIndex = itemIndex;
  request.ConnectionTime = saved.connectionTime;
  request.LastReceivedDate = saved.lastReceivedDate;
  auto sending = server->GetConnectionReward(std::move(request));
  const auto answer = co_await std::move(sending);
  // After a failed request nothing is stored or redrawn, so the step can be tried again.
  if (!self || !answer.IsSuccess()) co_return;
  ConnectionRewardData record;
  record.eventKey = base::Text(answer.body.eventKey);
  record.lastReceivedDate = claimTime;
  record.connectionTime = answer.body.ConnectionTime;
  // Only the row that was claimed on is taken from the answer. For a free claim the pass row is
  // carried over from the record that was sent, and the other way round, so neither row is lost
  // when the whole record is replaced.
  record.receivedReward = self->isBattlePassItem ? saved.receivedReward : answer.body.ReceivedRewardList;
  record.receivedReward_BattlePass =
      self->isBattlePassItem ? answer.body.ReceivedRewardList_BattlePass : saved.receivedReward_BattlePass;
  if (UserSecureDataManager* store = Store())
    store->SetConnectionRewardData(answer.body.eventKey, answer.body.eventPeriodIndex, record);
  // Asked for again after the wait, since the popup found before the request may be gone by now.
  UI_PopUp_ConnectionReward* shown = self->popup.Get();
  if (shown) {
    shown->ReplaceShownRecord(record);
    shown->SetView();
  }
  // A claim the server turned down ends here: its record has been stored and shown, but no event
  // is logged and nothing is granted.
  if (!answer.body.isSuccess) co_return;
  const std::vector<bool>& row =
      self->isBattlePassItem ? record.receivedReward_BattlePass : record.receivedReward;
  // Sets this cell from the new record directly, which also covers the case where no popup was
  // left to redraw it.
  self->SetView_Received(FlagAt(row, static_cast<size_t>(self->itemIndex)) ? ViewType::Received
                                                                           : ViewType::CanReceive);
  AppEventManager* front = AppEventManager::Instance();
  if (AppEventManager_KorvaLink* korva = front ? front->appEventManager_Korva.Get() : nullptr)
    korva->LogEvent_ConnectionRewardGet(record.eventKey.str(), self->itemIndex);
  RewardGrant::Apply(RewardGrantAnswer::From(answer.body));
}

void Item_ConnectionReward::ShowDescription() { ShowRewardDescription(itemData_); }

// ---- UI_PopUp_ConnectionReward ----

void UI_PopUp_ConnectionReward::Awake() {
  engine::GameObject* root = gameObject();
  Text_ConnectionTime = ComponentAt<engine::TextMeshText>(root, "Panel/Text_ConnectionTime");
  Text_ResetTime = ComponentAt<engine::TextMeshText>(root, "Panel/Text_ResetTime");
  // Emptied first, so that running this again would not append the same steps twice.
  Obj_SelectedList.clear();
  List_ConnectionReward.clear();
  List_ConnectionRewardBattlePass.clear();
  if (engine::Transform* steps = FindNode(root, "Panel/Steps")) {
    // The order of the children is the step number: child 0 shows entry 0 of the schedule's lists,
    // child 1 entry 1, and so on.
    for (int32_t i = 0; i < steps->childCount(); ++i) {
      engine::Transform* step = steps->GetChild(i);
      engine::Transform* marker = step->Find("Selected");
      // Added even when the marker is missing, so the position in this list stays equal to the
      // step number.
      Obj_SelectedList.emplace_back(marker ? marker->gameObject() : nullptr);
      for (const bool pass : {false, true}) {
        engine::Transform* cellNode = step->Find(pass ? "Pass" : "Free");
        auto* cell = cellNode ? cellNode->gameObject()->GetComponent<Item_ConnectionReward>() : nullptr;
        // A missing cell adds no entry. The template therefore needs both cells in each step for
        // list positions and step numbers to agree.
        if (!cell) continue;
        // Set here because the cell needs both for its label, its checks and its request.
        cell->popup = this;
        cell->isBattlePassItem = pass;
        (pass ? List_ConnectionRewardBattlePass : List_ConnectionReward).emplace_back(cell);
      }
    }
  }
  OnTap(root, "Panel/btn_close", [this] { Click_Close(); });
}

// Returns a copy of the record, found by event key and period, or nothing when the store, the
// schedule or the record is absent. Changes to the copy reach the store only through
// SetConnectionRewardData.
std::optional<ConnectionRewardData> UI_PopUp_ConnectionReward::SavedRecord() const {
  UserSecureDataManager* store = Store();
  if (!store || !connectionRewardDataset) return std::nullopt;
  return store->GetConnectionRewardData(connectionRewardDataset->EventKey.str(),
                                        connectionRewardDataset->EventPeriodIndex);
}

engine::Task<bool> UI_PopUp_ConnectionReward::SetViewAsync() {
  engine::Ref<UI_PopUp_ConnectionReward> self(this);
  auto loading = SetDataAsync();
  const bool ready = co_await std::move(loading);
  if (!self || !ready) co_return false;
  // Made active only once the data is there, so the popup does not appear with empty cells. A
  // false result means that there was no schedule or that the popup went away while loading.
  self->gameObject()->SetActive(true);
  self->SetView();
  co_return true;
}

engine::Task<bool> UI_PopUp_ConnectionReward::SetDataAsync() {
  engine::Ref<UI_PopUp_ConnectionReward> self(this);
  engine::Ref<Core> core(Core::Instance());
  // With no schedule to show, the popup hides itself instead of opening empty.
  if (!core || core->GetConnectionRewardDatasetList().empty()) {
    if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
    co_return false;
  }
  // A copy: the lookups may run while the table is read.
  std::vector<std::shared_ptr<ConnectionRewardDataset>> table;
  for (const auto& [key, entry] : core->GetConnectionRewardDatasetList())
    if (entry) table.push_back(entry);
  int32_t position = 0;
  for (const std::shared_ptr<ConnectionRewardDataset>& entry : table) {
    auto lookup = core->UpdateConnectionRewardDataAsync(entry->EventKey.str(), entry->EventPeriodIndex);
    co_await std::move(lookup);
    // The popup and the hub can both go away during a lookup; either one missing ends the load.
    if (!self || !core) co_return false;
    self->currentIndex = position++;
    self->connectionRewardDataset = entry;
    self->currentConnectionData = self->SavedRecord();
    // A record older than a day shows as the fresh day the server will start; the saved one stays.
    if (self->currentConnectionData &&
        GameUtils::GetGameTime() - self->currentConnectionData->lastReceivedDate >=
            base::TimeSpan::FromDays(1)) {
      // The item list sets how many flags are cleared, and each row is also checked against its
      // own length, since it may be shorter.
      const size_t steps = entry->ItemIds ? entry->ItemIds->size() : 0;
      for (size_t i = 0; i < steps; ++i) {
        if (i < self->currentConnectionData->receivedReward.size())
          self->currentConnectionData->receivedReward[i] = false;
        if (i < self->currentConnectionData->receivedReward_BattlePass.size())
          self->currentConnectionData->receivedReward_BattlePass[i] = false;
      }
      self->currentConnectionData->connectionTime = 0;
    }
  }
  auto passLookup = core->UpdateBattlePassUserDataAsync();
  co_await std::move(passLookup);
  // False when the popup went away during this last lookup, which keeps SetViewAsync from touching
  // it.
  co_return static_cast<bool>(self);
}

void UI_PopUp_ConnectionReward::SetView() {
  // The start of the current game day in local time; only its hour is shown, so a day that begins
  // at 09:00 reads "09".
  const base::DateTime reset = GameUtils::GetFlooredGameTime_Day_LocalTime();
  if (Text_ResetTime) UiText::I2Format(Text_ResetTime.Get(), ResetTimeKey, {TwoDigits(reset.Hour())});
  // Goes on to SetItems, so this one call draws the time, the cells and the marker.
  SetConnectionTime(currentConnectionData ? currentConnectionData->connectionTime : 0);
}

void UI_PopUp_ConnectionReward::SetConnectionTime(int64_t connectionTime) {
  // Without a record an empty one is started; its flag rows are empty, so no step shows as
  // received.
  if (!currentConnectionData) currentConnectionData.emplace();
  // Changes the popup's copy only. The lobby button calls this on its timer with the stored
  // seconds, which keeps an open popup counting.
  currentConnectionData->connectionTime = connectionTime;
  if (Text_ConnectionTime)
    UiText::I2Format(Text_ConnectionTime.Get(), ConnectionTimeKey, {TwoDigits(connectionTime / 60)});
  SetItems();
}

void UI_PopUp_ConnectionReward::SetItems() {
  if (!connectionRewardDataset) return;
  const ConnectionRewardDataset& schedule = *connectionRewardDataset;
  // Whole minutes: 599 seconds count as 9, so a step at 10 minutes is not marked yet.
  const int64_t shownMinutes = currentConnectionData ? currentConnectionData->connectionTime / 60 : 0;
  size_t marker = 0;
  for (size_t i = 0; i < List_ConnectionReward.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    // Worked out once and used for both cells, as the free and the pass reward of a step need the
    // same play time.
    const bool reached = Reached(schedule, index);
    if (Item_ConnectionReward* cell = List_ConnectionReward[i].Get()) {
      cell->SetView(index, TextAt(schedule.ItemIds, i), TextAt(schedule.ItemSchema, i),
                    FloatAt(schedule.ItemCounts, i));
      // The received flag is tested before the play time, because a step that has been claimed is
      // normally still reached.
      cell->SetView_Received(currentConnectionData && FlagAt(currentConnectionData->receivedReward, i)
                                 ? Item_ConnectionReward::ViewType::Received
                             : reached ? Item_ConnectionReward::ViewType::CanReceive
                                       : Item_ConnectionReward::ViewType::CannotReceive);
    }
    if (i < List_ConnectionRewardBattlePass.size())
      if (Item_ConnectionReward* cell = List_ConnectionRewardBattlePass[i].Get()) {
        cell->SetView(index, TextAt(schedule.ItemIds_BattlePass, i),
                      TextAt(schedule.ItemSchema_BattlePass, i), FloatAt(schedule.ItemCounts_BattlePass, i));
        cell->SetView_Received(currentConnectionData &&
                                       FlagAt(currentConnectionData->receivedReward_BattlePass, i)
                                   ? Item_ConnectionReward::ViewType::Received
                               : reached ? Item_ConnectionReward::ViewType::CanReceive
                                         : Item_ConnectionReward::ViewType::CannotReceive);
      }
    // Keeps the last step whose minutes have passed, so the steps have to be listed in rising
    // order. With steps at 5, 10 and 20 and 12 minutes played the marker ends on 1; before the
    // first step is reached it stays on 0.
    if (schedule.ConnectionTime && i < schedule.ConnectionTime->size() &&
        (*schedule.ConnectionTime)[i] <= static_cast<float>(shownMinutes))
      marker = i;
  }
  for (size_t j = 0; j < Obj_SelectedList.size(); ++j) SetShown(Obj_SelectedList[j], j == marker);
}

bool UI_PopUp_ConnectionReward::CheckCanReceive(int32_t index, bool battlePass) {
  // A negative index is turned away before the cast below, which would make it a huge position.
  if (!connectionRewardDataset || index < 0) return false;
  const std::optional<ConnectionRewardData> saved = SavedRecord();
  const auto i = static_cast<size_t>(index);
  // Decided on the stored record rather than the shown copy, which may have been cleared for a new
  // day.
  if (saved && FlagAt(battlePass ? saved->receivedReward_BattlePass : saved->receivedReward, i)) return false;
  if (!Reached(*connectionRewardDataset, index)) return false;
  // The last word belongs to the grant code, which is asked with the item schema of the row being
  // claimed.
  return RewardGrant::CheckCanReceive(TextAt(
      battlePass ? connectionRewardDataset->ItemSchema_BattlePass : connectionRewardDataset->ItemSchema, i));
}

void UI_PopUp_ConnectionReward::Click_Close() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
  MainMenu* lobby = MainMenu::Instance();
  if (!lobby || !lobby->ui_Right) return;
  // The check is started and left to run on the button, so it does not depend on the popup, which
  // is hidden by now.
  if (engine::GameObject* button = lobby->ui_Right->UI_Button_ConnectionReward.Get())
    if (auto* playTime = button->GetComponent<UI_Button_ConnectionReward>())
      playTime->CheckHighlight().Forget();
}

void UI_PopUp_ConnectionReward::Test() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = Store();
  if (!core || !store) return;
  for (const auto& [key, entry] : core->GetConnectionRewardDatasetList()) {
    if (!entry) continue;
    std::optional<ConnectionRewardData> saved = store->GetConnectionRewardData(key, entry->EventPeriodIndex);
    if (!saved) continue;
    // Adds five minutes: a record at 120 seconds goes to 420 and would show 7 minutes instead of
    // 2. Nothing is redrawn here.
    saved->connectionTime += 300;
    store->SetConnectionRewardData(key, entry->EventPeriodIndex, *saved);
  }
}

// ---- UI_Button_ConnectionReward ----

void UI_Button_ConnectionReward::Awake() {
  engine::GameObject* root = gameObject();
  if (!Text_ConnectionTime)
    Text_ConnectionTime = ComponentAt<engine::TextMeshText>(root, "Text_ConnectionTime");
  if (!obj_highlight)
    if (engine::Transform* mark = FindNode(root, "Highlight")) obj_highlight = mark->gameObject();
  // The empty path binds the Button on this object itself.
  OnTap(root, "", [this] { OnButtonClicked(); });
}

engine::Task<void> UI_Button_ConnectionReward::CheckHighlight() {
  engine::Ref<UI_Button_ConnectionReward> self(this);
  engine::Ref<Core> core(Core::Instance());
  if (!core) co_return;
  // Holds shared pointers, so the schedules stay alive over the awaits below even if the hub's
  // table changes.
  std::vector<std::shared_ptr<ConnectionRewardDataset>> table;
  for (const auto& [key, entry] : core->GetConnectionRewardDataset())
    if (entry) table.push_back(entry);
  if (table.empty()) {
    // With no schedule the lobby button disappears and no timer is started.
    gameObject()->SetActive(false);
    co_return;
  }
  for (const std::shared_ptr<ConnectionRewardDataset>& entry : table) {
    auto lookup = core->UpdateConnectionRewardDataAsync(entry->EventKey.str(), entry->EventPeriodIndex);
    co_await std::move(lookup);
    if (!self || !core) co_return;
  }
  // Comes before the highlight, because it saves the latest play time, and a step reached just now
  // should already count.
  self->StartTimer();
  SetShown(self->obj_highlight, core->CheckCanGetConnectionReward());
}

void UI_Button_ConnectionReward::ShowMinutes() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = Store();
  if (!core || !store || !Text_ConnectionTime) return;
  const auto& table = core->GetConnectionRewardDatasetList();
  if (table.empty() || !table.begin()->second) return;
  const auto& first = table.begin()->second;
  const std::optional<ConnectionRewardData> saved =
      store->GetConnectionRewardData(first->EventKey.str(), first->EventPeriodIndex);
  const int64_t seconds = saved ? saved->connectionTime : 0;
  UiText::SetLocalizeText(Text_ConnectionTime.Get(), TwoDigits(seconds / 60));
  if (UIPopUpManagerLink* popUps = PopUps())
    if (auto* popup = popUps->Get<UI_PopUp_ConnectionReward>(UI_PopUp_ConnectionReward::Name);
        popup && popup->gameObject()->activeInHierarchy())
      popup->SetConnectionTime(seconds);
}

void UI_Button_ConnectionReward::StartTimer() {
  // Saves the play time first, so the label set below starts from the current value instead of
  // waiting for the first tick.
  MovePlayTime();
  Core* core = Core::Instance();
  UserSecureDataManager* store = Store();
  if (core && store && Text_ConnectionTime && !core->GetConnectionRewardDatasetList().empty()) {
    const auto& first = core->GetConnectionRewardDatasetList().begin()->second;
    const std::optional<ConnectionRewardData> saved =
        first ? store->GetConnectionRewardData(first->EventKey.str(), first->EventPeriodIndex) : std::nullopt;
    UiText::SetLocalizeText(Text_ConnectionTime.Get(), TwoDigits((saved ? saved->connectionTime : 0) / 60));
  }
  // This runs again after each highlight check; without the Dispose every run would add another
  // timer.
  ConnectionTimer.Dispose();
  ConnectionTimer = engine::Interval(
      TickSeconds,
      [this](int64_t) {
        MovePlayTime();
        ShowMinutes();
      },
      engine::TimeKind::Unscaled);
  ConnectionTimer.AddTo(this, engine::EndOn::Disable);
}

void UI_Button_ConnectionReward::OnButtonClicked() {
  // Saved before the popup opens, since the popup loads its time from the stored record.
  MovePlayTime();
  UIPopUpManagerLink* popUps = PopUps();
  auto* popup = popUps ? popUps->ShowAndGet<UI_PopUp_ConnectionReward>(UI_PopUp_ConnectionReward::Name, false)
                       : nullptr;
  if (popup) popup->SetViewAsync().Forget();
}

void RegisterDailyRewardComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_DailyBonus>("UI_PopUp_DailyBonus");
  types.Register<Item_DailyBonus>("Item_DailyBonus");
  types.Register<UI_Button_DailyBonus>("UI_Button_DailyBonus")
      .Reference("obj_highlight", &UI_Button_DailyBonus::obj_highlight);
  types.Register<UI_PopUp_ConnectionReward>("UI_PopUp_ConnectionReward");
  // The two sprites are named in the template, while the cell's other parts are found by path in
  // Awake.
  types.Register<Item_ConnectionReward>("Item_ConnectionReward")
      .Text("Sprite_CanGetItem", &Item_ConnectionReward::Sprite_CanGetItem)
      .Text("Sprite_CantGetItem", &Item_ConnectionReward::Sprite_CantGetItem);
  types.Register<UI_Button_ConnectionReward>("UI_Button_ConnectionReward");
  // The back key closes the play-time popup through its own close, so the lobby button checks
  // again and restarts its timer.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_ConnectionReward::Name), "Click_Close",
                                    [](engine::GameObject& popup) {
                                      if (auto* rewards = popup.GetComponent<UI_PopUp_ConnectionReward>())
                                        rewards->Click_Close();
                                    });
}

}  // namespace halvane
