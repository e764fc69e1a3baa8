/*
 * Runs the app's service hub: it finds and binds the live instance, starts the managers in order,
 * sets the time scale and clears run state between lobby and stage. Awake hands the managers their
 * callbacks, ManagedStart_0 initialises them and calls ManagedStart_1 for language and fonts, and
 * OnDisable or OnDestroy drops the binding. InitializeToMainMenu and InitializeBeforeInGame are
 * the two teardowns, which share the small reset helpers at the end. Manager references are weak
 * and may be empty, so they are tested before use.
 */
#include "hub/Core.h"

#include "data/balance/BalanceRows.h"

namespace {
// The store installed as the rows readers without a hub look up, and the hub that installed it.
// Only that hub takes it back when it goes: a restarted start scene makes the new hub install its
// store before the old hub is destroyed, and the old one must leave that store in place.
halvane::IBalanceRows* installedBalanceRows = nullptr;
// Compared by address only, never followed, so it does no harm that the hub it names is being
// destroyed.
const halvane::Core* installingHub = nullptr;
}  // namespace
#include "hub/HubUserDataLinks.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "core/GameUtilsText.h"
#include "core/GameUtilsTime.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "core/TextMeshFontAssetManager.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "platform/CrashReporter.h"
#include "platform/DataRoot.h"
#include "platform/DeviceInfo.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

using GameDefine::DifficultyType;
using GameDefine::StageType;
using GameDefine::TimeScaleType;

// Filled by Init or by a successful search in Instance(), emptied by Unbind. While it is empty,
// Instance() goes back to searching the scene.
engine::Ref<Core> Core::_instance;
base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> Core::Shop_serverData;

namespace {

// What the user data store asks of the game above it, answered by the bound hub.
class HubUserDataEnvironment final : public UserDataEnvironment {
 public:
  // With no hub bound, the base class's answer stands; the shop tab list below does the same.
  int32_t CurrentLanguage() const override {
    const Core* core = Core::Instance();
    return core ? core->CurrentLanguage() : UserDataEnvironment::CurrentLanguage();
  }
  // The shop tab the store falls back to is the first of the player's region.
  std::vector<int32_t> LocalizedShopTabList() const override {
    Core* core = Core::Instance();
    return core ? core->GetLocalizedShopTabList() : UserDataEnvironment::LocalizedShopTabList();
  }
};
// These three live as long as the program, so the addresses Awake passes to the store stay valid
// after the hub that passed them is gone.
HubUserDataEnvironment hubEnvironment;
HubStageQueries hubStageQueries;
HubUserDataGameLinks hubGameLinks;

}  // namespace

Core::Core() {
  test_dateTime = engine::Clock().UtcNow();
  // Game time honours the debug clock of whichever hub is bound, and the player's server.
  GameUtils::SetDebugClockSource([]() -> const GameTimeDebugClock* { return Core::Instance(); });
  // Neither source captures this hub: each asks Instance() when called, so it can outlive the hub
  // that set it. Without a hub or a user data store the server reads 0.
  GameUtils::SetGameServerSource([]() -> int32_t {
    Core* core = Core::Instance();
    return core && core->userSecureDataManager ? core->userSecureDataManager->GetGameServer() : 0;
  });
}

Core* Core::Instance() {
  if (Core* cached = _instance.Get()) return cached;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  Core* core = object->GetComponent<Core>();
  if (!core) {
    GameUtils::Log("Core Instance Null");
    return nullptr;
  }
  _instance = core;
  return core;
}

void Core::Init() { _instance = this; }

