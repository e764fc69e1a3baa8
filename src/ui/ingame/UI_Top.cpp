/*
 * Fills the top bar of the stage screen: currency amounts, the player's profile, the row of timed
 * effect icons and the buttons that open popups. Amounts and profile values come from the user
 * data store held by Core, and the effects come from the controlled hero's list. Currency text is
 * first written once both Init and OnEnable have run, in either order, and is then kept current by
 * per-frame watchers. The icon row and its cells call each other: the row hands an item to a cell,
 * and a cell whose time is up asks the row to drop it. UI_Top owns no display logic of its own
 * beyond the reward button's conditions and mostly forwards calls to these views.
 */
#include "ui/ingame/UI_Top.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "boot/AddressableAssetManager.h"
#include "core/AccountIdentityLink.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsSprite.h"
#include "core/GameUtilsTime.h"
#include "core/LocalizationDataManager.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "platform/FontAsset.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/MiniShopLink.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Null while there is no Core or no store, so callers test the result before using it.
UserSecureDataManager* TopStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

UIPopUpManagerLink* TopPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

std::string GoldText(double gold) { return CurrencyUtils::ToCostString(gold); }
std::string DiamondText(int32_t diamond) { return base::Format("{0:N0}", diamond); }

// Passes an amount on once it has stayed the same for SettleFrames frames: an amount that changes
// every frame is written once, after it settles.
template <class T>
engine::Subscription SettledWatcher(std::function<T()> read, std::function<void(T)> write);

}  // namespace

// Gives code outside this file the double form of the watcher, whose template is local to this
// file.
engine::Subscription UI_Top_Currency::WatchSettled(std::function<double()> read,
                                                   std::function<void(double)> write) {
  return SettledWatcher<double>(std::move(read), std::move(write));
}

namespace {

template <class T>
engine::Subscription SettledWatcher(std::function<T()> read, std::function<void(T)> write) {
  // The state sits behind a shared pointer because the callback cannot change its own captures,
  // and copies of the callback must go on counting together.
  struct State {
    bool has = false;
    T last{};
    int32_t quiet = -1;  // frames since the last change; -1 once written
  };
  auto state = std::make_shared<State>();
  return engine::EveryUpdate([state, read = std::move(read), write = std::move(write)](int64_t) {
    const T now = read();
    // The first pass always lands here, so the starting amount is also written once after it
    // settles. Later values are compared with the previous frame's, not with the last one written:
    // 100, 150, 100 restarts the count twice and ends in a write of 100.
    if (!state->has || now != state->last) {
      state->has = true;
      state->last = now;
      state->quiet = 0;
      return;
    }
    // Nothing is pending: the settled amount has been passed on and has not changed since.
    if (state->quiet < 0) return;
    if (++state->quiet >= UI_Top_Currency::SettleFrames) {
      // Marked as written before the call, so one change leads to one write. A change seen on
      // frame 10 sets the count to 0 and the write comes SettleFrames unchanged frames later.
      state->quiet = -1;
      write(state->last);
    }
  });
}

}  // namespace

// ---- currencies ----

double UI_Top_Currency::ReadGold() {
  UserSecureDataManager* store = TopStore();
  const std::string gold = store ? store->GetData("Item_ETC_Gold").str() : std::string();
  // A missing or empty entry counts as 0, and so does text that does not start with a number.
  return gold.empty() ? 0.0 : std::strtod(gold.c_str(), nullptr);
}

int32_t UI_Top_Currency::ReadDiamond() {
  UserSecureDataManager* store = TopStore();
  const std::string diamond = store ? store->GetData("Item_ETC_Diamond").str() : std::string();
  return diamond.empty() ? 0 : static_cast<int32_t>(std::strtol(diamond.c_str(), nullptr, 10));
}

void UI_Top_Currency::Init() {
  IsInitialized = true;
  // The stored refresh is taken out of the member before it runs, so calling Init again does not
  // repeat it.
  if (std::function<void()> action = std::exchange(InitializeAction, nullptr)) action();
}

