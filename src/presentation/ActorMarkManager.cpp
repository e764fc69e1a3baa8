/*
 * Shows warning marks and speech bubbles over actors, using pooled objects tracked in one map for
 * each kind and keyed by the actor. Each entry also records the pool's spawn generation, because
 * an instance can go back with its actor and be handed out again; removals through the maps
 * compare it before despawning. A mark's wait is a shared MarkRun that ends once, by its timer, by
 * the actor's behaviour timer being disposed or by the manager being disabled. A bubble is spawned
 * and placed, then filled, then timed, and its end leads to RemoveBubble. The link class at the
 * end forwards calls to the running root's manager.
 */
#include "presentation/ActorMarkManager.h"

#include <exception>
#include <utility>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSides.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/Player.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "presentation/GameEffectManager.h"
#include "presentation/HPSlider.h"
#include "presentation/InGameUIFollowTarget.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterStageLink.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Looked up on each call and null without a hub or pool, so a caller tests it first or relies on
// IsSameHandOut having done so.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// Registering and unregistering both build their key here so that the two match; the pool's Spawn
// is given the bare name.
std::string Pooled(std::string_view name) {
  return std::string(InGamePools::ResourceFolder) + std::string(name);
}

// The player camera's billboard rotation; none without a running camera.
std::optional<base::Quaternion> Billboard() {
  InGame* root = InGame::Instance();
  if (!root || !root->playerCamera) return std::nullopt;
  return GameUtils::GetRotationStaringCamera(root->playerCamera->transform()->rotation());
}

// A monster keeps its own turning switch beside the actor's.
void SetRotate(AIActor& actor, bool on) {
  actor.SetCanRotate(on);
  if (auto* monster = dynamic_cast<Monster*>(&actor)) monster->_canRotate = on;
}

