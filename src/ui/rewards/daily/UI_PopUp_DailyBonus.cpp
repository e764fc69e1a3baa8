/*
 * Draws the weekly and monthly check-in tracks, sends the claim for the selected one and stores
 * the progress the server answers with. Awake binds the nodes and ties the popup's show event to
 * SetView, which takes both schedules from Core and has DrawTab fill the cells. DrawTab,
 * CheckHighlight and CheckCanReceive read the progress afresh from the save store, so the popup
 * keeps no copy that could go stale. A claim runs from Click_Btn_Checkin through CheckCanReceive
 * to Claim, which writes the answer to the store before it redraws and applies the grant.
 */
#include "ui/rewards/daily/UI_PopUp_DailyBonus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsCollections.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "data/balance/CommonItemDropData.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/DailyBonusDataset.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/daily/RewardViews.h"
#include "ui/rewards/grant/RewardGrant.h"

namespace halvane {

// Named apart: the library is built in unity batches.
namespace checkin_view {
namespace {

constexpr std::string_view DayTitleKey = "UI_PopUp_DailyBonus_Day";
constexpr std::string_view WeekNoticeKey = "UI_Notice_WeeklyCheckIn";
constexpr std::string_view MonthNoticeKey = "UI_Notice_MonthlyCheckIn";

// Tab 0 reads the weekly record, any other value the monthly one. Without a store the caller gets
// a default DailyRewardData instead of an error.
DailyRewardData ReadProgress(int32_t tab) {
  UserSecureDataManager* store = reward_views::Store();
  if (!store) return {};
  return tab == 0 ? store->GetDailyReward_Week() : store->GetDailyReward_Month();
}

}  // namespace
}  // namespace checkin_view

using namespace checkin_view;
using namespace reward_views;

// ---- Item_DailyBonus ----

void Item_DailyBonus::Awake() {
  engine::GameObject* root = gameObject();
  // A reference that is already set is kept; the path lookups fill in the empty ones.
  if (!obj_check) obj_check = NodeAt(root, "Check");
  if (!obj_check_bg) obj_check_bg = NodeAt(root, "CheckBG");
  if (!obj_canReceive) obj_canReceive = NodeAt(root, "CanReceive");
  if (!text_title) text_title = ComponentAt<engine::TextMeshText>(root, "Title");
  if (!text_name) text_name = ComponentAt<engine::TextMeshText>(root, "Name");
  if (!item) item = ComponentAt<Item_Item>(root, "Cell/Item");
  OnTap(root, "", [this] { OnItemClicked(); });
}

// Builds a display record from the schedule's plain values and draws the title, the item cell and
// the name from it. The claim marks are left to SetView_Received, which DrawTab calls right after.
void Item_DailyBonus::SetView_DefaultInfo(int32_t index, const std::string& itemKey,
                                          const std::string& itemSchema, float count) {
  if (text_title) UiText::I2Format(text_title.Get(), DayTitleKey, {index + 1});
  auto record = std::make_shared<MSP_ItemData>();
  record->UniqueID = base::Text(GameUtils::GenerateUniqueID());
  record->Key = base::Text(itemKey);
  record->Schema = base::Text(itemSchema);
  record->Count = count;
  // A costume takes its grade from its own row, other schemas from the common item data. If no row
  // is found, the record keeps its default grade.
  if (itemSchema == "Costume") {
    if (RecordPtr<MSP_Costume> costume = record->Costume()) record->Grade = costume->Grade;
  } else if (auto common = record->ItemCommonData()) {
    record->Grade = common->SpecialType_Grade;
  }
  itemData_ = record;
  // The inner item cell gets its own handler, which forwards to OnItemClicked, so a tap on it does
  // the same as a tap on the root.
  if (item)
    item->SetView(record, count > 1, [this](const MSP_ItemData&) {
      OnItemClicked();
      return true;
    });
  if (!text_name) return;
  std::string name;
  // An Item_ETC name carries its amount after " x"; the other schemas show the bare name. A
  // missing Item_ETC or Costume row falls back to the raw key, while another schema without common
  // data leaves the name empty.
  if (itemSchema == "Item_ETC") {
    RecordPtr<MSP_Item_ETC> row = record->Item_ETC();
    name = (row ? GameUtils::I2Format(row->NameText_Key.str()) : itemKey) + " x" +
           CurrencyUtils::ToCostString(count);
  } else if (itemSchema == "Costume") {
    RecordPtr<MSP_Costume> row = record->Costume();
    name = row ? GameUtils::I2Format(row->NameText_Key.str()) : itemKey;
  } else if (auto common = record->ItemCommonData()) {
    name = GameUtils::I2Format(common->NameText_Key.str());
  }
  UiText::SetLocalizeText(text_name.Get(), name);
}

void Item_DailyBonus::SetView_Received(ViewType viewType) {
  viewType_ = viewType;
  SetShown(obj_check, viewType == ViewType::Received);
  SetShown(obj_check_bg, viewType == ViewType::Received);
  SetShown(obj_canReceive, viewType == ViewType::CanReceive);
}

void Item_DailyBonus::OnItemClicked() { ShowRewardDescription(itemData_); }

void ShowRewardDescription(const RecordPtr<MSP_ItemData>& record) {
  if (!record) return;
  const MSP_ItemData item = *record;
  if (item.Schema == "Item_ETC") {
    OpenItemDetail(item, true);
    return;
  }
  if (item.Schema != "Costume") return;  // equipment rewards open nothing
  // The hero's preview needs its package data (skills and stats) first.
  [](MSP_ItemData hero) -> engine::Task<void> {
    // The hero is a by-value parameter of a lambda without captures, so it lives in the coroutine
    // frame and stays valid across the wait. Without a client the fetch is skipped and the preview
    // opens directly.
    Core* core = Core::Instance();
    if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
      auto fetching = client->GetPackageData_IngameHeroDataAsync({hero.Key.str()});
      co_await std::move(fetching);
    }
    OpenItemDetail(hero, true);
  }(item)
                               .Forget();
}