// Refreshes at once when Init has already run, otherwise leaves the refresh for Init to run.
// Enabling twice before Init overwrites the stored action, so a single refresh follows.
void UI_Top_Currency::OnEnable() {
  engine::Ref<UI_Top_Currency> self(this);
  std::function<void()> refresh = [self] {
    if (self) self->Refresh();
  };
  if (IsInitialized) {
    refresh();
  } else {
    InitializeAction = std::move(refresh);
  }
}

void UI_Top_Currency::Refresh() {
  // The old watchers go first; without this each enable would add another pair writing to the same
  // texts.
  ResetTimers();
  // Written directly so the texts are right from the first frame; the watchers below would only
  // write after SettleFrames quiet frames.
  if (Text_Gold) Text_Gold->SetText(GoldText(ReadGold()));
  if (Text_Diamond) Text_Diamond->SetText(DiamondText(ReadDiamond()));
  engine::Ref<UI_Top_Currency> self(this);
  timerList.push_back(SettledWatcher<double>(&ReadGold, [self](double gold) {
                        if (self && self->Text_Gold) self->Text_Gold->SetText(GoldText(gold));
                      }).AddTo(this));
  timerList.push_back(SettledWatcher<int32_t>(&ReadDiamond, [self](int32_t diamond) {
                        if (self && self->Text_Diamond) self->Text_Diamond->SetText(DiamondText(diamond));
                      }).AddTo(this));
}

void UI_Top_Currency::ResetTimers() {
  for (const engine::Subscription& timer : timerList) timer.Dispose();
  timerList.clear();
}

namespace {

// The feature lock's rule; a closed feature tells its condition and opens nothing.
bool CheckLock(const engine::Ref<UI_Level_Lock>& lock) {
  // A button with no lock attached is open. A lock that yields no open info counts as closed and
  // falls through to the message.
  if (!lock) return true;
  SystemOpenInfo* info = lock->TryGetSystemOpen();
  if (info && info->CheckToOpen()) return true;
  lock->TryCheckAndShowAction(true);
  return false;
}

UI_Popup_MiniShop_HalvaneLink* MiniShop() {
  UIPopUpManagerLink* popUps = TopPopUps();
  return popUps ? popUps->ShowAndGet<UI_Popup_MiniShop_HalvaneLink>(UI_Popup_MiniShop_HalvaneLink::Name, true)
                : nullptr;
}

}  // namespace

void UI_Top_Currency::OnDiamondButtonClicked() {
  // The lock is tested before MiniShop(), because fetching the shop also shows it.
  if (!CheckLock(Lock_Diamond)) return;
  if (auto* shop = MiniShop()) shop->SetView_DiamondShop();
}

void UI_Top_Currency::OnHeartButtonClicked() {
  if (!CheckLock(Lock_Energy)) return;
  if (auto* shop = MiniShop()) shop->SetView_HeartShop(false);
}

void UI_Top_Currency::OnGoldButtonClicked() {
  if (!CheckLock(Lock_Gold)) return;
  if (auto* shop = MiniShop()) shop->SetView_GoldShop();
}

// ---- profile ----

void UI_Top_Profile::LoadPortrait(const std::string& key) {
  engine::Image* image = Img_Profile.Get();
  if (!image) return;
  // A sprite that is already at hand is set right away; otherwise the key goes to the loading
  // queue.
  if (const GameUtils::SpritePtr sprite = GameUtils::GetIcon(key)) {
    image->SetSprite(sprite->path);
    // An earlier QueuePortrait may have left the image transparent, so the colour has to be
    // restored together with the sprite.
    image->color = base::Color::white();
    return;
  }
  QueuePortrait(key);
}

void UI_Top_Profile::QueuePortrait(const std::string& key) {
  engine::Image* image = Img_Profile.Get();
  if (!image) return;
  Core* core = Core::Instance();
  if (core && core->addressableAssetManager) {
    // Transparent until the loader attaches the sprite, so no stale portrait shows meanwhile.
    image->color = base::Color::clear();
    core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, key, PortraitLoadTimeout);
  } else {
    image->SetSprite(key);  // no loader to wait for: the key's sprite is drawn as it is
    image->color = base::Color::white();
  }
}

// Fills in level, portrait and nickname one after another, so a slow read holds back the steps
// after it. The view or the store can be destroyed during each wait, which is why both are held as
// Refs and tested again after every co_await.
engine::Task<void> UI_Top_Profile::SetViewAsync() {
  engine::Ref<UI_Top_Profile> self(this);
  UserSecureDataManager* first = TopStore();
  if (!first) co_return;
  engine::Ref<UserSecureDataManager> store(first);
  using First = UserSecureDataManager::GetDataFirstType;
  auto readingLevel = store->GetData_IntAsync(First::LocalDataFirst, "UserLevel", 1, true);
  const int32_t level = co_await std::move(readingLevel);
  if (!self || !store) co_return;
  if (Text_Level) Text_Level->SetText(base::Format("Lv. {0}", level));

  auto readingIcon = store->GetDataAsync(First::LocalDataFirst, "UserProfileIcon");
  const std::string icon = (co_await std::move(readingIcon)).str();
  if (!self || !store) co_return;
  // The text "null" is the mark written below when a hero's icon stands in. Treating it like an
  // empty entry makes the portrait be worked out again from the current team on each run, so it
  // follows a change of the first hero.
  if (icon.empty() || icon == "null") {
    // The team's first hero stands for the player; only that first entry is tried.
    const std::vector<int32_t> team = store->GetCurrentHeroTeam();
    // Negative entries are passed over: a team of -1, 4, 7 gives hero 4.
    const auto hero = std::find_if(team.begin(), team.end(), [](int32_t index) { return index >= 0; });
    Core* core = Core::Instance();
    if (hero != team.end() && core && core->mspManager) {
      const auto& heroes = core->HeroesDataSet();
      const auto owned = heroes.find(*hero);
      if (owned != heroes.end() && owned->second) {
        const auto& costumes = core->mspManager->Costume();
        const auto costume = costumes.find(owned->second->Key.str());
        if (costume != costumes.end() && costume->second) {
          QueuePortrait(costume->second->Icon.str());
          store->SetData("UserProfileIcon", base::Text(std::string("null")));
        }
      }
    }
  } else {
    LoadPortrait(icon);
  }

  // Nicknames are typed in any script: the current language's font shows them.
  if (Core* core = Core::Instance(); core && core->localizationDataManager && Text_NickName)
    if (const platform::FontAsset* font = core->localizationDataManager->GetCurrentFont())
      Text_NickName->SetFont(font->Name());
  auto readingName = store->GetDataAsync(First::ServerDataFirst, "NickName");
  base::Text name = co_await std::move(readingName);
  if (!self || !store) co_return;
  // With no stored nickname one is built from the account id, for example User_482, or User_0
  // without an identity. It is saved so that later reads find a name.
  if (name.IsNull() || name.str().empty()) {
    AccountIdentityLink* identity = AccountIdentityLink::Instance();
    const int32_t id = identity ? identity->GetUniqueID() : 0;
    name = base::Text(base::Format("User_{0}", id));
    store->SetData("NickName", name);
  }
  SetView_NickName(name.str());
}

void UI_Top_Profile::SetView_NickName(const std::string& str) {
  if (Text_NickName) Text_NickName->SetText(str);
}

// ---- duration icons ----

void Item_DurationIcon::Start() {
  if (Image_RemainTime) Image_RemainTime->gameObject()->SetActive(false);
}

void Item_DurationIcon::SetBuffRemainTimer(UI_Top_DurationItems* ui,
                                           std::shared_ptr<Data_DurationItem> data) {
  gameObject()->SetActive(true);
  _dataDurationItem = std::move(data);
  if (!_dataDurationItem) return;
  SetBuffProfitType(static_cast<int32_t>(_dataDurationItem->buffProfitType));
  if (Image_Icon)
    if (const GameUtils::SpritePtr icon = GameUtils::GetIcon(_dataDurationItem->iconKey))
      Image_Icon->SetSprite(icon->path);
  // The first row given is kept; later calls do not replace it.
  if (!_uiTopDurationItems) _uiTopDurationItems = ui;
  if (_dataDurationItem->EndLess) {
    if (Image_RemainTime) Image_RemainTime->SetFillAmount(1);
    return;
  }
  // An item that has already run out ends within this call, so the cell may have left the row's
  // lists by the time it returns.
  if (GetTotalDuration().first > 0) {
    StartRemainTimer();
  } else {
    Ended();
  }
}

