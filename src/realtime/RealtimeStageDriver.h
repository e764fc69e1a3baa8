#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Task.h"
#include "realtime/PhotonManager.h"

namespace halvane {

class PhotonLauncher;
class Player;
class InGame;

// Takes the player from the lobby into the plaza or a battle royal and back. No lobby screen
// offers either yet (the footer's mode button only says it is coming); the headless plaza run
// (halvane --plaza, with --battle-royal) calls EnterSquare and EnterBattleRoyal.
//
// The plaza: a free-for-all room of the player's game server made within the last day (the
// maximum and the window are the user data's), entered at once; the in-game root loads the
// server plaza, and once its first load is done the controlled hero becomes a network object
// the other clients build from the game server's data of the account, then the screen opens and
// play starts. A battle royal waits for a full room, loads on the plaza's floors, and each
// client says it is ready once loaded; the launcher starts play when all are. When the stage
// returns to the lobby the driver leaves the room and disconnects.
class RealtimeStageDriver final : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "RealtimeStageDriver";
  // The HUD's template and the name the screens look it up by.
  static constexpr std::string_view HudTemplatePath = "GamePlayLoader/OutGame";
  static constexpr const char* HudObjectName = "OutGame";
  // User data keys of the matchmaking settings, with their defaults.
  static constexpr const char* SquareMaxPlayersKey = "Square_MaxPlayerCount";
  static constexpr const char* SquareRoomMinutesKey = "Square_RoomTimeoutMinutes";
  static constexpr const char* BattleRoyalMaxPlayersKey = "BattleRoyal_MaxPlayerCount";
  static constexpr int32_t DefaultMaxPlayers = 30;
  static constexpr int32_t DefaultSquareRoomMinutes = 1440;
  // The floor row the plaza's record reads, which the battle royal plays on too.
  static constexpr const char* FloorRow = "NormalStage_1";
  // The room property (lobby-visible) that holds the room's stage type, 10 or 11.
  static constexpr const char* RoomKindKey = "C4";

  enum class Phase { Idle, Matching, Loading, Ready, Playing, Leaving, Left, Failed };

  // The driver of the running scene, made on first use.
  static RealtimeStageDriver& Get();

  void EnterSquare();
  void EnterBattleRoyal();
  // Leaves the room and disconnects (the stage's return to the lobby does it too).
  void Leave();

  // In place of the user data's maximum (a test or a headless run).
  std::optional<int32_t> maxPlayers;
  // Where the matchmaker reaches the room service; unset: the game server's hub connection.
  RoomClient::ConnectionSource connectionSource;
  std::function<int32_t()> gameServerSource;

  Phase phase() const { return phase_; }
  GameDefine::StageType stageType() const { return stageType_; }
  PhotonManager* matcher() const { return matcher_.Get(); }
  PhotonLauncher* launcher() const { return launcher_.Get(); }
  Player* hero() const { return hero_.Get(); }
  const std::string& problem() const { return problem_; }
  static const char* PhaseName(Phase phase);

  // Every event the matchmaker raises, and each change of phase.
  engine::Event<PhotonMatcherEvent, const std::vector<PhotonManager::Value>&> OnRoomEvent;
  engine::Event<Phase> OnPhase;

  // The creation data of the controlled hero: account, team, hero key, game server, grade and
  // level (the first four are what the other clients' party reads).
  static std::vector<engine::NetValue> HeroCreationData(int32_t account, int32_t team,
                                                        const std::string& heroKey, int32_t server,
                                                        int32_t grade, int32_t level);

  void Update() override;
  void OnDestroy() override;

 private:
  void Enter(GameDefine::StageType type);
  void SetPhase(Phase phase);
  void Fail(const std::string& why);
  void BeginLoad();
  engine::Task<void> Load();
  void OnFirstLoad();
  void SpawnHero();
  void StartPlay();
  void OpenChat();
  void CloseChat();
  void CheckFullRoomAsGuest();

  engine::Ref<PhotonManager> matcher_;
  engine::Ref<PhotonLauncher> launcher_;
  engine::Ref<Player> hero_;
  GameDefine::StageType stageType_ = GameDefine::StageType::None;
  Phase phase_ = Phase::Idle;
  bool spawned_ = false;
  std::string problem_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvane
