/*
 * Keeps the lobby's idle-reward chest in step with the server's answer and opens its popups. A
 * lookup fills the amounts, items and start ticks through ApplyLookup, then UpdateRewardView
 * starts a one-second ticker that derives the elapsed time and stages the chest picture.
 * UpdateView and both area clicks run that lookup, and a claim ends in OnRewardClaimed, which
 * pulses the chest and looks up again. Init has to read the thresholds and pictures before the
 * chest can be staged. Coroutines hold a Ref to the panel and test it before going on after a
 * wait, because the panel can be destroyed meanwhile.
 */
#include "ui/lobby/MainMenu_UI_AutoPlay.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/lobby/AutoPlayLinks.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_ActorsViewr.h"

namespace halvane {

namespace {

// Integer division of a tick difference by this drops the part second: 905,000,000 ticks become 90
// seconds.
constexpr int64_t PanelTicksPerSecond = 10'000'000;

// Null stands for no hub, no table manager or no such row alike; callers then leave their present
// values in place.
RecordPtr<MSP_AutoReward> PanelAutoRewardRow(std::string_view key) {
  Core* core = Core::Instance();
  if (!core || !core->mspManager) return nullptr;
  auto& rows = core->mspManager->AutoReward();
  const auto it = rows.find(std::string(key));
  return it != rows.end() ? it->second : nullptr;
}

// Falls back to chapter 1 while the hub or the save data is absent, so a chapter key can be built
// in any case.
int32_t PanelMaxClearedChapter() {
  Core* core = Core::Instance();
  return core && core->userSecureDataManager
             ? core->userSecureDataManager->GetData_Int("MaxClearedChapter", 1)
             : 1;
}

UIPopUpManagerLink* PanelPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// A lock without a rule guards nothing; no lock, nothing either.
bool PanelIsOpen(UI_Level_Lock* lock) {
  if (!lock) return true;
  SystemOpenInfo* rule = lock->TryGetSystemOpen();
  return !rule || rule->CheckToOpen();
}

}  // namespace

base::Vector3 MainMenu_UI_AutoPlay::RewardPosition() const {
  if (engine::Image* image = img_Reward.Get()) return image->transform()->position();
  return transform() ? transform()->position() : base::Vector3();
}

// The flag is set before the rows are read, so the tables must be loaded by the first call: later
// calls skip them and only initialise the viewer again.
void MainMenu_UI_AutoPlay::Init() {
  if (!_initialize) {
    _initialize = true;
    if (auto row = PanelAutoRewardRow(QuickLootAdKey)) _adKey = row->Var_5.str();
    if (auto row = PanelAutoRewardRow(IconChangeKey)) {
      try {
        const nlohmann::json icons = nlohmann::json::parse(row->Var_5.str());
        _sprite_Reward.clear();
        if (icons.is_array())
          for (const auto& entry : icons) {
            // An entry without a leading string still adds a bare "Icons/", which keeps list
            // positions equal to stages: [["a"],[],["c"]] gives "Icons/a", "Icons/", "Icons/c".
            std::string first;
            if (entry.is_array() && !entry.empty() && entry[0].is_string())
              first = entry[0].get<std::string>();
            _sprite_Reward.push_back("Icons/" + first);
          }
      } catch (const std::exception& e) {
        // Drops a half-read list, so RefreshSprite finds fewer than three pictures and leaves the
        // chest alone.
        _sprite_Reward.clear();
        GameUtils::LogException(e);
      }
      _rewardTimeData.clear();
      if (row->Var_3) _rewardTimeData.assign(row->Var_3->begin(), row->Var_3->end());
    }
    // Two thresholds divide time into three stages, hence the unequal counts.
    if (_rewardTimeData.size() < 2 || _sprite_Reward.size() < 3)
      GameUtils::Warning(std::string("MainMenu_UI_AutoPlay / ") + std::string(IconChangeKey) +
                         " needs two thresholds and three pictures: the chest keeps its picture");
  }
  if (MainMenu_UI_AutoPlay_ActorsViewr* viewer = _autoPlayActorsViewr.Get()) viewer->Init();
}

void MainMenu_UI_AutoPlay::UpdateView() { UpdateViewAsync().Forget(); }

engine::Task<void> MainMenu_UI_AutoPlay::UpdateViewAsync() {
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  try {
    auto chapter = RefreshAutoReward();
    // The steps run strictly in turn, and an exception in one skips those after it.
    co_await std::move(chapter);
    if (!self) co_return;
    auto stages = getStageDataItem();
    co_await std::move(stages);
    if (!self) co_return;
    auto lookup = Protocol_OutGame_AutoReward();
    co_await std::move(lookup);
  } catch (const std::exception& e) {
    // The panel keeps what it had.
    GameUtils::LogException(e);
  }
}

void MainMenu_UI_AutoPlay::RefreshToAotoPlayActor() {
  const int32_t chapter = PanelMaxClearedChapter();
  if (MainMenu_UI_AutoPlay_ActorsViewr* viewer = _autoPlayActorsViewr.Get()) {
    viewer->Init();
    viewer->SetView(chapter);
  }
}

// Finishes without waiting for anything. A cleared chapter of 7 looks up "AutoReward_Chapter_7";
// when that row is missing, the row held before stays.
engine::Task<void> MainMenu_UI_AutoPlay::RefreshAutoReward() {
  if (auto row = PanelAutoRewardRow(std::string(ChapterKeyPrefix) + std::to_string(PanelMaxClearedChapter())))
    _currentAutoReward = row;
  co_return;
}

engine::Task<void> MainMenu_UI_AutoPlay::getStageDataItem() {
  Core* core = Core::Instance();
  auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client) co_return;
  std::vector<REQ_General_GetData_Control> list;
  list.emplace_back(true, base::Text(), base::Text("StageClearData"));
  // The callback ignores the answer and nothing is returned: UpdateViewAsync only waits for the
  // request to finish before it starts the lookup.
  auto reading = client->GetDataAsync(list, [](const RES_General_GetData&) {});
  co_await std::move(reading);
}

