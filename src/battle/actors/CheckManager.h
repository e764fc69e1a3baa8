#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace halvane {

class AIActor;
struct MSP_Shot_Bullet;

// The object tags of the actors and of the obstacle blocks, and the tests on them.
struct CheckManager {
  enum class Tag { Allies = 0, Enemies = 1 };

  static inline const std::vector<std::string> AllyTagList{"Player", "Supporter"};
  static inline const std::vector<std::string> MonsterTagList{"Monster"};
  static inline const std::string Map_Object_Block_5 = "Map_Object_Block_5";
  static inline const std::string Map_Object_Block_7 = "Map_Object_Block_7";
  static inline const std::string Map_Object_Block_5000 = "Map_Object_Block_5000";

  // The object carries an actor tag (ally or monster).
  static bool CheckTagActor(const engine::GameObject* object);
  // The same, but the excepted tag never matches; an empty one excludes nothing.
  static bool CheckTagActor(const engine::GameObject* object, std::string_view exceptTag);
  // Allies: an ally tag; Enemies: a monster tag.
  static bool CheckTag(Tag tag, const engine::GameObject* object);
  // Relative to the asker: a monster asker sees the two lists the other way round.
  static bool CheckTag(Tag tag, const AIActor* asker, const engine::GameObject* object);
  // Whether the bullet passes the obstacle block: its first obstacle reaction decides for the
  // ordinary blocks, its second for the "Map_Object_Block_5000" ones, and the
  // "Map_Object_Block_7" blocks let every bullet with a reaction list through.
  static bool CheckObjectPenetrate(const engine::GameObject* object, const MSP_Shot_Bullet& bullet);
};

}  // namespace halvane
