/*
 * Runs the pub's prize roulette and the popup that names the prize won. A view method lays prizes
 * on the slots and shows the buttons that fit; a click leads to SelectRandom, which picks a slot
 * and settles the prize before Animate moves the highlight, and the end of that tween opens the
 * reward popup and builds a new view. SetView_Ad and SelectRandom wait for the server, so each
 * takes a number from viewRun_ or spinRun_ and gives up once that number has moved on. While
 * nowAnimating is set, clicks and closing are refused.
 */
#include "ui/ingame/UI_PopUp_Pub_Ads.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "core/GameUtilsTimers.h"
#include "data/balance/MSPManager.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "hub/CoreSkins.h"
#include "hub/HubLinks.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UITextLocalize.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

Core* PubHub() { return Core::Instance(); }

// A missing hub and a missing manager both come back as null, so a caller needs one check; the
// three lookups after this one work the same way.
MSPManager* PubStore() {
  Core* hub = PubHub();
  return hub && hub->mspManager ? hub->mspManager.Get() : nullptr;
}

UserSecureDataManager* PubUserData() {
  Core* hub = PubHub();
  return hub ? hub->userSecureDataManager.Get() : nullptr;
}

ShotSelectManagerLink* PubCards() {
  Core* hub = PubHub();
  return hub ? hub->shotSelectManager.Get() : nullptr;
}

UIPopUpManagerLink* PubPopUps() {
  Core* hub = PubHub();
  return hub ? hub->uiPopUpManager.Get() : nullptr;
}

AppEventManager_KorvaLink* PubKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// The game's client answers when no other server link is registered.
class ClientPubServer final : public PubRouletteServerLink {
 public:
  engine::Task<bool> CheckCanShowAD(std::string adKey) override {
    SignalRManager* client = Client();
    if (!client) co_return false;
    co_return co_await client->CheckCanShowAD(std::move(adKey));
  }
  // No client counts as a refusal, so the spin ends without naming a prize that nobody granted.
  engine::Task<bool> GetRewardItem(std::string adKey, std::string dataKey) override {
    SignalRManager* client = Client();
    if (!client) co_return false;
    co_return co_await client->Notice_ItemChoiceBossReward(std::move(adKey), std::move(dataKey));
  }
  engine::Task<bool> ReportAdView(std::string adKey) override {
    SignalRManager* client = Client();
    if (!client) co_return false;
    const std::optional<RES_General_Ads_Show> answer = co_await client->ShowAD(std::move(adKey));
    // An empty optional and an answer whose isSuccess is false both become false, so the caller
    // sees just counted or not counted.
    co_return answer && answer->isSuccess;
  }

 private:
  static SignalRManager* Client() {
    Core* hub = PubHub();
    return hub ? dynamic_cast<SignalRManager*>(hub->signalRManager.Get()) : nullptr;
  }
};

// Scans by the Index field, which is not the map's key. Null rows are skipped, and null comes back
// only when there is no usable row at all. With rows of Index 4 and 7 in that order, asking for 7
// gives the second and asking for 9 gives the first.
template <class Rows>
auto PubRowByIndex(const Rows& rows, int32_t index)
    -> std::shared_ptr<const typename Rows::mapped_type::element_type> {
  for (const auto& [key, row] : rows)
    if (row && row->Index == index) return row;
  // A prize without a row of its own shows, and grants, its schema's first row.
  for (const auto& [key, row] : rows)
    if (row) return row;
  return nullptr;
}

void PubShow(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// A missing child, or one without a Button, is passed over, so a layout may leave a button out.
// Unlike PubTextOf, this helper needs a root that is not null.
void PubHookButton(engine::GameObject* root, std::string_view name, std::function<void()> onClick) {
  engine::GameObject* object = root->FindChild(name);
  if (auto* button = object ? object->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(onClick));
}

engine::TextMeshText* PubTextOf(engine::GameObject* root, std::string_view name) {
  engine::GameObject* object = root ? root->FindChild(name) : nullptr;
  return object ? object->GetComponent<engine::TextMeshText>() : nullptr;
}

std::string PubSlotText(const std::pair<int32_t, int32_t>& prize) {
  return std::to_string(prize.first) + "/" + std::to_string(prize.second);
}

}  // namespace

