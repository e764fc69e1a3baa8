// The in-game template the lobby instantiates at its first stage start.
#include <string>

#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/SkillManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

void InGame::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(std::string(TemplatePath), [](engine::GameObject& object) {
    auto* root = object.AddComponent<InGame>();
    root->playerManager = object.AddComponent<PlayerManager>();
    root->monsterManager = object.AddComponent<MonsterManager>();
    // The AI-object reset finds this one beside the root.
    object.AddComponent<AIObjectManager>();
    root->stageManager = object.AddComponent<StageManager>();
    // The stage-start manager (saved potions, start buffs); a root part may have added it already.
    root->skillManager = object.GetOrAddComponent<SkillManager>();
    GameResultManager::AttachTo(*root);
  });
}

}  // namespace halvane
