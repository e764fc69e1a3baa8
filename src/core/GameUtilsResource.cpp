/*
 * Loads object templates and element icons in coroutines that wait one frame, then either return a
 * new object or log an error and throw ResourceNotFound.
 */
#include "core/GameUtilsResource.h"

#include "common/GameUtilsLog.h"

namespace halvane::GameUtils {

// src is taken by value so that the coroutine frame owns the text across the suspension; a view
// could dangle by the time it is read.
engine::Task<engine::GameObject*> GetResource(std::string src) {
  co_await engine::NextFrame();
  engine::GameObject* instance =
      engine::TemplateRegistry::Global().Contains(src) ? engine::Instantiate(src) : nullptr;
  if (!instance) {
    Error("GetResource is null " + src);
    throw ResourceNotFound(src);
  }
  co_return instance;
}

engine::Task<std::shared_ptr<platform::Sprite>> GetInGameElementalIconAsync(
    GameDefine::ElementalType elementalType) {
  const std::string path = "Icons/Items/Ingame_Icon_Elemental_" + std::to_string(ToInt(elementalType));
  co_await engine::NextFrame();
  const auto sprite = platform::Resources::Instance().LoadSprite(path);
  if (!sprite) {
    Error("속성아이콘 없음! GetInGameElementalIconAsync " + EnumToString(elementalType));
    throw ResourceNotFound(path);
  }
  co_return std::make_shared<platform::Sprite>(*sprite);
}

}  // namespace halvane::GameUtils
