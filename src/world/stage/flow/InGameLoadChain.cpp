// The load completion chain: the stage owner, the party and the monsters hand on through their
// one-shot slots, the all-loaded step of the load kind opens the screen, and the transition's
// completion starts play. A chain whose slot never runs is recovered after a limit.
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Format.h"
#include "base/LinkStandIns.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "battle/heroes/PlayerManager.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/HubStandIns.h"
#include "platform/Settings.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/StageMap.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// These casts give null both for an empty slot and for a manager of another class. The chain
// treats the two alike: it skips that manager's part and goes on.
StageManager* Owner(const InGame& root) { return dynamic_cast<StageManager*>(root.stageManager.Get()); }
PlayerManager* Party(const InGame& root) { return dynamic_cast<PlayerManager*>(root.playerManager.Get()); }
MonsterManager* Monsters(const InGame& root) {
  return dynamic_cast<MonsterManager*>(root.monsterManager.Get());
}
Player* Hero() { return dynamic_cast<Player*>(InGame::player()); }
InGameLoadScreens& Screens() { return InGameLoadScreens::Current(); }

// The HUD's place until the in-game screens exist: neutral answers, and a record of the HUD
// refreshes the chain asked for, so a walk of the chain's links sees that no HUD took them.
class InGameLoadScreensStandIn final : public InGameLoadScreens, public RecordingStandIn {
 public:
  InGameLoadScreensStandIn() : RecordingStandIn("inGameLoadScreens") {}
  void ShowAbilityChoice(std::function<void()> onComplete) override {
    Record("ShowAbilityChoice()");
    InGameLoadScreens::ShowAbilityChoice(std::move(onComplete));
  }
  void RefreshWaveInfo() override { Record("RefreshWaveInfo()"); }
  void RefreshHeroInfo() override { Record("RefreshHeroInfo()"); }
  void CheckPlayLimit() override { Record("CheckPlayLimit()"); }
  void CheckLastLine() override { Record("CheckLastLine()"); }
};

void PassNextStepComplete(const InGame& root) {
  if (StageManager* owner = Owner(root)) owner->PassNextStepComplete();
}

}  // namespace

// The registration is looked up on every call, so screens that register later are used from the
// next call on. Don't keep the returned reference across a load.
InGameLoadScreens& InGameLoadScreens::Current() {
  static InGameLoadScreensStandIn standIn;
  return registered ? *registered : base::StandInOf<InGameLoadScreens>("InGameLoadScreens", standIn);
}

// ---- hero lock -----------------------------------------------------------------------------------

void InGame::SetHeroControl(bool on) {
  Player* hero = Hero();
  if (hero && hero->playerController) hero->playerController->SetCanControl(on);
}

// Switching the protection off also clears the lock mark, so RecoverLoad will not release the hero
// a second time. Switching it on leaves the mark alone; LockHero sets it afterwards.
void InGame::SetMainPlayerInvincible(bool on) {
  if (PlayerManager* party = Party(*this)) party->SetMainPlayerInvincible(on);
  if (!on) heroLocked_ = false;
}

// Takes control away and protects the hero for a load. With no hero or controller nothing is
// locked and the mark stays as it was.
void InGame::LockHero(bool stop) {
  Player* hero = Hero();
  if (!hero || !hero->playerController) return;
  hero->playerController->SetCanControl(false);
  if (stop) hero->playerController->SetDestinationHear();
  SetMainPlayerInvincible(true);
  heroLocked_ = true;
}

// ---- screens ---------------------------------------------------------------------------------------

void InGame::CloseScreen(InGameTransitionType kind, LoadAction then) {
  // Noted before the closing starts, so that RecoverLoad can reopen with the same kind even if the
  // load fails while the screen is still closing.
  screenClosed_ = kind;
  StageManager* owner = Owner(*this);
  if (!owner) {
    // With no stage owner there is no transition to wait for: the callback runs inside this call,
    // before CloseScreen returns.
    if (then) then();
  } else if (kind == InGameTransitionType::Fade) {
    owner->CloseTransition_Fade(std::move(then));
  } else {
    owner->CloseTransition_UpDown(std::move(then));
  }
}

void InGame::OpenScreen(InGameTransitionType kind, LoadAction then) {
  // Cleared when the opening starts, not when it ends, so a recovery during the opening does not
  // open the screen again.
  screenClosed_ = InGameTransitionType::None;
  StageManager* owner = Owner(*this);
  if (!owner) {
    if (then) then();
  } else if (kind == InGameTransitionType::Fade) {
    owner->OpenTransition_Fade(std::move(then));
  } else {
    owner->OpenTransition_UpDown(std::move(then));
  }
}

