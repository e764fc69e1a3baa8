/*
 * Builds the pooled hero objects when the template registry asks for one of their paths. Other
 * subsystems first hand in part functions, which are kept in one list shared by the player and AI
 * templates. A build then creates the child objects, runs the parts, and adds the controller, the
 * hero and last the AI agent. That order matters because components look each other up when they
 * wake.
 */
#include "battle/heroes/PlayerTemplate.h"

#include <string>
#include <vector>

#include "battle/actors/AIAgent.h"
#include "battle/heroes/HeroEffects.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/OtherPlayerController.h"
#include "battle/heroes/OtherPlayerSkillController.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace halvane {

namespace {

// A static inside the function is created on first use, so parts can be added even while other
// files' globals are still being initialised.
std::vector<std::function<void(engine::GameObject&)>>& Parts() {
  static std::vector<std::function<void(engine::GameObject&)>> parts;
  return parts;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
  return engine::GameObject::Create(name, &parent);
}

}  // namespace

// Parts run in the order they were added, and only for objects built afterwards.
void PlayerTemplate::AddPart(std::function<void(engine::GameObject& root)> part) {
  Parts().push_back(std::move(part));
}

void PlayerTemplate::ClearParts() { Parts().clear(); }

void PlayerTemplate::BuildCommon(engine::GameObject& root) {
  engine::GameObject* rotate = Child(root, "RotatePos");
  Child(root, "ModelPos");
  Child(*rotate, "FirePos");
  Child(root, "DirPos");
  Child(root, "VirtualTarget");
  // The other components first: the hero takes them when it wakes.
  for (const auto& part : Parts()) part(root);
  // The appear and vanish effects, unless a part brought its own.
  if (!root.GetComponent<PlayerEffectLink>()) root.AddComponent<PlayerWarpEffect>();
  root.AddComponent<PlayerCollider>();
}

namespace {

template <class Hero, class Controller>
void BuildHero(engine::GameObject& root) {
  PlayerTemplate::BuildCommon(root);
  // The controller precedes the hero so that the waking hero can find it. Its own player link has
  // to wait until the hero exists.
  Controller* controller = root.AddComponent<Controller>();
  Hero* hero = root.AddComponent<Hero>();
  hero->DirPos = root.transform()->Find("DirPos");
  hero->virtualTarget = root.transform()->Find("VirtualTarget");
  controller->player = hero;
  // The hero's fight on its own (auto play, AI heroes): the state machine finds the hero when it
  // wakes, so it comes after it.
  Child(root, "AIAgent")->AddComponent<AIAgent>();
}

}  // namespace

void PlayerTemplate::Build(engine::GameObject& root) { BuildHero<Player, PlayerController>(root); }

void OtherPlayerTemplate::Build(engine::GameObject& root) {
  // Added before the common parts run, so that a part adding a caster can see this one is already
  // there.
  root.AddComponent<OtherPlayerSkillController>();
  BuildHero<OtherPlayer, OtherPlayerController>(root);
}

void OtherPlayerTemplate::Register() {
  // Both paths share one build; supporters and other AI heroes start as identical objects.
  for (std::string_view path : {SupportPath, Path})
    engine::TemplateRegistry::Global().Register(std::string(path),
                                                [](engine::GameObject& root) { Build(root); });
}

void PlayerTemplate::Register() {
  engine::TemplateRegistry::Global().Register(std::string(Path),
                                              [](engine::GameObject& root) { Build(root); });
}

}  // namespace halvane
