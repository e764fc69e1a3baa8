#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Vector2.h"
#include "base/Vector3.h"
#include "battle/heroes/OtherPlayerData.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/camera/Camera.h"
#include "engine/network/NetworkView.h"
#include "engine/tween/Tween.h"
#include "battle/heroes/InGameOwners.h"

namespace engine {
class Transform;
}

namespace halvane {

class OtherPlayer;
class Player;
class UserSecureDataManager;

// What the party manager asks of the current room and the services above it: the map's entry
// points, the room's hero spawners and monster counts, the stage's clear test, the object pool,
// the player camera and the local account. With nothing registered: entry points at the origin,
// no spawners, nothing pooled.
class PartyStageLink {
 public:
  virtual ~PartyStageLink() = default;
  // The current map's hero entry point of a team slot, and the map's own entry point.
  virtual base::Vector3 GetPlayerInitPositon(int32_t slot) const = 0;
  virtual base::Vector3 PlayerInitPositon() const = 0;
  virtual float GroundY() const = 0;
  virtual void InitAllMonsterCount() = 0;
  // Prepares the room's hero and enemy spawner tiles (logging the broken ones) and answers how
  // many heroes they will make.
  virtual int32_t PrepareHeroSpawners() = 0;
  // Clears the stage when a controlled hero exists, every enemy hero and every monster is dead.
  virtual void TryClear_Player(Player* hero) = 0;
  // The object pool of "InGamePools/" templates.
  virtual engine::Transform* Spawn(std::string_view name) = 0;
  virtual bool IsSpawned(const engine::Transform* instance) const = 0;
  virtual void Despawn(engine::Transform* instance) = 0;
  // The current room's root and its way on (direction flags: Up 8, Down 16).
  virtual engine::Transform* CurrentMapTransform() = 0;
  virtual int32_t NextMapDirection() const = 0;
  // The HUD canvas scaler's width-or-height match factor.
  virtual float CanvasMatchWidthOrHeight() const = 0;
  // The stage's camera shake after a hero lands: seconds and force.
  virtual float CameraShakeDuration() const = 0;
  virtual float CameraShakeForce() const = 0;
  // The local account's unique id.
  virtual int32_t LocalUniqueID() const = 0;
  // The stage's effects root (appear and vanish effects stay there while the heroes move on)
  // and camera root (the spectator camera hangs there); none without a running stage.
  virtual engine::Transform* EffectsParent() { return nullptr; }
  virtual engine::Transform* CameraParent() { return nullptr; }
  // The stage's largest camera size (a factor of the base size) and the hero height it is
  // reached at; none without a running stage.
  struct CameraMaximums {
    float size = 0, height = 0;
  };
  virtual std::optional<CameraMaximums> CameraMaxSizes() const { return std::nullopt; }

  static inline PartyStageLink* registered = nullptr;
};

// The in-stage owner of the heroes: the controlled hero, the list of every hero of the running
// stage and the enemy-hero counters the clear test reads; it builds the party by stage type,
// readies it between rooms, despawns and resets it.
class PlayerManager : public PlayerManagerLink {
 public:
  static constexpr std::string_view PlayerPool = "Player";
  static constexpr std::string_view SupportPool = "OtherPlayer_SupportAI";
  static constexpr std::string_view AllyPool = "OtherPlayer_AI";
  static inline base::Vector2 HeroFormationOffset_Vector2{1.95f, 1.3f};

  // ---- the player camera (PlayerCamera.cpp) ----
  enum class CameraMode { None = 0, Normal = 1, Spectate = 2 };
  engine::Ref<engine::Camera2DController> playerCamera;
  engine::Ref<engine::Camera2DController> spectateCamera;
  float CameraShakeDuration = 0.1f;
  base::Vector3 CameraShakeStrength{0, 1, 0};
  int32_t CameraShakeVibrato = 50;
  base::Vector3 CameraInitRotation{60, 0, 0};
  float Camera_HorizontalFollowSmoothness = 0.01f;
  float Camera_VerticalFollowSmoothness = 0.01f;
  float Camera_DirectionOffset = 2;
  // Monotonic seconds of the last shake: a wall clock set back or moved by daylight saving
  // would hold every shake off.
  double CameraShakeTime = std::numeric_limits<double>::lowest();
  float CameraShakeCoolTime = 2;
  float CameraY = 4.25f;
  engine::Ref<engine::Transform> playerCameraTarget;
  engine::Ref<engine::Transform> playerCameraTargetParent;
  CameraMode playerCameraMode = CameraMode::Normal;
  engine::Tween smoothnessTweener;
  engine::Subscription smoothnessTimer;
  std::function<void()> smoothCompleteAction;
  bool Camera_UseBoundary = false;
  std::pair<float, float> Camera_UseBoundaryOffset{0, 0};
  int32_t CameraDistance = 10;
  static constexpr float Camera_HorizontalFollowSmoothness_Soft = 0.2f;
  static constexpr float Camera_VerticalFollowSmoothness_Soft = 0.2f;
  static constexpr float CameraDistance_Min = 8.5f;
  static constexpr float CameraDistance_Max = 17.5f;
  static constexpr float CameraDistance_Default = 15.5f;
  static constexpr float CameraDistance_MaxRaid = 17;