void Item_DurationIcon::SetBuffProfitType(int32_t profitType) {
  if (BG_Buff) BG_Buff->SetActive(profitType == 0);
  if (BG_Debuff) BG_Debuff->SetActive(profitType != 0);
}

// The pair is remaining seconds, then total seconds. A cell without an item gives 0 and 0, which
// callers treat as ended.
std::pair<float, float> Item_DurationIcon::GetTotalDuration() const {
  return _dataDurationItem ? GetTotalDuration(*_dataDurationItem) : std::pair<float, float>{0, 0};
}

std::pair<float, float> Item_DurationIcon::GetTotalDuration(const Data_DurationItem& item) {
  const float total = item.duration;
  const float remaining = static_cast<float>((item.endTime - GameUtils::GetGameTime()).TotalSeconds());
  // With a duration of 30, an end 12 s ahead gives 12 and 30, an end 5 s past gives 0 and 30, and
  // an end 40 s ahead is held to 30. The inner max keeps the upper bound from falling below 0,
  // which std::clamp does not allow.
  return {std::clamp(remaining, 0.0f, std::max(total, 0.0f)), total};
}

void Item_DurationIcon::StartRemainTimer() {
  // Dropping the running interval first lets this method double as a restart without two timers on
  // one cell.
  disposable.Dispose();
  if (Image_RemainTime) Image_RemainTime->gameObject()->SetActive(true);
  if (!_dataDurationItem) return;
  if (_dataDurationItem->EndLess) {
    if (Image_RemainTime) Image_RemainTime->SetFillAmount(1);
    return;
  }
  engine::Ref<Item_DurationIcon> self(this);
  const auto tick = [self](int64_t) {
    if (!self) return;
    // Time left is worked out afresh from the end time on each tick, not counted down, so a late
    // tick adds no drift. With 12 of 30 s left the fill is 1 - 0.4 = 0.6, and it grows to 1 at the
    // end.
    const auto [remaining, total] = self->GetTotalDuration();
    if (remaining > 0) {
      if (self->Image_RemainTime)
        self->Image_RemainTime->SetFillAmount(total > 0 ? 1 - remaining / total : 1);
    } else {
      self->Ended();
    }
  };
  // Draws the current state now instead of after the first interval; this may already end the
  // item.
  tick(0);
  if (!self->_dataDurationItem) return;
  // Checked again because the tick above may have called Ended; an interval started then would
  // keep running for a cell no longer in the row.
  if (GetTotalDuration().first > 0) disposable = engine::Interval(RefreshSeconds, tick).AddTo(this);
}

// The timer stops before the row is told, so no tick follows for a removed cell. A cell that was
// never given a row just hides itself.
void Item_DurationIcon::Ended() {
  StopRemainTimer();
  // Keeps the item alive while the row erases its own pointer to it.
  std::shared_ptr<Data_DurationItem> data = _dataDurationItem;
  if (_uiTopDurationItems) {
    _uiTopDurationItems->RemoveRemainTimer(this, data.get());
  } else {
    gameObject()->SetActive(false);
  }
}

void Item_DurationIcon::StopRemainTimer() {
  if (Image_RemainTime) Image_RemainTime->gameObject()->SetActive(false);
  disposable.Dispose();
  disposable = {};
}

// Unlike Ended, this does not tell the row, so the row can call it while walking its own list of
// cells.
void Item_DurationIcon::Reset() {
  if (Image_RemainTime) Image_RemainTime->gameObject()->SetActive(false);
  disposable.Dispose();
  disposable = {};
  gameObject()->SetActive(false);
}

// Moves the item's end time and leaves its duration as it is. With a duration of 30 and a new end
// 20 s ahead, the fill restarts at about 0.33. The item is shared, so other holders see the new
// end time too.
void Item_DurationIcon::SetTotalDuration(const base::DateTime& endTime) {
  if (_dataDurationItem) _dataDurationItem->endTime = endTime;
  StartRemainTimer();
}

// Only hides the cells; their timers and the row's lists are left alone.
void UI_Top_DurationItems::ResetIcons() {
  for (const auto& icon : iconList)
    if (icon) icon->gameObject()->SetActive(false);
}

