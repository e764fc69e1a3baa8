/*
 * Assembles the monster object and ties the monster code into the rest of the game. Register hands
 * Build to the global template registry, lets the monster manager register its own template,
 * installs the link through which the maps reach waves and spawners, and adds a path-following
 * part to the hero template. Build creates the child objects first and then the components that
 * refer to them.
 */
#include "world/monsters/MonsterTemplate.h"

#include <string>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/PlayerTemplate.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/navigation/Seeker.h"
#include "engine/network/NetworkView.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterManager.h"
#include "world/monsters/MonsterWaves.h"
#include "world/monsters/NavigationController.h"

namespace halvane {

// Adds everything without looking for what is already there, so it expects a bare root.
void MonsterTemplate::Build(engine::GameObject& root) {
  root.SetTag("Monster");
  engine::GameObject* model = engine::GameObject::Create("modelPos", &root);
  engine::GameObject* rotate = engine::GameObject::Create("RotatePos", &root);
  // Parented to RotatePos instead of the root, so turning that child carries the fire point round
  // with it.
  engine::GameObject* fire = engine::GameObject::Create("FirePos", rotate);
  engine::GameObject* effect = engine::GameObject::Create("EffectPos", &root);
  engine::GameObject* corpse = engine::GameObject::Create("deadBody", &root);
  corpse->AddComponent<engine::SpriteRenderer>();
  corpse->SetActive(false);
  auto* monster = root.AddComponent<Monster>();
  monster->modelPos = model->transform();
  monster->rotationPos = rotate->transform();
  monster->SetFirePos(fire->transform());
  monster->effectPos = effect->transform();
  monster->deadBody = corpse->transform();
  root.AddComponent<MonsterSkillController>();
  root.AddComponent<MonsterShotController>();
  root.AddComponent<MonsterModelAnimationController>();
  // The follower's Awake looks up the seeker and the avoidance agent on its own object, so both
  // are attached before it. Without the seeker it requests no path, and without the agent it gets
  // no movement.
  root.AddComponent<engine::Seeker>();
  root.AddComponent<engine::AvoidanceAgent>();
  root.AddComponent<monsters::NavigationController>();
  root.AddComponent<engine::NetworkView>();
  engine::GameObject::Create("AIAgent", &root)->AddComponent<AIAgent>();
}

void MonsterTemplate::Register() {
  engine::TemplateRegistry::Global().Register(std::string(Path),
                                              [](engine::GameObject& root) { Build(root); });
  MonsterManager::RegisterTemplate();
  // The room maps arm and build their wave managers through the monsters.
  MonsterWavesMapLink::Install();
  // Heroes walk the rooms with the same path follower as the monsters (their auto play, the
  // supporters following their leader).
  PlayerTemplate::AddPart([](engine::GameObject& root) {
    // The unqualified name is the base type in halvane, so a follower of another derived kind also
    // counts and no second one is added.
    if (root.GetComponent<NavigationController>()) return;
    if (!root.GetComponent<engine::Seeker>()) root.AddComponent<engine::Seeker>();
    if (!root.GetComponent<engine::AvoidanceAgent>()) root.AddComponent<engine::AvoidanceAgent>();
    root.AddComponent<monsters::NavigationController>();
  });
}

}  // namespace halvane