  bool CanCameraShake() const;
  void SetCameraMode(CameraMode mode);
  base::Vector2 SetPlayerCameraOffset(int32_t direction) const;
  void SetPlayerCamera(engine::Transform* target, int32_t direction);
  void InitPlayerCameraRotation();
  void ClearPlayerCamera();
  void ShakePlayerCamera_Critical();
  void ShakePlayerCamera(float duration, const base::Vector3& strength, std::function<void()> callback);
  void SetPlayerCameraSmoothness(float horizontal, float vertical, float time,
                                 std::function<void()> callback);
  void SetPlayerCameraSmoothness(float horizontal, float vertical);
  void ResetPlayerCameraSmoothness();
  void SetHeightCameraScale(float baseSize);
  void SetCameraBoundary(bool on, const base::Vector3& position);
  void Test_SetCameraDistance() { SetPlayerCameraDistance(static_cast<float>(CameraDistance)); }
  // Debug: the controlled hero's models go and the model ModelString loads in their place.
  std::string ModelString;
  void Test_LoadModelString();
  // Debug: the controlled hero is slowed by half for 5 s, as by a debuff with no source.
  void Test_DebuffPlayer();
  void Awake() override;

  // ---- fields ----
  engine::Ref<Player> player_;
  std::vector<engine::Ref<Player>> players;
  engine::Ref<engine::Transform> playerPos;
  std::function<void()> PlayerLoadComplete;
  float PlayerSpawnPosY = 30;
  float PlayerDespawnPosY = 60;
  bool CanMinusEnemyAmount = true;
  int32_t AllEnemyAmount = 0;
  int32_t SpawnEnemyAmount = 0;
  std::map<std::pair<const Player*, int32_t>, std::function<void(Player*)>> supporterUpdateActions;
  float baseScale = 1.2f;
  base::OrderedMap<int32_t, std::pair<engine::Ref<OtherPlayer>, bool>> CheckReadyToSpawn;

  // The manager of the running stage: the in-game root's, else the one registered by a test.
  static PlayerManager* Current();
  static inline PlayerManager* registered = nullptr;

  // ---- the in-game root's view ----
  engine::Ref<AIActor> player() const override;
  std::vector<engine::Ref<AIActor>> playerList() const override;
  bool CheckCurrentPlayer(const AIActor* hero) const override;
  void AddPlayerToList(AIActor& hero) override;
  void RemovePlayerFromList(AIActor& hero) override;
  void DespawnOthers(bool despawnPlayer) override;
  void Player_SkillControllerInit(bool force) override;
  void Player_BuffAllExpired() override;
  void Player_RemoveAllBuff() override;
  void Player_RefreshSpecialGimmicType() override;
  void Player_DespawnAllEffects() override;
  bool IsSpectateCamera() const override { return playerCameraMode == CameraMode::Spectate; }
  void SetPlayerCameraDistance(float value) override;

  // ---- queries ----
  Player* controlled() const { return player_.Get(); }
  static int32_t PlayerTeamIndex();
  static int32_t PlayerLeaderIndex();
  std::vector<Player*> GetPlayerSupporters(const AIActor* actor) const;
  std::vector<Player*> GetAlliesPlayers(const AIActor* actor) const;
  std::vector<Player*> GetPlayerAllies() const;
  int32_t AlivePlayerAmount() const;
  int32_t AliveEnemyAmount() const;
  int32_t DeadEnemyAmount() const { return AllEnemyAmount - AliveEnemyAmount(); }
  std::vector<Player*> GetAllAIPlayerList() const;
  std::vector<Player*> GetAllSupporterPlayerList(const Player* player) const;
  bool CheckAllDead() const { return AllEnemyAmount < 1; }
  static bool CheckMasterPlayer(const Player* player, const Player* item);

  // ---- positions ----
  static base::Vector3 GetPlayerInitPos();
  static base::Vector3 GetPlayerRelativePos();
  base::Vector3 GetHeroPosFromMaster(int32_t index) const;

  // ---- party switches ----
  void SetAIOnOff(bool OnOff);
  void SetBattleOnOff(bool OnOff);
  void StartPlayerAI();
  void SetInvincibleSupporterPlayer(const Player* player, bool OnOff);
  void SetMainPlayerInvincible(bool OnOff);
  void SetPlayerSupporterUpdate(Player* master, int32_t supporterIndex,
                                std::function<void(Player*)> updateAction);
  void AddSpawnUpdateAction(Player* master, int32_t supporterIndex,
                            std::function<void(Player*)> updateAction);
  void ClearUpdateAction() { supporterUpdateActions.clear(); }
  void CheckSpawnUpdate(OtherPlayer* player);
  void SetAllPlayerHP();
  void SetSpeechPlayer(int32_t uniqueID, const std::string& str);

