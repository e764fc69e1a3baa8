// The hub's debug hooks: run by hand from the debug panel's hub tab (the hub's fields are their
// inputs). They live with the debug tooling, the only code that calls them.
#include <cmath>
#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/actors/ActorMovement.h"
#include "battle/heroes/Player.h"
#include "core/CurrencyUtils.h"
#include "core/GameUtils.h"
#include "core/GameUtilsGeometry.h"
#include "core/LocalizationDataManager.h"
#include "core/TextMeshFontAssetManager.h"
#include "data/balance/MSPManager.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "hub/Core.h"
#include "hub/EaseTypeCollection.h"
#include "hub/GameSceneManager.h"
#include "net/RequestBase.h"
#include "presentation/GameEffectManager.h"
#include "presentation/GuideLineManager.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "ui/ingame/UI_AbilityPopup.h"
#include "ui/ingame/UI_Popup_SelectShot_ClearBoss.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// The names by which the popup manager finds these two screens. The check, hide and show calls of
// the pause toggle must use the same one, or the toggle would test one popup and switch another.
constexpr const char* AbilityPopup = "UI_AbilityPopup";
constexpr const char* PausePopup = "UI_Pause";

// The name of a pooled effect template by its number in the test list.
constexpr const char* TestEffectNames[] = {"FX_Hero_Appear_01",
                                           "FX_Heal",
                                           "FX_Cube_Ice_0",
                                           "ActionFX_Mon_Boss_Land_0_NormalAttack_000",
                                           "FX_SpawnSmallMonster_01",
                                           "FX_Lance_Earth_0",
                                           "FX_Mon_Summon_Gread_1",
                                           "FX_Mon_Summon_Gread_2",
                                           "FX_Mon_Summon_Gread_3",
                                           "FX_Mon_Summon_Gread_4",
                                           "FX_Mon_Summon_Gread_5",
                                           "ActionFX_Hero_Skill_IceNova",
                                           "SkillBullet_Hero_Skill_WindCutter",
                                           "FX_Appear_Smoke_01",
                                           "ActionFX_Hero_Skill_HealKit",
                                           "ActionFX_Hero_Skill_PainKiller",
                                           "ActionFX_Hero_Skill_SteamPack",
                                           "ActionFX_Hero_Skill_HealKit_Supporter",
                                           "ActionFX_Hero_Skill_PainKiller_Supporter",
                                           "ActionFX_Hero_Skill_SteamPack_Supporter",
                                           "FX_SkillBuff_10000_Sphere_Fire",
                                           "FX_SkillBuff_10100_Cube_Ice",
                                           "FX_SkillBuff_10300_Tornado",
                                           "FX_SkillBuff_10600_Sphere_Lightning",
                                           "FX_SkillBuff_11000_Sword_Fire",
                                           "FX_SkillBuff_11100_Sword_Ice",
                                           "FX_SkillBuff_11300_Sword_Tornado",
                                           "FX_SkillBuff_11600_Sword_Lightning",
                                           "FX_FireBreath_01",
                                           "FX_IceBreath_01",
                                           "FX_Hero_Horse_FootPrint_01",
                                           "FX_Hero_Horse_FootPrint_Swamp_01",
                                           "FX_Hero_Mouse_FootPrint_01",
                                           "FX_Hero_Mouse_FootPrint_Swamp_01",
                                           "FX_Hero_SnowMan_FootPrint_01",
                                           "FX_Hero_SnowMan_FootPrint_Swamp_01",
                                           "FX_Hero_Disappear_01"};

// Two decimals for each component, so points that differ by less than that can print alike in the
// geometry probes below.
std::string Text(const base::Vector3& v) { return base::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

// Names the object with at most two parents, which tells apart objects of the same name in
// different screens. For D under C under B under A the result is B/C/D. No object gives the word
// null.
std::string PathOf(engine::GameObject* object) {
  if (!object) return "null";
  std::string path = object->name();
  engine::Transform* parent = object->transform()->parent();
  // The walk goes upward, so each parent's name is put in front of the path built so far.
  for (int level = 0; parent && level < 2; ++level, parent = parent->parent())
    path = parent->gameObject()->name() + "/" + path;
  return path;
}

// Prints the switch beside the time, because the two are separate: the hooks that move the test
// time leave the switch as it is, and the line shows whether the time is in use.
void LogClock(const Core& core) {
  GameUtils::Log(base::Format("시간 테스트 / 게임타임 적용: {0} / 게임타임: {1}",
                              core.test_dateTime_enabled ? "True" : "False", core.test_dateTime.ToString()));
}

}  // namespace

