#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "battle/actors/ActorNetworkLinks.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/network/NetworkView.h"
#include "realtime/NetworkSmoothStateAIActor.h"
#include "realtime/SmoothStateAIActor.h"

namespace engine {
class GameObject;
class Rigidbody;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class RoomClient;
struct RoomPlayer;

// The state smoothing of one networked actor (hero, AI hero, monster, summoned object). On the
// client that owns the actor it samples the actor at every serialization tick of the room and
// sends a state blob only when something changed, marking when the actor comes to rest. On
// every other client it buffers the received states by the owner's clock, estimates that clock,
// and each frame (or physics step) shows the actor interpolationBackTime in the owner's past by
// blending the buffered states, or extrapolates from the newest within limits. Teleports and
// buffer clears travel as remote calls and move the actor without smoothing.
//
// Outside a room of the game server (offline play) it does nothing: nobody else watches.
class TrailmendAIActor final : public ActorSmoothingLink, public engine::NetworkInstantiated {
 public:
  enum class SyncMode : int32_t { XYZ = 0, XY = 1, XZ = 2, YZ = 3, X = 4, Y = 5, Z = 6, NONE = 7 };
  enum class ExtrapolationMode : int32_t { None = 0, Limited = 1, Unlimited = 2 };
  enum class WhenToUpdateTransform : int32_t { Update = 0, FixedUpdate = 1 };
  enum class RestState : int32_t { AT_REST = 0, JUST_STARTED_MOVING = 1, MOVING = 2 };
  // (received state, latest validated state): whether the received state may be buffered.
  using validateStateDelegate = std::function<bool(const SmoothStateAIActor&, const SmoothStateAIActor*)>;

  static bool SyncsX(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XY || m == SyncMode::XZ || m == SyncMode::X;
  }
  static bool SyncsY(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XY || m == SyncMode::YZ || m == SyncMode::Y;
  }
  static bool SyncsZ(SyncMode m) {
    return m == SyncMode::XYZ || m == SyncMode::XZ || m == SyncMode::YZ || m == SyncMode::Z;
  }
  // Axis 0 x, 1 y, 2 z.
  static bool SyncsAxis(SyncMode m, int axis) {
    return axis == 0 ? SyncsX(m) : axis == 1 ? SyncsY(m) : SyncsZ(m);
  }

  // ---- configuration (the actor templates may change it; every client must agree) ----
  float interpolationBackTime = 0.12f;
  ExtrapolationMode extrapolationMode = ExtrapolationMode::Limited;
  bool useExtrapolationTimeLimit = true;
  float extrapolationTimeLimit = 5;
  bool useExtrapolationDistanceLimit = false;
  float extrapolationDistanceLimit = 20;
  float sendPositionThreshold = 0, sendRotationThreshold = 0, sendScaleThreshold = 0,
        sendVelocityThreshold = 0, sendAngularVelocityThreshold = 0;
  float receivedPositionThreshold = 0, receivedRotationThreshold = 0;
  float snapPositionThreshold = 0, snapRotationThreshold = 0, snapScaleThreshold = 0;
  float positionLerpSpeed = 0.85f, rotationLerpSpeed = 0.85f, scaleLerpSpeed = 0.85f;
  float timeCorrectionSpeed = 0.1f;
  float snapTimeThreshold = 3;
  SyncMode syncPosition = SyncMode::XYZ, syncRotation = SyncMode::XYZ, syncScale = SyncMode::XYZ,
           syncVelocity = SyncMode::XYZ, syncAngularVelocity = SyncMode::XYZ;
  bool isPositionCompressed = false, isRotationCompressed = false, isScaleCompressed = false,
       isVelocityCompressed = false, isAngularVelocityCompressed = false;
  WhenToUpdateTransform whenToUpdateTransform = WhenToUpdateTransform::Update;
  engine::Ref<engine::GameObject> childObjectToSync;
  // By default a state whose time or any value is not a finite number is dropped with a log
  // line: states come from other devices, and one bad blob must not send the actor to infinity.
  validateStateDelegate validateStateMethod = validateStateDefault;
  bool setVelocityInsteadOfPositionOnNonOwners = false;
  bool useLocalTransformOnly = false;
  float maxPositionDifferenceForVelocitySyncing = 10;
  int32_t atRestThresholdCount = 1;