void Core::Awake() {
  // The core utilities reach the language and the player's switches through the hub.
  if (localizationDataManager) GameUtils::SetLocalizationDataManager(localizationDataManager.Get());
  if (gameSoundManager) {
    // Both switches look the hub up at each call and answer true, sound on, while there is none.
    gameSoundManager->SetSwitches(
        [] {
          Core* core = Core::Instance();
          return !core || core->GetBackgroundSoundOnOff();
        },
        [] {
          Core* core = Core::Instance();
          return !core || core->GetEffectSoundOnOff();
        });
  }
  if (userSecureDataManager) {
    userSecureDataManager->SetEnvironment(&hubEnvironment);
    userSecureDataManager->SetStageQueries(&hubStageQueries);
    userSecureDataManager->SetGameLinks(&hubGameLinks);
  }
}

void Core::Unbind(const char* crashKey) {
  // Only the bound hub unbinds: a replaced hub going away late leaves its successor in place.
  if (_instance == this) _instance.Reset();
  // The key is set even when the binding above was left alone, so a replaced hub leaves its mark
  // too.
  platform::CrashReporter::Instance().SetCustomKey(crashKey, "True");
}

void Core::OnDestroy() {
  // Has to come before the language check below, which reads _instance to learn whether another
  // hub has taken over.
  Unbind("Core Destroyed");
  _disposable_autoPlay.Dispose();
  // A hub replaced by a new one leaves the new hub's language in place.
  if (!_instance) GameUtils::SetLocalizationDataManager(nullptr);
  if (installingHub == this) {
    // The current rows are cleared only while they are still the store this hub installed; a
    // different store set since then stays.
    if (installedBalanceRows && CurrentBalanceRows() == installedBalanceRows) SetCurrentBalanceRows(nullptr);
    installedBalanceRows = nullptr;
    installingHub = nullptr;
  }
}

void Core::OnDisable() { Unbind("Core Disabled"); }

// ---- start ----

void Core::StartStep(std::string_view step) {
  // The hook is optional, and calling an empty std::function would throw.
  if (onManagedStartStep) onManagedStartStep(step);
}

// Each step is announced before its manager is tested, so the sequence of names stays the same
// when a manager is not wired.
void Core::ManagedStart_0() {
  GameUtils::Log(
      base::Format("Core / ManagedStart() / Part {0} / {1}", 0, engine::Time::realtimeSinceStartup()));

  StartStep("Screen.sleepTimeout");
  platform::DeviceInfo::Instance().SetSleepTimeout(platform::DeviceInfo::NeverSleep);

  StartStep("localNotificationManager.Init");
  if (localNotificationManager) localNotificationManager->Init();

  // The save-file library keeps its files under the data root, which must exist before the
  // first file is written.
  StartStep("SaveFileLibrary.Init");
  std::error_code error;
  // This overload reports a failure through the error code instead of throwing, so a failed folder
  // is logged and the start goes on. A folder that already exists is not an error.
  std::filesystem::create_directories(platform::DataRoot(), error);
  if (error) GameUtils::Error("Core / ManagedStart() / data folder: " + error.message());

  StartStep("staticSet.SetDatas");
  if (staticSet && appSwitch) staticSet->SetDatas(*appSwitch);

  StartStep("userSecureDataManager.Init");
  // Comes before ManagedStart_1, which reads the saved language from this store.
  if (userSecureDataManager) userSecureDataManager->Init();

  StartStep("instantDeviceID.Init");
  if (instantDeviceID) instantDeviceID->Init();

  StartStep("appLovinMaxManager.Init");
  if (appLovinMaxManager) appLovinMaxManager->Init();

  StartStep("chattingManager.Init");
  if (chattingManager) chattingManager->Init();

  StartStep("MSPManager.Initialize");
  MSPManager::Initialize();
  // Readers that have no hub at hand (item definitions, the level cap) look rows up here.
  if (MSPManager* store = mspManager.Get()) {
    // Both are recorded so that OnDestroy can tell which hub did the installing and which store it
    // put in place.
    installedBalanceRows = store;
    installingHub = this;
    SetCurrentBalanceRows(store);
  }

  StartStep("gameSoundManager.Play_BGM");
  if (gameSoundManager) gameSoundManager->Play_BGM(GameSoundManager::BGM::TitleBGM);

  // Nested here, so managedStartCompleted is already true when the focus time below is stamped.
  ManagedStart_1();

  StartStep("ApplicationLifecycletManager.onFocusTime");
  // UpdateFocusTime adds the seconds since this stamp and then moves it on, so the manager
  // start-up above is not counted from it.
  ApplicationLifecycleClock::onFocusTime = GameUtils::GetGameTime();
}