// ---- user data and the save file ----

void Core::Test_SetUserSecureData() {
  // Key and value both come from the hub's fields, and the value is stored as text whatever it
  // looks like.
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    store->SetData(Test_TargetUserSecureDataKey, base::Text(Test_TargetUserSecureDataValue));
}

void Core::Test_ShowUserSecureData() {
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    GameUtils::Log(Test_TargetUserSecureDataKey + ": " + store->GetData(Test_TargetUserSecureDataKey).str());
}

void Core::Test_BackupCurrentStageUserData() {
  // The name is built from the stage level on Normal difficulty: at level 12 the backup is called
  // stage_12. The restore hook below builds its name in the same form, so the two must be changed
  // together.
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    store->MakeBackup(base::Format("stage_{0}", store->GetStageLevel(GameDefine::DifficultyType::Normal)));
}

bool Core::Test_RestoreTargetStageUserData() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  // With no store or no loadable backup the result is false and the running scene stays. The
  // target field holds the bare number, so 12 asks for stage_12.
  if (!store || !store->LoadBackup(base::Format("stage_{0}", Test_RestoreUserDataTargetStage))) return false;
  // The scene is loaded after the backup, so the start scene begins with the restored data in
  // place. Without an engine the hook still returns true, since the data itself was loaded.
  if (engine::Engine* engine = engine::Engine::Current())
    engine->LoadScene(GameSceneManager::StartLoaderScene, engine::LoadSceneMode::Single);
  return true;
}

void Core::Test_Protocol_DownloadUserData(int32_t serverID, int32_t /*userID*/) {
  // Does nothing while logging is switched off. Otherwise it only sets the store's game server:
  // the user id is ignored and no user data is fetched here.
  if (!AppSwitch::IsLog()) return;
  if (UserSecureDataManager* store = userSecureDataManager.Get()) store->SetGameServer(serverID);
}

// ---- server, language and account ----

void Core::Test_SetServerAndLanguage() {
  // The field's number is multiplied by 10000 before the store gets it, so 3 becomes 30000. This
  // part and the language part below are independent, and either one is skipped when its manager
  // is missing.
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    store->SetGameServer(static_cast<int32_t>(Test_ChangeTargetServer) * 10000);
  if (LocalizationDataManager* language = localizationDataManager.Get()) {
    language->language = static_cast<platform::SystemLanguage>(Test_ChangeTargetLanguage);
    // Must follow the assignment, as it works on the language just set, and must come before the
    // font. The font call reads the language field again and so gets whatever value the filter
    // left there.
    language->FilterLanguage();
    if (TextMeshFontAssetManager* fonts = textMeshFontAssetManager.Get())
      fonts->LoadFontAsset(language->language);
  }
}

// Forces an account given by user and server number. It is set before the start scene is loaded,
// so that scene begins with the forced account in place.
void Core::Test_ForceChangeAccount(int32_t userID, int32_t serverID) {
  RequestBase::SetForceAccount(userID, serverID, "Guest", "");
  if (engine::Engine* engine = engine::Engine::Current())
    engine->LoadScene(GameSceneManager::StartLoaderScene);
}

// The other way to force an account: the session type and id name it, and the user and server
// numbers go in as 0.
void Core::Test_ForceChangeAccount(const std::string& sessionType, const std::string& sessionID) {
  RequestBase::SetForceAccount(0, 0, sessionType, sessionID);
  if (engine::Engine* engine = engine::Engine::Current())
    engine->LoadScene(GameSceneManager::StartLoaderScene);
}

// The forced account is cleared first and the start scene loaded after it, so the scene no longer
// begins with that account.
void Core::Test_ResetForceChangeAccount() {
  RequestBase::ResetForceAccount();
  if (engine::Engine* engine = engine::Engine::Current())
    engine->LoadScene(GameSceneManager::StartLoaderScene);
}

// ---- currency, team and ads ----

void Core::Test_AddEtcCurrency() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!store) return;
  // Adds to the amount held instead of replacing it, and an amount that was not stored counts as
  // 0. With 50 held, a count of 20 stores 70 and a count of -20 stores 30.
  store->SetData(Test_TargetEtcCurrency,
                 store->GetData_Double(Test_TargetEtcCurrency, 0) + Test_TargetEtcCurrencyCount);
}

