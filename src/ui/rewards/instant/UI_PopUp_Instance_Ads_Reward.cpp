/*
 * Offers a reward for watching a rewarded video, runs the lobby icon that counts down while the
 * offer stands, and drives the bonus button that opens the pub roulette. The InstantAds functions
 * read the reward's item, count and ad key from balance rows, so popup and icon show the same
 * offer. The popup asks the server whether the ad may be shown, plays it, and sends the claim from
 * the callback that runs after the ad. The server's counters then go into the local store. The
 * bonus button works apart from this, with its own ad keys.
 */
#include "ui/rewards/instant/UI_PopUp_Instance_Ads_Reward.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtilsText.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "services/AppEventManager.h"
#include "services/AppEventManager_Korva.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/ingame/OutGame.h"
#include "ui/ingame/UI_Top_StageInfo.h"
#include "ui/lobby/MainMenu.h"

namespace halvane {

namespace {

constexpr std::string_view DescriptKey = "UI_PopUp_Instance_Ads_Reward_Descript";
// These two keys name the local store entries that the claim's answer overwrites.
constexpr std::string_view GetTimeKey = "Instance_Ads_Reward_Get_Time";
constexpr std::string_view CountKey = "Instance_Ads_Reward_MaxCountDay";

Core* AdsHub() { return Core::Instance(); }

UIPopUpManagerLink* AdsPopUps() {
  Core* core = AdsHub();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

MSPManager* AdsBalance() {
  Core* core = AdsHub();
  return core ? core->mspManager.Get() : nullptr;
}

UserSecureDataManager* AdsStore() {
  Core* core = AdsHub();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

AppEventManager_KorvaLink* AdsKorva() {
  AppEventManager* front = AppEventManager::Instance();
  return front ? front->appEventManager_Korva.Get() : nullptr;
}

// Gives null when the hub, the manager or the row is missing, so callers test one pointer for all
// three.
RecordPtr<MSP_Reward_Base> RewardRow(std::string_view key) {
  MSPManager* balance = AdsBalance();
  if (!balance) return nullptr;
  const auto it = balance->Reward_Base().find(std::string(key));
  return it != balance->Reward_Base().end() ? it->second : nullptr;
}

// An empty path means the root itself, which the bonus button uses. If the node or its Button is
// missing, nothing is subscribed and no error is raised.
void AdsTap(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* node =
      root ? (path.empty() ? root->transform() : root->transform()->Find(path)) : nullptr;
  if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr)
    button->onClick.Subscribe(std::move(action));
}

void Shown(engine::GameObject* object, bool on) {
  // Sets the state only when it differs, which spares needless activation calls.
  if (object && object->activeSelf() != on) object->SetActive(on);
}

}  // namespace

// ---- the reward ----

int32_t InstantAds::RewardCount(int32_t highest, const std::vector<int32_t>& perChapter, int32_t chapter) {
  // This return must come first: with an empty list, size() - 1 below would wrap around to a huge
  // index.
  if (perChapter.empty()) return highest;
  // With a highest count of 5 and the list {1, 2, 3}, chapter 2 reads index 1 and gives 2, chapter
  // 9 stops at index 2 and gives 3, and chapter 0 is treated as chapter 1 and gives 1.
  const size_t at = std::min(perChapter.size() - 1, static_cast<size_t>(std::max(1, chapter) - 1));
  return std::min(highest, perChapter[at]);
}

int32_t InstantAds::RewardCount() {
  const auto row = RewardRow("Reward_Base_Instant_RewardItem");
  if (!row) return 0;
  UserSecureDataManager* store = AdsStore();
  const int32_t chapter = store ? store->GetData_Int("AutoRewardChapter", 1) : 1;
  return RewardCount(row->Var_int, base::Items(row->Var_list_int), chapter);
}

std::string InstantAds::AdKey() {
  const auto row = RewardRow("Reward_Base_Instant_AdsKey");
  return row ? row->Var_string.str() : std::string();
}

std::string InstantAds::RewardItemKey() {
  const auto row = RewardRow("Reward_Base_Instant_RewardItem");
  return row ? row->Var_string.str() : std::string();
}

// Negative input is shown as "00 : 00". 3725 seconds give "01 : 02 : 05".
std::string InstantAds::TimeText(int64_t seconds) {
  const base::TimeSpan span =
      base::TimeSpan::FromTicks(std::max<int64_t>(0, seconds) * base::TimeSpan::TicksPerSecond);
  const std::string minutesAndSeconds =
      base::Format("{0:D2}", span.Minutes()) + " : " + base::Format("{0:D2}", span.Seconds());
  if (seconds < 3600) return minutesAndSeconds;
  return base::Format("{0:D2}", span.Hours()) + " : " + minutesAndSeconds;
}

// ---- the popup ----

void UI_PopUp_Instance_Ads_Reward::Awake() {
  AdsTap(gameObject(), "Panel/Btn_ShowAds", [this] { OnShowButtonClicked(); });
  AdsTap(gameObject(), "Panel/Btn_Close", [this] { Hide(); });
  // The button shown when no ad is left only closes the popup.
  AdsTap(gameObject(), "Panel/Btn_ExhaustedAds", [this] { Hide(); });
}

engine::Task<void> UI_PopUp_Instance_Ads_Reward::SetView() {
  engine::Ref<UI_PopUp_Instance_Ads_Reward> self(this);
  const int32_t count = InstantAds::RewardCount();
  if (engine::TextMeshText* text = Descript.Get())
    UiText::I2Format(text, DescriptKey, {base::Format("x {0}", count)});
  // Kept in a member because RequestAdsReward shows this item much later, after the ad has ended.
  getItem = MSP_ItemData();
  getItem.Key = InstantAds::RewardItemKey();
  getItem.Count = count;
  getItem.Schema = std::string("Item_ETC");
  // Until the server answers, no watch button is offered.
  Shown(Btn_ShowAds.Get(), false);
  Shown(Btn_ExhaustedAds.Get(), false);
  // Stays false when there is no client, so the popup then shows the exhausted button.
  bool can = false;
  Core* core = AdsHub();
  if (auto* client = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr) {
    auto asking = client->CheckCanShowAD(InstantAds::AdKey());
    can = co_await std::move(asking);
  }
  // The popup may be gone after the wait, so its buttons are not touched before this check.
  if (!self) co_return;
  // From here exactly one of the two buttons is meant to be up.
  Shown(Btn_ShowAds.Get(), can);
  Shown(Btn_ExhaustedAds.Get(), !can);
}

void UI_PopUp_Instance_Ads_Reward::OnShowButtonClicked() {
  // Read once and copied into the callback, so the start and complete events carry the same key.
  const std::string adKey = InstantAds::AdKey();
  Core* core = AdsHub();
  if (core && core->appLovinMaxManager) {
    engine::Ref<UI_PopUp_Instance_Ads_Reward> self(this);
    // The callback has to be set before the ad is shown, so that it is in place when the ad ends.
    core->appLovinMaxManager->SetActionAfterAds([self, adKey] {
      if (AppEventManager_KorvaLink* korva = AdsKorva()) korva->LogEvent_Ads_Rewarded_Complete(adKey);
      if (UI_PopUp_Instance_Ads_Reward* popup = self.Get()) popup->RequestAdsReward().Forget();
    });
    if (AppEventManager_KorvaLink* korva = AdsKorva()) korva->LogEvent_Ads_Rewarded_Start(adKey);
    core->appLovinMaxManager->ShowRewardedAd();
  } else {
    GameUtils::Error("UI_PopUp_Instance_Ads_Reward / no rewarded-ad manager");
  }
  // Hides right after the ad is requested, not after it ends. The callback therefore works on a
  // popup that is already hidden and holds it by Ref.
  Hide();
}

engine::Task<void> UI_PopUp_Instance_Ads_Reward::RequestAdsReward() {
  engine::Ref<UI_PopUp_Instance_Ads_Reward> self(this);
  auto request = RequestBase::GetRequest<REQ_OutGame_MainMenu_GetInstantReward>();
  // The icon goes and the claim's cool-down starts whatever the server answers.
  if (MainMenu* lobby = MainMenu::Instance()) lobby->HideInstanceAdsReward(false);
  const std::string adKey = InstantAds::AdKey();
  auto sending =
      CallProtocolAsync<RES_OutGame_MainMenu_GetInstantReward>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  // Without a usable answer the stored counters stay as they were.
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  // The item list needs both a granted reward and a living popup, since the item comes from
  // getItem.
  if (body->isSuccess && self) {
    UIPopUpManagerLink* popUps = AdsPopUps();
    if (auto* list = popUps
                         ? popUps->ShowAndGet<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name, true)
                         : nullptr)
      list->SetData({self->getItem}, nullptr);
  }
  // Stored even when the server did not grant the reward or the popup is gone, so the local
  // counters follow the server's.
  if (UserSecureDataManager* store = AdsStore()) {
    store->SetData(std::string(GetTimeKey), body->Instance_Ads_Reward_Get_Time);
    store->SetData(std::string(CountKey), body->Instance_Ads_Reward_MaxCountDay);
    // The last three counters are kept per ad, with the ad key as the end of the name.
    store->SetData("AdShowedCount_" + adKey, body->AdShowedCount);
    store->SetData("AdDailyUseTickCount_" + adKey, body->AdDailyUseTickCount);
    store->SetData("AdLatestShowedTimeTicks_" + adKey, body->AdLatestShowedTimeTicks);
  }
}

void UI_PopUp_Instance_Ads_Reward::Hide() {
  std::string name = gameObject()->name();
  // An instance's name may end in "(Clone)", 7 characters, while the manager is given the plain
  // name: "UI_PopUp_Instance_Ads_Reward(Clone)" becomes "UI_PopUp_Instance_Ads_Reward".
  if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
  if (UIPopUpManagerLink* popUps = AdsPopUps()) popUps->Hide(name);
}

// ---- the lobby icon's face ----

void UI_PopUp_Instance_Ads_Reward_Icon::OnEnable() {
  // Each enabling starts over with the full time, so a countdown still running from before must
  // end first.
  countdown_.Dispose();
  MSPManager* balance = AdsBalance();
  const std::string itemKey = InstantAds::RewardItemKey();
  if (engine::Image* icon = Icon.Get(); icon && balance) {
    const auto row = balance->Item_ETC().find(itemKey);
    if (row != balance->Item_ETC().end() && row->second)
      icon->SetSprite("Icons/" + row->second->ItemIcon.str());
  }
  if (engine::TextMeshText* count = RewardCount_Text.Get())
    UiText::SetLocalizeText(count, CurrencyUtils::ToCostString(InstantAds::RewardCount()));
  const auto holding = RewardRow("Reward_Base_Instant_HoldingTime");
  // A missing row or a negative value gives 0, and the icon then goes away on the first tick.
  holding_ = holding ? std::max(0, holding->Var_int) : 0;
  remaining_ = holding_;
  if (engine::TextMeshText* time = TimeCount_Text.Get())
    UiText::SetLocalizeText(time, InstantAds::TimeText(holding_));
  engine::Ref<UI_PopUp_Instance_Ads_Reward_Icon> self(this);
  countdown_ = engine::Interval(
      1.0,
      [self](int64_t) {
        if (UI_PopUp_Instance_Ads_Reward_Icon* icon = self.Get()) icon->Tick();
      },
      engine::TimeKind::Unscaled);
  // Bound to the icon's destruction, not to its disabling; a countdown left over from an earlier
  // showing is ended by OnEnable.
  countdown_.AddTo(this, engine::EndOn::Destroy);
}

void UI_PopUp_Instance_Ads_Reward_Icon::Tick() {
  --remaining_;
  engine::TextMeshText* time = TimeCount_Text.Get();
  // Zero is still shown for one tick. With a holding time of 3 the label goes 3, 2, 1, 0, and the
  // fourth tick hides the icon.
  if (remaining_ < 0) {
    countdown_.Dispose();
    // Puts the full time back on the label before the icon is hidden.
    if (time) UiText::SetLocalizeText(time, InstantAds::TimeText(holding_));
    gameObject()->SetActive(false);
    return;
  }
  if (time) UiText::SetLocalizeText(time, InstantAds::TimeText(remaining_));
}

// ---- the bonus button ----

void UI_BonusRewardButton::Awake() {
  MSPManager* balance = AdsBalance();
  if (balance) {
    const auto row = balance->Game_Base().find("Game_Base_Ingame_Reward_RotateCycle");
    // Without the row, loopValue keeps the value from the template or its default.
    if (row != balance->Game_Base().end() && row->second) loopValue = row->second->Var_0;
  }
  AdsTap(gameObject(), "", [this] { OnClickBonusRewardButton(); });
  // Hidden until asked to appear; woken by that very call, it stays.
  if (!appearing_) gameObject()->SetActive(false);
}

void UI_BonusRewardButton::Appear(const std::string& adKey) {
  Core* core = AdsHub();
  // An empty key ends the test early, so the button is hidden without asking about an ad.
  const bool can = core && !adKey.empty() && core->CheckShowAds_Video(adKey);
  // Must be set before SetActive, which can run Awake for the first time; with the flag unset,
  // Awake would hide the button again at once.
  appearing_ = can;
  gameObject()->SetActive(can);
  appearing_ = false;
  // Comes after the activation because Awake may only then have read loopValue from its row.
  if (can)
    if (engine::Animator* anim = animator.Get()) anim->SetInteger(LoopParameter, loopValue);
}

void UI_BonusRewardButton::StartAppear() {
  UserSecureDataManager* store = AdsStore();
  MSPManager* balance = AdsBalance();
  std::string adKey;
  if (store && balance) {
    const auto difficulty = store->GetStageDifficulty(GameDefine::StageType::Normal);
    const int32_t chapter = store->GetChapterLevel(difficulty);
    const auto& rows = balance->ChoiceBuff_Base();
    auto row = rows.find(base::Format("ChoiceBuff_Base_Chapter{0}_PubBonus_AD_MovieID", chapter));
    // The chapter's own row wins and the default row is the fallback. If neither exists the key
    // stays empty, and Appear hides the button.
    if (row == rows.end() || !row->second) row = rows.find("ChoiceBuff_Base_Default_PubBonus_AD_MovieID");
    if (row != rows.end() && row->second) adKey = row->second->Var_2.str();
  }
  Appear(adKey);
}

void UI_BonusRewardButton::StartAppear_MainMenu() { Appear(std::string(LobbyAdKey)); }

void UI_BonusRewardButton::AnimEvent_AddLoop() {
  engine::Animator* anim = animator.Get();
  if (!anim) return;
  // Counts down one loop per animation event and stops at zero: a start value of 2 goes to 1, then
  // 0, and stays there.
  anim->SetInteger(LoopParameter, std::max(0, anim->GetInteger(LoopParameter) - 1));
}

void UI_BonusRewardButton::OnClickBonusRewardButton() {
  // The roulette sets itself up when shown.
  if (UIPopUpManagerLink* popUps = AdsPopUps()) popUps->Show("UI_PopUp_Pub_Ads");
  // The click effect is spawned under another parent, so hiding the button here does not hide the
  // effect.
  gameObject()->SetActive(false);
  Core* core = AdsHub();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  if (!pools) return;
  engine::Transform* parent = nullptr;
  OutGame* hud = OutGame::Instance();
  // The effect goes under the stage info while the stage HUD is active, otherwise under the
  // lobby's safe area. If neither is found, the spawn gets a null parent.
  if (hud && hud->gameObject()->activeInHierarchy() && hud->ui_Top)
    if (auto* top = hud->ui_Top->GetComponent<UI_Top>(); top && top->uI_Top_GameInfo)
      parent = top->uI_Top_GameInfo->transform();
  if (!parent)
    if (MainMenu* lobby = MainMenu::Instance()) parent = lobby->safeArea.Get();
  // The world position is copied because the effect and the button image sit under different
  // parents.
  if (engine::Transform* effect = pools->OutGameSpawn(ClickEffect, true, parent); effect && image)
    effect->SetPosition(image->transform()->position());
}

// ---- the templates' component types ----

void RegisterInstantAdsComponentTypes() {
  // The strings are the names by which templates refer to these types and fields. Renaming a
  // member leaves them untouched, but changing a string cuts the link to templates that use it.
  auto& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_Instance_Ads_Reward>("UI_PopUp_Instance_Ads_Reward")
      .ComponentRef("Descript", &UI_PopUp_Instance_Ads_Reward::Descript)
      .Reference("Btn_ShowAds", &UI_PopUp_Instance_Ads_Reward::Btn_ShowAds)
      .Reference("Btn_ExhaustedAds", &UI_PopUp_Instance_Ads_Reward::Btn_ExhaustedAds);
  types.Register<UI_PopUp_Instance_Ads_Reward_Icon>("UI_PopUp_Instance_Ads_Reward_Icon")
      .ComponentRef("Icon", &UI_PopUp_Instance_Ads_Reward_Icon::Icon)
      .ComponentRef("RewardCount_Text", &UI_PopUp_Instance_Ads_Reward_Icon::RewardCount_Text)
      .ComponentRef("TimeCount_Text", &UI_PopUp_Instance_Ads_Reward_Icon::TimeCount_Text);
  // The loopValue given by a template is only a starting value, as Awake replaces it when the
  // balance row exists.
  types.Register<UI_BonusRewardButton>("UI_BonusRewardButton")
      .ComponentRef("image", &UI_BonusRewardButton::image)
      .ComponentRef("animator", &UI_BonusRewardButton::animator)
      .Int("loopValue", &UI_BonusRewardButton::loopValue);
}

}  // namespace halvane
