/*
 * Reads and writes player settings through userSecureDataManager, takes balance numbers from the
 * Game_Base rows, and pushes the results to the lobby, the running game and the sound manager. The
 * managers and scene links are checked for null before use, so a call made too early falls back to
 * a default or does nothing. Auto-play is the stateful part: the remaining seconds live in the
 * save data, while _disposable_autoPlay holds the one timer that counts them down. The time must
 * therefore be stored before the timer is started. The curve helpers are pure calculations on
 * their arguments, apart from the random one.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameSoundManager.h"
#include "core/LocalizationDataManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "hub/Core.h"
#include "platform/JsonNumbers.h"
#include "save/UserDataText.h"
#include "save/UserSecureDataManager.h"

#include <algorithm>
#include <memory>

// Small services of the hub: region and language, sound switches, UI options, the lobby's
// auto-play count-down, curved-motion control points, the common dialog and legacy helpers.
namespace halvane {

// A missing manager, a missing row and a row holding zero give the same 0, so callers can't tell
// them apart. An unknown key is also reported.
int32_t Core::GameBaseInt(std::string_view key) {
  if (!mspManager) return 0;
  const auto& rows = mspManager->Game_Base();
  const auto row = rows.find(std::string(key));
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound(key);
    return 0;
  }
  return row->second->Var_0;
}

// ---- region and language ----

int32_t Core::GetRegion(int32_t server) {
  // The answer is the position of the first range that contains the server, or -1 when none does.
  // With ranges [1,10] and [11,20], server 12 fails the first, raises index to 1 and matches the
  // second, so the result is 1.
  if (!mspManager) return -1;
  const auto& rows = mspManager->Game_Base();
  const auto row = rows.find("Game_Base_ServerChange");
  if (row == rows.end() || !row->second) {
    GameUtils::ReportKeyNotFound("Game_Base_ServerChange");
    return -1;
  }
  if (!row->second->Var_3) return -1;
  int32_t index = 0;
  for (const base::Text& range : *row->second->Var_3) {
    try {
      const auto pair = platform::JsonIntegers<int32_t>(nlohmann::json::parse(range.str()));
      // Both ends of a range belong to it. A list with fewer than two numbers matches nothing but
      // still takes up an index.
      if (pair.size() >= 2 && pair[0] <= server && server <= pair[1]) {
        GameUtils::Log(
            base::Format("유저 서버 지역: {0}번 국가\n(0: 한국, 1: 북미, 2: 일본, 3: 중국)", index));
        return index;
      }
    } catch (const std::exception& e) {
      // A malformed range holds no server; the later ranges keep their indexes.
      GameUtils::ReportException(e);
    }
    // Stands outside the try block so that a range that failed to parse is counted too; otherwise
    // the regions after it would shift down by one.
    ++index;
  }
  return -1;
}

int32_t Core::CurrentServerIndex() {
  // Without save data the lookup runs for server 0, so the result still depends on the configured
  // ranges.
  return GetRegion(userSecureDataManager ? userSecureDataManager->GetGameServer() : 0);
}

int32_t Core::CurrentLanguage() const {
  return localizationDataManager ? static_cast<int32_t>(localizationDataManager->language)
                                 : static_cast<int32_t>(platform::SystemLanguage::English);
}

// ---- sound switches ----

bool Core::GetBackgroundSoundOnOff() {
  // With no save data yet, sound counts as switched on. The effect switch below follows the same
  // rule.
  return !userSecureDataManager || userSecureDataManager->GetBackgroundSoundOnOff();
}

bool Core::GetEffectSoundOnOff() {
  return !userSecureDataManager || userSecureDataManager->GetEffectSoundOnOff();
}

void Core::SetEffectSoundOnOff(bool onoff) {
  if (userSecureDataManager) userSecureDataManager->SetEffectSoundOnOff(onoff);
}

void Core::SetBackgroundSoundOnOff(bool onoff) {
  // The choice is stored before any music is started or stopped, so code reached from the calls
  // below already finds the new value.
  if (userSecureDataManager) userSecureDataManager->SetBackgroundSoundOnOff(onoff);
  if (!onoff) {
    if (gameSoundManager) gameSoundManager->StopAllBGM();
    return;
  }
  MainMenuLink* lobby = MainMenuLink::Instance();
  InGameLink* inGame = InGameLink::Instance();
  // An active lobby wins over an active game scene. When neither is active, the switch is saved
  // and no track is started here.
  if (lobby && lobby->gameObject()->activeInHierarchy()) {
    if (gameSoundManager) gameSoundManager->Play_BGM(GameSoundManager::BGM::OutGameBGM);
  } else if (inGame && inGame->gameObject()->activeInHierarchy()) {
    inGame->SetBGM();
  }
}

// ---- UI options ----

void Core::SetUIOptions() {
  SetUIOption_AlignPotionLeft();
  SetUIOption_SetPlayerCameraDistance();
}

void Core::SetUIOption_AlignPotionLeft() {
  OutGameLink* hud = OutGameLink::Instance();
  if (!hud || !userSecureDataManager) return;
  hud->SetPotionAlignLeft(userSecureDataManager->GetUIOption_PotionAlignLeft());
}

void Core::SetUIOption_SetPlayerCameraDistance() {
  InGameLink* inGame = InGameLink::Instance();
  // A spectating camera is left alone, so the saved distance applies just to the player's own
  // view.
  if (!inGame || !inGame->HasPlayerManager() || inGame->IsSpectateCamera() || !userSecureDataManager) return;
  inGame->SetPlayerCameraDistance(userSecureDataManager->GetPlayerCameraDistance());
}

// ---- auto-play ----

std::pair<int32_t, int32_t> Core::GetAutoPlayLevelAndExp() {
  // Turns the stored experience total into a level and the remainder within that level. The step
  // cost starts at base + up and grows by up. With base 100, up 50 and a total of 400, 150 is paid
  // for level 2 and 200 for level 3, which returns {3, 50}.
  int32_t exp = userSecureDataManager ? userSecureDataManager->GetAutoPlayTotalExp() : 0;
  const int32_t base = GameBaseInt("Game_Base_AutoPlay_EXP_Base");
  const int32_t up = GameBaseInt("Game_Base_AutoPlay_EXP_Up");
  const int32_t maxLevel = GameBaseInt("Game_Base_AutoPlay_LvMax");
  int32_t level = 1;
  int32_t need = base + up;
  // At the maximum level nothing more is subtracted, so the returned remainder may exceed the cost
  // of a step. If the maximum reads as 0, the loop is skipped and the level stays 1.
  while (level < maxLevel && exp >= need) {
    exp -= need;
    ++level;
    need += up;
  }
  return {level, exp};
}

void Core::StartAutoPlay() {
  GameUtils::Log("Core / StartAutoPlay()");
  // Taken before experience is added below, so a run lasts as long as the level held at its start
  // allows. With a base time of 600, 60 more per level and level 3, that is 780 seconds.
  const int32_t level = GetAutoPlayLevelAndExp().first;
  if (userSecureDataManager) {
    const int32_t seconds =
        GameBaseInt("Game_Base_AutoPlay_Time_Base") + GameBaseInt("Game_Base_AutoPlay_Time_Up") * level;
    userSecureDataManager->SetAutoPlayRemainTime(static_cast<float>(seconds));
    if (level < GameBaseInt("Game_Base_AutoPlay_LvMax")) userSecureDataManager->AddAutoPlayTotalExp();
  }
  // Has to follow SetAutoPlayRemainTime: the timer isn't created unless time is already left.
  AutoPlay_StartObservable();
}

void Core::InitAutoPlay() {
  GameUtils::Log("Core / InitAutoPlay()");
  // Picks up the time left in the save data without refilling it or granting experience, unlike
  // StartAutoPlay.
  AutoPlay_StartObservable();
}

void Core::AutoPlay_StartObservable() {
  GameUtils::Log("Core / AutoPlay_StartObservable()");
  // Drops a timer that is still running before another is made. Two at once would take two seconds
  // off the stored time per second.
  _disposable_autoPlay.Dispose();
  if (!NowAutoPlay()) return;
  // Scaled time: a paused game holds the count-down.
  _disposable_autoPlay = engine::Interval(1.0, [this](int64_t) {
                           if (!userSecureDataManager) return StopAutoPlay();
                           const float left = userSecureDataManager->GetAutoPlayRemainTime() - 1.0f;
                           userSecureDataManager->SetAutoPlayRemainTime(left);
                           // The new value is saved before this test, so NowAutoPlay is already
                           // false when the timer ends. From 3 seconds left, the ticks store 2, 1
                           // and 0, and the third one stops it.
                           if (left <= 0.0f) StopAutoPlay();
                         }).AddTo(this);
}

void Core::StopAutoPlay() {
  GameUtils::Log("Core / StopAutoPlay()");
  // Ends the timer but keeps the remaining time. After an early stop NowAutoPlay still returns
  // true, and InitAutoPlay can resume from there.
  _disposable_autoPlay.Dispose();
}

bool Core::NowAutoPlay() {
  return userSecureDataManager && userSecureDataManager->GetAutoPlayRemainTime() > 0.0f;
}

// ---- curved motion ----

Core::Points2 Core::GetCurvePoint(base::Vector2 f, base::Vector2 t) {
  // The first point keeps the start's x and the second the target's y, so as cubic control points
  // they make the path leave along y and arrive along x. From (0,0) to (9,9) they are (0,3) and
  // (6,9).
  return {{f.x, (2 * f.y + t.y) / 3}, {(f.x + 2 * t.x) / 3, t.y}};
}

// From (0,0,0) to (9,9,9) the points are (3,6,3) and (6,3,6): height is two thirds done when the
// ground path is one third done, then falls back, giving an S-shaped path.
Core::Points3 Core::GetCurvePoint(base::Vector3 f, base::Vector3 t) {
  // The height runs the other way from the ground axes.
  return {{(2 * f.x + t.x) / 3, (f.y + 2 * t.y) / 3, (2 * f.z + t.z) / 3},
          {(f.x + 2 * t.x) / 3, (2 * f.y + t.y) / 3, (f.z + 2 * t.z) / 3}};
}

Core::Points2 Core::GetBezierCurvePoint(base::Vector2 f, base::Vector2 t) {
  return {{(2 * f.x + t.x) / 3, (f.y + 2 * t.y) / 3}, {(f.x + 2 * t.x) / 3, (2 * f.y + t.y) / 3}};
}

Core::Points3 Core::GetBezierCurvePoint(base::Vector3 f, base::Vector3 t) { return GetCurvePoint(f, t); }

Core::Points2 Core::GetRandomCurvePoint(base::Vector2 f, base::Vector2 t) {
  // a must be drawn first because it bounds b. The points divide the way by b/a and (a-b)/a, so a
  // = 3 with b = 1 gives the same points as GetBezierCurvePoint. With a = 4, b = 1, from (0,0) to
  // (8,8), they are (2,6) and (6,2).
  const auto a = static_cast<float>(GameUtils::EngineRandom().Range(1, 5));
  const auto b = static_cast<float>(GameUtils::EngineRandom().Range(1, static_cast<int32_t>(a)));
  return {{(t.x * b + f.x * (a - b)) / a, (f.y * b + t.y * (a - b)) / a},
          {(f.x * b + t.x * (a - b)) / a, (t.y * b + f.y * (a - b)) / a}};
}

Core::Points3 Core::GetRandomCurvePoint(base::Vector3 f, base::Vector3 t) { return GetCurvePoint(f, t); }

base::Vector3 Core::GetTargetOverHeadToAngleMovePosition(base::Vector3 to, float& height, float& angle) {
  constexpr float degToRad = 3.14159265358979f / 180.0f;
  // The result's y is height itself; to.y plays no part. The x offset is height times the tangent
  // of the angle in degrees, so height 10 at 45 degrees moves x by about 10. Near 90 degrees the
  // offset grows without limit.
  return {to.x + height * std::tan(angle * degToRad), height, to.z};
}

// ---- dialogs and popups ----

void Core::ShowCommonYesNo() {
  // Title, description, button mode and item come from the hub's own fields, so they have to be
  // filled in before this call.
  if (!uiPopUpManager) return;
  CommonYesNoDialogLink* dialog = uiPopUpManager->ShowAndGetCommonYesNo();
  if (!dialog) return;
  static const std::function<void()> onYes = [] {
    GameUtils::Log("#공용 팝업 # [UI_PopUp_Common_YesNo] : Clicked Yes Button");
  };
  static const std::function<void()> onNo = [] {
    GameUtils::Log("#공용 팝업 # [UI_PopUp_Common_YesNo] : Clicked No Button");
  };
  dialog->SetButtonMode(CommonButtonMode).SetData(TitleKey, MainDescriptionKey, isYesNo);
  dialog->SetYesCallBack(onYes).SetNoCallBack(onNo);
  // The item part is set just when a sprite is named; otherwise SetItem isn't called.
  if (!ItemSprite.empty()) dialog->SetItem(ItemSprite, Item_DesciptionKey);
}

engine::Subscription Core::HideUITo(engine::Transform* UI, engine::Vector3 to,
                                    std::function<void()> OnComplete) {
  // Moves the element to the target over one second and hands back a subscription that can cancel
  // the move. A null element gives an empty subscription, and OnComplete isn't called.
  if (!UI) return {};
  constexpr float duration = 1.0f;
  const engine::Vector3 from = UI->localPosition();
  auto elapsed = std::make_shared<float>(0.0f);
  // Shared with the update callback, which needs the subscription to end itself although it is
  // assigned after the callback has been built.
  auto tween = std::make_shared<engine::Subscription>();
  engine::Ref<engine::Transform> target = UI;
  *tween = engine::EveryUpdate([=](int64_t) {
    engine::Transform* transform = target.Get();
    // The element may be destroyed during the move; the callback then ends without calling
    // OnComplete.
    if (!transform) return tween->Dispose();
    *elapsed += engine::Time::deltaTime();
    const float t = std::min(*elapsed / duration, 1.0f);
    // Fast at first, slow at the end: at half time t = 0.5 gives 0.75 of the way, and t = 1 gives
    // exactly 1.
    const float eased = t * (2.0f - t);  // the tween library's default ease: out-quad
    transform->SetLocalPosition({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased,
                                 from.z + (to.z - from.z) * eased});
    if (t < 1.0f) return;
    // Ended before OnComplete runs, so a callback that starts another move on this element doesn't
    // compete with this one.
    tween->Dispose();
    if (OnComplete) OnComplete();
  });
  tween->AddTo(UI);
  return *tween;
}

void Core::Show_UI_PopUp_Pub_Ads() {
  if (uiPopUpManager) uiPopUpManager->Show("UI_PopUp_Pub_Ads");
}

// ---- legacy character and currency helpers ----

void Core::SelectCharacter(std::string_view key) {
  if (!userSecureDataManager) return;
  // The key is stored before its number is parsed. "character12" loses the nine letters of
  // "character" and stores index 12; a key without a valid number is logged and leaves the earlier
  // index in place.
  userSecureDataManager->SetSelectedCharacter(key);
  std::string digits(key);
  if (const size_t at = digits.find("character"); at != std::string::npos) digits.erase(at, 9);
  if (const auto index = UserDataText::TryParseInt32(digits)) {
    userSecureDataManager->SetSelectChatacterIndex(*index);
  } else {
    GameUtils::Error("Core / SelectCharacter() / no character number in " + std::string(key));
  }
}

bool Core::IsPossessCharacter(std::string_view characterKey) {
  if (!userSecureDataManager) return false;
  for (const std::string& key : userSecureDataManager->GetPurchasedCharacterList())
    if (key == characterKey) return true;
  return false;
}

bool Core::IsSelectedCharacter(std::string_view characterKey) {
  if (!userSecureDataManager) return false;
  return userSecureDataManager->GetSelectedCharacter() == characterKey;
}

bool Core::CheckBuyItCoin(float coinCost) {
  // Having exactly the price is enough. Without save data the answer is false.
  return userSecureDataManager && userSecureDataManager->GetGold() >= coinCost;
}

float Core::GetStarCoin() {
  GameUtils::Log("Core_GoodsFunction / GetStarCoin()");
  return 0;
}

// ---- debug toggles ----

void Core::Test_OnOffLeftArea_DropList() {
  if (OutGameLink* hud = OutGameLink::Instance()) hud->LeftArea_FlipDropNoticeList();
}

void Core::Test_OnOffTopArea_WorldNotice() {
  if (userSecureDataManager)
    userSecureDataManager->SetNetworkOption_WorldMessage(
        !userSecureDataManager->GetNetworkOption_WorldMessage());
}

void Core::Test_OnOff_HPsliderName() {
  if (InGameLink* inGame = InGameLink::Instance()) inGame->FlipHeroNicknameLabels();
}

}  // namespace halvane
