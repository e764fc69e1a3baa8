/*
 * Shows the contents of one star chest and claims it through the server, either directly or after
 * a rewarded video. SetView must run first: it stores the chapter and chest index the claim sends
 * and fills itemDataList, which both the scroller rows and the room check are built from. Both
 * claim buttons pass through CheckRoom before Claim, the video path showing its ad between the
 * two. The coroutines hold a reference to the popup and test it after a wait before using members
 * again, since the popup can be gone by then.
 */
#include "ui/rewards/hunting/UI_PopUp_Chapter_StarReward.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UI_Information.h"
#include "ui/rewards/hunting/HuntingRewards.h"

namespace halvane {

namespace {

using Json = nlohmann::json;

// The inner list at index of a row's JSON table; empty when the text or the entry is no list.
Json TableAt(const base::Text& text, int32_t index) {
  // Parsing with exceptions turned off yields a discarded value for bad text, which then fails the
  // is_array test. The negative check has to precede the cast to size_t. For the text [[1,2],[3]],
  // index 1 gives [3] and index 2 gives an empty list.
  const Json table = Json::parse(text.str(), nullptr, false);
  if (!table.is_array() || index < 0 || static_cast<size_t>(index) >= table.size() ||
      !table[static_cast<size_t>(index)].is_array())
    return Json::array();
  return table[static_cast<size_t>(index)];
}

AppEventManager_KorvaLink* ChestKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

}  // namespace

void UI_PopUp_Chapter_StarReward::Awake() {
  if (_enhancedScroller) _enhancedScroller->SetDelegate(this);
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_GetReward", [this] { OnClickButton_GetReward(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_GetReward_AD", [this] { OnClickButton_GetReward_AD(); });
  HuntingRewards::OnTap(*gameObject(), "Panel/Btn_Close", [this] { OnClickButton_Close(); });
}

// The row keeps three parallel tables, Var_1 for keys, Var_2 for schemas and Var_3 for counts,
// each indexed by chest and then by entry. With keys [["a"],["b","c"]] and chest 1, entry 0 is "b"
// with the schema and count at the same place in the other tables. A missing row leaves the popup
// open with an empty list.
void UI_PopUp_Chapter_StarReward::SetView(MainMenu_UI_Chapter_StarReward* parent, int32_t chapter,
                                          const std::string& starRewardKey, int32_t rewardIndex) {
  _parent = parent;
  _chapter = chapter;
  _starRewardKey = starRewardKey;
  _rewardIndex = rewardIndex;
  itemDataList.clear();
  Core* core = Core::Instance();
  RecordPtr<MSP_StarReward> row;
  if (core && core->mspManager) {
    const auto& rows = core->mspManager->StarReward();
    if (const auto it = rows.find(starRewardKey); it != rows.end()) row = it->second;
  }
  if (!row) GameUtils::Error("UI_PopUp_Chapter_StarReward / no star reward row " + starRewardKey);
  const Json keys = row ? TableAt(row->Var_1, rewardIndex) : Json::array();
  const Json schemas = row ? TableAt(row->Var_2, rewardIndex) : Json::array();
  const Json counts = row ? TableAt(row->Var_3, rewardIndex) : Json::array();
  // The key column sets the length, so surplus schemas or counts are ignored, while a key lacking
  // either partner is logged and skipped.
  for (size_t i = 0; i < keys.size(); ++i) {
    // An entry whose three columns do not line up is left out rather than shown wrong.
    if (!keys[i].is_string() || i >= schemas.size() || !schemas[i].is_string() || i >= counts.size() ||
        !counts[i].is_number()) {
      GameUtils::Error(base::Format("UI_PopUp_Chapter_StarReward / {0} chest {1} entry {2} does not read",
                                    starRewardKey, rewardIndex, static_cast<int32_t>(i)));
      continue;
    }
    MSP_ItemData item;
    item.Schema = schemas[i].get<std::string>();
    item.Count = counts[i].get<double>();
    item.Key = keys[i].get<std::string>();
    itemDataList.push_back(std::move(item));
  }
  // The rows are rebuilt from scratch because the same popup can be given another chest. This
  // happens before the scroller check, and the reload below asks this class for the cell count and
  // rows, so the data must be complete by then.
  CellDataSet.Clear();
  std::vector<RecordPtr<MSP_ItemData>> records;
  for (const MSP_ItemData& item : itemDataList) records.push_back(std::make_shared<MSP_ItemData>(item));
  FillItemRows(CellDataSet, records);
  engine::RecyclingScroller* list = _enhancedScroller.Get();
  if (!list) return;
  engine::ScrollRect* view = list->scrollRect();
  engine::RectTransform* content = view ? view->content.Get() : nullptr;
  auto* group = content ? content->gameObject()->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
  if (group)
    group->SetChildAlignment(CellDataSet.Count() > 1 ? engine::TextAnchor::MiddleLeft
                                                     : engine::TextAnchor::MiddleCenter);
  list->ReloadData(0);
  // The content is stretched to at least MinContentHeight, and a taller one keeps its height. The
  // layout group is switched off while the size is set and on again afterwards.
  if (content) {
    if (group) group->SetEnabled(false);
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                       std::max(content->rect().height, MinContentHeight));
    if (group) group->SetEnabled(true);
  }
}

