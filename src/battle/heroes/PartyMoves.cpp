// The controlled hero's party moving at once: a ballistic jump of every hero to a point, and an
// instant teleport that waits for the camera to catch up.
#include "battle/heroes/InGameRootLinks.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane {

namespace {

// The stage's own gravity when a root is running, else 85, so a jump can still be computed without
// one.
float Gravity() {
  InGameRootLink* root = InGameRootLink::Running();
  return root ? root->RootActorGravity() : 85.0f;
}

}  // namespace

// Gives null when no stage link is registered, when the battle hides ETC effects or when nothing
// is spawned. Callers therefore treat the result as optional. The returned effect has been spawned
// from the stage and is handed back to it with Despawn.
engine::Transform* PlayerManager::MoveEffect(const std::string& name, Player& hero, bool attach) {
  PartyStageLink* stage = PartyStageLink::registered;
  if (!stage || (HeroLinks::battle && HeroLinks::battle->CantShowETCEffect())) return nullptr;
  engine::Transform* effect = stage->Spawn(name);
  if (!effect) return nullptr;
  // Parenting comes first even for an effect that is not to follow the hero: local position zero
  // then means the hero's own spot. With attach false the parent is dropped afterwards, so the
  // effect stays behind when the hero moves on.
  effect->SetParent(hero.transform(), false);
  effect->SetLocalScale(base::Vector3(1, 1, 1));
  effect->SetLocalPosition(base::Vector3());
  if (!attach) effect->SetParent(nullptr);
  return effect;
}

// The end of a teleport for one hero: it may move again, shows the finish effect and gives its
// trail back. TryTeleportPlayerHeroes queues one call for each hero it moved.
void PlayerManager::Arrive(Player& hero, engine::Ref<engine::Transform> trail) {
  hero.SetDestinationHear();
  hero.SetCanMove(true);
  MoveEffect("FX_Hero_JumpFinished", hero, false);
  PartyStageLink* stage = PartyStageLink::registered;
  // The trail may be gone, or already returned to the stage, by the time the hero arrives.
  // IsSpawned keeps it from being despawned twice.
  if (trail && stage && stage->IsSpawned(trail.Get())) stage->Despawn(trail.Get());
}

// Starts a separate flight for the leader and each supporter, each with its own landing callback.
// Only the leader's flight carries onUpdate and onComplete, so the caller hears of the leader's
// landing and not of the supporters'. Without a leader neither callback runs.
void PlayerManager::TryJumpPlayerHeroes(const base::Vector3& end, float angle, std::function<void()> onUpdate,
                                        std::function<void()> onComplete) {
  Player* leader = player_.Get();
  if (!leader) return;
  engine::Ref<engine::Transform> leaderTrail(MoveEffect("FX_Hero_JumpTrail", *leader, true));
  // The callbacks run after this method has returned, so they hold Refs and test them instead of
  // keeping raw pointers to heroes that may be gone by then.
  engine::Ref<Player> self(leader);
  engine::Ref<PlayerManager> party(this);
  leader->TryJumpToPoint_Angle(end, angle, Gravity(), std::move(onUpdate),
                               [self, party, leaderTrail, onComplete] {
                                 // Runs before the check on the leader, so the caller's next step
                                 // follows even if the leader no longer exists.
                                 if (onComplete) onComplete();
                                 if (!self) return;
                                 if (self->playerEffect) self->playerEffect->ViewFootPrint(true);
                                 if (self->animationController)
                                   self->animationController->SetParameters_Move(false);
                                 if (party) {
                                   party->MoveEffect("FX_Hero_JumpFinished", *self, false);
                                   PartyStageLink* stage = PartyStageLink::registered;
                                   if (leaderTrail && stage && stage->IsSpawned(leaderTrail.Get()))
                                     stage->Despawn(leaderTrail.Get());
                                 }
                               });
  if (leader->playerController) leader->playerController->Rotate(end - leader->transform()->position());
  if (leader->animationController) leader->animationController->SetParameters_Move(true);
  if (leader->playerEffect) leader->playerEffect->ViewFootPrint(false);
  for (Player* hero : GetPlayerSupporters(leader)) {
    auto* supporter = static_cast<OtherPlayer*>(hero);
    engine::Ref<engine::Transform> trail(MoveEffect("FX_Hero_JumpTrail", *supporter, true));
    if (supporter->playerController)
      supporter->playerController->Rotate(end - supporter->transform()->position());
    // Supporters are locked for the flight and released in their own landing callback. The
    // leader's CanMove flag is not touched here.
    supporter->SetCanMove(false);
    if (supporter->animationController) supporter->animationController->SetParameters_Move(true);
    if (supporter->playerEffect) supporter->playerEffect->ViewFootPrint(false);
    engine::Ref<OtherPlayer> ref(supporter);
    // Each supporter keeps its place in the formation: with end (10, 0, 5) and positionFromPlayer
    // (-2, 0, -1) it lands at (8, 0, 4).
    supporter->TryJumpToPoint_Angle(end + supporter->positionFromPlayer, angle, Gravity(), nullptr,
                                    [ref, party, trail] {
                                      if (!ref) return;
                                      if (ref->playerEffect) ref->playerEffect->ViewFootPrint(true);
                                      if (ref->animationController)
                                        ref->animationController->SetParameters_Move(false);
                                      ref->SetCanMove(true);
                                      if (party) {
                                        party->MoveEffect("FX_Hero_JumpFinished", *ref, false);
                                        PartyStageLink* stage = PartyStageLink::registered;
                                        if (trail && stage && stage->IsSpawned(trail.Get()))
                                          stage->Despawn(trail.Get());
                                      }
                                    });
  }
}