// The registered link is read at every call, so it can be swapped between two requests. The static
// client holds no state of its own, since it looks up the SignalR client each time.
PubRouletteServerLink& PubRouletteServerLink::Current() {
  static ClientPubServer client;
  return registered ? *registered : client;
}

// ---- the roulette ----

void UI_PopUp_Pub_Ads::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  if (auto* t = PubTextOf(root, "Text_Collect")) textCollect = t;
  if (auto* t = PubTextOf(root, "Text_CountDown")) Text_CountDown = t;
  Button_Free = root->FindChild("Button_Free");
  Button_Ads = root->FindChild("Button_Ads");
  Button_WithoutAds = root->FindChild("Button_WithoutAds");
  Button_Close = root->FindChild("Button_Close");
  touchBlock = root->FindChild("TouchBlock");
  // Cleared first so that a repeated Awake does not list a slot twice. Children without the slot
  // component are skipped.
  itemList.clear();
  if (engine::GameObject* slots = root->FindChild("Slots"))
    for (int32_t i = 0; i < slots->transform()->childCount(); ++i)
      if (auto* slot = slots->transform()->GetChild(i)->gameObject()->GetComponent<Item_Pub_AdsLink>())
        itemList.emplace_back(slot);
  PubHookButton(root, "Button_Free", [this] { Click_FreeButton(); });
  // Both paid buttons share one handler: Click_AdButton asks again whether the account is ad-free
  // and does not rely on which button was visible.
  PubHookButton(root, "Button_Ads", [this] { Click_AdButton(); });
  PubHookButton(root, "Button_WithoutAds", [this] { Click_AdButton(); });
  PubHookButton(root, "Button_Close", [this] { Click_CloseButton(); });
  SetTouchBlock(false);
  if (Text_CountDown) Text_CountDown->gameObject()->SetActive(false);
}

void UI_PopUp_Pub_Ads::ShowCallback() {
  // Shown again over its own running spin (an opener that does not look first): the spin goes on.
  if (nowAnimating) return;
  // A SetView_Free called after this wins: it raises viewRun_, so an ad view still waiting for the
  // server stops instead of painting over it.
  view_ = SetView_Ad();
}

void UI_PopUp_Pub_Ads::HideCallback() {
  StopAll();
  // A spin cut short by the hide never completes its tween: without this the close would be
  // refused for good the next time the pub opens.
  EndSpin();
  // A view or spin still waiting for the server sees the raised number when its answer arrives and
  // stops, rather than paint or animate a hidden popup.
  ++viewRun_;
  ++spinRun_;
}

// Stops what could call back later: the ad poll, the highlight tweens and the countdown. It leaves
// nowAnimating alone, which is why HideCallback follows it with EndSpin.
void UI_PopUp_Pub_Ads::StopAll() {
  _disposable.Dispose();
  for (engine::Tween& tween : _tweeners) tween.Kill();
  _tweeners.clear();
  ResetCountDownTimer();
}

// Releases what SelectRandom took. A refused prize, a landed highlight and a hide all come through
// here; with nowAnimating left on, every click handler would return at once.
void UI_PopUp_Pub_Ads::EndSpin() {
  nowAnimating = false;
  SetTouchBlock(false);
}

void UI_PopUp_Pub_Ads::SetTouchBlock(bool on) { PubShow(touchBlock, on); }

// Blanks the popup so that a view switches on just what it needs. The poll has to go too, or the
// check of an earlier view would keep rebuilding the popup after a video was found.
void UI_PopUp_Pub_Ads::ResetView() {
  _disposable.Dispose();
  ResetCountDownTimer();
  if (textCollect) textCollect->gameObject()->SetActive(false);
  for (const auto* button : {&Button_Free, &Button_Ads, &Button_WithoutAds, &Button_Close})
    PubShow(*button, false);
}

void UI_PopUp_Pub_Ads::ResetCountDownTimer() {
  Timer_AutoHide.Dispose();
  if (Text_CountDown) Text_CountDown->gameObject()->SetActive(false);
}

bool UI_PopUp_Pub_Ads::IsAutoSelect() {
  InGame* inGame = InGame::Instance();
  return inGame && inGame->AutoType == GameDefine::AutomaticCombatType::CombatAndSelect;
}