void Core::Test_ShowEtcCurrency() {
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    GameUtils::Log(Test_TargetEtcCurrency + ": " +
                   CurrencyUtils::ToCostString(store->GetData_Double(Test_TargetEtcCurrency, 0)));
}

void Core::Test_ChangeHeroes() {
  // Writes to the team that is selected now and leaves the choice of team alone. The five hero
  // fields fill the list in their numbered order.
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    store->SetCurrentHeroTeam(store->GetSelectedHeroTeam(),
                              {TestHero0, TestHero1, TestHero2, TestHero3, TestHero4});
}

// Moves the time of the last showing half an hour into the past, so a wait measured from it ends
// that much sooner. Running it twice moves it by an hour. The rest of the record is written back
// as it was read.
void Core::Test_SetUserSecureData_AdsViewData_Minus30Min(const std::string& adKey) {
  UserSecureDataManager* store = userSecureDataManager.Get();
  if (!store) return;
  DataAdsView view = store->GetDailyAdsInfo(adKey);
  view.showedTime = view.showedTime.AddMinutes(-30);
  store->SetDailyAdsInfo(view, adKey);
}

void Core::Test_ResetAd(const std::string& adKey) {
  // Replaces the whole record. The earliest time there is makes any wait measured from the last
  // showing long over, and the other two values start again at 0.
  if (UserSecureDataManager* store = userSecureDataManager.Get())
    store->SetDailyAdsInfo(DataAdsView(base::DateTime::MinValue().Ticks(), 0, 0), adKey);
}

// ---- time ----

void Core::Test_SetTimeScale() {
  // The value goes to the engine as it stands in the field. The scale in force before is not
  // remembered, so going back means setting the field and running the hook again.
  engine::Time::SetTimeScale(test_timeScale);
  GameUtils::Log(base::Format("시간 테스트 / 타임스케일: {0}", test_timeScale));
}

void Core::Test_DateTime_AddSec() {
  // Builds on the result of the press before: with 60 in the field, three presses move the test
  // time by 180 seconds. A negative value moves it back.
  test_dateTime = test_dateTime.AddSeconds(test_deltaTimeSec);
  LogClock(*this);
}

void Core::Test_DateTime_ResetToUtcNow() {
  // Takes the device clock's UTC time at this moment, which also discards the seconds added so
  // far.
  test_dateTime = engine::Clock().UtcNow();
  LogClock(*this);
}

// ---- ability cards ----

void Core::Test_UI_Popup_SelectShot() {
  UIPopUpManagerLink* popups = uiPopUpManager.Get();
  // The popup has to be shown first, because InitAbility works on the instance that ShowAndGet
  // returns. No manager or no such popup gives null, and nothing is set up.
  if (auto* popup = popups ? popups->ShowAndGet<UI_AbilityPopup>(AbilityPopup, true) : nullptr)
    popup->InitAbility(TEST_PopupCardCount, 1, UI_AbilityPopup::ALLAbilityList, true, nullptr);
}

void Core::Test_UI_Popup_SelectShot_ClearBoss() {
  UIPopUpManagerLink* popups = uiPopUpManager.Get();
  // Uses the same popup as the hook above, but with the ClearBoss list and a fixed count of 2 in
  // place of the hub's card count field.
  if (auto* popup = popups ? popups->ShowAndGet<UI_AbilityPopup>(AbilityPopup, true) : nullptr)
    popup->InitAbility(2, 1, UI_AbilityPopup::ClearBoss, true, nullptr);
}

void Core::Test_UI_Popup_SelectShot_ClearFinalBoss() {
  UIPopUpManagerLink* popups = uiPopUpManager.Get();
  // Opens a popup class of its own, found by the name that class carries, and not the ability
  // popup of the two hooks above.
  if (auto* popup = popups ? popups->ShowAndGet<UI_Popup_SelectShot_ClearFinalBoss>(
                                 UI_Popup_SelectShot_ClearFinalBoss::Name, true)
                           : nullptr)
    popup->SetView(nullptr);
}

// Takes the four indexes from the hub's fields. The overload below does the checking, so both ways
// in follow the same rules.
void Core::Test_UpdatePlayerShot() {
  Test_UpdatePlayerShot(TestShotTypeIndex, TestShotFlightIndex, TestShotBulletIndex, TestBuffIndex);
}