// Logs a std::exception from a callback instead of passing it on, so the steps after the call
// still happen: when onNext throws, FinishMark still frees the actor and takes the mark down.
void Run(const std::function<void()>& action) {
  if (!action) return;
  try {
    action();
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

}  // namespace

// One mark's wait: the timer, the handle the actor keeps and the two callbacks.
struct ActorMarkManager::MarkRun {
  engine::Ref<AIActor> actor;
  engine::Subscription timer, handle;
  std::function<void()> onNext, onComplete;
  // Set as soon as the run ends, so whichever of the timer, the handle and EndAllMarks comes later
  // does nothing.
  bool done = false;
};

ActorMarkManager* ActorMarkManager::Current() {
  InGame* root = InGame::Instance();
  return root ? dynamic_cast<ActorMarkManager*>(root->actorMarkManager.Get()) : nullptr;
}

// Generation 0 counts as no hand-out and never matches. Example: an entry recorded 7 and the pool
// now reports 8 for the same instance, so the instance belongs to someone else and must be left
// alone.
bool ActorMarkManager::IsSameHandOut(const engine::Transform* instance, uint64_t generation) {
  InGamePoolsLink* pools = Pools();
  return instance && pools && generation != 0 && pools->SpawnGeneration(instance) == generation;
}

// ---------------------------------------------------------------- warning marks

void ActorMarkManager::SpawnMarkToActor(AIActor* aiActor, std::shared_ptr<const Data_Skill> skill,
                                        std::function<void()> OnNext, std::function<void()> OnComplete) {
  if (!aiActor) return;
  // Turning and pushes stop before the mark is tried, so the actor is held for the whole wait even
  // when no mark could be spawned.
  SetRotate(*aiActor, false);
  aiActor->CanAppliedForce = false;
  SpawnMark(aiActor, std::move(skill));

  auto run = std::make_shared<MarkRun>();
  run->actor = aiActor;
  run->onNext = std::move(OnNext);
  run->onComplete = std::move(OnComplete);
  // Ending a run only sets done and leaves it in the list; sweeping here keeps the list from
  // growing with each mark.
  std::erase_if(marksRunning_, [](const std::shared_ptr<MarkRun>& r) { return r->done; });
  marksRunning_.push_back(run);
  engine::Ref<ActorMarkManager> self(this);
  // The run owns the timer and the handle, so their callbacks hold it weakly; a shared pointer in
  // them would form a cycle. The list keeps the run alive.
  std::weak_ptr<MarkRun> weak = run;
  run->timer = engine::Timer(MarkDuration, [self, weak] {
    if (auto r = weak.lock(); r && self) self->FinishMark(r, true);
  });
  // The actor's reset disposes this handle: the wait ends without its callbacks (the reset gives
  // the actor its permissions back itself).
  run->handle = engine::Subscription::Create([weak] {
    if (auto r = weak.lock()) {
      r->done = true;
      r->timer.Dispose();
    }
  });
  // The earlier wait is disposed before its slot is reused. If it was an older mark's handle, that
  // run is set done and neither of its callbacks runs.
  aiActor->behaviourTimer.Dispose();
  aiActor->behaviourTimer = run->handle;
  // A manager already disabled ends the wait at once.
  if (!isActiveAndEnabled()) FinishMark(run, false);
}

void ActorMarkManager::FinishMark(const std::shared_ptr<MarkRun>& run, bool fired) {
  if (run->done) return;
  // Has to come before handle.Dispose(), which calls back into this same run, and before the
  // callbacks, which may start another mark or disable the manager.
  run->done = true;
  run->timer.Dispose();
  run->handle.Dispose();
  if (fired) Run(run->onNext);
  // The wait ended without an interruption to make good, so force is false and the cool-down stays
  // as it is. An actor gone by now gives null, which is passed over, and onComplete still runs.
  DesposeTimer(run->actor.Get(), false);
  Run(run->onComplete);
}

void ActorMarkManager::EndAllMarks() {
  std::vector<std::shared_ptr<MarkRun>> runs;
  // The list is swapped out first because a callback run by FinishMark may call SpawnMarkToActor,
  // which erases from and appends to marksRunning_ and would invalidate this loop's iterators.
  runs.swap(marksRunning_);
  for (const auto& run : runs) FinishMark(run, false);
}

void ActorMarkManager::SpawnMark(AIActor* from, std::shared_ptr<const Data_Skill> skill) {
  if (!from) return;
  InGamePoolsLink* pools = Pools();
  engine::Transform* mark = pools ? pools->Spawn(MarkTemplate) : nullptr;
  if (!mark) return;
  engine::Transform* actor = from->transform();
  // The actor is the parent only while the mark is being positioned, so that the offset counts in
  // the actor's space; afterwards the mark moves under the root's priorityEffects.
  mark->SetParent(actor, false);
  const base::Vector3 head = from->GetHead();
  // The x offset follows the side the model faces.
  const float facing = from->modelPos ? from->modelPos->localScale().x : 1;
  // Only half of the y offset is used. With the head at (0, 2, 0) and a facing of -1 the result is
  // (0.72, 2.075, 0.26); an actor without modelPos counts as facing 1.
  mark->SetLocalPosition(base::Vector3(offset.x * facing, offset.y * 0.5f + head.y, offset.z + head.z));
  if (std::optional<base::Quaternion> facingCamera = Billboard()) mark->SetLocalRotation(*facingCamera);
  // The offset to follow is measured from the position just set, so this cannot move above
  // SetLocalPosition.
  if (auto* follow = mark->GetComponent<InGameUIFollowTarget>())
    follow->SetTarget(actor, mark->position() - actor->position());
  // Ties the mark to the actor in the pool, so it goes back together with the actor without
  // passing through DespawnMark. The entry then outlives the mark, which the recorded generation
  // reveals.
  pools->AddToDespawnLink(actor, mark);
  InGame* root = InGame::Instance();
  mark->SetParent(root ? root->priorityEffects.Get() : nullptr, true);
  mark->SetLocalScale(base::Vector3(MarkScale, MarkScale, MarkScale));
  MarkEntry entry{engine::Ref<AIActor>(from), engine::Ref<engine::Transform>(mark),
                  pools->SpawnGeneration(mark), std::move(skill)};
  // An older mark is given back only if it is still the same hand-out; the entry is overwritten
  // either way, which keeps one for each actor.
  if (auto it = MarkDic.find(from); it != MarkDic.end()) {
    if (IsSameHandOut(it->second.mark.Get(), it->second.generation)) pools->Despawn(it->second.mark.Get());
    it->second = std::move(entry);
  } else {
    MarkDic.emplace(from, std::move(entry));
  }
}

// Gives back what SpawnMarkToActor took away. It does not end a running MarkRun, which has its own
// timer and handle.
void ActorMarkManager::DesposeTimer(AIActor* aiActor, bool force) {
  if (!aiActor) return;
  SetRotate(*aiActor, true);
  aiActor->CanAppliedForce = true;
  if (force) {
    // The skill is read before DespawnMark erases the entry that holds it. A mark spawned with a
    // null skill has no cool-down to reset.
    auto it = MarkDic.find(aiActor);
    if (it != MarkDic.end() && it->second.actor && it->second.skill) {
      if (auto* skills = dynamic_cast<SkillController*>(aiActor->skillController.Get()))
        skills->ResetSkillCoolTime(*it->second.skill);
    }
  }
  DespawnMark(aiActor);
}

void ActorMarkManager::DespawnMark(AIActor* from) {
  auto it = MarkDic.find(from);
  if (it == MarkDic.end()) return;
  // A mark that went back with its actor and was handed out again is another actor's now.
  if (IsSameHandOut(it->second.mark.Get(), it->second.generation)) {
    engine::Transform* mark = it->second.mark.Get();
    mark->SetParent(nullptr, true);
    // Pools() needs no test here, since IsSameHandOut returns true only when there is a pool.
    Pools()->Despawn(mark);
  }
  // The entry goes even when its mark was not despawned, so a stale one does not linger.
  MarkDic.erase(it);
}

bool ActorMarkManager::HasMark(const AIActor* actor) const {
  // An entry alone proves nothing, because the mark may have gone back with its actor while the
  // entry stayed.
  auto it = MarkDic.find(actor);
  return it != MarkDic.end() && IsSameHandOut(it->second.mark.Get(), it->second.generation);
}

// ---------------------------------------------------------------- speech

engine::Subscription ActorMarkManager::StartRandomSpeech(AIActor* actor) {
  if (!actor) return {};
  // One period is drawn for the whole interval, not for each line: a draw of 14 gives a try every
  // 14 seconds until the subscription ends.
  const float period = GameUtils::EngineRandom().Range(Second_RandomSpeech_Min, Second_RandomSpeech_Max);
  engine::Ref<ActorMarkManager> self(this);
  engine::Ref<AIActor> speaker(actor);
  engine::Subscription interval = engine::Interval(period, [self, speaker](int64_t) {
    // The effect switch is read at each tick, so changing it also affects chatter already running.
    if (!self || !speaker || GameEffectManager::CantShowETCEffect()) return;
    // A line already shown stays: chatter has no priority.
    self->AddBubble(speaker.Get(), SpeechBubbleType::Random, 2);
  });
  interval.AddTo(actor, engine::EndOn::Disable);
  return interval;
}

void ActorMarkManager::AddBubble(AIActor* from, SpeechBubbleType bubbleType, float sec) {
  AddBubbleAction(from, bubbleType, nullptr, sec);
}

void ActorMarkManager::AddBubbleAction(AIActor* from, SpeechBubbleType bubbleType,
                                       std::function<void()> action, float sec) {
  if (InGame::IsLogInGame && from) {
    InGame::InGameLog(
        base::Format("{0} OnDead - AddBubbleAction {1} {2}", from->name(), EnumToString(bubbleType), sec));
  }
  SpeechBubble* bubble = SetBubble(from, bubbleType, std::move(action));
  // On null SetBubble has already run the action on its own, so there is nothing to time and
  // running it here would run it twice.
  if (!bubble) return;
  bubble->timer.Dispose();
  bubble->timer = StartBubbleTimer(bubble, sec);
}

SpeechBubble* ActorMarkManager::SetBubble(AIActor* from, SpeechBubbleType bubbleType,
                                          std::function<void()> action) {
  if (!from) {
    Run(action);
    return nullptr;
  }
  // Example: while a Random line shows, a second Random request is dropped and its action runs at
  // once, whereas a Retreat first removes the line, which runs that line's action too.
  if (IsSpeeching(from)) {
    if (bubbleType != SpeechBubbleType::Retreat) {
      Run(action);
      return nullptr;
    }
    RemoveBubble(from);
  }
  // The lines are looked up before the spawn, so no pooled bubble is taken for an actor with
  // nothing to say.
  const std::vector<std::string> keys = SpeechBubble::GetLocalizeKeyList(from, bubbleType);
  if (keys.empty()) {
    RemoveBubble(from);
    Run(action);
    return nullptr;
  }
  SpeechBubble* bubble = Spawn(SpeechBubble::TemplateName, from);
  if (!bubble) {
    Run(action);
    return nullptr;
  }
  bubble->SetBubble(from, keys);
  // The bubble holds the action from here on. The timer or RemoveBubble, whichever comes first,
  // moves it out and runs it; RemoveAllBubble drops it.
  bubble->OnDespawnAction = std::move(action);
  return bubble;
}

engine::Subscription ActorMarkManager::AddBubble(AIActor* from, const std::string& text, float sec) {
  SpeechBubble* bubble = SetBubble(from, text);
  // The timer goes to the caller and not into bubble->timer, as AddBubbleAction does it;
  // StartBubbleTimer also binds it to the bubble being disabled.
  return bubble ? StartBubbleTimer(bubble, sec) : engine::Subscription();
}

engine::Subscription ActorMarkManager::AddBubble_Changeable(AIActor* from, const std::string& text,
                                                            float sec) {
  // A TextLength of 8 still takes the plain bubble; 9 takes the stretching one.
  SpeechBubble* bubble =
      TextLength(text) > ChangeableCharCount ? SetBubble_Changeable(from, text) : SetBubble(from, text);
  return bubble ? StartBubbleTimer(bubble, sec) : engine::Subscription();
}

engine::Subscription ActorMarkManager::AddIconBubble(AIActor* from, const std::string& iconKey, float sec) {
  SpeechBubble* bubble = SetIconBubble(from, iconKey);
  return bubble ? StartBubbleTimer(bubble, sec) : engine::Subscription();
}

SpeechBubble* ActorMarkManager::SetBubble(AIActor* from, const std::string& text) {
  if (!from) return nullptr;
  // Has to precede the spawn: Place overwrites the actor's entry, and the old bubble would be left
  // on screen with no entry pointing to it.
  RemoveBubble(from);
  SpeechBubble* bubble = Spawn(SpeechBubble::TemplateName, from);
  if (bubble) bubble->SetBubble(from, text);
  return bubble;
}

SpeechBubble* ActorMarkManager::SetBubble_Changeable(AIActor* from, const std::string& text) {
  if (!from) return nullptr;
  RemoveBubble(from);
  auto* bubble = dynamic_cast<SpeechBubble_Stretched*>(Spawn(SpeechBubble_Stretched::TemplateName, from));
  if (bubble) bubble->SetBubble_Changeable(from, text);
  return bubble;
}

SpeechBubble* ActorMarkManager::SetIconBubble(AIActor* from, const std::string& iconKey) {
  if (!from) return nullptr;
  RemoveBubble(from);
  SpeechBubble* bubble = Spawn(SpeechBubble::IconTemplateName, from);
  if (bubble) bubble->SetIcon(from, iconKey);
  return bubble;
}

SpeechBubble* ActorMarkManager::Spawn(std::string_view name, AIActor* from) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* t = pools ? pools->Spawn(name) : nullptr;
  if (!t) return nullptr;
  SpeechBubble* bubble = t->GetComponent<SpeechBubble>();
  // An object without the component is handed back at once, since no entry would track it.
  if (!bubble) {
    pools->Despawn(t);
    return nullptr;
  }
  // Enters the bubble in bubbleList as well, so the caller has only the content left to fill in.
  Place(bubble, from, pools->SpawnGeneration(t));
  return bubble;
}

