#include "world/stage/flow/ExitWalk.h"

#include <string>

#include "base/Vector3.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/PlayerController.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "world/maps/StageMap.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {
// Far past the stick's radius: the stick at its full reach, whatever its size.
constexpr float FullReach = 1000;
}  // namespace

void ExitWalk::Step() {
  const StageManager* owner = StageManager::Current();
  InGame* game = InGame::Instance();
  const bool cleared = owner && owner->StageProgressCondition == GameDefine::StageProgressCondition::Clear;
  // The way out is looked up only once the room is cleared: while it is fought, every frame would
  // walk the room's tiles for an exit nobody walks to.
  if (!cleared || !game || game->IsTransiting()) {
    Release();
    return;
  }
  StageMap* room = StageManager::CurrentMap();
  const AIActor* hero = InGame::player();
  const base::Vector3 exit = room ? room->GetOutPosition() : base::Vector3{};
  base::Vector3 way = hero && hero->transform() ? exit - hero->transform()->position() : base::Vector3{};
  way.y = 0;
  if (exit == base::Vector3::zero() || way.sqrMagnitude() <= 0) {
    Release();
    return;
  }
  engine::OnScreenJoystick* stick = PlayerActions::GetJoyStick();
  if (!stick) stick = &engine::InputActions::Current().AddJoystick(std::string(PlayerActions::JoyStick_Move));
  way = way.normalized();
  if (!stick->held()) stick->TouchDown({0, 0});
  stick->TouchMove({way.x * FullReach, way.z * FullReach});
  holding_ = true;
}

void ExitWalk::Release() {
  if (!holding_) return;
  holding_ = false;
  if (engine::OnScreenJoystick* stick = PlayerActions::GetJoyStick(); stick && stick->held())
    stick->TouchUp();
}

}  // namespace halvane
