#include "core/hub/Core.h"

#include "core/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "platform/CrashReporter.h"

namespace halvane {

engine::Ref<Core> Core::_instance;
base::OrderedMap<std::string, RES_OutGame_Shop_GetItemBuyInfoData> Core::Shop_serverData;

Core::Core() {
  test_dateTime = engine::Clock().UtcNow();
  // Game time honours the debug clock of whichever hub is bound.
  GameUtils::SetDebugClockSource([]() -> const GameTimeDebugClock* { return Core::Instance(); });
}

Core* Core::Instance() {
  if (Core* cached = _instance.Get()) return cached;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  Core* core = object->GetComponent<Core>();
  if (!core) {
    GameUtils::Log("Core Instance Null");
    return nullptr;
  }
  _instance = core;
  return core;
}

void Core::Init() { _instance = this; }

void Core::Unbind(const char* crashKey) {
  // Only the bound hub unbinds: a replaced hub going away late leaves its successor in place.
  if (_instance == this) _instance.Reset();
  platform::CrashReporter::Instance().SetCustomKey(crashKey, "True");
}

void Core::OnDestroy() { Unbind("Core Destroyed"); }

void Core::OnDisable() { Unbind("Core Disabled"); }

}  // namespace halvane