void ActorMarkManager::Place(SpeechBubble* bubble, AIActor* from, uint64_t generation) {
  const base::Vector3 head = from->GetHead();
  // With the head at (0, 2, 0) this gives (-0.72, 2.15, 0.26). Unlike the mark's offset, x is not
  // mirrored by the model's facing and y is taken in full.
  base::Vector3 at(offset.x, offset.y + head.y, offset.z + head.z);
  const auto* bar = dynamic_cast<const HPSlider*>(from->hpSlider.Get());
  if (bar && bar->IsViewHP()) {
    // Over a shown bar rather than over the head.
    if (ActorSides::CheckHeroActorType(from->actorType)) {
      // With a bar offset y of 1.5 a hero's bubble sits at 0.4627 + 1.5 = 1.9627. The other branch
      // takes only x from offsetWithHP and uses twice the bar's offsetWithoutHeight for y and z.
      at = base::Vector3(offsetWithHP.x, offsetWithHP.y + bar->offset.y, offsetWithHP.z + bar->offset.z);
    } else {
      at = base::Vector3(offsetWithHP.x, 2 * bar->offsetWithoutHeight.y + bar->offset.y,
                         2 * bar->offsetWithoutHeight.z + bar->offset.z);
    }
    // Only the offsets over a bar are scaled by the actor: at a scale of 2, x goes from -0.72 to
    // -1.44. The head offset is used as it is.
    at = at * from->transform()->localScale().x;
  }
  bubble->currentOffset = at;
  bubble->actor = from;
  engine::Transform* t = bubble->transform();
  if (auto* follow = bubble->GetComponent<InGameUIFollowTarget>()) follow->SetTarget(from->transform(), at);
  if (std::optional<base::Quaternion> facingCamera = Billboard()) t->SetLocalRotation(*facingCamera);
  // The key is a bare pointer that is never dereferenced; the Ref inside the entry tells whether
  // the actor still exists.
  bubbleList[from] = BubbleEntry{engine::Ref<AIActor>(from), engine::Ref<SpeechBubble>(bubble), generation};
  InGame* root = InGame::Instance();
  t->SetParent(root ? root->speechBubbles.Get() : nullptr, true);
  t->SetLocalScale(base::Vector3(BubbleScale, BubbleScale, BubbleScale));
  InGamePoolsLink* pools = Pools();
  // Only an actor the pool counts as spawned can take its bubble back with it; for others the
  // timer or a removal has to do that.
  if (pools && pools->IsSpawned(from->transform())) pools->AddToDespawnLink(from->transform(), t);
}