engine::Task<bool> MainMenu_UI_AutoPlay::Protocol_OutGame_AutoReward() {
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  auto sending = CallProtocolAsync<RES_OutGame_AutoReward_Lookup>(
      RequestBase::GetRequest<REQ_OutGame_AutoReward_Lookup>(), NetworkDefine::LoadingType::Semi);
  auto [code, body] = co_await std::move(sending);
  // The Ref is tested first, since the members below may be touched only while the panel exists. A
  // failed answer leaves the old amounts and the running ticker as they are.
  if (!self || code != NetworkDefine::ResponseCode::Success || !body) co_return false;
  // Success without a reward is applied as a default-built answer and still counts as true.
  ApplyLookup(body->reward.value_or(RES_OutGame_AutoReward_Lookup_Data{}));
  UpdateRewardView();
  co_return true;
}

void MainMenu_UI_AutoPlay::ApplyLookup(const RES_OutGame_AutoReward_Lookup_Data& reward) {
  reward_Gold = reward.reward_Item_ETC_Gold;
  reward_Exp0 = reward.reward_Item_ETC_Hero_Exp_0;
  reward_Exp1 = reward.reward_Item_ETC_Hero_Exp_1;
  _startTicks = reward.startTicks;
  // Cleared first, so that repeated lookups replace the items and do not pile them up.
  reward_Item.clear();
  for (const RecordBytes& entry : reward.reward_Equipments) {
    if (!entry || entry->empty()) continue;
    std::string error;
    // One undecodable entry costs only itself: it is logged and the rest are still taken.
    if (std::optional<MSP_ItemData> item = serialization::Decode<MSP_ItemData>(*entry, &error))
      reward_Item.push_back(std::move(*item));
    else
      GameUtils::Warning("MainMenu_UI_AutoPlay / an equipment entry that does not decode: " + error);
  }
}

void MainMenu_UI_AutoPlay::UpdateRewardView() {
  // The old ticker goes first; otherwise each further lookup would leave one more running.
  timer.Dispose();
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  auto tick = [self](int64_t) {
    MainMenu_UI_AutoPlay* panel = self.Get();
    if (!panel) return;
    // Worked out afresh from the game clock each time, not counted up, so a late or missed tick
    // causes no drift.
    panel->overSecond = (GameUtils::GetGameTime().Ticks() - panel->_startTicks) / PanelTicksPerSecond;
    panel->RefreshSprite();
  };
  // Runs once by hand, so overSecond and the picture are right at once and not a second later.
  tick(0);
  timer = engine::Interval(1.0, tick, engine::TimeKind::Unscaled);
  timer.AddTo(this);
}