void Core::ManagedStart_1() {
  GameUtils::Log(base::Format("Core / ManagedStart() / Part 1 / {0}", engine::Time::realtimeSinceStartup()));

  StartStep("localizationDataManager.FilterLanguage");
  if (userSecureDataManager && localizationDataManager) {
    // Without a saved language the manager keeps the one it has, and no filtering is run here.
    if (std::optional<int32_t> saved = userSecureDataManager->GetUserLanguage()) {
      localizationDataManager->language = static_cast<platform::SystemLanguage>(*saved);
      localizationDataManager->FilterLanguage();
    }
  }

  StartStep("textMeshFontAssetManager.Initialize");
  if (textMeshFontAssetManager) textMeshFontAssetManager->Initialize();

  // Says that the steps were gone through, not that each manager was present or succeeded.
  managedStartCompleted = true;
}

// ---- time scale ----

void Core::SetTimeScale(TimeScaleType type, float value) {
  // The types None and InGame react to exactly 1 and 0 only; 0.5 leaves the scale untouched. For
  // them 1 means the stage's normal speed, so if InGameLink::TimeScale holds 1.5, asking for 1
  // sets 1.5.
  const bool isOne = value == 1.0f;
  const bool isZero = value == 0.0f;
  InGameLink* inGame = InGameLink::Instance();
  switch (type) {
    case TimeScaleType::None:
      if (isOne) {
        // None does not know which view it is called from, so the in-game object being active
        // decides between the stage's speed and plain 1.
        const bool running = inGame && inGame->gameObject()->activeInHierarchy();
        engine::Time::SetTimeScale(running ? InGameLink::TimeScale : 1.0f);
      } else if (isZero && !InGameLink::CheckCantTimeScalePause()) {
        engine::Time::SetTimeScale(0.0f);
      }
      return;
    case TimeScaleType::OutGame:
      // The one case that skips the pause check: any value is applied as given, 0 included.
      engine::Time::SetTimeScale(value);
      return;
    case TimeScaleType::InGame:
      if (isOne) {
        engine::Time::SetTimeScale(InGameLink::TimeScale);
      } else if (isZero && !InGameLink::CheckCantTimeScalePause()) {
        engine::Time::SetTimeScale(0.0f);
      }
      return;
    case TimeScaleType::InGameDirecting:
      // Takes any speed as it is, for instance 0.3 for slow motion; only a full stop has to pass
      // the pause check.
      if (!isZero) {
        engine::Time::SetTimeScale(value);
      } else if (!InGameLink::CheckCantTimeScalePause()) {
        engine::Time::SetTimeScale(0.0f);
      }
      return;
  }
  // Any other number changes nothing.
}

// ---- game view ----

void Core::SetGameView(bool on) {
  if (InGameLink* inGame = InGameLink::Instance()) {
    inGame->SetUIControl_CanvasOnOff(on);
    inGame->SetPlayerCameraActive(on);
  }
  if (OutGameLink* hud = OutGameLink::Instance()) {
    hud->SetTopActive(on);
    hud->SetLeftAreaActive(on);
    hud->OnOffBottomView(on);
  }
}

// ---- the two teardowns ----

bool Core::WorldMessageOption() {
  // Also false without a user data store, in which case both teardowns go on to their notice
  // channel call.
  return userSecureDataManager && userSecureDataManager->GetNetworkOption_WorldMessage();
}

