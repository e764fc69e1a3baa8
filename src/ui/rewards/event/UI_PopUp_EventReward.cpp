/*
 * Runs the event reward popup, the marks of its stage strip and the lobby button that opens it.
 * Opening waits for SetDataAsync to refresh the saved records and pick a tab, then the drawing
 * methods work out from the saved flags and the mission progress what can be claimed. A claim runs
 * from Click_Btn_Checkin, directly or after a rewarded ad, to Claim, which stores the answered
 * flags and redraws before the reward is granted. Tabs, highlights and table entries share one
 * position, and rows and flags share the mission index. Coroutines that touch their object after a
 * wait hold a Ref and test it first.
 */
#include "ui/rewards/event/UI_PopUp_EventReward.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/Format.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "hub/Core.h"
#include "hub/EventRewardDataset.h"
#include "hub/OutGameProtocol.h"
#include "hub/RewardProgress.h"
#include "hub/RewardSchedule.h"
#include "hub/ShopLinks.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/lobby/LobbyLinks.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/daily/RewardViews.h"
#include "ui/rewards/grant/RewardGrant.h"

namespace halvane {

// Named apart: the library is built in unity batches.
namespace event_reward_view {
namespace {

// Localization keys, both filled with a single number: the stage under a mark, and the chapter of
// the strip.
constexpr std::string_view StageInfoKey = "UI_Tooltip_StageInfo";
constexpr std::string_view ChapterInfoKey = "UI_Tooltip_ChapterInfo";
constexpr double BackgroundTimeout = 10.0;
constexpr int32_t NormalStageClear =
    static_cast<int32_t>(EventRewardDataset::EventClearType::NormalStageClear);

// Null when the manager or its link is absent; callers test the result and skip the log, so a
// claim does not depend on it.
AppEventManager_KorvaLink* Korva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// Asked afresh at drawing, at polling and at the tap, since a video can become ready or stop being
// so between them. An event without an ad key has no video.
bool VideoReady(const EventRewardDataset& event) {
  Core* core = Core::Instance();
  return core && !event.ADKey.IsNull() && core->CheckShowAds_Video(event.ADKey.str());
}

// An index past the saved flags reads as not received, so a short record causes no out-of-range
// access.
bool FlagAt(const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }

// The length of ClearType sets how many missions an event has; an absent list counts as none.
size_t MissionCount(const EventRewardDataset& event) { return event.ClearType ? event.ClearType->size() : 0; }

// Some mission's flag is still clear, cleared or not; flags the record lacks are none of them.
bool HasSomethingLeft(const EventRewardDataset& event, const std::vector<bool>& received) {
  // Five missions with three saved flags test missions 0 to 2. An event with no saved record has
  // no flags at all, so it has nothing left and SetDataAsync passes over it.
  const size_t count = std::min(MissionCount(event), received.size());
  for (size_t i = 0; i < count; ++i)
    if (!received[i]) return true;
  return false;
}

// Reads mission k's clear value as chapter and stage: the texts "2" and "7" give (2, 7). A missing
// list, fewer than two values, a null text or one that does not parse gives nullopt, which callers
// must keep in place so that positions still match the missions.
std::optional<std::pair<int32_t, int32_t>> PairOf(const EventRewardDataset& event, size_t k) {
  if (!event.ClearValue || k >= event.ClearValue->size()) return std::nullopt;
  const base::List<base::Text>& values = (*event.ClearValue)[k];
  if (!values || values->size() < 2 || (*values)[0].IsNull() || (*values)[1].IsNull()) return std::nullopt;
  const auto chapter = UserDataText::TryParseInt32((*values)[0].str());
  const auto stage = UserDataText::TryParseInt32((*values)[1].str());
  if (!chapter || !stage) return std::nullopt;
  return std::make_pair(*chapter, *stage);
}

// The strip's mark a reward of the stage sits on: stages 0 and 1 on the first, stage s on mark s - 1.
int32_t MarkOfStage(int32_t stage) { return stage <= 1 ? 0 : stage - 1; }

// Accepts null, so a row or mark that has gone yields no rect and is skipped by the placing step.
engine::RectTransform* RectOf(engine::Component* c) {
  return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace
}  // namespace event_reward_view

using namespace event_reward_view;
using namespace reward_views;

// ---- Item_EventCheckStage ----

void Item_EventCheckStage::Awake() {
  // References that are already set are kept; the look-up by path fills just the empty ones.
  engine::GameObject* root = gameObject();
  if (!Obj_StageOff) Obj_StageOff = NodeAt(root, "Obj_StageOff");
  if (!Obj_StageOn) Obj_StageOn = NodeAt(root, "Obj_StageOn");
  if (!Obj_RewardStageOff) Obj_RewardStageOff = NodeAt(root, "Obj_RewardStageOff");
  if (!Obj_RewardStageOn) Obj_RewardStageOn = NodeAt(root, "Obj_RewardStageOn");
  if (!Obj_Text) Obj_Text = NodeAt(root, "Obj_Text");
  if (!Text_RewardStage)
    Text_RewardStage = ComponentAt<engine::TextMeshText>(root, "Obj_Text/Text_RewardStage");
}

// Shows one of four looks, by reward or plain stage and by cleared or not. It also hides the
// caption, so SetTextInfo has to come after it; a mark reused for a plain stage thereby loses its
// old caption.
void Item_EventCheckStage::SetEventStage(bool isReward, bool onOff) {
  SetShown(Obj_Text, false);
  if (isReward) {
    SetShown(Obj_StageOff, false);
    SetShown(Obj_StageOn, false);
    SetShown(Obj_RewardStageOn, onOff);
    SetShown(Obj_RewardStageOff, !onOff);
  } else {
    SetShown(Obj_RewardStageOn, false);
    SetShown(Obj_RewardStageOff, false);
    SetShown(Obj_StageOn, onOff);
    SetShown(Obj_StageOff, !onOff);
  }
}

void Item_EventCheckStage::SetTextInfo(const std::string& text) {
  SetShown(Obj_Text, true);
  if (Text_RewardStage) UiText::SetLocalizeText(Text_RewardStage.Get(), text);
}

// ---- UI_PopUp_EventReward ----

float UI_PopUp_EventReward::SliderValue(float cleared, float total) {
  // A strip of one stage has no span to divide: it is full once that stage is cleared.
  if (total <= 1) return cleared >= 1 ? 1.0f : 0.0f;
  // The bar spans the gaps between stages, one fewer than the stages. With 3 of 5 cleared it
  // stands at 2 / 4 = 0.5, with 1 cleared still at 0, and with 5 at 1. The upper bound of max(0,
  // cleared) keeps the clamp's limits in order for a negative count.
  const float done = std::clamp(cleared - 1, 0.0f, std::max(0.0f, cleared));
  return std::clamp(done / (total - 1), 0.0f, 1.0f);
}

void UI_PopUp_EventReward::Awake() {
  engine::GameObject* root = gameObject();
  BG_Event = ComponentAt<engine::Image>(root, "Panel/BG_Event");
  Obj_EventRewardItem = NodeAt(root, "Panel/Obj_EventRewardItem");
  btn_canReceive_Ads = NodeAt(root, "Panel/btn_canReceive_Ads");
  btn_canReceive = NodeAt(root, "Panel/btn_canReceive");
  btn_cannotReceive = NodeAt(root, "Panel/btn_cannotReceive");
  ui_Tab = ComponentAt<UI_Tab>(root, "Panel/Tabs/ui_Tab");
  Text_NameKey = ComponentAt<engine::TextMeshText>(root, "Panel/Text_NameKey");
  Text_DescriptionKey = ComponentAt<engine::TextMeshText>(root, "Panel/Text_DescriptionKey");
  Slider_EventReward = ComponentAt<engine::Slider>(root, "Panel/Slider_EventReward");
  Obj_Chapter = NodeAt(root, "Panel/Obj_Chapter");
  Text_Chapter = ComponentAt<engine::TextMeshText>(root, "Panel/Obj_Chapter/Text_Chapter");
  Obj_StageReward = NodeAt(root, "Panel/Obj_StageReward");
  // Children are taken in sibling order, and the place in this list is the mission index used for
  // items, flags and anchors. Reordering the rows in the template therefore changes which mission
  // a row shows. A child without the component takes no index.
  item_EventRewardList.clear();
  if (engine::GameObject* rows = Obj_EventRewardItem.Get())
    for (int32_t i = 0; i < rows->transform()->childCount(); ++i)
      if (auto* row = rows->transform()->GetChild(i)->gameObject()->GetComponent<Item_EventReward>())
        item_EventRewardList.emplace_back(row);
  // Place m in this list stands for stage m + 1, so the marks have to be in stage order under
  // their parent.
  item_EventCheckStageList.clear();
  if (engine::Transform* marks = FindNode(root, "Panel/Obj_StageReward/Marks"))
    for (int32_t i = 0; i < marks->childCount(); ++i)
      if (auto* mark = marks->GetChild(i)->gameObject()->GetComponent<Item_EventCheckStage>())
        item_EventCheckStageList.emplace_back(mark);
  obj_highlight.clear();
  // Needs ui_Tab from the look-up above. The highlights get one entry per tab path, found or not,
  // so that their index stays the tab position.
  if (UI_Tab* tabs = ui_Tab.Get()) {
    for (size_t i = 0; i < tabs->tabPaths.size(); ++i) {
      obj_highlight.push_back(NodeAt(tabs->gameObject(), tabs->tabPaths[i] + "/Highlight"));
      // Captured by value, so the handler keeps its own tab position after the loop moves on.
      const auto position = static_cast<int32_t>(i);
      OnTap(tabs->gameObject(), tabs->tabPaths[i], [this, position] { Click_Tab(position); });
    }
  }
  OnTap(root, "Panel/btn_canReceive", [this] { Click_Btn_Checkin(); });
  // Both claim buttons lead to the same handler; whether an ad comes first is decided there from
  // the current mission, not from the button tapped.
  OnTap(root, "Panel/btn_canReceive_Ads", [this] { Click_Btn_Checkin(); });
  OnTap(root, "Panel/btn_close", [this] { Click_Close(); });
  if (auto* view = root->GetComponent<UIPopUpVisible>()) {
    // New events replace whatever the view held, so this has to happen before the subscription
    // below or OnHidden would be lost.
    view->ShowCallback = std::make_unique<engine::Event<>>();
    view->HideCallback = std::make_unique<engine::Event<>>();
    view->HideCallback->Subscribe([this] { OnHidden(); });
  }
}

void UI_PopUp_EventReward::OnDestroy() {
  _disposable.Dispose();
  placing_.Dispose();
}

// Walks the table in its own order and counts null entries too, the same way the tab texts and
// highlights are counted. A negative position, one past the end or a null entry gives nullptr.
std::shared_ptr<EventRewardDataset> UI_PopUp_EventReward::EventAt(int32_t position) {
  Core* core = Core::Instance();
  if (!core || position < 0) return nullptr;
  const auto& table = core->GetEventRewardDataset();
  int32_t p = 0;
  for (const auto& [key, event] : table)
    if (p++ == position) return event;
  return nullptr;
}

// No store and no saved record both give an empty list. CurrentReward then finds no flag to go by
// and offers nothing.
std::vector<bool> UI_PopUp_EventReward::ReceivedOf(const EventRewardDataset& event) {
  UserSecureDataManager* store = Store();
  if (!store) return {};
  const std::optional<EventRewardData> saved =
      store->GetEventRewardData(event.EventKey.str(), event.EventPeriodIndex);
  return saved ? saved->receivedReward : std::vector<bool>();
}

// The overload is chosen by argument type: a bool opens the popup, while an int32_t just draws
// that tab. Returns false when nothing is to be shown or the popup was destroyed during the wait.
engine::Task<bool> UI_PopUp_EventReward::SetView(bool fromMainMenu) {
  engine::Ref<UI_PopUp_EventReward> self(this);
  fromMain = fromMainMenu;
  auto choosing = SetDataAsync();
  const bool chosen = co_await std::move(choosing);
  if (!self || !chosen) co_return false;
  // SetDataAsync has set currentTabIndex by now, so the first drawing is already of the chosen
  // tab.
  self->gameObject()->SetActive(true);
  self->SetView(self->currentTabIndex);
  co_return true;
}

// Refreshes the records one after another and stops at the first event with an unreceived mission,
// so later events are not looked up here. With events A (all received), B and C (both with
// something left), B is chosen and C is not asked for.
engine::Task<bool> UI_PopUp_EventReward::SetDataAsync() {
  engine::Ref<UI_PopUp_EventReward> self(this);
  Core* core = Core::Instance();
  const auto hide = [] {
    if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
  };
  if (!core || core->GetEventRewardDataset().empty()) {
    hide();
    co_return false;
  }
  // A copy: the look-ups below resume on later frames.
  std::vector<std::pair<std::string, std::shared_ptr<EventRewardDataset>>> events;
  for (const auto& [key, event] : core->GetEventRewardDataset()) events.emplace_back(key, event);
  // Null entries are counted as well, which keeps the tab count equal to the range EventAt
  // accepts.
  if (UI_Tab* tabs = ui_Tab.Get()) tabs->Init_TabOpened(static_cast<int32_t>(events.size()));
  int32_t chosen = -1;
  for (size_t p = 0; p < events.size(); ++p) {
    const auto& [key, event] = events[p];
    if (!event) continue;
    auto lookingUp = core->UpdateEventRewardDataAsync(key, event->EventPeriodIndex);
    co_await std::move(lookingUp);
    if (!self) co_return false;
    // Fetched again after the wait, as the pointer taken before it may no longer hold.
    core = Core::Instance();
    if (!core) co_return false;
    if (HasSomethingLeft(*event, self->ReceivedOf(*event))) {
      chosen = static_cast<int32_t>(p);
      break;
    }
  }
  // Everything is received. Opened by the main menu, the popup hides itself; opened by the
  // player's tap, it shows the last event, for example position 2 of three.
  if (chosen < 0) {
    if (self->fromMain) {
      hide();
      co_return false;
    }
    chosen = static_cast<int32_t>(events.size()) - 1;
  }
  self->currentTabIndex = chosen;
  if (UI_Tab* tabs = self->ui_Tab.Get()) tabs->OnTabButtonClicked(chosen);
  co_return true;
}

void UI_PopUp_EventReward::SetView(int32_t tabIndex) {
  // Set before the tab control is told, so a Click_Tab for this same position returns at once
  // instead of drawing again.
  currentTabIndex = tabIndex;
  if (UI_Tab* tabs = ui_Tab.Get()) {
    tabs->OnTabButtonClicked(tabIndex);
    int32_t p = 0;
    if (Core* core = Core::Instance())
      for (const auto& [key, event] : core->GetEventRewardDataset()) {
        if (event) tabs->SetText(p, event->NameKey.str());
        // Advances past a null event too; otherwise the names after it would land one tab too
        // early.
        ++p;
      }
  }
  SetView_Tab(currentTabIndex);
  CheckHighlight();
}

// A tap on the tab already shown does nothing, which also leaves a running wait for a video
// untouched.
void UI_PopUp_EventReward::Click_Tab(int32_t tabIndex) {
  if (tabIndex == currentTabIndex) return;
  SetView(tabIndex);
}

// Draws from the saved record as it stands, with no request to the server. A position without an
// event leaves the previous view on screen.
void UI_PopUp_EventReward::SetView_Tab(int32_t index) {
  const std::shared_ptr<EventRewardDataset> event = EventAt(index);
  if (!event) return;
  Core* core = Core::Instance();
  if (BG_Event && core && core->addressableAssetManager && !event->BG.IsNull() && !event->BG.str().empty())
    core->addressableAssetManager->LoadAndAttachSpriteQueuing(BG_Event.Get(), event->BG.str(),
                                                              BackgroundTimeout);
  SetView_Tab(*event, ReceivedOf(*event));
}

// Finds the one mission that can be claimed now: the lowest index that is cleared and not
// received. With flags {true, false, false} and all three missions cleared, that is mission 1;
// mission 2 gets its turn after the claim is saved. The buttons, the tap check and the claim all
// go by this method.
UI_PopUp_EventReward::Current UI_PopUp_EventReward::CurrentReward(const EventRewardDataset& event,
                                                                  const std::vector<bool>& received) {
  Current current;
  UserSecureDataManager* store = Store();
  if (!store) return current;
  StoredRewardProgress progress(*store, Core::Instance() ? Core::Instance()->mspManager.Get() : nullptr);
  // A mission past the end of the saved flags is not offered: the server has not answered for it.
  const size_t count = std::min(MissionCount(event), received.size());
  for (size_t i = 0; i < count; ++i) {
    if (received[i] || !event.CheckClear(progress, static_cast<int32_t>(i))) continue;
    current.canReceive = true;
    current.index = static_cast<int32_t>(i);
    // A missing or short RewardGetType list means a claim without an ad.
    current.fromAds =
        event.RewardGetType && i < event.RewardGetType->size() && (*event.RewardGetType)[i] == 1;
    break;
  }
  return current;
}

// Exactly one of the three buttons ends up shown. A mission that needs an ad shows the ad button
// while a video is ready and the cannot-claim look until then.
void UI_PopUp_EventReward::SetButtons(const EventRewardDataset& event, const Current& current) {
  const bool video = current.fromAds && VideoReady(event);
  SetShown(btn_canReceive, current.canReceive && !current.fromAds);
  SetShown(btn_canReceive_Ads, current.canReceive && current.fromAds && video);
  // The cannot-claim look only where nothing can be claimed now.
  SetShown(btn_cannotReceive, !current.canReceive || (current.fromAds && !video));
}

void UI_PopUp_EventReward::SetView_Tab(const EventRewardDataset& event, const std::vector<bool>& received) {
  UserSecureDataManager* store = Store();
  Core* core = Core::Instance();
  if (!store || !core) return;
  StoredRewardProgress progress(*store, core->mspManager.Get());
  if (Text_NameKey) UiText::I2Format(Text_NameKey.Get(), event.NameKey.str());

  const Current current = CurrentReward(event, received);
  const auto [cleared, total] = event.GetClearRate(progress);
  if (engine::Slider* slider = Slider_EventReward.Get())
    slider->SetValueWithoutNotify(SliderValue(cleared, total));

  SetButtons(event, current);
  // Ends the wait started by an earlier drawing, so a poll for a previous tab or mission does not
  // run on beside the new one.
  _disposable.Dispose();
  // The reward is earned but no video is ready, so the popup polls until there is one. The buttons
  // then change without a redraw of the whole tab.
  if (current.canReceive && current.fromAds && !VideoReady(event)) {
    engine::Ref<UI_PopUp_EventReward> self(this);
    const std::string eventKey = event.EventKey.str();
    _disposable = engine::Interval(
        AdWaitSeconds,
        [self, eventKey, current](int64_t) {
          UI_PopUp_EventReward* popup = self.Get();
          if (!popup) return;
          // The event is looked up again on each tick and compared by key, so buttons of another
          // event are not switched by this poll.
          const std::shared_ptr<EventRewardDataset> shown = popup->EventAt(popup->currentTabIndex);
          if (!shown || shown->EventKey.str() != eventKey || !VideoReady(*shown)) return;
          popup->SetButtons(*shown, current);
          // Comes last, because it ends the very timer whose callback is running.
          popup->_disposable.Dispose();
        },
        engine::TimeKind::Unscaled);
    _disposable.AddTo(this, engine::EndOn::Destroy);
  }

  // The rows: the first claimable one lit, every other unreceived one locked.
  bool litOne = false;
  const size_t items = event.ItemIds ? event.ItemIds->size() : 0;
  for (size_t r = 0; r < item_EventRewardList.size(); ++r) {
    Item_EventReward* row = item_EventRewardList[r].Get();
    if (!row) continue;
    // The template can hold more rows than the event has items; the surplus rows are hidden.
    if (r >= items) {
      row->gameObject()->SetActive(false);
      continue;
    }
    row->SetView_DefaultInfo(static_cast<int32_t>(r), TextAt(event.ItemIds, r), TextAt(event.ItemSchema, r),
                             FloatAt(event.ItemCounts, r));
    row->gameObject()->SetActive(true);
    if (!event.CheckClear(progress, static_cast<int32_t>(r))) {
      row->SetView_Received(Item_DailyBonus::ViewType::CannotReceive);
    } else if (FlagAt(received, r)) {
      // With all missions cleared, flags {true, false, false} give received, claimable and locked.
      // A row past the saved flags stays locked, by the same limit as in CurrentReward, so the lit
      // row is the mission a tap will claim.
      row->SetView_Received(Item_DailyBonus::ViewType::Received);
    } else if (!litOne && r < received.size()) {
      row->SetView_Received(Item_DailyBonus::ViewType::CanReceive);
      litOne = true;
    } else {
      row->SetView_Received(Item_DailyBonus::ViewType::CannotReceive);
    }
  }

  // The stage strip, for events of stage clears only.
  const bool strip = event.GetMainClearType() == NormalStageClear;
  SetShown(Obj_StageReward, strip);
  if (!strip) return;
  std::vector<std::optional<std::pair<int32_t, int32_t>>> pairs;
  // One entry per mission, readable or not, so that entry k still belongs to row k.
  for (size_t k = 0; k < MissionCount(event); ++k) pairs.push_back(PairOf(event, k));
  // The first entry gives the chapter and the last one the length of the strip, so without both
  // there is nothing to draw. An unreadable entry between them costs just its own reward mark.
  if (pairs.empty() || !pairs.front() || !pairs.back()) {
    SetShown(Obj_Chapter, false);
    for (const auto& mark : item_EventCheckStageList)
      if (mark) mark->gameObject()->SetActive(false);
    return;
  }
  const int32_t chapter = pairs.front()->first;
  // The chapter caption is shown when the first and last missions name the same chapter.
  SetShown(Obj_Chapter, chapter == pairs.back()->first);
  if (Text_Chapter) UiText::I2Format(Text_Chapter.Get(), ChapterInfoKey, {chapter});
  const int32_t lastStage = pairs.back()->second;
  std::vector<int32_t> anchors;
  for (size_t m = 0; m < item_EventCheckStageList.size(); ++m) {
    Item_EventCheckStage* mark = item_EventCheckStageList[m].Get();
    if (!mark) continue;
    const auto markIndex = static_cast<int32_t>(m);
    // The last mission's stage sets the length: with stage 5, marks 0 to 4 stand for stages 1 to 5
    // and the rest are hidden.
    if (markIndex >= lastStage) {
      mark->gameObject()->SetActive(false);
      continue;
    }
    mark->gameObject()->SetActive(true);
    // Mark 0 holds the rewards of stage 0 (the start of the game) and of stage 1, which it is
    // captioned with; mark m the rewards of stage m + 1.
    std::optional<int32_t> firstStage;
    // Several missions can share a mark; the first one decides the caption. Missions of stages 0
    // and 1 both sit on mark 0, and either way it reads stage 1.
    for (const auto& pair : pairs)
      if (pair && MarkOfStage(pair->second) == markIndex) {
        firstStage = pair->second;
        break;
      }
    mark->SetEventStage(firstStage.has_value(),
                        progress.CheckStageClear(RewardProgress::StageKey(chapter, markIndex + 1)));
    if (!firstStage) continue;
    const int32_t caption = *firstStage == 0 ? 1 : *firstStage;
    mark->SetTextInfo(GameUtils::I2Format(StageInfoKey, {caption}));
  }
  // Each reward row floats above the mark of its own stage; a row whose stage has no shown mark
  // stays where the template put it.
  for (const auto& pair : pairs) {
    const int32_t m = pair ? MarkOfStage(pair->second) : -1;
    const bool shown = m >= 0 && m < lastStage && static_cast<size_t>(m) < item_EventCheckStageList.size() &&
                       item_EventCheckStageList[static_cast<size_t>(m)];
    // Missions of stages 0, 3 and 5 give anchors 0, 2 and 4. The -1 is stored rather than skipped,
    // because the index in this list is the row index.
    anchors.push_back(shown ? m : -1);
  }

  // A frame later, once the marks are laid out, each row floats above its mark.
  placing_.Dispose();
  engine::Ref<UI_PopUp_EventReward> self(this);
  // Holds a Ref and its own copy of the anchors, as the method has returned by the time this runs.
  placing_ = engine::Timer(
      0.0,
      [self, anchors] {
        UI_PopUp_EventReward* popup = self.Get();
        if (!popup) return;
        for (size_t k = 0; k < anchors.size() && k < popup->item_EventRewardList.size(); ++k) {
          // Must be tested before the anchor is used as an index below; a -1 cast to size_t would
          // be far outside the list.
          if (anchors[k] < 0) continue;
          engine::RectTransform* row = RectOf(popup->item_EventRewardList[k].Get());
          engine::RectTransform* mark =
              RectOf(popup->item_EventCheckStageList[static_cast<size_t>(anchors[k])].Get());
          if (!row || !mark) continue;
          // Marks and rows share one frame of reference in the template.
          row->SetAnchoredPosition(
              {mark->anchoredPosition().x + RowOffsetX, mark->anchoredPosition().y + RowOffsetY});
        }
      },
      engine::TimeKind::Unscaled);
  placing_.AddTo(this, engine::EndOn::Destroy);
}

// Marks the other tabs where something can be claimed; the shown tab is left out, since its
// buttons already tell. Highlights are cleared first, so none stays lit if the store or the core
// is absent. It relies on currentTabIndex being up to date.
void UI_PopUp_EventReward::CheckHighlight() {
  for (const auto& mark : obj_highlight) SetShown(mark, false);
  UserSecureDataManager* store = Store();
  Core* core = Core::Instance();
  if (!store || !core) return;
  StoredRewardProgress progress(*store, core->mspManager.Get());
  int32_t p = 0;
  for (const auto& [key, event] : core->GetEventRewardDataset()) {
    if (p != currentTabIndex && event && event->CheckCanGet(progress) &&
        static_cast<size_t>(p) < obj_highlight.size())
      SetShown(obj_highlight[static_cast<size_t>(p)], true);
    ++p;
  }
}

// Besides a claimable mission, the grant code has to accept the reward's schema; otherwise the tap
// is dropped before a request is sent.
bool UI_PopUp_EventReward::CheckCanReceive() {
  const std::shared_ptr<EventRewardDataset> event = EventAt(currentTabIndex);
  if (!event) return false;
  const Current current = CurrentReward(*event, ReceivedOf(*event));
  if (!current.canReceive) return false;
  return RewardGrant::CheckCanReceive(TextAt(event->ItemSchema, static_cast<size_t>(current.index)));
}

void UI_PopUp_EventReward::Click_Btn_Checkin() {
  // A second tap while the claim is on its way would only be refused as a duplicate.
  if (claiming_ || !CheckCanReceive()) return;
  const std::shared_ptr<EventRewardDataset> event = EventAt(currentTabIndex);
  UserSecureDataManager* store = Store();
  if (!event || !store) return;
  // Key, period and index are copied now, so a claim that follows an ad still names the reward
  // that was tapped, even if another tab is shown by then.
  const std::string eventKey = event->EventKey.str();
  const int32_t periodIndex = event->EventPeriodIndex;
  if (!store->GetEventRewardData(eventKey, periodIndex)) {
    GameUtils::Error("이벤트팝업 receiveData is null");
    return;
  }
  const Current current = CurrentReward(*event, ReceivedOf(*event));
  const int32_t rewardIndex = std::max(0, current.index);
  // A mission without an ad is claimed straight away; the rest of the method is for the ad path.
  if (!current.fromAds) {
    Claim(eventKey, periodIndex, rewardIndex).Forget();
    return;
  }
  const std::string adKey = event->ADKey.str();
  Core* core = Core::Instance();
  if (!core || !VideoReady(*event) || !core->appLovinMaxManager) return;
  engine::Ref<UI_PopUp_EventReward> self(this);
  // Registered before the ad is shown, so the action is in place when the ad ends. The completion
  // is logged without the popup, while the claim needs it alive.
  core->appLovinMaxManager->SetActionAfterAds([self, adKey, eventKey, periodIndex, rewardIndex] {
    if (AppEventManager_KorvaLink* korva = Korva()) korva->LogEvent_Ads_Rewarded_Complete(adKey);
    if (UI_PopUp_EventReward* popup = self.Get()) popup->Claim(eventKey, periodIndex, rewardIndex).Forget();
  });
  if (AppEventManager_KorvaLink* korva = Korva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
  core->appLovinMaxManager->ShowRewardedAd();
}

// Takes the key by value, because the coroutine outlives the tap handler that started it.
engine::Task<void> UI_PopUp_EventReward::Claim(std::string eventKey, int32_t periodIndex,
                                               int32_t rewardIndex) {
  engine::Ref<UI_PopUp_EventReward> self(this);
  Core* core = Core::Instance();
  OutGameServerLink* server = core ? core->outGameServer.Get() : nullptr;
  if (!server) co_return;
  // Set after the server check, so leaving early does not keep the button blocked.
  claiming_ = true;
  REQ_OutGame_MainMenu_GetEventReward request;
  request.requestType = REQ_OutGame_MainMenu_GetEventReward::RequestType::GetReward;
  request.eventKey = eventKey;
  request.eventPeriodIndex = periodIndex;
  request.rewardTargetIndex = rewardIndex;
  auto sending = server->GetEventReward(std::move(request));
  const auto answer = co_await std::move(sending);
  if (!self) co_return;
  // Cleared before the answer is judged, so a failed request can be tried again with another tap.
  self->claiming_ = false;
  if (!answer.IsSuccess()) {
    GameUtils::Error(
        base::Format("이벤트 보상 획득 시도 실패 코드:{0} 데이터:{1}", answer.responseCode, eventKey));
    co_return;
  }
  UserSecureDataManager* store = Store();
  if (!store || !Core::Instance()) co_return;
  // The answer's flags replace the saved ones even when the body reports no success, so a refused
  // claim still brings the view in line with the server.
  EventRewardData record;
  record.eventKey = base::Text(answer.body.eventKey);
  record.receivedReward = answer.body.ReceivedRewardList;
  store->SetEventRewardData(answer.body.eventKey, answer.body.eventPeriodIndex, record);
  // Needs the record saved above, since drawing reads the flags from the store; the next mission
  // becomes claimable here.
  self->SetView(self->currentTabIndex);
  // Logging and granting wait for the body's own success flag, which is separate from the success
  // of the request tested earlier.
  if (!answer.body.isSuccess) co_return;
  if (AppEventManager_KorvaLink* korva = Korva())
    korva->LogEvent_EventRewardGet(answer.body.eventKey, rewardIndex);
  RewardGrant::Apply(RewardGrantAnswer::From(answer.body));
}

// Opened from the main menu, closing blocks touches until Close has finished the tutorial check;
// Close lifts the block under the same fromMain condition.
void UI_PopUp_EventReward::Click_Close() {
  if (fromMain)
    if (ShopProtocolLink* client = ShopProtocolLink::Instance())
      client->SetForceSemiTouchBlockedLoading(true);
  Close().Forget();
}

engine::Task<void> UI_PopUp_EventReward::Close() {
  // Copied before hiding. Past that point the coroutine uses locals and global links, not members,
  // so it can finish and lift the block even if the popup is gone.
  const bool wasFromMain = fromMain;
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(Name);
  if (!wasFromMain) co_return;
  auto checking = LobbyTutorialLink::Current().CheckAndPlayTutorialAsync(false);
  co_await std::move(checking);
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) client->SetForceSemiTouchBlockedLoading(false);
}

// Runs through the view's hide callback. The lobby's highlight is refreshed because a claim may
// have changed it, and the wait for a video ends with the popup.
void UI_PopUp_EventReward::OnHidden() {
  MainMenu* lobby = MainMenu::Instance();
  if (lobby && lobby->ui_Right) lobby->ui_Right->CheckEventHighlight();
  _disposable.Dispose();
}

void UI_PopUp_EventReward::Test_SetData() {
  Core* core = Core::Instance();
  if (!core) return;
  // A sample that fails to parse is reported, and the table stays as it was.
  try {
    auto sample = std::make_shared<EventRewardDataset>(
        RewardSchedule::ParseEntry<EventRewardDataset>(EventRewardDataset::DummyStr));
    core->Test_AddEventRewardData(std::move(sample));
  } catch (const std::exception& e) {
    GameUtils::ReportException(e);
  }
}

// ---- UI_Button_EventReward ----

void UI_Button_EventReward::Awake() {
  engine::GameObject* root = gameObject();
  if (!obj_highlight) obj_highlight = NodeAt(root, "Highlight");
  if (!animator) animator = root->GetComponent<engine::Animator>();
  OnTap(root, "", [this] { OnButtonClicked(); });
}

void UI_Button_EventReward::OnEnable() {
  // The animation stays off until the look-ups have answered, so the button does not keep an old
  // signal after being enabled again.
  SetAnimator(false);
  CheckHighlight().Forget();
}

void UI_Button_EventReward::SetAnimator(bool on) {
  if (engine::Animator* a = animator.Get()) a->SetBool("Start", on);
}

// Hides the button when there are no events. Otherwise it refreshes the record of each event and
// judges just once at the end, so the highlight reflects them all.
engine::Task<void> UI_Button_EventReward::CheckHighlight() {
  engine::Ref<UI_Button_EventReward> self(this);
  Core* core = Core::Instance();
  if (!core) co_return;
  if (core->GetEventRewardDataset().empty()) {
    gameObject()->SetActive(false);
    co_return;
  }
  // Keys and periods are copied, because the loop below waits between entries and the table could
  // change under an open iteration.
  std::vector<std::pair<std::string, int32_t>> events;
  for (const auto& [key, event] : core->GetEventRewardDataset())
    if (event) events.emplace_back(key, event->EventPeriodIndex);
  for (const auto& [key, period] : events) {
    auto lookingUp = core->UpdateEventRewardDataAsync(key, period);
    co_await std::move(lookingUp);
    core = Core::Instance();
    if (!self || !core) co_return;
  }
  const bool on = core->CheckCanGetEventReward();
  SetShown(self->obj_highlight, on);
  self->SetAnimator(on);
}

void UI_Button_EventReward::OnButtonClicked() {
  UIPopUpManagerLink* popUps = PopUps();
  // Passes false, so with everything received the player still gets the last event instead of a
  // popup that hides itself.
  if (auto* popup =
          popUps ? popUps->ShowAndGet<UI_PopUp_EventReward>(UI_PopUp_EventReward::Name, true) : nullptr)
    popup->SetView(false).Forget();
}

}  // namespace halvane