void UI_PopUp_Chapter_StarReward::OnClickButton_GetReward() { GetReward(false).Forget(); }

// Availability is tested before anything is sent. With no video ready the player gets a short
// toast and the chest stays unclaimed.
void UI_PopUp_Chapter_StarReward::OnClickButton_GetReward_AD() {
  Core* core = Core::Instance();
  if (!core || !core->CheckShowAds_Video(AdKey)) {
    if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
      if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
        toast->Show("UI_Shop_Item_CanNotBuy_Ad_Mediation", 0.8f);
    return;
  }
  WatchThenClaim().Forget();
}

// Runs in a fixed order: room check, callback, start event, ad. The callback has to be in place
// before ShowRewardedAd, because the claim is made from there and not from this coroutine.
engine::Task<void> UI_PopUp_Chapter_StarReward::WatchThenClaim() {
  engine::Ref<UI_PopUp_Chapter_StarReward> self(this);
  // The room first: a video watched for a chest that then does not fit would be wasted.
  auto checking = CheckRoom();
  const bool fits = co_await std::move(checking);
  if (!self || !fits) co_return;
  Core* core = Core::Instance();
  if (!core || !core->appLovinMaxManager) co_return;
  const std::string adKey(AdKey);
  // The callback owns its copy of the key and a reference to the popup, as it runs after this
  // coroutine has ended. Completion is logged in either case, but the claim is sent only if the
  // popup still exists.
  core->appLovinMaxManager->SetActionAfterAds([self, adKey] {
    if (AppEventManager_KorvaLink* korva = ChestKorva()) korva->LogEvent_Ads_Rewarded_Complete(adKey);
    if (UI_PopUp_Chapter_StarReward* popup = self.Get()) popup->Claim(true).Forget();
  });
  if (AppEventManager_KorvaLink* korva = ChestKorva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
  core->appLovinMaxManager->ShowRewardedAd();
}

void UI_PopUp_Chapter_StarReward::OnClickButton_Close() { HuntingRewards::HideOpened(*gameObject()); }

engine::Task<void> UI_PopUp_Chapter_StarReward::GetReward(bool isAdReward) {
  engine::Ref<UI_PopUp_Chapter_StarReward> self(this);
  auto checking = CheckRoom();
  const bool fits = co_await std::move(checking);
  if (!self || !fits) co_return;
  auto claiming = Claim(isAdReward);
  co_await std::move(claiming);
}

// Answers whether the chest's equipment and heroes fit. False covers a closed popup, a failed
// request and full storage, and only full storage brings up a dialog.
engine::Task<bool> UI_PopUp_Chapter_StarReward::CheckRoom() {
  engine::Ref<UI_PopUp_Chapter_StarReward> self(this);
  // The counters are members, so they are cleared on each run; otherwise a second tap would add to
  // the first one's counts.
  HeroCount = WeaponCount = ArmorCount = 0;
  for (const MSP_ItemData& item : itemDataList) {
    const std::string& schema = item.Schema.str();
    // Schemas are matched by substring and the first match wins. Gold or experience entries match
    // none of the three and need no slot.
    if (schema.find("Weapon") != std::string::npos)
      ++WeaponCount;
    else if (schema.find("Armor") != std::string::npos)
      ++ArmorCount;
    else if (schema.find("Costume") != std::string::npos)
      ++HeroCount;
  }
  // Stays false while the request is pending and after any failure, and turns true only on the two
  // paths that return true.
  CanGetReward = false;
  // A chest of currencies alone skips the server request altogether.
  if (HeroCount + WeaponCount + ArmorCount < 1) {
    CanGetReward = true;
    co_return true;
  }
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetItemSlotCount>();
  // Only the storages this chest would add to are asked about.
  request.Check_Hero = HeroCount > 0;
  request.Check_Inventory_ArmorTab = ArmorCount > 0;
  request.Check_Inventory_WeaponTab = WeaponCount > 0;
  auto sending =
      CallProtocolAsync<RES_OutGame_MainMenu_GetItemSlotCount>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  if (!self || code != NetworkDefine::ResponseCode::Success || !body) co_return false;
  GameUtils::Log(base::Format(
      "UI_PopUp_Chapter_StarReward / heroes {0} of {1}/{2}, weapons {3} of {4}/{5}, armour {6} of {7}/{8}",
      HeroCount, body->CurrentCount_Hero, body->MaxSlotCount_Hero, WeaponCount,
      body->CurrentCount_Inventory_WeaponTab, body->MaxSlotCount_Inventory_WeaponTab, ArmorCount,
      body->CurrentCount_Inventory_ArmorTab, body->MaxSlotCount_Inventory_ArmorTab));
  const bool fits =
      Fits(HeroCount, {body->CurrentCount_Hero, body->MaxSlotCount_Hero}) &&
      Fits(WeaponCount, {body->CurrentCount_Inventory_WeaponTab, body->MaxSlotCount_Inventory_WeaponTab}) &&
      Fits(ArmorCount, {body->CurrentCount_Inventory_ArmorTab, body->MaxSlotCount_Inventory_ArmorTab});
  if (!fits) {
    if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
      if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
        dialog->SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close)
            .SetData("Inventory is Full Title", "Inventory is Full Description", false);
    co_return false;
  }
  CanGetReward = true;
  co_return true;
}