// Clears the player first, then the stage and the HUD, then the stored run state. Each part is
// skipped on its own when its link or manager is missing, so the call also works with no stage
// loaded.
void Core::InitializeToMainMenu() {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  if (InGameLink* inGame = InGameLink::Instance()) {
    if (inGame->HasPlayer()) {
      inGame->Player_SkillControllerInit(true);
      inGame->Player_BuffAllExpired();
      inGame->Player_RemoveAllBuff();
      inGame->Player_DespawnAllEffects();
      inGame->SkillManager_Reset_AppliedPotion();
      // The player is asked for again because the resets above may have changed whether there is
      // one.
      if (inGame->HasPlayer()) inGame->PauseSkillCoolTimer(true, true);
    }
    inGame->Init_Items();
    inGame->Init_Stage(false);
    inGame->StageManager_DespawnAllMap();
    inGame->InitTransitionCompleteAction();
    inGame->InitSkillCollTimer();
    inGame->ActorMarkManager_RemoveAllBubble();
    inGame->ClearDelayedStartActorList();
    const StageType type = inGame->CurrentStageType();
    // The other players are left alone in stage types that need Photon, whereas
    // InitializeBeforeInGame despawns them for every type. The argument is false only for a Normal
    // stage.
    if (!InGameLink::CheckNeedPhoton(type)) inGame->PlayerManager_DespawnOthers(type != StageType::Normal);
    inGame->ClearInteraction();
    inGame->ClearInteractionUpdate();
    inGame->StageManager_ClearFloorDatas();
    inGame->GameEffectManager_StopAllSkillDirecting();
    // Without stage data there is no running stage whose counts could be cleared.
    if (keys) {
      if (std::optional<std::string> stageKey = inGame->RunningStageLevel()) {
        keys->SetStageResurrectionCount(*stageKey, 0);
        keys->SetStageResurrectionCount_AD(*stageKey, 0);
      }
    }
  }
  if (OutGameLink* hud = OutGameLink::Instance()) {
    hud->StageInfo_ResetTimer();
    hud->StageInfo_KillTweeners();
    hud->StageInfo_InitDPSCheck();
  }
  if (shotSelectManager) shotSelectManager->ResetAll();
  // With the world message option off, the notice channel follows the view: connected on the way
  // to the lobby here, disconnected in InitializeBeforeInGame. With it on, neither teardown
  // touches the channel.
  if (!WorldMessageOption() && photonChatManager) photonChatManager->ConnectNoticeChannel();
  if (keys) {
    keys->InitGameResultData();
    keys->InitStageLoadData();
    keys->InitSkillGimmickTypeValue();
    keys->InitContiuneExtraSkillGimmickTypeValue(false);
    keys->ClearStageFloorPass();
    keys->InitStageLevelRoom(StageType::Normal);
    keys->InitStageLevelFloor(StageType::Normal);
  }
  ResetAllHeroHP();
  if (keys) keys->ResetCurrentNormalStageStartInfo(true);
  if (MainMenuLink* lobby = MainMenuLink::Instance(); lobby && lobby->HasAutoPlayActorsViewer()) {
    lobby->AutoPlay_RefreshToAotoPlayActor();
    lobby->AutoPlayViewer_Set3DViewActive(true);
    lobby->AutoPlayViewer_SetCustomAmbientLight(true);
  }
  // The OutGame type applies the value unconditionally, so a pause or a stage speed left over from
  // the run ends here.
  SetTimeScale(TimeScaleType::OutGame, 1.0f);
}