// ---- UI_PopUp_DailyBonus ----

bool UI_PopUp_DailyBonus::IsClaimable(const DailyRewardData& progress, int32_t length, base::DateTime now) {
  const double days = std::trunc((now - progress.startDate).TotalDays());
  const double allowed = std::min(days + 1, static_cast<double>(length));
  return progress.receivedCount < allowed && progress.lastReceivedDate.AddHours(24) < now;
}

// Tests for days left on the track and for the 24-hour gap; startDate plays no part here.
bool UI_PopUp_DailyBonus::IsHighlighted(const DailyRewardData& progress, int32_t length, base::DateTime now) {
  return progress.receivedCount < length && progress.lastReceivedDate.AddHours(24) < now;
}

void UI_PopUp_DailyBonus::Awake() {
  engine::GameObject* root = gameObject();
  for (int32_t tab = 0; tab < 2; ++tab) {
    const std::string path = "Panel/Tabs/Tab_" + std::to_string(tab);
    obj_tab[tab] = NodeAt(root, tab == 0 ? "Panel/Week" : "Panel/Month");
    obj_tab_on[tab] = NodeAt(root, path + "/On");
    obj_tab_off[tab] = NodeAt(root, path + "/Off");
    obj_highlight[tab] = NodeAt(root, path + "/Highlight");
    OnTap(root, path, [this, tab] { Click_Tab(tab); });
  }
  // Needs obj_tab from the loop above. Cells are collected in child order and DrawTab uses a
  // cell's position as its day, so reordering the children moves the rewards. A child without an
  // Item_DailyBonus takes no position.
  for (int32_t tab = 0; tab < 2; ++tab) {
    std::vector<engine::Ref<Item_DailyBonus>>& cells = tab == 0 ? items_tab_week : items_tab_month;
    cells.clear();
    if (engine::GameObject* list = obj_tab[tab].Get())
      for (int32_t i = 0; i < list->transform()->childCount(); ++i)
        if (auto* cell = list->transform()->GetChild(i)->gameObject()->GetComponent<Item_DailyBonus>())
          cells.emplace_back(cell);
  }
  btn_checkin = NodeAt(root, "Panel/btn_checkin");
  btn_cannotCheckin = NodeAt(root, "Panel/btn_cannotCheckin");
  text_notice = ComponentAt<engine::TextMeshText>(root, "Panel/text_notice");
  OnTap(root, "Panel/btn_checkin", [this] { Click_Btn_Checkin(); });
  OnTap(root, "Panel/btn_close", [this] { Click_Close(); });
  if (auto* view = root->GetComponent<UIPopUpVisible>()) {
    // Each showing redraws from the stored progress; each hiding refreshes the lobby's highlights.
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
    view->ShowCallback->Subscribe([this] {
      gameObject()->SetActive(true);
      SetView(currentTabIndex);
    });
    view->HideCallback->Subscribe([this] { OnHidden(); });
  }
}

