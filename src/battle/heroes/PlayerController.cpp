/*
 * Decides where a hero walks and which way it faces. FixedUpdate_Player reads the stick or the
 * arrow keys and calls OnNavMove, which either sets a point just ahead of the hero or lets
 * TryAutoMove choose between an enemy, a flight point, a goal and the room's exit. SetDestination
 * and SetDestinationHear then pass the walk or the stop to the navigation controller and keep the
 * animation and footprints in step with it. The turning methods share LastLookAtPoint, from which
 * the arm angle and the mirroring of 2D models follow. Awake has to find the Player first, since
 * the step does nothing without one.
 */
#include "battle/heroes/PlayerController.h"

#include <algorithm>

#include "base/Mathf.h"
#include "battle/actors/ActorAILinks.h"
#include "battle/actors/ActorMovement.h"
#include "battle/heroes/HeroModelLinks.h"
#include "battle/heroes/Player.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/input/Input.h"

namespace halvane {

namespace {

using Vector3 = base::Vector3;
using Vector2 = base::Vector2;

bool StagePaused() { return HeroLinks::stage && HeroLinks::stage->IsPause(); }
bool BattlePaused() { return HeroLinks::stage && HeroLinks::stage->IsPauseBattle(); }
GameDefine::AutomaticCombatType AutoType() {
  // Without a stage the type is None, which makes TryAutoMove stand still once it has neither an
  // enemy nor a goal.
  return HeroLinks::stage ? HeroLinks::stage->AutoType() : GameDefine::AutomaticCombatType::None;
}
void DPad(bool pressed) {
  if (HeroLinks::hud) HeroLinks::hud->DPadOnPressed(pressed);
}
Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// The forced run-away points hazard areas put on the hero: one is current while the hero is
// inside a hazard; any registered one means a hazard still stands.
bool ForcedPointCurrent(const Player& hero) { return hero.CheckForceRunAway(); }
bool HazardRemains(const Player& hero) { return hero.CheckForceFinalRunAway(); }
Vector3 OldestHazardPoint(const Player& hero) { return hero.GetRunAwayPos(); }

// The model holder turns the arms of a 2D model to the aim.
void TurnArms(Player& hero, float angle) {
  // A model that is not a holder fails the cast and keeps its arms as they are.
  if (auto* holder = dynamic_cast<PlayerModelHolderLink*>(hero.ModelActor.Get()))
    holder->TryArmRotate(Vector3(0, 0, angle));
}

}  // namespace

// ---- the input action set ---------------------------------------------------------------------

engine::OnScreenJoystick* PlayerActions::GetJoyStick() {
  return engine::InputActions::Current().FindJoystick(JoyStick_Move);
}
Vector2 PlayerActions::Value() {
  engine::OnScreenJoystick* stick = GetJoyStick();
  // A missing stick reads as a zero vector, so the hero's step falls through to the arrow keys.
  return stick ? stick->value() : Vector2();
}
bool PlayerActions::IsPressed() { return ActorMovement::IsPressed(Value()); }
void PlayerActions::Hide() {
  if (engine::OnScreenJoystick* stick = GetJoyStick(); stick && stick->visible()) stick->Hide();
}
void PlayerActions::Show() {
  if (engine::OnScreenJoystick* stick = GetJoyStick(); stick && !stick->visible()) stick->Show();
}
void PlayerActions::ResetJoyStick() {
  if (!HeroLinks::stage || !HeroLinks::stage->HasStage()) return;
  if (engine::OnScreenJoystick* stick = GetJoyStick()) stick->Reset();
}

// ---- controller -------------------------------------------------------------------------------

void PlayerController::Awake() { player = GetComponent<Player>(); }

void PlayerController::SetCanControl(bool on) {
  // Only switching on is refused during a pause; switching off is accepted at any time. A refused
  // call leaves the flag at its old value.
  if (on && StagePaused()) return;
  canControl_ = on;
}

bool PlayerController::IsControlStage() const {
  // Having no stage counts as a Normal one, so the hero can still be steered there.
  return !HeroLinks::stage || HeroLinks::stage->StageType() == GameDefine::StageType::Normal;
}

void PlayerController::ShowPointer(bool on) {
  if (DirectionPoint) DirectionPoint->gameObject()->SetActive(on);
}

void PlayerController::StandStill() {
  // IsNavMove is set here too: standing still counts as automatic movement, not as steering.
  IsNavMove = true;
  ShowPointer(false);
  SetDestinationHear();
}

void PlayerController::FixedUpdate_Player() {
  Player* hero = player.Get();
  if (!hero || !hero->IsPlayer) return;
  Vector2 v = PlayerActions::Value();
  if (!canControl_ || !hero->CanMove()) return;
  // An inactive hero gets past this line only in a Normal stage and once initialized. That is what
  // lets a dead hero go on walking as a ghost.
  if (!hero->CheckActive() && (!IsControlStage() || !hero->IsInitialized)) return;
  // The agent is switched on just when it exists and is off, and not while the stage is paused.
  auto switchAgentOn = [hero] {
    if (hero->aiAgent && !hero->aiAgent->enabled() && !StagePaused()) hero->EnableAIAgent(true);
  };
  // Outside Normal stages the input read above is ignored: the hero auto-moves, leaves the step to
  // its AI, or stands.
  if (!IsControlStage()) {
    DPad(false);
    if (hero->CheckActive() && !BattlePaused()) {
      if (autoMove) {
        IsNavMove = true;
        switchAgentOn();
        OnNavMove(true, Vector2());
        return;
      }
      if (hero->CheckAI()) return;
    }
    StandStill();
    return;
  }
  // The stick wins over the keyboard; the arrow keys are read only when it is at rest.
  if (!ActorMovement::IsPressed(v)) {
    engine::InputActions& input = engine::InputActions::Current();
    const bool up = input.GetKey(engine::Key::UpArrow), down = input.GetKey(engine::Key::DownArrow);
    const bool left = input.GetKey(engine::Key::LeftArrow), right = input.GetKey(engine::Key::RightArrow);
    if (up || down || left || right) {
      // Opposite keys cancel out: up and down together give (0, 0), yet the step still counts as
      // steering and auto-move does not take over. Up and right give (1, 1), which OnNavMove
      // normalizes, so a diagonal is no faster.
      v = Vector2();
      if (up) v = v + Vector2(0, 1);
      if (down) v = v + Vector2(0, -1);
      if (right) v = v + Vector2(1, 0);
      if (left) v = v + Vector2(-1, 0);
    } else {
      if (AppSwitch::IsLog() && (input.GetKey(engine::Key::Keypad0) || input.GetKey(engine::Key::Keypad1) ||
                                 input.GetKey(engine::Key::Keypad2) || input.GetKey(engine::Key::Keypad3))) {
        return;  // the debug keys
      }
      DPad(false);
      // Nothing is held from here on. An inactive hero or a paused battle stops the walk before
      // auto-move is considered.
      if (!hero->CheckActive() || BattlePaused()) {
        StandStill();
      } else if (autoMove) {
        IsNavMove = true;
        switchAgentOn();
        // A hero in the Follow state is held in place instead of looking for its own goal through
        // TryAutoMove.
        if (hero->state == AIActor::State::Follow) {
          ShowPointer(false);
          SetDestinationHear();
        } else {
          OnNavMove(true, Vector2());
        }
      } else if (!hero->CheckAI()) {
        StandStill();
      }
      return;
    }
  }
  DPad(true);
  OnNavMove(false, v);
  // Each steered step sets the first-shot mark again, so it is still set when the hero stops.
  if (hero->playerShotManager) hero->playerShotManager->SetIsFirstShot(true);
}

void PlayerController::RefreshIndicator() {
  Player* hero = player.Get();
  // The running stage's target indicators (none without a stage).
  ActorAILink* indicators = ActorAILinks::stage;
  // When the hero has a priority target of its own, the marker on the nearest enemy is taken away
  // and no new one is searched for.
  if (hero->SetPriorityTarget()) {
    if (NextTarget && indicators) indicators->RemoveIndicatorTarget(NextTarget.Get());
    return;
  }
  AIActor* nearest = hero->NearestLiveEnemy(Player::SearchBound);
  engine::Transform* found = nearest ? nearest->transform() : nullptr;
  // The old marker goes when the nearest enemy has changed or none is in reach. An unchanged enemy
  // keeps its marker and is simply added again below.
  if ((!found || found != NextTarget.Get()) && NextTarget && indicators) {
    indicators->RemoveIndicatorTarget(NextTarget.Get());
  }
  if (found) {
    NextTarget = found;
    if (indicators) indicators->AddIndicatorTarget(found);
  }
}

void PlayerController::TurnDirPos(const Vector3& direction) {
  Player* hero = player.Get();
  if (hero->DirPos) ActorMovement::Rotate(hero->DirPos.Get(), direction, hero->rotSpeed);
}

void PlayerController::OnNavMove(bool onOff, const Vector2& input) {
  Player* hero = player.Get();
  if (!hero) return;
  IsNavMove = onOff;
  ShowPointer(!onOff);
  // Steering refreshes the marker at every step; auto-move does so only while a skill has asked
  // for a new target choice.
  if (!onOff || hero->SetPriorityAtUpdate) {
    RefreshIndicator();
    // A skill's ask to choose the target again is served once no enemy stands in reach: left set,
    // it would drop the enemy the AI walks to at every step until the next shot, and an enemy
    // that never comes near (a chest, a turret) would be waited for until the stage's time ran out.
    if (onOff && !hero->CheckCurrentTarget()) hero->SetPriorityAtUpdate = false;
  }
  if (onOff) {
    TryAutoMove();
    return;
  }
  // The AI is stopped before the steered point is set, so that it does not go on with a walk of
  // its own.
  hero->StopAI();
  // The input's y becomes the world's z. Normalizing drops how far the stick is pushed: a light
  // push walks as fast as a full one.
  const Vector3 m = Vector3(input.x, 0, input.y).normalized();
  if (hero->modelAnimator) hero->modelAnimator->speed = 1;
  // With a target and auto-rotation the hero keeps facing the enemy while it walks along m, so it
  // can back away and still aim. Otherwise it faces the way it walks.
  if (hero->CheckCurrentTarget() && hero->IsMovingAutoRotate()) {
    Rotate(hero->target->transform());
    TurnDirPos(Flat(hero->target->transform()->position() - hero->transform()->position()).normalized());
  } else {
    Rotate(m);
    TurnDirPos(m);
  }
  // The point lies eight fixed steps of travel ahead and is set anew at each step. With a step of
  // 0.02, a speed of 5 and a time scale of 1 that is 8 * 0.02 * 5 = 0.8 units; a time scale of 2
  // makes it 1.6.
  const float step = engine::Time::fixedDeltaTime();
  SetDestination(
      hero->transform()->position() + m * (8 * step * hero->finalSpeed() * engine::Time::timeScale()),
      nullptr);
}

void PlayerController::WalkWithTurning(const Vector3& pos) {
  Player* hero = player.Get();
  SetDestination(pos, nullptr);
  if (hero->navigationController) {
    // The callback outlives this call, so it holds a Ref and does nothing once the controller or
    // its player is gone.
    engine::Ref<PlayerController> self(this);
    hero->navigationController->SetOnUpdatePosAction([self](const Vector3& p) {
      if (self && self->player) self->Rotate(p - self->player->transform()->position());
    });
  }
}

// Returns true when it has dealt with this step, and the caller must then set no other walk. It
// applies to a hero that has left a hazard and was told to wait outside.
bool PlayerController::HoldOutsideHazard() {
  Player* hero = player.Get();
  if (!hero->FromForceRunAway || ForcedPointCurrent(*hero) || !hero->forceAvoidStand) return false;
  // The hero waits as long as any hazard stands. Once the last is gone the flight flags are
  // cleared, but the answer is still true, so normal auto-move starts again with the next step.
  if (HazardRemains(*hero)) {
    SetDestinationHear();
  } else {
    hero->forceAvoidStand = false;
    hero->FromForceRunAway = false;
    hero->SetCheckRunAwayEnd(true);
    hero->forceRunAwayTarget = nullptr;
  }
  return true;
}

void PlayerController::ForcedFlight() {
  Player* hero = player.Get();
  hero->RunAwayTo(ActorMovement::GetRunAwayPosition(hero->transform()->position(), OldestHazardPoint(*hero),
                                                    hero->RunAwayRange));
}

void PlayerController::TryAutoMove() {
  Player* hero = player.Get();
  if (!hero) return;
  if (HeroLinks::stage) {
    const auto transition = HeroLinks::stage->CurrentTransitionType();
    // During these room transitions nothing is changed, not even the current destination.
    if (transition == HeroStageLink::TransitionType::UpDown ||
        transition == HeroStageLink::TransitionType::Fade) {
      return;
    }
  }
  if (hero->isEffecting) return;
  const Vector3 here = hero->transform()->position();
  const bool rush = hero->RushReady();
  if (hero->CheckCurrentTarget()) {
    const Vector3 at = hero->target->transform()->position();
    TurnDirPos(at - here);
    if (hero->state != AIActor::State::RunAway) {
      // This is the squared distance, compared with the ranges as they are: a range value of 9 is
      // reached at 3 units. Ranges given here must therefore be squared values.
      const float distance = (at - here).sqrMagnitude();
      // Either range is enough to stop when a rush is ready.
      if (distance <= hero->normalAttackRange || (rush && distance <= hero->rushAttackRange)) {
        SetDestinationHear();
      } else if (!(hero->navigationController && hero->navigationController->CheckTargetChanged(at))) {
        // A true answer from CheckTargetChanged leaves the current walk alone; a new one is set
        // only on false.
        WalkWithTurning(at);
      }
      return;
    }
    // From here the hero is fleeing although it has a target. Waiting outside a hazard comes
    // first, then flight from the priority target, and a current hazard point overrides that
    // target.
    if (HoldOutsideHazard()) return;
    if (!ForcedPointCurrent(*hero)) {
      AIActor* threat = hero->GetPriorityTarget();
      // Without a priority target the hero's own position takes the place of the threat's.
      hero->RunAwayTo(ActorMovement::GetRunAwayPosition(here, threat ? threat->transform()->position() : here,
                                                        hero->RunAwayRange));
      return;
    }
    ForcedFlight();
    return;
  }
  if (HoldOutsideHazard()) return;
  if (hero->state == AIActor::State::RunAway && ForcedPointCurrent(*hero)) {
    ForcedFlight();
    return;
  }
  if (std::optional<Vector3> goal = hero->CheckPriorityTargetVector3()) {
    const float distance = (*goal - here).sqrMagnitude();
    // NearDistance is squared as well: 0.05 means about 0.22 units.
    if (distance <= NearDistance) {
      SetDestinationHear();
      return;
    }
    hero->virtualDest = *goal;
    Rotate(hero->virtualDest - here);
    TurnDirPos(hero->virtualDest - here);
    // Unlike the enemy branch above, a ready rush replaces the normal range here. With a normal
    // range of 9, a rush range of 4 and a squared distance of 6, a hero ready to rush walks on,
    // while one that is not stops.
    if ((!rush && distance <= hero->normalAttackRange) || (rush && distance <= hero->rushAttackRange)) {
      SetDestinationHear();
    } else if (!(hero->navigationController &&
                 hero->navigationController->CheckTargetChanged(hero->virtualDest))) {
      WalkWithTurning(hero->virtualDest);
    }
    return;
  }
  // No enemy and no goal are left. The walk to the exit needs an automatic combat type and a
  // current room.
  if (AutoType() == GameDefine::AutomaticCombatType::None || !HeroLinks::stage ||
      !HeroLinks::stage->HasCurrentRoom()) {
    SetDestinationHear();
    return;
  }
  hero->virtualDest = HeroLinks::stage->RoomExitPosition();
  // An exit at the world's origin is taken as no exit at all.
  if (hero->virtualDest == Vector3::zero() || (hero->virtualDest - here).sqrMagnitude() <= NearDistance) {
    SetDestinationHear();
    return;
  }
  if (hero->navigationController && hero->navigationController->CheckTargetChanged(hero->virtualDest)) return;
  Rotate(hero->virtualDest - here);
  WalkWithTurning(hero->virtualDest);
}

void PlayerController::SetDestination(const Vector3& pos, std::function<void()> onComplete) {
  Player* hero = player.Get();
  if (!hero) return;
  NavigationController* nav = hero->navigationController;
  // A forced walk may not be replaced. This returns before the animation changes, and onComplete
  // is dropped without being called.
  if (nav && nav->ForcedSetDestination()) return;
  if (hero->animationController && hero->modelAnimator) hero->animationController->SetParameters_Move(true);
  if (hero->playerEffect) hero->playerEffect->ViewFootPrint(true);
  hero->SetCurrentSpeed(hero->currentSpeed);
  if (nav) nav->SetDestination(pos, std::move(onComplete));
  // The side of the model follows the point: walking away along +z shows the back, everything else
  // the front.
  SetForward(!CheckBackward(pos));
}

void PlayerController::SetDestinationHear() {
  Player* hero = player.Get();
  if (!hero) return;
  NavigationController* nav = hero->navigationController;
  // A forced walk is not stopped either, so callers cannot rely on the hero standing still after
  // this call.
  if (nav && nav->ForcedSetDestination()) return;
  if (hero->animationController) hero->animationController->SetParameters_Move(false);
  if (hero->playerEffect) hero->playerEffect->ViewFootPrint(false);
  if (nav) {
    nav->SetDestinationHear();
    nav->SetMaxSpeed(0);
  }
}

void PlayerController::SetDestinationAndRotate(const Vector3& target, std::function<void()> onReach) {
  Player* hero = player.Get();
  if (!hero) return;
  Rotate(target - hero->transform()->position());
  TurnDirPos(target - hero->transform()->position());
  // This goes straight to the navigation controller, past SetDestination's check for a forced walk
  // and its animation, footprints and speed. Without a navigation controller onReach is not
  // called.
  if (hero->navigationController) hero->navigationController->SetDestination(target, std::move(onReach));
}

// ---- turning ----------------------------------------------------------------------------------

void PlayerController::Rotate(const Vector3& lookAt) {
  Player* hero = player.Get();
  if (!hero) return;
  // The turn below follows LastLookAtPoint, not lookAt, and SetArmRotate reads the same field
  // afterwards.
  if (ActorMovement::IsRotate(lookAt, LastLookAtPoint)) {
    if (!hero->rotationPos) {
      GameUtils::Error("player rotationPos is Null, Costume Key :" + hero->CostumeKey());
    } else {
      ActorMovement::Rotate(hero->rotationPos.Get(), LastLookAtPoint, hero->rotSpeed);
      if (hero->Check2D()) {
        // A 2D model is mirrored, not turned: an x of -0.3 gives -1, while 0 or more gives 1.
        hero->SetModelScaleX(LastLookAtPoint.x < 0 ? -1 : 1);
      } else {
        // A 3D model copies the rotation of rotationPos, which has just been turned, so this must
        // come after that turn.
        if (hero->modelPos) hero->modelPos->SetRotation(hero->rotationPos->rotation());
        if (auto* front = dynamic_cast<PlayerModelHolderLink*>(hero->FrontModelActor.Get()))
          front->TryModelRotate(hero->rotationPos->forward());
      }
    }
  }
  // The arms are set even when IsRotate turned the new direction down.
  SetArmRotate();
}

void PlayerController::Rotate(engine::Transform* target) {
  if (!target || !player) return;
  Rotate(target->position() - player->transform()->position());
}

void PlayerController::Rotate2D(const Vector2& lookAt) {
  Player* hero = player.Get();
  if (!hero || !ActorMovement::IsRotate2D(lookAt, LastLookAtPoint2D)) return;
  if (hero->rotationPos) ActorMovement::Rotate2D(hero->rotationPos.Get(), LastLookAtPoint2D, hero->rotSpeed);
  if (hero->modelPos) {
    hero->modelPos->SetLocalScale(LastLookAtPoint2D.x < 0 ? Vector3(-0.5f, 0.5f, 0.5f)
                                                          : Vector3(0.5f, 0.5f, 0.5f));
  }
  SetArmRotate2D();
}

void PlayerController::Rotate2D(engine::Transform* target) {
  if (!target || !player) return;
  const Vector3 d = target->position() - player->transform()->position();
  Rotate2D(Vector2(d.x, d.y));
}

void PlayerController::SetArmRotate() {
  Player* hero = player.Get();
  if (!hero || hero->Check3D() || !hero->rotationPos) return;
  const float y = hero->rotationPos->eulerAngles().y;
  const bool mirrored = (hero->IsFront && LastLookAtPoint.x < 0) || (!hero->IsFront && LastLookAtPoint.x > 0);
  // For the front model aiming right, a heading of 90 gives 0 and one of 60 gives 30. Aiming left,
  // 270 gives 0 and 300 gives 30. A heading of 30 would give 60 and is held at 35, the most the
  // arms are raised.
  armAngle_ = std::clamp(mirrored ? y - 270 : 90 - y, -40.0f, 35.0f);
  TurnArms(*hero, armAngle_);
}

void PlayerController::SetArmRotate2D() {
  Player* hero = player.Get();
  if (!hero || !hero->rotationPos) return;
  const float z = hero->rotationPos->eulerAngles().z;
  // Both sides are brought to an angle around zero before the clamp. Aiming left, 170 gives 10 and
  // 200 gives -20; aiming right, 350 gives -10 and 20 stays 20.
  float angle = LastLookAtPoint2D.x < 0 ? 180 - z : (z > 180 ? z - 360 : z);
  armAngle_ = std::clamp(angle, -40.0f, 35.0f);
  TurnArms(*hero, armAngle_);
}

bool PlayerController::CheckBackward(const Vector3& pos) const {
  if (!player) return false;
  const Vector3 d = pos - player->transform()->position();
  // A point on the hero itself has no direction and counts as forward.
  if (d.sqrMagnitude() == 0) return false;
  // With the default of 40 degrees, an offset of (1, 0, 2) lies about 27 degrees off +z and is
  // backward; (1, 0, 1) lies at 45 and is not.
  return Vector3::Angle(Vector3(0, 0, 1), d) <= AngleCheckBackward;
}

void PlayerController::SetForward(bool onOff) {
  Player* hero = player.Get();
  if (!hero || hero->Check3D()) return;
  // The model does not change sides in the middle of a skill animation. The request is dropped,
  // not kept for later.
  if (hero->animationEventManager && hero->animationEventManager->IsSkillAnimating()) return;
  if (hero->IsFront != onOff) {
    hero->IsFront = onOff;
    hero->SetModelForward(onOff);
  }
}

void PlayerController::SetDirection(bool onOff) {
  ShowPointer(onOff);
  if (DirectionPoint) DirectionPoint->SetLocalEulerAngles(Vector3::zero());
}

void PlayerController::SetAreaAngle(float angle) {
  if (!Area || !player) return;
  Area->gameObject()->SetActive(true);
  // Turning back by half the angle centres the area on the aim: 60 degrees start at -30.
  Area->SetLocalEulerAngles(Vector3(90, -angle / 2, 0));
  const float distance = player->Data_NormalAttack ? player->Data_NormalAttack->AttackDistance : 0;
  // AttackDistance is treated as a squared distance, so 9 gives a scale of 3. Without attack data
  // the scale is 0.
  const float scale = base::Mathf::Sqrt(distance);
  Area->SetLocalScale(Vector3(scale, scale, scale));
}

}  // namespace halvane