// Chapter 3 looks first for ChoiceBuff_Base_Chapter3_PubBonus_AD_MovieID and takes its Var_2; a
// missing or null row falls through to the default row. An InGame whose object is not active
// counts as no stage.
std::string UI_PopUp_Pub_Ads::PickAdKey() {
  InGame* root = InGame::Instance();
  const std::shared_ptr<StageDataSet> stage =
      root && root->gameObject()->activeInHierarchy() ? InGame::stageData() : nullptr;
  if (!stage) return LobbyAdKey;
  MSPManager* store = PubStore();
  if (!store) return "";
  const auto& rows = store->ChoiceBuff_Base();
  const auto own =
      rows.find(base::Format("ChoiceBuff_Base_Chapter{0}_PubBonus_AD_MovieID", stage->chapterLevel));
  if (own != rows.end() && own->second) return own->second->Var_2.str();
  const auto fallback = rows.find("ChoiceBuff_Base_Default_PubBonus_AD_MovieID");
  if (fallback != rows.end() && fallback->second) return fallback->second->Var_2.str();
  GameUtils::Error("UI_PopUp_Pub_Ads: no pub ad key row");
  return "";
}

// Asks the server only if the local check allows a video, and lays the prizes after the answer.
// The number is taken before the wait, so the newest call wins: with viewRun_ at 4, a first call
// takes 5, a second takes 6, and the first stops when it resumes.
engine::Task<void> UI_PopUp_Pub_Ads::SetView_Ad() {
  const int64_t run = ++viewRun_;
  // Tested before any member is read after the wait, because the popup can be destroyed meanwhile
  // and viewRun_ lives in it.
  engine::Ref<UI_PopUp_Pub_Ads> self(this);
  SetTouchBlock(false);
  ResetView();
  if (textCollect) textCollect->gameObject()->SetActive(true);
  adKey = PickAdKey();
  Core* hub = PubHub();
  bool can = hub && hub->CheckShowAds_Video(adKey);
  if (can) {
    can = co_await PubRouletteServerLink::Current().CheckCanShowAD(adKey);
    // Hidden, destroyed or shown anew while the server answered: that view is gone.
    if (!self || viewRun_ != run) co_return;
  }
  hub = PubHub();
  ShotSelectManagerLink* cards = PubCards();
  const auto prizes =
      cards ? cards->GetAvailableCards_PubBonus_Ad(PrizeCount) : std::vector<std::pair<int32_t, int32_t>>{};
  if (!can) {
    SetItems(prizes);
    PubShow(Button_Close, true);
    if (textCollect)
      UiText::I2Format(textCollect.Get(), hub && hub->CheckShowAds_Video_Exhausted_AllTicks(adKey)
                                              ? "UI_Shop_Item_CanNotBuy_Ad_Mediation"
                                              : "UI_Shop_Item_CanNotBuy_Ad_Exhausted_AllTicks");
    // The view comes back by itself once the ad network has a video.
    _disposable = engine::Interval(
        1.0,
        [this](int64_t) {
          Core* now = PubHub();
          if (now && now->CheckShowAds_Video_Mediation()) view_ = SetView_Ad();
        },
        engine::TimeKind::Unscaled);
    _disposable.AddTo(this, engine::EndOn::Disable);
  } else {
    UserSecureDataManager* store = PubUserData();
    const bool adFree = store && store->IsUserADFree(GameDefine::ADFreeType::Reward);
    // One of the two paid buttons shows and the close button stays hidden; the back key and the
    // countdown still reach Click_CloseButton.
    PubShow(adFree ? Button_WithoutAds : Button_Ads, true);
    if (textCollect)
      UiText::I2Format(textCollect.Get(), "UI_PopUp_Pub_Ads_Remain",
                       {TextValue(hub ? hub->GetAdsViewRemainCountOfTick(adKey) : 0)});
    SetItems(prizes);
  }
  StartAutoHide();
}

// Needs no server answer, so it finishes in one go. It starts no countdown, so a free spin waits
// for the player even in automatic play.
void UI_PopUp_Pub_Ads::SetView_Free() {
  ++viewRun_;
  SetTouchBlock(false);
  ResetView();
  PubShow(Button_Free, true);
  ShotSelectManagerLink* cards = PubCards();
  SetItems(cards ? cards->GetAvailableCards_PubBonus_Free(PrizeCount)
                 : std::vector<std::pair<int32_t, int32_t>>{});
}