engine::Subscription ActorMarkManager::StartBubbleTimer(SpeechBubble* bubble, float sec) {
  if (!bubble) return {};
  engine::Ref<ActorMarkManager> self(this);
  engine::Ref<SpeechBubble> ref(bubble);
  engine::Subscription timer = engine::Timer(sec, [self, ref] {
    if (!ref) return;
    // Moved out and cleared before it runs, so the RemoveBubble below finds no action left and it
    // runs once.
    std::function<void()> action = std::move(ref->OnDespawnAction);
    ref->OnDespawnAction = nullptr;
    Run(action);
    // Tested again because the action may have destroyed the manager or the bubble.
    if (!self || !ref) return;
    // RemoveBubble needs the speaker as its key. Once the speaker is gone, the entry can only be
    // found by comparing bubbles.
    if (AIActor* speaker = ref->actor.Get()) {
      self->RemoveBubble(speaker);
    } else if (InGamePoolsLink* pools = Pools(); pools && pools->IsSpawned(ref->transform())) {
      // The speaker is gone: the bubble goes back alone.
      std::erase_if(self->bubbleList, [&](const auto& e) { return e.second.bubble.Get() == ref.Get(); });
      pools->Despawn(ref->transform());
    }
  });
  // Disabling the bubble ends the timer, so one from an earlier use cannot cut short a later line
  // on the same object.
  timer.AddTo(bubble, engine::EndOn::Disable);
  return timer;
}