void UI_Top_DurationItems::SetView() {
  AIActor* hero = InGame::player();
  if (!hero) return;
  // A copy: a cell whose item already ended removes itself while the list is walked.
  const std::vector<AIActor::DurationItemPtr> items = hero->durationDatas;
  SetView(items);
}

// Rebuilds the row from scratch: cells in use are stopped and hidden before both lists are
// emptied, since afterwards there would be no record of which timers to stop.
void UI_Top_DurationItems::SetView(const std::vector<std::shared_ptr<Data_DurationItem>>& items) {
  for (const auto& icon : currentIconList)
    if (icon) icon->Reset();
  durationItems.clear();
  currentIconList.clear();
  for (const auto& item : items) {
    // With maxBuffCount 3 the indices 0 to 2 are filled and index 3 stops the loop. Reaching this
    // limit is silent, while running out of cells below is logged.
    if (currentBuffIndex() + 1 > maxBuffCount) break;
    if (currentBuffIndex() >= static_cast<int32_t>(iconList.size())) {
      GameUtils::Error(
          base::Format("UI_Top_DurationItems: {0} icon cells for {1} items", iconList.size(), items.size()));
      break;
    }
    AddRemainTimer(item);
  }
}

void UI_Top_DurationItems::AddRemainTimer(std::shared_ptr<Data_DurationItem> durationItem) {
  const size_t at = static_cast<size_t>(currentBuffIndex());
  // An index past the cells, or an empty cell entry, drops the item before either list changes, so
  // the lists stay in step.
  if (at >= iconList.size() || !iconList[at]) return;
  engine::Ref<Item_DurationIcon> cell = iconList[at];
  // The cell and item join the lists first, so a cell that ends at once can take itself out.
  currentIconList.push_back(cell);
  durationItems.push_back(durationItem);
  cell->SetBuffRemainTimer(this, std::move(durationItem));
}

void UI_Top_DurationItems::RemoveRemainTimer(Item_DurationIcon* icon, const Data_DurationItem* data) {
  if (icon) icon->gameObject()->SetActive(false);
  // Matched by address, so another item with the same contents stays. The cell itself remains in
  // iconList for later use.
  std::erase_if(durationItems, [data](const auto& item) { return item.get() == data; });
  std::erase_if(currentIconList, [icon](const auto& cell) { return cell.Get() == icon; });
}

// ---- the bar ----

namespace {

// The root must not be null. A child that is missing or has no Button is skipped, so layouts may
// leave buttons out. Each call adds a handler, so wiring the same button twice would run its
// action twice.
template <class F>
void TopTap(engine::GameObject* root, std::string_view child, F action) {
  engine::Transform* node = root->transform()->Find(child);
  if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr) button->onClick.Subscribe(action);
}

}  // namespace

void UI_Top::Awake() {
  UI_TopLink::SetInstance(this);
  TopTap(gameObject(), "Button_Pause", [this] { OnPauseButtonClicked(); });
  TopTap(gameObject(), "Button_Option", [this] { OnSettingButtonClicked(); });
  TopTap(gameObject(), "Button_Menu", [this] { OnMenuButtonClicked(); });
  if (uI_Top_Currency) {
    engine::GameObject* box = uI_Top_Currency->gameObject();
    // The currency view is a separate object that may be gone when a tap arrives, so the handlers
    // hold a Ref and test it.
    engine::Ref<UI_Top_Currency> currency = uI_Top_Currency;
    TopTap(box, "Button_Diamond", [currency] {
      if (currency) currency->OnDiamondButtonClicked();
    });
    TopTap(box, "Button_Heart", [currency] {
      if (currency) currency->OnHeartButtonClicked();
    });
    TopTap(box, "Button_Gold", [currency] {
      if (currency) currency->OnGoldButtonClicked();
    });
  }
  if (uI_Top_Profile)
    TopTap(uI_Top_Profile->gameObject(), "Button_Profile", [this] { OnProfileButtonClicked(); });
}

void UI_Top::OnDisable() {
  if (ui_BonusRewardButton) ui_BonusRewardButton->gameObject()->SetActive(false);
}

void UI_Top::OnDestroy() {
  // Clears the link only if it still points here; otherwise destroying an old bar would unregister
  // one that has since taken its place.
  if (UI_TopLink::Instance() == this) UI_TopLink::SetInstance(nullptr);
}