  // ---- building ----
  void SpawnFromMap();
  void SpawnPlayer();
  // With a tuning record the supporter takes it; without, it keeps the actor base's tuning.
  void SpawnPlayerSupporter(int32_t index, int32_t heroIndex,
                            std::optional<OtherPlayerAIData> aiData = std::nullopt);
  void SpawnPlayerAlly(int32_t index, int32_t heroIndex, bool isFirst);
  void HeroReadyToSpawn(OtherPlayer* hero, int32_t index);
  void SetPlayerPos(bool fromTransition);
  void SetPlayerPos(int32_t index, bool fromTransition);
  void SetPlayerSupportersPos();
  void ReadyPlayer(bool FromTransition);

  // ---- appear and vanish effects (HeroEffects.cpp) ----
  base::OrderedMap<const Player*, std::vector<engine::Ref<engine::Transform>>> PlayerEffectDic;
  void FollowDespawnPlayerEffect(Player* player, float duration, std::function<void()> OnComplete);
  engine::Transform* SpawnPlayerEffect(Player* target, const std::string& name);
  void AddtoPlayerEffectDic(Player* target, engine::Transform* item);
  void RemovefromPlayerEffectDic(Player* target, engine::Transform* item);
  bool CheckPlayerEffectSpawned(const Player* target, const std::string& name) const;
  void DespawnPlayerEffect(const Player* target);
  void DespawnAllPlayerEffects();

  // ---- party jumps and teleports (PartyMoves.cpp) ----
  void TryJumpPlayerHeroes(const base::Vector3& end, float angle, std::function<void()> onUpdate,
                           std::function<void()> onComplete);
  // Without a controlled hero the completion runs at once, so the load chain goes on.
  void TryTeleportPlayerHeroes(const base::Vector3& end, std::function<void()> onComplete);

  // ---- network spawning (HeroNetwork.cpp) ----
  // One hero to spawn, as an array of seven values in field order.
  struct PlayerSpawnData {
    GameDefine::PlayerType type = GameDefine::PlayerType::None;
    base::Vector3 pos;
    int32_t uniqueID = 0;
    std::string nickname;
    std::string skinKey;
    int32_t aiPhysical = 0;
    int32_t aiTactics = 0;
    std::vector<std::any> Serialize() const;
    // None unless the array has the seven values of the right types.
    static std::optional<PlayerSpawnData> Deserialize(const std::vector<std::any>& array);
    bool operator==(const PlayerSpawnData&) const = default;
  };
  // The heroes the room creates, by role; a creation array that is too short or mistyped refuses
  // the hero (network destroy and a log line).
  void OnPlayerPhotonSpawned(const engine::RpcInfo& info, Player& hero);
  void OnOtherPlayerPhotonSpawned(const engine::RpcInfo& info, Player& hero);
  void OnOtherPlayerSupporterPhotonSpawned(const engine::RpcInfo& info, OtherPlayer& other);
  void OnOtherPlayerAllyPhotonSpawned(const engine::RpcInfo& info, OtherPlayer& other);
  void OnOtherPlayerEnemyPhotonSpawned(const engine::RpcInfo& info, OtherPlayer& other);
  // Another user's hero spawned here from the pool (outside network stages).
  void SpawnOtherPlayerSupporter(int32_t userID, const std::string& skinID,
                                 std::optional<OtherPlayerAIData> aiData);
  void SpawnOtherPlayerAlly(int32_t userID, const std::string& skinID,
                            std::optional<OtherPlayerAIData> aiData);
  void SpawnOtherPlayerEnemy(int32_t userID, const std::string& skinID,
                             std::optional<OtherPlayerAIData> aiData);
  // The same with the user's server (not sent: the fetch goes by user id) and a nickname; a
  // skin that is no costume keeps the fetched costume.
  void SpawnOtherPlayerEnemy(int32_t userID, int32_t serverID, const std::string& skinID,
                             std::optional<OtherPlayerAIData> aiData);
  void SpawnOtherPlayerEnemy(int32_t userID, int32_t serverID, const std::string& nickname,
                             const std::string& skinID, std::optional<OtherPlayerAIData> aiData);

  // ---- despawn and reset ----
  void DespawnPlayer(Player* player, bool Init);
  void DestroyPlayer(Player* player, bool Init);
  void DestroyOthers();
  void ResetPlayer();

 private:
  engine::Transform* MoveEffect(const std::string& name, Player& hero, bool attach);
  void Arrive(Player& hero, engine::Ref<engine::Transform> trail);
  // Fires the one-shot load callback when it is set.
  void FireLoadComplete();
  void AddActor(Player& hero);
  void RemoveActor(Player& hero);
  void EnsurePlayerPos();
  // An AI hero from the pool set up with the record of a player hero.
  OtherPlayer* SpawnPartyMember(std::string_view pool, int32_t index, int32_t heroIndex);
  void SpawnAllies();
  void DespawnWeapons(Player& hero);
  // Damage texts, HP bars, (projectiles) and the fire position's pooled children go back.
  void ReturnChildren(Player& hero, bool withProjectiles);
  void Log(const std::string& text) const;
};

}  // namespace halvane