  // ---- run-time state ----
  std::vector<std::shared_ptr<SmoothStateAIActor>> stateBuffer;  // newest first
  int32_t stateCount = 0;
  engine::Ref<engine::Rigidbody> rb;
  bool hasRigidbody = false;
  engine::Ref<engine::Rigidbody2D> rb2D;
  bool hasRigidbody2D = false;
  engine::Ref<engine::GameObject> realObjectToSync;
  bool hasChildObject = false;
  int32_t syncIndex = 0;
  std::vector<engine::Ref<TrailmendAIActor>> childObjectTrailmends;
  SmoothStateAIActor targetTempState;
  NetworkSmoothStateAIActor sendingTempState;
  // The owner's memory of what it sent and tried to send.
  double lastTimeStateWasSent = 0;
  base::Vector3 lastPositionWhenStateWasSent, lastFirePosWhenStateWasSent;
  bool lastAnimatorMoveWhenStateWasSent = false;
  base::Quaternion lastRotationWhenStateWasSent = base::Quaternion::identity();
  base::Quaternion lastModelRotWhenStateWasSent = base::Quaternion::identity();
  base::Vector3 lastScaleWhenStateWasSent, lastModelScaleWhenStateWasSent;
  base::Vector3 lastVelocityWhenStateWasSent, lastAngularVelocityWhenStateWasSent;
  base::Vector3 positionLastAttemptedToSend, firePosLastAttemptedToSend;
  base::Quaternion rotationLastAttemptedToSend = base::Quaternion::identity();
  base::Quaternion modelRotLastAttemptedToSend = base::Quaternion::identity();
  double lastTimeAttemptedToSend = 0;
  int32_t samePositionCount = 0, sameRotationCount = 0;
  RestState restStatePosition = RestState::MOVING, restStateRotation = RestState::MOVING;
  base::Vector3 latestTeleportedFromPosition;
  base::Quaternion latestTeleportedFromRotation = base::Quaternion::identity();
  bool forceStateSend = false, sendAtPositionalRestMessage = false, sendAtRotationalRestMessage = false;
  bool sendPosition = false, sendRotation = false, sendScale = false, sendVelocity = false,
       sendAngularVelocity = false;
  bool shouldSendNextPUNUpdate = false;
  // The receivers' memory.
  double _ownerTime = 0;
  double lastTimeOwnerTimeWasSet = 0;
  int32_t receivedStatesCounter = 0;
  double firstReceivedMessageZeroTime = 0;
  base::Vector3 latestReceivedVelocity, latestReceivedAngularVelocity;
  float timeSpentExtrapolating = 0;
  bool extrapolatedLastFrame = false;
  bool triedToExtrapolateTooFar = false;
  bool dontLerp = false;
  std::shared_ptr<SmoothStateAIActor> latestEndStateUsed;

  // ---- the owner's clock as this client estimates it ----
  double approximateNetworkTimeOnOwner() const;
  void setApproximateNetworkTimeOnOwner(double value);

  // ---- states ----
  void addState(std::shared_ptr<SmoothStateAIActor> state);
  void addTeleportState(std::shared_ptr<SmoothStateAIActor> state);
  // A received state passes the validation hook (against the newest buffered one) and, for a
  // client that does not own the object, goes into the buffer. False when dropped.
  // `flags` are the blob's: the velocity blocks it carried become the ones later states take.
  bool receiveState(std::shared_ptr<SmoothStateAIActor> state, uint8_t flags);