void UI_Top::Init() {
  // Releases the refresh that the currency view put off if it was enabled before this point.
  if (uI_Top_Currency) uI_Top_Currency->Init();
  SetView();
  if (uI_Top_GameInfo) uI_Top_GameInfo->Init();
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  const bool offered = stage &&
                       ((stage->chapterLevel == 1 && stage->level > 1) || stage->chapterLevel >= 2) &&
                       stage->lineLevel >= 2;
  if (!offered) {
    if (ui_BonusRewardButton) ui_BonusRewardButton->gameObject()->SetActive(false);
  } else if (!ui_BonusRewardButton || !ui_BonusRewardButton->gameObject()->activeSelf()) {
    AppearRewardButton();
  }
  // Emptied last, so the floor noted by the call above is forgotten too, and a later
  // AppearRewardButton on that floor can start the button again.
  bonusRewardButton.clear();
}

void UI_Top::SetView() {
  if (!uI_Top_DurationItems) return;
  uI_Top_DurationItems->ResetIcons();
  uI_Top_DurationItems->SetView();
}

void UI_Top::AppearRewardButton() {
  const std::shared_ptr<StageDataSet> stage = InGame::stageData();
  const int32_t floor = stage ? stage->floorLevel : 0;
  // One appearance per floor for as long as the list is kept; without stage data the floor counts
  // as 0.
  if (std::find(bonusRewardButton.begin(), bonusRewardButton.end(), floor) != bonusRewardButton.end()) return;
  bonusRewardButton.push_back(floor);
  if (ui_BonusRewardButton) ui_BonusRewardButton->StartAppear();
}

void UI_Top::UpdateBuff() {
  // No ResetIcons is needed here, as the row's SetView resets the cells in use itself.
  if (uI_Top_DurationItems) uI_Top_DurationItems->SetView();
}

void UI_Top::GameInfo_SetCurrentFloor(int32_t floor) {
  if (uI_Top_GameInfo) uI_Top_GameInfo->SetCurrentFloor(floor);
}

void UI_Top::GameInfo_SetMaxFloor(int32_t floors) {
  if (uI_Top_GameInfo) uI_Top_GameInfo->SetMaxFloor(floors);
}

void UI_Top::GameInfo_SetCurrentProgress(float progress) {
  if (uI_Top_GameInfo) uI_Top_GameInfo->SetCurrentProgress(progress);
}

void UI_Top::WaveInfo_SetClearView() {
  if (uI_Top_WaveInfo) uI_Top_WaveInfo->SetClearView();
}

engine::GameObject* UI_Top::GetGoldPosRect() const {
  return uI_Top_Currency ? uI_Top_Currency->GoldPos.Get() : nullptr;
}

engine::GameObject* UI_Top::GetCharacterPosRect() const {
  return uI_Top_Profile ? uI_Top_Profile->CharacterPos.Get() : nullptr;
}

void UI_Top::OnPauseButtonClicked() {
  UIPopUpManagerLink* popUps = TopPopUps();
  if (!popUps) return;
  InGame* root = InGame::Instance();
  AIActor* hero = InGame::player();
  const bool spectating = root && root->IsSpectateCamera();
  // Pausing is refused only while the hero is active and the camera is not spectating. With no
  // hero, an inactive one or a spectating camera, the pause popup opens even when CheckCantPause
  // holds.
  if (InGame::CheckCantPause() && !spectating && hero && hero->gameObject()->activeInHierarchy()) {
    if (auto* toast = popUps->ShowAndGet<UI_Information>(UI_Information::Name, true))
      toast->Show(CantLeaveKey, 1);
    return;
  }
  popUps->Show("UI_Pause");
}

void UI_Top::OnSettingButtonClicked() {
  if (UIPopUpManagerLink* popUps = TopPopUps()) popUps->Show("UI_GameOption");
}

void UI_Top::OnMenuButtonClicked() {
  if (UIPopUpManagerLink* popUps = TopPopUps()) popUps->Show("UI_Popup_Menu");
}

void UI_Top::OnProfileButtonClicked() { GameUtils::Log("UI_Top: profile button"); }

}  // namespace halvane
