#include "battle/heroes/HeroesInstall.h"

#include <string>

#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/PlayerTemplate.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"

namespace halvane {

void InstallHeroes() {
  PlayerTemplate::Register();
  OtherPlayerTemplate::Register();
  engine::TemplateRegistry::Global().Register(
      std::string(PlayerManagerTemplatePath),
      [](engine::GameObject& root) { root.AddComponent<PlayerManager>(); });
}

}  // namespace halvane