// ---- completion sets -------------------------------------------------------------------------------

void InGame::SetCompleteActions(PartyStep party, LoadedStep loaded, LoadAction action) {
  // A new chain: callbacks of an earlier one that arrive late are ignored.
  const uint64_t id = ++loadId_;
  // The step and the action wait on the root until OnMonstersLoaded takes them. A new chain
  // overwrites what an unfinished one left here.
  pendingLoaded_ = loaded;
  pendingAction_ = std::move(action);
  WaitOn("MapLoadComplete");
  // Each slot holds a reference that it tests before use, and the id of its chain. If chain 7 is
  // replaced, the new one gets id 8, and a slot still carrying 7 does nothing when it runs.
  engine::Ref<InGame> self(this);
  if (StageManager* owner = Owner(*this)) {
    owner->MapLoadComplete = [self, id, party] {
      if (self && self->IsCurrentLoad(id)) self->OnMapLoaded(party);
    };
    owner->MapLoadFailed = [self, id](const std::string& text) {
      if (self && self->IsCurrentLoad(id)) self->RecoverLoad("map start", text);
    };
  }
  // A missing party or monster manager leaves its slot unarmed. The chain does not hang on it,
  // because the party steps and OnPartyLoaded then call the next step themselves.
  if (PlayerManager* heroes = Party(*this)) {
    heroes->PlayerLoadComplete = [self, id] {
      if (self && self->IsCurrentLoad(id)) self->OnPartyLoaded();
    };
  }
  if (MonsterManager* monsters = Monsters(*this)) {
    monsters->MonsterLoadComplete = [self, id] {
      if (self && self->IsCurrentLoad(id)) self->OnMonstersLoaded();
    };
  }
}

// This entry sets the transition type itself; the entries below leave that to their callers. An
// exception while arming is logged and goes no further.
void InGame::SetCompleteAction_Init(LoadAction action) {
  InGameLog("SetCompleteAction_Init()");
  SetTransitionType(InGameTransitionType::Fade);
  try {
    SetCompleteActions(PartyStep::Load, LoadedStep::Init, std::move(action));
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("InGame SetCompleteAction_Init: ") + e.what());
  }
}

void InGame::SetCompleteAction_NextMap(LoadAction action) {
  SetCompleteActions(PartyStep::Reset, LoadedStep::Stage, std::move(action));
}
// The Plain step ends with AllLoadComplete, which opens no screen and starts no play, so there is
// no point at which an action would run and none is stored.
void InGame::SetCompleteAction_NextMapPhoton(LoadAction /*action*/) {
  SetCompleteActions(PartyStep::Reset, LoadedStep::Plain, nullptr);
}
void InGame::SetCompleteAction_NextPubMap(LoadAction action) {
  SetCompleteActions(PartyStep::ReadyTransition, LoadedStep::PubStage, std::move(action));
}
void InGame::SetCompleteAction_NextStepFade(LoadAction action) {
  SetCompleteActions(PartyStep::ReadyTransition, LoadedStep::FadeStep, std::move(action));
}
void InGame::SetCompleteAction_NextStep(LoadAction action) {
  SetCompleteActions(PartyStep::Ready, LoadedStep::Step, std::move(action));
}
void InGame::SetCompleteAction_NextRoom(LoadAction action) {
  SetCompleteActions(PartyStep::Ready, LoadedStep::JumpStep, std::move(action));
}

// The slot name is set before the party step starts, because that step can finish within the call.
// Set afterwards, it would overwrite the name of a later slot and the stall message would blame
// the wrong one.
void InGame::OnMapLoaded(PartyStep party) {
  WaitOn("PlayerLoadComplete");
  switch (party) {
    case PartyStep::Load:
      return PlayerLoadStart();
    case PartyStep::Reset:
      return PlayerResetStart();
    case PartyStep::Ready:
      return PlayerReadyStart();
    case PartyStep::ReadyTransition:
      return PlayerReadyStart_Transition();
  }
}

void InGame::OnPartyLoaded() {
  WaitOn("MonsterLoadComplete");
  if (MonsterManager* monsters = Monsters(*this)) {
    monsters->StartSpawn();
  } else {
    OnMonstersLoaded();
  }
}