void Core::Test_UpdatePlayerShot(int32_t index0, int32_t index1, int32_t index2, int32_t index3) {
  MSPManager* store = mspManager.Get();
  ShotSelectManagerLink* cards = shotSelectManager.Get();
  if (!store || !cards) return;
  // A row counts only if its key is present and its value is not null. find is used because
  // indexing with a missing key would need to insert one, which a mere check must not do.
  const auto has = [](const auto& rows, const std::string& key) {
    const auto it = rows.find(key);
    return it != rows.end() && it->second;
  };
  // Each kind only when its balance row exists, in the card manager's kind order.
  if (has(store->Shot_Type(), base::Format("Shot_Type_{0}", index0))) cards->SelectCardByIndex(0, index0);
  // Each kind is checked by itself, so an unknown index skips that kind and no other. For the
  // indexes 3, 99, 1 and 2 with no row Shot_Flight_99, kinds 0, 2 and 3 are selected and kind 1
  // stays as it was.
  if (has(store->Shot_Flight(), base::Format("Shot_Flight_{0}", index1))) cards->SelectCardByIndex(1, index1);
  if (has(store->Shot_Bullet(), base::Format("Shot_Bullet_{0}", index2))) cards->SelectCardByIndex(2, index2);
  if (has(store->Buff_Choice(), base::Format("Buff_Choice_{0}", index3))) cards->SelectCardByIndex(3, index3);
}

void Core::Test_GetPlusAlphaAbilities() {
  UserSecureDataManager* store = userSecureDataManager.Get();
  ShotSelectManagerLink* cards = shotSelectManager.Get();
  if (!store || !cards) return;
  const CurrentShotData owned = store->GetCurrentShotData();
  std::vector<std::pair<int32_t, int32_t>> exclusions;
  // Turns the owned cards into pairs of kind and index, using the kind numbers of
  // Test_UpdatePlayerShot. An owned flight card 4 becomes the pair 1, 4. A wrong kind number here
  // would exclude a different card.
  for (int32_t i : owned.currentShotType) exclusions.emplace_back(0, i);
  for (int32_t i : owned.currentShotFlight) exclusions.emplace_back(1, i);
  for (int32_t i : owned.currentShotBullet) exclusions.emplace_back(2, i);
  for (int32_t i : owned.currentBuffChoice) exclusions.emplace_back(3, i);
  const auto drawn = cards->GetRandomCards_OverlappedReach(exclusions, 3);
  // The stage hands out its player under a more general type. The cast gives null when there is no
  // player or it is not a Player, and the drawn cards are then simply dropped.
  Player* hero = dynamic_cast<Player*>(InGame::player());
  if (!hero) return;
  // AddAbilities takes parallel lists, so position n in both must describe the same card. Filling
  // them in one loop ensures that: the pairs 0, 2 and 3, 7 become the types 0, 3 and the indexes
  // 2, 7.
  std::vector<int32_t> types, indexes;
  for (const auto& [kind, index] : drawn) {
    types.push_back(kind);
    indexes.push_back(index);
  }
  hero->AddAbilities(types, indexes);
}

void Core::Test_ResetAbilities() {
  if (ShotSelectManagerLink* cards = shotSelectManager.Get()) cards->ResetAll();
}

// ---- screens ----

void Core::Test_ShowUI() {
  if (UIPopUpManagerLink* popups = uiPopUpManager.Get()) popups->Show(popupName);
}

void Core::Test_CloseAllShowUI() {
  if (UIPopUpManagerLink* popups = uiPopUpManager.Get()) popups->HideAll();
}

void Core::Test_OnPause() {
  UIPopUpManagerLink* popups = uiPopUpManager.Get();
  if (!popups) return;
  // What is on view decides, not what this hook did last, so it also closes a pause popup that was
  // opened in some other way.
  if (popups->CheckIsView(PausePopup))
    popups->Hide(PausePopup);
  else
    popups->Show(PausePopup);
}

void Core::Test_StartTouchTest() {
  // A running probe is replaced, not doubled: a dropped handle would keep its timer going.
  _disposable_touchTest.Dispose();
  // Runs on every update until its handle is disposed, and logs on each one while a pointer is
  // held, so a long press writes many lines.
  _disposable_touchTest = engine::EveryUpdate([](int64_t) {
    // Fetched anew on every update, since the event system can be missing or replaced when scenes
    // change while the probe keeps running.
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    bool held = false;
    for (int32_t id : {-1, 0})
      if (const engine::PointerEventData* pointer = events->Pointer(id))
        held = held || pointer->rawPointerPress;
    // Holding a pointer over nothing selectable still logs: with no selected object the line ends
    // in null.
    if (held) GameUtils::Log("Selected: " + PathOf(events->currentSelectedGameObject()));
  });
}

