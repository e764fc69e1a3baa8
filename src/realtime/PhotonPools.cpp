/*
 * Builds and takes back the objects a room creates. Instantiate copies a template under the pool
 * root and records the copy in made_. Destroy chooses the way back by searching the object's name
 * for hero and summon markers; a name with none of them is checked against the pool and then
 * against made_. Heroes and summons lose their buffered room calls before their owner, or the hook
 * set in its place, receives them.
 */
#include "realtime/PhotonPools.h"

#include "battle/actors/AIObject.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/heroes/OtherPlayer.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "realtime/RoomClient.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Null without a hub or its pools; Instantiate then passes a null parent.
engine::Transform* PoolRoot() {
  Core* core = Core::Instance();
  return core && core->inGamePools ? core->inGamePools->transform() : nullptr;
}

// The buffered calls of an object's view are no use once the object is gone.
void RemoveBufferedCalls(engine::GameObject* object) {
  auto* view = object->GetComponent<engine::NetworkView>();
  // The cast gives null when the current room is not a RoomClient, and then nothing is removed.
  auto* room = dynamic_cast<RoomClient*>(&engine::NetworkRoom::Current());
  if (view && room) room->RemoveRPCs(view->viewID());
}

PlayerManager* RunningPlayerManager() {
  InGame* inGame = InGame::Instance();
  return inGame ? dynamic_cast<PlayerManager*>(inGame->playerManager.Get()) : nullptr;
}

}  // namespace

// "InGamePools/Player" gives "Player"; an id without a slash comes back whole. The result points
// into the caller's characters, so Instantiate copies it into a string.
std::string_view PhotonPools::TemplateName(std::string_view templateId) {
  const size_t slash = templateId.rfind('/');
  return slash == std::string_view::npos ? templateId : templateId.substr(slash + 1);
}

engine::GameObject* PhotonPools::Instantiate(std::string_view templateId, const base::Vector3& position,
                                             const base::Quaternion& rotation) {
  const std::string name(TemplateName(templateId));
  GameUtils::Log("PhotonPools / Instantiate / " + name);
  const std::string path = std::string(ResourceFolder) + name;
  engine::InstantiateOptions options;
  options.parent = PoolRoot();
  engine::GameObject* object = engine::Instantiate(path, options);
  if (!object) {
    GameUtils::Warning("InGamePools Spawn Fail : " + name);
    return nullptr;
  }
  // Made outside the pool's reuse: a fresh, inactive copy that the room switches on.
  object->SetActive(false);
  // The local reset replaces the template's own scale. The world pose must come last, since the
  // reset would overwrite it.
  engine::Transform* t = object->transform();
  t->SetLocalPosition(base::Vector3::zero());
  t->SetLocalRotation(base::Quaternion::identity());
  t->SetLocalScale(base::Vector3::one());
  t->SetPositionAndRotation(position, rotation);
  made_.push_back(engine::Ref<engine::GameObject>(object));
  return object;
}

void PhotonPools::Destroy(engine::GameObject* object) {
  if (!object) return;
  const std::string name = object->name();
  GameUtils::Log("PhotonPools / Destroy / " + name);
  try {
    // Tested before "Player", which this name also contains: in the other order an AI hero would
    // take the branch below.
    if (name.find("OtherPlayer_AI") != std::string::npos) {
      RemoveBufferedCalls(object);
      if (destroyAIHero)
        destroyAIHero(*object);
      else if (PlayerManager* party = RunningPlayerManager())
        party->DestroyPlayer(object->GetComponent<OtherPlayer>(), true);
      return;
    }
    if (name.find("Player") != std::string::npos) {
      RemoveBufferedCalls(object);
      if (destroyHero)
        destroyHero(*object);
      else if (PlayerManager* party = RunningPlayerManager())
        party->DestroyPlayer(object->GetComponent<Player>(), true);
      return;
    }
    if (name.find("AIObject") != std::string::npos) {
      RemoveBufferedCalls(object);
      auto* summoned = object->GetComponent<AIObject>();
      if (destroySummon)
        destroySummon(*object);
      else if (AIObjectManager* manager = AIObjectManager::registered; manager && summoned)
        manager->DestroyObject(*summoned);
      return;
    }
  } catch (const std::exception& e) {
    // An exception from an owner stops here instead of reaching the room, and the pool steps below
    // are not tried.
    GameUtils::LogException(e);
    return;
  }
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  // What the pool handed out goes back to it. A copy made here for the room is destroyed: left
  // in place it would stay in the world after its owner took it away. Anything else is left
  // as it is.
  if (pools && pools->IsSpawned(object->transform())) {
    pools->Despawn(object->transform());
    return;
  }
  // Heroes and summons return earlier without leaving made_, so entries whose object is gone are
  // swept out here.
  std::erase_if(made_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  for (auto it = made_.begin(); it != made_.end(); ++it) {
    if (it->Get() != object) continue;
    // Erasing invalidates the iterator, so the loop must end with this match.
    made_.erase(it);
    engine::Destroy(object);
    return;
  }
}

}  // namespace halvane