// The action is taken out of the member before the step runs. If that step or the action starts a
// new chain, the action stored for the new chain is not lost when this one returns.
void InGame::OnMonstersLoaded() {
  LoadAction action = std::exchange(pendingAction_, nullptr);
  switch (pendingLoaded_) {
    case LoadedStep::Init:
      return AllLoadComplete_Init(std::move(action));
    case LoadedStep::Stage:
      return AllLoadComplete_Stage(std::move(action));
    case LoadedStep::Plain:
      return AllLoadComplete();
    case LoadedStep::PubStage:
      return AllLoadComplete_PubStage(std::move(action));
    case LoadedStep::FadeStep:
      return AllLoadComplete_FadeStep(std::move(action));
    case LoadedStep::Step:
      return AllLoadComplete_Step(std::move(action));
    case LoadedStep::JumpStep:
      return AllLoadComplete_JumpStep(std::move(action));
    case LoadedStep::Test:
      return AllLoadComplete_Test();
  }
}

// ---- party steps -----------------------------------------------------------------------------------

// Without a party manager of ours nothing places the party: the chain goes on at once.
void InGame::PlayerLoadStart() {
  if (PlayerManager* party = Party(*this)) {
    party->SpawnFromMap();
    party->SpawnPlayer();
  } else {
    OnPartyLoaded();
  }
  // When the party step completes within the call, this mark is logged after those of the later
  // steps, so the marks do not always follow the order of the chain.
  TimeCheck("PlayerLoadStart");
}

void InGame::PlayerResetStart() {
  if (PlayerManager* party = Party(*this)) {
    party->ResetPlayer();
  } else {
    OnPartyLoaded();
  }
  TimeCheck("PlayerResetStart");
}

void InGame::PlayerReadyStart() {
  if (PlayerManager* party = Party(*this)) {
    party->SpawnFromMap();
    party->ReadyPlayer(false);
  } else {
    OnPartyLoaded();
  }
  TimeCheck("PlayerReadyStart");
}

// Unlike PlayerReadyStart, this does not call SpawnFromMap and passes true to ReadyPlayer.
void InGame::PlayerReadyStart_Transition() {
  if (PlayerManager* party = Party(*this)) {
    party->ReadyPlayer(true);
  } else {
    OnPartyLoaded();
  }
  TimeCheck("PlayerReadyStart_Transition");
}

// ---- all-loaded steps ------------------------------------------------------------------------------

void InGame::AllLoadComplete() {
  // The part that the all-loaded steps share. It neither opens the screen nor ends the transition;
  // each step does that in its own order after this call.
  isInitialized = true;
  Screens().RefreshWaveInfo();
  SetBGMStatic();
  if (StageManager* owner = Owner(*this); owner && owner->currentMap)
    owner->currentMap->SetAppearNPC_BeforeClear();
  isPacific = CheckSafeZone();
  TimeCheck("AllLoadComplete");
  // A tester's speed-up on the test servers holds from room to room.
  const AppSwitch::UseServerType server = AppSwitch::UseServer();
  const bool testServer =
      server == AppSwitch::UseServerType::Test || server == AppSwitch::UseServerType::Alpha;
  // All three conditions must hold: a Test or Alpha server, the tester's switch and an active game
  // object. Otherwise the time settings stay as they are.
  if (testServer && Test_CheckTimeFaster && gameObject()->activeInHierarchy()) {
    TimeFasterType = GameDefine::TimeFasterType::TimeFaster;
    TimeScale = Test_TimeFasterValue;
    if (Core* hub = Core::Instance()) hub->SetTimeScale(GameDefine::TimeScaleType::InGame, 1);
  }
}

void InGame::UpdateStartBuffs() {
  if (SkillManagerLink* skills = skillManager.Get()) skills->Update_BuffSkill();
}

void InGame::AllLoadComplete_Stage(LoadAction action) {
  UpdateStartBuffs();
  Screens().RefreshHeroInfo();
  AllLoadComplete();
  WaitOn("OpenTransition_UpDown");
  engine::Ref<InGame> self(this);
  // The id is read when the opening starts. If the load is recovered or replaced while the screen
  // opens, the ids differ and the callback starts no play.
  const uint64_t id = loadId_;
  OpenScreen(InGameTransitionType::UpDown, [self, id, action = std::move(action)] {
    if (!self || !self->IsCurrentLoad(id)) return;
    // Ending the transition first also stops the stall watch. The protection is dropped here
    // because StartMove may still have to wait for the hero's appear effect. The action comes
    // last, so it finds the load finished and may start another.
    self->EndTransition();
    self->SetMainPlayerInvincible(false);
    self->TransitionComplete_Stage();
    if (action) action();
  });
}

