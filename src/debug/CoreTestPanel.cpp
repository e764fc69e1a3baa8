/*
 * Builds one tab of the debug panel that exposes the hub's test members: rows that point at its
 * fields, drop-down choices for two of its enums, and buttons that call its methods. No row or
 * button keeps a hub pointer; each keeps a member pointer and asks Core::Instance() again when it
 * is used. The tab can therefore be built before a hub exists and goes on working when the hub is
 * replaced. Rows hand out the address of the hub's own storage, so an edit through one changes the
 * hub directly, while the methods run only from their buttons.
 */
#include "debug/CoreTestPanel.h"

#include <string>
#include <utility>
#include <vector>

#include "common/EnumInfo.h"
#include "debug/panel/DebugPanel.h"
#include "hub/Core.h"

namespace halvane {

namespace {

constexpr const char* TabName = "Core";

// A field of the hub found again on every use: absent while there is no hub.
template <class T>
DebugPanelContainer::Locator HubField(T Core::*member) {
  // The lambda captures the member pointer by value, so it stays valid after this function
  // returns. Without a hub it yields a null T*, which keeps the field's type; with one, the
  // address belongs to that hub and should be used at once, not stored. T has to be a type whose
  // pointer converts to Value, or the instantiation does not compile.
  return [member]() -> DebugPanelContainer::Value {
    Core* core = Core::Instance();
    return core ? &(core->*member) : static_cast<T*>(nullptr);
  };
}

template <class T>
DebugPanelContainer::Locator HubClockField(T GameTimeDebugClock::*member) {
  // Separate from HubField because a pointer to a GameTimeDebugClock member does not match T
  // Core::* in template deduction, even when named through Core. The cast reaches the clock part
  // of the hub before the member pointer is applied.
  return [member]() -> DebugPanelContainer::Value {
    Core* core = Core::Instance();
    return core ? &(static_cast<GameTimeDebugClock&>(*core).*member) : static_cast<T*>(nullptr);
  };
}

template <class E>
std::vector<std::pair<std::string, int32_t>> Choices() {
  // E{} only selects the EnumInfoOf overload by type; its zero value need not be a member of the
  // enum. The pairs keep the order of Members(): None as 0 followed by InGame as 1 gives {"None",
  // 0}, {"InGame", 1}.
  std::vector<std::pair<std::string, int32_t>> choices;
  for (const EnumInfo::Member& member : EnumInfoOf(E{}).Members())
    choices.emplace_back(member.name, member.value);
  return choices;
}

template <class E>
std::function<int32_t*()> HubEnum(E Core::*member) {
  // The panel sees the enum as an int32_t, so the sizes must agree. With a one-byte enum, a
  // four-byte write through the pointer would also overwrite the three bytes after the field.
  static_assert(sizeof(E) == sizeof(int32_t));
  return [member]() -> int32_t* {
    Core* core = Core::Instance();
    return core ? reinterpret_cast<int32_t*>(&(core->*member)) : nullptr;
  };
}

}  // namespace

// Each call makes a new, independent container. The labels are plain strings with no link to the
// members beside them, so renaming a member leaves its label as it was.
std::shared_ptr<DebugPanelContainer> MakeCoreTestContainer() {
  auto tab = std::make_shared<DebugPanelContainer>(TabName);
  tab->AddField("Test_TargetUserSecureDataKey", HubField(&Core::Test_TargetUserSecureDataKey), "User data");
  tab->AddField("Test_TargetUserSecureDataValue", HubField(&Core::Test_TargetUserSecureDataValue),
                "User data");
  tab->AddField("Test_RestoreUserDataTargetStage", HubField(&Core::Test_RestoreUserDataTargetStage),
                "User data");
  // HubEnum erases the enum to int32_t, so the compiler does not check that the list from Choices
  // belongs to the same enum as the field. Change both arguments together.
  tab->AddChoice("Test_ChangeTargetServer", HubEnum(&Core::Test_ChangeTargetServer),
                 Choices<Core::GameServer>(), "Server");
  tab->AddChoice("Test_ChangeTargetLanguage", HubEnum(&Core::Test_ChangeTargetLanguage),
                 Choices<Core::GameLanguage>(), "Server");
  tab->AddField("Test_TargetEtcCurrency", HubField(&Core::Test_TargetEtcCurrency), "Currency");
  tab->AddField("Test_TargetEtcCurrencyCount", HubField(&Core::Test_TargetEtcCurrencyCount), "Currency");
  tab->AddField("TestHero0", HubField(&Core::TestHero0), "Team");
  tab->AddField("TestHero1", HubField(&Core::TestHero1), "Team");
  tab->AddField("TestHero2", HubField(&Core::TestHero2), "Team");
  tab->AddField("TestHero3", HubField(&Core::TestHero3), "Team");
  tab->AddField("TestHero4", HubField(&Core::TestHero4), "Team");
  tab->AddField("Test_ForceDisable_RewardedAd", HubField(&Core::Test_ForceDisable_RewardedAd), "Faults");
  tab->AddField("Test_ForceFail_StartDownload", HubField(&Core::Test_ForceFail_StartDownload), "Faults");
  tab->AddField("test_timeScale", HubField(&Core::test_timeScale), "Time");
  // Clock members need HubClockField; HubField would fail to deduce its type here.
  tab->AddField("test_dateTime_enabled", HubClockField(&GameTimeDebugClock::test_dateTime_enabled), "Time");
  tab->AddField("test_dateTimeUpdate_enabled",
                HubClockField(&GameTimeDebugClock::test_dateTimeUpdate_enabled), "Time");
  tab->AddField("test_deltaTimeSec", HubClockField(&GameTimeDebugClock::test_deltaTimeSec), "Time");
  tab->AddField("test_deltaTimeUpdateSec", HubClockField(&GameTimeDebugClock::test_deltaTimeUpdateSec),
                "Time");
  tab->AddField("test_deltaTimeUpdateHour", HubClockField(&GameTimeDebugClock::test_deltaTimeUpdateHour),
                "Time");
  tab->AddField("test_deltaTimeUpdateDay", HubClockField(&GameTimeDebugClock::test_deltaTimeUpdateDay),
                "Time");
  tab->AddField("TEST_PopupCardCount", HubField(&Core::TEST_PopupCardCount), "Cards");
  tab->AddField("TestShotTypeIndex", HubField(&Core::TestShotTypeIndex), "Cards");
  tab->AddField("TestShotFlightIndex", HubField(&Core::TestShotFlightIndex), "Cards");
  tab->AddField("TestShotBulletIndex", HubField(&Core::TestShotBulletIndex), "Cards");
  tab->AddField("TestBuffIndex", HubField(&Core::TestBuffIndex), "Cards");
  tab->AddField("popupName", HubField(&Core::popupName), "Screens");
  tab->AddField("Test_EffectNameSTR", HubField(&Core::Test_EffectNameSTR), "Effects");
  tab->AddField("Test_EaseTypeKey", HubField(&Core::Test_EaseTypeKey), "Probes");
  tab->AddField("Test_EaseTypeValue", HubField(&Core::Test_EaseTypeValue), "Probes");
  tab->AddField("Test_SimulationChapter", HubField(&Core::Test_SimulationChapter), "Probes");

  // The parameterless hooks as buttons, each run on the hub of the moment.
  const auto hook = [&tab](const char* name, auto method, const char* category) {
    // The helper uses tab by reference only while the tab is being filled. The stored callback
    // copies just the method pointer, so it neither dangles nor keeps the container alive.
    tab->AddAction(
        name,
        [method] {
          // Without a hub the press does nothing. The call passes no arguments, and a result, if
          // there is one, is dropped.
          if (Core* core = Core::Instance()) (core->*method)();
        },
        category);
  };
  const auto task = [&tab](const char* name, engine::Task<void> (Core::*method)(), const char* category) {
    tab->AddAction(
        name,
        [method] {
          // The press returns without waiting for the task, and its outcome is not reported to the
          // tab. Another press calls the method again whether or not the earlier task has
          // finished.
          if (Core* core = Core::Instance()) (core->*method)().Forget();
        },
        category);
  };
  hook("Test_SetUserSecureData", &Core::Test_SetUserSecureData, "User data");
  hook("Test_ShowUserSecureData", &Core::Test_ShowUserSecureData, "User data");
  hook("Test_BackupCurrentStageUserData", &Core::Test_BackupCurrentStageUserData, "User data");
  tab->AddAction(
      "Test_RestoreTargetStageUserData",
      [] {
        // Called by name instead of through a member pointer, so default arguments and overload
        // choice would apply here; a member pointer carries no default arguments.
        if (Core* core = Core::Instance()) core->Test_RestoreTargetStageUserData();
      },
      "User data");
  hook("Test_SetServerAndLanguage", &Core::Test_SetServerAndLanguage, "Server");
  hook("Test_ResetForceChangeAccount", &Core::Test_ResetForceChangeAccount, "Server");
  hook("Test_AddEtcCurrency", &Core::Test_AddEtcCurrency, "Currency");
  hook("Test_ShowEtcCurrency", &Core::Test_ShowEtcCurrency, "Currency");
  hook("Test_ChangeHeroes", &Core::Test_ChangeHeroes, "Team");
  hook("Test_SetTimeScale", &Core::Test_SetTimeScale, "Time");
  hook("Test_DateTime_AddSec", &Core::Test_DateTime_AddSec, "Time");
  hook("Test_DateTime_ResetToUtcNow", &Core::Test_DateTime_ResetToUtcNow, "Time");
  hook("Test_UI_Popup_SelectShot", &Core::Test_UI_Popup_SelectShot, "Cards");
  hook("Test_UI_Popup_SelectShot_ClearBoss", &Core::Test_UI_Popup_SelectShot_ClearBoss, "Cards");
  hook("Test_UI_Popup_SelectShot_ClearFinalBoss", &Core::Test_UI_Popup_SelectShot_ClearFinalBoss, "Cards");
  // The cast picks the form without parameters. An overloaded name alone could not be deduced for
  // hook's auto parameter.
  hook("Test_UpdatePlayerShot", static_cast<void (Core::*)()>(&Core::Test_UpdatePlayerShot), "Cards");
  hook("Test_GetPlusAlphaAbilities", &Core::Test_GetPlusAlphaAbilities, "Cards");
  hook("Test_ResetAbilities", &Core::Test_ResetAbilities, "Cards");
  hook("Test_ShowUI", &Core::Test_ShowUI, "Screens");
  hook("Test_CloseAllShowUI", &Core::Test_CloseAllShowUI, "Screens");
  hook("Test_OnPause", &Core::Test_OnPause, "Screens");
  hook("Test_StartTouchTest", &Core::Test_StartTouchTest, "Screens");
  hook("Test_StopTouchTest", &Core::Test_StopTouchTest, "Screens");
  hook("Test_DailyBonus", &Core::Test_DailyBonus, "Screens");
  hook("Test_SpawnEffect", &Core::Test_SpawnEffect, "Effects");
  hook("Test_DespawnEffect", &Core::Test_DespawnEffect, "Effects");
  hook("Test_DespawnAllEffect", &Core::Test_DespawnAllEffect, "Effects");
  hook("Test_GetMapRandomPos_ExceptObstacles", &Core::Test_GetMapRandomPos_ExceptObstacles, "Effects");
  hook("Test_EvaluateEaseType", &Core::Test_EvaluateEaseType, "Probes");
  hook("Test_SimulationMonsterDead", &Core::Test_SimulationMonsterDead, "Probes");
  hook("Test_CheckIntersectionPointsCirvles", &Core::Test_CheckIntersectionPointsCirvles, "Probes");
  hook("Test_CheckKitingPosition", &Core::Test_CheckKitingPosition, "Probes");
  // The task helper accepts only methods returning engine::Task<void>; any other return type fails
  // to compile.
  task("TestOnly_UpdateBattlePassUserDataForceAsync", &Core::TestOnly_UpdateBattlePassUserDataForceAsync,
       "Protocol");
  task("Test_Protocol_OutGame_GetInventoryDataset", &Core::Test_Protocol_OutGame_GetInventoryDataset,
       "Protocol");
  task("Test_Protocol_OutGame_Hero_GetDataset", &Core::Test_Protocol_OutGame_Hero_GetDataset, "Protocol");
  task("Test_Protocol_OutGame_Hero_ExpandSlot", &Core::Test_Protocol_OutGame_Hero_ExpandSlot, "Protocol");
  task("Test_Protocol_OutGame_GetItemSlotCount", &Core::Test_Protocol_OutGame_GetItemSlotCount, "Protocol");
  task("Test_Protocol_OutGame_GetMailDataset", &Core::Test_Protocol_OutGame_GetMailDataset, "Protocol");
  task("Test_Protocol_OutGame_ReceiveMailItemAll", &Core::Test_Protocol_OutGame_ReceiveMailItemAll,
       "Protocol");
  // Registered through hook despite its Async name, so the press makes a plain call with no
  // Forget() on a result.
  hook("Test_LoginAsync", &Core::Test_LoginAsync, "Protocol");
  task("Test_Protocol_GetStageBalanceDataAsync", &Core::Test_Protocol_GetStageBalanceDataAsync, "Protocol");
  task("Test_Protocol_GetIngameHeroDataAsync", &Core::Test_Protocol_GetIngameHeroDataAsync, "Protocol");
  task("Test_Protocol_GetIngameAllDataAsync", &Core::Test_Protocol_GetIngameAllDataAsync, "Protocol");
  task("Test_Protocol_GetAllMapTileDataAsync", &Core::Test_Protocol_GetAllMapTileDataAsync, "Protocol");
  return tab;
}

}  // namespace halvane
