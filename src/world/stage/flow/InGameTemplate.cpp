// The in-game template the lobby instantiates at its first stage start.
#include <string>
#include <vector>

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/PlayerManager.h"
#include "battle/heroes/SkillManager.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/tilemap/TileSet.h"
#include "world/maps/TileMapSerializer.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

// The root's view of the summoned and map objects: those of the battle layer's object manager
// beside it.
class InGameAIObjects : public AIObjectManagerLink {
 public:
  engine::Ref<AIObjectManager> objects;
  std::vector<engine::Ref<AIActor>> AiObjects() const override {
    std::vector<engine::Ref<AIActor>> out;
    if (objects)
      for (const auto& object : objects->AiObjects) out.emplace_back(object.Get());
    return out;
  }
};

std::shared_ptr<const engine::TileSet>& RoomTiles() {
  static std::shared_ptr<const engine::TileSet> tiles;
  return tiles;
}
}  // namespace

void InGame::SetRoomTileSet(std::shared_ptr<const engine::TileSet> tiles) { RoomTiles() = std::move(tiles); }

void InGame::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(std::string(TemplatePath), [](engine::GameObject& object) {
    auto* root = object.AddComponent<InGame>();
    root->playerManager = object.AddComponent<PlayerManager>();
    root->monsterManager = object.AddComponent<MonsterManager>();
    // The AI-object reset and the summons find this one beside the root.
    auto* view = object.AddComponent<InGameAIObjects>();
    view->objects = object.AddComponent<AIObjectManager>();
    root->aiObjectManager = view;
    auto* owner = object.AddComponent<StageManager>();
    root->stageManager = owner;
    // The rooms are built from their records with the content's tile set.
    if (RoomTiles()) {
      auto* serializer =
          engine::GameObject::Create("TileMapSerializer", &object)->AddComponent<TileMapSerializer>();
      serializer->deserialize_tileset = RoomTiles();
      owner->TileMapSerializer = serializer;
    }
    // The stage-start manager (saved potions, start buffs); a root part may have added it already.
    root->skillManager = object.GetOrAddComponent<SkillManager>();
    GameResultManager::AttachTo(*root);
  });
}

}  // namespace halvane