void InGame::AllLoadComplete_PubStage(LoadAction action) {
  AllLoadComplete();
  WaitOn("OpenTransition_Fade");
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  OpenScreen(InGameTransitionType::Fade, [self, id, action = std::move(action)] {
    if (!self || !self->IsCurrentLoad(id)) return;
    // Only level 20 itself asks for the rating pop-up: levels 19 and 21 open without it.
    if (StageManager::normalStageLevel() == 20)
      if (Core* hub = Core::Instance()) hub->ShowRatePopUp();
    // Control returns here and not only in StartMove, which can be delayed by the appear effect.
    self->SetHeroControl(true);
    self->EndTransition();
    self->SetMainPlayerInvincible(false);
    PassNextStepComplete(*self);
    self->TransitionComplete_Step();
    self->RunPubPortalCheck();
    if (action) action();
  });
}

// Works like the PubStage step, but checks the play limit and has neither the rating pop-up nor
// the portal check.
void InGame::AllLoadComplete_FadeStep(LoadAction action) {
  AllLoadComplete();
  WaitOn("OpenTransition_Fade");
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  OpenScreen(InGameTransitionType::Fade, [self, id, action = std::move(action)] {
    if (!self || !self->IsCurrentLoad(id)) return;
    Screens().CheckPlayLimit();
    self->SetHeroControl(true);
    self->EndTransition();
    self->SetMainPlayerInvincible(false);
    PassNextStepComplete(*self);
    self->TransitionComplete_Step();
    if (action) action();
  });
}

// No screen is opened, so everything runs within this one call and no chain id has to be checked.
void InGame::AllLoadComplete_Step(LoadAction action) {
  AllLoadComplete();
  EndTransition();
  SetMainPlayerInvincible(false);
  PassNextStepComplete(*this);
  TransitionComplete_Step();
  if (action) action();
}

void InGame::AllLoadComplete_JumpStep(LoadAction action) {
  AllLoadComplete();
  SetMainPlayerInvincible(false);
  WaitOn("TryTeleportPlayerHeroes");
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  // The load stays IsTransiting until the party has arrived.
  LoadAction arrived = [self, id] {
    if (!self || !self->IsCurrentLoad(id)) return;
    Screens().CheckPlayLimit();
    Screens().CheckLastLine();
    if (Player* hero = Hero()) hero->InitVirtualTargetPos();
    if (UserSecureDataManager* store = StageDataLinks::Instance().UserData())
      self->SetPlayerCameraDistance(store->GetPlayerCameraDistance());
    StageManager* owner = Owner(*self);
    // The shake needs both managers: the owner holds its force and duration, the party performs
    // it. The one force goes to all three axes, so 0.2 becomes (0.2, 0.2, 0.2).
    if (PlayerManager* party = Party(*self); party && owner) {
      const float force = owner->CameraShakeForce;
      party->ShakePlayerCamera(owner->CameraShakeDuration, base::Vector3(force, force, force), nullptr);
    }
    // Waits for the arrival, so the other map lines are still there while the teleport is under
    // way.
    if (owner) owner->DespawnExceptCurrentMapLine();
    self->EndTransition();
    PassNextStepComplete(*self);
    self->TransitionComplete_Step();
  };
  if (PlayerManager* party = Party(*this)) {
    party->TryTeleportPlayerHeroes(PlayerManager::GetPlayerInitPos(), std::move(arrived));
  } else {
    arrived();
  }
  // Does not wait for the arrival: the action runs as soon as the teleport has been requested,
  // possibly before `arrived`.
  if (action) action();
}

void InGame::AllLoadComplete_Init(LoadAction /*action*/) {
  UpdateStartBuffs();
  MainMenuLink* lobby = MainMenuLink::Instance();
  if (lobby && !lobby->isInitialized()) {
    // The lobby's own loading is no stalled slot of ours: the watch stops until it is done.
    stallWatch_.Dispose();
    WaitOn("DoInGameLoadComplete");
    engine::Ref<InGame> self(this);
    const uint64_t id = loadId_;
    // DoInGameLoadComplete runs this later. The id check matters because another chain may have
    // started while the lobby was loading.
    AddInGameLoadComplete([self, id] {
      if (self && self->IsCurrentLoad(id)) self->FinishFirstLoad(true);
    });
    return;
  }
  if (lobby) lobby->TurnOffCanvas();
  FinishFirstLoad(false);
}