// Gives each slot a random key and sorts on it: slots A, B, C with keys 70, 10, 40 become B, C, A.
// Equal keys keep their earlier order through the stable sort. itemList itself is reordered, and
// prize k goes to itemList[k].
void UI_PopUp_Pub_Ads::SetItems(const std::vector<std::pair<int32_t, int32_t>>& items) {
  // The prizes come buff cards first: the slots are put in a new order every time, so the
  // kinds scatter over the wheel (by the game's generator, so a seed repeats the wheel).
  std::vector<std::pair<int32_t, engine::Ref<Item_Pub_AdsLink>>> keyed;
  for (const auto& slot : itemList) keyed.emplace_back(GameUtils::RandomRange(0, 1 << 30), slot);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  itemList.clear();
  for (auto& [key, slot] : keyed) itemList.push_back(std::move(slot));
  for (size_t k = 0; k < items.size() && k < itemList.size(); ++k) {
    Item_Pub_AdsLink* slot = itemList[k].Get();
    if (!slot) continue;
    const auto& [kind, index] = items[k];
    // Kind 0 is a buff card and kind 1 an item row. SelectRandom and OnComplete_SelectAnim branch
    // on the same numbers, so a new kind has to be added there as well.
    if (kind == 0) {
      if (const auto row = GetData_0(index)) slot->SetView(*row);
    } else if (kind == 1) {
      if (const auto row = GetData_1(index)) slot->SetView(*row);
    }
  }
}

// An unknown index yields the table's first row, not null. Painting, granting and the reward popup
// all use this lookup, which keeps the three in agreement.
std::shared_ptr<const MSP_Buff_Choice> UI_PopUp_Pub_Ads::GetData_0(int32_t index) {
  MSPManager* store = PubStore();
  return store ? PubRowByIndex(store->Buff_Choice(), index) : nullptr;
}

std::shared_ptr<const MSP_Item_Choice_Boss> UI_PopUp_Pub_Ads::GetData_1(int32_t index) {
  MSPManager* store = PubStore();
  return store ? PubRowByIndex(store->Item_Choice_Boss(), index) : nullptr;
}

// Clears the slots before lighting one. Animate's path holds the chosen slot twice, so clearing
// after lighting could put it out again. An index outside the list leaves nothing lit.
void UI_PopUp_Pub_Ads::SelectItem(const std::vector<engine::Ref<Item_Pub_AdsLink>>& slotList, int32_t index) {
  for (const auto& slot : slotList)
    if (slot) slot->DeselectItem();
  if (index >= 0 && static_cast<size_t>(index) < slotList.size() && slotList[static_cast<size_t>(index)])
    slotList[static_cast<size_t>(index)]->SelectItem();
}