void UI_PopUp_DailyBonus::SetView(int32_t tabIndex) {
  Core* core = Core::Instance();
  if (!core) return;
  const std::array<std::shared_ptr<DailyBonusDataset>, 2> records = core->GetDailyBonusDataset();
  // Both schedules are required even though one tab is drawn; if either is missing the popup
  // closes and keeps its previous state.
  if (!records[0] || !records[1]) {
    if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
    return;
  }
  dailyBonusDataset_week = records[0];
  dailyBonusDataset_month = records[1];
  currentTabIndex = tabIndex;
  for (int32_t tab = 0; tab < 2; ++tab) {
    SetShown(obj_tab[tab], tab == tabIndex);
    SetShown(obj_tab_on[tab], tab == tabIndex);
    SetShown(obj_tab_off[tab], tab != tabIndex);
  }
  if (tabIndex == 0 || tabIndex == 1) DrawTab(tabIndex);
  CheckHighlight();
}

// receivedCount doubles as the index of the next day. With 3 received, cells 0 to 2 show Received,
// cell 3 shows CanReceive if the track is claimable now, and the later ones CannotReceive.
void UI_PopUp_DailyBonus::DrawTab(int32_t tab) {
  const std::shared_ptr<DailyBonusDataset>& schedule =
      tab == 0 ? dailyBonusDataset_week : dailyBonusDataset_month;
  const int32_t length = tab == 0 ? WeekLength : MonthLength;
  const DailyRewardData progress = ReadProgress(tab);
  const bool claimable = IsClaimable(progress, length, GameUtils::GetGameTime());
  std::vector<engine::Ref<Item_DailyBonus>>& cells = tab == 0 ? items_tab_week : items_tab_month;
  for (size_t i = 0; i < cells.size(); ++i) {
    Item_DailyBonus* cell = cells[i].Get();
    if (!cell) continue;
    cell->SetView_DefaultInfo(static_cast<int32_t>(i), TextAt(schedule->ItemIds, i),
                              TextAt(schedule->ItemSchema, i), FloatAt(schedule->ItemCounts, i));
    const auto index = static_cast<int32_t>(i);
    if (index < progress.receivedCount)
      cell->SetView_Received(Item_DailyBonus::ViewType::Received);
    else if (index == progress.receivedCount && claimable)
      cell->SetView_Received(Item_DailyBonus::ViewType::CanReceive);
    else
      cell->SetView_Received(Item_DailyBonus::ViewType::CannotReceive);
  }
  SetShown(btn_checkin, claimable);
  SetShown(btn_cannotCheckin, !claimable);
  if (text_notice) UiText::I2Format(text_notice.Get(), tab == 0 ? WeekNoticeKey : MonthNoticeKey);
}

void UI_PopUp_DailyBonus::CheckHighlight() {
  const base::DateTime now = GameUtils::GetGameTime();
  SetShown(obj_highlight[0], IsHighlighted(ReadProgress(0), WeekLength, now));
  SetShown(obj_highlight[1], IsHighlighted(ReadProgress(1), MonthLength, now));
}

// A tap on the tab already shown does nothing, so it causes no redraw.
void UI_PopUp_DailyBonus::Click_Tab(int32_t tabIndex) {
  if (tabIndex != currentTabIndex) SetView(tabIndex);
}