void InGame::FinishFirstLoad(bool deferred) {
  AllLoadComplete();
  // Square and battle-royal stages go on in their real-time room: the screen stays covered.
  if (CheckNeedPhoton(StageType)) {
    // No limit applies while the room gets ready. The transition type is left set, so the load
    // still counts as running until OpenRealtimeStage finishes it.
    stallWatch_.Dispose();
    loadWaitingOn_.clear();
    realtimeFirstLoaded_ = true;
    // The flag is already set, so the callback may call OpenRealtimeStage directly. The member is
    // emptied first, which makes this a one-time notice and lets the callback store a new one.
    if (LoadAction told = std::move(OnRealtimeFirstLoad)) {
      OnRealtimeFirstLoad = nullptr;
      told();
    }
    return;
  }
  RunPubPortalCheck();
  WaitOn("OpenTransition_Fade");
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  OpenScreen(InGameTransitionType::Fade, [self, id, deferred] {
    if (!self || !self->IsCurrentLoad(id)) return;
    self->EndTransition();
    self->TransitionComplete_Stage();
    // A first load that waited for the lobby checks again after the opening; otherwise the check
    // before it is the only one.
    if (deferred) self->RunPubPortalCheck();
  });
}

void InGame::OpenRealtimeStage() {
  // The flag lets one opening through for each first load. A call that comes too early, or a
  // second one, is only logged.
  if (!realtimeFirstLoaded_) {
    InGameLog("InGame OpenRealtimeStage: the first load has not ended");
    return;
  }
  realtimeFirstLoaded_ = false;
  WaitOn("OpenTransition_Fade");
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  OpenScreen(InGameTransitionType::Fade, [self, id] {
    if (!self || !self->IsCurrentLoad(id)) return;
    self->EndTransition();
    self->TransitionComplete_Stage();
  });
}

void InGame::RunPubPortalCheck() {
  if (StageType != GameDefine::StageType::Pub) return;
  if (GameEffectManagerLink* effects = gameEffectManager.Get()) effects->CheckSpawnPubPortal();
}

// Empty actions are refused here, so DoInGameLoadComplete can call each entry without a test.
void InGame::AddInGameLoadComplete(LoadAction action) {
  if (action) AllLoadComplete_InitAction.push_back(std::move(action));
}

void InGame::DoInGameLoadComplete() {
  if (AllLoadComplete_InitAction.empty()) return;
  // The list is moved out before it runs. An action that adds another puts it in the member list,
  // where it waits for the next call and cannot disturb this loop.
  std::vector<LoadAction> actions = std::move(AllLoadComplete_InitAction);
  AllLoadComplete_InitAction.clear();
  for (LoadAction& action : actions) action();
}

// ---- transition completion and the start of play ---------------------------------------------------

void InGame::TransitionComplete() {
  if (StageManager* owner = Owner(*this))
    owner->StageProgressCondition = GameDefine::StageProgressCondition::Progress;
  // The new room's indicators start from its nearest enemy.
  if (IndicatorManagerLink* indicators = indicatorManager.Get()) {
    indicators->RemoveAllTarget();
    indicators->SetAutoTarget();
  }
  TimeCheck("TransitionComplete");
  // The cool-downs the clear flow paused resume half a second into play.
  coolTimeResume_.Dispose();
  engine::Ref<InGame> self(this);
  // A new completion replaces the timer instead of adding one. With the delay of 0.5 s,
  // completions at 0 s and 0.3 s lead to a single resume at 0.8 s.
  coolTimeResume_ = engine::Timer(CoolTimeResumeDelay, [self] {
    if (self) self->PauseSkillCoolTimer(false, false);
  });
  coolTimeResume_.AddTo(this);
}

namespace {

// A room or step transition that completes starts the hero's move once its appear effect has
// ended (after whatever else waited for that effect), or at once when none runs.
void CompleteTransitionThenMove(InGame& root, void (InGame::*startMove)()) {
  root.TransitionComplete();
  engine::Ref<InGame> self(&root);
  if (Player* hero = Hero(); hero && hero->isEffecting) {
    // The callback already waiting on the effect is kept inside the new one and runs first.
    // Assigning over it directly would lose it.
    InGame::LoadAction earlier = std::move(hero->EffectComplete);
    hero->EffectComplete = [earlier, self, startMove] {
      if (earlier) earlier();
      if (self) (self.Get()->*startMove)();
    };
  } else {
    (root.*startMove)();
  }
  // These actions do not wait for the appear effect: they may run before the hero can move.
  root.RunTransitionCompleteActions();
}

}  // namespace