std::optional<int32_t> MainMenu_UI_AutoPlay::StageOf(int64_t overSecond,
                                                     const std::vector<float>& thresholds) {
  if (thresholds.size() < 2) return std::nullopt;
  // Whole minutes only, cut before the comparison. With thresholds {10, 60}, 599 s is 9 minutes
  // and stage 0, 600 s is 10 minutes and stage 1, and 3600 s is stage 2: reaching a threshold
  // already moves on.
  const float minutes = static_cast<float>(overSecond / 60);
  if (thresholds[0] > minutes) return 0;
  if (thresholds[1] > minutes) return 1;
  return 2;
}

void MainMenu_UI_AutoPlay::RefreshSprite() {
  const std::optional<int32_t> stage = StageOf(overSecond, _rewardTimeData);
  if (!stage || _sprite_Reward.size() < 3) {
    // The ticker comes here every second, so the warning is given once per panel.
    if (!stagingWarned_) {
      stagingWarned_ = true;
      GameUtils::Warning("MainMenu_UI_AutoPlay / the chest cannot be staged: it keeps its picture");
    }
    return;
  }
  shownStage_ = stage;
  const std::string& sprite = _sprite_Reward[static_cast<size_t>(*stage)];
  // An unchanged picture is not set again on every tick.
  if (engine::Image* image = img_Reward.Get(); image && image->sprite() != sprite) image->SetSprite(sprite);
  SpecificAcitveRefreshParticles(*stage);
}

// Switches on the effect whose position equals the stage and switches the others off; an index
// beyond the list turns them all off. Nothing happens unless the press effect is wired.
void MainMenu_UI_AutoPlay::SpecificAcitveRefreshParticles(int32_t index) {
  if (!_effect_press_particle) return;
  for (size_t i = 0; i < _effectParticles.size(); ++i)
    if (engine::GameObject* effect = _effectParticles[i].Get())
      effect->SetActive(static_cast<int32_t>(i) == index);
}

void MainMenu_UI_AutoPlay::ShowRewardPopup() {
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  // Holds a Ref, not a bare pointer, because the popup may finish after the panel is gone.
  auto completion = [self] {
    if (MainMenu_UI_AutoPlay* panel = self.Get()) panel->OnRewardClaimed();
  };
  UIPopUpManagerLink* popUps = PanelPopUps();
  engine::GameObject* shown =
      popUps ? popUps->ShowObject(AutoHuntingRewardPopupLink::PopupName, true) : nullptr;
  AutoHuntingRewardPopupLink* popup = shown ? shown->GetComponent<AutoHuntingRewardPopupLink>() : nullptr;
  if (!popup) popup = &AutoHuntingRewardPopupStandIn::Instance();
  popup->SetView(overSecond, reward_Gold, reward_Exp0, reward_Exp1, reward_Item, completion);
}

engine::Task<void> MainMenu_UI_AutoPlay::ClickAutoPlayArea() {
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  // PanelIsOpen answers true for a null lock, so lock is non-null inside this branch.
  if (UI_Level_Lock* lock = _btn_levellock_autohunting.Get(); !PanelIsOpen(lock)) {
    lock->TryCheckAndShowAction(true);
    co_return;
  }
  Init();
  // The result is not looked at: after a failed lookup the choice below rests on the amounts
  // already held.
  auto lookup = Protocol_OutGame_AutoReward();
  co_await std::move(lookup);
  if (!self) co_return;
  // Equipment alone is not looked at: it only comes with time that also gathered gold.
  if (reward_Gold != 0 || reward_Exp0 != 0 || reward_Exp1 != 0) {
    ShowRewardPopup();
  } else if (UIPopUpManagerLink* popUps = PanelPopUps()) {
    if (CommonYesNoDialogLink* dialog = popUps->ShowAndGetCommonYesNo())
      dialog->SetButtonMode(0).SetData(std::string(WarningTitle), std::string(WarningDescription), true);
  }
  // Reached whether the popup or the warning was shown, but not behind a closed lock or after the
  // panel's destruction.
  Core* core = Core::Instance();
  if (core && core->localNotificationManager) core->localNotificationManager->SetLocalPush_AutoHunting();
}

// Unlike ClickAutoPlayArea, it asks neither the lock nor the amounts, so the claim popup is asked
// for even with nothing gathered. The force-touch popup is shown second, once the claim popup has
// been requested.
engine::Task<void> MainMenu_UI_AutoPlay::ClickAutoPlayArea_Tutorial() {
  engine::Ref<MainMenu_UI_AutoPlay> self(this);
  Init();
  auto lookup = Protocol_OutGame_AutoReward();
  co_await std::move(lookup);
  if (!self) co_return;
  ShowRewardPopup();
  if (UIPopUpManagerLink* popUps = PanelPopUps()) popUps->ShowObject(ForceTouchPopup, true);
}