  // ---- remote operations ----
  void teleport() { teleportOwnedObjectFromOwner(); }
  void teleportOwnedObjectFromOwner();
  void teleportAnyObject(const base::Vector3& newPosition, const base::Quaternion& newRotation,
                         const base::Vector3& newScale);
  void clearBuffer();
  void forceStateSendNextOnPhotonSerializeView() { forceStateSend = true; }
  void stopLerping() { dontLerp = true; }
  void resetFlags();
  static bool validateStateDefault(const SmoothStateAIActor& received, const SmoothStateAIActor* latest);

  // ---- the room's state stream ----
  // The owner's tick: whether a state follows, then the blob, appended to out.
  void OnPhotonSerializeViewWrite(std::vector<uint8_t>& out);
  // Another client's tick as read from `in` (which moves past what it read); false when the
  // bytes do not hold a whole entry (the rest of the message is then not read).
  bool OnPhotonSerializeViewRead(std::span<const uint8_t>& in);
  // Every smoothing component of the object, in order, on one stream message.
  static std::optional<std::vector<uint8_t>> WriteViewStream(engine::GameObject& object);
  static void ReadViewStream(engine::GameObject& object, std::span<const uint8_t> bytes);

  // ---- what the component reads and writes on the actor ----
  base::Vector3 getPosition() const;
  base::Vector3 getFirePos() const;
  bool getAnimatorMove() const;
  bool getAnimatorDie() const;
  base::Quaternion getRotation() const;
  base::Quaternion getModelRotation() const;
  base::Vector3 getScale() const;
  base::Vector3 getModelScale() const;
  void setPosition(const base::Vector3& position, bool isTeleporting);
  void setFirePos(const base::Vector3& position);
  void setAnimatorMove(bool move);
  void setRotation(const base::Quaternion& rotation);
  void setModelRotation(const base::Quaternion& rotation);
  void setScale(const base::Vector3& scale);
  void setModelScale(const base::Vector3& scale);

  // ---- engine ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnPhotonInstantiate(const engine::RpcInfo& info) override;

  // ---- steps, public for the owner's tick and the tests that drive them ----
  void sendState();
  void applyInterpolationOrExtrapolation();
  void adjustOwnerTime();
  // The object's network view and the game server's room when the view belongs to one (none
  // offline).
  engine::NetworkView* View() const;
  RoomClient* Room() const;
  bool IsOwner() const;
  int32_t SerializationRate() const;

 private:
  AIActor* Actor() const;
  engine::Transform* SyncTransform() const;
  bool LocalSpace() const { return hasChildObject || useLocalTransformOnly; }
  void interpolate(double interpolationTime);
  bool extrapolate(double interpolationTime);
  void applyVelocityCorrection();
  bool shouldTeleport(int32_t startIndex, int32_t& endIndex, float& t, double interpolationTime);
  base::Vector3 currentVelocity() const;
  base::Vector3 currentAngularVelocity() const;
  void RpcTeleport(const base::Vector3& position, const base::Vector3& euler, const base::Vector3& scale,
                   float ownerTime);
  void RpcNonServerOwnedTeleportFromServer(const base::Vector3& position, const base::Vector3& euler,
                                           const base::Vector3& scale);
  void RpcClearBuffer();
  void RegisterWithRoom();
  void SendTeleportTo(std::optional<int32_t> actor);
  void OnPlayerEntered(const RoomPlayer& player);

  bool awoken_ = false;
  // View() as last looked for, while the object's SubtreeStamp read viewAt_.
  mutable engine::NetworkView* view_ = nullptr;
  mutable uint64_t viewAt_ = 0;
  mutable bool viewKept_ = false;
  engine::NetworkView* registeredView_ = nullptr;
  RoomClient* enteredRoom_ = nullptr;
  uint64_t enteredToken_ = 0;
};

// The smoothing component on the pooled hero, AI hero, monster and summoned-object templates,
// with its default settings (the room gives the object its network view when it creates it);
// the running game calls it before the templates are first built.
void InstallActorSmoothing();
void UninstallActorSmoothing();

}  // namespace halvane