// Chooses how the spin is paid. The key is picked and checked anew, since the stage or the
// remaining views may have changed after the view was drawn.
void UI_PopUp_Pub_Ads::Click_AdButton() {
  if (nowAnimating) return;
  adKey = PickAdKey();
  Core* hub = PubHub();
  if (!hub || !hub->CheckShowAds_Video(adKey)) {
    GameUtils::Error("UI_PopUp_Pub_Ads: no video of " + adKey + " can be shown now");
    return;
  }
  UserSecureDataManager* store = PubUserData();
  if (store && store->IsUserADFree(GameDefine::ADFreeType::Reward)) {
    // An ad-free player skips the video, but the view still counts against the day's limits.
    if (auto view = hub->GetAdsViewData(adKey)) {
      view->showedCount += 1;
      view->showedTime = GameUtils::GetGameTime();
      store->SetDailyAdsInfo(*view, adKey);
    }
    // Must be set before SelectRandom, which reads it to decide whether the server is told of the
    // view.
    spinPaidByAd_ = true;
    spin_ = SelectRandom();
    return;
  }
  if (!hub->appLovinMaxManager) {
    GameUtils::Error("UI_PopUp_Pub_Ads: no rewarded-ad manager");
    return;
  }
  engine::Ref<UI_PopUp_Pub_Ads> self(this);
  const std::string key = adKey;
  // Set before the video is requested, with its own copy of the key, because the popup may be gone
  // when the video ends: the event is then still logged, but no spin starts.
  hub->appLovinMaxManager->SetActionAfterAds([self, key] {
    if (AppEventManager_KorvaLink* korva = PubKorva()) korva->LogEvent_Ads_Rewarded_Complete(key);
    if (UIPopUpManagerLink* popUps = PubPopUps()) popUps->Hide("UI_Pause");
    if (UI_PopUp_Pub_Ads* pub = self.Get()) {
      pub->spinPaidByAd_ = true;
      pub->spin_ = pub->SelectRandom();
    }
  });
  if (AppEventManager_KorvaLink* korva = PubKorva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
  hub->appLovinMaxManager->ShowRewardedAd();
}

void UI_PopUp_Pub_Ads::Click_FreeButton() {
  if (nowAnimating) return;
  // Clears the mark a former ad spin may have left; otherwise a free buff card would be reported
  // as a watched video.
  spinPaidByAd_ = false;
  spin_ = SelectRandom();
}

// Chooses, grants, then animates. nowAnimating is raised before the first wait, so a second click
// during the server's answer is ignored. A refusal releases the popup and redraws the view; a run
// made stale by a hide just returns, since the hide has already cleaned up.
engine::Task<void> UI_PopUp_Pub_Ads::SelectRandom() {
  ResetCountDownTimer();
  // Only slots that show a prize can be landed on.
  std::vector<engine::Ref<Item_Pub_AdsLink>> prizes;
  for (const auto& slot : itemList)
    if (slot && (slot->data.first == 0 || slot->data.first == 1)) prizes.push_back(slot);
  if (prizes.empty()) {
    GameUtils::Error("UI_PopUp_Pub_Ads / SelectRandom() / no prize to land on");
    co_return;
  }
  const int64_t run = ++spinRun_;
  engine::Ref<UI_PopUp_Pub_Ads> self(this);
  // No view may lay new prizes under the wheel while it turns: the ad poll stops, and a view
  // still waiting for the server is dropped.
  _disposable.Dispose();
  ++viewRun_;
  nowAnimating = true;
  SetTouchBlock(true);
  engine::Ref<Item_Pub_AdsLink> chosen = GameUtils::RandomItem(prizes);
  // Copied now because a slot can be repainted before the tween ends; the grant and the reward
  // popup both work from this pair.
  const std::pair<int32_t, int32_t> prize = chosen->data;
  const auto [kind, index] = prize;
  GameUtils::Log(
      base::Format("UI_PopUp_Pub_Ads / SelectRandom() / Selected: {0}", PubSlotText(chosen->data)));
  // The prize is granted before the wheel turns: a spin the app is closed on is not lost.
  if (kind == 0) {
    // The server keeps the day's views: a buff card's spin reports the view it was paid with, or
    // the next server answer would give the view back.
    if (spinPaidByAd_) {
      // Reported before the card is taken, so no card is handed out for a view the server did not
      // count.
      const bool counted = co_await PubRouletteServerLink::Current().ReportAdView(adKey);
      if (!self || spinRun_ != run) co_return;
      if (!counted) {
        GameUtils::Error("UI_PopUp_Pub_Ads: the server did not count the view of " + adKey);
        EndSpin();
        view_ = SetView_Ad();
        co_return;
      }
    }
    const auto row = GetData_0(index);
    ShotSelectManagerLink* cards = PubCards();
    // The row's own Index is passed on, because GetData_0 may have fallen back to another row than
    // the one asked for.
    if (!row || !cards || !cards->SelectCardByIndex(3, row->Index))
      GameUtils::Error("UI_PopUp_Pub_Ads: the buff card " + std::to_string(index) + " could not be taken");
  } else {
    const auto row = GetData_1(index);
    // A missing row gives false without a server call and takes the same path as a refusal.
    const bool granted =
        row && co_await PubRouletteServerLink::Current().GetRewardItem(adKey, row->Key.str());
    if (!self || spinRun_ != run) co_return;
    if (!granted) {
      // A refused prize is not announced: the player got nothing, and the pub offers its view again.
      GameUtils::Error("UI_PopUp_Pub_Ads: the server refused the item prize " + std::to_string(index));
      EndSpin();
      view_ = SetView_Ad();
      co_return;
    }
  }
  Animate(chosen, prize);
}

// Steps through a shuffled copy of the slots with the chosen one appended, so nine slots give a
// path of ten. The tween's x runs from 0 to 1 and is folded into laps of length v; with the
// default OutCubic curve the steps slow down towards the end.
void UI_PopUp_Pub_Ads::Animate(engine::Ref<Item_Pub_AdsLink> chosen, std::pair<int32_t, int32_t> prize) {
  // The highlight passes the slots in an order of its own and ends on the chosen slot.
  auto path = std::make_shared<std::vector<engine::Ref<Item_Pub_AdsLink>>>(itemList);
  GameUtils::ShuffleList(*path);
  path->push_back(chosen);
  // The floor of 0.01 keeps the division below away from zero.
  const float duration = std::max(0.01f, animationDuration);
  // The share of x that one lap takes. 0.6 over 3 seconds gives 0.2, so the highlight makes five
  // laps; a larger animationIterPerSec means fewer laps, and zero or less a single one.
  const float v = animationIterPerSec > 0 ? animationIterPerSec / duration : 1.0f;
  engine::Tween tween = engine::Tween::Float(0, 1, duration, [path, v](float x) {
    const int32_t n = static_cast<int32_t>(path->size());
    // With v = 0.2 and ten entries, x = 0.5 leaves a remainder of 0.1, half a lap, and lights
    // entry 5. Rounding can reach 10 near a lap's end, one past the last entry, so the clamp holds
    // it at 9.
    const int32_t i = std::clamp(
        static_cast<int32_t>(std::nearbyint(std::fmod(x, v) / v * static_cast<float>(n))), 0, n - 1);
    SelectItem(*path, i);
  });
  // The reward named is the prize granted, whatever the slot shows by then.
  tween.SetUpdate(true).SetEase(animationCurve).SetTarget(this).OnComplete([this, path, prize, chosen] {
    // Set explicitly because at x = 1 the remainder can fall on either side of a lap's end, so the
    // last step alone does not fix the landing slot.
    SelectItem(*path, static_cast<int32_t>(path->size()) - 1);
    GameUtils::Log(base::Format("UI_PopUp_Pub_Ads / SelectRandom() / landed: {0} ({1})",
                                chosen ? chosen->ToString() : std::string("-"), PubSlotText(prize)));
    EndSpin();
    OnComplete_SelectAnim(prize.first, prize.second);
  });
  _tweeners.push_back(tween);
}

// Only displays the result, since granting was done in SelectRandom. The new view also restarts
// the countdown, which in automatic play closes both popups.
void UI_PopUp_Pub_Ads::OnComplete_SelectAnim(int32_t type, int32_t index) {
  GameUtils::Log(
      base::Format("UI_PopUp_Pub_Ads / OnComplete_SelectAnim() / type: {0}, index: {1}", type, index));
  UIPopUpManagerLink* popUps = PubPopUps();
  engine::GameObject* shown = popUps ? popUps->ShowObject(UI_PopUp_Pub_GetReward::Name, true) : nullptr;
  auto* reward = shown ? shown->GetComponent<UI_PopUp_Pub_GetReward>() : nullptr;
  if (reward) {
    if (type == 1) {
      if (const auto row = GetData_1(index)) reward->SetView(*row);
    } else if (const auto row = GetData_0(index)) {
      reward->SetView(*row);
    }
  } else {
    GameUtils::Error("UI_PopUp_Pub_Ads: no reward popup");
  }
  // Behind the reward popup the pub offers another spin, or its close button.
  view_ = SetView_Ad();
}

void UI_PopUp_Pub_Ads::Click_CloseButton() {
  if (nowAnimating) return;
  // Taken out before it runs, so the action fires once even if it leads back into this method.
  if (auto action = std::exchange(_onComplete, nullptr)) action();
  HideSelf();
}

// Does nothing outside automatic play with selection. The remaining time is cut to whole seconds,
// so 3.9 reads as 3.
void UI_PopUp_Pub_Ads::StartAutoHide() {
  if (!IsAutoSelect()) return;
  if (Text_CountDown) {
    Text_CountDown->gameObject()->SetActive(true);
    UiText::I2Format(Text_CountDown.Get(), "UI_Tooltip_AutoHideAfterSec", {TextValue(countdown)});
  }
  Timer_AutoHide.Dispose();
  Timer_AutoHide = GameUtils::createCountDownObservable_Unscaled(
      countdown,
      [this](float left) {
        if (Text_CountDown)
          UiText::I2Format(Text_CountDown.Get(), "UI_Tooltip_AutoHideAfterSec",
                           {TextValue(static_cast<int32_t>(left))});
      },
      [this] {
        // Automatic play closes the prize's popup with the pub, as its own close button would.
        if (UIPopUpManagerLink* popUps = PubPopUps();
            popUps && popUps->CheckIsView(UI_PopUp_Pub_GetReward::Name))
          popUps->Hide(UI_PopUp_Pub_GetReward::Name);
        Click_CloseButton();
      });
  // Ends with the popup's disable, so an old countdown cannot close a pub that was opened again.
  Timer_AutoHide.AddTo(this, engine::EndOn::Disable);
}

// The operation is handed the popup object and looks up its script, so one registration under Name
// serves whichever instance is open.
void UI_PopUp_Pub_Ads::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "Click_CloseButton", [](engine::GameObject& popup) {
    auto* pub = popup.GetComponent<UI_PopUp_Pub_Ads>();
    if (!pub) throw std::runtime_error("UI_PopUp_Pub_Ads has no script");
    pub->Click_CloseButton();
  });
}