bool ActorMarkManager::IsSpeeching(const AIActor* actor) const { return GetSpeechBubble(actor) != nullptr; }

SpeechBubble* ActorMarkManager::GetSpeechBubble(const AIActor* actor) const {
  auto it = bubbleList.find(actor);
  if (it == bubbleList.end() || !it->second.actor || !it->second.bubble) return nullptr;
  return it->second.bubble.Get();
}

// The earlier type plays no part: a Retreat replaces even another Retreat. SetBubble applies the
// same rule inline.
bool ActorMarkManager::CheckPriority(SpeechBubbleType /*typeBefore*/, SpeechBubbleType typeAfter) {
  return typeAfter == SpeechBubbleType::Retreat;
}

void ActorMarkManager::RemoveBubble(AIActor* from) {
  auto it = bubbleList.find(from);
  if (it == bubbleList.end()) return;
  BubbleEntry entry = std::move(it->second);
  // Erased before the action runs, so an action that gives the same actor a new bubble adds a
  // fresh entry that this removal does not touch.
  bubbleList.erase(it);
  SpeechBubble* bubble = entry.bubble.Get();
  if (!bubble) return;
  InGamePoolsLink* pools = Pools();
  // This is 0 without a pool; the timer and the action are then still ended, but nothing is given
  // back.
  const uint64_t now = pools ? pools->SpawnGeneration(bubble->transform()) : 0;
  // Handed out again after going back with its actor: it speaks for another actor now.
  if (now != 0 && now != entry.generation) return;
  bubble->timer.Dispose();
  std::function<void()> action = std::move(bubble->OnDespawnAction);
  bubble->OnDespawnAction = nullptr;
  Run(action);
  // Read a second time because the action may itself have sent the bubble back or had it handed
  // out again. With 5 recorded and 6 reported now, the bubble stays.
  if (now != 0 && pools->SpawnGeneration(bubble->transform()) == entry.generation) {
    bubble->transform()->SetParent(nullptr, true);
    pools->Despawn(bubble->transform());
  }
}