// Moves everyone at once but finishes later: the steps collected in chain run when the camera call
// reports back. Until then the heroes stay locked and their trails stay out.
void PlayerManager::TryTeleportPlayerHeroes(const base::Vector3& end, std::function<void()> onComplete) {
  Player* leader = player_.Get();
  if (!leader) {
    // Nothing to move: the caller's next step must not wait forever.
    if (onComplete) onComplete();
    return;
  }
  engine::Ref<engine::Transform> leaderTrail(MoveEffect("FX_Hero_JumpTrail", *leader, true));
  std::vector<std::function<void()>> chain;
  // The caller's step goes in first, so it runs before any hero is released. The supporters follow
  // in order and the leader comes last.
  if (onComplete) chain.push_back(std::move(onComplete));
  engine::Ref<PlayerManager> party(this);
  for (Player* hero : GetPlayerSupporters(leader)) {
    auto* supporter = static_cast<OtherPlayer*>(hero);
    engine::Ref<engine::Transform> trail(MoveEffect("FX_Hero_JumpTrail", *supporter, true));
    engine::Ref<Player> ref(supporter);
    chain.push_back([party, ref, trail] {
      if (party && ref) party->Arrive(*ref, trail);
    });
    supporter->SetDestinationHear();
    supporter->SetCanMove(false);
    // The turn is worked out from the old position, so it has to precede SetPosition. For the
    // leader below, end minus position would be zero after the move.
    if (supporter->playerController)
      supporter->playerController->Rotate(end - supporter->transform()->position());
    supporter->transform()->SetPosition(end + supporter->positionFromPlayer);
    MoveEffect("FX_Stage_Teleport", *supporter, false);
  }
  engine::Ref<Player> self(leader);
  chain.push_back([party, self, leaderTrail] {
    if (party && self) party->Arrive(*self, leaderTrail);
  });
  leader->SetDestinationHear();
  leader->SetCanMove(false);
  if (leader->playerController) leader->playerController->Rotate(end - leader->transform()->position());
  // The soft follow is requested before the leader is moved, so it is already set when the
  // camera's target changes place. The callback takes its own copy of chain, which outlives this
  // call.
  SetPlayerCameraSmoothness(Camera_HorizontalFollowSmoothness_Soft, Camera_VerticalFollowSmoothness_Soft,
                            0.5f, [chain] {
                              for (const auto& step : chain) step();
                            });
  leader->transform()->SetPosition(end);
  MoveEffect("FX_Stage_Teleport", *leader, false);
}

}  // namespace halvane