// ---- the reward popup ----

void UI_PopUp_Pub_GetReward::Awake() {
  UI_PopUp_Request::Awake();
  engine::GameObject* root = gameObject();
  if (engine::GameObject* icon = root->FindChild("Image_Icon"))
    image_icon = icon->GetComponent<engine::Image>();
  if (auto* t = PubTextOf(root, "Text_Name")) text_name = t;
  if (auto* t = PubTextOf(root, "Text_Description")) text_description = t;
  PubHookButton(root, "Button_Close", [this] { Close(); });
}

void UI_PopUp_Pub_GetReward::SetView(const MSP_Buff_Choice& card) {
  if (image_icon) image_icon->SetSprite(card.Icon.str());
  if (text_name) UiText::I2Format(text_name.Get(), card.NameText_Key.str());
  if (text_description) UiText::I2Format(text_description.Get(), card.DescriptionText_Key.str());
}

// The boss row names an item and a count, so icon and texts come from the Item_ETC row of that
// ItemID. Without it the popup still fills: the boss row's own icon, the raw id with the count,
// such as Item_A x3, and an empty description that clears the text of an earlier prize.
void UI_PopUp_Pub_GetReward::SetView(const MSP_Item_Choice_Boss& card) {
  MSPManager* store = PubStore();
  std::shared_ptr<const MSP_Item_ETC> item;
  if (store)
    if (const auto it = store->Item_ETC().find(card.ItemID.str()); it != store->Item_ETC().end())
      item = it->second;
  if (!item) {
    GameUtils::Error("UI_PopUp_Pub_GetReward: no item " + card.ItemID.str());
    if (image_icon) image_icon->SetSprite(card.Icon.str());
    if (text_name)
      UiText::SetLocalizeText(text_name.Get(), base::Format("{0} x{1}", card.ItemID.str(), card.ItemCount));
    if (text_description) UiText::SetLocalizeText(text_description.Get(), "");
    return;
  }
  // Item icons get the Icons/ prefix here, whereas the Icon of a buff card or boss row is passed
  // as it stands.
  if (image_icon) image_icon->SetSprite("Icons/" + item->ItemIcon.str());
  if (text_name)
    UiText::SetLocalizeText(
        text_name.Get(),
        base::Format("{0} x{1}", GameUtils::I2Format(item->NameText_Key.str()), card.ItemCount));
  if (text_description)
    UiText::SetLocalizeText(text_description.Get(), CoreSkins::InventoryGetEtcItemDescription(*item));
}

// Closes the pub through its own Click_CloseButton, so the pub's completion action runs too. A pub
// that is spinning ignores the call and stays open.
void UI_PopUp_Pub_GetReward::Close() {
  HideSelf();
  UIPopUpManagerLink* popUps = PubPopUps();
  if (!popUps || !popUps->CheckIsView(UI_PopUp_Pub_Ads::Name)) return;
  if (engine::GameObject* open = popUps->GetOpen(UI_PopUp_Pub_Ads::Name))
    if (auto* pub = open->GetComponent<UI_PopUp_Pub_Ads>()) pub->Click_CloseButton();
}

}  // namespace halvane