// Does much of the clearing of InitializeToMainMenu, with these differences: applied potions are
// updated instead of reset, the pools' cache is cleared, the potion timers are disposed when
// auto-use is on, and the time scale is left as it is.
void Core::InitializeBeforeInGame(StageType /*inStageType*/) {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  InGameLink* inGame = InGameLink::Instance();
  if (inGame) {
    if (inGame->HasPlayer()) {
      inGame->Player_SkillControllerInit(true);
      inGame->Player_BuffAllExpired();
      inGame->Player_RemoveAllBuff();
      inGame->Player_RefreshSpecialGimmicType();
      inGame->Player_DespawnAllEffects();
      inGame->SkillManager_Update_AppliedPotion();
    }
    // Sits inside the in-game branch, so without an in-game link the HUD is not touched either.
    if (OutGameLink* hud = OutGameLink::Instance()) hud->LeftArea_ClearInitIngame();
    inGame->Init_Items();
    inGame->Init_Stage(false);
    inGame->StageManager_DespawnAllMap();
    inGame->InitTransitionCompleteAction();
    inGame->InitSkillCollTimer();
    inGame->ActorMarkManager_RemoveAllBubble();
    inGame->PlayerManager_DespawnOthers(inGame->CurrentStageType() != StageType::Normal);
    inGame->ClearInteraction();
    inGame->ClearInteractionUpdate();
    inGame->GameEffectManager_StopAllSkillDirecting();
    if (inGamePools) inGamePools->ClearCaching();
  }
  InitializePotionAutoUse();
  if (shotSelectManager) shotSelectManager->ResetAll();
  if (!WorldMessageOption() && photonChatManager) photonChatManager->DisconnectNoticeChannel();
  if (keys) {
    keys->InitGameResultData();
    keys->InitStageLoadData();
    keys->InitSkillGimmickTypeValue();
    // Needs a player here, while InitializeToMainMenu makes the same call whenever the store
    // exists.
    if (inGame && inGame->HasPlayer()) keys->InitContiuneExtraSkillGimmickTypeValue(false);
    keys->ResetCurrentNormalStageStartInfo(false);
    keys->ClearStageFloorPass();
    keys->InitStageLevelRoom(StageType::Normal);
    keys->InitStageLevelFloor(StageType::Normal);
  }
  ResetAllHeroHP();
  if (keys) {
    // The resurrection counts to clear are those of the stage about to be played, so the key comes
    // from the saved progress of the current Normal difficulty: chapter 3, stage 7 gives
    // "Chapter3_Stage7". InitializeToMainMenu asks the running stage for its key instead.
    const DifficultyType difficulty = keys->GetStageDifficulty(StageType::Normal);
    const std::string stageKey = base::Format("Chapter{0}_Stage{1}", keys->GetChapterLevel(difficulty),
                                              keys->GetStageLevel(difficulty));
    keys->SetStageResurrectionCount(stageKey, 0);
    keys->SetStageResurrectionCount_AD(stageKey, 0);
  }
  if (inGame) inGame->ResetJoyStick();
}

void Core::ResetAllHeroHP() {
  UserSecureDataManager* keys = userSecureDataManager.Get();
  if (!keys) return;
  for (int32_t slot = 0; slot < 5; ++slot)
    keys->SetStageHeroCurrentHP(std::numeric_limits<float>::max(), slot);
}

void Core::InitializePotionAutoUse() {
  if (!userSecureDataManager || !userSecureDataManager->GetPotionAutoUse()) return;
  StartPotionAutoUse();
}

void Core::StartPotionAutoUse() {
  StartPotionAutoUse(0);
  StartPotionAutoUse(1);
}

void Core::StartPotionAutoUse(int32_t slotIndex) {
  // The array has two timers, so only slots 0 and 1 pass. The negative test must stay, as the cast
  // below would turn -1 into a huge index.
  if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(potionAutoUseTimers.size())) return;
  potionAutoUseTimers[static_cast<size_t>(slotIndex)].Dispose();
}

// Neither branch writes the stored option, which InitializePotionAutoUse reads again before the
// next stage.
void Core::SetPotionAutoUse(bool onOff) {
  if (onOff) {
    StartPotionAutoUse();
  } else {
    StopPotionAutoUse();
  }
}

void Core::StopPotionAutoUse() {
  for (const auto& timer : potionAutoUseTimers) timer.Dispose();
}

}  // namespace halvane