// Expects the room check to have passed already, since it does not repeat it. The popup closes on
// any answer, but the item list, the acquired flag and the reloads follow only a reported success.
engine::Task<void> UI_PopUp_Chapter_StarReward::Claim(bool isAdReward) {
  engine::Ref<UI_PopUp_Chapter_StarReward> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetStarReward>();
  request.chapter = _chapter;
  request.rewardIndex = _rewardIndex;
  request.isAdReward = isAdReward;
  // Copied before the wait so that the flag stored later names the chest that was requested, even
  // if SetView has switched the popup to another one meanwhile.
  const int32_t chapter = _chapter, index = _rewardIndex;
  auto sending =
      CallProtocolAsync<RES_OutGame_MainMenu_GetStarReward>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  if (!self) co_return;
  HuntingRewards::HideOpened(*gameObject());
  if (code != NetworkDefine::ResponseCode::Success || !body || !body->isSuccess) co_return;
  std::vector<MSP_ItemData> items;
  bool heroes = false;
  // What is shown comes from the server's answer, not from itemDataList. Empty entries and those
  // that do not decode are left out of the list.
  for (const RecordBytes& entry : body->rewardItems) {
    if (!entry || entry->empty()) continue;
    if (std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*entry)) {
      heroes = heroes || item->Schema.str() == "Costume";
      items.push_back(std::move(*item));
    }
  }
  if (UIPopUpManagerLink* popUps = HuntingRewards::PopUps())
    if (auto* list = popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true))
      list->SetData(items, nullptr);
  // Chapter 3, chest 1 is stored as IsStarRewardAcquired_3_1. The flag is written before the
  // parent's UpdateView runs.
  if (UserSecureDataManager* store = HuntingRewards::Store())
    store->SetData(base::Format("IsStarRewardAcquired_{0}_{1}", chapter, index), "TRUE");
  if (MainMenu_UI_Chapter_StarReward* chest = _parent.Get()) chest->UpdateView();
  // The chest's equipment and heroes join the hub's sets the lobby and the inventory read.
  HuntingRewards::ReloadItemsAndLobby();
  // The hero set is reloaded only when a hero was granted. No member is used after this wait, so
  // the popup needs no further test, and a failed reload is logged without undoing the claim.
  if (heroes) {
    Core* core = Core::Instance();
    if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
      try {
        auto reload = client->Protocol_OutGame_InitHeroDataset();
        co_await std::move(reload);
      } catch (const std::exception& e) {
        GameUtils::LogException(e);
      }
    }
  }
}

// Counts the rows of CellDataSet, not the single items in itemDataList.
int32_t UI_PopUp_Chapter_StarReward::GetNumberOfCells(engine::RecyclingScroller&) {
  return CellDataSet.Count();
}

float UI_PopUp_Chapter_StarReward::GetCellViewSize(engine::RecyclingScroller&, int32_t) { return RowHeight; }

// Returns null when the scroller's cell is not an item row, and the row unfilled when the index is
// out of range. A lone row is centred, while several rows align to the upper left.
engine::RecyclingCellView* UI_PopUp_Chapter_StarReward::GetCellView(engine::RecyclingScroller& list,
                                                                    int32_t dataIndex, int32_t) {
  auto* row = dynamic_cast<UI_Item_ItemRow_5*>(list.GetCellView(ItemPrefab));
  if (!row || dataIndex < 0 || dataIndex >= CellDataSet.Count()) return row;
  if (auto* group = row->gameObject()->GetComponent<engine::HorizontalLayoutGroup>())
    group->SetChildAlignment(CellDataSet.Count() > 1 ? engine::TextAnchor::UpperLeft
                                                     : engine::TextAnchor::MiddleCenter);
  // A hero entry opens the hero's description in preview, not the equipment's.
  row->SetData(dataIndex, CellDataSet.Item(dataIndex), nullptr, [](const MSP_ItemData& item) {
    OpenItemDetail(item, true);
    return true;
  });
  // The row is activated only after its data is set.
  row->gameObject()->SetActive(true);
  return row;
}

}  // namespace halvane
