// The in-game root's per-load resets: what a stage, step or room load clears before the stage
// owner sets the new stage up.
#include <exception>
#include <string>
#include <vector>

#include "battle/actors/AIObjectManager.h"
#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "data/save/UserSecureDataManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "world/monsters/AggroSystem.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

std::vector<engine::Ref<engine::GameObject>> ChildrenOf(engine::Transform* parent) {
  std::vector<engine::Ref<engine::GameObject>> children;
  if (!parent) return children;
  for (int32_t i = 0; i < parent->childCount(); ++i) children.emplace_back(parent->GetChild(i)->gameObject());
  return children;
}

}  // namespace

void InGame::ResetEffects() {
  // Taken as one list first: giving an object back changes its parent's children.
  std::vector<engine::Ref<engine::GameObject>> objects;
  for (engine::Transform* parent :
       {hitTexts.Get(), gameEffectsTransform.Get(), hitFX.Get(), projectileTransform.Get()})
    for (engine::Ref<engine::GameObject>& child : ChildrenOf(parent)) objects.push_back(std::move(child));
  InGamePoolsLink* pools = Pools();
  for (const engine::Ref<engine::GameObject>& ref : objects) {
    engine::GameObject* object = ref.Get();
    if (!object) continue;
    object->transform()->SetParent(nullptr);
    if (pools && pools->IsSpawned(object->transform())) {
      pools->Despawn(object->transform());
    } else {
      object->SetActive(false);
    }
  }
}

void InGame::Init_Stage(bool clearData) {
  ResetEffects();
  AggroSystem::ClearAggroData();
  if (indicatorManager) indicatorManager->RemoveAllTarget();
  ClearInteractionUpdate_ExceptCurrentPlayer();
  if (clearData)
    if (UserSecureDataManager* store = StageDataLinks::Instance().UserData()) store->InitStageLoadData();
}

void InGame::Init_Projectiles() {
  InGamePoolsLink* pools = Pools();
  if (!pools) return;
  for (const engine::Ref<engine::GameObject>& ref : ChildrenOf(projectileTransform.Get()))
    if (engine::GameObject* object = ref.Get(); object && pools->IsSpawned(object->transform()))
      pools->Despawn(object->transform());
}

void InGame::Init_Monster() {
  try {
    if (auto* monsters = dynamic_cast<MonsterManager*>(monsterManager.Get())) {
      monsters->DespawnAll();
      monsters->Init();
    }
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("InGame Init_Monster: ") + e.what());
  }
}

void InGame::Init_AIObjects() {
  engine::GameObject* holder = aiObjectManager ? aiObjectManager->gameObject() : gameObject();
  if (auto* objects = holder->GetComponent<AIObjectManager>()) objects->DespawnAll();
}

void InGame::Init_Items() {
  Init_AIObjects();
  Init_Monster();
  Init_Projectiles();
  PvPAIDatas.clear();
}

}  // namespace halvane
