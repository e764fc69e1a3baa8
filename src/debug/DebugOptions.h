#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/GameDefine.h"
#include "engine/Event.h"
#include "engine/Task.h"

namespace platform {
class GameWindow;
class HttpClient;
}  // namespace platform

namespace halvane {

class DebugPanelContainer;

// The options of the log build's debug panel: switches for logging and the frame counter, a
// quick stage start, a look at the rewarded-ad state, reminder tests, and cheats that ask the
// test server's item endpoint for items, heroes, battle-pass experience or cleared progress,
// some followed by the local changes that make the client agree at once. Nothing in the game
// calls these; only the panel's buttons do. Release builds never start the panel.
class DebugOptions {
 public:
  static constexpr const char* Category = "치트";
  static constexpr const char* TabName = "Options";
  static constexpr const char* ItemTestPath = "/Projects/Halvane/ItemTest";
  // The debug build's settings (config file or environment): the two test servers' base
  // addresses and the pass phrase, which travels in the header below and is never logged.
  static constexpr const char* DevUrlSetting = "test_server.dev_url";
  static constexpr const char* AlphaUrlSetting = "test_server.alpha_url";
  static constexpr const char* PassPhraseSetting = "test_server.pass_phrase";
  static constexpr const char* PassHeader = "X-Test-Pass";

  // The one container, made on first use.
  static DebugOptions& Current();
  // The panel's start-up: adds Current to the panel's registry (the options tab).
  static void OnStartup();

  // Input fields (category "치트", in sort order).
  int32_t ClearChapter = 1;                               // 0
  int32_t ClearStage = 1;                                 // 1
  std::string TutorialKey = "Tutorial_001";               // 11
  int32_t BattlePassExp = 100;                            // 13
  std::string EtcItemKey = "Item_ETC_Gold";               // 20
  int32_t EtcItemCount = 1;                               // 21
  std::string EquipItemKey = "Item_Weapon_Pistol_Bow_1";  // 30
  std::string EquipItemSchema = "Item_Weapon_Pistol";     // 31
  std::string HeroKey = "Costume_1_1010";                 // 40
  int32_t HeroGrade = 1;                                  // 41
  int32_t HeroLevel = 1;                                  // 42

  // Property changes, by name; the members above are assigned without raising it.
  engine::Event<std::string> PropertyChanged;
  void OnPropertyChanged(const std::string& propertyName) { PropertyChanged.Invoke(propertyName); }

  // ---- actions (the panel's buttons) ----
  void Log_On();
  void Log_Off();
  void FPS_OFF();
  void StartTestStage();
  void ToggleInGameLog();
  void GetRewardedAdState();
  void ShowRewardedAd();
  void ClearChapterStage();
  void SkipAllTutorials();
  void ReplayTutorial();
  void GetEtcItem();
  void GetEquipItem();
  void GetHero();
  void GetBattlePassExp();
  void ResetBattlePass();
  void LocalPush_OfflineReward_In5s();
  void LocalPush_HotTimeMorning_In5s();
  void LocalPush_HotTimeLunch_In5s();
  void LocalPush_HotTimeEvening_In5s();

  // One item-test request: GET base + ItemTestPath + "?type=&serverid=&userid=" + param (which
  // begins with "&" or is empty), never from a build on the live servers. Completes once it is
  // answered, or at once when nothing is sent; `line` is then logged with the outcome (the
  // answer's status, or why nothing went). Gives that outcome.
  engine::Task<std::string> CheatBase(int32_t cheatType, std::string param, std::string line);
  // The request each cheat is sending (the URL as logged) and the tasks still running.
  int32_t CheatsInFlight() const { return inFlight_; }

  // The options tab: the fields above as inputs and the actions as buttons.
  std::shared_ptr<DebugPanelContainer> MakeContainer();

 private:
  DebugOptions();
  void Cheat(int32_t cheatType, std::string param, std::string line);
  void TestLocalPush(GameDefine::LocalPushType id, std::string_view titleKey, std::string_view textKey);
  void RefreshBattlePass();
  std::shared_ptr<platform::HttpClient> http_;
  int32_t inFlight_ = 0;
};

// Puts the debug panel into the log build's boot: its step "DebugOptions / Start" registers the
// options and the hub's tabs and, when the game has a window, draws the panel over it.
void InstallDebugOptions(platform::GameWindow* window);

}  // namespace halvane