void InGame::TransitionComplete_Stage() { CompleteTransitionThenMove(*this, &InGame::StartMove_Stage); }

void InGame::TransitionComplete_Step() { CompleteTransitionThenMove(*this, &InGame::StartMove_Step); }

void InGame::StartMove_Stage() { StartMove(); }
void InGame::StartMove_Step() { StartMove(); }

void InGame::StartMove() {
  // A network action or an effect popup holds play: it starts when the pause is lifted.
  if (Screens().IsEffectGateBusy()) {
    // Returns before control is given and before the party's and monsters' AI is started.
    PauseInGame(true);
    return;
  }
  // Some paths, such as the first load and OpenRealtimeStage, have not released the hero before
  // this point, so both calls are needed here. Repeating them after the other paths does no harm.
  SetMainPlayerInvincible(false);
  SetHeroControl(true);
  if (PlayerManager* party = Party(*this)) party->StartPlayerAI();
  if (MonsterManager* monsters = Monsters(*this)) monsters->StartMonsterAI();
}

// ---- stall watch and recovery ----------------------------------------------------------------------

void InGame::WaitOn(std::string slot) { loadWaitingOn_ = std::move(slot); }

// Must run after SetCompleteActions has raised the chain id; a watch started earlier would carry
// the old id and never recover the new load.
void InGame::StartStallWatch() {
  double limit = LoadStallSeconds;
  if (std::optional<std::string> text = platform::Settings::Instance().Get("load_stall_seconds")) {
    char* end = nullptr;
    const double parsed = std::strtod(text->c_str(), &end);
    // Only a positive number replaces the default. "12.5s" gives 12.5, since text after the number
    // is ignored, while "abc", "0" and "-3" keep the default.
    if (end != text->c_str() && parsed > 0) limit = parsed;
  }
  stallWatch_.Dispose();
  engine::Ref<InGame> self(this);
  const uint64_t id = loadId_;
  // Unscaled time keeps the limit in real seconds even when the game is slowed down or sped up.
  stallWatch_ = engine::Timer(
      limit,
      [self, id, limit] {
        if (!self || !self->IsCurrentLoad(id) || !self->IsTransiting()) return;
        self->RecoverLoad("load chain",
                          base::Format("nothing completed {0} s after the map start; waiting on {1}", limit,
                                       self->loadWaitingOn_));
      },
      engine::TimeKind::Unscaled);
  stallWatch_.AddTo(this);
}

void InGame::EndTransition() {
  SetTransitionType(InGameTransitionType::None);
  stallWatch_.Dispose();
  loadWaitingOn_.clear();
}

// Reached when the map reports a failure or the stall watch runs out. It cuts the chain off first
// and then gives back what the load had taken: the transition, the hero and the screen.
void InGame::RecoverLoad(std::string_view entry, std::string_view why) {
  GameUtils::Error(
      base::Format("InGame {0}: the load failed and the stage is freed for the next one: {1}", entry, why));
  // Slots still armed belong to the failed chain; a late completion must not go on with it.
  ++loadId_;
  if (StageManager* owner = Owner(*this)) {
    // The raised id already makes these slots harmless; emptying them also releases the references
    // they hold.
    owner->MapLoadComplete = nullptr;
    owner->MapLoadFailed = nullptr;
  }
  if (PlayerManager* party = Party(*this)) party->PlayerLoadComplete = nullptr;
  if (MonsterManager* monsters = Monsters(*this)) monsters->MonsterLoadComplete = nullptr;
  // The action is dropped without being run, so a caller cannot count on it after a failed load.
  pendingAction_ = nullptr;
  EndTransition();
  // Only a lock made by LockHero is undone here; SetMainPlayerInvincible(false) clears the mark.
  if (heroLocked_) {
    SetHeroControl(true);
    SetMainPlayerInvincible(false);
  }
  // OpenScreen takes the kind by value, so clearing screenClosed_ inside it does not change which
  // opening plays. No callback is given because play does not start from here.
  if (screenClosed_ != InGameTransitionType::None) OpenScreen(screenClosed_, nullptr);
  // Those waiting for the transition to complete are told after a failure too; the cut-off chain
  // will no longer reach them.
  RunTransitionCompleteActions();
}

}  // namespace halvane