void Core::Test_StopTouchTest() { _disposable_touchTest.Dispose(); }

// The survey popup runs as a detached task, so the button returns before it has finished.
void Core::Test_ShowSurveyPopup(int32_t chapter, int32_t stage) { ShowSurveyPopup(chapter, stage).Forget(); }

void Core::_Test_StartAutoPlay(float duration) {
  // The remaining time is stored before autoplay starts, so whatever reads it from then on finds
  // the new duration.
  if (UserSecureDataManager* store = userSecureDataManager.Get()) store->SetAutoPlayRemainTime(duration);
  AutoPlay_StartObservable();
}

void Core::_Test_StopAutoPlay() {
  // Sets the stored time to 0 as well as stopping, so no remainder from the start hook is left in
  // the store.
  if (UserSecureDataManager* store = userSecureDataManager.Get()) store->SetAutoPlayRemainTime(0);
  StopAutoPlay();
}

// ---- in a running stage ----

void Core::Test_SpawnEffect() {
  if (!InGame::Instance()) return;
  AIActor* hero = InGame::player();
  GameEffectManager* effects = GameEffectManager::Instance();
  if (!hero || !effects) return;
  // The cast turns a negative number into a huge one, so the single comparison below catches both
  // ends. A name typed into the text field wins over the number. Without one, both -1 and a number
  // past the list fall back to the first entry, FX_Hero_Appear_01.
  const auto number = static_cast<size_t>(Test_EffectName);
  const std::string name = !Test_EffectNameSTR.empty()           ? Test_EffectNameSTR
                           : number < std::size(TestEffectNames) ? TestEffectNames[number]
                                                                 : TestEffectNames[0];
  // Two units in front of the hero along its facing, so the effect does not start inside the
  // model.
  const base::Vector3 at = hero->transform()->position() + hero->transform()->forward() * 2.0f;
  // Only an effect that really spawned is remembered. The list is what Test_DespawnAllEffect works
  // through later.
  if (engine::Transform* spawned = effects->SpawnHitEffect(name, nullptr, at, 0.25f))
    Test_EffectList.emplace_back(spawned);
}

void Core::Test_DespawnEffect() {
  if (!InGame::Instance() || !inGamePools) return;
  const auto number = static_cast<size_t>(Test_EffectName);
  // Picks the name exactly as the spawn hook does. The two must agree, or unchanged fields would
  // spawn one effect and remove another.
  const std::string name = !Test_EffectNameSTR.empty()           ? Test_EffectNameSTR
                           : number < std::size(TestEffectNames) ? TestEffectNames[number]
                                                                 : TestEffectNames[0];
  // Goes by the template's name and not by the remembered list, so it is not limited to effects
  // this panel spawned. The list keeps its entries, which the hook below can cope with.
  inGamePools->DespawnAll(name);
}

void Core::Test_DespawnAllEffect() {
  if (!InGame::Instance()) return;
  // Since it was spawned, an effect may have been destroyed or returned to its pool by other code.
  // The reference is then null or IsSpawned is false, and the entry is passed over so that nothing
  // is despawned twice.
  for (engine::Ref<engine::Transform>& effect : Test_EffectList)
    if (engine::Transform* spawned = effect.Get(); spawned && inGamePools && inGamePools->IsSpawned(spawned))
      inGamePools->Despawn(spawned);
  // Cleared even if some entries were skipped, so old effects are not tried again on the next run.
  Test_EffectList.clear();
}

void Core::Test_GetMapRandomPos_ExceptObstacles() {
  if (!InGame::Instance()) return;
  GuideLineManager* lines = engine::FindObjectOfType<GuideLineManager>();
  if (!lines) return;
  const base::Vector3 at = StageManager::GetCurrentMapRandomPosition_ExceptObstacles(4);
  // DrawCircle hands back the means to remove the circle. It is kept so that the task below can
  // erase exactly this circle later.
  auto erase = std::make_shared<GuideLineManager::Removal>(lines->DrawCircle(at, 1));
  // The removal is passed as a parameter and not captured. A coroutine's parameters are kept in
  // its frame and last through the three seconds, while captures belong to the lambda object, a
  // temporary that is gone once this statement ends.
  [](std::shared_ptr<GuideLineManager::Removal> removal) -> engine::Task<void> {
    co_await engine::Delay(3.0);
    // The removal may be empty, so it is tested before it is called.
    if (*removal) (*removal)();
  }(erase)
                                                                .Forget();
}