void ActorMarkManager::RemoveAllBubble() {
  auto entries = std::move(bubbleList);
  // A moved-from map is left in an unspecified state, so it is emptied explicitly.
  bubbleList.clear();
  InGamePoolsLink* pools = Pools();
  for (auto& [actor, entry] : entries) {
    SpeechBubble* bubble = entry.bubble.Get();
    if (!bubble || !pools || !IsSameHandOut(bubble->transform(), entry.generation)) continue;
    bubble->timer.Dispose();
    // Dropped so that it cannot run later, when the same object speaks for another actor.
    bubble->OnDespawnAction = nullptr;
    bubble->transform()->SetParent(nullptr, true);
    pools->Despawn(bubble->transform());
  }
}

bool ActorMarkManager::AddRetreatBubble(AIActor* actor, float seconds, std::function<void()> onEnd) {
  AddBubbleAction(actor, SpeechBubbleType::Retreat, std::move(onEnd), seconds);
  // True even when no line was shown, because SetBubble has then run onEnd itself.
  return true;
}

void ActorMarkManager::OnDisable() { EndAllMarks(); }

// Does nothing more if OnDisable came first, as the list is then empty.
void ActorMarkManager::OnDestroy() { EndAllMarks(); }

void ActorMarkManager::Install() {
  RegisterTemplates();
  SpeechBubble::RegisterTemplates();
  ActorMarkLinks::Install();
  InGame::AddRootPart([](InGame& root) {
    if (root.actorMarkManager) return;
    // A manager already on the root's object is taken before a new one is added, so a root does
    // not get two.
    auto* marks = root.gameObject()->GetComponent<ActorMarkManager>();
    root.actorMarkManager = marks ? marks : root.gameObject()->AddComponent<ActorMarkManager>();
  });
}

void ActorMarkManager::RegisterTemplates() {
  engine::TemplateRegistry::Global().Register(Pooled(MarkTemplate), [](engine::GameObject& root) {
    root.AddComponent<InGameUIFollowTarget>();
    auto* sprite = engine::GameObject::Create("Mark", &root)->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "Icons/InGame/Ingame_ExclamationMark";
    sprite->sortingOrder = 100;
  });
}

void ActorMarkManager::UnregisterTemplates() {
  engine::TemplateRegistry::Global().Unregister(Pooled(MarkTemplate));
}

