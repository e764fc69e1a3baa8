/*
 * Connects the hero side to the skill code and the template registry at start-up. The behaviour
 * link is a function static, so the pointer stored in its slot stays valid to the end of the
 * program. Its calls are passed on to the hero or the current party manager when they are made.
 */
#include "battle/heroes/HeroesInstall.h"

#include <string>

#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/PlayerTemplate.h"
#include "battle/skills/SkillLinks.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"

namespace halvane {

namespace {

// What behaviour skills ask of the heroes: the rush target and the party camera's glide.
class HeroSkillBehaviour final : public SkillBehaviourLink {
 public:
  AIActor* GetPriorityRushTarget(AIActor* hero) override {
    auto* player = dynamic_cast<Player*>(hero);
    // A null or non-Player actor has no rush target.
    return player ? player->GetPriorityRushTarget() : nullptr;
  }
  void SetPlayerCameraSmoothness(float horizontal, float vertical, float seconds) override {
    // With no party running the glide request is dropped.
    if (PlayerManager* party = PlayerManager::Current())
      party->SetPlayerCameraSmoothness(horizontal, vertical, seconds, nullptr);
  }
};

}  // namespace

void InstallHeroes() {
  static HeroSkillBehaviour behaviour;
  SkillLinks::behaviour = &behaviour;
  PlayerTemplate::Register();
  OtherPlayerTemplate::Register();
  engine::TemplateRegistry::Global().Register(
      std::string(PlayerManagerTemplatePath),
      [](engine::GameObject& root) { root.AddComponent<PlayerManager>(); });
}

}  // namespace halvane
