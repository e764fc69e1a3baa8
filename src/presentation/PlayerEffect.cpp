/*
 * Takes a costume's two footprint trails from the in-game pools, hangs them under FootPrintPos and
 * switches their particles between ordinary and swamp ground. Init_Costume picks the names and
 * respawns the trails when needed; after that ViewFootPrint and SetFootPrint work only on the
 * spawned pair. IsView and currentFootPrint are kept apart, so the ground can change while the
 * trails are off. FootPrintSwitch brings in the floor changes from the maps.
 */
#include "presentation/PlayerEffect.h"

#include <vector>

#include "battle/actors/AIActor.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// An empty name and "0" both mean that no effect is given, so the default name stays in force.
bool IsNone(const base::Text& name) { return name.str().empty() || name.str() == "0"; }

// Where a trail hangs under the hero's footprint anchor.
const base::Vector3 kTrailOffset(0, 0, -0.653f);

void ReportMissingCostume(const std::string& key) {
  GameUtils::ReportKeyNotFound("PlayerEffect: no costume record for the footprints of " + key);
}

}  // namespace

// ---- Effect_FootPrint ----

void Effect_FootPrint::OnOffParticleLoop(bool onOff) {
  PlayerEffect::OnOffParticleLoop(FX_FootPrint_List, onOff);
}

void PlayerEffect::OnOffParticleLoop(const std::vector<engine::Ref<engine::ParticleSystem>>& list,
                                     bool onOff) {
  for (const engine::Ref<engine::ParticleSystem>& system : list) {
    if (!system) continue;
    system->loop = onOff;
    // A system already emitting is left alone, so repeated calls with true do not restart it.
    if (onOff && !system->isEmitting()) system->Play();
  }
}

// ---- PlayerEffect ----

void PlayerEffect::Awake() {
  // An anchor set by the template wins, then a child of that name; only when both are missing is
  // one created.
  if (!FootPrintPos) {
    engine::Transform* found = transform()->Find("FootPrintPos");
    FootPrintPos = found ? found->gameObject() : engine::GameObject::Create("FootPrintPos", gameObject());
  }
}

void PlayerEffect::Init(const std::string& costumeKey) {
  PlayerWarpEffect::Init(costumeKey);
  Init_Costume(costumeKey);
  DespawnAura();
}

void PlayerEffect::Init_Costume(const std::string& key) {
  // Starts from the defaults, so an unknown costume, a short list or an empty entry still yields
  // two names. A FootPrintFX of {"FX_A", "0"} gives FX_A on ordinary ground and the default swamp
  // trail.
  std::string ordinary = DefaultFootPrint;
  std::string swamp = DefaultFootPrint_Swamp;
  const MSP_Costume* costume = nullptr;
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& table = rows->Rows<MSP_Costume>();
    if (auto row = table.find(key); row != table.end() && row->second) costume = &*row->second;
  }
  if (costume) {
    const base::List<base::Text>& list = costume->FootPrintFX;
    if (list && !list->empty() && !IsNone((*list)[0])) ordinary = (*list)[0].str();
    if (list && list->size() >= 2 && !IsNone((*list)[1])) swamp = (*list)[1].str();
  } else {
    ReportMissingCostume(key);
  }
  // With the ordinary name unchanged and both trails alive, the pair is kept and the pools are not
  // touched. A missing trail fails the test and leads to a respawn.
  if (ordinary == Key_FootPrint && FX_FootPrint && FX_FootPrint_Swamp) return;
  Key_FootPrint = ordinary;
  Key_FootPrint_Swamp = swamp;
  DespawnFootprintEffects();
  SpawnTrails(ordinary, swamp);
}

void PlayerEffect::Init_Decoration(const std::string& key) {
  ReportMissingCostume(key);
  Key_FootPrint = DefaultFootPrint;
  Key_FootPrint_Swamp = DefaultFootPrint_Swamp;
  DespawnFootprintEffects();
  SpawnTrails(Key_FootPrint, Key_FootPrint_Swamp);
}

