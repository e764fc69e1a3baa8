#include "battle/heroes/PlayerTemplate.h"

#include <string>
#include <vector>

#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace halvane {

namespace {

std::vector<std::function<void(engine::GameObject&)>>& Parts() {
  static std::vector<std::function<void(engine::GameObject&)>> parts;
  return parts;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
  return engine::GameObject::Create(name, &parent);
}

}  // namespace

void PlayerTemplate::AddPart(std::function<void(engine::GameObject& root)> part) {
  Parts().push_back(std::move(part));
}

void PlayerTemplate::ClearParts() { Parts().clear(); }

void PlayerTemplate::Build(engine::GameObject& root) {
  engine::GameObject* rotate = Child(root, "RotatePos");
  Child(root, "ModelPos");
  Child(*rotate, "FirePos");
  engine::GameObject* direction = Child(root, "DirPos");
  engine::GameObject* camera = Child(root, "VirtualTarget");
  // The other components first: the hero takes them when it wakes.
  for (const auto& part : Parts()) part(root);
  root.AddComponent<PlayerCollider>();
  PlayerController* controller = root.AddComponent<PlayerController>();
  Player* player = root.AddComponent<Player>();
  player->DirPos = direction->transform();
  player->virtualTarget = camera->transform();
  controller->player = player;
}

void PlayerTemplate::Register() {
  engine::TemplateRegistry::Global().Register(std::string(Path),
                                              [](engine::GameObject& root) { Build(root); });
}

}  // namespace halvane