// ---- probes ----

void Core::Test_EvaluateEaseType() {
  const EaseTypeCollection* curves = easeTypeCollection.Get();
  const auto curve = curves ? curves->Find(Test_EaseTypeKey) : nullptr;
  // A missing collection and an unknown key end in the same log line, so the message alone does
  // not tell which of the two it was.
  if (!curve) {
    GameUtils::Log("EaseType key " + Test_EaseTypeKey + " is null");
    return;
  }
  GameUtils::Log(base::Format("EaseType key: {0}, X: {1}, Y: {2}", Test_EaseTypeKey, Test_EaseTypeValue,
                              curve->Evaluate(Test_EaseTypeValue)));
}

void Core::Test_SimulationMonsterDead() {
  // Only computes and logs the count for the chapter and difficulty in the hub's fields. No stage
  // has to be running.
  GameUtils::Log(
      base::Format("몬스터 데드카운트 테스트 : {0}",
                   StageDataUtils::GetMonsterDeadCount(Test_SimulationChapter, Test_SimulationDifficulty)));
}

void Core::Test_CheckIntersectionPointsCirvles() {
  const base::Vector3 first(0, 0, 0), second(0, 0, 2);
  // The centres lie 2 apart, so the pairs cover the different cases. Radii 1 and 2 cross at z =
  // 0.25 with x near 0.97 and -0.97, 1 and 1 touch at z = 1, 0.5 and 0.5 are too far apart to
  // meet, and with 3 and 0.5 the small circle lies wholly inside the large one.
  const std::pair<float, float> radii[] = {{1, 2}, {1, 1}, {0.5f, 0.5f}, {3, 0.5f}};
  // The radii are written out in these texts, matched by position with the table above. A changed,
  // added or moved pair needs the same change here, or the log names the wrong radii.
  const char* headers[] = {"Test_CheckIntersectionPointsCirvles {0} 1 {1} 2\n",
                           "Test_CheckIntersectionPointsCirvles {0} 1 {1} 1\n",
                           "Test_CheckIntersectionPointsCirvles {0} 0.5 {1} 0.5\n",
                           "Test_CheckIntersectionPointsCirvles {0} 3 {1} 0.5\n"};
  for (size_t i = 0; i < std::size(radii); ++i) {
    // The entry starts with its header, so a case without any points still logs a line and can be
    // told from one that did not run.
    std::string entry = base::Format(headers[i], Text(first), Text(second));
    for (const base::Vector3& point :
         GameUtils::GetIntersectionPointsCirvles(first, radii[i].first, second, radii[i].second))
      entry += Text(point) + "\n";
    GameUtils::Log(entry);
  }
}

void Core::Test_CheckKitingPosition() {
  const base::Vector3 from(0, 0, 0), target(0, 0, 2);
  // The first number is the distance handed to GetKitingPosition. The second arrives there only as
  // the answer to whether it is above 0, which is true for all four pairs, so the calls differ in
  // the distance alone: 1, 1, 0.5 and 3.
  const std::pair<float, float> ranges[] = {{1, 2}, {1, 1}, {0.5f, 0.5f}, {3, 0.5f}};
  const char* headers[] = {"Test_CheckKitingPosition {0} 1 {1} 2\n", "Test_CheckKitingPosition {0} 1 {1} 1\n",
                           "Test_CheckKitingPosition {0} 0.5 {1} 0.5\n",
                           "Test_CheckKitingPosition {0} 3 {1} 0.5\n"};
  // One line for each pair. As in the circle probe, the header is picked by the same position as
  // the pair, so both tables must keep the same length and order.
  for (size_t i = 0; i < std::size(ranges); ++i) {
    const base::Vector3 at =
        ActorMovement::GetKitingPosition(from, target, 0, ranges[i].first, ranges[i].second > 0);
    GameUtils::Log(base::Format(headers[i], Text(from), Text(target)) + Text(at) + "\n");
  }
}

}  // namespace halvane