void MainMenu_UI_AutoPlay::ClickAutoPlaySkipButton() {
  if (UI_Level_Lock* lock = _btn_levellock_autohuntingSkip.Get(); !PanelIsOpen(lock)) {
    lock->TryCheckAndShowAction(true);
    return;
  }
  // Switched on before the popup opens and switched off only by the completion given to SetView,
  // so whoever holds that completion has to run it.
  if (ShopProtocolLink* client = ShopProtocolLink::Instance()) client->SetForceSemiTouchBlockedLoading(true);
  UIPopUpManagerLink* popUps = PanelPopUps();
  engine::GameObject* shown =
      popUps ? popUps->ShowObject(AutoHuntingSkipPopupLink::PopupName, false) : nullptr;
  AutoHuntingSkipPopupLink* popup = shown ? shown->GetComponent<AutoHuntingSkipPopupLink>() : nullptr;
  if (!popup) popup = &AutoHuntingSkipPopupStandIn::Instance();
  popup->SetView([] {
    if (ShopProtocolLink* client = ShopProtocolLink::Instance())
      client->SetForceSemiTouchBlockedLoading(false);
  });
}

void MainMenu_UI_AutoPlay::OnRewardClaimed() {
  // A pulse still running is killed and the scale put back to 1 first, so a second claim in
  // mid-pulse does not start from, say, 1.05.
  if (_scaleTween.IsActive()) _scaleTween.Kill();
  if (engine::Transform* node = _rewardImageRoot.Get()) {
    if (node->localScale() != base::Vector3(1, 1, 1)) node->SetLocalScale(base::Vector3(1, 1, 1));
  }
  if (engine::GameObject* effect = _effect_press_particle.Get()) effect->SetActive(true);
  if (engine::Transform* node = _rewardImageRoot.Get()) {
    // Out to the peak and back: a yoyo of two legs.
    engine::Sequence pulse;
    // Half a second up to 1.08 and half a second back to 1, one second in all.
    pulse.Append(engine::Tween::Scale(node, PulseScale, PulseSeconds))
        .Append(engine::Tween::Scale(node, 1.0f, PulseSeconds));
    _scaleTween = pulse;
  }
  // The claimed amounts are still held here; the new lookup replaces them and restarts the ticker
  // from the new start.
  UpdateView();
}

void MainMenu_UI_AutoPlay::OnDestroy() {
  timer.Dispose();
  if (_scaleTween.IsActive()) _scaleTween.Kill();
}

// ---- the stand-ins of the popups and the renderer ----

AutoHuntingRewardPopupStandIn& AutoHuntingRewardPopupStandIn::Instance() {
  static AutoHuntingRewardPopupStandIn standIn;
  return standIn;
}

// Records the call as text with the amounts cut toward zero: 90 s, 12.9 gold, no experience and
// two items give "SetView(90, 12, 0, 0, 2)". A completion not yet run is overwritten.
void AutoHuntingRewardPopupStandIn::SetView(int64_t overSecond, double gold, double exp0, double exp1,
                                            const std::vector<MSP_ItemData>& items,
                                            std::function<void()> onComplete) {
  auto number = [](double v) { return std::to_string(static_cast<int64_t>(v)); };
  Record("SetView(" + std::to_string(overSecond) + ", " + number(gold) + ", " + number(exp0) + ", " +
         number(exp1) + ", " + std::to_string(items.size()) + ")");
  lastItemCount = items.size();
  completion = std::move(onComplete);
}

bool AutoHuntingRewardPopupStandIn::Complete() {
  if (!completion) return false;
  // Moved out and cleared before it runs, because the callback may lead to another SetView;
  // clearing afterwards would wipe the completion that call stored. A second Complete() without a
  // new SetView returns false.
  std::function<void()> run = std::move(completion);
  completion = nullptr;
  run();
  return true;
}

AutoHuntingSkipPopupStandIn& AutoHuntingSkipPopupStandIn::Instance() {
  static AutoHuntingSkipPopupStandIn standIn;
  return standIn;
}

void AutoHuntingSkipPopupStandIn::SetView(std::function<void()> onComplete) {
  Record("SetView()");
  completion = std::move(onComplete);
}

bool AutoHuntingSkipPopupStandIn::Complete() {
  if (!completion) return false;
  // The slot is emptied before the call here too, so each stored completion runs at most once and
  // may set a new one.
  std::function<void()> run = std::move(completion);
  completion = nullptr;
  run();
  return true;
}

}  // namespace halvane