// Overwrites both references without returning the old objects, so callers run
// DespawnFootprintEffects first. Each trail is spawned on its own: one may be null while the other
// works.
void PlayerEffect::SpawnTrails(const std::string& ordinary, const std::string& swamp) {
  InGamePoolsLink* pools = Pools();
  if (!pools || !FootPrintPos) return;
  auto spawn = [&](const std::string& name) -> Effect_FootPrint* {
    engine::Transform* object = pools->Spawn(name, false);
    Effect_FootPrint* trail = object ? object->GetComponent<Effect_FootPrint>() : nullptr;
    if (!trail) {
      // No trail template: the trail stays missing and the object goes back.
      if (object) pools->Despawn(object);
      return nullptr;
    }
    InGame::SetLayerRecursively(object->gameObject(), false);
    // Parented first, then given its local pose, so whatever pose the pooled object had before
    // does not carry over.
    object->SetParent(FootPrintPos->transform(), false);
    object->SetLocalPosition(kTrailOffset);
    object->SetLocalScale(base::Vector3::one());
    object->SetLocalRotation(base::Quaternion::identity());
    return trail;
  };
  FX_FootPrint = spawn(ordinary);
  FX_FootPrint_Swamp = spawn(swamp);
}

void PlayerEffect::ViewFootPrint(bool onOff) {
  PlayerWarpEffect::ViewFootPrint(onOff);
  if (IsView == onOff) return;
  // Must be set before SetFootPrint below, which returns early while IsView is false.
  IsView = onOff;
  if (onOff) {
    SetFootPrint(currentFootPrint);
    return;
  }
  // Off: the particles out run their course.
  if (FX_FootPrint) FX_FootPrint->OnOffParticleLoop(false);
  if (FX_FootPrint_Swamp) FX_FootPrint_Swamp->OnOffParticleLoop(false);
}

void PlayerEffect::SetFootPrint(FootPrintType printType) {
  // Stored ahead of the checks, so a change of ground while the trails are off is not lost: if
  // Swamp arrives then, the next ViewFootPrint(true) starts the swamp trail.
  currentFootPrint = printType;
  Effect_FootPrint* ordinary = FX_FootPrint.Get();
  if (!IsView || !ordinary) return;
  Effect_FootPrint* swamp = FX_FootPrint_Swamp.Get();
  // Trails are switched on here but not off: leaving one only ends its looping, so particles
  // already out can fade on an active object.
  auto show = [](Effect_FootPrint* trail) {
    if (!trail->gameObject()->activeSelf()) trail->gameObject()->SetActive(true);
  };
  // Without a swamp trail the ordinary one serves on both kinds of ground.
  if (!swamp) {
    show(ordinary);
    ordinary->OnOffParticleLoop(true);
    return;
  }
  if (printType == FootPrintType::Swamp) {
    show(swamp);
    ordinary->OnOffParticleLoop(false);
    swamp->OnOffParticleLoop(true);
    return;
  }
  show(ordinary);
  ordinary->OnOffParticleLoop(true);
  swamp->OnOffParticleLoop(false);
}

void PlayerEffect::DespawnFootprintEffects() {
  if (!FootPrintPos) return;
  if (InGamePoolsLink* pools = Pools()) {
    // The children are copied first, because returning one to the pool may take it off the anchor
    // and shift the indices of the rest.
    std::vector<engine::Transform*> children;
    engine::Transform* anchor = FootPrintPos->transform();
    for (int32_t i = 0; i < anchor->childCount(); ++i) children.push_back(anchor->GetChild(i));
    for (engine::Transform* child : children)
      if (pools->IsSpawned(child)) pools->Despawn(child);
  }
  // Cleared even when there are no pools, so the early return in Init_Costume cannot take old
  // trails for current ones.
  FX_FootPrint = nullptr;
  FX_FootPrint_Swamp = nullptr;
}

// AuraDeco keeps its reference; the IsSpawned check stops a second call from returning the same
// object again.
void PlayerEffect::DespawnAura() {
  InGamePoolsLink* pools = Pools();
  if (pools && AuraDeco && pools->IsSpawned(AuraDeco->transform())) pools->Despawn(AuraDeco->transform());
}

// ---- the maps' footprint link ----

FootPrintSwitch& FootPrintSwitch::Link() {
  static FootPrintSwitch link;
  return link;
}

// An actor that is null or has no PlayerEffect is ignored, and any type other than Swamp counts as
// Base.
void FootPrintSwitch::SetFootPrint(AIActor* actor, MapPresentationLink::FootPrintType type) {
  auto* effect = actor ? actor->GetComponent<PlayerEffect>() : nullptr;
  if (!effect) return;
  effect->SetFootPrint(type == MapPresentationLink::FootPrintType::Swamp ? PlayerEffect::FootPrintType::Swamp
                                                                         : PlayerEffect::FootPrintType::Base);
}

}  // namespace halvane
