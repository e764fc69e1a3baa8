#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/network/NetworkView.h"

namespace halvane {

// The object pool handed to the room: every object the room creates for other clients comes
// from the game's "InGamePools/" templates, and goes back through the owner that made it (the
// party manager for heroes, the summon manager for summoned objects, the pool for the rest).
class PhotonPools final : public engine::NetworkObjectPool {
 public:
  static constexpr std::string_view ResourceFolder = "InGamePools/";

  // A template id with a folder part is made from the template of its last part only.
  engine::GameObject* Instantiate(std::string_view templateId, const base::Vector3& position,
                                  const base::Quaternion& rotation) override;
  void Destroy(engine::GameObject* object) override;

  static std::string_view TemplateName(std::string_view templateId);

  // The roads an object takes back, by what it is; unset: the running stage's party manager
  // and summon manager.
  std::function<void(engine::GameObject&)> destroyAIHero, destroyHero, destroySummon;

 private:
  std::vector<engine::Ref<engine::GameObject>> made_;
};

}  // namespace halvane