// ---------------------------------------------------------------- links

ActorMarkLinks& ActorMarkLinks::Link() {
  // Made on first use and kept for the rest of the run, so the raw pointers Install puts in the
  // slots stay valid.
  static ActorMarkLinks link;
  return link;
}

void ActorMarkLinks::Install() {
  if (!ActorOverhead::link) ActorOverhead::link = &Link();
  if (!SkillLinks::mark) SkillLinks::mark = &Link();
}

bool ActorMarkLinks::CantShowETCEffect() const { return GameEffectManager::CantShowETCEffect(); }

bool ActorMarkLinks::HasRandomSpeech(const AIActor* actor) const {
  // The same lookup SetBubble makes, so false means a Random line would get no bubble.
  return !SpeechBubble::GetLocalizeKeyList(actor, SpeechBubbleType::Random).empty();
}

engine::Subscription ActorMarkLinks::StartRandomSpeech(AIActor* actor) {
  ActorMarkManager* marks = ActorMarkManager::Current();
  return marks ? marks->StartRandomSpeech(actor) : engine::Subscription();
}

engine::Subscription ActorMarkLinks::AddBubble(AIActor* actor, const std::string& text, float seconds) {
  ActorMarkManager* marks = ActorMarkManager::Current();
  return marks ? marks->AddBubble(actor, text, seconds) : engine::Subscription();
}

engine::Subscription ActorMarkLinks::AddBubble_Changeable(AIActor* actor, const std::string& text,
                                                          float seconds) {
  ActorMarkManager* marks = ActorMarkManager::Current();
  return marks ? marks->AddBubble_Changeable(actor, text, seconds) : engine::Subscription();
}

engine::Subscription ActorMarkLinks::AddIconBubble(AIActor* actor, const std::string& iconKey,
                                                   float seconds) {
  ActorMarkManager* marks = ActorMarkManager::Current();
  return marks ? marks->AddIconBubble(actor, iconKey, seconds) : engine::Subscription();
}

void ActorMarkLinks::RemoveBubble(AIActor* actor) {
  if (ActorMarkManager* marks = ActorMarkManager::Current()) marks->RemoveBubble(actor);
}

base::Vector3 ActorMarkLinks::HeroHPSliderOffset() const {
  return HeroLinks::stage ? HeroLinks::stage->OffsetHPSlider()
                          : MonsterManagerValuesLink::DefaultHPSliderOffset(GameDefine::MonsterGrade::Normal);
}

base::Vector3 ActorMarkLinks::MonsterHPSliderOffset(const AIActor* monster) const {
  // The cast also gives null for a null actor, so anything that is not a Monster gets the Normal
  // grade's offset.
  const auto* m = dynamic_cast<const Monster*>(monster);
  return MonsterStageLinks::HPSliderOffset(m ? m->monsterGrade : GameDefine::MonsterGrade::Normal);
}

std::string ActorMarkLinks::NickName() const {
  const auto* hero = dynamic_cast<const Player*>(InGame::player());
  return hero ? hero->NickName() : std::string();
}

base::Quaternion ActorMarkLinks::CameraFacing() const {
  return Billboard().value_or(base::Quaternion::identity());
}

void ActorMarkLinks::SpawnMarkToActor(AIActor* actor, double /*seconds*/) {
  // The seconds are ignored; the wait lasts MarkDuration. Without skill or callbacks, only the
  // mark and the hold on turning and pushes remain.
  if (ActorMarkManager* marks = ActorMarkManager::Current()) marks->SpawnMarkToActor(actor, nullptr, {}, {});
}

bool ActorMarkLinks::SpawnMarkToActor(AIActor* actor, std::shared_ptr<const Data_Skill> skill,
                                      std::function<void()> onNext, std::function<void()> onComplete,
                                      double /*seconds*/) {
  ActorMarkManager* marks = ActorMarkManager::Current();
  // On false neither callback has been kept or run, so the wait is still the caller's.
  if (!marks) return false;
  marks->SpawnMarkToActor(actor, std::move(skill), std::move(onNext), std::move(onComplete));
  return true;
}

}  // namespace halvane
