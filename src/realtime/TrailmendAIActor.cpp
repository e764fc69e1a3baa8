/*
 * Keeps a networked actor moving smoothly on the clients that do not own it. On the owner each
 * stream tick runs WriteViewStream, where sendState decides whether enough has changed and fills
 * sendingTempState. On the others ReadViewStream decodes the entries, receiveState puts them
 * newest first into stateBuffer, and Update or FixedUpdate corrects the estimated owner clock,
 * works out a pose in targetTempState and eases the transforms toward it. Teleports travel as
 * separate calls and enter the same buffer with a flag that stops blending. Awake has to run
 * first, since it sizes the buffer and finds the bodies, so updates, stream entries and incoming
 * teleports check awoken_.
 */
#include "realtime/TrailmendAIActor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Mathf.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/PlayerTemplate.h"
#include "common/GameUtilsLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "realtime/RoomClient.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/flow/InGameStageWiring.h"

namespace halvane {

namespace {

using base::Quaternion;
using base::Vector3;
// Ticks per second assumed while the actor is in no room, or the room's rate is zero or less.
constexpr int32_t SmoothingDefaultRate = 10;

// Seconds on this device's clock. Received owner times count from another device's start-up, so
// the two are related only through the pair that setApproximateNetworkTimeOnOwner keeps.
double SmoothingNow() { return engine::Engine::Get().realtimeSinceStartup(); }
// The frame's length on the clock the owner times run on (a physics step inside one).
float SmoothingFrameTime() { return static_cast<float>(engine::Engine::Get().unscaledDeltaTime()); }

// `current` with the synchronised axes taken from `target`.
Vector3 Mix(TrailmendAIActor::SyncMode mode, Vector3 current, Vector3 target) {
  // For a mode that covers x and y, current (1, 2, 3) and target (7, 8, 9) give (7, 8, 3).
  for (int a = 0; a < 3; ++a)
    if (TrailmendAIActor::SyncsAxis(mode, a)) SmoothingAxis(current, a) = SmoothingAxis(target, a);
  return current;
}

// Brings an angle into -180 to 180, so that a small backward turn is not taken for almost a full
// one: 350 becomes -10, and -190 becomes 170.
float Wrap180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// One axis at 0.01 or more is enough. The same limit serves for units per second and for degrees
// per second.
bool IsMoving(const Vector3& v) {
  return std::fabs(v.x) >= 0.01f || std::fabs(v.y) >= 0.01f || std::fabs(v.z) >= 0.01f;
}

// Stream entries: a byte saying whether a state follows, then its blob with a 32-bit length.
void PutLength(std::vector<uint8_t>& out, uint32_t n) {
  // Lowest byte first: 300 goes out as 44, 1, 0, 0. OnPhotonSerializeViewRead joins the bytes in
  // the same order.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

}  // namespace

// ---------------------------------------------------------------- clock and buffer

double TrailmendAIActor::approximateNetworkTimeOnOwner() const {
  // Between corrections the estimate runs on with the local clock: set to 50 at local time 10, it
  // reads 50.5 at local time 10.5.
  return _ownerTime + (SmoothingNow() - lastTimeOwnerTimeWasSet);
}

// The two values belong together: changing one without the other would shift the estimate by the
// time passed since the last call.
void TrailmendAIActor::setApproximateNetworkTimeOnOwner(double value) {
  _ownerTime = value;
  lastTimeOwnerTimeWasSet = SmoothingNow();
}

// The buffer is kept newest first, so index 0 is the latest state and a higher index is an older
// one.
void TrailmendAIActor::addState(std::shared_ptr<SmoothStateAIActor> state) {
  if (!state || stateBuffer.empty()) return;
  // Out of order (not newer than the newest) once the interpolation has two states to go on.
  if (stateCount > 1 && state->ownerTimestamp <= stateBuffer[0]->ownerTimestamp) return;
  // Runs from the back so that no state is overwritten before it has moved. In a full buffer the
  // oldest state falls out here.
  for (size_t i = stateBuffer.size() - 1; i > 0; --i) stateBuffer[i] = std::move(stateBuffer[i - 1]);
  stateBuffer[0] = std::move(state);
  // Slots from stateCount on may be null or left over from before a clear, so readers have to stop
  // at stateCount.
  stateCount = std::min(stateCount + 1, static_cast<int32_t>(stateBuffer.size()));
}

// Unlike addState this does not drop a late teleport but sorts it in by owner time, because a
// state with a later time may already be in the buffer when the call is handled.
void TrailmendAIActor::addTeleportState(std::shared_ptr<SmoothStateAIActor> state) {
  if (!state || stateBuffer.empty()) return;
  const auto size = static_cast<int32_t>(stateBuffer.size());
  // With nothing buffered there is no estimate to go by, so the owner clock starts at the
  // teleport's own time.
  if (stateCount == 0) setApproximateNetworkTimeOnOwner(state->ownerTimestamp);
  // An equal time goes to the front as well, so a teleport stamped like the newest state takes
  // precedence over it.
  if (stateCount == 0 || state->ownerTimestamp >= stateBuffer[0]->ownerTimestamp) {
    for (int32_t i = size - 1; i > 0; --i) stateBuffer[i] = std::move(stateBuffer[i - 1]);
    stateBuffer[0] = std::move(state);
  } else {
    // From the oldest towards the newest: the first state later than the teleport. The
    // teleport goes right behind it, the older ones one place further back.
    int32_t later = stateCount - 1;
    while (later >= 0 && stateBuffer[later]->ownerTimestamp <= state->ownerTimestamp) --later;
    // With held times 9, 7, 5 and a teleport at 6, the search stops at index 1 (time 7), the
    // teleport takes index 2 and the state of time 5 moves to index 3.
    const int32_t place = later + 1;
    if (place >= size) return;  // older than everything a full buffer holds
    // Starts at the first free slot if there is one, otherwise at the last slot, whose state is
    // then lost.
    for (int32_t i = std::min(stateCount, size - 1); i > place; --i)
      stateBuffer[i] = std::move(stateBuffer[i - 1]);
    stateBuffer[place] = std::move(state);
  }
  stateCount = std::min(stateCount + 1, size);
}

// The previous state is not looked at. A NaN time has to be stopped here, because comparisons with
// NaN are false and addState's order check would let it through.
bool TrailmendAIActor::validateStateDefault(const SmoothStateAIActor& received, const SmoothStateAIActor*) {
  if (received.IsFinite()) return true;
  GameUtils::Warning(
      "TrailmendAIActor / a received state whose time or values are not finite numbers was dropped");
  return false;
}

// True means the state was handed to addState, which may still drop it as out of order. The
// validator gets null as the latest state while the buffer is empty.
bool TrailmendAIActor::receiveState(std::shared_ptr<SmoothStateAIActor> state, uint8_t flags) {
  if (!state) return false;
  const SmoothStateAIActor* latest = stateCount > 0 ? stateBuffer[0].get() : nullptr;
  if (validateStateMethod && !validateStateMethod(*state, latest)) return false;
  // Stops counting at the rate. Until then adjustOwnerTime sets the clock straight to the newest
  // state instead of easing it; at 10 ticks per second that is the first ten states.
  if (receivedStatesCounter < SerializationRate()) ++receivedStatesCounter;
  // Later states without these blocks carry the last ones received.
  if (NetworkSmoothStateAIActor::shouldSyncVelocity(flags)) latestReceivedVelocity = state->velocity;
  if (NetworkSmoothStateAIActor::shouldSyncAngularVelocity(flags))
    latestReceivedAngularVelocity = state->angularVelocity;
  // The owner buffers nothing, but the counter and the last received velocities above are already
  // updated by then.
  if (IsOwner()) return false;
  addState(std::move(state));
  return true;
}

// ---------------------------------------------------------------- engine

void TrailmendAIActor::Awake() {
  const int32_t rate = SerializationRate();
  // Twice the number of states that fit into the interpolation delay, plus 2, but at least 30. At
  // 10 ticks per second a delay of 0.5 s gives 12 and so 30, and a delay of 2 s gives 42.
  const int32_t length =
      std::max(2 * static_cast<int32_t>(interpolationBackTime * static_cast<float>(rate)) + 2, 30);
  stateBuffer.assign(static_cast<size_t>(length), nullptr);
  stateCount = 0;

  std::vector<TrailmendAIActor*> all = gameObject()->GetComponents<TrailmendAIActor>();
  childObjectTrailmends.clear();
  for (TrailmendAIActor* c : all) childObjectTrailmends.emplace_back(c);
  // A component with a child assigned smooths that child. One without smooths the object itself
  // and also numbers all the smoothing components on it.
  if (childObjectToSync) {
    hasChildObject = true;
    realObjectToSync = childObjectToSync;
    // If every component had a child, none would reach the branch below, so the parent would not
    // be synchronised and no syncIndex would be handed out.
    const bool everyOneHasAChild = std::all_of(
        all.begin(), all.end(), [](const TrailmendAIActor* c) { return c->childObjectToSync.Get(); });
    if (everyOneHasAChild)
      GameUtils::Error(
          "You must have one Trailmend script with unassigned childObjectToSync in order to sync the parent "
          "object");
  } else {
    hasChildObject = false;
    realObjectToSync = gameObject();
    // The numbers follow the order of GetComponents, so clients agree on them only if the object
    // carries the same components in the same order everywhere.
    for (size_t i = 0; i < all.size(); ++i) all[i]->syncIndex = static_cast<int32_t>(i);
  }

  engine::GameObject* synced = realObjectToSync.Get();
  // A 3D body takes precedence; a 2D one is looked for only when there is none, so at most one of
  // the two flags is set.
  rb = synced->GetComponent<engine::Rigidbody>();
  hasRigidbody = static_cast<bool>(rb);
  hasRigidbody2D = false;
  if (!hasRigidbody) {
    rb2D = synced->GetComponent<engine::Rigidbody2D>();
    hasRigidbody2D = static_cast<bool>(rb2D);
  }
  // A 2D body moves in the plane and turns about z, so whatever axes were chosen are narrowed to
  // those. NONE stays NONE.
  if (hasRigidbody2D) {
    if (syncVelocity != SyncMode::NONE) syncVelocity = SyncMode::XY;
    if (syncAngularVelocity != SyncMode::NONE) syncAngularVelocity = SyncMode::Z;
  } else if (!hasRigidbody) {
    // Without a body there is no velocity to send. NONE also tells extrapolate to derive the
    // velocities from the last two states.
    syncVelocity = SyncMode::NONE;
    syncAngularVelocity = SyncMode::NONE;
  }
  if (extrapolationMode == ExtrapolationMode::Unlimited) {
    // With both flags off extrapolate skips its limit checks, so it needs no case of its own for
    // this mode.
    useExtrapolationTimeLimit = false;
    useExtrapolationDistanceLimit = false;
  }
  targetTempState.resetTheVariables();
  sendingTempState = NetworkSmoothStateAIActor();
  awoken_ = true;
}

void TrailmendAIActor::OnEnable() {
  if (!awoken_) return;
  RegisterWithRoom();
  engine::NetworkView* view = View();
  // An owned actor that is switched on announces its pose at once, so the others jump to it
  // instead of blending from an older one.
  if (view && view->viewID() > 0 && IsOwner() && Room()) teleportOwnedObjectFromOwner();
}

void TrailmendAIActor::OnDisable() {
  // The kept pointer is first only compared with the current room and used after they match,
  // because the room it was taken from may no longer exist.
  if (enteredRoom_ && enteredRoom_ == dynamic_cast<RoomClient*>(&engine::NetworkRoom::Current()))
    enteredRoom_->OnPlayerEnteredRoom.Unsubscribe(enteredToken_);
  // Cleared in either case, so that RegisterWithRoom can subscribe again after the next enable.
  enteredRoom_ = nullptr;
  enteredToken_ = 0;
}

// RegisterWithRoom may run repeatedly: the calls are registered once per view, the stream
// callbacks are set anew and the room event is subscribed to once.
void TrailmendAIActor::OnPhotonInstantiate(const engine::RpcInfo&) { RegisterWithRoom(); }

void TrailmendAIActor::Update() {
  // whenToUpdateTransform picks this or FixedUpdate, so a pose is not applied by both. The clock
  // is corrected first, because the interpolation time is derived from it.
  if (!awoken_ || whenToUpdateTransform != WhenToUpdateTransform::Update || IsOwner()) return;
  adjustOwnerTime();
  applyInterpolationOrExtrapolation();
}

void TrailmendAIActor::FixedUpdate() {
  if (!awoken_ || whenToUpdateTransform != WhenToUpdateTransform::FixedUpdate || IsOwner()) return;
  adjustOwnerTime();
  applyInterpolationOrExtrapolation();
}

engine::NetworkView* TrailmendAIActor::View() const {
  // Every actor's update asks (IsOwner) each frame: the view is looked for again only once a
  // component came to or went from the object, which moves its subtree stamp.
  const uint64_t stamp = gameObject()->SubtreeStamp();
  // Finding no view is remembered too; viewKept_ tells that apart from not having looked yet.
  if (!viewKept_ || stamp != viewAt_) {
    view_ = GetComponent<engine::NetworkView>();
    viewAt_ = stamp;
    viewKept_ = true;
  }
  return view_;
}

RoomClient* TrailmendAIActor::Room() const {
  engine::NetworkView* view = View();
  // Null stands for no view, no room, a room of another kind, or a RoomClient that is not in a
  // room at the moment.
  auto* room = view ? dynamic_cast<RoomClient*>(view->room()) : nullptr;
  return room && room->InRoom() ? room : nullptr;
}

// Without a view of a room nobody else owns the actor, so this client speaks for it.
bool TrailmendAIActor::IsOwner() const {
  engine::NetworkView* view = View();
  // A view without a room counts as owned, so an offline actor skips the receiving side
  // altogether.
  return !view || !view->room() || view->IsMine();
}

int32_t TrailmendAIActor::SerializationRate() const {
  RoomClient* room = Room();
  return room && room->serializationRate > 0 ? room->serializationRate : SmoothingDefaultRate;
}

void TrailmendAIActor::RegisterWithRoom() {
  engine::NetworkView* view = View();
  if (!view) return;
  if (registeredView_ != view) {
    // The view is remembered rather than a flag, so a different view on the object gets its calls
    // registered as well.
    registeredView_ = view;
    // One receiver per call for the whole object: every smoothing component on it hears it.
    engine::Ref<engine::GameObject> object(gameObject());
    // The type list has to match the std::get calls below in order and kind, since std::get throws
    // when the value holds another type.
    view->RegisterRpc("RpcTeleport",
                      {engine::NetType::Vector3, engine::NetType::Vector3, engine::NetType::Vector3,
                       engine::NetType::Float},
                      [object](const std::vector<engine::NetValue>& args, const engine::RpcInfo& info) {
                        // The callback holds a reference that it tests first, so a call that
                        // arrives after the object is gone does nothing.
                        if (!object) return;
                        auto* v = object->GetComponent<engine::NetworkView>();
                        // Only the owner moves its actor for everyone.
                        if (v && v->ownerActorNr() != 0 && info.sender != v->ownerActorNr()) {
                          GameUtils::Warning(
                              "TrailmendAIActor / RpcTeleport from a client that does not own the "
                              "object was dropped");
                          return;
                        }
                        for (TrailmendAIActor* c : object->GetComponents<TrailmendAIActor>())
                          c->RpcTeleport(std::get<Vector3>(args[0]), std::get<Vector3>(args[1]),
                                         std::get<Vector3>(args[2]), std::get<float>(args[3]));
                      });
    // This call goes to all the other clients, but the component method acts only where the actor
    // is owned.
    view->RegisterRpc("RpcNonServerOwnedTeleportFromServer",
                      {engine::NetType::Vector3, engine::NetType::Vector3, engine::NetType::Vector3},
                      [object](const std::vector<engine::NetValue>& args, const engine::RpcInfo&) {
                        if (!object) return;
                        for (TrailmendAIActor* c : object->GetComponents<TrailmendAIActor>())
                          c->RpcNonServerOwnedTeleportFromServer(std::get<Vector3>(args[0]),
                                                                 std::get<Vector3>(args[1]),
                                                                 std::get<Vector3>(args[2]));
                      });
    view->RegisterRpc("RpcClearBuffer", {},
                      [object](const std::vector<engine::NetValue>&, const engine::RpcInfo&) {
                        if (!object) return;
                        for (TrailmendAIActor* c : object->GetComponents<TrailmendAIActor>())
                          c->RpcClearBuffer();
                      });
  }
  RoomClient* room = Room();
  // The calls above stay registered without a room, but the stream and the player event need one;
  // a later run of this method sets them up.
  if (!room) return;
  engine::Ref<engine::GameObject> object(gameObject());
  // There is one writer per view id. WriteViewStream gathers the entries of all smoothing
  // components on the object, so it does not matter which of them set it last.
  room->SetStreamWriter(view->viewID(), [object]() -> std::optional<std::vector<uint8_t>> {
    if (!object) return std::nullopt;
    return WriteViewStream(*object);
  });
  room->SetStreamReader(view->viewID(), [object](int32_t, const std::vector<uint8_t>& bytes) {
    if (object) ReadViewStream(*object, bytes);
  });
  // Each component subscribes for itself and holds one subscription until OnDisable clears
  // enteredRoom_.
  if (enabled() && !enteredRoom_) {
    enteredRoom_ = room;
    engine::Ref<TrailmendAIActor> self(this);
    enteredToken_ = room->OnPlayerEnteredRoom.Subscribe([self, room](const RoomPlayer& player) {
      // A callback that still runs after the component has gone or given up this room is ignored.
      if (self && self->enteredRoom_ == room) self->OnPlayerEntered(player);
    });
  }
}

// ---------------------------------------------------------------- the state stream

std::optional<std::vector<uint8_t>> TrailmendAIActor::WriteViewStream(engine::GameObject& object) {
  std::vector<uint8_t> out;
  bool any = false;
  for (TrailmendAIActor* c : object.GetComponents<TrailmendAIActor>()) {
    // Where this component's flag byte will stand. Every path through the write adds at least that
    // byte, so reading it back afterwards stays in range.
    const size_t at = out.size();
    c->OnPhotonSerializeViewWrite(out);
    any = any || out[at] != 0;
  }
  // If no component has a state, nothing is sent. If one has, the zero bytes of the others go
  // along, because the reader matches entries to components by position.
  if (!any) return std::nullopt;
  return out;
}

void TrailmendAIActor::ReadViewStream(engine::GameObject& object, std::span<const uint8_t> bytes) {
  std::span<const uint8_t> in = bytes;
  for (TrailmendAIActor* c : object.GetComponents<TrailmendAIActor>()) {
    // Entries carry no marker of their own, so after a broken one the start of the next is unknown
    // and the rest of the message is given up.
    if (in.empty() || !c->OnPhotonSerializeViewRead(in)) return;
  }
}

void TrailmendAIActor::OnPhotonSerializeViewWrite(std::vector<uint8_t>& out) {
  // A component that is not ready still writes its zero byte, which keeps the entries behind it
  // matched to their components.
  if (!awoken_ || !enabled()) {
    out.push_back(0);
    return;
  }
  sendState();
  out.push_back(shouldSendNextPUNUpdate ? 1 : 0);
  if (shouldSendNextPUNUpdate) {
    std::vector<uint8_t> blob;
    sendingTempState.Serialize(blob);
    PutLength(out, static_cast<uint32_t>(blob.size()));
    out.insert(out.end(), blob.begin(), blob.end());
    shouldSendNextPUNUpdate = false;
  }
  // Noted on every tick, whether a state went out or not: the rest machines compare with the tick
  // before, and a state that leaves rest takes its pose and time from here.
  positionLastAttemptedToSend = getPosition();
  firePosLastAttemptedToSend = getFirePos();
  rotationLastAttemptedToSend = getRotation();
  modelRotLastAttemptedToSend = getModelRotation();
  lastTimeAttemptedToSend = SmoothingNow();
  // The flags hold for one tick. A forceStateSend left set would make every later tick send.
  resetFlags();
}

// Takes one entry off the front of in, so the next component carries on behind it. False means the
// place in the message is lost; an entry without a state is still a success.
bool TrailmendAIActor::OnPhotonSerializeViewRead(std::span<const uint8_t>& in) {
  if (in.empty()) return false;
  const bool follows = in[0] != 0;
  in = in.subspan(1);
  if (!follows) return true;
  if (in.size() < 4) return false;
  uint32_t length = 0;
  // The cast to 32 bits before the shift keeps a top byte of 128 or more from overflowing a signed
  // int.
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(in[static_cast<size_t>(i)]) << (8 * i);
  in = in.subspan(4);
  // Compared before the blob is cut out, because first and subspan require a length within the
  // span.
  if (length > in.size()) {
    GameUtils::Error("TrailmendAIActor / a state stream message ends inside its blob");
    return false;
  }
  const std::span<const uint8_t> blob = in.first(length);
  in = in.subspan(length);
  // The blob has already been taken off, so a component that is not awake yet still leaves the
  // next one in step.
  if (!awoken_) return true;
  // The state starts as this component's own values: parts the blob leaves out keep them.
  NetworkSmoothStateAIActor network(*this);
  // The blob may belong to another component than the one reading it. The state goes to the one
  // returned, and to none if that is null.
  TrailmendAIActor* target = network.Deserialize(blob, *this);
  if (target) target->receiveState(std::make_shared<SmoothStateAIActor>(network.state), network.lastFlags);
  return true;
}

// ---------------------------------------------------------------- owner

void TrailmendAIActor::resetFlags() {
  forceStateSend = false;
  sendAtPositionalRestMessage = false;
  sendAtRotationalRestMessage = false;
}

// Decides whether this tick sends. The rest machines run first because they may set
// forceStateSend, which the tests after them read; the state is filled only once one part has
// passed its test.
void TrailmendAIActor::sendState() {
  const Vector3 position = getPosition();
  const Quaternion rotation = getRotation();

  // Rest machines: unchanged for atRestThresholdCount ticks is rest; the first change after it
  // is a start, told at once.
  if (syncPosition == SyncMode::NONE) {
    // An axis set that is not synchronised counts as resting, so the actor as a whole can come to
    // rest once its rotation does.
    restStatePosition = RestState::AT_REST;
  } else if (position == positionLastAttemptedToSend) {
    // With a threshold of 3, a moving actor whose position then stays equal for three ticks counts
    // 1, 2, 3 and is at rest on the third.
    if (restStatePosition != RestState::AT_REST) ++samePositionCount;
    if (samePositionCount == atRestThresholdCount) {
      samePositionCount = 0;
      restStatePosition = RestState::AT_REST;
      // Nothing has changed on this tick, so without forcing it the tests below could all fail and
      // the receivers would not learn of the stop.
      forceStateSend = true;
    }
  } else if (restStatePosition == RestState::AT_REST) {
    // teleportOwnedObjectFromOwner keeps the pose it announced. A resting actor found within 0.005
    // of it on each axis was teleported rather than set in motion, so it stays at rest.
    const Vector3 d = position - latestTeleportedFromPosition;
    const bool atTeleportOrigin =
        std::fabs(d.x) < 0.005f && std::fabs(d.y) < 0.005f && std::fabs(d.z) < 0.005f;
    if (!atTeleportOrigin) {
      restStatePosition = RestState::JUST_STARTED_MOVING;
      forceStateSend = true;
    }
  } else if (restStatePosition == RestState::JUST_STARTED_MOVING) {
    // The second changed tick makes this plain movement, so states carry the current position and
    // time again.
    restStatePosition = RestState::MOVING;
  } else {
    // A change while moving starts the count over, so only equal ticks in a row lead to rest.
    samePositionCount = 0;
  }

  if (syncRotation == SyncMode::NONE) {
    restStateRotation = RestState::AT_REST;
  } else if (rotation == rotationLastAttemptedToSend) {
    if (restStateRotation != RestState::AT_REST) ++sameRotationCount;
    if (sameRotationCount == atRestThresholdCount) {
      sameRotationCount = 0;
      restStateRotation = RestState::AT_REST;
      forceStateSend = true;
    }
  } else if (restStateRotation == RestState::AT_REST) {
    // The same machine as for the position, except that the teleport pose is compared by equality
    // and without the 0.005 allowance.
    if (!(rotation == latestTeleportedFromRotation)) {
      restStateRotation = RestState::JUST_STARTED_MOVING;
      forceStateSend = true;
    }
  } else if (restStateRotation == RestState::JUST_STARTED_MOVING) {
    restStateRotation = RestState::MOVING;
  } else {
    sameRotationCount = 0;
  }

  // A part that is not synchronised never passes and a forced send always does. Otherwise the
  // change has to exceed the threshold: at 0.5 a distance of 0.5 stays unsent and 0.6 goes out,
  // while a threshold of 0 lets any change through.
  const auto test = [this](SyncMode mode, bool changed, float distance, float threshold) {
    if (mode == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    return changed && (threshold == 0 || distance > threshold);
  };
  // Compared with the last sent value and not with the last tick, so a slow drift adds up until it
  // passes the threshold.
  sendPosition = test(syncPosition, !(position == lastPositionWhenStateWasSent),
                      Vector3::Distance(position, lastPositionWhenStateWasSent), sendPositionThreshold);
  sendRotation = test(syncRotation, !(rotation == lastRotationWhenStateWasSent),
                      Quaternion::Angle(rotation, lastRotationWhenStateWasSent), sendRotationThreshold);
  const Vector3 scale = getScale();
  sendScale = test(syncScale, !(scale == lastScaleWhenStateWasSent),
                   Vector3::Distance(scale, lastScaleWhenStateWasSent), sendScaleThreshold);
  // Cleared first, because neither branch below sets them for an actor without a body and the
  // previous tick's answer would remain.
  sendVelocity = false;
  sendAngularVelocity = false;
  if (hasRigidbody && rb) {
    const Vector3 v = rb->velocity;
    sendVelocity = test(syncVelocity, !(v == lastVelocityWhenStateWasSent),
                        Vector3::Distance(v, lastVelocityWhenStateWasSent), sendVelocityThreshold);
    // Converted to degrees, the unit states carry, so the threshold is in degrees per second as
    // well.
    const Vector3 w = rb->angularVelocity * SmoothingRadiansToDegrees;
    sendAngularVelocity =
        test(syncAngularVelocity, !(w == lastAngularVelocityWhenStateWasSent),
             Vector3::Distance(w, lastAngularVelocityWhenStateWasSent), sendAngularVelocityThreshold);
  } else if (hasRigidbody2D && rb2D) {
    const base::Vector2 v = rb2D->velocity;
    sendVelocity =
        test(syncVelocity, v.x != lastVelocityWhenStateWasSent.x || v.y != lastVelocityWhenStateWasSent.y,
             Vector3::Distance(Vector3(v.x, v.y, 0), lastVelocityWhenStateWasSent), sendVelocityThreshold);
    const float w = rb2D->angularVelocity;
    sendAngularVelocity =
        test(syncAngularVelocity, w != lastAngularVelocityWhenStateWasSent.z,
             std::fabs(w - lastAngularVelocityWhenStateWasSent.z), sendAngularVelocityThreshold);
  }
  if (!sendPosition && !sendRotation && !sendScale && !sendVelocity && !sendAngularVelocity) return;

  // Fills in the current values. The part below for leaving rest then replaces the time,
  // positions, rotations and animator flag, while scales and velocities stay current.
  sendingTempState.copyFromTrailmend(*this);
  SmoothStateAIActor& s = sendingTempState.state;
  if (restStatePosition == RestState::AT_REST) sendAtPositionalRestMessage = true;
  if (restStateRotation == RestState::AT_REST) sendAtRotationalRestMessage = true;
  // Leaving rest: the receivers get the resting pose stamped with when it was last seen, and
  // blend away from it instead of jumping.
  if (restStatePosition == RestState::JUST_STARTED_MOVING ||
      restStateRotation == RestState::JUST_STARTED_MOVING) {
    // Say the actor rested from 12.0 on, was last seen resting at 20.0 and moves at 20.1. Stamped
    // 20.0, the old pose lets receivers blend the movement over the last tick; otherwise they
    // would spread it from 12.0 to 20.1.
    s.ownerTimestamp = static_cast<float>(lastTimeAttemptedToSend);
    if (restStatePosition == RestState::JUST_STARTED_MOVING) {
      s.position = lastPositionWhenStateWasSent;
      s.firePos = lastFirePosWhenStateWasSent;
    } else {
      // The position is not what left rest here, so its value from the last tick is used, which
      // belongs to the same moment as the time stamp.
      s.position = positionLastAttemptedToSend;
      s.firePos = firePosLastAttemptedToSend;
    }
    s.animatorMove = lastAnimatorMoveWhenStateWasSent;
    if (restStateRotation == RestState::JUST_STARTED_MOVING) {
      s.rotationRot = lastRotationWhenStateWasSent;
      s.modelRot = lastModelRotWhenStateWasSent;
    } else {
      s.rotationRot = rotationLastAttemptedToSend;
      s.modelRot = modelRotLastAttemptedToSend;
    }
  }
  lastTimeStateWasSent = SmoothingNow();
  // OnPhotonSerializeViewWrite reads this straight after the call and clears it once the blob is
  // written.
  shouldSendNextPUNUpdate = true;
}

// ---------------------------------------------------------------- receivers

void TrailmendAIActor::adjustOwnerTime() {
  if (stateCount == 0 || !stateBuffer[0]) return;
  const SmoothStateAIActor& newest = *stateBuffer[0];
  // While the newest state is a resting one its time stands still, and correcting toward it would
  // pull the running clock back.
  if (newest.atPositionalRest && newest.atRotationalRest) return;
  if (firstReceivedMessageZeroTime == 0) firstReceivedMessageZeroTime = SmoothingNow();
  // The largest shift for this frame: a speed of 0.1 and a frame of 0.02 s allow 0.002 s.
  const double correction = static_cast<double>(timeCorrectionSpeed) * SmoothingFrameTime();
  const double approximate = approximateNetworkTimeOnOwner();
  const double error = std::fabs(approximate - newest.ownerTimestamp);
  // Sets the clock directly when the gap is less than one shift, while too few states have come
  // in, or when the gap is beyond snapTimeThreshold. With a shift of 0.002, a gap of 0.001 is
  // closed at once and one of 0.05 within the threshold is eased.
  if (error < correction || receivedStatesCounter < SerializationRate() || error > snapTimeThreshold) {
    setApproximateNetworkTimeOnOwner(newest.ownerTimestamp);
  } else if (approximate < newest.ownerTimestamp) {
    // The estimate already contains the time passed since it was last set, so this shift comes on
    // top of the normal running of the clock.
    setApproximateNetworkTimeOnOwner(approximate + correction);
  } else {
    setApproximateNetworkTimeOnOwner(approximate - correction);
  }
}

// Works in two halves: the first finds this frame's pose and leaves it in targetTempState, the
// second compares it with the actor and applies it under the thresholds and the synchronised axes.
void TrailmendAIActor::applyInterpolationOrExtrapolation() {
  if (stateCount == 0 || !stateBuffer[0]) return;
  // During extrapolation the target carries on from the last frame's result, so it must not be
  // reset then.
  if (!extrapolatedLastFrame) targetTempState.resetTheVariables();
  triedToExtrapolateTooFar = false;
  // The actor is shown interpolationBackTime behind its owner, so that there are usually states on
  // both sides of the wanted time: an estimate of 50 with a delay of 0.1 asks for 49.9.
  const double interpolationTime = approximateNetworkTimeOnOwner() - interpolationBackTime;
  const SmoothStateAIActor& newest = *stateBuffer[0];

  if (stateCount > 1 && interpolationTime < newest.ownerTimestamp) {
    interpolate(interpolationTime);
    extrapolatedLastFrame = false;
  } else if (newest.teleport) {
    // Nothing newer than the teleport exists, so the actor stands at its pose; dontLerp makes it
    // get there in this frame.
    targetTempState.copyFromState(newest);
    dontLerp = true;
    extrapolatedLastFrame = false;
  } else if (newest.atPositionalRest && newest.atRotationalRest) {
    targetTempState.copyFromState(newest);
    // In velocity mode a resting actor takes the way out below that stops its body and leaves its
    // pose alone.
    if (setVelocityInsteadOfPositionOnNonOwners) triedToExtrapolateTooFar = true;
    extrapolatedLastFrame = false;
  } else {
    // False covers a limit passed as well as nothing to extrapolate. Either way the pose stays as
    // it is this frame.
    const bool within = extrapolate(interpolationTime);
    extrapolatedLastFrame = true;
    triedToExtrapolateTooFar = !within;
    if (setVelocityInsteadOfPositionOnNonOwners) {
      // Velocity mode replaces the stepped result with a straight line from the newest state: x 10
      // with a velocity of 2, seen 0.3 s later, gives x 10.6.
      targetTempState.velocity = newest.velocity;
      targetTempState.position =
          newest.position + newest.velocity * static_cast<float>(interpolationTime - newest.ownerTimestamp);
      applyVelocityCorrection();
    }
  }

  float positionFactor = positionLerpSpeed, rotationFactor = rotationLerpSpeed, scaleFactor = scaleLerpSpeed;
  // A factor of 1 puts the actor on the target instead of part of the way. The flag is used up
  // here, so it affects one frame.
  if (dontLerp) {
    positionFactor = rotationFactor = scaleFactor = 1;
    dontLerp = false;
  }

  // The body is stopped as well, since otherwise physics would carry the actor on although no new
  // pose is applied.
  if (triedToExtrapolateTooFar) {
    if (hasRigidbody && rb) {
      rb->velocity = Vector3::zero();
      rb->angularVelocity = Vector3::zero();
    }
    if (hasRigidbody2D && rb2D) {
      rb2D->velocity = base::Vector2();
      rb2D->angularVelocity = 0;
    }
    return;
  }

  // Finite states at the ends of a float's range can still blend or extrapolate past it: such a
  // target is not applied, so the actor stays where it is.
  if (!targetTempState.IsFinite()) return;
  const SmoothStateAIActor& target = targetTempState;
  const Vector3 currentPosition = getPosition();
  float positionDistance = 0;
  // With both thresholds at 0 the distance is not worked out and stays 0, so the snap test further
  // down (0 > 0) fails and the actor is eased.
  if (!(currentPosition == target.position) && (snapPositionThreshold != 0 || receivedPositionThreshold != 0))
    positionDistance = Vector3::Distance(currentPosition, target.position);
  // The received threshold is a dead zone: at 0.1 a target 0.05 away leaves the actor where it is.
  // Zero switches the zone off.
  const bool applyPosition =
      !(receivedPositionThreshold != 0 && positionDistance <= receivedPositionThreshold);

  const Quaternion currentRotation = getRotation();
  float rotationAngle = 0;
  if (!(currentRotation == target.rotationRot) &&
      (snapRotationThreshold != 0 || receivedRotationThreshold != 0))
    rotationAngle = Quaternion::Angle(currentRotation, target.rotationRot);
  const bool applyRotation = !(receivedRotationThreshold != 0 && rotationAngle <= receivedRotationThreshold);

  const Vector3 currentScale = getScale();
  const Vector3 currentModelScale = getModelScale();
  // Either scale being off is enough, because both are set together below.
  const bool applyScale = !(currentScale == target.scale) || !(currentModelScale == target.modelScale);
  float scaleDistance = 0;
  if (snapScaleThreshold != 0) scaleDistance = Vector3::Distance(currentScale, target.scale);

  // A body moved by physics is stopped first, so that leftover speed does not add to the pose set
  // below. Velocity mode gives it a new speed afterwards.
  if (hasRigidbody && rb && !rb->isKinematic) {
    rb->velocity = Vector3::zero();
    rb->angularVelocity = Vector3::zero();
  } else if (hasRigidbody2D && rb2D && !rb2D->isKinematic) {
    rb2D->velocity = base::Vector2();
    rb2D->angularVelocity = 0;
  }

  if (syncPosition != SyncMode::NONE && applyPosition) {
    const Vector3 newPosition = Mix(syncPosition, currentPosition, target.position);
    const Vector3 currentFirePos = getFirePos();
    const Vector3 newFirePos = Mix(syncPosition, currentFirePos, target.firePos);
    const bool snap = positionDistance > snapPositionThreshold;
    // In velocity mode the position is written only for a snap; otherwise the body's speed is set
    // and physics brings the actor there.
    if (snap || !setVelocityInsteadOfPositionOnNonOwners) {
      const float factor = snap ? 1.0f : positionFactor;
      // Passing snap as the teleport flag makes setPosition place the transform directly instead
      // of going through MovePosition.
      setPosition(Vector3::Lerp(currentPosition, newPosition, factor), snap);
      setFirePos(Vector3::Lerp(currentFirePos, newFirePos, factor));
    } else if (hasRigidbody && rb) {
      rb->velocity = target.velocity;
    } else if (hasRigidbody2D && rb2D) {
      rb2D->velocity = base::Vector2(target.velocity.x, target.velocity.y);
    }
    // Goes with the position, so a target inside the dead zone leaves the animator flag unchanged
    // too.
    setAnimatorMove(target.animatorMove);
  }

  if (syncRotation != SyncMode::NONE && applyRotation) {
    const float factor = rotationAngle > snapRotationThreshold ? 1.0f : rotationFactor;
    const Quaternion currentModel = getModelRotation();
    Quaternion newRotation = target.rotationRot, newModel = target.modelRot;
    // Euler angles are used only when some axis has to keep its current value; a full
    // synchronisation stays with the quaternions.
    if (syncRotation != SyncMode::XYZ) {
      newRotation = Quaternion::Euler(
          Mix(syncRotation, currentRotation.eulerAngles(), target.rotationRot.eulerAngles()));
      newModel =
          Quaternion::Euler(Mix(syncRotation, currentModel.eulerAngles(), target.modelRot.eulerAngles()));
    }
    setRotation(Quaternion::Lerp(currentRotation, newRotation, factor));
    setModelRotation(Quaternion::Lerp(currentModel, newModel, factor));
  }

  if (syncScale != SyncMode::NONE && applyScale) {
    // The distance is measured on the object's scale alone, and the resulting factor serves for
    // the model's scale as well.
    const float factor = scaleDistance > snapScaleThreshold ? 1.0f : scaleFactor;
    setScale(Vector3::Lerp(currentScale, Mix(syncScale, currentScale, target.scale), factor));
    setModelScale(
        Vector3::Lerp(currentModelScale, Mix(syncScale, currentModelScale, target.modelScale), factor));
  }
}

void TrailmendAIActor::interpolate(double interpolationTime) {
  int32_t start = -1;
  // The buffer is newest first, so the first hit is the latest state not after the wanted time.
  // Times 50.0, 49.9, 49.8 and a wanted 49.93 give start 1, end 0 and t 0.3.
  for (int32_t i = 0; i < stateCount; ++i) {
    if (stateBuffer[i]->ownerTimestamp <= interpolationTime) {
      start = i;
      break;
    }
  }
  // Every state is later than the wanted time. The oldest becomes the start and t comes out
  // negative, so clamping it to 0 holds the actor at that state.
  if (start < 0) start = stateCount - 1;
  int32_t end = std::max(start - 1, 0);
  const SmoothStateAIActor& s = *stateBuffer[start];
  const double span = stateBuffer[end]->ownerTimestamp - s.ownerTimestamp;
  // Two states of the same time would divide by zero, so the end is taken as it is.
  float t = span > 0 ? static_cast<float>((interpolationTime - s.ownerTimestamp) / span) : 1.0f;
  // May change both end and t, so it has to run before the blend, which looks the end up again by
  // its index.
  shouldTeleport(start, end, t, interpolationTime);
  SmoothStateAIActor::Lerp(targetTempState, *stateBuffer[start], *stateBuffer[end], base::Mathf::Clamp01(t));
  if (setVelocityInsteadOfPositionOnNonOwners) applyVelocityCorrection();
}

// Finds a teleport that this frame's blend would turn into a slide and makes it a jump, by setting
// t to 1 and dontLerp. It also remembers the end state for the next frame's check.
bool TrailmendAIActor::shouldTeleport(int32_t startIndex, int32_t& endIndex, float& t,
                                      double interpolationTime) {
  bool teleporting = false;
  const auto& start = stateBuffer[startIndex];
  // With two states and a wanted time before the older one, which is a teleport, the actor is put
  // on that teleport instead of being blended toward the newer state.
  if (interpolationTime < start->ownerTimestamp && start->teleport && stateCount == 2) {
    endIndex = startIndex;
    t = 1;
    teleporting = true;
  }
  // Found again by pointer, because indexes shift whenever a state arrives. Once the remembered
  // state has left the buffer it is not found and the check is skipped.
  if (latestEndStateUsed) {
    int32_t used = -1;
    for (int32_t i = 0; i < stateCount; ++i) {
      if (stateBuffer[i] == latestEndStateUsed) {
        used = i;
        break;
      }
    }
    // A teleport passed over since the last frame, between the end used then and this start.
    if (used >= 0 && stateBuffer[used] != start && stateBuffer[used] != stateBuffer[endIndex]) {
      // If the end used last time now stands at index 4 and this frame starts at 1, indexes 3, 2
      // and 1 are searched.
      for (int32_t i = used - 1; i >= startIndex; --i) {
        if (stateBuffer[i]->teleport) {
          t = 1;
          teleporting = true;
        }
      }
    }
  }
  // Read after the case above, which may have moved endIndex.
  latestEndStateUsed = stateBuffer[endIndex];
  // A blend that ends on a teleport goes there at once, ahead of its time, instead of sliding
  // toward it.
  if (latestEndStateUsed->teleport) {
    t = 1;
    teleporting = true;
  }
  // Without this the lerp speeds would still move the actor only part of the way, even at t 1.
  if (teleporting) dontLerp = true;
  return teleporting;
}

void TrailmendAIActor::applyVelocityCorrection() {
  const float dt = SmoothingFrameTime();
  // The correction divides by the frame's length, so a frame without any is skipped.
  if (dt <= 0) return;
  const Vector3 current = getPosition();
  const Vector3 predicted = current + targetTempState.velocity * dt;
  const float limit = maxPositionDifferenceForVelocitySyncing;
  // The weight grows with the square of the miss: with a limit of 2, a miss of 1 gives 0.25 and
  // one of 2 or more gives 1. A limit of zero or less always corrects in full.
  const float weight =
      limit > 0
          ? base::Mathf::Clamp01((targetTempState.position - predicted).sqrMagnitude() / (limit * limit))
          : 1.0f;
  // Blends from the owner's velocity toward the one that would reach the target within a single
  // frame: 0.1 units away with a frame of 0.02 s is 5 units per second.
  targetTempState.velocity =
      Vector3::Lerp(targetTempState.velocity, (targetTempState.position - current) * (1.0f / dt), weight);
}

// Moves targetTempState one step beyond the newest state, building on the previous frame's result.
// It returns false when that result should not be applied: mode None, a limit passed, or nothing
// moving or turning.
bool TrailmendAIActor::extrapolate(double interpolationTime) {
  const SmoothStateAIActor& newest = *stateBuffer[0];
  // Starts over from the newest state when the last frame did not extrapolate, or when a later
  // state than the one built upon has arrived.
  if (!extrapolatedLastFrame || targetTempState.ownerTimestamp < newest.ownerTimestamp) {
    targetTempState.copyFromState(newest);
    timeSpentExtrapolating = 0;
  }
  if (extrapolationMode == ExtrapolationMode::None) return false;
  if (stateCount >= 2) {
    const SmoothStateAIActor& previous = *stateBuffer[1];
    const float between = newest.ownerTimestamp - previous.ownerTimestamp;
    if (between > 0) {
      // The stream carries no velocity in this case, so it comes from the last two states: 0.5
      // units in 0.1 s is 5 per second.
      if (syncVelocity == SyncMode::NONE && !newest.atPositionalRest)
        targetTempState.velocity = (newest.position - previous.position) * (1.0f / between);
      if (syncAngularVelocity == SyncMode::NONE && !newest.atRotationalRest) {
        // The turn that leads from the previous rotation to the newest. Turning back by 10 degrees
        // may read as 350, which Wrap180 makes -10 so the actor does not spin the long way round.
        const Vector3 e = (newest.rotationRot * Quaternion::Inverse(previous.rotationRot)).eulerAngles();
        targetTempState.angularVelocity =
            Vector3(Wrap180(e.x), Wrap180(e.y), Wrap180(e.z)) * (1.0f / between);
      }
    }
  }
  // Tested before this frame's step is added, so the last step may end somewhat beyond the limit.
  if (useExtrapolationTimeLimit && timeSpentExtrapolating > extrapolationTimeLimit) return false;
  const bool moving = IsMoving(targetTempState.velocity);
  const bool turning = IsMoving(targetTempState.angularVelocity);
  if (!moving && !turning) return false;

  // The first step covers the whole gap since the newest state, the following ones a frame each:
  // 0.15 s past it gives 0.15, then for example 0.02 per frame.
  const float step = timeSpentExtrapolating == 0
                         ? static_cast<float>(interpolationTime - targetTempState.ownerTimestamp)
                         : SmoothingFrameTime();
  timeSpentExtrapolating += step;
  if (moving) {
    Vector3& v = targetTempState.velocity;
    targetTempState.position += v * step;
    // Gravity acts only on an actor that already moves vertically, so one walking on level ground
    // is not pulled down through it.
    if (std::fabs(v.y) >= 0.01f) {
      if (hasRigidbody && rb && rb->useGravity) v += engine::Physics::gravity * step;
      if (hasRigidbody2D && rb2D) {
        const base::Vector2 g = engine::Physics2D::gravity;
        v += Vector3(g.x, g.y, 0) * (rb2D->gravityScale * step);
      }
    }
    // Drag takes a share of the speed in each step: a speed of 10 with drag 0.5 and a step of 0.02
    // loses 0.1.
    if (hasRigidbody && rb) v -= v * (step * rb->drag);
    if (hasRigidbody2D && rb2D) v -= v * (step * rb2D->drag);
  }
  if (turning) {
    Vector3& w = targetTempState.angularVelocity;
    // Turns about the direction of w by its length in degrees per second: 90 over 0.02 s is 1.8
    // degrees. The turn is multiplied from the left, matching how the difference of two states is
    // taken above.
    targetTempState.rotationRot =
        Quaternion::AngleAxis(step * w.magnitude(), w) * targetTempState.rotationRot;
    const float angularDrag = hasRigidbody && rb       ? rb->angularDrag
                              : hasRigidbody2D && rb2D ? rb2D->angularDrag
                                                       : 0;
    if (angularDrag > 0) w -= w * (step * angularDrag);
  }
  // The distance is measured after the move, but a false result makes the caller leave the moved
  // target unapplied.
  if (useExtrapolationDistanceLimit)
    return Vector3::Distance(targetTempState.position, newest.position) < extrapolationDistanceLimit;
  return true;
}

// ---------------------------------------------------------------- teleports

void TrailmendAIActor::teleportOwnedObjectFromOwner() {
  if (!IsOwner()) {
    GameUtils::Warning("Should only call teleportOwnedObjectFromOwner() on owned objects.");
    return;
  }
  // sendState compares a resting actor with this pose, so that the jump is not taken for the start
  // of a movement.
  latestTeleportedFromPosition = getPosition();
  latestTeleportedFromRotation = getRotation();
  SendTeleportTo(std::nullopt);
}

void TrailmendAIActor::SendTeleportTo(std::optional<int32_t> actor) {
  RoomClient* room = Room();
  engine::NetworkView* view = View();
  if (!room || !view) return;
  // Order and types follow the registration of RpcTeleport. The time is the owner's own clock,
  // which lets receivers sort the teleport among the streamed states.
  std::vector<engine::NetValue> args{
      engine::NetValue(getPosition()), engine::NetValue(getRotation().eulerAngles()),
      engine::NetValue(getScale()), engine::NetValue(static_cast<float>(SmoothingNow()))};
  if (actor)
    room->SendRpcTo(*actor, view->viewID(), "RpcTeleport", std::move(args));
  else
    room->SendRpc(view->viewID(), "RpcTeleport", std::move(args), platform::rooms::RpcTarget::Others);
}

// Each client with this subscription hears of the newcomer, but only the owner answers, so the
// newcomer is not sent a pose by clients that merely estimate it.
void TrailmendAIActor::OnPlayerEntered(const RoomPlayer& player) {
  // A late joiner starts from where the actor is now.
  if (awoken_ && enabled() && IsOwner()) SendTeleportTo(player.actor);
}

// On a client that does not own the actor nothing moves yet: the request goes out, and the actor
// jumps here when the owner's own teleport call comes back.
void TrailmendAIActor::teleportAnyObject(const Vector3& newPosition, const Quaternion& newRotation,
                                         const Vector3& newScale) {
  if (IsOwner()) {
    // The new pose has to be in place before the announcement, which sends whatever the getters
    // read.
    setPosition(newPosition, true);
    setRotation(newRotation);
    setScale(newScale);
    teleportOwnedObjectFromOwner();
    return;
  }
  RoomClient* room = Room();
  engine::NetworkView* view = View();
  if (!room || !view) return;
  room->SendRpc(view->viewID(), "RpcNonServerOwnedTeleportFromServer",
                {engine::NetValue(newPosition), engine::NetValue(newRotation.eulerAngles()),
                 engine::NetValue(newScale)},
                platform::rooms::RpcTarget::Others);
}

void TrailmendAIActor::RpcTeleport(const Vector3& position, const Vector3& euler, const Vector3&,
                                   float ownerTime) {
  if (!awoken_ || IsOwner()) return;
  auto state = std::make_shared<SmoothStateAIActor>();
  // Velocities and scales stay this client's own; position, rotations, animator flag and time are
  // replaced below.
  state->copyFromTrailmend(*this);
  state->position = position;
  // The call brings no fire point, so it starts out at the actor's position until a later state
  // moves it.
  state->firePos = position;
  state->animatorMove = false;
  state->rotationRot = Quaternion::Euler(euler);
  state->modelRot = Quaternion::identity();
  // Replaces the local time that copyFromTrailmend stamped, which could not be ordered against the
  // owner times in the buffer.
  state->ownerTimestamp = ownerTime;
  state->teleport = true;
  const SmoothStateAIActor* latest = stateCount > 0 ? stateBuffer[0].get() : nullptr;
  // Checked like a streamed state, but a teleport does not count toward receivedStatesCounter.
  if (validateStateMethod && !validateStateMethod(*state, latest)) return;
  addTeleportState(std::move(state));
}

void TrailmendAIActor::RpcNonServerOwnedTeleportFromServer(const Vector3& position, const Vector3& euler,
                                                           const Vector3& scale) {
  if (!awoken_ || !IsOwner()) return;
  // These values go straight onto the transforms without passing validateStateMethod, so they are
  // tested before the first one is set.
  if (!IsFiniteVector(position) || !IsFiniteVector(euler) || !IsFiniteVector(scale)) {
    GameUtils::Warning("TrailmendAIActor / a teleport request with numbers that are not finite was dropped");
    return;
  }
  setPosition(position, true);
  setRotation(Quaternion::Euler(euler));
  setScale(scale);
  // Tells all the others about the new pose, the client that asked for it among them.
  teleportOwnedObjectFromOwner();
}

void TrailmendAIActor::clearBuffer() {
  RoomClient* room = Room();
  engine::NetworkView* view = View();
  // Outside a room the clear is done directly. In a room it is left to the call, so that it takes
  // its place in the server's order of messages.
  if (!room || !view) {
    RpcClearBuffer();
    return;
  }
  room->SendRpc(view->viewID(), "RpcClearBuffer", {}, platform::rooms::RpcTarget::AllViaServer);
}

void TrailmendAIActor::RpcClearBuffer() {
  // The states stay in their slots but no longer count.
  stateCount = 0;
  firstReceivedMessageZeroTime = 0;
  // An owner standing still goes through the rest count again from here and so sends a fresh
  // resting state, which refills the emptied buffers.
  restStatePosition = RestState::MOVING;
  restStateRotation = RestState::MOVING;
}

// ---------------------------------------------------------------- the actor's parts

AIActor* TrailmendAIActor::Actor() const {
  // While realObjectToSync is empty, as before Awake, the component's own object stands in for it.
  engine::GameObject* object = realObjectToSync.Get();
  return object ? object->GetComponent<AIActor>() : GetComponent<AIActor>();
}

engine::Transform* TrailmendAIActor::SyncTransform() const {
  engine::GameObject* object = realObjectToSync.Get();
  return object ? object->transform() : transform();
}

namespace {
Vector3 TransformPositionOf(const engine::Transform* t, bool local) {
  return local ? t->localPosition() : t->position();
}
Quaternion TransformRotationOf(const engine::Transform* t, bool local) {
  return local ? t->localRotation() : t->rotation();
}
void SetTransformPositionOf(engine::Transform* t, bool local, const Vector3& p) {
  if (local)
    t->SetLocalPosition(p);
  else
    t->SetPosition(p);
}
void SetTransformRotationOf(engine::Transform* t, bool local, const Quaternion& q) {
  if (local)
    t->SetLocalRotation(q);
  else
    t->SetRotation(q);
}
// Null while there is no actor or no current model; callers then use the synchronised object's
// transform.
engine::Transform* ModelTransform(AIActor* actor) {
  ModelActorLink* model = actor ? actor->CurrentModelActor.Get() : nullptr;
  return model ? model->transform() : nullptr;
}
}  // namespace

Vector3 TrailmendAIActor::getPosition() const { return TransformPositionOf(SyncTransform(), LocalSpace()); }

Vector3 TrailmendAIActor::getFirePos() const {
  AIActor* actor = Actor();
  // An actor without a fire point reports the object's position, so a state has a value here in
  // any case.
  engine::Transform* point = actor ? actor->firePos() : nullptr;
  return TransformPositionOf(point ? point : SyncTransform(), LocalSpace());
}

bool TrailmendAIActor::getAnimatorMove() const {
  AIActor* actor = Actor();
  ModelActorLink* model = actor ? actor->CurrentModelActor.Get() : nullptr;
  engine::Animator* animator = model ? model->ModelAnimator() : nullptr;
  // A missing actor, model or animator reads as not moving.
  return animator && animator->GetBool("Move");
}

bool TrailmendAIActor::getAnimatorDie() const {
  AIActor* actor = Actor();
  ModelActorLink* model = actor ? actor->CurrentModelActor.Get() : nullptr;
  engine::Animator* animator = model ? model->ModelAnimator() : nullptr;
  return animator && animator->GetBool("Die");
}

Quaternion TrailmendAIActor::getRotation() const {
  AIActor* actor = Actor();
  // Has to pick the same transform as setRotation. If one read an anchor and the other wrote
  // elsewhere, easing would never arrive at the target.
  engine::Transform* anchor = actor ? actor->rotationPos.Get() : nullptr;
  return TransformRotationOf(anchor ? anchor : SyncTransform(), LocalSpace());
}

Quaternion TrailmendAIActor::getModelRotation() const {
  engine::Transform* model = ModelTransform(Actor());
  return TransformRotationOf(model ? model : SyncTransform(), LocalSpace());
}

Vector3 TrailmendAIActor::getScale() const { return SyncTransform()->localScale(); }

Vector3 TrailmendAIActor::getModelScale() const {
  AIActor* actor = Actor();
  // The model's scale is taken from modelPos, while its rotation is read from the current model's
  // own transform.
  engine::Transform* anchor = actor ? actor->modelPos.Get() : nullptr;
  return (anchor ? anchor : SyncTransform())->localScale();
}

void TrailmendAIActor::setPosition(const Vector3& position, bool isTeleporting) {
  engine::Transform* t = SyncTransform();
  // In local space neither the body's MovePosition nor the actor's turning is involved, for
  // teleports as well as for eased steps.
  if (LocalSpace()) {
    t->SetLocalPosition(position);
    return;
  }
  // MovePosition is kept for ordinary steps on the physics loop; a teleport has to place the
  // transform itself.
  const bool physicsStep = whenToUpdateTransform == WhenToUpdateTransform::FixedUpdate && !isTeleporting;
  if (physicsStep && hasRigidbody && rb) {
    rb->MovePosition(position);
  } else if (physicsStep && hasRigidbody2D && rb2D) {
    rb2D->MovePosition(base::Vector2(position.x, position.y));
  } else {
    // The actor turns toward where it is going first.
    if (AIActor* actor = Actor()) actor->Rotate(position, true, nullptr);
    t->SetPosition(position);
  }
}

void TrailmendAIActor::setFirePos(const Vector3& position) {
  AIActor* actor = Actor();
  engine::Transform* point = actor ? actor->firePos() : nullptr;
  // Without a fire point of its own the object's position stands for it, and that position has
  // just been set (an extrapolated one, which the fire point does not follow).
  if (!point || point == SyncTransform()) return;
  SetTransformPositionOf(point, LocalSpace(), position);
}

void TrailmendAIActor::setAnimatorMove(bool move) {
  AIActor* actor = Actor();
  if (ModelAnimationControllerLink* controller = actor ? actor->animationController.Get() : nullptr)
    controller->SetParameters_Move(move);
}

void TrailmendAIActor::setRotation(const Quaternion& rotation) {
  AIActor* actor = Actor();
  engine::Transform* anchor = actor ? actor->rotationPos.Get() : nullptr;
  SetTransformRotationOf(anchor ? anchor : SyncTransform(), LocalSpace(), rotation);
}

void TrailmendAIActor::setModelRotation(const Quaternion& rotation) {
  engine::Transform* model = ModelTransform(Actor());
  SetTransformRotationOf(model ? model : SyncTransform(), LocalSpace(), rotation);
}

void TrailmendAIActor::setScale(const Vector3& scale) { SyncTransform()->SetLocalScale(scale); }

void TrailmendAIActor::setModelScale(const Vector3& scale) {
  AIActor* actor = Actor();
  engine::Transform* anchor = actor ? actor->modelPos.Get() : nullptr;
  (anchor ? anchor : SyncTransform())->SetLocalScale(scale);
}

// ---------------------------------------------------------------- templates

namespace {
// Removal looks the extension up by this key, so installing and uninstalling have to share it.
constexpr const char* ExtensionKey = "TrailmendAIActor";
// Both functions below go through this one list, so a template added here is extended and released
// alike.
std::vector<std::string> SmoothedTemplates() {
  return {std::string(PlayerTemplate::Path), std::string(OtherPlayerTemplate::SupportPath),
          std::string(OtherPlayerTemplate::Path), std::string(MonsterTemplate::Path),
          std::string(InGameSummons::ObjectTemplate)};
}
}  // namespace

void InstallActorSmoothing() {
  for (const std::string& path : SmoothedTemplates()) {
    engine::TemplateRegistry::Global().Extend(path, ExtensionKey, [](engine::GameObject& root) {
      // An object that already has the component gets no second one, which would add another entry
      // to its view's stream.
      if (!root.GetComponent<TrailmendAIActor>()) root.AddComponent<TrailmendAIActor>();
    });
  }
}

void UninstallActorSmoothing() {
  for (const std::string& path : SmoothedTemplates())
    engine::TemplateRegistry::Global().RemoveExtension(path, ExtensionKey);
}

}  // namespace halvane