// Evaluates the time rule again at the tap, since the button may have been drawn much earlier.
// IsClaimable passes only while receivedCount is below the track length, so it can then serve as
// the index of the reward to test.
bool UI_PopUp_DailyBonus::CheckCanReceive() {
  if (currentTabIndex != 0 && currentTabIndex != 1) return false;
  const int32_t length = currentTabIndex == 0 ? WeekLength : MonthLength;
  const DailyRewardData progress = ReadProgress(currentTabIndex);
  if (!IsClaimable(progress, length, GameUtils::GetGameTime())) return false;
  const std::shared_ptr<DailyBonusDataset>& schedule =
      currentTabIndex == 0 ? dailyBonusDataset_week : dailyBonusDataset_month;
  if (!schedule) return false;
  return RewardGrant::CheckCanReceive(
      TextAt(schedule->ItemSchema, static_cast<size_t>(progress.receivedCount)));
}

void UI_PopUp_DailyBonus::Click_Btn_Checkin() {
  // A second tap while the claim is on its way would only be refused as a duplicate.
  if (claiming_ || !CheckCanReceive()) return;
  Claim().Forget();
}

engine::Task<void> UI_PopUp_DailyBonus::Claim() {
  // The popup may be destroyed while the request is under way; this reference is tested after the
  // wait, before a member is touched.
  engine::Ref<UI_PopUp_DailyBonus> self(this);
  claiming_ = true;
  // Fixed before the wait, so a tab switch meanwhile cannot put the answer into the other track's
  // record.
  const int32_t tab = currentTabIndex;
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetDailyCheckInReward>();
  request.rewardKey = base::Text(std::string(tab == 0 ? WeekRewardKey : tab == 1 ? MonthRewardKey : ""));
  auto sending = CallProtocolAsync<RES_OutGame_MainMenu_GetDailyCheckInReward>(
      request, NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  // Cleared before the result is examined, so a failed claim can be tried again.
  self->claiming_ = false;
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  // The server's dates and count replace the stored ones; nothing is counted up locally. This must
  // come before SetView, which draws from the store.
  if (UserSecureDataManager* store = Store()) {
    const base::DateTime start(body->startDate), last(body->lastReceivedDate);
    if (tab == 0)
      store->SetDailyReward_Week(start, last, body->receivedCount);
    else
      store->SetDailyReward_Month(start, last, body->receivedCount);
  }
  // Uses the tab selected now, which may differ from the claimed one.
  self->SetView(self->currentTabIndex);
  RewardGrant::Apply(RewardGrantAnswer::From(*body));
}

void UI_PopUp_DailyBonus::Click_Close() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
}

void UI_PopUp_DailyBonus::OnHidden() {
  MainMenu* lobby = MainMenu::Instance();
  if (lobby && lobby->ui_Right) lobby->ui_Right->CheckGrowthHighlight();
}

// Changes the schedule object itself, so other holders of the same shared pointer see the new
// reward too. The redraw covers the selected tab, whichever track was changed.
void UI_PopUp_DailyBonus::Test_SetData(int32_t tab, int32_t index, const std::string& itemKey,
                                       const std::string& itemSchema, float itemCount) {
  std::shared_ptr<DailyBonusDataset>& schedule = tab == 0 ? dailyBonusDataset_week : dailyBonusDataset_month;
  if (!schedule || index < 0) return;
  // Creates a missing list and grows a short one up to the index: writing index 4 into a list of 2
  // resizes it to 5, with default values at 2 and 3.
  auto put = [index](auto& list, auto value) {
    if (!list) list.emplace();
    if (static_cast<size_t>(index) >= list->size()) list->resize(static_cast<size_t>(index) + 1);
    (*list)[static_cast<size_t>(index)] = value;
  };
  put(schedule->ItemIds, base::Text(itemKey));
  put(schedule->ItemSchema, base::Text(itemSchema));
  put(schedule->ItemCounts, itemCount);
  DrawTab(currentTabIndex);
}

// ---- UI_Button_DailyBonus ----

void UI_Button_DailyBonus::CheckHighlight() {
  Core* core = Core::Instance();
  if (!core) return;
  // The lobby entry leaves the decision to Core and does not use the popup's IsHighlighted.
  SetShown(obj_highlight, core->CheckCanGetDailyBonus());
}

void UI_Button_DailyBonus::OnButtonClicked() {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Show(UI_PopUp_DailyBonus::Name);
}

}  // namespace halvane
